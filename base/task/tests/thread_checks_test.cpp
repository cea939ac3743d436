// The loop, its pumps and the thread switch belong to the thread that made them: a call from
// any other thread aborts in a build with thread checks.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "base/task/main_message_loop.h"
#include "base/task/message_loop.h"
#include "base/task/message_pump_default.h"
#include "base/task/message_pump_io.h"
#include "base/task/message_pump_ui.h"
#include "base/task/thread.h"
#include "base/task/thread_switch.h"

namespace async_task {
namespace {

// Calls loops, pumps and thread objects from a thread that did not create them, and expects an
// abort except where such calls are allowed. Each test makes its object on the test thread and
// sends the call through OnAnotherThread. EXPECT_DEATH runs it in a child process, so the abort
// leaves the test's own objects untouched. This text is matched against the child's error output
// and must agree with what the checks print.
constexpr char kWrongThread[] = "called on the wrong thread";

#if QRVL_THREAD_CHECKS
// Skips nothing in this branch: it selects the death test style in which the child starts the test
// binary afresh and runs the test up to the fatal statement.
#define SKIP_WITHOUT_THREAD_CHECKS() GTEST_FLAG_SET(death_test_style, "threadsafe")
#else
// GTEST_SKIP returns from the enclosing function, so the macro has to stand in the test body
// itself, ahead of the calls it guards.
#define SKIP_WITHOUT_THREAD_CHECKS() \
  GTEST_SKIP() << "thread checks are compiled out of this build"
#endif

// Joins before returning, so a call may capture the test's locals by reference.
void OnAnotherThread(const std::function<void()>& call) { std::thread(call).join(); }

class NullObserver : public MessageLoop::DestructionObserver {
 public:
  void OnLoopDestroying() override {}
};

class NullPumpObserver : public MessagePumpWin::Observer {
 public:
  void WillProcessMessage(const MSG&) override {}
  void DidProcessMessage(const MSG&) override {}
};

TEST(MessageLoopThreadDeathTest, LoopThreadMethodsAbortOnAnotherThread) {
  SKIP_WITHOUT_THREAD_CHECKS();
  MessageLoop loop;
  NullObserver observer;
  // Kept as separate calls so that each gets its own child process; in one combined lambda the
  // first abort would hide the rest.
  const std::function<void()> calls[] = {
      [&] { loop.Run(); },
      [&] { loop.Quit(); },
      [&] { loop.AddDestructionObserver(&observer); },
      [&] { loop.RemoveDestructionObserver(&observer); },
      [&] { loop.set_thread_name("intruder"); },
  };
  for (const auto& call : calls) EXPECT_DEATH(OnAnotherThread(call), kWrongThread);
}

TEST(MessageLoopThreadDeathTest, PostingFromAnotherThreadIsAllowed) {
  SKIP_WITHOUT_THREAD_CHECKS();
  MessageLoop loop;
  // The posting thread has ended before Run starts, so the task must wait in the queue.
  OnAnotherThread([&] { loop.PostTask(NewFunctionTask([] { MessageLoop::Current()->Quit(); })); });
  loop.Run();  // returns because the task ran here, on the loop's thread
}

TEST(MessagePumpThreadDeathTest, DefaultPumpAbortsOnAnotherThread) {
  SKIP_WITHOUT_THREAD_CHECKS();
  scoped_refptr<MessagePump> pump(new MessagePumpDefault());
  OnAnotherThread([&] { pump->ScheduleWork(); });  // the one call any thread may make
  EXPECT_DEATH(OnAnotherThread([&] { pump->Quit(); }), kWrongThread);
  EXPECT_DEATH(OnAnotherThread([&] { pump->ScheduleDelayedWork(1); }), kWrongThread);
}

TEST(MessagePumpThreadDeathTest, UiPumpAbortsOnAnotherThread) {
  SKIP_WITHOUT_THREAD_CHECKS();
  scoped_refptr<MessagePumpForUI> pump(new MessagePumpForUI());
  NullPumpObserver observer;
  OnAnotherThread([&] { pump->ScheduleWork(); });
  EXPECT_DEATH(OnAnotherThread([&] { pump->ScheduleDelayedWork(1); }), kWrongThread);
  EXPECT_DEATH(OnAnotherThread([&] { pump->AddObserver(&observer); }), kWrongThread);
  EXPECT_DEATH(OnAnotherThread([&] { pump->Quit(); }), kWrongThread);
  EXPECT_DEATH(OnAnotherThread([&] { pump->DestroyTaskWindow(); }), kWrongThread);
  // The attempt above died in the child, so this process still has its window to destroy.
  pump->DestroyTaskWindow();
}

TEST(MessagePumpThreadDeathTest, IoPumpAbortsOnAnotherThread) {
  SKIP_WITHOUT_THREAD_CHECKS();
  scoped_refptr<MessagePumpForIO> pump(new MessagePumpForIO());
  OnAnotherThread([&] {
    // Runs outside EXPECT_DEATH: an abort here would take down the test process itself.
    pump->ScheduleWork();
    pump->PostCompletion(nullptr, new IOContext(), 0, 0);
  });
  EXPECT_DEATH(OnAnotherThread([&] { pump->ScheduleDelayedWork(1); }), kWrongThread);
}

TEST(MainMessageLoopThreadDeathTest, WrapperAbortsOnAnotherThread) {
  SKIP_WITHOUT_THREAD_CHECKS();
  MainMessageLoopWrapper wrapper;
  MSG msg{};
  // The same message passes on the owning thread first, so the deaths below come from the thread
  // and not from the empty message.
  wrapper.WillProcessMessage(msg);
  EXPECT_DEATH(OnAnotherThread([&] { wrapper.WillProcessMessage(msg); }), kWrongThread);
  EXPECT_DEATH(OnAnotherThread([&] { wrapper.DidProcessMessage(msg); }), kWrongThread);
}

TEST(ThreadControlDeathTest, StartingOrStoppingFromAnotherThreadAborts) {
  SKIP_WITHOUT_THREAD_CHECKS();
  Thread worker("controlled");
  EXPECT_DEATH(OnAnotherThread([&] { worker.Start(); }), kWrongThread);
  // The foreign Start happened in the child alone, so the worker is still unstarted here.
  ASSERT_TRUE(worker.Start());
  EXPECT_DEATH(OnAnotherThread([&] { worker.Stop(); }), kWrongThread);
  worker.Stop();
}

TEST(ThreadSwitchThreadDeathTest, CreatingTheTaskWindowOnAnotherThreadAborts) {
  SKIP_WITHOUT_THREAD_CHECKS();
  CThreadSwitch thread_switch;
  EXPECT_DEATH(OnAnotherThread([&] { thread_switch.CreateTaskWindow(nullptr); }), kWrongThread);
}

}  // namespace
}  // namespace async_task
