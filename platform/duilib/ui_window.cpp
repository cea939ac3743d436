/*
 * Binds native windows to C++ objects and builds skinned windows on that binding. Create hands the
 * object to CreateWindowExW; __WndProc picks it up at WM_NCCREATE and from then on sends the
 * window's messages to HandleMessage, until WM_NCDESTROY cuts the link and calls OnFinalMessage.
 * WindowImplBase offers a message first to its own handlers, then to HandleCustomMessage, then to
 * the paint manager and last to DefWindowProcW. Its control tree is built during WM_CREATE, so the
 * paint manager has no controls from the skin before that point.
 */
#include "ui_window.h"

#include <algorithm>

#include "platform/log_sink.h"
#include "platform/respack/resource_pack.h"
#include "shutdown_request.h"
#include "ui_builder.h"
#include "ui_xml.h"

namespace DuiLib {

// --- CWindowWnd -------------------------------------------------------------------------------

bool CWindowWnd::RegisterWindowClass() {
  // A class that is already registered counts as success, so a second window of the same class can
  // be created. The struct is cleared again after a failed look-up so nothing from it leaks into
  // the registration.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(CPaintManagerUI::GetInstance(), GetWindowClassName(), &wc)) return true;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof(wc);
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &CWindowWnd::__WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.lpszClassName = GetWindowClassName();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  return RegisterClassExW(&wc) != 0;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc,
                        HMENU menu) {
  return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, menu);
}

// CW_USEDEFAULT is a large negative marker that the system understands only for overlapped
// windows, so it becomes 0 here. Passing `this` as the creation parameter is what lets __WndProc
// find the object, and __WndProc sets m_hWnd before WM_CREATE is handled.
HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y,
                        int cx, int cy, HMENU menu) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!RegisterWindowClass()) return nullptr;
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (cx == CW_USEDEFAULT) cx = 0;
  if (cy == CW_USEDEFAULT) cy = 0;
  m_hWnd = CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu,
                           CPaintManagerUI::GetInstance(), this);
  return m_hWnd;
}

// The window starts at 0,0 with no size; in a WindowImplBase, OnCreate then applies the skin's
// initial size if it has one.
HWND CWindowWnd::CreateDuiWindow(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle) {
  return Create(parent, name, style ? style : (WS_POPUP | WS_CLIPCHILDREN), exStyle, 0, 0, 0, 0);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Pumps messages for the whole thread, so its other windows keep working, and ends once the window
// no longer exists. For example, Close(IDCANCEL) posts WM_CLOSE with wParam 2 and this returns 2.
// Only a posted WM_CLOSE sets the result: one that is sent goes straight to the window procedure
// and leaves it 0.
UINT CWindowWnd::ShowModal() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!IsWindow(m_hWnd)) return 0;
  // The loop works on this copy because WM_NCDESTROY sets m_hWnd to null and OnFinalMessage may
  // delete the object. After a dispatch, only locals and static functions may be used here.
  HWND self = m_hWnd;
  HWND owner = GetWindow(self, GW_OWNER);
  UINT ret = 0;
  // A program that is shutting down opens no more modal windows.
  if (RefuseModalLoopOnShutdown(self)) return IDCANCEL;
  ::ShowWindow(self, SW_SHOWNORMAL);
  if (owner) EnableWindow(owner, FALSE);
  MSG msg{};
  bool quit = false;
  while (IsWindow(self)) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW gives 0 for WM_QUIT and -1 on error; both leave the loop.
    if (got <= 0) {
      quit = msg.message == WM_QUIT;
      break;
    }
    if (EndModalLoopOnShutdown(self, owner, msg)) {
      ret = IDCANCEL;
      break;
    }
    if (msg.message == WM_CLOSE && msg.hwnd == self) {
      ret = static_cast<UINT>(msg.wParam);
      // The owner comes back before this window goes, so activation returns to it.
      if (owner) {
        EnableWindow(owner, TRUE);
        ::SetFocus(owner);
      }
    }
    // A message the toolkit consumes here is neither translated nor dispatched to its window.
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Covers the exits that never passed a posted WM_CLOSE, such as WM_QUIT or direct destruction,
  // which would otherwise leave the owner disabled.
  if (owner) {
    EnableWindow(owner, TRUE);
    ::SetFocus(owner);
  }
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  return ret;
}

