// The move and size loop of windows that draw their own caption and borders: a left press on
// HTCAPTION or a border code enters it, each pointer move proposes a rectangle the window may
// change (WM_MOVING, WM_SIZING) before it is moved there, and the release leaves it. Windows
// runs this as a modal loop inside DefWindowProc; here the test or X thread that injects the
// input is often the window's own thread, so the loop is a state kept per thread and fed by
// DispatchMessageW, which hands it the captured pointer messages instead of the window.
#include <windows.h>

#include "platform/win32/user/window_hooks.h"

namespace {

struct MoveSizeSession {
  HWND hwnd = nullptr;
  int edge = 0;  // WMSZ_* while sizing, 0 while moving
  POINT last{0, 0};
  RECT rect{0, 0, 0, 0};  // the rectangle as the window last accepted it
};

// The loop runs on the window's thread, so each thread has at most one.
thread_local MoveSizeSession t_move_size;

void ForgetMoveSizeWindow(HWND hwnd) {
  if (t_move_size.hwnd == hwnd) t_move_size = MoveSizeSession{};
}

void EndMoveSize() {
  const HWND hwnd = t_move_size.hwnd;
  t_move_size = MoveSizeSession{};
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void StepMoveSize(POINT pt) {
  MoveSizeSession& s = t_move_size;
  const int dx = pt.x - s.last.x;
  const int dy = pt.y - s.last.y;
  if (dx == 0 && dy == 0) return;
  s.last = pt;
  RECT proposed = s.rect;
  if (s.edge == 0) {
    OffsetRect(&proposed, dx, dy);
    SendMessageW(s.hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
  } else {
    if (s.edge == WMSZ_LEFT || s.edge == WMSZ_TOPLEFT || s.edge == WMSZ_BOTTOMLEFT) proposed.left += dx;
    if (s.edge == WMSZ_RIGHT || s.edge == WMSZ_TOPRIGHT || s.edge == WMSZ_BOTTOMRIGHT) proposed.right += dx;
    if (s.edge == WMSZ_TOP || s.edge == WMSZ_TOPLEFT || s.edge == WMSZ_TOPRIGHT) proposed.top += dy;
    if (s.edge == WMSZ_BOTTOM || s.edge == WMSZ_BOTTOMLEFT || s.edge == WMSZ_BOTTOMRIGHT) proposed.bottom += dy;
    // An edge dragged past the opposite one leaves an empty window, not a negative one.
    if (proposed.right < proposed.left) proposed.right = proposed.left;
    if (proposed.bottom < proposed.top) proposed.bottom = proposed.top;
    SendMessageW(s.hwnd, WM_SIZING, static_cast<WPARAM>(s.edge), reinterpret_cast<LPARAM>(&proposed));
  }
  // The handler may have ended the loop or destroyed the window.
  if (t_move_size.hwnd == nullptr || !IsWindow(s.hwnd)) return;
  SetWindowPos(s.hwnd, nullptr, proposed.left, proposed.top, proposed.right - proposed.left,
               proposed.bottom - proposed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(s.hwnd, &s.rect);
}

}  // namespace

namespace platform::user {

bool StartMoveSizeLoop(HWND hwnd, int hit, POINT pressed) {
  static const bool observing = [] {
    AddWindowDestroyedObserver(&ForgetMoveSizeWindow);
    return true;
  }();
  (void)observing;
  if (t_move_size.hwnd || !IsWindow(hwnd) || IsIconic(hwnd) || IsZoomed(hwnd)) return false;
  int edge = 0;
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) edge = hit - HTLEFT + WMSZ_LEFT;
  else if (hit != HTCAPTION) return false;
  MoveSizeSession s;
  s.hwnd = hwnd;
  s.edge = edge;
  s.last = pressed;
  GetWindowRect(hwnd, &s.rect);
  t_move_size = s;
  SetCapture(hwnd);
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  return true;
}

bool MoveSizeLoopTakes(const MSG& msg) {
  MoveSizeSession& s = t_move_size;
  if (!s.hwnd) return false;
  if (!IsWindow(s.hwnd) || GetCapture() != s.hwnd) {
    // Someone else took the pointer: the drag is over where it stands.
    EndMoveSize();
    return false;
  }
  if (msg.hwnd != s.hwnd) return false;
  const bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
  const bool up = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
  if (!move && !up) return false;
  // The screen point the pointer was at: client coordinates of a message queued before the
  // window last moved would place it wrongly.
  StepMoveSize(msg.pt);
  if (up && t_move_size.hwnd) EndMoveSize();
  return true;
}

}  // namespace platform::user
