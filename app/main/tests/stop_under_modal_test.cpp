// A stop request (what SIGINT and SIGTERM become) while a message box is open over the main
// window: the box's modal loop ends itself, and the main window, which refuses a close while a
// modal window disables it, gets the close once it is enabled again and ends in order. A box
// asked for after the request does not open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/main/message_box_window.h"
#include "app/main/stop_target.h"
#include "app/main_window/main_window_messages.h"
#include "platform/testing/ui_test.h"

namespace {

// The main window's close rule: refused while a modal window has it disabled.
class OwnerFrame : public DuiLib::WindowImplBase {
 public:
  int refused = 0;
  int closed = 0;
  LPARAM close_lparam = 0;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"stop_test_owner"; }
  DuiLib::CDuiString GetSkinFile() override {
    return DuiLib::CDuiString(L"<Window size=\"400,300\"><VerticalLayout bkcolor=\"#FF202020\"/></Window>");
  }
  LRESULT OnClose(UINT, WPARAM, LPARAM lparam, bool& handled) override {
    if (!IsWindowEnabled(m_hWnd)) {
      ++refused;
      handled = true;
      return 0;
    }
    ++closed;
    close_lparam = lparam;
    handled = false;
    return 0;
  }
};

class StopUnderModalTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetStopTargetForTesting();
  }
  void TearDown() override {
    ResetStopTargetForTesting();
    UiTest::TearDown();
  }
};

TEST_F(StopUnderModalTest, AStopWithAMessageBoxOpenEndsTheBoxThenTheMainWindowInOrder) {
  OwnerFrame main;
  HWND hwnd = main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 0, 400, 300);
  ASSERT_NE(hwnd, nullptr);
  SetStopTargetWindow(hwnd, kCloseWithoutQuestion);
  PumpUntilIdle();

  // The signal watcher's part, on a thread of its own: once the box has the main window
  // disabled, the stop is requested. Should the box not end, the loop is quit after a while
  // so that the test fails instead of hanging.
  const DWORD ui_thread = GetCurrentThreadId();
  std::atomic<bool> box_ended{false};
  std::thread watcher([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsWindowEnabled(hwnd) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    RequestStop();
    while (!box_ended.load() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!box_ended.load()) PostThreadMessageW(ui_thread, WM_QUIT, 0, 0);
  });
  platform::dialogs::MessageBoxRequest request{hwnd, L"要退出吗?", L"提示", MB_OKCANCEL, IDOK};
  const int answer = ShowMessageBoxWindow(request);
  box_ended.store(true);
  watcher.join();
  MSG quit{};
  const bool quit_posted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  ASSERT_FALSE(quit_posted) << "the message box did not end on the stop request";

  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  PumpUntilIdle();
  // The close that came while the box was open reached the main window after it.
  EXPECT_EQ(main.closed, 1);
  EXPECT_EQ(main.close_lparam, kCloseWithoutQuestion);
  EXPECT_EQ(main.refused, 0);
  EXPECT_FALSE(IsWindow(hwnd));

  // Once the program is stopping, a box asked for does not open.
  platform::dialogs::MessageBoxRequest late{nullptr, L"还有一个", L"提示", MB_OKCANCEL, IDOK};
  EXPECT_EQ(ShowMessageBoxWindow(late), IDCANCEL);
}

}  // namespace
