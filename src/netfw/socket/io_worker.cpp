#include "src/netfw/socket/io_worker.h"

#include <condition_variable>
#include <sstream>

#include <boost/asio/post.hpp>

#include "src/netfw/util/netfw_log.h"

namespace netfw {

IoWorker::IoWorker() { checker_.DetachFromThread(); }

IoWorker::~IoWorker() { Stop(); }

bool IoWorker::Start() {
  std::lock_guard<std::mutex> lock(start_stop_mutex_);
  if (running_.load()) return false;
  if (thread_.joinable()) thread_.join();
  io_.restart();
  guard_ = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
      io_.get_executor());
  running_.store(true);
  checker_.DetachFromThread();
  thread_ = std::thread([this] {
    thread_id_.store(std::this_thread::get_id());
    // Bind before any step runs, so that the first checked call cannot bind another thread.
    // The binding is kept in every build (it costs a lock per start); only the checks that
    // read it are compiled out of release builds.
    checker_.CalledOnValidThread();
    // A step that throws must not end the only thread that runs the framework's sockets.
    while (true) {
      try {
        io_.run();
        return;
      } catch (const std::exception& e) {
        NETFW_LOG(kError, "netfw::IoWorker::Run", "|exp:" << e.what());
      } catch (...) {
        NETFW_LOG(kError, "netfw::IoWorker::Run", "|unknown exception");
      }
    }
  });
  NETFW_LOG(kInfo, "netfw::IoWorker::Start", "|init work service");
  return true;
}

void IoWorker::Stop() {
  std::lock_guard<std::mutex> lock(start_stop_mutex_);
  if (!thread_.joinable()) return;
  guard_.reset();
  io_.stop();
  if (IsCurrentThread()) {
    std::ostringstream id;
    id << std::this_thread::get_id();
    NETFW_LOG(kWarn, "netfw::IoWorker::Stop", "|worker thread id wrong, join self. id=" << id.str());
    thread_.detach();
  } else {
    thread_.join();
  }
  thread_id_.store(std::thread::id());
  running_.store(false);
  checker_.DetachFromThread();
  NETFW_LOG(kInfo, "netfw::IoWorker::Stop", "|uninit work service");
}

bool IoWorker::IsCurrentThread() const { return thread_id_.load() == std::this_thread::get_id(); }

void IoWorker::RunInline(const std::function<void()>& task) {
  checker_.DetachFromThread();
  task();
  checker_.DetachFromThread();
}

void IoWorker::RunAndWait(const std::function<void()>& task) {
  if (IsCurrentThread()) {
    task();
    return;
  }
  if (!running_.load()) {
    RunInline(task);
    return;
  }
  struct Job {
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<bool> claimed{false};
    bool done = false;
  };
  auto job = std::make_shared<Job>();
  boost::asio::post(io_, [job, &task] {
    // `task` is still alive: the waiter returns only after `done` or after claiming it.
    if (!job->claimed.exchange(true)) task();
    std::lock_guard<std::mutex> lock(job->mutex);
    job->done = true;
    job->cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(job->mutex);
  while (!job->done) {
    if (job->cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return job->done; })) break;
    if (!running_.load() || io_.stopped()) {
      // The worker will not run it: do it here, unless the worker already started it.
      if (!job->claimed.exchange(true)) {
        lock.unlock();
        RunInline(task);
        return;
      }
    }
  }
}

}  // namespace netfw
