/*
 * Workers share one queue under a mutex: Submit appends and wakes one, and Run takes the front
 * task, runs it unlocked and signals when nothing is queued or running. Both waiting calls test
 * that same condition, so a task that called either would wait for itself.
 */
#include "platform/threadpool/fifo_thread_pool.h"

namespace platform::threadpool {

FifoThreadPool::FifoThreadPool(int threads) {
  // A count below 1 still starts one worker (-2 gives 1), since without any the queue would never
  // drain.
  for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { Run(); });
}

FifoThreadPool::~FifoThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_cv_.notify_all();
  for (auto& t : threads_) t.join();
}

bool FifoThreadPool::Submit(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(task));
  }
  work_cv_.notify_one();
  return true;
}

void FifoThreadPool::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_cv_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

size_t FifoThreadPool::DiscardAndWait() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(queue_);
  }
  const size_t count = dropped.size();
  dropped.clear();  // what the dropped tasks captured dies here, outside the lock
  std::unique_lock<std::mutex> lock(mutex_);
  idle_cv_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  return count;
}

void FifoThreadPool::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping with nothing left
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    // Counted before the lock is released, so a task that has left the queue but not finished
    // keeps the pool from looking idle.
    ++running_;
    lock.unlock();
    task();
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) idle_cv_.notify_all();
  }
}

}  // namespace platform::threadpool
