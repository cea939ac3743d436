// MessageLoop is the per-thread task queue. Any thread posts tasks to a loop; the loop's own
// thread runs them one at a time, between the other work of its pump (window messages on a UI
// thread, nothing else on a worker thread).
//
// Order: immediate tasks run in posting order (as serialised by the incoming lock, across all
// posting threads); delayed tasks run by run time and then by posting order. A non-nestable task
// that comes due inside a nested Run waits until the outermost run is idle again.
//
// Thread safety: the four Post* operations may be called from any thread, from construction
// until destruction. Everything else belongs to the loop's own thread. Code that may outlive a
// loop posts through a MessageLoopProxy instead of a raw pointer.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/task/message_pump.h"
#include "base/task/ref_counted.h"
#include "base/task/task.h"
#include "platform/threading/thread_checker.h"

namespace async_task {

// One posted task as the loop keeps it.
struct QueuedTask {
  std::unique_ptr<Task> task;
  int64_t run_time = 0;   // microseconds on NowMicros; 0 = as soon as possible
  int32_t sequence = 0;   // assigned when the record enters the delayed queue
  bool nestable = true;
};

class MessageLoop : public MessagePump::Delegate {
 public:
  enum Type { TYPE_DEFAULT = 0, TYPE_UI = 1, TYPE_IO = 2 };

  // Told (on the loop's thread) when the loop starts going away, before any pending task is
  // run or dropped.
  class DestructionObserver {
   public:
    virtual void OnLoopDestroying() = 0;

   protected:
    virtual ~DestructionObserver() = default;
  };

  // Becomes the calling thread's current loop only when that thread has none yet. Other
  // types than the three get the default pump.
  explicit MessageLoop(int type = TYPE_DEFAULT);
  // On the owning thread, after the run returned. Tells the destruction observers, then runs
  // every immediate task still queued (also ones they post meanwhile, for at most 100 passes)
  // and drops the delayed ones unrun. A UI loop runs none of them: it deletes every task it
  // still holds unrun, each once, also the ones their destructors post meanwhile.
  ~MessageLoop() override;

  static MessageLoop* Current();

  // Any thread. A delay of 0 or less is the same as an immediate post. The loop owns the task
  // from here on: it runs it at most once and destroys it exactly once, run or not.
  void PostTask(std::unique_ptr<Task> task);
  void PostDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms);
  void PostNonNestableTask(std::unique_ptr<Task> task);
  void PostNonNestableDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms);

  // Loop thread. Runs the pump until the run ends; may be nested inside a running task.
  void Run();
  // Loop thread. Marks the current run: it ends the next time the loop is idle.
  void Quit();

  // Loop thread. An observer is added at most once.
  void AddDestructionObserver(DestructionObserver* observer);
  void RemoveDestructionObserver(DestructionObserver* observer);

  int type() const { return type_; }
  const std::string& thread_name() const { return thread_name_; }
  // Loop thread.
  void set_thread_name(const std::string& name);
  // Depth of the active Run on this loop (1 = outermost), 0 when not running.
  int run_depth() const { return run_ ? run_->depth : 0; }
  MessagePump* pump() const { return pump_.get(); }

 protected:
  bool DoWork() override;
  bool DoDelayedWork(int64_t* next_run_time) override;
  bool DoIdleWork() override;

  // Deletes, without running, every task the loop still holds (reloading what other threads
  // post meanwhile, for at most 100 passes). For loops whose pending work must not run at
  // shut-down.
  void DeletePendingTasksUnrun();

 private:
  struct RunState {
    int depth = 0;
    bool quit_received = false;
    RunState* previous = nullptr;
  };

  void PostTaskHelper(std::unique_ptr<Task> task, int64_t delay_ms, bool nestable);
  void ReloadWorkQueue();
  void RunTask(QueuedTask pending);
  void AddToDelayedQueue(QueuedTask pending);
  QueuedTask PopDelayedQueue();
  // One drain of the shut-down sequence; true when any queue held a record.
  bool DrainAtShutdown();
  bool DeleteAllUnrun();

  const int type_;
  std::deque<QueuedTask> work_queue_;
  std::vector<QueuedTask> delayed_queue_;  // heap, earliest first (DelayedLater)
  std::deque<QueuedTask> deferred_queue_;
  scoped_refptr<MessagePump> pump_;
  std::vector<DestructionObserver*> destruction_observers_;
  std::string thread_name_;

  std::mutex incoming_lock_;
  std::deque<QueuedTask> incoming_queue_;  // guarded by incoming_lock_
  bool accepting_tasks_ = true;            // guarded by incoming_lock_; false in the end
  scoped_refptr<MessagePump> pump_for_posters_;  // guarded by incoming_lock_

  RunState* run_ = nullptr;
  int32_t next_sequence_ = 0;

  // Bound to the thread that constructs the loop, which is the thread the loop belongs to.
  platform::ThreadChecker thread_checker_;
};

}  // namespace async_task
