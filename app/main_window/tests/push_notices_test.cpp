// The main window and the push messages: its message-centre registrations, the notice frames
// it makes through the frame creator (recording fakes here), the tray hover that shows the
// new-message notice, and the remote-login notice that ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/main_window/tests/main_window_fixture.h"
#include "shell/tests/test_frame.h"
#include "platform/testing/modal_action.h"
#include "platform/tray.h"
#include "push/msg_center.h"
#include "push/notice_frames.h"

namespace main_window_test {
namespace {

// A notice frame that needs no window: it answers its face and records every call.
class FakeNoticeFrame : public duilib_base::FrameBase, public IBottomRightNotice, public INewMsgNotice {
 public:
  FakeNoticeFrame(std::string name, Heard* heard) : name_(std::move(name)), heard_(heard) {}
  ~FakeNoticeFrame() override { Say("deleted"); }

  void* GetInterface(const wchar_t* name) override {
    const std::wstring n = name ? name : L"";
    if (name_ == "BottomRightFrame" && n == kBottomRightNoticeInterface) return static_cast<IBottomRightNotice*>(this);
    if (name_ == "NewMsgFrame" && n == kNewMsgNoticeInterface) return static_cast<INewMsgNotice*>(this);
    return FrameBase::GetInterface(name);
  }

  void SetOwnerWindow(HWND owner) override {
    Say("owner");
    owner_ = owner;
  }
  void ShowNotifyWindow(const std::string& json) override { Say("show " + json); }
  int32_t CurrentPageIndex() const override { return page; }
  // Near the cursor: a 100 x 50 box whose top-left corner is the cursor.
  void ShowAtCursor() override {
    POINT pt{};
    GetCursorPos(&pt);
    box_ = RECT{pt.x, pt.y, pt.x + 100, pt.y + 50};
    Say("show at cursor");
  }
  bool IsCursorInside() const override {
    POINT pt{};
    GetCursorPos(&pt);
    heard_->calls.push_back(name_ + " asked");
    return pt.x >= box_.left && pt.x < box_.right && pt.y >= box_.top && pt.y < box_.bottom;
  }
  void HideNotice() override { Say("hide"); }

  HWND owner_ = nullptr;
  int32_t page = 0;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"<Window size=\"10,10\"><VerticalLayout/></Window>"; }

 private:
  void Say(const std::string& what) { heard_->calls.push_back(name_ + " " + what); }

  std::string name_;
  Heard* heard_;
  RECT box_{};
};

// The remote-login notice: it closes itself as soon as it is up.
class ClosingNotice : public shell_test::MarkupFrame {
 public:
  explicit ClosingNotice(Heard* heard)
      : MarkupFrame(L"<Window size=\"200,100\"><VerticalLayout/></Window>"), heard_(heard) {}
  void InitWindow() override {
    heard_->calls.push_back("remote login notice over " + std::string(GetParent(GetHWND()) ? "owner" : "nothing"));
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
  }

 private:
  Heard* heard_;
};

class PushNoticesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
  }

  // Notice frames for the classes in |made|; null for the others (a class not built).
  void MakeNotices(std::vector<std::string> made) {
    services_.panel.makeFrame = [this, made](const std::wstring& className) -> std::unique_ptr<duilib_base::FrameBase> {
      const std::string name = WideToUtf8(className);
      heard_.calls.push_back("make " + name);
      if (std::find(made.begin(), made.end(), name) == made.end()) return nullptr;
      if (name == "RemoteLoginFrame") return std::make_unique<ClosingNotice>(&heard_);
      auto frame = std::make_unique<FakeNoticeFrame>(name, &heard_);
      fakes_[name] = frame.get();
      return frame;
    };
  }

  // What was heard from |from| on, without the makers' requests.
  std::vector<std::string> HeardFrom(size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < heard_.calls.size(); ++i) out.push_back(heard_.calls[i]);
    return out;
  }

  std::map<std::string, FakeNoticeFrame*> fakes_;
};

