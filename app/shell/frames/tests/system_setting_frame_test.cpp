// The settings dialog run modally over the program's application record, its autostart entry and
// the current account, with the clear-cache message box answered from inside its loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/app_impl.h"
#include "app/main/autostart.h"
#include "app/shell/frames/system_setting_frame.h"
#include "app/shell/frames/tests/current_account.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/testing/modal_action.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/control_registration.h"

namespace {

namespace fs = std::filesystem;

// Both saves add to one counter, so a complete save raises it by two.
class SavingHandler : public shell_test::NullPageTagHandler {
 public:
  int saves = 0;
  void SaveDetailIndicatorLists() override { ++saves; }
  void SaveSingleStockIndicatorList() override { ++saves; }
};

// Each test gets a new application record, a current account with exit on close and no automatic
// login, and a default page handler that counts saves. The dialog runs in a real modal loop, and
// the test drives it through a list of steps posted into that loop.
class SystemSettingFrameTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    RegisterCommonControls();
    account_ = std::make_unique<frames_testing::CurrentAccount>(TempDir());
    // Deleting the record here and again in TearDown means that each test sees the default
    // auto-start value and leaves none of its own behind.
    DeleteAppData();
    SetDefaultPageTagHandler(&handler_);
  }
  void TearDown() override {
    // The registered handler is a member of this fixture, so it is taken out before the fixture is
    // destroyed.
    SetDefaultPageTagHandler(nullptr);
    DeleteAppData();
    account_.reset();
    UiTest::TearDown();
  }

  static SystemSettingFrame::AutoStart AppRecord() {
    // The callbacks fetch the record on each call instead of capturing a pointer, so they stay
    // valid when the record is deleted and created again.
    return {[] { return GetOrCreateAppData()->auto_start; }, [](bool on) { GetOrCreateAppData()->auto_start = on; },
            [] { GetOrCreateAppData()->WriteAutoStartValue(); }};
  }
  // A missing control, or one that is not an option, reads as unchecked.
  static bool Checked(HWND hwnd, const wchar_t* name) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Control(hwnd, name));
    return option && option->IsSelected();
  }
  static DuiLib::CControlUI* Control(HWND hwnd, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = hwnd ? DuiLib::CPaintManagerUI::FromWindow(hwnd) : nullptr;
    return pm ? pm->FindControl(name) : nullptr;
  }
  // The box is opened inside the dialog and its handle never reaches the test, so it is found by
  // its window class.
  static HWND MessageBoxWindow() { return ::FindWindowW(L"MsgBoxWndClass", nullptr); }

  // One step per turn of whichever modal loop runs. Buttons are pressed synchronously
  // (Activate), so each step sees what the one before did. A step that opens a message box
  // posts the next one first: it then runs inside the box's loop.
  struct Step {
    std::function<void()> run;
    bool opens_box = false;
  };
  // Runs one step and then posts the next, so steps are spread over turns of the loop. A step that
  // opens a box does not return until the box closes, so its successor has to be posted
  // beforehand; posting again afterwards would start a second chain.
  void PostNext() {
    action_.Post([this] {
      if (next_ >= steps_.size()) return;
      // The index moves on before the step runs, so a PostNext carried out inside a nested loop
      // picks up the following step and not this one again.
      const Step& step = steps_[next_++];
      if (step.opens_box) PostNext();
      step.run();
      if (!step.opens_box) PostNext();
    });
  }
  // The control is looked up when the step runs, not when it is built: the step lists are made
  // before RunDialog has created the window and set hwnd_.
  Step Activate(const wchar_t* name, bool opens_box = false) {
    return {[this, name] {
              DuiLib::CControlUI* c = Control(hwnd_, name);
              ASSERT_NE(nullptr, c) << WideToUtf8(name);
              c->Activate();
            },
            opens_box};
  }
  static Step BoxButton(const wchar_t* name) {
    return {[name] {
      DuiLib::CControlUI* c = Control(MessageBoxWindow(), name);
      ASSERT_NE(nullptr, c) << "the box is up";
      c->Activate();
    }};
  }
  // A page of the settings' navigation list, as its item click.
  Step Page(const wchar_t* name) {
    return {[this, name] {
      DuiLib::CControlUI* item = Control(hwnd_, name);
      ASSERT_NE(nullptr, item);
      item->GetManager()->SendNotify(item, DUI_MSGTYPE_ITEMCLICK);
    }};
  }
  // Runs the dialog modally with |steps| inside its loop.
  UINT RunDialog(SystemSettingFrame& frame, std::vector<Step> steps) {
    hwnd_ = frame.Create(nullptr, L"settings", WS_POPUP | WS_VISIBLE, 0, 0, 0, 520, 340);
    EXPECT_NE(nullptr, hwnd_);
    PumpUntilIdle();
    steps_ = std::move(steps);
    // One test runs two dialogs in turn, so the index goes back to the start of the new list.
    next_ = 0;
    // The first step must be queued before ShowModal, which does not return until the dialog
    // closes.
    PostNext();
    return frame.ShowModal();
  }

  HWND hwnd_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  SavingHandler handler_;
  platform::testing::ModalAction action_;
  std::unique_ptr<frames_testing::CurrentAccount> account_;
};

