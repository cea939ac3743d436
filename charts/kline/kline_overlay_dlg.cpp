/*
 * Runs a modal prompt for one line of text. The window is built hidden by the constructor and can
 * be shown repeatedly: DoModal empties the last result, centres the window and waits. The confirm
 * button or Return copies the edit's text into result_ and closes with 1; the close button ends
 * with 2 and leaves result_ empty. The edit is looked up once in InitWindow and may stay null, so
 * each use tests it first.
 */
#include "charts/kline/kline_overlay_dlg.h"

#include "ui/search_windows/search_edit_ui.h"

KLine_overlay::KLine_overlay(HWND parent) {
  Create(parent, L"自定义", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0, 190,
         100);
  if (GetHWND()) ::ShowWindow(GetHWND(), SW_HIDE);
}

void KLine_overlay::InitWindow() {
  edit_ = static_cast<CSearchEditUI*>(m_PaintManager.FindControl(L"search_key"));
  // The static_cast checks nothing, so a control of another class under this name is dropped here.
  if (edit_ && !edit_->GetInterface(L"SearchEdit")) edit_ = nullptr;
  if (!edit_) return;
  edit_->AttachSearchFrameEx(GetHWND());
  if (edit_->frame() && edit_->frame()->GetHWND()) {
    ::SetWindowPos(edit_->frame()->GetHWND(), nullptr, 0, 0, 358, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

UINT KLine_overlay::DoModal() {
  if (!::IsWindow(GetHWND())) return 0;
  result_.clear();
  CenterWindow();
  const UINT code = ShowModal();
  return code;
}

void KLine_overlay::HideDropDown() {
  if (edit_ && edit_->frame() && edit_->frame()->GetHWND()) ::ShowWindow(edit_->frame()->GetHWND(), SW_HIDE);
}

void KLine_overlay::Notify(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  const bool confirm = (msg.sType == DUI_MSGTYPE_CLICK && name == L"overlaybtn") ||
                       (msg.sType == DUI_MSGTYPE_RETURN && name == L"search_key");
  if (confirm) {
    // The text is taken while the window and its edit still exist.
    result_ = edit_ ? edit_->GetText().str() : std::wstring();
    Close(1);
    return;
  }
  if (msg.sType == DUI_MSGTYPE_CLICK && name == L"closebtn") {
    Close(2);
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT KLine_overlay::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
  handled = false;
  if (msg == WM_KEYUP && wp == VK_RETURN) {
    result_ = edit_ ? edit_->GetText().str() : std::wstring();
    Close(1);
    handled = true;
    return 0;
  }
  // The drop-down has its own window handle, so it is hidden when the dialog moves.
  if (msg == WM_MOVE) HideDropDown();
  return 0;
}
