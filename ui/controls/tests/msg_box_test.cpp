// The message boxes: results of every way of closing, the size arithmetic, placement, the
// boss-key choice, the save-layout prompt and a layout that lacks a control.
#include "ui/controls/msg_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "base/files/app_paths.h"
#include "platform/input.h"
#include "platform/testing/modal_action.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/controls/tests/msg_box_recorder.h"

namespace {

// Gives the tests a real, visible owner window and the means to act on a box while ShowMsgBox
// blocks the test's own code. A test posts its action with WhenShown first and then calls the box
// function, which returns once the action has closed the box.
class MsgBoxTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterCommonControls();
    DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"msgbox_test_owner";
    RegisterClassExW(&wc);
    // The centring test relies on this rectangle: origin 200,150 and size 800 by 600.
    owner_ = CreateWindowExW(0, L"msgbox_test_owner", L"owner", WS_POPUP | WS_VISIBLE, 200, 150, 800, 600, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner_);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    UiTest::TearDown();
  }

  // Runs `action` inside the box's modal loop.
  void WhenShown(std::function<void()> action) { action_.Post(std::move(action)); }
  static HWND Box(const wchar_t* cls) { return FindWindowW(cls, nullptr); }
  // Returns null both for a window without a paint manager, a null handle included, and for a name
  // the layout lacks. PressControl uses the result unchecked, so the control it is given must
  // exist.
  static DuiLib::CControlUI* Control(HWND box, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(box);
    return pm ? pm->FindControl(name) : nullptr;
  }
  // Router input only: the box's own loop delivers it.
  static void PressControl(HWND box, const wchar_t* name) {
    // GetPos is in the box's client coordinates while the input router takes screen coordinates,
    // so the centre is converted before the click.
    const RECT rc = Control(box, name)->GetPos();
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(box, &pt);
    platform::input::Click(pt.x, pt.y);
  }
  // Alt is held down around F4 and released afterwards, so the next case does not start with the
  // key still pressed.
  static void AltF4() {
    platform::input::KeyDown(VK_MENU);
    platform::input::Key(VK_F4);
    platform::input::KeyUp(VK_MENU);
  }
  static int Height(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc.bottom - rc.top;
  }

  HWND owner_ = nullptr;
  platform::testing::ModalAction action_;
};

// Walks the show-cancel values against the ways of closing. OK gives 0 whatever the buttons. The
// close button and Alt+F4 count as cancel when there is a cancel button, giving 1, and as OK when
// there is none, giving 0. Values 1 and 2 behave alike here; the cancel way is left out for 0,
// where the button is hidden.
TEST_F(MsgBoxTest, ResultOfEveryWayOfClosing) {
  enum Way { kOk, kCancel, kCloseButton, kAltF4 };
  struct Case {
    int show_cancel;
    Way way;
    int expected;
  };
  const Case cases[] = {
      {0, kOk, 0}, {0, kCloseButton, 0}, {0, kAltF4, 0},
      {1, kOk, 0}, {1, kCancel, 1},      {1, kCloseButton, 1}, {1, kAltF4, 1},
      {2, kOk, 0}, {2, kCancel, 1},      {2, kCloseButton, 1}, {2, kAltF4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "show-cancel " << c.show_cancel << " way " << c.way);
    bool cancel_visible = true;
    // Starts as true, the value the check after the call rejects, so an action that never ran
    // cannot pass for a disabled owner.
    bool owner_enabled = true;
    WhenShown([&] {
      HWND box = Box(L"MsgBoxWndClass");
      ASSERT_NE(nullptr, box);
      owner_enabled = IsWindowEnabled(owner_) != FALSE;
      cancel_visible = Control(box, L"btn_cancel")->IsVisible();
      switch (c.way) {
        case kOk: PressControl(box, L"btn_ok"); break;
        case kCancel: PressControl(box, L"btn_cancel"); break;
        case kCloseButton: PressControl(box, L"btn_close"); break;
        case kAltF4: AltF4(); break;
      }
    });
    // Blocks in the modal loop until the posted action closes the box; the captured flags are
    // meaningful only after it returns.
    EXPECT_EQ(c.expected, ShowMsgBox(owner_, L"title", nullptr, L"body", c.show_cancel, 0));
    EXPECT_FALSE(owner_enabled);
    EXPECT_EQ(c.show_cancel != 0, cancel_visible);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    // The window is looked up only after the remaining messages have been handled, and the next
    // case must not find the old box by its class name.
    PumpUntilIdle();
    EXPECT_EQ(nullptr, Box(L"MsgBoxWndClass"));  // destroyed, and deleted (ASan)
  }
}

