// Bound member calls, the revocable factory, loop proxies and the thread switches.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "base/task/tests/freed_on_thread.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::TrackedTask;

// A reference-counted owner as every long-lived object of the program is.
class Counter : public RefCountedThreadSafe<Counter> {
 public:
  explicit Counter(std::atomic<int>* destroyed) : destroyed_(destroyed), factory_(this) {}

  // Updates total_ and notes_ without a lock. The tests read them only on the thread that ran Add,
  // or after stopping that thread.
  void Add(int amount, const std::string& note) {
    total_ += amount;
    notes_ += note;
    ran_on_ = GetCurrentThreadId();
  }
  int total() const { return total_; }
  const std::string& notes() const { return notes_; }
  uint32_t ran_on() const { return ran_on_; }
  ScopedRunnableMethodFactory<Counter>* factory() { return &factory_; }

 private:
  // The destructor is private, so a Counter cannot live on the stack or be deleted directly; it
  // goes away through its last Release.
  friend struct destruct::RefCountedThreadPtrDestruct;
  ~Counter() { ++*destroyed_; }

  std::atomic<int>* destroyed_;
  int total_ = 0;
  std::string notes_;
  std::atomic<uint32_t> ran_on_{0};
  ScopedRunnableMethodFactory<Counter> factory_;  // last member: revoked first
};

// An owner that lives on the test's stack and only counts its references, so revocation is
// tested without an owner that deletes itself.
class LocalOwner {
 public:
  LocalOwner() : factory_(this) {}
  void AddRef() { ++refs; }
  void Release() { --refs; }
  void Add(int amount) { total += amount; }
  ScopedRunnableMethodFactory<LocalOwner>* factory() { return &factory_; }

  // Plain int, because the tasks made for this owner are created and destroyed on the test's own
  // thread. It is back at 0 when each of them has given up its reference.
  int refs = 0;
  int total = 0;

 private:
  ScopedRunnableMethodFactory<LocalOwner> factory_;
};

TEST(RunnableMethodTest, RevokedTasksDoNothingAndLaterTasksRunAgain) {
  // Declared before the loop and so destroyed after it: a task still queued at that point can
  // release its owner while the owner exists.
  LocalOwner owner;
  MessageLoop loop;
  loop.PostTask(owner.factory()->NewRunnableMethod(&LocalOwner::Add, 1));
  // Reaches only the tasks made so far. The call with 1 is dead and the later one with 10 is not,
  // so the total ends at 10 and not 11.
  owner.factory()->RevokeAll();
  EXPECT_EQ(owner.factory()->LiveOwner(), &owner);  // a new flag: valid again
  loop.PostTask(owner.factory()->NewRunnableMethod(&LocalOwner::Add, 10));
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  EXPECT_EQ(owner.total, 10);
}

TEST(RunnableMethodTest, ArgumentsAreCopiedWhenTheTaskIsMade) {
  std::atomic<int> destroyed{0};
  scoped_refptr<Counter> counter(new Counter(&destroyed));
  MessageLoop loop;
  std::string note = "a";
  loop.PostTask(counter->factory()->NewRunnableMethod(&Counter::Add, 1, note));
  note = "changed";  // the task holds its own copy
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  EXPECT_EQ(counter->notes(), "a");
}

TEST(RunnableMethodTest, CancelledTaskDoesNothingAndGivesItsOwnerBack) {
  std::atomic<int> destroyed{0};
  Counter* counter = new Counter(&destroyed);
  // The references run 1 here, 2 once the task is made, 1 after Cancel and 0 at the Release below,
  // which is why the counter dies there although the task still exists.
  counter->AddRef();
  std::unique_ptr<CancelableTask> task = counter->factory()->NewRunnableMethod(&Counter::Add, 5, std::string("x"));
  task->Cancel();
  task->Run();
  // Has to be read before the Release, which deletes the counter.
  EXPECT_EQ(counter->total(), 0);
  counter->Release();
  EXPECT_EQ(destroyed, 1);  // the cancelled task no longer holds its owner
  task.reset();             // and does not touch it any more
}

