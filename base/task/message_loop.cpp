#include "base/task/message_loop.h"

#include <algorithm>
#include <climits>

#include "base/task/message_pump_default.h"
#include "base/task/message_pump_io.h"
#include "base/task/message_pump_ui.h"
#include "base/task/task_clock.h"

namespace async_task {

namespace {

thread_local MessageLoop* tls_current_loop = nullptr;

// Heap comparator: true when a runs after b. Equal run times keep the order in which the
// records entered the queue, also across a wrap of the sequence counter.
bool DelayedLater(const QueuedTask& a, const QueuedTask& b) {
  if (a.run_time != b.run_time) return a.run_time > b.run_time;
  return static_cast<int32_t>(static_cast<uint32_t>(a.sequence) - static_cast<uint32_t>(b.sequence)) > 0;
}

constexpr int kMaxShutdownPasses = 100;

}  // namespace

MessageLoop::MessageLoop(int type) : type_(type) {
  if (type == TYPE_UI) {
    pump_ = new MessagePumpForUI();
  } else if (type == TYPE_IO) {
    pump_ = new MessagePumpForIO();
  } else {
    pump_ = new MessagePumpDefault();
  }
  pump_for_posters_ = pump_;
  if (!tls_current_loop) tls_current_loop = this;
}

MessageLoop::~MessageLoop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<DestructionObserver*> observers = destruction_observers_;
  for (DestructionObserver* observer : observers) observer->OnLoopDestroying();

  if (type_ == TYPE_UI) {
    // Nothing runs on a UI thread once its loop is going: a reply that a worker posted just
    // before the quit would reach windows and receivers that are being torn down.
    DeletePendingTasksUnrun();
  } else {
    for (int pass = 0; pass < kMaxShutdownPasses; ++pass) {
      DrainAtShutdown();
      ReloadWorkQueue();
      if (!DrainAtShutdown()) break;
    }
  }

  // A poster may hold the last pump reference; the hidden window must still die on this thread.
  if (type_ == TYPE_UI) static_cast<MessagePumpForUI*>(pump_.get())->DestroyTaskWindow();

  if (tls_current_loop == this) tls_current_loop = nullptr;
  scoped_refptr<MessagePump> released;
  std::deque<QueuedTask> unrun;
  {
    std::lock_guard<std::mutex> lock(incoming_lock_);
    released = std::move(pump_for_posters_);
    // Whatever the bounded passes left behind is destroyed here, unrun, on the loop's thread
    // and outside the lock. A task that a destructor posts from now on is destroyed at once.
    unrun.swap(incoming_queue_);
    accepting_tasks_ = false;
  }
  unrun.clear();
  work_queue_.clear();
  deferred_queue_.clear();
  delayed_queue_.clear();
  pump_ = nullptr;
}

MessageLoop* MessageLoop::Current() { return tls_current_loop; }

void MessageLoop::PostTask(std::unique_ptr<Task> task) {
  PostTaskHelper(std::move(task), 0, true);
}

void MessageLoop::PostDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms) {
  PostTaskHelper(std::move(task), delay_ms, true);
}

void MessageLoop::PostNonNestableTask(std::unique_ptr<Task> task) {
  PostTaskHelper(std::move(task), 0, false);
}

void MessageLoop::PostNonNestableDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms) {
  PostTaskHelper(std::move(task), delay_ms, false);
}

void MessageLoop::set_thread_name(const std::string& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  thread_name_ = name;
}

void MessageLoop::PostTaskHelper(std::unique_ptr<Task> task, int64_t delay_ms, bool nestable) {
  if (!task) return;
  QueuedTask pending;
  pending.task = std::move(task);
  pending.nestable = nestable;
  if (delay_ms > 0) {
    // Longer delays are outside the contract; the cap keeps the arithmetic defined.
    delay_ms = std::min<int64_t>(delay_ms, INT32_MAX);
    pending.run_time = NowMicros() + delay_ms * 1000;
  }

  QueuedTask refused;  // destroyed after the lock is released
  scoped_refptr<MessagePump> pump;
  {
    std::lock_guard<std::mutex> lock(incoming_lock_);
    if (!accepting_tasks_) {
      refused = std::move(pending);
      return;
    }
    bool was_empty = incoming_queue_.empty();
    incoming_queue_.push_back(std::move(pending));
    if (!was_empty) return;  // the owner sees it at its next reload
    pump = pump_for_posters_;
  }
  // Woken outside the lock, through our own reference: a task that destroys the loop cannot
  // pull the pump away from this poster.
  if (pump) pump->ScheduleWork();
}

void MessageLoop::ReloadWorkQueue() {
  if (!work_queue_.empty()) return;
  std::lock_guard<std::mutex> lock(incoming_lock_);
  if (!incoming_queue_.empty()) work_queue_.swap(incoming_queue_);
}

void MessageLoop::RunTask(QueuedTask pending) {
  pending.task->Run();
  // Destroyed here, when `pending` goes out of scope, before the next task runs.
}