TEST_F(PushNoticesTest, PushedMessagesReachTheBottomRightNoticeUntilTheWindowGoes) {
  MakeNotices({"BottomRightFrame", "HomeAdvertFrame", "NewMsgFrame"});
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  EXPECT_EQ(1, heard_.count("make HomeAdvertFrame"));
  EXPECT_EQ(1, heard_.count("make BottomRightFrame"));
  EXPECT_EQ(0, heard_.count("make NewMsgFrame")) << "made on the first hover that needs it";
  ASSERT_EQ(1u, fakes_.count("BottomRightFrame"));
  EXPECT_EQ(hwnd_, fakes_["BottomRightFrame"]->owner_);
  EXPECT_EQ(frame_->homeAdvert(), static_cast<duilib_base::FrameBase*>(fakes_["HomeAdvertFrame"]));

  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;
  };
  MsgCenter* centre = MsgCenter::GetInstance();
  const Case cases[] = {
      {"pushed data", [&] { centre->DispatchPushMsg("{\"type\":1}"); }, {"BottomRightFrame show {\"type\":1}"}},
      {"unread message", [&] { centre->OnUnReadMsgUpdated(1, "{\"n\":2}"); }, {"BottomRightFrame show {\"n\":2}"}},
      {"unread state cleared", [&] { centre->OnUnReadMsgUpdated(0, "{\"n\":2}"); }, {}},
      {"unread without text", [&] { centre->OnUnReadMsgUpdated(1, ""); }, {}},
      {"1555 on the unread-message page",
       [&] {
         fakes_["BottomRightFrame"]->page = kBottomRightUnreadPage;
         SendMessageW(hwnd_, kMsgBottomRightNotice, 0, 0);
       },
       {"BottomRightFrame hide"}},
      {"1555 on another page",
       [&] {
         fakes_["BottomRightFrame"]->page = 2;
         SendMessageW(hwnd_, kMsgBottomRightNotice, 0, 0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = heard_.calls.size();
    c.act();
    PumpUntilIdle();
    EXPECT_EQ(c.heard, HeardFrom(from)) << "registered once, each call reaches the notice once";
  }

  // The window goes: its notices with it, and the centre no longer calls it.
  DestroyWindow(hwnd_);
  DropQuit();
  hwnd_ = nullptr;
  EXPECT_EQ(1, heard_.count("BottomRightFrame deleted"));
  EXPECT_EQ(1, heard_.count("HomeAdvertFrame deleted"));
  const size_t from = heard_.calls.size();
  centre->DispatchPushMsg("{}");
  centre->OnUnReadMsgUpdated(1, "{}");
  centre->NotifyOtherDeviceLogin();
  EXPECT_TRUE(HeardFrom(from).empty());
}

TEST_F(PushNoticesTest, AbsentNoticeFramesAreLeftOutWithTheirLine) {
  MakeNotices({});
  ui_controls_test::ClientLogCapture log;
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  EXPECT_EQ(nullptr, frame_->bottomRightNotice());
  EXPECT_EQ(nullptr, frame_->homeAdvert());
  EXPECT_TRUE(log.Contains("[MainFrame] BottomRightFrame is not built: its notice is left out."));
  EXPECT_TRUE(log.Contains("[MainFrame] HomeAdvertFrame is not built: its notice is left out."));
  // Every path that would show a notice runs without one (the unread message starts the tray
  // notice, so the hover below would show its strip).
  MsgCenter::GetInstance()->DispatchPushMsg("{}");
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(1, "{}");
  SendMessageW(hwnd_, kMsgBottomRightNotice, 0, 0);
  SendMessageW(hwnd_, kMsgTrayHoverStart, 0, 0);
  SendMessageW(hwnd_, kMsgTrayHoverEnd, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(nullptr, frame_->newMsgNotice());
  EXPECT_TRUE(IsWindowVisible(hwnd_));
}

TEST_F(PushNoticesTest, TrayHoverShowsTheNewMessageNoticeOnlyWhileTheTrayNoticeRuns) {
  MakeNotices({"NewMsgFrame"});
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  // The tray notice is off: a hover makes nothing.
  SetCursorPos(300, 300);
  ASSERT_TRUE(platform::tray::ClickTray(hwnd_, CTrayIconEx::kIconId, WM_MOUSEMOVE));
  PumpUntilIdle();
  EXPECT_EQ(0, heard_.count("make NewMsgFrame"));
  SetCursorPos(600, 600);
  RunUntil([] { return false; }, 300);  // the leave check ends that hover

  // An unread message starts the tray notice.
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(1, "");
  ASSERT_TRUE(frame_->trayBlinking());
  struct Step {
    POINT hoverAt;
    POINT leaveTo;
    bool hidden;
  };
  // Leaving onto the notice keeps it; leaving elsewhere hides it. The notice is made once. A
  // hover restarts the leave check only from a new cursor position.
  const Step steps[] = {{{250, 250}, {270, 260}, false}, {{270, 260}, {900, 900}, true}};
  int shown = 0;
  int asked = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.leaveTo.x);
    SetCursorPos(step.hoverAt.x, step.hoverAt.y);
    ASSERT_TRUE(platform::tray::ClickTray(hwnd_, CTrayIconEx::kIconId, WM_MOUSEMOVE));
    ++shown;
    ASSERT_TRUE(RunUntil([&] { return heard_.count("NewMsgFrame show at cursor") == shown; }));
    const int hiddenBefore = heard_.count("NewMsgFrame hide");
    SetCursorPos(step.leaveTo.x, step.leaveTo.y);
    ++asked;
    ASSERT_TRUE(RunUntil([&] { return heard_.count("NewMsgFrame asked") == asked; }));
    PumpUntilIdle();
    EXPECT_EQ(step.hidden ? hiddenBefore + 1 : hiddenBefore, heard_.count("NewMsgFrame hide"));
  }
  EXPECT_EQ(1, heard_.count("make NewMsgFrame"));
  ASSERT_NE(nullptr, frame_->newMsgNotice());
  EXPECT_EQ(hwnd_, fakes_["NewMsgFrame"]->owner_);
}

// The tray notice as a user meets it: an unread message makes the icon blink, the hover show
// the new-message strip, the menu offer to hide the messages and the panel's message button
// carry its dot; opening the message centre, or the centre reporting them read, ends it all.
TEST_F(PushNoticesTest, TheTrayBlinksWhileMessagesAreUnreadAndStopsWhenTheyAreRead) {
  // The tray's icon comes from the resource pack.
  std::filesystem::create_symlink(std::filesystem::path(QRVL_BINARY_DIR) / "QRVLRes.pak",
                                  std::filesystem::path(TempDir()) / "home" / "QRVLRes.pak");
  MakeNotices({"NewMsgFrame"});
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  auto trayIcon = [&](bool* found) {
    for (const platform::tray::Icon& icon : platform::tray::Icons()) {
      if (icon.hwnd == hwnd_ && icon.id == CTrayIconEx::kIconId) {
        *found = true;
        return icon.icon;
      }
    }
    *found = false;
    return static_cast<HICON>(nullptr);
  };
  // True once the tray entry has shown both its icon and no icon, within a few blinks.
  auto alternates = [&] {
    bool sawIcon = false, sawNone = false;
    RunUntil([&] {
      bool found = false;
      const HICON icon = trayIcon(&found);
      if (found) (icon ? sawIcon : sawNone) = true;
      return sawIcon && sawNone;
    }, 5000);
    return sawIcon && sawNone;
  };
  // Whether the tray menu shows "menu_hidemsg"; the menu is closed again.
  auto menuOffersHide = [&] {
    if (!platform::tray::ClickTray(hwnd_, CTrayIconEx::kIconId, WM_RBUTTONUP)) return false;
    HWND menu = nullptr;
    if (!RunUntil([&] { return (menu = FindWindowW(L"TrayIconMenuWnd", nullptr)) != nullptr; })) return false;
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
    DuiLib::CControlUI* hide = pm ? pm->FindControl(L"menu_hidemsg") : nullptr;
    const bool offered = hide && hide->IsVisible();
    DestroyWindow(menu);
    PumpUntilIdle();
    return offered;
  };
  auto dotShown = [&] {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd_);
    auto* button = pm ? static_cast<DuiLib::CButtonUI*>(pm->FindControl(L"xiaoxi_btn")) : nullptr;
    return button && std::wstring(button->GetNormalImage()).find(L"qa_msg_point.png") != std::wstring::npos;
  };
  MsgCenter* centre = MsgCenter::GetInstance();
  struct Case {
    const char* event;
    std::function<void()> act;
    bool blinking;
  };
  const Case cases[] = {
      {"an unread message arrives", [&] { centre->OnUnReadMsgUpdated(1, ""); }, true},
      {"a second one while it blinks", [&] { centre->OnUnReadMsgUpdated(1, ""); }, true},
      {"the user opens the message centre (1130)", [&] { SendMessageW(hwnd_, kMsgClearMessageDot, 0, 0); }, false},
      {"another unread message", [&] { centre->OnUnReadMsgUpdated(1, ""); }, true},
      {"the centre reports every message read", [&] { centre->OnUnReadMsgUpdated(0, ""); }, false},
  };
  int strips = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    c.act();
    PumpUntilIdle();
    EXPECT_EQ(c.blinking, frame_->trayBlinking());
    EXPECT_EQ(c.blinking, dotShown());
    EXPECT_EQ(c.blinking, menuOffersHide());
    if (c.blinking) {
      EXPECT_TRUE(alternates()) << "the tray icon does not blink";
      // The hover shows the strip.
      SetCursorPos(250 + strips, 250);
      ASSERT_TRUE(platform::tray::ClickTray(hwnd_, CTrayIconEx::kIconId, WM_MOUSEMOVE));
      ++strips;
      EXPECT_TRUE(RunUntil([&] { return heard_.count("NewMsgFrame show at cursor") == strips; }));
      SetCursorPos(900, 900);
      RunUntil([&] { return heard_.count("NewMsgFrame hide") == strips; }, 2000);
    } else {
      bool found = false;
      EXPECT_NE(nullptr, trayIcon(&found)) << "the icon stays hidden after the blinking";
      EXPECT_TRUE(found);
      // No blink comes after the stop.
      EXPECT_FALSE(RunUntil([&] { bool f = false; return trayIcon(&f) == nullptr; }, 1200));
    }
  }
}

