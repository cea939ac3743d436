/*
 * Carries seven on/off choices into button images and back. InitWindow draws flags_ on the
 * toggles, a click changes only the images, and the loss of focus reads them into flags_ before
 * the listener is called. In between, flags_ holds the old choices. The window deletes itself
 * after its last message, so it must be made with new.
 */
#include "charts/kline/kline_label_select_wnd.h"

#include <string>

namespace {

// The position in this table is the kind's index in flags_ and toggles_, so the orders must agree.
const wchar_t* const kKlsToggles[CKLineLabelSelectWnd::kKinds] = {L"klls_lhxw", L"klls_lhxj", L"klls_smbd", L"klls_nsmbd",
                                                                  L"klls_gmbd", L"klls_ggbd", L"klls_dzjy"};

// The image attribute cut just after "source=" and given the cell.
std::wstring KlsWithCell(const std::wstring& image, const wchar_t* cell) {
  const size_t at = image.find(L"source=");
  if (at == std::wstring::npos) return image;
  return image.substr(0, at + 7) + cell;
}

}  // namespace

void CKLineLabelSelectWnd::Show(DuiLib::CControlUI* owner, CKLineChartPanelUI* chart, int x, int y,
                                IKLineLabelSelectWndClose* listener) {
  // Stored before Create, which already delivers messages to this object.
  owner_ = owner;
  chart_ = chart;
  listener_ = listener;
  HWND parent = owner && owner->GetManager() ? owner->GetManager()->GetPaintWindow() : nullptr;
  Create(parent, L"", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
         WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, x, y, 108, 180);
  ::MoveWindow(GetHWND(), x, y, 108, 240, TRUE);
  ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
}

void CKLineLabelSelectWnd::SetToggle(DuiLib::CControlUI* control, bool on) {
  auto* button = control ? static_cast<DuiLib::CButtonUI*>(control->GetInterface(L"Button")) : nullptr;
  if (!button) return;
  // From left to right the strip holds off, off hovered, on hovered and on, each 108 wide:
  // switching on moves the normal image from x 0 to 324 and the hot one from 108 to 216.
  button->SetNormalImage(KlsWithCell(std::wstring(button->GetNormalImage()), on ? L"'324,0,432,30'" : L"'0,0,108,30'").c_str());
  button->SetHotImage(KlsWithCell(std::wstring(button->GetHotImage()), on ? L"'216,0,324,30'" : L"'108,0,216,30'").c_str());
}

bool CKLineLabelSelectWnd::IsToggleOn(DuiLib::CControlUI* control) {
  auto* button = control ? static_cast<DuiLib::CButtonUI*>(control->GetInterface(L"Button")) : nullptr;
  // Only the normal off cell starts at x 0, so any other source reads as on.
  return button && std::wstring(button->GetNormalImage()).find(L"source='0,") == std::wstring::npos;
}

void CKLineLabelSelectWnd::InitWindow() {
  for (int i = 0; i < kKinds; ++i) {
    toggles_[i] = m_PaintManager.FindControl(kKlsToggles[i]);
    SetToggle(toggles_[i], flags_[i]);
  }
  fresh_ = m_PaintManager.FindControl(L"klls_fresh");
}

void CKLineLabelSelectWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    if (msg.pSender == fresh_) {
      DuiLib::CPaintManagerUI* pm = owner_ ? owner_->GetManager() : nullptr;
      bool all = pm != nullptr;
      for (DuiLib::CControlUI* t : toggles_) all = all && t != nullptr;
      // The chart's own notice handling refreshes the mark stores.
      if (all) pm->SendNotify(fresh_, DUI_MSGTYPE_CLICK);
      return;
    }
    for (DuiLib::CControlUI* t : toggles_) {
      if (t == msg.pSender) {
        SetToggle(t, !IsToggleOn(t));
        return;
      }
    }
  }
  FrameBase::Notify(msg);
}

LRESULT CKLineLabelSelectWnd::HandleCustomMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
  handled = false;
  if (msg == WM_KILLFOCUS && !closing_) {
    for (int i = 0; i < kKinds; ++i) flags_[i] = IsToggleOn(toggles_[i]);
    if (listener_) listener_->OnLabelSelectWndClose(this);
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
    closing_ = true;
  }
  return 0;
}

void CKLineLabelSelectWnd::Detach() {
  listener_ = nullptr;
  owner_ = nullptr;
  // Stops the focus loss during closing from reading the toggles and posting another close.
  closing_ = true;
  ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
}

void CKLineLabelSelectWnd::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  delete this;
}