// Recorders nest: the inner one takes the box while it lives, then the outer one, then the window
// again. A null subtitle reaches the presenter as an empty string, and the recorder's answer
// becomes the result of ShowMsgBox.
TEST_F(MsgBoxTest, APresenterTakesTheBoxesInPlaceOfTheWindowUntilItGoes) {
  {
    ui_controls_test::MsgBoxRecorder outer;
    {
      ui_controls_test::MsgBoxRecorder inner;
      inner.answer = 1;
      EXPECT_EQ(1, ShowMsgBox(owner_, L"title", nullptr, L"body", 1, 4));
      ASSERT_EQ(1u, inner.boxes.size());
      const MsgBoxShown& box = inner.boxes[0];
      EXPECT_EQ(owner_, box.parent);
      EXPECT_EQ(L"title", box.title);
      EXPECT_EQ(L"", box.subtitle);
      EXPECT_EQ(L"body", box.body);
      EXPECT_EQ(1, box.show_cancel);
      EXPECT_EQ(4, box.icon_kind);
    }
    // The inner recorder gave the boxes back to the one it replaced.
    EXPECT_EQ(0, ShowMsgBox(owner_, L"title", L"sub", L"second", 0, 1));
    // Exactly one body: the box shown while the inner recorder lived did not reach the outer one
    // as well.
    EXPECT_EQ(std::vector<std::wstring>{L"second"}, outer.Bodies());
    EXPECT_EQ(L"sub", outer.boxes[0].subtitle);
    EXPECT_EQ(nullptr, Box(L"MsgBoxWndClass"));
  }
  // Without a presenter the modal window is back.
  bool shown = false;
  WhenShown([&] {
    HWND box = Box(L"MsgBoxWndClass");
    shown = box != nullptr;
    if (shown) PressControl(box, L"btn_ok");
  });
  EXPECT_EQ(0, ShowMsgBox(owner_, L"title", nullptr, L"body", 0, 0));
  EXPECT_TRUE(shown);
  PumpUntilIdle();
}

// With show-cancel 0 the OK button has to move to the middle of the client area. One pixel of
// slack allows for the integer halving of both the button's edges and the width.
TEST_F(MsgBoxTest, OkAloneIsCentredInTheButtonRow) {
  int ok_centre = 0, width = 0;
  WhenShown([&] {
    HWND box = Box(L"MsgBoxWndClass");
    const RECT ok = Control(box, L"btn_ok")->GetPos();
    RECT client{};
    GetClientRect(box, &client);
    ok_centre = (ok.left + ok.right) / 2;
    width = client.right;
    PressControl(box, L"btn_ok");
  });
  ShowMsgBox(owner_, L"title", nullptr, L"body", 0, 0);
  EXPECT_NEAR(width / 2, ok_centre, 1);
}

// Recomputes the window height from the fixed layout parts and the measured text heights, read
// while the box is open, and compares it with the real one. The cases cover an empty, a short and
// a wrapping body, two icon kinds and a subtitle.
TEST_F(MsgBoxTest, HeightFollowsTheTexts) {
  // Layout numbers: caption row 32, middle area padding 14 + 14, body top padding 6, icon row
  // 40, subtitle bottom padding 6, button row 30 + bottom padding 16, border 1 on each side.
  const std::wstring long_body(300, L'长');
  struct Case {
    const wchar_t* subtitle;
    const wchar_t* body;
    int icon;
  };
  const Case cases[] = {
      {nullptr, L"", 0}, {nullptr, L"short", 0}, {nullptr, long_body.c_str(), 0}, {nullptr, L"short", 2},
      {nullptr, L"short", 9}, {L"subtitle", L"short", 0},
  };
  int short_height = 0, long_height = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.subtitle ? "sub " : "") << c.icon << " " << std::wstring(c.body).size());
    int height = 0, expected = 0;
    bool body_visible = false;
    WhenShown([&] {
      HWND box = Box(L"MsgBoxWndClass");
      DuiLib::CControlUI* body = Control(box, L"body");
      DuiLib::CControlUI* sub = Control(box, L"title_sub");
      body_visible = body->IsVisible();
      // Any non-zero icon kind adds the icon row, 9 as well as 2. A body of height h with an icon
      // and no subtitle gives main = 46 + h and an expected height of 32 + 28 + 46 + h + 30 + 16 +
      // 2 = 154 + h.
      int main = 6 + body->GetFixedHeight() + (c.icon ? 40 : 0);
      if (sub->IsVisible()) main += 6 + sub->GetFixedHeight();
      expected = 32 + 28 + main + 30 + 16 + 2;
      height = Height(box);
      PressControl(box, L"btn_ok");
    });
    ShowMsgBox(owner_, L"title", c.subtitle, c.body, 1, c.icon);
    EXPECT_EQ(expected, height);
    // An empty body is hidden, not merely drawn blank.
    EXPECT_EQ(*c.body != 0, body_visible);
    // Compares pointers, not texts: long_body is not changed after the table took its c_str(), so
    // the address identifies the case.
    if (c.body == long_body.c_str()) long_height = height;
    if (!c.subtitle && c.icon == 0 && std::wstring(c.body) == L"short") short_height = height;
    PumpUntilIdle();
  }
  EXPECT_GT(long_height, short_height + 20);  // several lines at the body's width
}