void MessageLoop::AddToDelayedQueue(QueuedTask pending) {
  pending.sequence = next_sequence_;
  next_sequence_ = static_cast<int32_t>(static_cast<uint32_t>(next_sequence_) + 1u);
  delayed_queue_.push_back(std::move(pending));
  std::push_heap(delayed_queue_.begin(), delayed_queue_.end(), DelayedLater);
}

QueuedTask MessageLoop::PopDelayedQueue() {
  std::pop_heap(delayed_queue_.begin(), delayed_queue_.end(), DelayedLater);
  QueuedTask top = std::move(delayed_queue_.back());
  delayed_queue_.pop_back();
  return top;
}

void MessageLoop::Run() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  RunState state;
  state.depth = run_ ? run_->depth + 1 : 1;
  state.previous = run_;
  run_ = &state;
  scoped_refptr<MessagePump> pump = pump_;
  pump->Run(this);
  run_ = state.previous;
}

void MessageLoop::Quit() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (run_) run_->quit_received = true;
}

void MessageLoop::AddDestructionObserver(DestructionObserver* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (std::find(destruction_observers_.begin(), destruction_observers_.end(), observer) ==
      destruction_observers_.end()) {
    destruction_observers_.push_back(observer);
  }
}

void MessageLoop::RemoveDestructionObserver(DestructionObserver* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  destruction_observers_.erase(
      std::remove(destruction_observers_.begin(), destruction_observers_.end(), observer),
      destruction_observers_.end());
}

bool MessageLoop::DoWork() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (;;) {
    ReloadWorkQueue();
    if (work_queue_.empty()) return false;
    while (!work_queue_.empty()) {
      QueuedTask pending = std::move(work_queue_.front());
      work_queue_.pop_front();
      if (pending.run_time != 0) {
        int32_t sequence = next_sequence_;
        const Task* task = pending.task.get();
        int64_t run_time = pending.run_time;
        AddToDelayedQueue(std::move(pending));
        if (delayed_queue_.front().sequence == sequence &&
            delayed_queue_.front().task.get() == task) {
          pump_->ScheduleDelayedWork(run_time);
        }
      } else if (pending.nestable || run_depth() == 1) {
        RunTask(std::move(pending));
        return true;
      } else {
        deferred_queue_.push_back(std::move(pending));
      }
    }
  }
}

bool MessageLoop::DoDelayedWork(int64_t* next_run_time) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (delayed_queue_.empty()) {
    *next_run_time = 0;
    return false;
  }
  int64_t now = NowMicros();
  if (delayed_queue_.front().run_time > now) {
    *next_run_time = delayed_queue_.front().run_time;
    return false;
  }
  QueuedTask pending = PopDelayedQueue();
  if (!delayed_queue_.empty()) *next_run_time = delayed_queue_.front().run_time;
  if (pending.nestable || run_depth() == 1) {
    RunTask(std::move(pending));
    return true;
  }
  deferred_queue_.push_back(std::move(pending));
  return false;
}

bool MessageLoop::DoIdleWork() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (run_depth() == 1 && !deferred_queue_.empty()) {
    QueuedTask pending = std::move(deferred_queue_.front());
    deferred_queue_.pop_front();
    RunTask(std::move(pending));
    return true;
  }
  if (run_ && run_->quit_received) pump_->Quit();
  return false;
}

bool MessageLoop::DrainAtShutdown() {
  bool found = false;
  while (!work_queue_.empty()) {
    found = true;
    QueuedTask pending = std::move(work_queue_.front());
    work_queue_.pop_front();
    if (pending.run_time == 0) RunTask(std::move(pending));
    // A delayed one is destroyed unrun as `pending` goes out of scope.
  }
  while (!deferred_queue_.empty()) {
    found = true;
    QueuedTask pending = std::move(deferred_queue_.front());
    deferred_queue_.pop_front();
    RunTask(std::move(pending));
  }
  if (!delayed_queue_.empty()) {
    found = true;
    std::vector<QueuedTask> delayed;
    delayed.swap(delayed_queue_);
    delayed.clear();
  }
  return found;
}

bool MessageLoop::DeleteAllUnrun() {
  // Each queue is moved out before its tasks are deleted: a task's destructor may post.
  bool found = false;
  std::deque<QueuedTask> work;
  work.swap(work_queue_);
  std::deque<QueuedTask> deferred;
  deferred.swap(deferred_queue_);
  std::vector<QueuedTask> delayed;
  delayed.swap(delayed_queue_);
  found = !work.empty() || !deferred.empty() || !delayed.empty();
  work.clear();
  deferred.clear();
  delayed.clear();
  return found;
}

void MessageLoop::DeletePendingTasksUnrun() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (int pass = 0; pass < kMaxShutdownPasses; ++pass) {
    DeleteAllUnrun();
    ReloadWorkQueue();
    if (!DeleteAllUnrun()) break;
  }
}

}  // namespace async_task
