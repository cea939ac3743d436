#include "push/notices/new_msg_frame.h"

#include <windows.h>

#include <string>

#include "push/msg_center.h"

namespace {

constexpr UINT kMsgOpenOnlineServiceFromStrip = 1554;
// The toolkit's click report of buttons with a report id: nothing to report here.
constexpr UINT kMsgButtonClickReport = 1626;

}  // namespace

DUI_BEGIN_MESSAGE_MAP(NewMsgFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"ignorebtn", NewMsgFrame::OnIgnore)
DUI_END_MESSAGE_MAP()

NewMsgFrame::NewMsgFrame(HWND owner) {
  if (owner) SetOwnerWindow(owner);
}

void NewMsgFrame::SetOwnerWindow(HWND owner) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  owner_ = owner;
  if (!m_hWnd) Create(nullptr, L"NewMsgNotice", 0, WS_EX_NOACTIVATE | WS_EX_TOPMOST, 0, 0, 0, 0);
}

void* NewMsgFrame::GetInterface(const wchar_t* name) {
  if (name && std::wstring(name) == kNewMsgNoticeInterface) return static_cast<INewMsgNotice*>(this);
  return FrameBase::GetInterface(name);
}

void NewMsgFrame::ShowAtCursor() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!m_hWnd) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  SetWindowPos(m_hWnd, HWND_TOPMOST, cursor.x - kLeftOfCursor, cursor.y - kAboveCursor, kWidth, kHeight,
               SWP_NOREDRAW | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

bool NewMsgFrame::IsCursorInside() const {
  if (!m_hWnd) return false;
  POINT cursor{};
  RECT rc{};
  return GetCursorPos(&cursor) && GetWindowRect(m_hWnd, &rc) && PtInRect(&rc, cursor);
}

void NewMsgFrame::HideNotice() {
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

void NewMsgFrame::Ignore() {
  HideNotice();
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(0, "");
}

void NewMsgFrame::OnIgnore(DuiLib::TNotifyUI&) { Ignore(); }

LRESULT NewMsgFrame::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  handled = false;
  if (msg == WM_LBUTTONUP) {
    const POINT at{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
    DuiLib::CControlUI* ignore = m_PaintManager.FindControl(L"ignorebtn");
    if (ignore && PtInRect(&ignore->GetPos(), at)) return 0;  // the button's click follows
    HideNotice();
    if (owner_) ::PostMessageW(owner_, kMsgOpenOnlineServiceFromStrip, 0, 0);
    handled = true;
  } else if (msg == WM_MOUSELEAVE) {
    HideNotice();
    handled = true;
  } else if (msg == kMsgButtonClickReport) {
    handled = true;
  }
  (void)wp;
  return 0;
}
