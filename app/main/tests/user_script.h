// A user's session inside the program's own UI loop, for the program tests that run the whole
// program in one process: steps of input and the bounded wait for what it causes, and clicks on
// named controls queued as the display would deliver them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main/stop_target.h"
#include "app/main_window/main_frame.h"
#include "base/task/app_loops.h"
#include "base/task/task.h"
#include "platform/input.h"
#include "UIlib.h"

namespace program_test {

using Clock = std::chrono::steady_clock;

// Only a step that does not come about takes this long; the market's files arrive after the
// updater's first cycle, which a loaded machine (sanitizers, tests in parallel) slows down.
inline constexpr auto kStepPatience = std::chrono::seconds(45);
inline constexpr int64_t kPollMs = 10;
// How long a script may go without a step coming about before the run is stopped from outside
// the UI loop, and how long that stop may take before the process ends.
inline constexpr auto kStallLimit = kStepPatience + std::chrono::seconds(60);
inline constexpr auto kStopGrace = std::chrono::seconds(60);

// A user's session as a list of steps run inside the program's own UI loop: each step queues
// input (as the display would deliver it, without pumping) and then waits, bounded, until what
// it should cause is there. A step that times out fails the test and ends the program, modal
// loops and all. Inside a modal loop the steps go on: its loop dispatches the UI loop's tasks.
class UserScript {
 public:
  struct Step {
    std::string name;
    std::function<void()> act;
    std::function<bool()> done;
  };

  void Add(std::string name, std::function<void()> act, std::function<bool()> done) {
    steps_.push_back({std::move(name), std::move(act), std::move(done)});
  }
  // Called with each step's name once it came about (for checks every step shares).
  void OnStepDone(std::function<void(const std::string&)> check) { on_done_ = std::move(check); }
  // On the UI loop, once the main window exists.
  void Start() {
    Moved();
    Post(0);
  }
  size_t finished() const { return finished_; }
  // The step that did not come about; empty when every step did.
  const std::string& failed() const { return failed_; }

  // From any thread, once the steps are all added: when the script last moved on (its start or
  // a step that came about), and the name of the step it waits for.
  Clock::time_point last_moved() const { return Clock::time_point(Clock::duration(last_moved_.load())); }
  std::string waiting_for() const {
    const size_t at = finished_;
    return at < steps_.size() ? steps_[at].name : "the end of the run";
  }

 private:
  void Post(int64_t delay_ms) {
    async_task::MessageLoop* loop = async_task::AppLoops::ui_loop();
    ASSERT_NE(loop, nullptr);
    loop->PostDelayedTask(std::make_unique<async_task::FunctionTask>([this] { Poll(); }), delay_ms);
  }
  void Poll() {
    if (finished_ >= steps_.size()) return;
    Step& step = steps_[finished_];
    if (!acted_) {
      acted_ = true;
      since_ = Clock::now();
      if (step.act) step.act();
    }
    if (step.done()) {
      if (on_done_) on_done_(step.name);
      ++finished_;
      Moved();
      acted_ = false;
      if (finished_ < steps_.size()) Post(0);
      return;
    }
    if (Clock::now() - since_ > kStepPatience) {
      failed_ = step.name;
      finished_ = steps_.size();
      // Ends the run as a stop signal does: a modal window that is up (a question, a box), which
      // would refuse the main window's close and hold the run for ever, ends first.
      RequestStop();
      return;
    }
    Post(kPollMs);
  }

  void Moved() { last_moved_ = Clock::now().time_since_epoch().count(); }

  std::vector<Step> steps_;
  std::function<void(const std::string&)> on_done_;
  std::atomic<size_t> finished_{0};
  std::atomic<Clock::rep> last_moved_{Clock::now().time_since_epoch().count()};
  std::string failed_;
  bool acted_ = false;
  Clock::time_point since_;
};

// Bounds a run from outside its UI loop. A step's own patience is a task on that loop, so a loop
// that stops running the script's polls (a modal window's loop that lost the tasks) would hold
// the run until the test's time limit. Once the script has not moved for kStallLimit this fails
// the test and asks the program to stop; should the run not end within kStopGrace after that,
// it ends the process.
class StallWatch {
 public:
  explicit StallWatch(const UserScript& script) : thread_([this, &script] { Watch(script); }) {}
  ~StallWatch() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      ended_ = true;
    }
    ended_cv_.notify_all();
    thread_.join();
  }

 private:
  void Watch(const UserScript& script) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      const Clock::time_point moved = script.last_moved();
      if (ended_cv_.wait_until(hold, moved + kStallLimit, [this] { return ended_; })) return;
      if (script.last_moved() == moved) break;
    }
    ADD_FAILURE() << "the script stalled waiting for \"" << script.waiting_for() << "\"; the run was asked to stop";
    RequestStop();
    if (ended_cv_.wait_for(hold, kStopGrace, [this] { return ended_; })) return;
    std::fprintf(stderr, "the run did not end after its stop request either (waiting for \"%s\"): aborting\n",
                 script.waiting_for().c_str());
    std::fflush(stderr);
    std::abort();
  }

  std::mutex lock_;
  std::condition_variable ended_cv_;
  bool ended_ = false;  // guarded by lock_
  std::thread thread_;  // last: it reads the members above
};

// Queues a click at the centre of a named control of |hwnd|; false when there is none.
inline bool QueueClick(HWND hwnd, const wchar_t* name) {
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd);
  DuiLib::CControlUI* control = pm ? pm->FindControl(name) : nullptr;
  if (!control) return false;
  const RECT& rc = control->GetPos();
  POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(hwnd, &pt);
  platform::input::Move(pt.x, pt.y);
  platform::input::Click(pt.x, pt.y);
  return true;
}

// The first control named |name| whose every ancestor is visible.
inline DuiLib::CControlUI* ShownControl(DuiLib::CControlUI* root, const wchar_t* name) {
  if (!root || !root->IsVisible()) return nullptr;
  if (root->GetName() == name) return root;
  if (auto* box = static_cast<DuiLib::CContainerUI*>(root->GetInterface(L"Container"))) {
    for (int i = 0; i < box->GetCount(); ++i) {
      if (DuiLib::CControlUI* found = ShownControl(box->GetItemAt(i), name)) return found;
    }
  }
  return nullptr;
}

}  // namespace program_test
