// ModalAction: runs a test's action from inside the next modal loop on the test's thread (a
// message box, a modal window, a menu's loop): the action is posted to a hidden window of its
// own, and the first loop that dispatches it runs it, so it can find the modal window, read it
// and close it. Header only.
//
// Thread safety: create and use on the test's thread, the one that runs the modal loop.
#pragma once

#include <functional>
#include <utility>

#include <windows.h>

namespace platform::testing {

class ModalAction {
 public:
  ModalAction() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &ModalAction::Proc;
    wc.lpszClassName = L"qrvl_test_modal_action";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~ModalAction() { DestroyWindow(window_); }
  ModalAction(const ModalAction&) = delete;
  ModalAction& operator=(const ModalAction&) = delete;

  // Replaces an action that has not run yet.
  void Post(std::function<void()> action) {
    action_ = std::move(action);
    PostMessageW(window_, kRun, 0, 0);
  }

 private:
  static constexpr UINT kRun = WM_APP + 0x3A1;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kRun) {
      auto* self = reinterpret_cast<ModalAction*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (self) {
        auto run = std::move(self->action_);
        self->action_ = nullptr;
        if (run) run();
      }
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  HWND window_ = nullptr;
  std::function<void()> action_;
};

}  // namespace platform::testing
