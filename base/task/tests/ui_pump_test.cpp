// The UI pump: tasks between window messages, inside modal loops, and the hidden window's
// work message and timer.
#include <gtest/gtest.h>

#include <atlwin.h>
#include <platform/input.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "base/task/main_message_loop.h"
#include "base/task/message_loop_ui.h"
#include "base/task/task_clock.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::ManualClockScope;
using testing::TrackedTask;

// Moves the manual clock 1 ms at a time, with real pauses between steps so that the UI thread
// can react to each step, until `done` or the step limit. At the limit it posts WM_QUIT to the
// thread that made it, so that a loop waiting for a task that never comes ends and the test
// fails instead of hanging.
class ClockStepper {
 public:
  ClockStepper(std::atomic<bool>* done, int max_steps)
      : thread_([done, max_steps, ui = GetCurrentThreadId()] {
          for (int i = 0; i < max_steps && !*done; ++i) {
            Sleep(25);
            platform::clock::Advance(1);
          }
          if (!*done) PostThreadMessageW(ui, WM_QUIT, 0, 0);
        }) {}
  ~ClockStepper() { thread_.join(); }

 private:
  std::thread thread_;
};

// Drops a WM_QUIT left in this thread's queue, returning its exit code (-1 when none).
int TakeQuitMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return -1;
  return static_cast<int>(msg.wParam);
}

TEST(UiPumpTest, DelayedTaskInThePumpsOwnLoopRunsOnItsWaitNotOnTheTimer) {
  ManualClockScope clock;
  MessageLoopForUI loop;
  std::atomic<int64_t> elapsed_us{-1};
  std::atomic<bool> done{false};
  std::unique_ptr<ClockStepper> stepper;
  loop.PostTask(NewFunctionTask([&] {
    int64_t start = NowMicros();
    loop.PostDelayedTask(NewFunctionTask([&, start] {
                           elapsed_us = NowMicros() - start;
                           done = true;
                           loop.Quit();
                         }),
                         3);
    stepper.reset(new ClockStepper(&done, 40));
  }));
  loop.Run();
  stepper.reset();
  TakeQuitMessage();  // the stepper's, when it gave up
  EXPECT_GE(elapsed_us, 3000);
  EXPECT_LT(elapsed_us, 10000);  // before the 10 ms backstop timer could have fired
}

TEST(UiPumpTest, DelayedTaskInsideANestedModalLoopRunsOnTheTenMillisecondTimer) {
  ManualClockScope clock;
  MessageLoopForUI loop;
  std::atomic<int64_t> elapsed_us{-1};
  std::atomic<bool> done{false};
  std::atomic<int> immediate_runs{0};
  loop.PostTask(NewFunctionTask([&] {
    int64_t start = NowMicros();
    loop.PostDelayedTask(NewFunctionTask([&, start] {
                           elapsed_us = NowMicros() - start;
                           done = true;
                         }),
                         3);
    loop.PostTask(std::make_unique<TrackedTask>(&immediate_runs, nullptr));
    ClockStepper stepper(&done, 60);
    // A second message loop on the same thread, as a modal window runs.
    MSG msg;
    while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    loop.Quit();
  }));
  loop.Run();
  TakeQuitMessage();  // the stepper's, when it gave up
  EXPECT_TRUE(done) << "the delayed task never ran";
  EXPECT_EQ(immediate_runs, 1);  // immediate tasks run inside the modal loop too
  EXPECT_GE(elapsed_us, 10000);
  EXPECT_LT(elapsed_us, 60000);
}

// A modal window's own message loop, as DuiLib's ShowModal runs it, until `done`; `saw` is shown
// each message the loop takes. It gives up after five seconds, so that a task that never comes
// fails the test instead of hanging it; true when it ended on `done`.
bool RunModalLoopUntil(const std::function<bool()>& done, const std::function<void(const MSG&)>& saw = {}) {
  UINT_PTR patience = SetTimer(nullptr, 0, 5000, nullptr);
  bool gave_up = false;
  MSG msg;
  while (!done() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == patience) {
      gave_up = true;
      break;
    }
    if (saw) saw(msg);
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  KillTimer(nullptr, patience);
  return !gave_up;
}

