/*
 * Runs a single web page modally: InitWindow binds the control and loads the address during
 * creation, and CreateAndLoad then centres the window and waits for its close code. The control
 * pointer is dropped in OnDestroy, before the layout goes.
 */
#include "web/service/open_account_frame.h"

#include <windows.h>

#include "base/util/param_template.h"
#include "web/browser_client.h"
#include "web/cef_web_ui.h"
#include "web/pop_frame_support.h"
#include "web/service/service_urls.h"

DUI_BEGIN_MESSAGE_MAP(OpenAccountFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", OpenAccountFrame::OnCloseClick)
DUI_END_MESSAGE_MAP()

OpenAccountFrame::~OpenAccountFrame() {
  // Already null when OnDestroy has run; this covers a frame deleted with its window still open.
  if (web_) web_popup::ClearLoadLines(web_);
  web_ = nullptr;
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

LRESULT OpenAccountFrame::OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (web_) web_popup::ClearLoadLines(web_);
  web_ = nullptr;
  return FrameBase::OnDestroy(msg, wp, lp, handled);
}

void OpenAccountFrame::InitWindow() {
  web_ = dynamic_cast<CCefWebUI*>(m_PaintManager.FindControl(L"openAccountCefWeb"));
  if (!web_) return;
  web_popup::HangLoadLines(web_, L"OpenAccountFrame");
  if (web_->client()) web_->client()->set_navigation_focus_allowed(true);
  web_->LoadUrl(AppendDateParam(web_service::OpenAccountUrl()));
}

UINT OpenAccountFrame::CreateAndLoad(HWND main_window) {
  // A window made earlier by the caller is reused. Failure gives 0, the close button's code too.
  if (!m_hWnd && !Create(main_window, L"OpenAccountFrame", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, 0, 0)) {
    return 0;
  }
  CenterWindow();
  return ShowModal();
}

void OpenAccountFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(0); }
