// Helpers shared by the task framework tests.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/task/task.h"

namespace async_task::testing {

// Records what ran, in order; safe from any thread.
class Journal {
 public:
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(lock_);
    entries_.push_back(entry);
  }
  std::vector<std::string> entries() const {
    std::lock_guard<std::mutex> lock(lock_);
    return entries_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> entries_;
};

// A task that reports both whether it ran and when it was destroyed.
class TrackedTask : public Task {
 public:
  TrackedTask(std::atomic<int>* runs, std::atomic<int>* deletions, std::function<void()> fn = {})
      : runs_(runs), deletions_(deletions), fn_(std::move(fn)) {}
  ~TrackedTask() override {
    if (deletions_) ++*deletions_;
  }
  void Run() override {
    if (runs_) ++*runs_;
    if (fn_) fn_();
  }

 private:
  std::atomic<int>* runs_;
  std::atomic<int>* deletions_;
  std::function<void()> fn_;
};

// Freezes the process clock for the test and gives it back to real time afterwards.
class ManualClockScope {
 public:
  ManualClockScope() { platform::clock::UseManual(); }
  ~ManualClockScope() { platform::clock::UseReal(); }
};

}  // namespace async_task::testing
