/*
 * Hosts a web page in a modal window and listens for one page command that closes it. ShowPage
 * registers the frame with the web control, loads the expanded address and enters the modal loop.
 * OnDestroy undoes the registration while the control still exists, and the destructor makes sure
 * that this step has run.
 */
#include "charts/kline/marks/public_offering_frame.h"

#include <windows.h>

#include "base/util/param_template.h"
#include "src/logmgr/fw_log.h"
#include "web/cef_web_ui.h"
#include "webapi/request_building.h"

DUI_BEGIN_MESSAGE_MAP(PublicOfferingFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"close_btn", PublicOfferingFrame::OnCloseClick)
DUI_END_MESSAGE_MAP()

PublicOfferingFrame::PublicOfferingFrame(HWND parent) {
  Create(parent, L"K线标记-公募变动", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
         WS_EX_LEFT, 0, 0, 0, 0);
}

PublicOfferingFrame::~PublicOfferingFrame() {
  // DestroyWindow delivers WM_DESTROY before it returns, so this class's OnDestroy still runs;
  // once the base destructor is reached, the override would no longer be called.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void PublicOfferingFrame::InitWindow() {
  if (m_hWnd) web_ = dynamic_cast<CCefWebUI*>(m_PaintManager.FindControl(L"cef_web"));
}

LRESULT PublicOfferingFrame::OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (registered_ && web_) UnregisterListener();
  // Both fields are reset, so a further call cannot unregister twice or use the control after the
  // base class has handled the message.
  registered_ = false;
  web_ = nullptr;
  return FrameBase::OnDestroy(msg, wp, lp, handled);
}

bool PublicOfferingFrame::RegisterListener() {
  return web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_CLICKID), this);
}

void PublicOfferingFrame::UnregisterListener() { web_->UnRegOnjsCallback(this); }

void PublicOfferingFrame::RegClickIdCallback() {
  if (!web_) return;
  registered_ = RegisterListener();
  // A failed registration does not stop ShowPage: the page still loads, and close_btn still closes
  // the window.
  if (!registered_) fw::log::LogError(L"[PublicOfferingFrame] JSONCMD_TYPE_CLICKID OnjsCallback 注册失败");
}

UINT PublicOfferingFrame::ShowPage(const std::wstring& reportDate, const std::wstring& code,
                                   const std::function<void(DuiLib::WindowImplBase*)>& beforeModal) {
  if (!m_hWnd) return 0;
  CenterWindow();
  if (web_) {
    // Registered before loading, so a command sent early by the page already has its listener.
    RegClickIdCallback();
    CParamTemplate params;
    params.SetParam(L"REPORTDATE", reportDate.c_str());
    params.SetParam(L"CODE", code.c_str());
    page_url_ = AppendDateParam(params.ExpandToStr(GetUrlTemplate(L"IDR_URL_PUBLIC_OFFERING_TAG_FRAME").c_str()));
    web_->LoadUrl(page_url_);
  }
  if (beforeModal) beforeModal(this);
  return ShowModal();
}

void PublicOfferingFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  // The close is posted, not carried out here, so the base handler below finishes before the
  // message loop takes the window down.
  if (m_hWnd) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  CJsDialogHandlerBase::OnjsCallback(info, control);
}

void PublicOfferingFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(0); }
