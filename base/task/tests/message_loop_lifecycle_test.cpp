// Loops and named threads coming and going: what runs, on which thread, and what is dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "base/task/logic_thread.h"
#include "base/task/message_loop.h"
#include "base/task/message_loop_ui.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::Journal;
using testing::TrackedTask;

TEST(MessageLoopLifecycleTest, DestructionRunsLateImmediateTasksOnItsThreadAndTheirFollowUps) {
  Journal journal;
  // Declared outside the block, like the journal, because the loop's destructor still touches them
  // through its tasks.
  std::atomic<int> delayed_runs{0}, delayed_deletions{0};
  {
    MessageLoop loop;
    loop.PostTask(std::make_unique<ThreadQuitTask>());
    loop.Run();
    // Posted after the run returned: run by the destructor, which also picks up what they post.
    loop.PostDelayedTask(std::make_unique<TrackedTask>(&delayed_runs, &delayed_deletions), 1000);
    loop.PostTask(NewFunctionTask([&journal] {
      journal.Add(MessageLoop::Current() ? "late-on-loop" : "late-without-loop");
      // Works only because the loop stays current while its destructor runs tasks; the destructor
      // must also look at its queue again after each batch to find this one.
      MessageLoop::Current()->PostTask(NewFunctionTask([&journal] { journal.Add("follow-up"); }));
    }));
  }
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"late-on-loop", "follow-up"}));
  EXPECT_EQ(delayed_runs, 0);
  EXPECT_EQ(delayed_deletions, 1);
  EXPECT_EQ(MessageLoop::Current(), nullptr);
}

// Unlike the plain loop above, which runs its late immediate tasks, a UI loop deletes them without
// running them.
TEST(MessageLoopLifecycleTest, AUILoopDeletesEveryTaskLeftAtDestructionUnrunOnce) {
  std::atomic<int> runs{0}, deletions{0};
  std::atomic<int> late_runs{0}, late_deletions{0};
  {
    MessageLoopForUI loop;
    loop.PostTask(std::make_unique<ThreadQuitTask>());
    loop.Run();
    // Left behind by the run: posted from another thread, immediate, non-nestable and delayed,
    // and one whose destruction posts another.
    std::thread poster([&] { loop.PostTask(std::make_unique<TrackedTask>(&runs, &deletions)); });
    // Joined first, so that the foreign post is complete before the loop is destroyed.
    poster.join();
    loop.PostNonNestableTask(std::make_unique<TrackedTask>(&runs, &deletions));
    loop.PostDelayedTask(std::make_unique<TrackedTask>(&runs, &deletions), 1000);
    struct PostsWhenDeleted : TrackedTask {
      PostsWhenDeleted(std::atomic<int>* runs, std::atomic<int>* deletions, MessageLoop* loop,
                       std::atomic<int>* late_runs, std::atomic<int>* late_deletions)
          : TrackedTask(runs, deletions),
            loop_(loop),
            late_runs_(late_runs),
            late_deletions_(late_deletions) {}
      // Runs before the TrackedTask destructor counts the deletion, and in the middle of the
      // loop's own destruction, so the loop must still accept a post at that time.
      ~PostsWhenDeleted() override {
        loop_->PostTask(std::make_unique<TrackedTask>(late_runs_, late_deletions_));
      }
      MessageLoop* loop_;
      std::atomic<int>* late_runs_;
      std::atomic<int>* late_deletions_;
    };
    loop.PostTask(std::make_unique<PostsWhenDeleted>(&runs, &deletions, &loop, &late_runs, &late_deletions));
  }
  EXPECT_EQ(runs, 0);
  // The task from the other thread, the non-nestable one, the delayed one and the one that posts
  // when deleted. A higher number would mean a double deletion.
  EXPECT_EQ(deletions, 4);
  EXPECT_EQ(late_runs, 0);
  // The task posted during the clean-up must not be left behind: the loop has to go on until its
  // queues stay empty.
  EXPECT_EQ(late_deletions, 1);
  EXPECT_EQ(MessageLoop::Current(), nullptr);
}

TEST(MessageLoopLifecycleTest, ASecondLoopOnAThreadDoesNotBecomeCurrent) {
  MessageLoop first;
  {
    MessageLoop second;
    EXPECT_EQ(MessageLoop::Current(), &first);
  }
  // Destroying the second loop leaves the first one registered.
  EXPECT_EQ(MessageLoop::Current(), &first);
}

// Stop has to cope with a thread that does not exist, since destructors call it whatever happened
// before.
TEST(ThreadTest, StopWithoutStartAndTwiceReturnsAtOnce) {
  Thread thread("never_started");
  thread.Stop();
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.message_loop(), nullptr);
}