// The box is centred over a normal owner. A minimised one has no useful rectangle, so the box is
// then centred by the full-screen client size from GetSystemMetrics.
TEST_F(MsgBoxTest, CentredOverTheOwnerOrOnTheWorkAreaWhenTheOwnerIsMinimised) {
  for (bool minimised : {false, true}) {
    SCOPED_TRACE(minimised);
    if (minimised) ShowWindow(owner_, SW_MINIMIZE);
    RECT box_rc{};
    WhenShown([&] {
      HWND box = Box(L"MsgBoxWndClass");
      GetWindowRect(box, &box_rc);
      PressControl(box, L"btn_ok");
    });
    ShowMsgBox(owner_, L"title", nullptr, L"body", 1, 0);
    const int w = box_rc.right - box_rc.left, h = box_rc.bottom - box_rc.top;
    if (minimised) {
      EXPECT_EQ((GetSystemMetrics(SM_CXFULLSCREEN) - w) / 2, box_rc.left);
      EXPECT_EQ((GetSystemMetrics(SM_CYFULLSCREEN) - h) / 2, box_rc.top);
    } else {
      // The owner's centre is 200 + 800 / 2 = 600 across and 150 + 600 / 2 = 450 down; an odd box
      // size can shift the middle by one pixel.
      EXPECT_NEAR(200 + 400, (box_rc.left + box_rc.right) / 2, 1);
      EXPECT_NEAR(150 + 300, (box_rc.top + box_rc.bottom) / 2, 1);
    }
    PumpUntilIdle();
  }
}

// The tick must survive a cancelled box: the call returns 1, yet the choice reads back as true and
// stands in the custom ini file.
TEST_F(MsgBoxTest, BossKeyChoiceIsStoredEvenWhenCancelled) {
  EXPECT_FALSE(GetNoRemindBossKey());
  WhenShown([&] {
    HWND box = Box(L"MsgBoxWndBossKeyClass");
    ASSERT_NE(nullptr, box);
    SavePng(box, "msgbox_bosskey");
    PressControl(box, L"check_remind");
    // The handle is captured by value because this inner action runs after the outer lambda, and
    // its local box, are gone.
    WhenShown([box] { PressControl(box, L"btn_cancel"); });  // after the tick is handled
  });
  EXPECT_EQ(1, ShowBossKeyMsgBox(owner_, L"老板键", L"隐藏主窗口？"));
  EXPECT_TRUE(GetNoRemindBossKey());
  std::ifstream ini{std::filesystem::path(GetCustomIniPath())};
  std::stringstream text;
  text << ini.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("noremindbosskey=1")) << text.str();
  // Puts the stored choice back to false and checks that clearing works as well as setting.
  SetNoRemindBossKey(false);
  EXPECT_FALSE(GetNoRemindBossKey());
}

