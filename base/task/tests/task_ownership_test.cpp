// Who owns a posted task and what it holds: each task is destroyed exactly once, whether it
// runs, is dropped at shut-down or is refused by a proxy, and what a task holds (its owner's
// reference, the object of a DeleteTask) is given back exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/task/main_message_loop.h"
#include "base/task/message_loop.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::TrackedTask;

// A reference-counted owner that counts its destructions.
class Owner : public RefCountedThreadSafe<Owner> {
 public:
  explicit Owner(std::atomic<int>* destroyed) : destroyed_(destroyed), factory_(this) {}
  void Touch() { ++touched; }
  ScopedRunnableMethodFactory<Owner>* factory() { return &factory_; }

  std::atomic<int> touched{0};

 private:
  friend struct destruct::RefCountedThreadPtrDestruct;
  ~Owner() { ++*destroyed_; }

  std::atomic<int>* destroyed_;
  ScopedRunnableMethodFactory<Owner> factory_;  // last member: revoked first
};

// How a revoked task leaves the loop.
enum class RevokedTaskEnd { kRun, kDroppedWithLoop, kDroppedByUiLoop };

class RevokedFactoryTest : public ::testing::TestWithParam<RevokedTaskEnd> {};

TEST_P(RevokedFactoryTest, RevokedTaskGivesBackItsOwnerOnce) {
  std::atomic<int> destroyed{0};
  scoped_refptr<Owner> owner(new Owner(&destroyed));
  {
    std::unique_ptr<MessageLoop> loop;
    if (GetParam() == RevokedTaskEnd::kDroppedByUiLoop) {
      loop = std::make_unique<MainMessageLoopForUI>();
    } else {
      loop = std::make_unique<MessageLoop>();
    }
    if (GetParam() == RevokedTaskEnd::kRun) {
      loop->PostTask(owner->factory()->NewRunnableMethod(&Owner::Touch));
    } else {
      // Never due before the loop goes: dropped unrun by either kind of loop.
      loop->PostDelayedTask(owner->factory()->NewRunnableMethod(&Owner::Touch), 600000);
    }
    owner->factory()->RevokeAll();
    if (GetParam() == RevokedTaskEnd::kRun) {
      loop->PostTask(std::make_unique<ThreadQuitTask>());
      loop->Run();
    }
  }
  EXPECT_EQ(owner->touched, 0) << "a revoked task must not call its owner";
  EXPECT_EQ(destroyed, 0);
  owner = nullptr;  // the last outside reference
  EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, RevokedFactoryTest,
                         ::testing::Values(RevokedTaskEnd::kRun, RevokedTaskEnd::kDroppedWithLoop,
                                           RevokedTaskEnd::kDroppedByUiLoop));

// An owner whose life does not end with its last reference (one on the stack, or deleted by
// hand). Its counters are static, so that a late call is counted without reading the object.
class HandOwner {
 public:
  HandOwner() : factory_(this) { gone = false; }
  ~HandOwner() { gone = true; }
  void AddRef() { ++refs; }
  void Release() {
    if (gone) ++releases_after_gone;
    --refs;
  }
  void Touch() {}
  ScopedRunnableMethodFactory<HandOwner>* factory() { return &factory_; }

  static inline int refs = 0;
  static inline bool gone = false;
  static inline int releases_after_gone = 0;

 private:
  ScopedRunnableMethodFactory<HandOwner> factory_;
};

TEST(RevokedFactoryTest, TaskOutlivingItsOwnerNeverTouchesIt) {
  HandOwner::refs = 0;
  HandOwner::releases_after_gone = 0;
  {
    MessageLoop loop;
    auto* owner = new HandOwner();
    loop.PostDelayedTask(owner->factory()->NewRunnableMethod(&HandOwner::Touch), 600000);
    owner->factory()->RevokeAll();
    loop.PostTask(owner->factory()->NewRunnableMethod(&HandOwner::Touch));
    EXPECT_EQ(HandOwner::refs, 2);
    delete owner;  // its factory goes with it; both tasks are still queued
    loop.PostTask(std::make_unique<ThreadQuitTask>());
    loop.Run();  // runs one of them; the delayed one goes with the loop
  }
  EXPECT_EQ(HandOwner::releases_after_gone, 0);
}

// An object whose destructions are counted, for DeleteTask.
struct Doomed {
  explicit Doomed(std::atomic<int>* destroyed) : destroyed(destroyed) {}
  ~Doomed() { ++*destroyed; }
  std::atomic<int>* destroyed;
};

