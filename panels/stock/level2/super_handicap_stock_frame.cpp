#include "panels/stock/level2/super_handicap_stock_frame.h"

#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"

SuperHandicapStockFrame::SuperHandicapStockFrame(HWND owner)
    : SuperHandicapStockFrame(owner, SuperHandicapStockPanel::Services()) {}

SuperHandicapStockFrame::SuperHandicapStockFrame(HWND owner, SuperHandicapStockPanel::Services services)
    : owner_(owner), services_(std::move(services)) {
  GetMainWndStateSignal().connect(this, &SuperHandicapStockFrame::OnFrameMainWndState);
  Create(owner, L"SuperHandicapStockFrame", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, 0, 0);
  if (!m_hWnd) return;
  RemoveThickFrame();
  const SIZE size = m_PaintManager.GetInitSize();
  if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
}

SuperHandicapStockFrame::~SuperHandicapStockFrame() {
  disconnect_all();
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  panel_ = nullptr;
}

void SuperHandicapStockFrame::InitWindow() {
  auto* panel = new SuperHandicapStockPanel(&m_PaintManager, services_);
  if (!panel->Create(dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.GetRoot()), this)) {
    // A panel that did not make it into the tree is still ours.
    if (!panel->GetParent()) delete panel;
    fw::log::LogError(L"[SuperHandicapStockFrame] InitWindow::OnCreate(), failed to create SuperHandicapStockPanel.");
    return;
  }
  panel_ = panel;
}

void SuperHandicapStockFrame::RemoveThickFrame() {
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_THICKFRAME));
}

void SuperHandicapStockFrame::HideAndStop() {
  ::ShowWindow(m_hWnd, SW_HIDE);
  if (panel_) panel_->OnPanelVisibleChanged(false);
}

LRESULT SuperHandicapStockFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCLBUTTONDOWN:
      if (wp == HTCAPTION) RemoveThickFrame();
      break;
    case WM_NCLBUTTONDBLCLK:
      return 0;  // no maximising from the caption
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wp == VK_ESCAPE) {
        if (msg == WM_KEYUP) HideAndStop();
        return 1;
      }
      break;
    case WM_SHOWWINDOW: {
      // Shown by whoever asked for it: the panel (its chart and its requests) follows the window;
      // every way of hiding stops them.
      const LRESULT result = FrameBase::HandleMessage(msg, wp, lp);
      if (panel_) panel_->OnPanelVisibleChanged(wp != FALSE);
      return result;
    }
    case WM_CHAR:
      // Typing here goes to the owner's keyboard search.
      if (owner_) ::PostMessageW(owner_, msg, wp, lp);
      return 1;
    default:
      break;
  }
  return FrameBase::HandleMessage(msg, wp, lp);
}

LRESULT SuperHandicapStockFrame::OnClose(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  const LRESULT result = FrameBase::OnClose(msg, wp, lp, handled);
  if (handled) return result;
  // Closing only hides: the window stays bound for the next time it is asked for.
  HideAndStop();
  handled = true;
  return 0;
}

void SuperHandicapStockFrame::OnFrameMainWndState(int state, HWND window) {
  if (owner_ && window != owner_) return;
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  if (state == 3) {
    // A window minimised before stays so when the owner comes back.
    if (IsWindowVisible(m_hWnd) && !IsIconic(m_hWnd)) {
      ::ShowWindow(m_hWnd, SW_MINIMIZE);
      minimisedWithOwner_ = true;
    }
  } else if (state == 2) {
    if (!minimisedWithOwner_) return;
    minimisedWithOwner_ = false;
    if (IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
  }
}

std::unique_ptr<SuperHandicapStockFrame> CreateSuperHandicapStockFrame(HWND owner) {
  return std::make_unique<SuperHandicapStockFrame>(owner);
}
