// Order in which a loop runs what was posted to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/task/message_loop.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::Journal;
using testing::ManualClockScope;

// Checks the order in which a message loop runs its tasks, and which of them it leaves unrun. The
// table test turns rows of posts into tasks that write their names to a journal, moves the manual
// clock, queues a quit task and compares the journal with the expected names. The other tests
// cover quitting, nested runs, a changed wall clock and a worker thread. Posts come before the
// clock movement, since a delay counts from the moment of posting.
struct Post {
  enum Kind { kImmediate, kDelayed, kNonNestable, kNonNestableDelayed } kind;
  int64_t delay_ms;
  const char* name;
};

struct OrderCase {
  const char* title;
  std::vector<Post> posts;
  uint64_t advance_ms;  // clock movement between posting and running
  std::vector<std::string> expected;
};

void PostOne(MessageLoop* loop, const Post& post, Journal* journal) {
  std::string name = post.name;
  // The task holds a copy of the name but a raw pointer to the journal, so the journal must
  // outlive the loop that owns the task.
  std::unique_ptr<Task> task = NewFunctionTask([journal, name] { journal->Add(name); });
  switch (post.kind) {
    case Post::kImmediate: loop->PostTask(std::move(task)); break;
    case Post::kDelayed: loop->PostDelayedTask(std::move(task), post.delay_ms); break;
    case Post::kNonNestable: loop->PostNonNestableTask(std::move(task)); break;
    case Post::kNonNestableDelayed: loop->PostNonNestableDelayedTask(std::move(task), post.delay_ms); break;
  }
}

TEST(MessageLoopOrderTest, RunsPostedTasksInTheDefinedOrder) {
  const std::vector<OrderCase> cases = {
      {"immediate tasks in posting order",
       {{Post::kImmediate, 0, "a"}, {Post::kNonNestable, 0, "b"}, {Post::kImmediate, 0, "c"}},
       0,
       {"a", "b", "c"}},
      {"delayed tasks by run time",
       {{Post::kDelayed, 30, "a"}, {Post::kDelayed, 10, "b"}, {Post::kDelayed, 20, "c"}},
       30,
       {"b", "c", "a"}},
      {"equal run times in posting order",
       {{Post::kDelayed, 10, "a"},
        {Post::kNonNestableDelayed, 10, "b"},
        {Post::kDelayed, 5, "c"},
        {Post::kDelayed, 10, "d"}},
       10,
       {"c", "a", "b", "d"}},
      {"a delay of zero or less is an immediate post",
       {{Post::kDelayed, 0, "a"},
        {Post::kImmediate, 0, "b"},
        {Post::kDelayed, -5, "c"},
        {Post::kImmediate, 0, "d"}},
       0,
       {"a", "b", "c", "d"}},
      {"an immediate task overtakes a 1 ms delayed one",
       {{Post::kDelayed, 1, "late"}, {Post::kImmediate, 0, "now"}},
       1,
       {"now", "late"}},
      {"a delayed task that is not due yet does not run",
       {{Post::kDelayed, 50, "due"}, {Post::kDelayed, 60000, "never"}},
       50,
       {"due"}},
  };

  ManualClockScope clock;
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.title);
    Journal journal;
    {
      MessageLoop loop;
      for (const Post& post : c.posts) PostOne(&loop, post, &journal);
      // One jump makes the tasks due together, so the loop has to sort them by run time: delays of
      // 30, 10 and 20 ms with an advance of 30 must still give b, c, a.
      platform::clock::Advance(c.advance_ms);
      loop.PostTask(std::make_unique<ThreadQuitTask>());
      loop.Run();
      EXPECT_EQ(journal.entries(), c.expected);
    }
    // Destruction only drops what did not come due; it runs nothing delayed.
    EXPECT_EQ(journal.entries(), c.expected);
  }
}

