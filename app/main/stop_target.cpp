#include "app/main/stop_target.h"

#include <windows.h>

#include <mutex>

#include "platform/duilib/shutdown_request.h"

namespace {
std::mutex g_lock;
HWND g_window = nullptr;     // guarded by g_lock
LPARAM g_lparam = 0;         // guarded by g_lock
bool g_requested = false;    // guarded by g_lock
}  // namespace

void SetStopTargetWindow(HWND window, LPARAM close_lparam) {
  bool post = false;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_window = window;
    g_lparam = close_lparam;
    post = window && g_requested;
  }
  if (post) PostMessageW(window, WM_CLOSE, 0, close_lparam);
}

void RequestStop() {
  // Set before the post: the modal loop that the post wakes sees it and ends first.
  DuiLib::RequestModalShutdown();
  HWND window = nullptr;
  LPARAM lparam = 0;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_requested = true;
    window = g_window;
    lparam = g_lparam;
  }
  if (window) PostMessageW(window, WM_CLOSE, 0, lparam);
}

bool StopRequested() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_requested;
}

void ResetStopTargetForTesting() {
  DuiLib::ResetModalShutdownForTesting();
  std::lock_guard<std::mutex> hold(g_lock);
  g_window = nullptr;
  g_lparam = 0;
  g_requested = false;
}