// Posting lets the caller, such as a click handler of this same window, return before the window
// is torn down, and puts the code in the queue where ShowModal reads it.
void CWindowWnd::Close(UINT nRet) {
  if (IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

void CWindowWnd::CenterWindow() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!IsWindow(m_hWnd)) return;
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  HWND owner = GetWindow(m_hWnd, GW_OWNER);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
  RECT area = mi.rcWork;
  RECT center = area;
  // A hidden or minimised owner gives no useful place to centre on, so the work area of its
  // monitor is used instead.
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &center);
  // With a centre rect from 100 to 500 and a width of 200, x is 300 - 100 = 200.
  int x = (center.left + center.right) / 2 - w / 2;
  int y = (center.top + center.bottom) / 2 - h / 2;
  // The left and top limits are applied last, so they win when the window is larger than the work
  // area. With an area of 0 to 1000 and a width of 1200, min gives at most -200 and max brings it
  // back to 0.
  x = std::max<int>(area.left, std::min<int>(x, area.right - w));
  y = std::max<int>(area.top, std::min<int>(y, area.bottom - h));
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Passing -1 keeps that dimension: on a 300x200 client area, ResizeClient(400) gives 400x200. The
// result is set as the outer window size, which equals the client size only while the window has
// no frame.
void CWindowWnd::ResizeClient(int cx, int cy) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  RECT rc{};
  GetClientRect(m_hWnd, &rc);
  if (cx != -1) rc.right = cx;
  if (cy != -1) rc.bottom = cy;
  SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right, rc.bottom, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM w, LPARAM l) { return ::SendMessageW(m_hWnd, uMsg, w, l); }
LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM w, LPARAM l) { return ::PostMessageW(m_hWnd, uMsg, w, l); }

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

namespace {
// The window this thread last dispatched to and its object. A mouse move brings three messages
// in a row to one window (hit test, set-cursor, move); each would otherwise look its object up
// in the window table. Only this procedure sets the object, and WM_NCDESTROY forgets it.
struct LastWindow {
  HWND hwnd = nullptr;
  CWindowWnd* self = nullptr;
};
// Kept per thread because a window's messages are dispatched on the thread that created it.
thread_local LastWindow t_last_window;
}  // namespace

// Messages that arrive before WM_NCCREATE, as WM_GETMINMAXINFO can, find no object and go to
// DefWindowProcW.
LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  LastWindow& last = t_last_window;
  if (uMsg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    self = static_cast<CWindowWnd*>(cs->lpCreateParams);
    self->m_hWnd = hWnd;
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    last = LastWindow{hWnd, self};
  } else {
    if (last.hwnd == hWnd) {
      self = last.self;
    } else {
      self = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
      // A null object is not remembered, so the table is asked again for the next message.
      if (self) last = LastWindow{hWnd, self};
    }
    if (uMsg == WM_NCDESTROY && self) {
      // The handler runs while the handle and the binding are still valid. OnFinalMessage must
      // stay last because it may delete the object; after it only the local result is used.
      LRESULT r = self->HandleMessage(uMsg, wParam, lParam);
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      // The handler may have dispatched to other windows in between.
      if (t_last_window.hwnd == hWnd) t_last_window = LastWindow{};
      self->m_hWnd = nullptr;
      self->OnFinalMessage(hWnd);
      return r;
    }
  }
  if (self) return self->HandleMessage(uMsg, wParam, lParam);
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// --- WindowImplBase ---------------------------------------------------------------------------

DUI_BEGIN_MESSAGE_MAP(WindowImplBase, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, WindowImplBase::OnClick)
DUI_END_MESSAGE_MAP()

