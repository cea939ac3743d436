// Default message handling.
#include <algorithm>
#include <cwchar>

#include "platform/win32/user/user_state.h"
#include "platform/win32/user/window_hooks.h"

using namespace platform::user;

namespace {

// Gives the default reaction to window messages. Many cases answer one message by sending another,
// so the window's own procedure sees each stage: a double click on the caption becomes
// WM_SYSCOMMAND, and only that one changes the window. Mouse activation, cursor, wheel and context
// menu messages of a child go to its parent, which can settle them. Window text and the class
// cursor of a top-level window are read or written under UserLock, which is released before any
// message is sent.
bool IsChildWindow(HWND hwnd, HWND* parent) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w || !w->parent) return false;
  *parent = w->parent;
  return true;
}

// The whole window rectangle counts as client area; caption and border codes have to come from the
// window's own WM_NCHITTEST. The point is in screen coordinates, and the right and bottom edges
// are outside: a window spanning x 0 to 100 includes 99 but not 100.
LRESULT HitTest(HWND hwnd, LPARAM lParam) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return HTNOWHERE;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&r, pt) ? HTCLIENT : HTNOWHERE;
}

}  // namespace

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND parent = nullptr;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName) {
        std::lock_guard<std::mutex> lock(UserLock());
        if (Window* w = FindWindowLocked(hwnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: a caption drag arrives as SC_MOVE |
      // HTCAPTION, 0xF012, and must match SC_MOVE, 0xF010.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_MOVE:
        case SC_SIZE:
          // The low four bits carry the hit code that started it (HTCAPTION, or the border's
          // WMSZ_* edge for a size).
          {
            const POINT pressed{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Turns the WMSZ_ edge back into a hit code: WMSZ_BOTTOMRIGHT is 8, and 8 - 1 + 10
            // gives 17, HTBOTTOMRIGHT. A size command without a valid edge starts no loop.
            if ((wParam & 0xFFF0) == SC_MOVE) platform::user::StartMoveSizeLoop(hwnd, HTCAPTION, pressed);
            else if ((wParam & 0xF) >= WMSZ_LEFT && (wParam & 0xF) <= WMSZ_BOTTOMRIGHT)
              platform::user::StartMoveSizeLoop(hwnd, static_cast<int>(wParam & 0xF) - WMSZ_LEFT + HTLEFT, pressed);
          }
          return 0;
        default: return 0;
      }
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is held. The close goes to the root, so Alt+F4 pressed in a child
      // closes the whole top-level window.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        SendMessageW(root ? root : hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        if (!root) root = hwnd;
        SendMessageW(root, WM_SYSCOMMAND, IsZoomed(root) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      }
      return 0;
    case WM_NCLBUTTONDOWN: {
      // A press on the caption or a border of a top-level window moves or sizes it.
      const int hit = static_cast<int>(wParam);
      if (GetAncestor(hwnd, GA_ROOT) != hwnd) return 0;
      // Sent as a command rather than started here, so the window can handle or refuse it in
      // WM_SYSCOMMAND. For a border the hit code becomes an edge, HTLEFT (10) giving WMSZ_LEFT
      // (1), which the SC_SIZE case reverses.
      if (hit == HTCAPTION) SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), lParam);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (IsChildWindow(hwnd, &parent)) {
        // A non-zero answer from the parent wins. A parent that uses this default asks its own
        // parent first, so the question climbs to the top-level window.
        LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_RBUTTONUP carries client coordinates, while WM_CONTEXTMENU expects screen coordinates.
      ClientToScreen(hwnd, &pt);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (IsChildWindow(hwnd, &parent)) return SendMessageW(parent, message, wParam, lParam);
      return 0;
    case WM_SETCURSOR: {
      // The parent may claim the cursor for its children (a splitter over a chart, say).
      // A top-level window reads its class cursor in the same look-up: this runs on every move.
      HCURSOR class_cursor = nullptr;
      bool child = false;
      {
        std::lock_guard<std::mutex> lock(UserLock());
        if (Window* w = FindWindowLocked(hwnd)) {
          child = w->parent != nullptr;
          parent = w->parent;
          if (!child && w->cls) class_cursor = w->cls->info.hCursor;
        }
      }
      if (child) {
        if (SendMessageW(parent, message, wParam, lParam)) return TRUE;
        class_cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR));
      }
      // The signed cast matters: HTERROR is -2 and HTTRANSPARENT is -1, and as plain 16-bit values
      // they would not match the tests below.
      const int hit = static_cast<int16_t>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        // Without a class cursor the current one stays, so a window that sets its own shape is not
        // overridden.
        if (class_cursor) SetCursor(class_cursor);
        return FALSE;
      }
      LPCWSTR shape = IDC_ARROW;
      // The order of the tests matters: HTBOTTOM (15) lies inside the range HTTOPLEFT (13) to
      // HTBOTTOMRIGHT (17), so it must be taken before the corner test. Codes outside these, such
      // as the caption, keep the arrow.
      if (hit == HTLEFT || hit == HTRIGHT) shape = IDC_SIZEWE;
      else if (hit == HTTOP || hit == HTBOTTOM) shape = IDC_SIZENS;
      else if (hit >= HTTOPLEFT && hit <= HTBOTTOMRIGHT) shape = IDC_SIZEALL;
      if (hit != HTNOWHERE && hit != HTERROR && hit != HTTRANSPARENT) SetCursor(LoadCursorW(nullptr, shape));
      return FALSE;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      HWND unused;
      // Only a size change of a top-level window that is not minimised is limited; children keep
      // the size they ask for.
      if (pos && !(pos->flags & SWP_NOSIZE) && !IsChildWindow(hwnd, &unused) && !IsIconic(hwnd)) {
        MINMAXINFO mmi{};
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
        mmi.ptMaxPosition = POINT{work.left, work.top};
        mmi.ptMinTrackSize = POINT{0, 0};
        mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        // The defaults are filled in first, so a window that changes one field leaves usable
        // values in the others.
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        // The minimum is applied before the maximum, so the maximum wins a conflict: asked 300
        // with minimum 500 and maximum 400 gives 400. A maximum of 0 or less sets no limit.
        pos->cx = std::max<int>(pos->cx, mmi.ptMinTrackSize.x);
        pos->cy = std::max<int>(pos->cy, mmi.ptMinTrackSize.y);
        if (mmi.ptMaxTrackSize.x > 0) pos->cx = std::min<int>(pos->cx, mmi.ptMaxTrackSize.x);
        if (mmi.ptMaxTrackSize.y > 0) pos->cy = std::min<int>(pos->cy, mmi.ptMaxTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
      if (!(pos->flags & SWP_NOSIZE)) {
        // Minimised is tested first and reports a size of 0, whatever the position structure
        // holds.
        WPARAM type = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        LPARAM size = type == SIZE_MINIMIZED ? 0 : MAKELPARAM(pos->cx, pos->cy);
        SendMessageW(hwnd, WM_SIZE, type, size);
      }
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      if (mmi) {
        RECT r;
        GetWindowRect(hwnd, &r);
        HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        GetMonitorInfoW(monitor, &info);
        // Replaces the maximised size and position with the work area of the nearest monitor; the
        // track sizes stay as the sender set them.
        mmi->ptMaxSize = POINT{info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
        mmi->ptMaxPosition = POINT{info.rcWork.left, info.rcWork.top};
      }
      return 0;
    }
    case WM_ACTIVATE:
      // The high word is set when the window is minimised, as ActivateWindow packs it; such a
      // window gets no focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_NCHITTEST:
      return HitTest(hwnd, lParam);
    case WM_PAINT:
      RunDefaultPaint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 0;
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lock(UserLock());
      Window* w = FindWindowLocked(hwnd);
      if (!w) return FALSE;
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      std::lock_guard<std::mutex> lock(UserLock());
      Window* w = FindWindowLocked(hwnd);
      if (!w) {
        buffer[0] = 0;
        return 0;
      }
      // wParam counts the NUL. "Hello" with wParam 4 copies three characters, "Hel", then the NUL,
      // and returns 3.
      size_t n = std::min<size_t>(w->text.size(), wParam - 1);
      std::wmemcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(UserLock());
      Window* w = FindWindowLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    default:
      return 0;
  }
}
