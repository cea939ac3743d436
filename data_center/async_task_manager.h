#pragma once
// AsyncTaskManager owns the quote service's two threads: "data_worker_thread", on which every
// received frame is decoded and every answer callback runs, and "data_io_thread", started and
// stopped with it and given no work. The network thread never decodes: it copies each frame
// and hands it here with PostWorkerTask.
//
// Thread safety: Init and UnInit belong to the controlling thread (the UI thread). PostWorkerTask
// may be called from any thread, also while UnInit runs: a task posted to a stopped worker is
// refused (deleted unrun) and the call reports false.

#include <cstdint>
#include <memory>
#include <mutex>

#include "base/task/logic_thread.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/task.h"

namespace data_center {

class AsyncTaskManager {
 public:
  static AsyncTaskManager* GetInstance();

  // Starts both threads; false when either cannot start (the io thread is then not started).
  bool Init();
  // Stops both threads; tasks still queued are deleted unrun. Always true.
  bool UnInit();
  // Queues `task` on the worker. Takes ownership whatever the result. The two extra arguments
  // of the original interface are accepted and not used.
  bool PostWorkerTask(async_task::Task* task, int = 0, int = 0);
  bool PostWorkerTask(std::unique_ptr<async_task::Task> task) { return PostWorkerTask(task.release()); }
  // Queues `task` to run on the worker once `delay_ms` have passed; refused as PostWorkerTask.
  bool PostWorkerDelayedTask(std::unique_ptr<async_task::Task> task, int64_t delay_ms);

  bool worker_running() const;

 private:
  AsyncTaskManager();
  ~AsyncTaskManager();
  // The worker's loop, or null (logged for `who`) when it does not run.
  async_task::scoped_refptr<async_task::MessageLoopProxy> RunningWorker(const char* who) const;

  std::unique_ptr<CLogicThread> worker_;
  std::unique_ptr<CLogicThread> io_;
  mutable std::mutex mutex_;
  // The worker's loop while it runs (guarded by mutex_); null before Init and after UnInit.
  async_task::scoped_refptr<async_task::MessageLoopProxy> worker_proxy_;
};

}  // namespace data_center
