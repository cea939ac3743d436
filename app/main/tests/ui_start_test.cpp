/*
 * Drives RunApplicationUi with callbacks that append to one shared event list, so the order of
 * start and teardown can be compared as plain strings. A scripted login window stands in for the
 * real one and ends its own modal run with a chosen result, which decides whether the main window
 * step is reached. The second test supplies no creator, so the placeholder path runs and a stop
 * request ends it. Loops and stop target are process-wide, so the fixture resets them around each
 * test.
 */
#include "app/main/ui_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/stop_target.h"
#include "app/main/tests/app_main_log_lines.h"
#include "shell/frame_base.h"
#include "base/task/app_loops.h"
#include "platform/testing/ui_test.h"

namespace {

using async_task::AppLoops;

// A login window that closes itself at once with a given result, noting whether both loops
// were published while it ran.
class ScriptedLoginFrame : public duilib_base::FrameBase {
 public:
  ScriptedLoginFrame(UINT result, std::vector<std::string>* events) : result_(result), events_(events) {}

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"360,534\"><VerticalLayout/></Window>";
  }
  void InitWindow() override {
    // The close is posted, not sent, so it waits in the queue until the modal run pumps messages.
    // Its wParam carries the result that ShowLoginWindow compares with 1.
    events_->push_back(AppLoops::ui_loop() && AppLoops::logic_loop() ? "login:loops" : "login:no loops");
    ::PostMessageW(GetHWND(), WM_CLOSE, result_, 0);
  }

 private:
  UINT result_;
  std::vector<std::string>* events_;
};

class UiStartTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    AppLoops::ResetForTesting();
    ResetStopTargetForTesting();
  }
  void TearDown() override {
    AppLoops::ResetForTesting();
    ResetStopTargetForTesting();
    UiTest::TearDown();
  }
};

TEST_F(UiStartTest, LoopsArePublishedWhileTheUiRunsAndClearedOnEveryPath) {
  struct LoginCase {
    UINT result;
    bool logged_in;
    std::vector<std::string> events;
  };
  // Result 2 shows that non-zero is not enough: only 1 reaches "after login" and "main:loops",
  // while 0 and 2 both give "cancelled".
  const LoginCase cases[] = {
      {0, false, {"resources", "loops ready", "login:loops", "cancelled", "released"}},
      {2, false, {"resources", "loops ready", "login:loops", "cancelled", "released"}},
      {1, true, {"resources", "loops ready", "login:loops", "after login", "main:loops", "released"}},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.result);
    std::vector<std::string> events;
    UiStartOptions options;
    options.load_resources = [&] { events.push_back("resources"); };
    options.release_resources = [&] {
      // The loops are gone before the toolkit is released.
      EXPECT_EQ(AppLoops::ui_loop(), nullptr);
      EXPECT_EQ(AppLoops::logic_loop(), nullptr);
      events.push_back("released");
    };
    options.on_loops_ready = [&] { events.push_back("loops ready"); };
    // The key must equal the class name ShowLoginWindow looks up, or a placeholder opens instead.
    options.frames[L"WeChatLoginFrame"] = [&] {
      return std::make_unique<ScriptedLoginFrame>(c.result, &events);
    };
    options.after_login = [&] { events.push_back("after login"); };
    options.on_login_cancelled = [&] { events.push_back("cancelled"); };
    // The main window is not built: the run logs it and the UI loop quits.
    options.create_main_frame = [&](IMainWndDestroyHandler*) {
      events.push_back(AppLoops::ui_loop() && AppLoops::logic_loop() ? "main:loops" : "main:no loops");
      return false;
    };
    app_main_test::ClientLogLines log;
    EXPECT_EQ(RunApplicationUi(nullptr, options), c.logged_in);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(log.Contains("[CreateMainFrame] MainFrame is not built"), c.logged_in) << log.Joined();
    // ready() stays true after the loops are cleared, so it does not tell a poster that a loop is
    // still there; the pointers and proxies do.
    EXPECT_TRUE(AppLoops::ready());
    EXPECT_EQ(AppLoops::ui_loop(), nullptr);
    EXPECT_EQ(AppLoops::logic_loop(), nullptr);
    EXPECT_FALSE(AppLoops::ui_proxy());
    EXPECT_FALSE(AppLoops::logic_proxy());
  }
}

TEST_F(UiStartTest, AnAbsentLoginWindowOpensAPlaceholderThatAStopRequestCloses) {
  // The request comes before the window exists; it is delivered once the window is there.
  RequestStop();
  UiStartOptions options;
  options.login_title = L"QRVLSearch";
  // Stays empty if the label is not found, which fails the comparison below.
  std::wstring shown;
  bool cancelled = false;
  options.before_login = [&](HWND login) {
    // ShowLoginWindow names the stop target only after this hook returns, so the placeholder can
    // be pumped and captured before the pending stop has a window to reach.
    PumpUntilIdle();
    if (auto* label = Find<DuiLib::CLabelUI>(login, L"placeholder")) shown = label->GetText().GetData();
    SavePng(login, "login_placeholder");
  };
  options.on_login_cancelled = [&] { cancelled = true; };
  EXPECT_FALSE(RunApplicationUi(nullptr, options));
  EXPECT_EQ(shown, L"WeChatLoginFrame is not built");
  EXPECT_TRUE(cancelled);
}

}  // namespace
