/*
 * Runs one web page whose script function may be asked for before the page has loaded. The spec
 * built here goes to the base class, and InitPage hangs static callbacks on the control with the
 * page as their user data. A load end marks the page as loaded and runs a request that
 * ShowAttention had to park.
 */
#include "panels/market/picking/webpages/shareholders_monitoring_page.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/webpages/gs_strategy_page.h"
#include "panels/market/overview/webpages/page_address.h"
#include "src/logmgr/fw_log.h"

namespace picking_webpages {

namespace {

webpages::WebPageSpec Spec() {
  webpages::WebPageSpec spec;
  spec.name = "MarketHuShenShareholdersMonitoringPanel";
  spec.container = L"market_hs_container";
  spec.layout = L"panel_layout/market_shareholdersmonitoring_panel.xml";
  spec.build_failure = L"[MarketZhiBoPanel] 创建“沪深股东监控”窗格失败！！！";
  spec.web_control = L"xuanguWeb";
  spec.tag = "[MarketZhiBoPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_OPEN_WEB}};
  spec.url_key = L"IDR_URL_SHAREHOLDERS_MONITORING";
  spec.params = webpages::kUserId;
  return spec;
}

}  // namespace

MarketHuShenShareholdersMonitoringPanel::MarketHuShenShareholdersMonitoringPanel(const PageCreateContext& context)
    : WebPageOf(context, Spec()) {}

// Clears the callbacks only while the control's user data is still this page, so a set that
// another owner has hung on since stays in place.
MarketHuShenShareholdersMonitoringPanel::~MarketHuShenShareholdersMonitoringPanel() {
  // The control may outlive the page: a load end after this must not reach it.
  if (CCefWebUI* control = web(); control && control->load_end_user_data == this) control->ClearLoadCallbacks();
}

bool MarketHuShenShareholdersMonitoringPanel::InitPage() {
  CCefWebUI* control = web();
  // Without a control no load end can come, so a later ShowAttention only leaves its flag set.
  if (!control) return true;
  // Hung on after the load began: the load's callbacks reach the UI thread only after this.
  control->loading_callback = &OnLoading;
  control->loading_user_data = this;
  control->load_end_callback = &OnLoadEnd;
  // OnLoadEnd casts this pointer back to the page, and the destructor compares it to tell whether
  // the callbacks are still its own.
  control->load_end_user_data = this;
  control->load_failed_callback = &OnLoadFailed;
  control->load_failed_user_data = this;
  return true;
}

void MarketHuShenShareholdersMonitoringPanel::ShowAttention() {
  if (page_loaded_) {
    RunAttention();
  } else {
    attention_pending_ = true;
  }
}

void MarketHuShenShareholdersMonitoringPanel::RunAttention() {
  // Cleared before the control is looked up, so a request that finds no control is dropped, not
  // kept.
  attention_pending_ = false;
  if (CCefWebUI* control = web()) control->ExecuteJavaScript("attention()");
}

void MarketHuShenShareholdersMonitoringPanel::OnLoading(const std::wstring& url, const cefrel::LoadStateRecord&,
                                                        void*) {
  fw::log::LogInfo(L"[MarketZhiBoPanel] loading url[%s].", fw::log::RedactUrl(url));
}

void MarketHuShenShareholdersMonitoringPanel::OnLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord&,
                                                        void* user) {
  fw::log::LogDebug(L"[MarketHuShenShareholdersMonitoringPanel] success to load url[%s].", fw::log::RedactUrl(url));
  auto* page = static_cast<MarketHuShenShareholdersMonitoringPanel*>(user);
  if (!page) return;
  // Stays true through later reloads, so from here on ShowAttention no longer parks a request.
  page->page_loaded_ = true;
  if (page->attention_pending_) page->RunAttention();
}

// Leaves both flags alone: a parked request waits for a later load that succeeds.
void MarketHuShenShareholdersMonitoringPanel::OnLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord&,
                                                           void*) {
  fw::log::LogError(L"[MarketZhiBoPanel] failed to load url[%s].", fw::log::RedactUrl(url));
}

// Adds up the two registrations: 2 when both types were free, 1 when one already had a page.
int RegisterPickingWebPages() {
  return page_kit::RegisterPageCreator(MarketHuShenToolGsStrategyPanel::kType,
                                       page_kit::KitPageCreator<MarketHuShenToolGsStrategyPanel>()) +
         page_kit::RegisterPageCreator(MarketHuShenShareholdersMonitoringPanel::kType,
                                       page_kit::KitPageCreator<MarketHuShenShareholdersMonitoringPanel>());
}

}  // namespace picking_webpages