TEST(DeleteTaskTest, DroppedAtUiShutdownStillDeletesItsObjectOnce) {
  std::atomic<int> destroyed{0}, cancelled_destroyed{0};
  auto* cancelled = new Doomed(&cancelled_destroyed);
  {
    MainMessageLoopForUI loop;
    loop.PostTask(NewFunctionTask([] { PostQuitMessage(0); }));
    loop.PostTask(std::make_unique<DeleteTask<Doomed>>(new Doomed(&destroyed)));
    auto forgetful = std::make_unique<DeleteTask<Doomed>>(cancelled);
    forgetful->Cancel();
    loop.PostTask(std::move(forgetful));
    loop.Run();
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(destroyed, 0) << "still queued while the loop lives";
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(cancelled_destroyed, 0) << "a cancelled DeleteTask forgets its object";
  delete cancelled;
}

TEST(DeleteTaskTest, RunDeletesOnceAndDestructionDoesNotDeleteAgain) {
  std::atomic<int> destroyed{0};
  MessageLoop loop;
  loop.PostTask(std::make_unique<DeleteTask<Doomed>>(new Doomed(&destroyed)));
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  EXPECT_EQ(destroyed, 1);
}

// Each way into a loop, with a task held by unique_ptr: runs once, destroyed once.
using PostFn = std::function<void(MessageLoop*, std::unique_ptr<Task>)>;

TEST(TaskOwnershipTest, EachUniquePtrPostRunsAndDestroysTheTaskOnce) {
  const PostFn posts[] = {
      [](MessageLoop* l, std::unique_ptr<Task> t) { l->PostTask(std::move(t)); },
      [](MessageLoop* l, std::unique_ptr<Task> t) { l->PostDelayedTask(std::move(t), 1); },
      [](MessageLoop* l, std::unique_ptr<Task> t) { l->PostNonNestableTask(std::move(t)); },
      [](MessageLoop* l, std::unique_ptr<Task> t) {
        l->PostNonNestableDelayedTask(std::move(t), 1);
      },
  };
  for (size_t i = 0; i < std::size(posts); ++i) {
    SCOPED_TRACE(i);
    std::atomic<int> runs{0}, deletions{0};
    MessageLoop loop;
    posts[i](&loop, std::make_unique<TrackedTask>(&runs, &deletions, [&] {
               MessageLoop::Current()->Quit();
             }));
    loop.Run();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 1);
  }
}

TEST(TaskOwnershipTest, ProxyRefusingAPostDestroysTheTaskOnce) {
  scoped_refptr<MessageLoopProxy> proxy;
  {
    Thread thread("ownership_target");
    ASSERT_TRUE(thread.Start());
    proxy = thread.proxy();
  }
  std::atomic<int> runs{0}, deletions{0};
  EXPECT_FALSE(proxy->PostTask(std::make_unique<TrackedTask>(&runs, &deletions)));
  EXPECT_FALSE(proxy->PostNonNestableDelayedTask(std::make_unique<TrackedTask>(&runs, &deletions), 5));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(deletions, 2);
}

// A task that posts a copy of itself whenever it runs: the loop's shut-down drains are bounded,
// so one copy is still queued when the drains give up. It must be destroyed, not leaked.
class Reposter : public Task {
 public:
  Reposter(std::atomic<int>* made, std::atomic<int>* destroyed)
      : made_(made), destroyed_(destroyed) {
    ++*made_;
  }
  ~Reposter() override { ++*destroyed_; }
  void Run() override { MessageLoop::Current()->PostTask(std::make_unique<Reposter>(made_, destroyed_)); }

 private:
  std::atomic<int>* made_;
  std::atomic<int>* destroyed_;
};

// The same in a task's destructor, for the loop that drops its tasks unrun.
class ReposterOnDestroy : public Task {
 public:
  ReposterOnDestroy(MessageLoop* loop, std::atomic<int>* made, std::atomic<int>* destroyed)
      : loop_(loop), made_(made), destroyed_(destroyed) {
    ++*made_;
  }
  ~ReposterOnDestroy() override {
    ++*destroyed_;
    if (*made_ < 1000) loop_->PostTask(std::make_unique<ReposterOnDestroy>(loop_, made_, destroyed_));
  }
  void Run() override {}

 private:
  MessageLoop* loop_;
  std::atomic<int>* made_;
  std::atomic<int>* destroyed_;
};

TEST(TaskOwnershipTest, TaskStillQueuedWhenTheShutdownDrainsGiveUpIsDestroyed) {
  std::atomic<int> made{0}, destroyed{0};
  {
    MessageLoop loop;
    loop.PostTask(std::make_unique<Reposter>(&made, &destroyed));
  }
  EXPECT_GT(made, 1);
  EXPECT_EQ(destroyed, made);
}

TEST(TaskOwnershipTest, UiLoopDroppingTasksThatPostMoreDestroysEveryOne) {
  std::atomic<int> made{0}, destroyed{0};
  {
    MainMessageLoopForUI loop;
    loop.PostTask(std::make_unique<ReposterOnDestroy>(&loop, &made, &destroyed));
  }
  EXPECT_GT(made, 1);
  EXPECT_EQ(destroyed, made);
}

}  // namespace
}  // namespace async_task