// A delayed task that opens a modal window (a question asked from a scheduled step) runs from
// the pump's timer when a modal loop is already up; the delayed tasks queued behind it, and
// those posted while its window is up, still come due inside its window's loop.
TEST(UiPumpTest, DelayedTasksKeepRunningInsideAModalLoopThatADelayedTaskOpened) {
  enum class Behind { kQueuedBefore, kPostedInside };
  for (Behind behind : {Behind::kQueuedBefore, Behind::kPostedInside}) {
    SCOPED_TRACE(behind == Behind::kQueuedBefore ? "queued before the window" : "posted inside the window");
    MessageLoopForUI loop;
    bool later_ran = false;
    bool inner_ended = false;
    bool outer_ended = false;
    auto later = [&] { return NewFunctionTask([&] { later_ran = true; }); };
    loop.PostTask(NewFunctionTask([&] {
      loop.PostDelayedTask(NewFunctionTask([&] {
                             if (behind == Behind::kPostedInside) loop.PostDelayedTask(later(), 10);
                             inner_ended = RunModalLoopUntil([&] { return later_ran; });
                           }),
                           1);
      // Due behind the window's task: the awaited one, or one ahead of it.
      loop.PostDelayedTask(behind == Behind::kQueuedBefore ? later() : NewFunctionTask([] {}), 3);
      // The first modal window: from here on only the pump's timer runs delayed tasks.
      outer_ended = RunModalLoopUntil([&] { return later_ran && inner_ended; });
      loop.Quit();
    }));
    loop.Run();
    EXPECT_TRUE(later_ran);
    EXPECT_TRUE(inner_ended) << "the delayed task never came inside the second window's loop";
    EXPECT_TRUE(outer_ended);
  }
}

TEST(UiPumpTest, PostsFromTwoThreadsToAnIdlePumpProduceOneWorkMessage) {
  MessageLoopForUI loop;
  std::atomic<int> runs{0};
  auto poster = [&] {
    loop.PostTask(std::make_unique<TrackedTask>(&runs, nullptr));
    loop.pump()->ScheduleWork();
  };
  std::thread a(poster), b(poster);
  a.join();
  b.join();

  int work_messages = 0;
  MSG msg;
  HWND task_window = loop.pump_ui()->task_window();
  while (PeekMessageW(&msg, task_window, kWorkMessage, kWorkMessage, PM_REMOVE)) ++work_messages;
  EXPECT_EQ(work_messages, 1);

  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  EXPECT_EQ(runs, 2);
}

TEST(UiPumpTest, QuitMessageEndsTheRunAndStaysQueuedWithItsExitCode) {
  MessageLoopForUI loop;
  loop.PostTask(NewFunctionTask([] { PostQuitMessage(7); }));
  loop.Run();
  EXPECT_EQ(TakeQuitMessage(), 7);
}

TEST(UiPumpTest, TaskPostedBeforeTheLoopRunsWaitsThroughAModalLoop) {
  MessageLoopForUI loop;
  std::atomic<int> runs{0};
  loop.PostTask(std::make_unique<TrackedTask>(&runs, nullptr));
  // A modal loop before the main loop (the login window) dispatches the work message.
  const UINT kModalDone = WM_APP + 1;
  PostThreadMessageW(GetCurrentThreadId(), kModalDone, 0, 0);
  MSG msg;
  int dispatched = 0;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != kModalDone) {
    DispatchMessageW(&msg);
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(runs, 0);

  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  EXPECT_EQ(runs, 1);
}

// A window that answers one message with its argument plus 42, recording the thread.
class AnswerWindow : public CWindowImpl<AnswerWindow, CWindow, CNullTraits> {
 public:
  static constexpr UINT kAsk = WM_APP + 2;
  DECLARE_WND_CLASS(L"QrvlTaskTestAnswer")
  BEGIN_MSG_MAP(AnswerWindow)
    MESSAGE_HANDLER(kAsk, OnAsk)
  END_MSG_MAP()

  LRESULT OnAsk(UINT, WPARAM wParam, LPARAM, BOOL&) {
    served_on = GetCurrentThreadId();
    asked.push_back(static_cast<int>(wParam));
    return 42 + static_cast<LRESULT>(wParam);
  }
  std::atomic<uint32_t> served_on{0};
  std::vector<int> asked;
};

