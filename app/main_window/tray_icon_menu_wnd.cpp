/*
 * Grows the menu by one row while notices are pending, places it at the cursor and turns item
 * clicks into messages posted to the owner window. Posting leaves the work to the owner's message
 * queue, so the click handler can close the menu first. PlaceAtCursor measures the real window, so
 * it has to run after the window exists and InitWindow has set the final height.
 */
#include "app/main_window/tray_icon_menu_wnd.h"

#include <windows.h>

#include "app/main_window/main_frame.h"

TrayIconMenuWnd::TrayIconMenuWnd(HWND owner, int x, int y, bool messagesPending)
    : m_owner(owner), m_x(x), m_y(y), m_messagesPending(messagesPending) {}

void TrayIconMenuWnd::InitWindow() {
  if (!m_messagesPending) return;
  auto* menu = static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"menu"));
  DuiLib::CControlUI* hideMsg = m_PaintManager.FindControl(L"menu_hidemsg");
  if (!menu || !hideMsg) return;
  const int count = menu->GetCount();
  if (count < 2) return;
  hideMsg->SetVisible(true);
  const SIZE initial = m_PaintManager.GetInitSize();
  // The skin's height is taken to cover every item but the hidden one. With 5 items and a height
  // of 120, each gets 120 / 4 = 30 and the window grows to 150.
  const int perItem = initial.cy / (count - 1);
  const int height = perItem * count;
  m_PaintManager.SetInitSize(initial.cx, height);
  SetWindowPos(m_hWnd, nullptr, 0, 0, initial.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TrayIconMenuWnd::PlaceAtCursor() {
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  SetWindowPos(m_hWnd, HWND_TOPMOST, m_x, m_y - height, width, height, 0);
}

void TrayIconMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"itemclick" || !msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"menu_show") {
    ::PostMessageW(m_owner, kMsgShowMainWnd, 0, 0);
  } else if (name == L"menu_exit") {
    ::PostMessageW(m_owner, WM_CLOSE, 0, kCloseWithoutQuestion);
  } else if (name == L"menu_user_switch") {
    ::ShowWindow(m_owner, SW_SHOW);
    SwitchToThisWindow(m_owner, TRUE);
    ::PostMessageW(m_owner, kMsgRelogin, 0, 0);
  } else if (name == L"menu_hidemsg") {
    ::PostMessageW(m_owner, kMsgHideNotices, 0, 0);
  } else if (name != L"menu_setting") {
    // An unknown name leaves the menu open, while menu_setting gets past this branch and closes it
    // without posting anything.
    return;
  }
  Close(0);
}

LRESULT TrayIconMenuWnd::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
  handled = false;
  if (msg == WM_KILLFOCUS) {
    Close(0);
    handled = true;
  } else if (msg == WM_KEYDOWN) {
    if (wp == VK_ESCAPE) Close(0);
    handled = true;
  }
  return 0;
}

void TrayIconMenuWnd::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  // The object must have been created with new, and no member may be touched after this.
  delete this;
}
