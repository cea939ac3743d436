// ModalScript: a test's steps run from inside the modal loops that a flow opens (the group-name
// dialog, the message boxes after it). Each step is tried on a short delayed task of the UI
// loop, which the modal loops run too (the flow itself must run inside the UI loop); it sees the
// top window of its class (null when none is shown) and returns true once it is done, and the
// next step follows. Steps wait for replies by returning false. Being delayed, the tries leave
// the message queue idle in between, so the pumps of the flow still settle. A script that does
// not finish within its deadline closes the window it waits for, so that the flow under test
// ends and the test fails on what it checks.
//
// Thread safety: the test's thread, which runs the UI loop and the modal loops.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "UIlib.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/task.h"

namespace watchlist_test {

constexpr const wchar_t* kNameDialogClass = L"frame_base";
constexpr const wchar_t* kNameDialogTitle = L"自选股分组";
constexpr const wchar_t* kMsgBoxClass = L"MsgBoxWndClass";

struct ModalStep {
  const wchar_t* window_class;
  const wchar_t* title;  // null: any
  std::function<bool(HWND)> act;
};

class ModalScript {
 public:
  void Run(std::vector<ModalStep> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    timed_out_ = false;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Schedule();
  }
  ~ModalScript() { *alive_ = false; }
  bool finished() const { return next_ == steps_.size(); }
  bool timed_out() const { return timed_out_; }

  // A control of |window|'s paint manager.
  template <class T = DuiLib::CControlUI>
  static T* In(HWND window, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = window ? DuiLib::CPaintManagerUI::FromWindow(window) : nullptr;
    return pm ? dynamic_cast<T*>(pm->FindControl(name)) : nullptr;
  }
  static std::wstring TextOf(HWND window, const wchar_t* name) {
    DuiLib::CControlUI* control = In(window, name);
    return control ? std::wstring(control->GetText().GetData()) : L"(none)";
  }
  // A button pressed as a click on it does (false: not there or not enabled).
  static bool Press(HWND window, const wchar_t* name) {
    DuiLib::CControlUI* control = In(window, name);
    return control && control->IsEnabled() && control->Activate();
  }

 private:
  static HWND Shown(const ModalStep& step) {
    HWND window = FindWindowW(step.window_class, step.title);
    return window && IsWindowVisible(window) ? window : nullptr;
  }
  void Tick() {
    if (finished()) return;
    const ModalStep& step = steps_[next_];
    if (std::chrono::steady_clock::now() > deadline_) {
      timed_out_ = true;
      if (HWND window = FindWindowW(step.window_class, step.title)) PostMessageW(window, WM_CLOSE, 2, 0);
      return;
    }
    if (step.act(Shown(step))) ++next_;
    if (!finished()) Schedule();
  }
  void Schedule() {
    std::shared_ptr<bool> alive = alive_;
    async_task::AppLoops::ui_loop()->PostDelayedTask(std::make_unique<async_task::FunctionTask>([this, alive] {
                                                       if (*alive) Tick();
                                                     }),
                                                     kTryMs);
  }
  static constexpr int64_t kTryMs = 2;

  std::vector<ModalStep> steps_;
  size_t next_ = 0;
  bool timed_out_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace watchlist_test