TEST(RunnableMethodTest, PendingTasksKeepTheirOwnerAliveUntilDeleted) {
  std::atomic<int> destroyed{0};
  MessageLoop loop;
  {
    // The test's own reference ends with this block, so from then on only the two queued tasks
    // keep the counter alive.
    scoped_refptr<Counter> counter(new Counter(&destroyed));
    loop.PostTask(counter->factory()->NewRunnableMethod(&Counter::Add, 1, std::string("1")));
    loop.PostTask(counter->factory()->NewRunnableMethod(&Counter::Add, 2, std::string("2")));
  }
  EXPECT_EQ(destroyed, 0);
  // Starts at -1 so that a probe that never ran is not mistaken for one that saw 0 destructions.
  std::atomic<int> seen_destroyed{-1};
  // Queued third, so it sees 1 only if the loop deletes each task soon after running it. Tasks
  // kept until the run ended would leave it at 0.
  loop.PostTask(NewFunctionTask([&] { seen_destroyed = destroyed.load(); }));
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  EXPECT_EQ(seen_destroyed, 1);  // gone once both tasks had run and been deleted
}

TEST(MessageLoopProxyTest, PostingAfterTheThreadEndedFailsAndDestroysTheTask) {
  scoped_refptr<MessageLoopProxy> proxy;
  {
    Thread thread("proxy_target");
    ASSERT_TRUE(thread.Start());
    proxy = thread.proxy();
    std::atomic<int> runs{0};
    EXPECT_TRUE(proxy->PostTask(std::make_unique<TrackedTask>(&runs, nullptr)));
    EXPECT_FALSE(proxy->BelongsToCurrentThread());
    // Stopped by hand because runs is declared after the thread and destroyed before it; the
    // queued task must have finished with runs by then.
    thread.Stop();
    EXPECT_EQ(runs, 1);
  }
  std::atomic<int> runs{0}, deletions{0};
  // The proxy outlives its thread and takes ownership of the task even when it refuses it, so a
  // caller that gets false has nothing left to delete or retry.
  EXPECT_FALSE(proxy->PostTask(std::make_unique<TrackedTask>(&runs, &deletions)));
  EXPECT_FALSE(proxy->PostNonNestableDelayedTask(std::make_unique<TrackedTask>(&runs, &deletions), 5));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(deletions, 2);
}

TEST(MessageLoopProxyTest, LastReleaseOnAnotherThreadDeletesTheProxyOnItsLoop) {
  MessageLoop loop;
  scoped_refptr<MessageLoopProxy> proxy = MessageLoopProxy::CreateForCurrentThread();
  EXPECT_TRUE(proxy->BelongsToCurrentThread());
  MessageLoopProxy* raw = proxy.get();
  testing::FreedOnThread freed(dynamic_cast<const void*>(raw));
  {
    Thread worker("proxy_releaser");
    ASSERT_TRUE(worker.Start());
    // A second reference, counted by hand, so that clearing proxy on the next line leaves exactly
    // one for the worker to drop.
    raw->AddRef();
    proxy = nullptr;
    // The worker drops the last reference: the proxy must not die there but on our loop.
    worker.message_loop()->PostTask(NewFunctionTask([raw] { raw->Release(); }));
    // Waits until the worker has run the Release. Without this the check below could pass merely
    // because the release had not happened yet.
    worker.Stop();
  }
  EXPECT_EQ(freed.thread_id(), 0u) << "deleted on the thread that released it";
  // The deletion was posted to this loop by the worker's Release, so it is ahead of the quit task
  // and runs before the loop ends.
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  EXPECT_EQ(freed.thread_id(), GetCurrentThreadId()) << "not deleted by its own loop";
}

// The registered loops are process-wide state, so they are reset on both sides of each test;
// otherwise one test's registration would decide whether the next one posts or calls directly.
class AppLoopsTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLoops::ResetForTesting(); }
  void TearDown() override { AppLoops::ResetForTesting(); }
};

