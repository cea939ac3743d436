/*
 * Runs a window modally inside the thread's message loop: an observer notes the close code and
 * quits the nested run once the window is destroyed.
 */
#include "app/login/modal_run.h"

#include "base/task/message_loop_ui.h"

namespace {

// Watches the loop's messages for the window's close code and ends the run once the window
// is gone.
class ModalWatch : public async_task::MessagePumpWin::Observer {
 public:
  ModalWatch(HWND window, async_task::MessageLoop* loop) : window_(window), loop_(loop) {}
  void WillProcessMessage(const MSG& msg) override {
    // Sees only queued messages, such as the one Close posts; a WM_CLOSE sent directly leaves the
    // result 0.
    if (msg.hwnd == window_ && msg.message == WM_CLOSE) result_ = static_cast<UINT>(msg.wParam);
  }
  void DidProcessMessage(const MSG&) override {
    if (!quitting_ && !IsWindow(window_)) {
      // Quit must be called once per run.
      quitting_ = true;
      loop_->Quit();
    }
  }
  UINT result() const { return result_; }

 private:
  HWND window_;
  async_task::MessageLoop* loop_;
  UINT result_ = 0;
  bool quitting_ = false;
};

}  // namespace

UINT RunModalInLoop(DuiLib::CWindowWnd& window) {
  async_task::MessageLoopForUI* loop = async_task::MessageLoopForUI::Current();
  // Without such a loop, DuiLib's own modal loop serves.
  if (!loop) return window.ShowModal();
  HWND hwnd = window.GetHWND();
  if (!IsWindow(hwnd)) return 0;
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  ModalWatch watch(hwnd, loop);
  loop->AddObserver(&watch);
  loop->Run();
  // The watch lives on this stack frame, so it must be removed before returning.
  loop->RemoveObserver(&watch);
  return watch.result();
}