// Uses the three hooks of a thread to journal the order of its life: Init with the loop in place,
// CleanUp after the run while the loop still exists, and CleanUpAfterLoop once it is gone.
class InitPostingThread : public Thread {
 public:
  explicit InitPostingThread(Journal* journal) : Thread("init_posting"), journal_(journal) {}
  // Stops here and not in the base destructor: by then this part of the object would be gone, and
  // the thread would reach the base class's hooks instead of these.
  ~InitPostingThread() override { Stop(); }

 protected:
  void Init() override {
    MessageLoop::Current()->PostTask(NewFunctionTask([this] { journal_->Add("from-init"); }));
  }
  void CleanUp() override {
    journal_->Add(MessageLoop::Current() ? "cleanup-with-loop" : "?");
    // The run is over; the loop's destruction still runs this, on this thread.
    uint32_t me = GetCurrentThreadId();
    MessageLoop::Current()->PostTask(NewFunctionTask([this, me] {
      journal_->Add(GetCurrentThreadId() == me ? "from-cleanup" : "from-cleanup-elsewhere");
    }));
  }
  void CleanUpAfterLoop() override {
    journal_->Add(MessageLoop::Current() ? "?" : "after-loop");
  }

 private:
  Journal* journal_;
};

TEST(ThreadTest, RunsInitTaskFirstEveryTaskPostedBeforeStopAndLateTasksAtDestruction) {
  Journal journal;
  InitPostingThread thread(&journal);
  ASSERT_TRUE(thread.Start());
  // The loop is available as soon as Start returns, so a caller can post without waiting.
  ASSERT_NE(thread.message_loop(), nullptr);
  EXPECT_NE(thread.thread_id(), 0u);
  EXPECT_NE(thread.thread_id(), GetCurrentThreadId());
  for (int i = 0; i < 100; ++i) {
    // Takes i by value, since the task may run after the loop variable has moved on.
    thread.message_loop()->PostTask(
        NewFunctionTask([&journal, i] { journal.Add("task-" + std::to_string(i)); }));
  }
  thread.Stop();

  std::vector<std::string> entries = journal.entries();
  // One entry from Init, 100 tasks and three from the shut-down: 1 + 100 + 3 = 104. The tasks are
  // therefore at positions 1 to 100 and the shut-down at 101 to 103.
  ASSERT_EQ(entries.size(), 104u);
  EXPECT_EQ(entries.front(), "from-init");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(entries[1 + i], "task-" + std::to_string(i));
  EXPECT_EQ(entries[101], "cleanup-with-loop");
  EXPECT_EQ(entries[102], "from-cleanup");
  EXPECT_EQ(entries[103], "after-loop");
  // Stop clears both, so a pointer to the loop that was fetched earlier must not be used after it.
  EXPECT_EQ(thread.message_loop(), nullptr);
  EXPECT_EQ(thread.thread_id(), 0u);
}

TEST(ThreadTest, CanBeStartedAgainAfterStop) {
  Thread thread("restart");
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(thread.Start());
    // New in each round, so the second round proves that its own task ran; it outlives the task
    // because Stop comes before the end of the round.
    std::atomic<int> runs{0};
    thread.message_loop()->PostTask(std::make_unique<TrackedTask>(&runs, nullptr));
    thread.Stop();
    EXPECT_EQ(runs, 1);
  }
}

TEST(ThreadTest, LogicThreadRunsItsTasksInsideOleAndUnderItsName) {
  struct Case {
    const char* title;
    bool logic_thread;
    // CoInitialize gives S_OK to the first initialisation on a thread and S_FALSE to a repeated
    // one of the same kind, so the result tells what the thread had done before the task.
    HRESULT expected_nested_init;  // S_FALSE: OLE was initialised already
  };
  const Case cases[] = {
      {"logic thread", true, S_FALSE},
      {"plain thread", false, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::unique_ptr<Thread> thread(c.logic_thread ? new CLogicThread("logic_thread")
                                                   : new Thread("logic_thread"));
    ASSERT_TRUE(thread->Start());
    // Starts as a failure, so a task that never ran matches neither case.
    std::atomic<HRESULT> nested_init{E_FAIL};
    std::string name;
    thread->message_loop()->PostTask(NewFunctionTask([&] {
      nested_init = CoInitialize(nullptr);
      // Balances the call above, which counts as an initialisation even when it returns S_FALSE.
      CoUninitialize();
      name = platform::thread::CurrentName() + "/" + MessageLoop::Current()->thread_name();
    }));
    // Must come before the checks: name is a plain string written on the other thread.
    thread->Stop();
    EXPECT_EQ(nested_init, c.expected_nested_init);
    EXPECT_EQ(name, "logic_thread/logic_thread");
  }
}

}  // namespace
}  // namespace async_task
