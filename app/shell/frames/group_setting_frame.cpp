/*
 * Preselects the current group, takes a new one from a clicked button and reports the result to
 * the handler once. Both the loss of focus and the final message can report, and a flag shared by
 * them prevents a second call.
 */
#include "app/shell/frames/group_setting_frame.h"

#include <wchar.h>

#include <string>

void GroupSettingFrame::InitWindow() {
  const std::wstring name = L"group_" + std::to_wstring(group_);
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(name.c_str())))
    option->Selected(true, false);
}

void GroupSettingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const std::wstring name = msg.pSender->GetName().GetData();
    // Exactly seven characters means one digit: "group_7" gives 7, while "group_10" is ignored and
    // keeps the old group.
    if (name.size() == 7 && ::wcsncasecmp(name.c_str(), L"group_", 6) == 0 && name[6] >= L'0' && name[6] <= L'9')
      group_ = name[6] - L'0';
    Close(0);
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT GroupSettingFrame::HandleCustomMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
  handled = false;
  if (msg == WM_KILLFOCUS && !reported_) {
    // Set before the calls below, because Close can bring this message again or lead to
    // OnFinalMessage.
    reported_ = true;
    if (handler_) handler_->SetGroup(group_);
    Close(0);
  }
  return 0;
}

void GroupSettingFrame::OnFinalMessage(HWND hwnd) {
  // A window that closes without having had the focus still reports the choice.
  if (!reported_ && handler_) handler_->SetGroup(group_);
  FrameBase::OnFinalMessage(hwnd);
  delete this;
}
