/*
 * Checks submission order, discarding and shutdown of the pool. Where a test needs a task to be
 * running while more are submitted, it parks a worker at a gate, waits until the task has entered,
 * and opens the gate later.
 */
#include "platform/threadpool/fifo_thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::threadpool {
namespace {

// A gate that a task waits on, with a mark that the task has reached it.
class Gate {
 public:
  void Enter() {
    std::unique_lock<std::mutex> lock(m_);
    entered_ = true;
    cv_.notify_all();
    // The flag stays set, so an Open that comes before Enter is not lost.
    cv_.wait(lock, [this] { return open_; });
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(m_);
    // Bounded, so a task that never starts gives false instead of hanging the test.
    return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false;
  bool open_ = false;
};

TEST(FifoThreadPoolTest, OneThreadRunsTasksInSubmissionOrder) {
  std::vector<int> order;
  {
    FifoThreadPool pool(1);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(pool.Submit([&order, i] { order.push_back(i); }));
    // The pool's mutex orders the worker's writes before this return, so the plain vector can be
    // read here.
    pool.WaitIdle();
    ASSERT_EQ(50u, order.size());
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(i, order[i]);
}

TEST(FifoThreadPoolTest, DiscardDropsQueuedTasksWaitsForTheRunningOneAndKeepsServing) {
  FifoThreadPool pool(1);
  Gate gate;
  std::atomic<bool> running_done{false};
  std::atomic<int> queued_ran{0};
  auto witness = std::make_shared<int>(0);
  pool.Submit([&] {
    gate.Enter();
    running_done = true;
  });
  ASSERT_TRUE(gate.WaitEntered());
  for (int i = 0; i < 3; ++i) pool.Submit([&queued_ran, witness] { ++queued_ran; });
  // One reference is held here and one by each of the 3 queued tasks; the only worker is at the
  // gate, so none has been released.
  EXPECT_EQ(4, witness.use_count());

  auto discarding = std::async(std::launch::async, [&pool] { return pool.DiscardAndWait(); });
  EXPECT_EQ(std::future_status::timeout, discarding.wait_for(std::chrono::milliseconds(50)))
      << "returned while a task was still running";
  gate.Open();
  EXPECT_EQ(3u, discarding.get());
  EXPECT_TRUE(running_done);
  EXPECT_EQ(0, queued_ran);
  EXPECT_EQ(1, witness.use_count()) << "dropped tasks were not destroyed";

  std::promise<void> later;
  pool.Submit([&later] { later.set_value(); });
  EXPECT_EQ(std::future_status::ready, later.get_future().wait_for(std::chrono::seconds(10)));
}

TEST(FifoThreadPoolTest, DestructionRunsWhatIsStillQueued) {
  std::atomic<int> ran{0};
  Gate gate;
  {
    FifoThreadPool pool(2);
    pool.Submit([&] { gate.Enter(); });
    ASSERT_TRUE(gate.WaitEntered());
    for (int i = 0; i < 10; ++i) pool.Submit([&ran] { ++ran; });
    // The scope ends next, and the pool's destructor joins both workers after the queue has
    // drained, so the count is final when it is read.
    gate.Open();
  }
  EXPECT_EQ(10, ran);
}

}  // namespace
}  // namespace platform::threadpool
