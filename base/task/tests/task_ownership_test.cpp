// Who owns a posted task: each task is destroyed exactly once, whether it runs, is dropped at
// shut-down or is refused by a proxy.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/task/main_message_loop.h"
#include "base/task/message_loop.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/ref_counted.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::TrackedTask;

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
  void Run() override { MessageLoop::Current()->PostTask(new Reposter(made_, destroyed_)); }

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
    if (*made_ < 1000) loop_->PostTask(new ReposterOnDestroy(loop_, made_, destroyed_));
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
    loop.PostTask(new Reposter(&made, &destroyed));
  }
  EXPECT_GT(made, 1);
  EXPECT_EQ(destroyed, made);
}

TEST(TaskOwnershipTest, UiLoopDroppingTasksThatPostMoreDestroysEveryOne) {
  std::atomic<int> made{0}, destroyed{0};
  {
    MainMessageLoopForUI loop;
    loop.PostTask(new ReposterOnDestroy(&loop, &made, &destroyed));
  }
  EXPECT_GT(made, 1);
  EXPECT_EQ(destroyed, made);
}

}  // namespace
}  // namespace async_task
