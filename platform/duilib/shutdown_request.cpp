/*
 * Keeps one process-wide atomic flag that, once set, makes modal loops close their window and end.
 * A running loop passes each message to EndModalLoopOnShutdown, and a loop about to start asks
 * RefuseModalLoopOnShutdown.
 */
#include "platform/duilib/shutdown_request.h"

#include <windows.h>

#include <atomic>

namespace DuiLib {
namespace {
std::atomic<bool> g_requested{false};
}  // namespace

void RequestModalShutdown() { g_requested.store(true, std::memory_order_release); }
bool ModalShutdownRequested() { return g_requested.load(std::memory_order_acquire); }
void ResetModalShutdownForTesting() { g_requested.store(false, std::memory_order_release); }

namespace {
void CloseForShutdown(HWND self) {
  // SendMessageW returns after the window has handled the close, which may already have destroyed
  // it, so IsWindow is asked again.
  if (IsWindow(self)) ::SendMessageW(self, WM_CLOSE, IDCANCEL, 0);
  if (IsWindow(self)) ::DestroyWindow(self);
}
}  // namespace

bool EndModalLoopOnShutdown(HWND self, HWND owner, const MSG& msg) {
  if (!ModalShutdownRequested()) return false;
  // A close meant for `self` is not dispatched, as CloseForShutdown sends one anyway.
  if (msg.message == WM_CLOSE && msg.hwnd != self) {
    ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  } else if (msg.message != WM_CLOSE) {
    ::TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Enabled before `self` goes away, so that the owner can take the activation.
  if (owner) EnableWindow(owner, TRUE);
  CloseForShutdown(self);
  return true;
}

bool RefuseModalLoopOnShutdown(HWND self) {
  if (!ModalShutdownRequested()) return false;
  CloseForShutdown(self);
  return true;
}

}  // namespace DuiLib
