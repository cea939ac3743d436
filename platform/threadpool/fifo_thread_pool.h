#pragma once
// A fixed-size thread pool with a first-in-first-out queue. With one thread it runs its tasks
// strictly one after another, in submission order, which is what the HTTP manager's request
// and download queues need.
//
// Thread safety: Submit, WaitIdle and DiscardAndWait are safe from any thread but a pool
// thread. The destructor lets queued tasks finish and joins the threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::threadpool {

class FifoThreadPool {
 public:
  explicit FifoThreadPool(int threads);
  ~FifoThreadPool();
  FifoThreadPool(const FifoThreadPool&) = delete;
  FifoThreadPool& operator=(const FifoThreadPool&) = delete;

  // Queues the task; false only once the pool is being destroyed.
  bool Submit(std::function<void()> task);
  // Blocks until no task is queued and none runs.
  void WaitIdle();
  // Drops every queued task unrun (destroyed outside the pool's lock), then blocks until the
  // running ones have finished. The threads stay: later submissions run as before. Returns the
  // number of tasks dropped.
  size_t DiscardAndWait();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable work_cv_;
  std::condition_variable idle_cv_;
  std::deque<std::function<void()>> queue_;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace platform::threadpool
