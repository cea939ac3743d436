// The unit of work that loops run: a Task is posted to a MessageLoop, which owns it from then
// on and deletes it after running it (or unrun, when the loop goes away first).
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace async_task {

class Task {
 public:
  virtual ~Task() = default;
  virtual void Run() = 0;
};

// A task that can be told beforehand that its work is no longer wanted; Run then does nothing.
class CancelableTask : public Task {
 public:
  virtual void Cancel() = 0;
};

// Deletes an object on the thread that runs the task (used to move a deletion onto the
// object's own thread). Cancel forgets the object, which is then never deleted by this task.
// A task destroyed unrun still deletes its object, on the thread that destroys it: a loop that
// drops its pending tasks at shut-down does so on its own thread, and the object must not leak.
template <class T>
class DeleteTask : public CancelableTask {
 public:
  explicit DeleteTask(T* object) : object_(object) {}
  ~DeleteTask() override { delete object_; }
  void Run() override {
    T* object = object_;
    object_ = nullptr;
    delete object;
  }
  void Cancel() override { object_ = nullptr; }

 private:
  T* object_;
};

// Runs a callable; the convenient task for code that has no reference-counted owner (tests,
// one-off jobs). Objects reached from the callable must outlive the task.
class FunctionTask : public Task {
 public:
  explicit FunctionTask(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Run() override {
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

inline std::unique_ptr<Task> NewFunctionTask(std::function<void()> fn) {
  return std::make_unique<FunctionTask>(std::move(fn));
}

}  // namespace async_task