TEST_F(PushNoticesTest, ALoginElsewhereShowsItsNoticeAndExitsWithoutTheQuestion) {
  struct Case {
    const char* what;
    bool built;
  };
  for (const Case& c : {Case{"notice built", true}, Case{"notice not built: its placeholder", false}}) {
    SCOPED_TRACE(c.what);
    heard_.calls.clear();
    destroyed_.calls = 0;
    MakeNotices(c.built ? std::vector<std::string>{"RemoteLoginFrame"} : std::vector<std::string>{});
    // A plain close would ask first.
    UserDataMgr::GetInstance().SetCloseAppType(1);
    UserDataMgr::GetInstance().SetCloseTypeNoTip(1);
    ASSERT_TRUE(OpenMainWindow());
    PumpUntilIdle();
    platform::testing::ModalAction action;
    bool placeholderShown = false;
    if (!c.built) {
      action.Post([&] {
        HWND placeholder = GetForegroundWindow();
        placeholderShown = placeholder != hwnd_;
        PostMessageW(placeholder, WM_CLOSE, 0, 0);
      });
    }
    MsgCenter::GetInstance()->NotifyOtherDeviceLogin();
    ASSERT_TRUE(RunUntil([&] { return destroyed_.calls == 1; }));
    DropQuit();
    hwnd_ = nullptr;
    EXPECT_EQ(0, heard_.count("close question"));
    EXPECT_EQ(c.built ? 1 : 0, heard_.count("remote login notice over owner"));
    if (!c.built) {
      EXPECT_TRUE(placeholderShown);
    }
  }
}

}  // namespace
}  // namespace main_window_test