TEST(MessageLoopOrderTest, QuitWaitsForQueuedImmediateTasksButNotForLaterDelayedOnes) {
  ManualClockScope clock;
  std::atomic<int> runs{0}, deletions{0}, delayed_runs{0}, delayed_deletions{0};
  {
    MessageLoop loop;
    loop.PostDelayedTask(std::make_unique<testing::TrackedTask>(&delayed_runs, &delayed_deletions), 60000);
    loop.PostTask(std::make_unique<ThreadQuitTask>());
    // These stand behind the quit task and must still run before Run returns. The clock never
    // moves here, so the 60000 ms task stays out.
    for (int i = 0; i < 10; ++i) loop.PostTask(std::make_unique<testing::TrackedTask>(&runs, &deletions));
    loop.Run();
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(delayed_deletions, 0);
  }
  EXPECT_EQ(deletions, 10);
  EXPECT_EQ(delayed_runs, 0);
  EXPECT_EQ(delayed_deletions, 1);
}

TEST(MessageLoopOrderTest, NonNestableTasksWaitForTheOutermostRun) {
  ManualClockScope clock;
  Journal journal;
  MessageLoop loop;
  loop.PostTask(NewFunctionTask([&] {
    journal.Add("outer-start");
    // Posted first, yet it runs after "outer-end": the nested run passes it over, and it waits
    // until control is back in the outer loop.
    loop.PostNonNestableTask(NewFunctionTask([&] { journal.Add("non-nestable-1"); }));
    loop.PostTask(NewFunctionTask([&] { journal.Add("nestable"); }));
    loop.PostNonNestableDelayedTask(NewFunctionTask([&] { journal.Add("non-nestable-2"); }), 5);
    loop.PostTask(NewFunctionTask([&] {
      journal.Add("depth=" + std::to_string(loop.run_depth()));
      // Makes the 5 ms task due while the nested run is still going, so that nesting, not time, is
      // what holds it back.
      platform::clock::Advance(5);
    }));
    loop.PostTask(std::make_unique<ThreadQuitTask>());
    loop.Run();  // nested
    journal.Add("outer-end");
    loop.PostTask(std::make_unique<ThreadQuitTask>());
  }));
  loop.Run();
  EXPECT_EQ(journal.entries(),
            (std::vector<std::string>{"outer-start", "nestable", "depth=2", "outer-end",
                                      "non-nestable-1", "non-nestable-2"}));
}

TEST(MessageLoopOrderTest, SettingTheWallClockBackDoesNotStallDelayedTasks) {
  ManualClockScope clock;
  Journal journal;
  MessageLoop loop;
  loop.PostDelayedTask(NewFunctionTask([&] { journal.Add("ran"); }), 61000);
  // A due time kept in wall-clock time would still lie an hour ahead after the 61 s advance below.
  platform::clock::SetWallTimeOffsetMs(-3600 * 1000);
  platform::clock::Advance(61000);
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();
  platform::clock::SetWallTimeOffsetMs(0);
  EXPECT_EQ(journal.entries(), std::vector<std::string>{"ran"});
}

TEST(MessageLoopOrderTest, WorkerLoopWakesForADelayedTaskWhenItComesDue) {
  ManualClockScope clock;
  Thread thread("delayed_worker");
  ASSERT_TRUE(thread.Start());
  std::atomic<int> runs{0};
  thread.message_loop()->PostDelayedTask(std::make_unique<testing::TrackedTask>(&runs, nullptr), 20);
  // The worker sleeps on the process clock; moving it wakes the worker.
  for (int i = 0; i < 2000 && runs == 0; ++i) {
    // Twenty steps bring the task due. The pause after each lets the worker react, and the limit
    // of 2000 makes a missed wake-up fail the check instead of hanging.
    platform::clock::Advance(1);
    Sleep(1);
  }
  EXPECT_EQ(runs, 1);
  // Stops the worker while `runs` still exists: declared after `thread`, the counter would be
  // destroyed first.
  thread.Stop();
}

}  // namespace
}  // namespace async_task
