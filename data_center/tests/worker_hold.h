// Holds the data worker on one task until the guard goes: frames queue meanwhile, as behind a
// slow decoder. For the flood tests and the flood benchmark.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "data_center/async_task_manager.h"

namespace data_center_testing {

class WorkerHold {
 public:
  WorkerHold() = default;
  WorkerHold(const WorkerHold&) = delete;
  WorkerHold& operator=(const WorkerHold&) = delete;
  // Puts the holding task on the worker and waits (10 s at most) until it runs; false when it
  // could not be posted or did not start.
  bool Hold() {
    // The state outlives this object: the worker still takes the lock after the release.
    std::shared_ptr<State> state = state_;
    if (!data_center::AsyncTaskManager::GetInstance()->PostWorkerTask(async_task::NewFunctionTask([state] {
          std::unique_lock<std::mutex> lock(state->mutex);
          state->held = true;
          state->changed.notify_all();
          state->changed.wait(lock, [&] { return state->released; });
        }))) {
      return false;
    }
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::seconds(10), [this] { return state_->held; });
  }
  ~WorkerHold() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace data_center_testing
