/*
 * Tests the Win32 message queue through its public calls: retrieval order, filters, cross-thread
 * sends, waits, timers, filter hooks and key input. The main thread's queue is shared by the tests
 * that use it, so a message left behind would show up in a later one; several tests therefore
 * drain the queue first or last. Window procedures defined here report through process-wide
 * atomics, which the fixture resets before each test. Where a second thread is needed, events or a
 * queue status loop make sure that its window exists or its send is pending before the checks go
 * on. Timer tests move a manual clock by hand, while thread tests rely on real sleeps and
 * timeouts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <windows.h>

#include "platform/log_sink.h"
#include "platform/win32/user/tests/window_test_support.h"
#include "platform/win32/user/window_hooks.h"

using qrvl_test::ManualClock;
using qrvl_test::MakeWindow;
using qrvl_test::MessageLog;

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kAsk = WM_USER + 2;

// A window living on its own thread, pumping GetMessage until WM_QUIT.
class PumpThread {
 public:
  // Returns only once the new thread has stored its window and thread id. Both are plain members
  // written there and read by the caller without a lock; the event supplies the ordering.
  explicit PumpThread(WNDPROC proc) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, proc, ready] {
      // A second registration of the same class name would fail, and several tests create a
      // PumpThread. The function-local static runs the registration once, even when two threads
      // get here together.
      static bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &DefWindowProcW;
        wc.lpszClassName = L"QrvlPumpWindow";
        return RegisterClassExW(&wc) != 0;
      }();
      (void)registered;
      // Has to run on this thread: a window's messages go to the thread that created it, and that
      // is the one with the loop below.
      hwnd_ = CreateWindowExW(0, L"QrvlPumpWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              nullptr, nullptr);
      // Installed after creation, so DefWindowProcW handles the creation messages and proc sees
      // only what comes later.
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
      thread_id_ = GetCurrentThreadId();
      // Comes after both members are stored. Signalled any earlier, hwnd() could still give
      // nullptr to the test.
      SetEvent(ready);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  // Destroying a std::thread that is still joinable ends the process, so the thread is also
  // stopped when an ASSERT leaves the test early.
  ~PumpThread() { Stop(); }
  // May be called twice: after the join the thread is no longer joinable, and the destructor's
  // call does nothing. The window's procedure must answer WM_USER + 99 with PostQuitMessage,
  // directly or by falling back to EchoProc, or the join never returns.
  void Stop() {
    if (thread_.joinable()) {
      // WM_QUIT comes from PostQuitMessage on the thread itself.
      SendNotifyMessageW(hwnd_, WM_USER + 99, 0, 0);
      // Waits for whatever the procedure is still doing, so anything it blocks on must be released
      // before Stop is called.
      thread_.join();
    }
  }
  HWND hwnd() const { return hwnd_; }
  DWORD thread_id() const { return thread_id_; }

 private:
  // Started in the constructor's body, after the two members below have had their initialisers.
  // Started in the initialiser list, the thread could have its stored values overwritten by
  // nullptr and 0.
  std::thread thread_;
  HWND hwnd_ = nullptr;
  DWORD thread_id_ = 0;
};

// Procedure shared by the pump threads: answers kPing with its thread id, quits on WM_USER+99.
LRESULT CALLBACK EchoProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // The id in the reply shows which thread ran the procedure, so a test can tell a send served by
  // the receiver from a direct call on the sender's thread.
  if (m == kPing) return static_cast<LRESULT>(GetCurrentThreadId());
  if (m == WM_USER + 99) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, m, w, l);
}

// Must be set before kAsk is sent, because AskBackProc loads it on the pump thread while handling
// that message.
std::atomic<HWND> g_main_window{nullptr};

// On kAsk, sends kPing back to the main thread's window (which is itself blocked sending).
LRESULT CALLBACK AskBackProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // The added 1 proves that the reply passed through both procedures: with a main thread id of
  // 4000 the inner send gives 4000 and the outer sender gets 4001.
  if (m == kAsk) return SendMessageW(g_main_window.load(), kPing, 0, 0) + 1;
  return EchoProc(hwnd, m, w, l);
}

std::atomic<int> g_late_calls{0};
std::atomic<int> g_timer_proc_calls{0};
// A plain vector without a lock. The test that fills it joins its posting thread before it reads
// the lines.
std::vector<std::string> g_log_lines;

// The counters and the captured log are process-wide: each test starts them from nothing, so
// that a repeated or shuffled run sees only its own calls.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_late_calls = 0;
    g_timer_proc_calls = 0;
    g_log_lines.clear();
  }
  // Runs even when an ASSERT has ended the test early, so CaptureLog does not stay installed for
  // the tests that follow.
  void TearDown() override { platform::SetLogSink(nullptr); }
};

// Apart from the send, the sources are set up in the reverse of the expected order: timer, paint,
// key, quit, post. A queue that merely returned things in order of arrival would fail.
TEST_F(QueueTest, RetrievalOrderSentPostedQuitInputPaintTimer) {
  ManualClock clock;
  HWND hwnd = MakeWindow("w", WS_VISIBLE, nullptr);  // hidden windows get no WM_PAINT
  // A cross-thread send that is pending when the pump starts.
  std::atomic<bool> send_done{false};
  std::thread sender([&] {
    SendMessageW(hwnd, WM_USER + 50, 0, 0);
    send_done = true;
  });
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) Sleep(1);

  // The period equals the following advance of 50, so the timer is already due when the first peek
  // runs and still has to come last.
  SetTimer(hwnd, 7, 50, nullptr);
  platform::clock::Advance(50);
  platform::user::SetNeedsPaint(hwnd, true);
  MSG key{};
  key.hwnd = hwnd;
  key.message = WM_KEYDOWN;
  key.wParam = 'A';
  ASSERT_TRUE(platform::user::PostInputMessage(key, 0));
  PostQuitMessage(3);
  PostMessageW(hwnd, kPing, 0, 0);
  MessageLog::Get().Clear();

  std::vector<UINT> order;
  MSG msg;
  // The bound matches the five expected messages. Without it a WM_PAINT that is never validated
  // would come back on each peek and the loop would not end.
  for (int i = 0; i < 5 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(msg.message);
    DispatchMessageW(&msg);  // WM_PAINT is validated by the default handler here
  }
  // Joined only after the peeks: the sender is blocked in SendMessageW until a peek serves it, so
  // joining earlier would deadlock.
  sender.join();
  EXPECT_TRUE(send_done.load());
  const std::vector<UINT> expected = {kPing, WM_QUIT, WM_KEYDOWN, WM_PAINT, WM_TIMER};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "paint or timer repeated";
  DestroyWindow(hwnd);
}

TEST_F(QueueTest, PeekFiltersAndNoRemove) {
  HWND parent = MakeWindow("p", 0, nullptr);
  HWND child = MakeWindow("c", WS_CHILD, parent);
  HWND other = MakeWindow("o", 0, nullptr);
  PostMessageW(other, WM_USER + 5, 0, 0);
  PostMessageW(child, WM_USER + 6, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 7, 0, 0);
  // The queue holds WM_USER + 5, + 6 and + 7, posted in that order, and PM_NOREMOVE keeps them
  // there for each row. The range + 6 to + 7 skips the older + 5 and gives + 6, while the
  // unfiltered row gives + 5. A window filter of -1 takes only messages that have no window.
  const struct {
    HWND filter;
    UINT min, max;
    UINT expected;  // 0 = nothing
  } cases[] = {
      {parent, 0, 0, WM_USER + 6},  // a child's message matches its parent's filter
      {other, 0, 0, WM_USER + 5},
      {reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, 0, WM_USER + 7},
      {nullptr, WM_USER + 6, WM_USER + 7, WM_USER + 6},
      {nullptr, WM_USER + 8, WM_USER + 9, 0},
      {nullptr, 0, 0, WM_USER + 5},
  };
  for (const auto& c : cases) {
    MSG msg{};
    BOOL got = PeekMessageW(&msg, c.filter, c.min, c.max, PM_NOREMOVE);
    EXPECT_EQ(got ? msg.message : 0u, c.expected) << c.min;
  }
  MSG msg;
  int removed = 0;
  while (PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE)) ++removed;
  // Three removals show that the peeks above took nothing out and that no message was returned
  // twice.
  EXPECT_EQ(removed, 3);
  DestroyWindow(parent);
  DestroyWindow(other);
}

TEST_F(QueueTest, CrossThreadSendIsServedOnTheReceiverWhileItWaits) {
  PumpThread receiver(&EchoProc);
  LRESULT replied = SendMessageW(receiver.hwnd(), kPing, 0, 0);
  // Holds only if the procedure ran on the pump thread; run directly on the caller's thread, it
  // would have answered with this thread's id.
  EXPECT_EQ(static_cast<DWORD>(replied), receiver.thread_id());
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(receiver.hwnd(), kPing, 0, 0, SMTO_NORMAL, 1000, &result));
  EXPECT_EQ(static_cast<DWORD>(result), receiver.thread_id());
}

TEST_F(QueueTest, NestedSendsBetweenTwoThreadsDoNotDeadlock) {
  HWND mine = MakeWindow("main", 0, HWND_MESSAGE);
  SetWindowLongPtrW(mine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EchoProc));
  // Set before the kAsk send below, which makes the other thread read it.
  g_main_window = mine;
  PumpThread other(&AskBackProc);
  // Other's procedure sends back to us while we are blocked: we must serve it.
  LRESULT r = SendMessageW(other.hwnd(), kAsk, 0, 0);
  EXPECT_EQ(static_cast<DWORD>(r), GetCurrentThreadId() + 1);
  // A zero timeout turns the wait into a plain question whether an unseen send is there. Had the
  // nested kPing left its mark of news behind, this would give WAIT_OBJECT_0.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_SENDMESSAGE, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the send served inside our own send is no longer news";
  DestroyWindow(mine);
}

TEST_F(QueueTest, SendToADeadReceiverGivesZero) {
  // The send is queued and not yet served when the receiver's window or thread dies.
  for (bool thread_dies : {true, false}) {
    HWND target = nullptr;
    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread receiver([&] {
      target = MakeWindow("doomed", 0, HWND_MESSAGE);
      // EchoProc answers kPing with a thread id, which is not 0. A reply of 0 below therefore
      // means that the procedure never answered.
      SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EchoProc));
      SetEvent(created);
      while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) Sleep(1);
      // The loop above has seen the send arrive, so the send is really pending when the thread
      // ends. Without that wait the thread could be gone before the main thread sends, and only
      // the dead-handle case would be tested.
      if (thread_dies) return;  // leaves without pumping
      // In this round the window dies while its thread lives on and pumps, so the pending send has
      // to be ended by the destruction and not by thread exit.
      DestroyWindow(target);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    });
    WaitForSingleObject(created, INFINITE);
    // Reading target is fine here because the receiver stored it before it set the event. The call
    // has to come back at all: a send forgotten by the dying receiver would hang the test.
    EXPECT_EQ(SendMessageW(target, kPing, 0, 0), 0) << thread_dies;
    receiver.join();
    EXPECT_FALSE(IsWindow(target)) << "windows die with their thread";
    // The handle is dead before this send starts, unlike the one above, whose receiver died while
    // it was pending.
    EXPECT_EQ(SendMessageW(target, kPing, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(target, kPing, 0, 0));
    CloseHandle(created);
  }
}

// Counts on the thread that owns the window, hence the atomic counter. Other messages pass through
// uncounted.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == kPing) ++g_late_calls;
  return DefWindowProcW(hwnd, m, w, l);
}

TEST_F(QueueTest, TimedOutSendIsAbandonedNotDeliveredLate) {
  HWND target = nullptr;
  HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread receiver([&] {
    target = MakeWindow("slow", 0, HWND_MESSAGE);
    SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
    SetEvent(created);
    // Waiting on a plain event does not serve sent messages, unlike PeekMessageW or GetMessageW,
    // so the send below is sure to run out of time.
    WaitForSingleObject(go, INFINITE);  // not pumping: sends wait
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  });
  WaitForSingleObject(created, INFINITE);
  // Starts at a value other than 0, so that the check for 0 proves that the failed call wrote to
  // it.
  DWORD_PTR result = 77;
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutW(target, kPing, 0, 0, SMTO_NORMAL, 30, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 0u);
  // Opened only after the timeout. The receiver now drains its queue, and a send still waiting
  // there would reach CountingProc and raise the counter to 1.
  SetEvent(go);
  receiver.join();
  EXPECT_EQ(g_late_calls.load(), 0);
  CloseHandle(created);
  CloseHandle(go);
}

TEST_F(QueueTest, ThreadMessagesAndQuit) {
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 11, 22);
  // Queued after the thread message and reported after it: the first GetMessageW returns the
  // message, the second returns FALSE and still fills msg with WM_QUIT and the exit code 9.
  PostQuitMessage(9);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, WM_USER + 3u);
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "quit is reported once";
  PostQuitMessage(4);
  // The filter admits only WM_TIMER and no timer is set, yet the peek succeeds.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "filters never hide WM_QUIT";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0u, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

void CaptureLog(platform::LogLevel, const std::string& line) { g_log_lines.push_back(line); }

TEST_F(QueueTest, PostedFifoIsCappedAndFailedPostsAreLogged) {
  platform::SetLogSink(&CaptureLog);
  // Uses a thread of its own, so the huge backlog goes away with that thread and never reaches the
  // main queue. An ASSERT in the lambda ends only the lambda, not the test.
  std::thread([] {
    const DWORD self = GetCurrentThreadId();
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // make the queue
    for (size_t i = 0; i < 100000u; ++i) {
      ASSERT_TRUE(PostThreadMessageW(self, WM_USER, 0, 0)) << i;
    }
    SetLastError(0);
    // Exactly 100000 messages fit. This is number 100001, and the removal below brings the count
    // to 99999, so the next post is accepted.
    EXPECT_FALSE(PostThreadMessageW(self, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostThreadMessageW(self, WM_USER, 0, 0)) << "room again after a removal";
  }).join();
  // Taken off before the lines are read, so nothing logged from here on can change the count. One
  // line is expected: the accepted posts log nothing and the refused one logs once.
  platform::SetLogSink(nullptr);
  ASSERT_EQ(g_log_lines.size(), 1u);
  EXPECT_NE(g_log_lines[0].find("full"), std::string::npos);
}

TEST_F(QueueTest, QueueStatusReportsArrivedSinceLastCheckAndPresent) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  // Asking also resets the low word, so each result is kept in a variable. Calling again inside
  // the second EXPECT would already find the low word 0.
  DWORD first = GetQueueStatus(QS_POSTMESSAGE);
  EXPECT_EQ(LOWORD(first), QS_POSTMESSAGE);
  EXPECT_EQ(HIWORD(first), QS_POSTMESSAGE);
  DWORD second = GetQueueStatus(QS_POSTMESSAGE);
  EXPECT_EQ(LOWORD(second), 0u) << "already reported as new";
  EXPECT_EQ(HIWORD(second), QS_POSTMESSAGE);
  EXPECT_EQ(GetQueueStatus(QS_KEY), 0u) << "posted messages are not input";
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_F(QueueTest, MsgWaitReportsHandlesNewInputAndPresentInput) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  // An auto-reset event that starts signalled: the first wait succeeds and consumes it, so the
  // second one times out and later results come from the queue alone.
  HANDLE e = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &e, 0, QS_ALLINPUT, 0), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &e, 0, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  // The queue is reported as the index after the last handle: + 1 with one handle, and plain
  // WAIT_OBJECT_0 in the tests that pass none.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &e, 0, QS_ALLINPUT, 0), WAIT_OBJECT_0 + 1);
  // Seen once: no longer new, but still present.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &e, 0, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &e, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_KEY, MWMO_INPUTAVAILABLE),
            static_cast<DWORD>(WAIT_TIMEOUT))
      << "the mask excludes posted messages";
  // Takes the seen message out, so that the endless wait below can end only through the other
  // thread's post.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }

  // A post from another thread wakes an infinite wait.
  const DWORD self = GetCurrentThreadId();
  // The sleep gives the main thread time to be inside its wait. The result is the same if the post
  // lands first, because it is then still news.
  std::thread poster([self] {
    Sleep(10);
    PostThreadMessageW(self, WM_USER, 0, 0);
  });
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &e, INFINITE, QS_POSTMESSAGE, 0), WAIT_OBJECT_0 + 1);
  poster.join();
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  CloseHandle(e);
}

TEST_F(QueueTest, MsgWaitOnlyReportsASendThatPeekThenServes) {
  HWND hwnd = MakeWindow("w", 0, HWND_MESSAGE);
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
  // Bounded, so that a wait that returns too early fails the test instead of hanging it.
  std::thread sender([hwnd] {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(hwnd, kPing, 0, 0, SMTO_NORMAL, 10000, &ignored);
  });
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_SENDMESSAGE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(g_late_calls.load(), 0) << "a wait must not run the sent message";
  MSG msg;
  // The send runs inside this call, yet the call returns FALSE because nothing was posted. Only
  // now can the sender finish, so the join comes after it.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "sent messages are never returned";
  EXPECT_EQ(g_late_calls.load(), 1);
  sender.join();
  DestroyWindow(hwnd);
}

// A send that arrives while Peek is done serving but before it takes its notes of news must not
// be forgotten: the next wait for sends would sleep while the sender waits for its reply. The
// sender sends back to back; every wait of the receiver is bounded, and one that runs out while
// a send is pending is the lost wake-up.
TEST_F(QueueTest, ASendArrivingAsPeekFinishesWakesTheNextWait) {
  HWND hwnd = MakeWindow("w", 0, HWND_MESSAGE);
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
  g_late_calls = 0;
  constexpr int kSends = 20000;
  std::atomic<bool> done{false};
  std::thread sender([hwnd, &done] {
    for (int i = 0; i < kSends; ++i) {
      DWORD_PTR ignored = 0;
      // A send that fails ends the loop, and done is set even then, so the receiver's loops can
      // end as well.
      if (!SendMessageTimeoutW(hwnd, kPing, 0, 0, SMTO_NORMAL, 10000, &ignored)) break;
    }
    done = true;
  });
  int lost = 0;
  while (!done && lost == 0) {
    // The 2000 ms limit is well below the sender's 10000 ms, so a lost wake-up is noticed before
    // the sender gives up. The second look at done excuses a wait that ran out only because the
    // sender had finished.
    if (MsgWaitForMultipleObjectsEx(0, nullptr, 2000, QS_SENDMESSAGE, 0) == WAIT_TIMEOUT && !done) ++lost;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  // A lost wake-up leaves the sender blocked: serve it so that it can end.
  MSG msg;
  while (!done) PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  sender.join();
  EXPECT_EQ(lost, 0);
  // Equal to kSends only if each send was served exactly once and none ended the sender's loop
  // early.
  EXPECT_EQ(g_late_calls.load(), kSends);
  DestroyWindow(hwnd);
}

// Holds ReplyEarlyProc back after it has replied. It is created before the receiver starts and
// closed after the receiver has stopped, because the procedure waits on it.
HANDLE g_reply_gate = nullptr;
std::atomic<bool> g_in_send{false};
LRESULT CALLBACK ReplyEarlyProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == kPing) {
    g_in_send = InSendMessage() != FALSE;
    ReplyMessage(5);  // the sender resumes now, while we keep working
    WaitForSingleObject(g_reply_gate, INFINITE);
    return 99;  // ignored: the reply was already given
  }
  return EchoProc(hwnd, m, w, l);
}

TEST_F(QueueTest, ReplyMessageReleasesTheSenderEarly) {
  g_reply_gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  PumpThread receiver(&ReplyEarlyProc);
  // Comes back while the gate is still shut. If the reply waited for the procedure to return, this
  // would hang, since the gate is opened only further down.
  EXPECT_EQ(SendMessageW(receiver.hwnd(), kPing, 0, 0), 5);
  EXPECT_TRUE(g_in_send.load());
  EXPECT_FALSE(InSendMessage());
  // Has to come before Stop, which joins a thread that is still waiting on this gate.
  SetEvent(g_reply_gate);
  receiver.Stop();
  CloseHandle(g_reply_gate);
}

TEST_F(QueueTest, WaitMessageReturnsOnlyForNewMessages) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // seen: no longer new
  const DWORD self = GetCurrentThreadId();
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    Sleep(20);
    // Set before the post, so whoever is woken by that message finds it true. In the other order a
    // correct wait could read false.
    posted = true;
    PostThreadMessageW(self, WM_USER + 1, 0, 0);
  });
  EXPECT_TRUE(WaitMessage());
  EXPECT_TRUE(posted.load()) << "returned for a message that was already there";
  poster.join();
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_F(QueueTest, TimersOnTheManualClock) {
  ManualClock clock;
  HWND hwnd = MakeWindow("t", 0, HWND_MESSAGE);
  // Removes the due WM_TIMER messages and counts them. The removal matters as much as the count,
  // since the next period starts from it.
  auto ticks = [hwnd] {
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ++n;
    return n;
  };
  SetTimer(hwnd, 1, 100, nullptr);
  platform::clock::Advance(99);
  EXPECT_EQ(ticks(), 0);
  platform::clock::Advance(1);
  EXPECT_EQ(ticks(), 1);
  // Counted from SetTimer the clock goes from 100 to 450, past three further periods, yet one tick
  // is reported. It is removed at 450, so the next is due at 550: none at 549, one at 550.
  platform::clock::Advance(350);
  EXPECT_EQ(ticks(), 1) << "missed ticks coalesce";
  platform::clock::Advance(99);
  EXPECT_EQ(ticks(), 0) << "next tick is one period after removal";
  platform::clock::Advance(1);
  EXPECT_EQ(ticks(), 1);

  SetTimer(hwnd, 1, 100, nullptr);
  platform::clock::Advance(60);
  // Set again at 60, so the tick is due at 160 and not at 100. At 120 there is none; at 160 it is
  // due but KillTimer takes it away.
  SetTimer(hwnd, 1, 100, nullptr);  // setting again restarts
  platform::clock::Advance(60);
  EXPECT_EQ(ticks(), 0);
  platform::clock::Advance(40);
  EXPECT_TRUE(KillTimer(hwnd, 1));  // drops the due tick
  EXPECT_EQ(ticks(), 0);
  EXPECT_FALSE(KillTimer(hwnd, 1));

  SetTimer(hwnd, 2, 1, nullptr);  // below the 10 ms minimum
  platform::clock::Advance(9);
  EXPECT_EQ(ticks(), 0);
  platform::clock::Advance(1);
  EXPECT_EQ(ticks(), 1);
  DestroyWindow(hwnd);
  platform::clock::Advance(100);
  EXPECT_EQ(ticks(), 0) << "timers die with their window";
}

void CALLBACK TimerProc(HWND, UINT m, UINT_PTR, DWORD) {
  if (m == WM_TIMER) ++g_timer_proc_calls;
}

TEST_F(QueueTest, GetMessageWakesForATimerWhenTheClockAdvances) {
  ManualClock clock;
  // With no window the id passed in is not used; the call returns a new one, which comes back in
  // wParam.
  UINT_PTR id = SetTimer(nullptr, 0, 30, &TimerProc);
  ASSERT_NE(id, 0u);
  // Advances from another thread while the main thread is normally blocked in GetMessageW, so the
  // advance itself has to wake the waiting queue.
  std::thread advancer([] {
    Sleep(10);
    platform::clock::Advance(30);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  advancer.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, id);
  // The message has no window but carries the callback, so the dispatch calls TimerProc instead of
  // a window procedure.
  DispatchMessageW(&msg);
  EXPECT_EQ(g_timer_proc_calls.load(), 1);
  KillTimer(nullptr, id);
}

LRESULT CALLBACK FilterHookA(int code, WPARAM w, LPARAM l) {
  auto* msg = reinterpret_cast<MSG*>(l);
  // A result other than 0 claims the message and ends the chain; everything else is handed on.
  if (code == MSGF_USER && msg->message == WM_USER + 1) return 1;
  return CallNextHookEx(nullptr, code, w, l);
}
HHOOK g_hook_b = nullptr;
LRESULT CALLBACK FilterHookB(int code, WPARAM w, LPARAM l) {
  auto* msg = reinterpret_cast<MSG*>(l);
  if (msg->message == WM_USER + 2) return 1;
  return CallNextHookEx(g_hook_b, code, w, l);
}

TEST_F(QueueTest, MessageFilterHooksChain) {
  HHOOK a = SetWindowsHookExW(WH_MSGFILTER, &FilterHookA, nullptr, GetCurrentThreadId());
  // Installed last and so called first. WM_USER + 1 passes through B and is claimed by A, + 2 is
  // claimed by B, and + 3 by neither. Once B is removed, + 2 is claimed by nobody.
  g_hook_b = SetWindowsHookExW(WH_MSGFILTER, &FilterHookB, nullptr, GetCurrentThreadId());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(g_hook_b, nullptr);
  MSG msg{};
  msg.message = WM_USER + 1;
  EXPECT_TRUE(CallMsgFilterW(&msg, MSGF_USER)) << "B must pass it on to A";
  msg.message = WM_USER + 2;
  EXPECT_TRUE(CallMsgFilterW(&msg, MSGF_USER));
  msg.message = WM_USER + 3;
  EXPECT_FALSE(CallMsgFilterW(&msg, MSGF_USER));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook_b));
  msg.message = WM_USER + 2;
  EXPECT_FALSE(CallMsgFilterW(&msg, MSGF_USER));
  EXPECT_TRUE(UnhookWindowsHookEx(a));
  EXPECT_FALSE(UnhookWindowsHookEx(a));
  // Hooks of another thread are not ours.
  msg.message = WM_USER + 1;
  std::thread([&] {
    HHOOK other = SetWindowsHookExW(WH_MSGFILTER, &FilterHookA, nullptr, 0);
    UnhookWindowsHookEx(other);
  }).join();
  EXPECT_FALSE(CallMsgFilterW(&msg, MSGF_USER));
}

TEST_F(QueueTest, InputUpdatesKeyStateExtraInfoAndTranslatesToChars) {
  HWND hwnd = MakeWindow("k", 0, HWND_MESSAGE);
  // Posts one key message to the window, with the characters it is to produce if any are given.
  auto input = [hwnd](UINT m, WPARAM w, ULONG_PTR extra, const std::wstring& text = L"") {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = m;
    msg.wParam = w;
    if (text.empty()) {
      ASSERT_TRUE(platform::user::PostInputMessage(msg, extra));
    } else {
      ASSERT_TRUE(platform::user::PostInputKeyMessage(msg, extra, text));
    }
  };
  // The toggle bit lives in the thread's key state and outlives the test: compare with it.
  const SHORT toggled_before = GetKeyState(VK_SHIFT) & 1;
  input(WM_KEYDOWN, VK_SHIFT, 0);
  input(WM_KEYDOWN, 'Q', 10011);
  input(WM_KEYDOWN, 'Z', 0, L"\u4e2d\u6587");
  MSG msg;
  std::wstring typed;
  while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN && msg.wParam == 'Q') {
      EXPECT_EQ(GetMessageExtraInfo(), 10011);
      EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    }
    // TranslateMessage below queues the WM_CHAR messages, and this same loop picks them up on
    // later rounds.
    if (msg.message == WM_CHAR) typed.push_back(static_cast<wchar_t>(msg.wParam));
    TranslateMessage(&msg);
  }
  // Shift adds no character, Q gives its own letter, and the third key gives the two characters
  // passed with it in place of Z.
  EXPECT_EQ(typed, L"Q\u4e2d\u6587");
  input(WM_KEYUP, VK_SHIFT, 0);
  while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
  }
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // Worked both ways: a toggle bit of 0 before the press becomes 1, and a bit of 1 becomes 0. The
  // release leaves it alone.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, toggled_before ^ 1) << "toggled once by the press";
  DestroyWindow(hwnd);
}

TEST_F(QueueTest, DestroyDropsTheWindowsQueuedMessages) {
  HWND doomed = MakeWindow("d", 0, HWND_MESSAGE);
  HWND kept = MakeWindow("k", 0, HWND_MESSAGE);
  PostMessageW(doomed, WM_USER, 0, 0);
  PostMessageW(kept, WM_USER, 0, 0);
  DestroyWindow(doomed);
  EXPECT_FALSE(PostMessageW(doomed, WM_USER, 0, 0));
  MSG msg;
  std::vector<HWND> seen;
  while (PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)) seen.push_back(msg.hwnd);
  // The range of just WM_USER keeps other traffic out, so the list holds only the message posted
  // to the surviving window.
  EXPECT_EQ(seen, std::vector<HWND>{kept});
  DestroyWindow(kept);
}

}  // namespace