// The name is both input and output: it fills the field when the box opens and receives the typed
// text on closing, even when the result is 1 for cancel.
TEST_F(MsgBoxTest, SaveLayoutReturnsTheTypedNameAlsoOnCancelAndFramesTheBodyUnderTheMouse) {
  std::wstring name = L"proposed";
  std::wstring proposed_shown;
  DWORD inside = 0, outside = 1;
  WhenShown([&] {
    HWND box = Box(L"CMsgBoxWndSaveLayout");
    ASSERT_NE(nullptr, box);
    DuiLib::CControlUI* field = Control(box, L"save_layout_name");
    proposed_shown = field->GetText().str();
    field->SetText(L"我的方案");
    DuiLib::CControlUI* body = Control(box, L"l_body");
    const RECT rc = body->GetPos();
    // SendMessageW returns only after the box has handled the move, so the border colour can be
    // read on the next line. This point lies two pixels inside the body's top left corner; the
    // second one is three pixels above its top edge, where the frame must be gone.
    SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
    inside = body->GetBorderColor();
    SavePng(box, "msgbox_savelayout");
    SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 2, rc.top - 3));
    outside = body->GetBorderColor();
    PressControl(box, L"btn_cancel");
  });
  EXPECT_EQ(1, ShowSaveLayoutMsgBox(owner_, name));
  EXPECT_EQ(L"proposed", proposed_shown);
  EXPECT_EQ(L"我的方案", name);
  EXPECT_EQ(0xFFEF7F21u, inside);
  EXPECT_EQ(0u, outside);

  // Closed inside the modal loop: the name still arrives.
  WhenShown([&] {
    Control(Box(L"CMsgBoxWndSaveLayout"), L"save_layout_name")->SetText(L"after alt-f4");
    AltF4();
  });
  EXPECT_EQ(1, ShowSaveLayoutMsgBox(owner_, name));
  EXPECT_EQ(L"after alt-f4", name);
}

// Builds a skin folder whose message box layout lacks the body control, then checks that the box
// gives up without being shown, leaves no window behind and does not leave the owner disabled.
TEST_F(MsgBoxTest, ALayoutMissingTheBodyLogsAndReturnsTheDefault) {
  namespace fs = std::filesystem;
  const fs::path skin = fs::path(TempDir()) / "skin";
  fs::create_directories(skin / "msgbox");
  std::ifstream in(fs::path(SourceDir()) / "res/skin/msgbox/MsgWnd.xml");
  std::ofstream out(skin / "msgbox/MsgWnd.xml");
  for (std::string line; std::getline(in, line);)
    if (line.find("name=\"body\"") == std::string::npos) out << line << "\n";
  // Closing writes out what is still buffered, so the layout file is complete before a box loads
  // it.
  out.close();
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(skin.string()).c_str());

  ui_controls_test::ClientLogCapture log;
  struct Case {
    int show_cancel;
    int expected;
  };
  // The default is the answer of a dismissed box: 0 without a cancel button, 1 with one. No action
  // is posted, so a box that did open would wait for input.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {
    EXPECT_EQ(c.expected, ShowMsgBox(owner_, L"title", nullptr, L"body", c.show_cancel, 0));
    EXPECT_EQ(nullptr, Box(L"MsgBoxWndClass"));  // the half-made window is gone
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
  EXPECT_TRUE(log.Contains("[CMsgBoxWnd][ShowMessageBox]pTextBody is NULL")) << log.Joined();
}

// Saves a picture of the standard and the large box with realistic texts. The large box must also
// have drawn some text, since a saved picture alone proves nothing about its content.
TEST_F(MsgBoxTest, PicturesOfTheBoxes) {
  WhenShown([&] {
    HWND box = Box(L"MsgBoxWndClass");
    SavePng(box, "msgbox_standard");
    PressControl(box, L"btn_ok");
  });
  ShowMsgBox(owner_, L"提示", L"数据下载完成", L"已下载 3 个交易日的数据。是否立即刷新当前页面？", 1, 2);
  PumpUntilIdle();
  bool drawn = false;
  WhenShown([&] {
    HWND box = Box(L"MsgBoxLargeWndClass");
    ASSERT_NE(nullptr, box);
    drawn = !Repaint(box).Of("text").empty();
    SavePng(box, "msgbox_large");
    PressControl(box, L"btn_ok");
  });
  EXPECT_EQ(0, ShowLargeMsgBox(owner_, L"提示",
                               L"网络连接已断开，行情数据将暂停更新。程序会在连接恢复后自动重新订阅当前页面的全部数据，"
                               L"无需手动刷新。如长时间无法恢复，请检查网络设置或代理配置。",
                               0));
  EXPECT_TRUE(drawn);
}

}  // namespace
