// A user's session inside the program's own UI loop, for the program tests that run the whole
// program in one process: steps of input and the bounded wait for what it causes, and clicks on
// named controls queued as the display would deliver them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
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
  void Start() { Post(0); }
  size_t finished() const { return finished_; }
  // The step that did not come about; empty when every step did.
  const std::string& failed() const { return failed_; }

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

  std::vector<Step> steps_;
  std::function<void(const std::string&)> on_done_;
  size_t finished_ = 0;
  std::string failed_;
  bool acted_ = false;
  Clock::time_point since_;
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