void WindowImplBase::OnFinalMessage(HWND) {
  // Undoes the two registrations made in OnCreate.
  m_PaintManager.RemovePreMessageFilter(this);
  m_PaintManager.RemoveNotifier(this);
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

// Buttons are recognised by the control name given in the skin; a missing sender yields an empty
// name and matches none. The size buttons go through WM_SYSCOMMAND, so an OnSysCommand override
// sees them too, while the close button makes ShowModal return IDCANCEL.
void WindowImplBase::OnClick(TNotifyUI& msg) {
  CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (name == L"closebtn") Close(IDCANCEL);
  else if (name == L"minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (name == L"maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (name == L"restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

// As the filter added in OnCreate, this sees Enter and Esc presses and treats a nonzero answer
// from ResponseDefaultKeyEvent as handled.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    LRESULT r = ResponseDefaultKeyEvent(wParam);
    bHandled = r != FALSE;
    return r;
  }
  return FALSE;
}

// The order matters: the paint manager needs the window handle first, the resource source must be
// set before the builder reads the skin, and InitWindow runs last so that derived classes find the
// controls attached.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
  m_PaintManager.Init(m_hWnd);
  m_PaintManager.AddPreMessageFilter(this);
  // The zip is held for the whole process, so once one window has loaded it, later windows skip
  // this step.
  if (GetResourceType() == UILIB_ZIPRESOURCE && !CPaintManagerUI::IsCachedResourceZip()) {
    // The skin is a zip inside the resource library.
    HMODULE res = platform::respack::LoadLibraryW(L"QRVLRes.dll");
    HRSRC entry = res ? platform::respack::FindResourceW(res, GetResourceID(), L"ZIPRES") : nullptr;
    if (entry) {
      CPaintManagerUI::SetResourceZip(platform::respack::LockResource(platform::respack::LoadResource(res, entry)),
                                      platform::respack::SizeofResource(res, entry));
    } else {
      platform::Log(platform::LogLevel::kError, "duilib: skin resource missing: " + WideToUtf8(GetResourceID()));
    }
    if (res) platform::respack::FreeLibrary(res);  // the zip bytes were copied
  }
  CDuiString folder = GetSkinFolder();
  // The resource path is also shared: the first folder set stays in force, and a loaded zip takes
  // precedence over it.
  if (!folder.IsEmpty() && CPaintManagerUI::GetResourcePath().IsEmpty() &&
      !CPaintManagerUI::IsCachedResourceZip())
    CPaintManagerUI::SetResourcePath(folder);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(GetSkinFile(), nullptr, this, &m_PaintManager);
  if (!root) {
    platform::Log(platform::LogLevel::kError,
                  "duilib: window layout failed: " + WideToUtf8(GetSkinFile().str()) + ": " +
                      builder.GetLastErrorMessage());
    // Returning -1 from WM_CREATE makes the system destroy the window and CreateWindowExW return
    // null.
    bHandled = true;
    return -1;
  }
  m_PaintManager.AttachDialog(root);
  m_PaintManager.AddNotifier(this);
  SIZE init = m_PaintManager.GetInitSize();
  // Without a positive width and height from the skin, the window keeps the size passed to Create.
  if (init.cx > 0 && init.cy > 0)
    SetWindowPos(m_hWnd, nullptr, 0, 0, init.cx, init.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  InitWindow();
  bHandled = true;
  return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  bHandled = true;
  // The signed macros matter: on a monitor left of or above the primary one, screen coordinates
  // are negative.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Windows here have no frame: one window rect gives both the client size and its origin,
  // in one look-up on this every-move path.
  RECT rc{};
  RECT wr{};
  if (GetWindowRect(m_hWnd, &wr)) {
    pt.x -= wr.left;
    pt.y -= wr.top;
    rc = RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  }
  // The sizing border only counts when the window is not maximised; asking that only when the
  // point is on the border keeps the common case (every mouse move) to the arithmetic.
  const RECT sb = m_PaintManager.GetSizeBox();
  LRESULT sizing = HTCLIENT;
  // With a size box of 4 on every side and a 300x200 window, (2,2) gives HTTOPLEFT, (150,2) HTTOP
  // and (298,100) HTRIGHT. A zero side matches no point inside the window.
  if (pt.y < rc.top + sb.top) {
    sizing = pt.x < rc.left + sb.left ? HTTOPLEFT : pt.x > rc.right - sb.right ? HTTOPRIGHT : HTTOP;
  } else if (pt.y > rc.bottom - sb.bottom) {
    sizing = pt.x < rc.left + sb.left ? HTBOTTOMLEFT : pt.x > rc.right - sb.right ? HTBOTTOMRIGHT : HTBOTTOM;
  } else if (pt.x < rc.left + sb.left) {
    sizing = HTLEFT;
  } else if (pt.x > rc.right - sb.right) {
    sizing = HTRIGHT;
  }
  // Sizing wins over the caption; when maximised, the same point falls through to the caption
  // test.
  if (sizing != HTCLIENT && !IsZoomed(m_hWnd)) return sizing;
  RECT cap = m_PaintManager.GetCaptionRect();
  // Left and right of the caption rect are insets from the window edges, but top and bottom are
  // plain y positions. With a width of 300 and a right inset of 90, the caption ends before x =
  // 210.
  if (pt.x >= rc.left + cap.left && pt.x < rc.right - cap.right && pt.y >= cap.top &&
      pt.y < cap.bottom) {
    // An enabled button must report HTCLIENT, or the press would start dragging the window. A
    // disabled one counts as caption.
    CControlUI* c = m_PaintManager.FindControl(pt);
    if (c && c->IsEnabled() && c->GetInterface(L"Button") != nullptr) return HTCLIENT;
    return HTCAPTION;
  }
  return HTCLIENT;
}

// A limit of zero or less leaves the system's value alone. The message stays unhandled so that
// later handlers still receive it.
LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  auto* mmi = reinterpret_cast<LPMINMAXINFO>(lParam);
  SIZE mn = m_PaintManager.GetMinInfo(), mx = m_PaintManager.GetMaxInfo();
  if (mn.cx > 0) mmi->ptMinTrackSize.x = mn.cx;
  if (mn.cy > 0) mmi->ptMinTrackSize.y = mn.cy;
  if (mx.cx > 0) mmi->ptMaxTrackSize.x = mx.cx;
  if (mx.cy > 0) mmi->ptMaxTrackSize.y = mx.cy;
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  // Handlers start out as having handled the message and must clear the flag to pass it on; their
  // result is then dropped.
  bool bHandled = true;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = false; break;
  }
  if (bHandled) return lRes;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace DuiLib