// Consumes, under the pump's filter code, every kAsk message whose wParam is odd.
LRESULT CALLBACK SwallowOddAsks(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == kMessageFilterCode && msg->message == AnswerWindow::kAsk && (msg->wParam & 1)) {
    return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(UiPumpTest, MessageFilterHookCanConsumeAMessageBeforeDispatch) {
  MessageLoopForUI loop;
  AnswerWindow window;
  ASSERT_NE(window.Create(nullptr, nullptr, L"filtered", WS_POPUP), nullptr);
  HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, &SwallowOddAsks, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  for (int i = 1; i <= 4; ++i) window.PostMessage(AnswerWindow::kAsk, i, 0);
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(window.asked, (std::vector<int>{2, 4}));
  window.DestroyWindow();
}

TEST(UiPumpTest, WorkerSendMessageIsServedWhileTheUiThreadWaitsInItsPump) {
  MessageLoopForUI loop;
  AnswerWindow window;
  ASSERT_NE(window.Create(nullptr, nullptr, L"answer", WS_POPUP), nullptr);
  HWND hwnd = window.m_hWnd;
  std::atomic<LRESULT> answer{0};
  std::thread worker([&] {
    answer = SendMessageW(hwnd, AnswerWindow::kAsk, 1, 0);
    loop.PostTask(std::make_unique<ThreadQuitTask>());
  });
  loop.Run();
  worker.join();
  EXPECT_EQ(answer, 43);
  EXPECT_EQ(window.served_on, GetCurrentThreadId());
  window.DestroyWindow();
}

// Records the application-range messages it receives.
class MessageLog : public CWindowImpl<MessageLog, CWindow, CNullTraits> {
 public:
  DECLARE_WND_CLASS(L"QrvlTaskTestMessageLog")
  BEGIN_MSG_MAP(MessageLog)
    MESSAGE_RANGE_HANDLER(WM_APP, 0xBFFF, OnAny)
  END_MSG_MAP()
  LRESULT OnAny(UINT uMsg, WPARAM, LPARAM, BOOL&) {
    seen.push_back(uMsg);
    return 0;
  }
  std::vector<UINT> seen;
};

TEST(UiPumpTest, WorkMessageReplacementPassesOverTheDeferredMessage) {
  MessageLoopForUI loop;
  MessageLog window;
  ASSERT_NE(window.Create(nullptr, nullptr, L"log", WS_POPUP), nullptr);
  const UINT kPlain = WM_APP + 5;
  // Queue: work message, the deferred message, a plain one. The work message is replaced by
  // the next message, but the deferred one goes back to the end of the queue instead.
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  window.PostMessage(kDeferredReplacementMessage, 0, 0);
  window.PostMessage(kPlain, 0, 0);
  loop.Run();
  EXPECT_EQ(window.seen, (std::vector<UINT>{kPlain, kDeferredReplacementMessage}));
  window.DestroyWindow();
}

// A window whose one message opens a modal window that waits for a task.
class ModalOpener : public CWindowImpl<ModalOpener, CWindow, CNullTraits> {
 public:
  static constexpr UINT kOpen = WM_APP + 6;
  DECLARE_WND_CLASS(L"QrvlTaskTestModalOpener")
  BEGIN_MSG_MAP(ModalOpener)
    MESSAGE_HANDLER(kOpen, OnOpen)
  END_MSG_MAP()
  LRESULT OnOpen(UINT, WPARAM, LPARAM, BOOL&) {
    opened = true;
    ended_on_task = RunModalLoopUntil([this] { return task_ran; });
    return 0;
  }
  bool task_ran = false;
  bool opened = false;
  bool ended_on_task = false;
};

// The message queued behind a work message takes its place, and when that message opens a modal
// window (the main window's close question) the tasks the work message stood for, and those
// posted after them, must still run inside the window's loop.
TEST(UiPumpTest, AModalWindowOpenedInPlaceOfTheWorkMessageStillRunsTheTasks) {
  enum class From { kThePumpsOwnLoop, kAModalLoop };
  for (From from : {From::kThePumpsOwnLoop, From::kAModalLoop}) {
    SCOPED_TRACE(from == From::kThePumpsOwnLoop ? "from the pump's own loop" : "from a modal loop");
    MessageLoopForUI loop;
    ModalOpener window;
    ASSERT_NE(window.Create(nullptr, nullptr, L"opener", WS_POPUP), nullptr);
    // The queue: the work message for the task, then the message that opens the window.
    auto queue = [&] {
      loop.PostTask(NewFunctionTask([&] { window.task_ran = true; }));
      window.PostMessage(ModalOpener::kOpen, 0, 0);
    };
    if (from == From::kThePumpsOwnLoop) {
      queue();
      loop.PostTask(std::make_unique<ThreadQuitTask>());
    } else {
      loop.PostTask(NewFunctionTask([&] {
        queue();
        RunModalLoopUntil([&] { return window.opened && window.task_ran; });
        loop.Quit();
      }));
    }
    loop.Run();
    EXPECT_TRUE(window.opened);
    EXPECT_TRUE(window.ended_on_task) << "the task never ran inside the modal window's loop";
    EXPECT_TRUE(window.task_ran);
    window.DestroyWindow();
  }
}

// Inside a modal window's loop every message reaches that loop, the one queued behind a work
// message too: the loop looks at each before it dispatches it (a stop request ends the window,
// the window's keys go to it first).
TEST(UiPumpTest, InsideAModalLoopTheMessageBehindAWorkMessageReachesThatLoop) {
  MessageLoopForUI loop;
  MessageLog window;
  ASSERT_NE(window.Create(nullptr, nullptr, L"log", WS_POPUP), nullptr);
  const UINT kPlain = WM_APP + 5;
  bool task_ran = false;
  bool loop_saw = false;
  bool ended = false;
  loop.PostTask(NewFunctionTask([&] {
    // The queue: the work message for a task, then a message for the window.
    loop.PostTask(NewFunctionTask([&] { task_ran = true; }));
    window.PostMessage(kPlain, 0, 0);
    ended = RunModalLoopUntil([&] { return task_ran && loop_saw; },
                              [&](const MSG& msg) { loop_saw |= msg.message == kPlain; });
    loop.Quit();
  }));
  loop.Run();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(task_ran);
  EXPECT_TRUE(loop_saw) << "dispatched behind the modal loop's back";
  EXPECT_EQ(window.seen, (std::vector<UINT>{kPlain}));
  window.DestroyWindow();
}

// Tasks queued together inside a modal window's loop hold back no key press waiting behind
// their work messages: the user can still answer the window while they run.
TEST(UiPumpTest, TasksQueuedInsideAModalLoopLetTheWaitingKeyPressThroughFirst) {
  MessageLoopForUI loop;
  MessageLog window;
  ASSERT_NE(window.Create(nullptr, nullptr, L"keys", WS_POPUP | WS_VISIBLE), nullptr);
  SetForegroundWindow(window.m_hWnd);
  SetFocus(window.m_hWnd);
  constexpr int kQueued = 200;
  int ran = 0;
  int ran_before_key = -1;
  loop.PostTask(NewFunctionTask([&] {
    for (int i = 0; i < kQueued; ++i) loop.PostTask(NewFunctionTask([&] { ++ran; }));
    platform::input::Key('A');
    RunModalLoopUntil([&] { return ran_before_key >= 0 && ran == kQueued; }, [&](const MSG& msg) {
      if (msg.message == WM_KEYDOWN && ran_before_key < 0) ran_before_key = ran;
    });
    loop.Quit();
  }));
  loop.Run();
  EXPECT_EQ(ran, kQueued);
  ASSERT_GE(ran_before_key, 0) << "the key press never came";
  EXPECT_LT(ran_before_key, kQueued) << "the key press waited behind every task";
  window.DestroyWindow();
}

TEST(UiPumpTest, UiTypeThreadOwnsItsOwnHiddenWindow) {
  Thread thread("ui_worker");
  Thread::Options options;
  options.message_loop_type = MessageLoop::TYPE_UI;
  ASSERT_TRUE(thread.StartWithOptions(options));
  std::atomic<HWND> task_window{nullptr};
  std::atomic<uint32_t> window_thread{0};
  std::atomic<int> runs{0};
  thread.message_loop()->PostTask(std::make_unique<TrackedTask>(&runs, nullptr, [&] {
    task_window = MessageLoopForUI::Current()->pump_ui()->task_window();
    window_thread = GetWindowThreadProcessId(task_window, nullptr);
  }));
  uint32_t id = thread.thread_id();
  thread.Stop();
  EXPECT_EQ(runs, 1);
  ASSERT_NE(task_window.load(), nullptr);
  EXPECT_EQ(window_thread, id);
  // Destroyed with its loop, on its own thread.
  EXPECT_FALSE(IsWindow(task_window));
}

}  // namespace
}  // namespace async_task
