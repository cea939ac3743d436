// A named operating-system thread that owns one MessageLoop for its whole life. Other code
// starts it, posts tasks to its loop and stops it; the thread does nothing but run its loop.
// Stopping lets the thread finish every immediate task queued before it became idle, and the
// loop's destruction then runs the ones that arrived afterwards.
//
// Thread safety: Start and Stop belong to the controlling thread (never the thread itself, never
// two threads at once): the thread that constructs the object, checked in builds with thread
// checks. message_loop(), proxy() and thread_id() may be read by the owner after Start returned
// true.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "base/task/message_loop.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/task.h"
#include "platform/threading/thread_checker.h"

namespace async_task {

class ThreadDelegate {
 public:
  virtual ~ThreadDelegate() = default;
  virtual void ThreadMain() = 0;
};

class Thread : public ThreadDelegate {
 public:
  struct Options {
    int message_loop_type = MessageLoop::TYPE_DEFAULT;
    size_t stack_size = 0;  // bytes; 0 = the system default
  };

  explicit Thread(const std::string& name);
  // Stops the thread.
  ~Thread() override;

  // True when the thread runs and its loop exists.
  bool Start();
  bool Start(const Options& options) { return StartWithOptions(options); }
  bool StartWithOptions(const Options& options);
  // Asks the loop to quit and waits until the thread has ended. Returns at once when the
  // thread is not started.
  void Stop();

  MessageLoop* message_loop() const { return message_loop_.load(std::memory_order_acquire); }
  MessageLoopProxy* proxy() const { return proxy_.get(); }
  uint32_t thread_id() const { return thread_id_.load(std::memory_order_acquire); }
  const std::string& thread_name() const { return name_; }
  bool IsRunning() const { return started_; }

 protected:
  void ThreadMain() override;
  // On the new thread, before Start returns.
  virtual void Init() {}
  // Runs the loop; overridden to wrap the run in per-thread set-up.
  virtual void Run(MessageLoop* loop);
  // On the thread after the loop returned, while the loop still exists.
  virtual void CleanUp() {}
  // On the thread after the loop has been destroyed.
  virtual void CleanUpAfterLoop() {}

 private:
  struct StartupData;
  static void* ThreadEntry(void* self);

  bool started_ = false;
  bool stopping_ = false;
  StartupData* startup_data_ = nullptr;
  pthread_t handle_{};
  std::atomic<MessageLoop*> message_loop_{nullptr};
  scoped_refptr<MessageLoopProxy> proxy_;
  std::atomic<uint32_t> thread_id_{0};
  std::string name_;
  platform::ThreadChecker controller_checker_;
};

// Ends the run of the loop current on the thread that runs it (posted by Thread::Stop).
class ThreadQuitTask : public Task {
 public:
  void Run() override;
};

}  // namespace async_task