TEST_F(SystemSettingFrameTest, ConfirmingUnchangedRewritesTheAutostartEntryAndStoresTheChoices) {
  // A file with other content is already there, so finding an Exec= line later proves that the
  // entry was really rewritten although no setting changed.
  std::ofstream(AutoStartFilePath()) << "stale";
  SystemSettingFrame frame(AppRecord());
  bool shown_right = false;
  const UINT result = RunDialog(frame, {{[&] {
                                          // The boxes are read in a step of their own, while the
                                          // dialog is still up; after the confirm step there is no
                                          // window left to ask.
                                          shown_right = Checked(hwnd_, L"setautostart") &&
                                                        Checked(hwnd_, L"setcloseAppbtn") &&
                                                        !Checked(hwnd_, L"setautologin");
                                          SavePng(hwnd_, "system_setting");
                                        }},
                                        Activate(L"setconfirmbtn")});
  EXPECT_TRUE(shown_right) << "auto-start on (the record's default), exit on close, no automatic login";
  EXPECT_EQ(SystemSettingFrame::kClosed, result);
  std::ifstream in(AutoStartFilePath());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("Exec=")) << "removed and written again: " << text.str();
  EXPECT_EQ(1, UserDataMgr::GetInstance().GetCloseAppType());

  // Minimise, no auto-start, automatic login: all three stored.
  SystemSettingFrame again(AppRecord());
  EXPECT_EQ(SystemSettingFrame::kClosed,
            RunDialog(again, {Activate(L"setminiappbtn"), Activate(L"setautostart"), Activate(L"setautologin"),
                              Activate(L"setconfirmbtn")}));
  EXPECT_FALSE(again.closeToExit());
  EXPECT_EQ(0, UserDataMgr::GetInstance().GetCloseAppType());
  EXPECT_FALSE(GetOrCreateAppData()->auto_start);
  // With the flag off, the write removes the entry and does not create it again.
  EXPECT_FALSE(fs::exists(AutoStartFilePath()));
  EXPECT_TRUE(frames_testing::CurrentAccount::item()->auto_login);
}

TEST_F(SystemSettingFrameTest, DataCacheAloneEndsWithResultOneAndACancelledBoxKeepsTheDialog) {
  SystemSettingFrame frame(AppRecord());
  bool stayed_open = false;
  int saves_before_ok = -1;
  // The confirm button is pressed twice. The first box is cancelled from inside its own loop, the
  // next step then runs in the dialog's loop again and records its state, and the second box is
  // accepted, which ends the dialog.
  const UINT result = RunDialog(
      frame, {Page(L"set_clear_cache"), Activate(L"setClearDataCache"), Activate(L"setCacheConfirmbtn", true),
              BoxButton(L"btn_cancel"),
              {[&] {
                 stayed_open = ::IsWindow(hwnd_) && ::IsWindowVisible(hwnd_);
                 // The counter is copied at this moment because the accepted box raises it later;
                 // checked only at the end, it could not show that cancelling saved nothing.
                 saves_before_ok = handler_.saves;
               }},
              Activate(L"setCacheConfirmbtn", true), BoxButton(L"btn_ok")});
  EXPECT_TRUE(stayed_open);
  EXPECT_EQ(0, saves_before_ok) << "a cancelled box changes nothing";
  EXPECT_EQ(SystemSettingFrame::kCacheCleared, result);
  // Only the data box was ticked, so the two flags must come back different, which shows that each
  // follows its own box.
  EXPECT_FALSE(frame.clearBrowserCache());
  EXPECT_TRUE(frame.clearDataCache());
  EXPECT_EQ(2, handler_.saves) << "both indicator lists saved, after the accepted box";
}

// With neither box ticked, confirming opens no message box, so the list needs no box step. The
// result is that of a plain close, and no indicator list is saved.
TEST_F(SystemSettingFrameTest, NothingCheckedJustCloses) {
  SystemSettingFrame frame(AppRecord());
  EXPECT_EQ(SystemSettingFrame::kClosed, RunDialog(frame, {Page(L"set_clear_cache"), Activate(L"setCacheConfirmbtn")}));
  EXPECT_EQ(0, handler_.saves);
}

}  // namespace
