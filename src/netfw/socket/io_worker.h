#pragma once
// The network framework's single I/O thread: one boost::asio::io_context run by one thread.
// Every socket, timer and posted step of the framework's TCP connections runs here, one at a
// time, in posting order. The framework root creates one, Starts it before the connection
// manager's Init and Stops it after the manager's UnInit.
//
// Thread safety: Start/Stop from the owning (main) thread; context(), IsCurrentThread(),
// IsRunning(), thread_checker() and RunAndWait() from any thread.
//
// thread_checker() is bound to the thread that runs the steps: the worker thread while it runs
// (each Start binds it to the new thread), and the caller of RunAndWait for the length of a task
// that RunAndWait runs inline because the worker does not run. Classes whose methods belong to
// the I/O thread check against it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "platform/threading/thread_checker.h"

namespace netfw {

class IoWorker {
 public:
  IoWorker();
  ~IoWorker();  // Stops the thread.
  IoWorker(const IoWorker&) = delete;
  IoWorker& operator=(const IoWorker&) = delete;

  // Starts the thread; false when it already runs.
  bool Start();
  // Stops the context (steps still queued are not run) and joins the thread. Called on the
  // worker thread itself it logs a warning and does not wait.
  void Stop();

  boost::asio::io_context& context() { return io_; }
  bool IsCurrentThread() const;
  bool IsRunning() const { return running_.load(); }
  const platform::ThreadChecker& thread_checker() const { return checker_; }

  // Runs `task` on the worker thread and waits for it. Runs it inline when called on the
  // worker thread or when the worker does not run (then nothing else touches its sockets).
  void RunAndWait(const std::function<void()>& task);

 private:
  // Runs `task` on the calling thread, which stands in for the absent worker meanwhile.
  void RunInline(const std::function<void()>& task);

  boost::asio::io_context io_;
  std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard_;
  std::thread thread_;
  std::atomic<std::thread::id> thread_id_{};
  std::atomic<bool> running_{false};
  std::mutex start_stop_mutex_;
  platform::ThreadChecker checker_;
};

}  // namespace netfw
