/*
 * Hands work to a worker thread through its message loop. Init starts the threads and publishes
 * the worker's loop in worker_proxy_, the post methods take a copy of that pointer and post
 * through it, and UnInit withdraws it before stopping the threads. The mutex guards only this
 * pointer, so it is never held while a thread starts or stops or a task is queued.
 */
#include "data_center/async_task_manager.h"

#include "src/logmgr/fw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {

AsyncTaskManager* AsyncTaskManager::GetInstance() {
  static AsyncTaskManager* instance = new AsyncTaskManager();  // lives to the end of the process
  return instance;
}

QRVL_SINGLETON_RESET("AsyncTaskManager", platform::ResetLayer::kService,
                     [] { AsyncTaskManager::GetInstance()->UnInit(); });

AsyncTaskManager::AsyncTaskManager()
    : worker_(std::make_unique<CLogicThread>("data_worker_thread")),
      io_(std::make_unique<CLogicThread>("data_io_thread")) {}

AsyncTaskManager::~AsyncTaskManager() { UnInit(); }

bool AsyncTaskManager::Init() {
  fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::Init", 1) << "|";
  async_task::Thread::Options options;
  // A worker that already runs is left alone, so a repeated Init only publishes its loop again.
  if (!worker_->IsRunning() && !worker_->Start(options)) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    worker_proxy_ = worker_->proxy();
  }
  // When only the io thread fails to start, Init returns false but the worker keeps running and
  // its loop stays published.
  if (io_->IsRunning()) return true;
  return io_->Start(options);
}

bool AsyncTaskManager::UnInit() {
  fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::UnInit", 1) << "|";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before the stops, so a later post is refused by RunningWorker.
    worker_proxy_ = nullptr;
  }
  // Stopped outside the lock: a task that is running may still post (it is then refused).
  if (io_->IsRunning()) io_->Stop();
  if (worker_->IsRunning()) worker_->Stop();
  return true;
}

bool AsyncTaskManager::worker_running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return worker_proxy_.get() != nullptr;
}

async_task::scoped_refptr<async_task::MessageLoopProxy> AsyncTaskManager::RunningWorker(const char* who) const {
  async_task::scoped_refptr<async_task::MessageLoopProxy> proxy;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The counted copy keeps the proxy object alive for the caller even if UnInit clears the
    // member meanwhile.
    proxy = worker_proxy_;
  }
  if (!proxy) fw::log::LogMessage(__FILE__, __LINE__, who, 2) << "|worker thread not running";
  return proxy;
}

bool AsyncTaskManager::PostWorkerTask(async_task::Task* task, int, int) {
  if (!task) return false;
  async_task::scoped_refptr<async_task::MessageLoopProxy> proxy = RunningWorker("AsyncTaskManager::PostWorkerTask");
  if (!proxy) {
    // The task is still a raw pointer here, so it must be deleted by hand; from the PostTask call
    // on, a unique_ptr owns it.
    delete task;
    return false;
  }
  if (!proxy->PostTask(std::unique_ptr<async_task::Task>(task))) {
    fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::PostWorkerTask", 2)
        << "|message loop null";
    return false;
  }
  return true;
}

bool AsyncTaskManager::PostWorkerDelayedTask(std::unique_ptr<async_task::Task> task, int64_t delay_ms) {
  if (!task) return false;
  async_task::scoped_refptr<async_task::MessageLoopProxy> proxy =
      RunningWorker("AsyncTaskManager::PostWorkerDelayedTask");
  return proxy && proxy->PostDelayedTask(std::move(task), delay_ms);
}

}  // namespace data_center
