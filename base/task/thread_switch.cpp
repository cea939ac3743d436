#include "base/task/thread_switch.h"

#include "base/task/message_pump_ui.h"

namespace async_task {

HWND CThreadSwitch::CreateTaskWindow(MessagePumpForUI* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  HWND hwnd = Create(GetDesktopWindow(), nullptr, L"MyFenlo", WS_POPUP, 0);
  if (!hwnd) return nullptr;
  // The pump's address travels in wParam of the work message and as the timer id; the window
  // remembers its pump so that only messages naming it are trusted.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pump));
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CThreadSwitch::TaskWindowProc));
  return hwnd;
}

LRESULT CALLBACK CThreadSwitch::TaskWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* pump = reinterpret_cast<MessagePumpForUI*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  bool for_pump = pump && wparam == reinterpret_cast<WPARAM>(pump);
  if (msg == WM_TIMER && for_pump) {
    ::KillTimer(hwnd, wparam);
    pump->HandleTimerMessage();
    return 0;
  }
  if (msg == kWorkMessage && for_pump && lparam == kWorkMessageTag) {
    pump->HandleWorkMessage();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace async_task
