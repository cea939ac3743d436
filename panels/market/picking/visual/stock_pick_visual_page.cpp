/*
 * Keeps a list of securities and runs it as a script in the web application, now and again after
 * later loads. InitPage hooks static callbacks into the web control with the page as user data;
 * OnLoadEnd finds the page through that pointer and calls PushStocksToWeb, the same method a
 * hand-over calls directly. Both routes read the stored list and the pending flag, so SetStocks
 * and SetPushPending have to come before the push. The destructor unhooks the callbacks, since the
 * control holds a raw pointer to the page.
 */
#include "panels/market/picking/visual/stock_pick_visual_page.h"

#include <json/value.h>

#include "base/text/base64_text.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/page_address.h"
#include "src/logmgr/fw_log.h"
#include "web/cef_web_ui.h"
#include "webapi/json_body.h"

namespace picking_visual {

namespace {

webpages::WebPageSpec Spec() {
  webpages::WebPageSpec spec;
  spec.name = "MarketHuShenStockPickVisualPanel";
  spec.container = L"market_stock_pick_visual_container";
  spec.layout = L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_stock_pick_visual_panel.xml";
  spec.build_failure = L"[MarketHuShenStockPickVisualPanel] 创建“可视化选股”窗格失败！！！";
  spec.web_control = L"web";
  spec.tag = "[MarketZhiBoPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_OPENSTOCK}};
  spec.url_key = L"IDR_URL_STOCK_PICK_VISUAL";
  spec.params = webpages::kNoParams;
  return spec;
}

}  // namespace

// Base64 text has no quotes or backslashes, so it can stand inside the script's string literal
// without escaping. An empty list still gives a valid script, with "stockIds" as an empty text;
// for market 1 and code "600000" it is "100600000,".
std::string VisualPushScript(const std::vector<data_center::structs::StkInfo>& stocks) {
  std::string ids;
  for (const data_center::structs::StkInfo& stock : stocks)
    ids += std::to_string(data_center::ToSecurityID(stock.code, stock.market)) + ",";
  Json::Value data(Json::objectValue);
  data["stockIds"] = ids;
  Json::Value root(Json::objectValue);
  root["data"] = data;
  root["type"] = "";
  std::string encoded;
  Base64EncodeBytes(WideToUtf8(CompactJsonBody(root)), encoded);
  return "remoteCallback(\"" + encoded + "\")";
}

MarketHuShenStockPickVisualPanel::MarketHuShenStockPickVisualPanel(const PageCreateContext& context)
    : WebPageOf(context, Spec()) {}

// The load-end user data alone decides who owns the callbacks: if another object has put itself
// there, the control is left as it is.
MarketHuShenStockPickVisualPanel::~MarketHuShenStockPickVisualPanel() {
  // The control may outlive the page: a load end after this must not reach it.
  if (CCefWebUI* control = web(); control && control->load_end_user_data == this) control->ClearLoadCallbacks();
}

// A layout without the web control still makes a page: the result is true, and later pushes find
// no control and do nothing.
bool MarketHuShenStockPickVisualPanel::InitPage() {
  CCefWebUI* control = web();
  if (!control) return true;
  control->loading_callback = &OnLoading;
  control->loading_user_data = this;
  control->load_end_callback = &OnLoadEnd;
  control->load_end_user_data = this;
  control->load_failed_callback = &OnLoadFailed;
  control->load_failed_user_data = this;
  return true;
}

// Calls the default handler itself and returns true whatever the command was, so the result says
// nothing about success.
bool MarketHuShenStockPickVisualPanel::OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) {
  CJsDialogHandlerBase::OnjsCallback(info, web);
  return true;
}

void MarketHuShenStockPickVisualPanel::SetStocks(const std::vector<data_center::structs::StkInfo>& stocks,
                                                 const std::string&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The list is copied because later load ends push it again, long after the caller's vector may
  // be gone.
  stocks_ = stocks;
}

void MarketHuShenStockPickVisualPanel::SetPushPending(bool pending) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  push_pending_ = pending;
}

// The flag is left set after a push. Clearing it here would stop the load ends from repeating the
// list, and a reloaded application would stay empty.
void MarketHuShenStockPickVisualPanel::PushStocksToWeb() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  CCefWebUI* control = web();
  if (!control || !push_pending_) return;
  control->ExecuteJavaScript(VisualPushScript(stocks_));
}

void MarketHuShenStockPickVisualPanel::OnLoading(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogInfo(L"[MarketZhiBoPanel] loading url[%s].", fw::log::RedactUrl(url));
}

void MarketHuShenStockPickVisualPanel::OnLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord&,
                                                 void* user) {
  fw::log::LogDebug(L"[MarketZhiBoPanel] success to load url[%s].", fw::log::RedactUrl(url));
  // |user| is the pointer InitPage stored, so the cast is right only while the user data and this
  // callback are set as a pair.
  if (auto* page = static_cast<MarketHuShenStockPickVisualPanel*>(user)) page->PushStocksToWeb();
}

void MarketHuShenStockPickVisualPanel::OnLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogError(L"[MarketZhiBoPanel] failed to load url[%s].", fw::log::RedactUrl(url));
}

bool RegisterStockPickVisualPage() {
  return page_kit::RegisterKitPage<MarketHuShenStockPickVisualPanel>(MarketHuShenStockPickVisualPanel::kType);
}

}  // namespace picking_visual
