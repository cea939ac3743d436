/*
 * Runs the reconnect popup as a small state machine on two window timers. ShowCountdown starts the
 * one-second timer, whose ticks reach HandleCustomMessage; when the count runs out, EnterFailure
 * swaps the panels and starts the second timer, which hides the window. Reset leaves any state by
 * stopping both timers. The idle flag remains false through the failure notice, so a start during
 * it does not begin a new count.
 */
#include "app/shell/frames/reconnection_frame.h"

#include "platform/respack/string_bundle.h"

namespace {
// Buttons with a "clickreportid" post this; the notice reports no usage.
constexpr UINT kClickReportMessage = 1626;
}  // namespace

void ReconnectionFrame::InitWindow() {
  label_ = m_PaintManager.FindControl(L"reconnect_countdown_label");
  reconnect_panel_ = m_PaintManager.FindControl(L"reconnect_panel");
  fail_panel_ = m_PaintManager.FindControl(L"connect_fail_panel");
}

void ReconnectionFrame::ShowCountdown() {
  // The close flag is tested before the window is shown, otherwise a repeated start would bring
  // back a popup the user dismissed.
  if (!m_hWnd || !::IsWindow(m_hWnd) || closed_by_user_) return;
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  if (!idle_) return;  // a running countdown (or the failure notice) goes on
  idle_ = false;
  failed_ = false;
  countdown_ = kCountdownStart;
  ::SetTimer(m_hWnd, kCountdownTimer, 1000, nullptr);
  if (label_) label_->SetText(StringBundle::GetText(L"IDR_TEXT_NET_RECONNECTING_TIP").c_str());
  if (fail_panel_) fail_panel_->SetVisible(false);
  if (reconnect_panel_) reconnect_panel_->SetVisible(true);
}

void ReconnectionFrame::Reset() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  ::KillTimer(m_hWnd, kFailureTimer);
  ::KillTimer(m_hWnd, kCountdownTimer);
  countdown_ = kCountdownStart;
  idle_ = true;
  failed_ = false;
  closed_by_user_ = false;
  ::ShowWindow(m_hWnd, SW_HIDE);
}

void ReconnectionFrame::EnterFailure() {
  failed_ = true;
  if (fail_panel_) fail_panel_->SetVisible(true);
  if (reconnect_panel_) reconnect_panel_->SetVisible(false);
  if (label_) label_->SetText(StringBundle::GetText(L"IDR_TEXT_NET_RECONNECT_THREE_FAILED").c_str());
  ::SetTimer(m_hWnd, kFailureTimer, kFailureShowMs, nullptr);
}

void ReconnectionFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"closebtn") {
    // Reset clears closed_by_user_, so the flag has to be set after it; in the other order the
    // next start would show the popup again.
    Reset();
    closed_by_user_ = true;
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT ReconnectionFrame::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
  handled = false;
  if (msg == kClickReportMessage) {
    handled = true;
    return 0;
  }
  if (msg != WM_TIMER) return 0;
  if (wp == kCountdownTimer) {
    handled = true;
    // Starting from 14, the 14th tick reaches 0 and the 15th gives -1, so the failure notice comes
    // after about 15 seconds.
    if (--countdown_ < 0) {
      ::KillTimer(m_hWnd, kCountdownTimer);
      // Counted out without a reconnect: say so, then get out of the way.
      EnterFailure();
    }
  } else if (wp == kFailureTimer) {
    handled = true;
    ::KillTimer(m_hWnd, kFailureTimer);
    ::ShowWindow(m_hWnd, SW_HIDE);
    // The next disconnect counts down afresh.
    idle_ = true;
  }
  return 0;
}
