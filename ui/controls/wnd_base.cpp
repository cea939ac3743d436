/*
 * Runs a window whose content comes from a skin file and whose frame is handled here instead of by
 * the system. Creation leads through WM_CREATE to OnCreate, which builds the controls and then
 * calls InitWindow. Later messages go to a handler here, then to the paint manager m_pm, then to
 * CWindowWnd, until one of them takes the message. The object deletes itself after its window's
 * last message, so it must come from new, and code that outlives the window may use only saved
 * handles.
 */
#include "ui/controls/wnd_base.h"

#include <cstring>

#include "platform/duilib/shutdown_request.h"

bool CWndBase::CreateWnd(HWND parent, int x, int y) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // WM_CREATE is sent inside Create, so the skin is loaded and InitWindow has run before this
  // returns.
  return Create(parent, GetWindowTitle(), GetStyle(), GetExStyle(), x, y, 0, 0) != nullptr;
}

LRESULT CWndBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  // Starts true, so a handler that wants the paint manager and CWindowWnd to see the message must
  // clear it.
  bool bHandled = true;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = false; break;
  }
  if (bHandled) return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CWndBase::OnFinalMessage(HWND) { delete this; }

LRESULT CWndBase::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
  LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
  SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_CAPTION));
  // The order matters: the builder is handed the manager, so that is tied to the window first, and
  // the root is attached before InitWindow so that it can work with the controls.
  m_pm.Init(m_hWnd);
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(GetSkinFile(), nullptr, nullptr, &m_pm, nullptr);
  m_pm.AttachDialog(root);
  InitWindow();
  bHandled = true;
  return 0;
}

LRESULT CWndBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // The system uses the low four bits of wParam itself, so they are masked off: 0xF063 still
  // counts as SC_CLOSE (0xF060).
  if ((wParam & 0xFFF0) == SC_CLOSE && !CanClose()) {
    bHandled = true;
    return 0;
  }
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWndBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  bHandled = true;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(m_hWnd, &pt);
  RECT rc{};
  GetClientRect(m_hWnd, &rc);
  if (!IsZoomed(m_hWnd)) {
    const RECT box = m_pm.GetSizeBox();
    // Corners are tested before plain edges. With a box of 4 on every side and an 800 x 600 client
    // area, (2, 1) gives HTTOPLEFT, (400, 1) HTTOP and (2, 300) HTLEFT.
    if (pt.y < rc.top + box.top) {
      if (pt.x < rc.left + box.left) return HTTOPLEFT;
      if (pt.x > rc.right - box.right) return HTTOPRIGHT;
      return HTTOP;
    }
    if (pt.y > rc.bottom - box.bottom) {
      if (pt.x < rc.left + box.left) return HTBOTTOMLEFT;
      if (pt.x > rc.right - box.right) return HTBOTTOMRIGHT;
      return HTBOTTOM;
    }
    if (pt.x < rc.left + box.left) return HTLEFT;
    if (pt.x > rc.right - box.right) return HTRIGHT;
  }
  const RECT cap = m_pm.GetCaptionRect();
  // The caption's left and right are insets, but its top and bottom are y positions: {0, 0, 100,
  // 30} in a client area 800 wide covers x 0 to 699 and y 0 to 29.
  if (pt.x >= rc.left + cap.left && pt.x < rc.right - cap.right && pt.y >= cap.top && pt.y < cap.bottom) {
    DuiLib::CControlUI* c = m_pm.FindControl(pt);
    if (c) {
      const wchar_t* cls = c->GetClass();
      if (wcscmp(cls, L"ButtonUI") != 0 && wcscmp(cls, L"OptionUI") != 0 && wcscmp(cls, L"EditUI") != 0)
        return HTCAPTION;
    }
  }
  return HTCLIENT;
}

LRESULT CWndBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  if (IsIconic(m_hWnd)) bHandled = false;
  // TRUE lets a deactivation go ahead. The message stops here unless the window is minimised, so
  // default handling does not draw a system caption.
  return wParam == 0 ? TRUE : FALSE;
}

LRESULT CWndBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
  auto* mmi = reinterpret_cast<LPMINMAXINFO>(lParam);
  mmi->ptMaxPosition.x = 0;
  mmi->ptMaxPosition.y = 0;
  mmi->ptMaxSize.x = mi.rcWork.right - mi.rcWork.left;
  mmi->ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top;
  bHandled = false;
  return 0;
}

LRESULT CWndBase::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
  const SIZE corner = m_pm.GetRoundCorner();
  if (!IsIconic(m_hWnd) && (corner.cx != 0 || corner.cy != 0)) {
    RECT rc{};
    GetWindowRect(m_hWnd, &rc);
    OffsetRect(&rc, -rc.left, -rc.top);
    // The region leaves out its right and bottom edges, so a 300 x 200 window needs 301 x 201 to
    // keep its last column and row.
    rc.right++;
    rc.bottom++;
    HRGN rgn = CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, corner.cx, corner.cy);
    SetWindowRgn(m_hWnd, rgn, TRUE);  // the window owns the region now
  }
  bHandled = false;
  return 0;
}

int CWndBase::ShowModal() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_bModal = true;
  HWND self = m_hWnd;
  HWND owner = GetWindow(self, GW_OWNER);
  // A stop request (SIGINT, SIGTERM) ends the loop, and none opens after it.
  if (DuiLib::RefuseModalLoopOnShutdown(self)) return IDCANCEL;
  ::ShowWindow(self, SW_SHOWNORMAL);
  if (owner) EnableWindow(owner, FALSE);
  int result = 0;
  MSG msg{};
  bool quit = false;
  while (IsWindow(self)) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      quit = msg.message == WM_QUIT;
      break;
    }
    if (DuiLib::EndModalLoopOnShutdown(self, owner, msg)) {
      result = IDCANCEL;
      break;
    }
    if (msg.message == WM_CLOSE && msg.hwnd == self) {
      result = static_cast<int>(msg.wParam);
      if (owner) {
        // Enabled before the dispatch below can destroy the window; with the owner still disabled,
        // Windows would activate some other window instead.
        EnableWindow(owner, TRUE);
        SetFocus(owner);
      }
    }
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The object is deleted with its window: read the flag only while the window lives.
    if (!IsWindow(self) || m_bCloseRequested) break;
  }
  if (owner) {
    // Repeated for the ways out that fetch no WM_CLOSE from the queue, such as a window destroyed
    // directly.
    EnableWindow(owner, TRUE);
    SetFocus(owner);
  }
  // This loop consumed the WM_QUIT, so it is posted again for the loop outside.
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  return result;
}

void CWndBase::Close(int result) {
  if (!IsWindow(m_hWnd)) return;
  if (m_bModal) m_bCloseRequested = true;
  ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(result), 0);
}