// Each call adds a different power of ten, so the total tells which calls have run: 1, then 11,
// 111 and 1111. The notes add the order in which they ran.
TEST_F(AppLoopsTest, ThreadSwitchPostsOnlyWhileLoopsAreRegistered) {
  std::atomic<int> destroyed{0};
  scoped_refptr<Counter> counter(new Counter(&destroyed));
  uint32_t me = GetCurrentThreadId();

  // Not registered yet: the call runs at once on this thread.
  PostToLogicThread(counter->factory(), &Counter::Add, 1, std::string("early"));
  EXPECT_EQ(counter->total(), 1);
  EXPECT_EQ(counter->ran_on(), me);

  Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  MessageLoop ui_loop;
  AppLoops::Register(&ui_loop, &logic);
  EXPECT_TRUE(AppLoops::ready());

  // Taken before Stop, after which thread_id() is 0 again.
  uint32_t logic_id = logic.thread_id();
  PostToLogicThread(counter->factory(), &Counter::Add, 10, std::string("logic"));
  // Lets the posted call finish, so that the total can be read here without a race.
  logic.Stop();
  EXPECT_EQ(counter->total(), 11);
  EXPECT_EQ(counter->ran_on(), logic_id);

  PostToUIThread(counter->factory(), &Counter::Add, 100, std::string("ui"));
  EXPECT_EQ(counter->total(), 11);  // waits for the UI loop to run
  ui_loop.PostTask(std::make_unique<ThreadQuitTask>());
  ui_loop.Run();
  EXPECT_EQ(counter->total(), 111);

  AppLoops::ClearLoops();
  // ready() stays true after the loops are cleared, so it does not tell whether a call will be
  // posted or run directly.
  EXPECT_TRUE(AppLoops::ready());
  PostToUIThread(counter->factory(), &Counter::Add, 1000, std::string("late"));
  // No loop runs between the call and this check: with the loops cleared, the call was made
  // directly on this thread.
  EXPECT_EQ(counter->total(), 1111);
  EXPECT_EQ(counter->notes(), "earlylogicuilate");
}

TEST_F(AppLoopsTest, ThreadSwitchToARevokedOwnerDoesNothing) {
  LocalOwner owner;
  MessageLoop ui_loop;
  Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  AppLoops::Register(&ui_loop, &logic);
  // Queued even though the caller is already on the UI thread, which leaves time to revoke it. A
  // direct call would have made the total 5.
  PostToUIThread(owner.factory(), &LocalOwner::Add, 5);
  owner.factory()->RevokeAll();
  ui_loop.PostTask(std::make_unique<ThreadQuitTask>());
  ui_loop.Run();
  EXPECT_EQ(owner.total, 0);
  AppLoops::ClearLoops();
  logic.Stop();
}

TEST_F(AppLoopsTest, ATaskForALoopThatHasEndedIsDeletedUnrun) {
  LocalOwner owner;
  Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  {
    MessageLoop ui_loop;
    AppLoops::Register(&ui_loop, &logic);
    ASSERT_TRUE(AppLoops::ui_proxy());
  }  // the UI loop ends while it is still registered
  // A loop that is registered but gone differs from no registration at all: the call is dropped,
  // not made directly on this thread, where it would break the rule about which thread it belongs
  // to.
  PostToUIThread(owner.factory(), &LocalOwner::Add, 5);
  logic.Stop();
  // The same for a thread that was stopped while still registered. Had either call run directly,
  // the total would be 5, 7 or 12.
  PostToLogicThread(owner.factory(), &LocalOwner::Add, 7);
  EXPECT_EQ(owner.total, 0);
  EXPECT_EQ(owner.refs, 0) << "the dropped tasks gave their owner references back";
  AppLoops::ClearLoops();
  EXPECT_FALSE(AppLoops::ui_proxy());
  EXPECT_FALSE(AppLoops::logic_proxy());
}

}  // namespace
}  // namespace async_task
