/*
 * Runs a web form modally, with the page prepared while the window is being created. InitWindow
 * finds the control, registers the page's command and loads the address; ShowFeedback then only
 * centres and enters the modal loop. OnDestroy and the destructor both leave through ReleaseWeb.
 */
#include "web/service/feedback_frame.h"

#include <windows.h>

#include "base/util/param_template.h"
#include "src/logmgr/fw_log.h"
#include "web/cef_web_ui.h"
#include "web/pop_frame_support.h"
#include "web/service/service_urls.h"

namespace {

constexpr wchar_t kFeedbackLogName[] = L"FeedbackFrame";

}  // namespace

DUI_BEGIN_MESSAGE_MAP(FeedbackFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"close_btn", FeedbackFrame::OnCloseClick)
DUI_END_MESSAGE_MAP()

FeedbackFrame::FeedbackFrame(HWND main_window) {
  if (main_window) {
    Create(main_window, L"意见反馈", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
           0, 0, 0, 0, 0);
  }
}

FeedbackFrame::~FeedbackFrame() {
  ReleaseWeb();
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void FeedbackFrame::ReleaseWeb() {
  // The null test makes a second call harmless: OnDestroy usually comes first, the destructor
  // after it.
  if (!web_) return;
  if (registered_) web_->UnRegOnjsCallback(this);
  registered_ = false;
  web_popup::ClearLoadLines(web_);
  web_ = nullptr;
}

LRESULT FeedbackFrame::OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  ReleaseWeb();
  return FrameBase::OnDestroy(msg, wp, lp, handled);
}

void FeedbackFrame::InitWindow() {
  page_url_ = web_service::FeedbackUrl();
  web_ = dynamic_cast<CCefWebUI*>(m_PaintManager.FindControl(L"chat_web"));
  if (!web_) return;
  web_popup::HangLoadLines(web_, kFeedbackLogName);
  registered_ = web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_CLICKID), this);
  // The page loads even so; the window's own close button still ends the form.
  if (!registered_) fw::log::LogError(L"[FeedbackFrame] JSONCMD_TYPE_CLICKID OnjsCallback 注册失败");
  web_->LoadUrl(AppendDateParam(page_url_));
}

UINT FeedbackFrame::ShowFeedback() {
  if (!m_hWnd) return 0;
  CenterWindow();
  return ShowModal();
}

void FeedbackFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  // Posted, not sent, so the window closes after this callback has returned and not while the
  // control is still calling it.
  if (m_hWnd) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  CJsDialogHandlerBase::OnjsCallback(info, control);
}

void FeedbackFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(2); }
