// The engine thread's handlers block in a send to a window of the UI thread. The send must be
// answered whatever the UI thread is doing (a modal loop, a message box, its own send to a
// third thread), and CefShutdown must end an engine thread caught inside such a send.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <windows.h>

#include "platform/cef/engine_control.h"
#include "platform/dialogs.h"

namespace {

constexpr UINT kAsk = WM_APP + 1;      // engine → UI window: answers 42
constexpr UINT kAnswered = WM_APP + 2;  // engine → UI window (posted): wParam = the answer
constexpr UINT kAskThird = WM_APP + 3;  // UI → third thread: waits for the engine's answer
constexpr LRESULT kAnswer = 42;
constexpr DWORD kBoundMs = 10000;

std::atomic<LRESULT> g_posted_answer{0};

LRESULT CALLBACK UiWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kAsk) return kAnswer;
  if (msg == kAnswered) {
    g_posted_answer = static_cast<LRESULT>(wp);
    return 0;
  }
  if (msg == WM_TIMER) return 0;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class SendsUnderLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &UiWndProc;
    wc.lpszClassName = L"cef_send_target";
    RegisterClassExW(&wc);
    ui_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, ui_);
    answered_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_posted_answer = 0;
    ASSERT_TRUE(CefInitialize(CefMainArgs(nullptr, L"prog"), CefSettings(), nullptr, nullptr));
  }
  void TearDown() override {
    CefShutdown();
    DestroyWindow(ui_);
    CloseHandle(answered_);
  }

  // An engine task that sends to the UI window as a handler does, then reports the answer.
  void PostEngineSend() {
    HWND ui = ui_;
    HANDLE answered = answered_;
    ASSERT_TRUE(CefPostTask(TID_UI, [ui, answered] {
      const LRESULT r = SendMessageW(ui, kAsk, 0, 0);
      PostMessageW(ui, kAnswered, static_cast<WPARAM>(r), 0);
      SetEvent(answered);
    }));
  }

  // A modal loop as a dialog runs it: GetMessage and dispatch until the engine's answer has
  // been posted back, or a timer ends it after the bound.
  void RunModalLoop() {
    const UINT_PTR timer = SetTimer(ui_, 1, kBoundMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      DispatchMessageW(&msg);
      if (msg.message == kAnswered || (msg.message == WM_TIMER && msg.hwnd == ui_)) break;
    }
    KillTimer(ui_, timer);
  }

  HWND ui_ = nullptr;
  HANDLE answered_ = nullptr;
};

TEST_F(SendsUnderLoadTest, AnsweredWhileTheUiThreadRunsAModalLoop) {
  PostEngineSend();
  RunModalLoop();
  EXPECT_EQ(kAnswer, g_posted_answer.load());
}

TEST_F(SendsUnderLoadTest, AnsweredWhileTheUiThreadShowsAMessageBox) {
  platform::dialogs::Handler handler;
  handler.message_box = [this](const platform::dialogs::MessageBoxRequest&) {
    RunModalLoop();
    return IDOK;
  };
  platform::dialogs::Handler previous = platform::dialogs::SetHandler(handler);
  PostEngineSend();
  EXPECT_EQ(IDOK, MessageBoxW(nullptr, L"text", L"caption", MB_OK));
  platform::dialogs::SetHandler(previous);
  EXPECT_EQ(kAnswer, g_posted_answer.load());
}

// A window on a third thread whose procedure waits for the engine's send to be answered.
LRESULT CALLBACK ThirdWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kAskThird) {
    return WaitForSingleObject(reinterpret_cast<HANDLE>(wp), kBoundMs) == WAIT_OBJECT_0 ? 1 : 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(SendsUnderLoadTest, AnsweredWhileTheUiThreadIsInsideItsOwnSendToAThirdThread) {
  HWND third = nullptr;
  HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread thread([&] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &ThirdWndProc;
    wc.lpszClassName = L"cef_third_thread";
    RegisterClassExW(&wc);
    third = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetEvent(made);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(third);
  });
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(made, kBoundMs));
  const DWORD third_id = GetWindowThreadProcessId(third, nullptr);

  PostEngineSend();
  // Blocked in this send, the UI thread serves the engine's send; the third thread sees it
  // answered and returns 1.
  EXPECT_EQ(1, SendMessageW(third, kAskThird, reinterpret_cast<WPARAM>(answered_), 0));
  PostThreadMessageW(third_id, WM_QUIT, 0, 0);
  thread.join();
  CloseHandle(made);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(kAnswer, g_posted_answer.load());
}

TEST_F(SendsUnderLoadTest, ShutdownEndsAnEngineThreadWaitingInASendToTheCaller) {
  std::atomic<bool> sending{false};
  HWND ui = ui_;
  LRESULT answer = 0;
  ASSERT_TRUE(CefPostTask(TID_UI, [&sending, &answer, ui] {
    sending = true;
    answer = SendMessageW(ui, kAsk, 0, 0);
  }));
  // The engine thread is inside the send (or about to be) before the UI thread stops it. The
  // bound is time: a count of yields runs out on a loaded machine.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!sending && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
  ASSERT_TRUE(sending.load());
  const auto start = std::chrono::steady_clock::now();
  CefShutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBoundMs));
  EXPECT_FALSE(platform::cef::IsRunning());
  EXPECT_EQ(kAnswer, answer) << "the handler's send was not served during the shut-down";
}

}  // namespace
