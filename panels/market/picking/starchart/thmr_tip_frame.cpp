/*
 * Manages a fixed-size popup that is shown and hidden without being activated. CreateOver comes
 * first: without a live window, MoveTo and Hide do nothing and IsShown is false.
 */
#include "panels/market/picking/starchart/thmr_tip_frame.h"

bool ThmrTipFrame::CreateOver(HWND parent) {
  // No WS_VISIBLE here, so the window stays hidden until MoveTo.
  return Create(parent, kTitle, WS_POPUP | WS_DLGFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_NOACTIVATE, 0, 0,
                kWidth, kHeight) != nullptr;
}

DuiLib::CDuiString ThmrTipFrame::GetSkinFile() {
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_thmr_tip_frame.xml";
}

void ThmrTipFrame::MoveTo(int x, int y) {
  if (!IsWindow(m_hWnd)) return;
  MoveWindow(m_hWnd, x, y, kWidth, kHeight, TRUE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void ThmrTipFrame::Hide() {
  if (IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool ThmrTipFrame::IsShown() const { return IsWindow(m_hWnd) && IsWindowVisible(m_hWnd); }
