/*
 * Runs one web page class whose type picks the address and usage codes from a table. Commands from
 * the page are answered from the stored quotes or open a stock. Separately, showing, hiding and
 * minimising start and stop the quote feed that keeps those quotes live. The feed, the current row
 * and the start time of a visit sit together in a shared Showing object, so that hiding can still
 * finish when the page's own members are gone.
 */
#include "panels/market/overview/webpages/strategy_page.h"

#include <json/value.h>

#include "base/text/encoding.h"
#include "charts/indicators/zb_explain_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/webpages/get_data_answer.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/overview/webpages/usage_report.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "web/page_json.h"

namespace webpages {

namespace {

// As UrlParam bits, kFull is 1 | 2 | 4 | 8 = 15, kUser is 7 and kTokenProduct is 1 | 4 = 5.
constexpr uint8_t kFull = kToken | kUserId | kProductId | kVersionCode;
constexpr uint8_t kUser = kToken | kUserId | kProductId;
constexpr uint8_t kTokenProduct = kToken | kProductId;
// The source a Rydmor pick opens its stock with.
constexpr uint16_t kRydmorSource = 2;

// The spec is the same for each type except for the address and its parameters. A type without a
// row leaves those two at the spec's defaults.
WebPageSpec StrategySpec(uint16_t type) {
  WebPageSpec spec;
  spec.name = "MarketCeluePanel";
  spec.container = L"market_hs_container";
  spec.layout = L"panel_layout/market_hushenpanel/market_hushen_juece_panel/market_zswd_panel.xml";
  spec.build_failure = L"[MarketZSWDPanel] 创建“策略”窗格失败！！！";
  spec.web_control = L"zswdweb";
  spec.tag = "[MarketCeluePanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_OPENSTOCK},
                   {cefrel::JSONCMD_TYPE_OPEN_PDF}, {cefrel::JSONCMD_TYPE_OPEN_BROWSER}};
  if (const StrategyPageRow* row = FindStrategyRow(type)) {
    spec.url_key = row->url_key;
    spec.params = row->params;
  }
  return spec;
}

}  // namespace

const std::vector<StrategyPageRow>& StrategyPageTable() {
  // The module and event codes are given together or are both null: Hide tests only module before
  // it passes both on.
  static const std::vector<StrategyPageRow> table = {
      {15, L"IDR_URL_DSCP", kFull, "0009", "10021"},
      {16, L"IDR_URL_RDTX", kFull, "0009", "10022"},
      {19, L"IDR_URL_JGDY", kFull, "0009", "10023"},
      {20, L"IDR_URL_JHQF", kFull, "0009", "10020"},
      {21, L"IDR_URL_RMYX", kFull, "0009", "10024"},
      {23, L"IDR_URL_ZZDS", kUser, nullptr, nullptr},
      {24, L"IDR_URL_ZTCL", kUser, nullptr, nullptr},
      {26, L"IDR_URL_ZTBG", kNoParams, nullptr, nullptr},
      {27, L"IDR_URL_JFZB", kUser, nullptr, nullptr},
      {28, L"IDR_URL_QVJT", kTokenProduct, nullptr, nullptr},
      {29, L"IDR_URL_QVXY", kNoParams, nullptr, nullptr},
      {30, L"IDR_URL_JFNC", kNoParams, nullptr, nullptr},
      {31, L"IDR_URL_RDGPC", kNoParams, nullptr, nullptr},
      {32, L"IDR_URL_JZBT", kNoParams, nullptr, nullptr},
      {33, L"IDR_URL_ZZBG", kNoParams, nullptr, nullptr},
      {34, L"IDR_URL_ZZZB", kUser, nullptr, nullptr},
      {35, L"IDR_URL_ZZJT", kTokenProduct, nullptr, nullptr},
      {36, L"IDR_URL_RDBP", kNoParams, nullptr, nullptr},
      {37, L"IDR_URL_BDYX", kNoParams, nullptr, nullptr},
      {39, L"IDR_URL_CLZB", kFull, "0009", "00017"},
      {82, L"IDR_URL_DZJY", kUser, nullptr, nullptr},
  };
  return table;
}

// Null means the type has no row; StrategySpec and Showing both check for it.
const StrategyPageRow* FindStrategyRow(uint16_t type) {
  for (const StrategyPageRow& row : StrategyPageTable()) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// What the page holds while it is on screen. It outlives the page's own members (the kit hides
// a page that goes while shown after they are gone), so the hide releases and reports from here.
struct MarketCeluePanel::Showing {
  grid_models::FullMarketFeed feed{kStrategyQuoteTypes, nullptr};
  const StrategyPageRow* row = nullptr;
  // Set by Show only for a row with usage codes, and read by Hide under the same condition.
  int64_t since = 0;

  void Show() {
    feed.Start();
    if (row && row->module) since = UsageNow();
  }
  // Ends the visit: releases the quotes and reports the time since Show. Minimising the window
  // stops only the feed, so a visit goes on through it and is reported once, when the page hides.
  void Hide() {
    feed.Stop();
    if (row && row->module) SendUsage(row->module, row->event, since, UsageNow());
  }
};

MarketCeluePanel::MarketCeluePanel(const PageCreateContext& context)
    : WebPageOf(context, StrategySpec(context.type)), showing_(std::make_shared<Showing>()) {
  showing_->row = FindStrategyRow(context.type);
  GetMainWndStateSignal().connect(this, &MarketCeluePanel::OnMainWndStateChanged);
}

// Disconnects while the members still exist, so a window state signal cannot reach a page whose
// showing_ is already destroyed.
MarketCeluePanel::~MarketCeluePanel() { disconnect_all(); }

// Moves the address and the usage codes to the new type together. Nothing else of the spec needs
// applying, as the rest does not depend on the type.
void MarketCeluePanel::SetPageType(uint16_t type) {
  const WebPageSpec spec = StrategySpec(type);
  SetAddress(spec.url_key, spec.params);
  showing_->row = FindStrategyRow(type);
}

bool MarketCeluePanel::subscribed() const { return showing_->feed.started(); }

bool MarketCeluePanel::InitPage() {
  // The kit's quote feed re-asks by itself when the link is back; the page only says so.
  FollowLink(L"[MarketZSWDPanel] OnNetStatusChangedCallback 网络状态改变", nullptr);
  Showing* showing = showing_.get();
  // The callbacks capture Showing and not the page, because the hide may run after the page's
  // members are gone. showing_ is passed along so that the raw pointer in them stays valid.
  Follow([showing] { showing->Show(); }, [showing] { showing->Hide(); }, showing_);
  return true;
}

void MarketCeluePanel::OnMainWndStateChanged(int state, HWND window) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // The signal also tells of other windows. A hidden page must not react either: starting the feed
  // here would hold the quotes with no hide to follow and release them.
  if (!manager || window != manager->GetPaintWindow() || !IsVisible()) return;
  // Minimised (0) or hidden (3): nothing on screen reads the quotes.
  if (state == 0 || state == 3) showing_->feed.Stop();
  else showing_->feed.Start();
}

// True means the command ends here, false leaves it to the default handling. A user.info call is
// always taken, even when it is not a get_data request and gets no answer.
bool MarketCeluePanel::OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !manager->GetPaintWindow()) return true;  // a page without a window takes no call
  if (info.cmdline == cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USERINFO)) {
    std::string script;
    const GetDataResult result = GetDataScript(
        info.jsoncode,
        [](int16_t market, const std::string& code, data_center::structs::HStockHq* quote) {
          return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, *quote);
        },
        &script);
    if (result == GetDataResult::kAnswered && web) web->ExecuteJavaScript(script);
    // Only a refused callback name is logged, with the body redacted first; a request of another
    // kind passes silently.
    if (result == GetDataResult::kBadCallback) {
      fw::log::LogWarning(L"[MarketCeluePanel][OnjsCallback]get_data callback is not a name, no answer: %s",
                       Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
    }
    return true;
  }
  if (info.cmdline == cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPENSTOCK)) return OpenRydmorStock(info);
  return false;
}

// Returns false, before anything has been changed, for a call that is not a well-formed pick of
// this type, so that the default handling gets it untouched.
bool MarketCeluePanel::OpenRydmorStock(const cefrel::JsonInfo& info) {
  Json::Value root;
  if (!web_json::ParsePageJson(info.jsoncode, &root) || !root.isObject()) return false;
  // Membership is tested first because operator[] on a non-const Json::Value would add a missing
  // key as null.
  if (!root.isMember("setcode") || !root.isMember("code") || !root.isMember("type")) return false;
  const Json::Value& type = root["type"];
  const Json::Value& code = root["code"];
  if (!type.isString() || type.asString() != kRydmorPick || !code.isString()) return false;
  const Json::Value& setcode = root["setcode"];
  int16_t market = 0;
  // The market may come as a number or as text: 1 and "1" both give 1. Other JSON types are
  // refused.
  if (setcode.isIntegral()) market = static_cast<int16_t>(setcode.asInt());
  else if (setcode.isString()) market = static_cast<int16_t>(std::atoi(setcode.asCString()));
  else return false;

  global::ZBConfigs configs;
  const std::wstring wanted[] = {StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_7"),
                                 StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_8"),
                                 StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_9")};
  // Each known indicator gets an entry, so the unwanted ones are switched off explicitly and not
  // just left out. A wanted one shows only if its own on flag is set as well.
  for (const auto& [name, explain] : ZBExplainMgr::GetInstance().GetExplainMap()) {
    bool on = false;
    // The empty check keeps a text that came back empty from matching an indicator without a name.
    for (const std::wstring& w : wanted) on = on || (!w.empty() && name == w);
    configs.items[name].show = on && explain.on != 0;
  }
  configs.switchStock = true;

  // Without a handler no stock opens, but the call still counts as taken and does not fall back to
  // the default handling.
  if (global::IPageTagHandler* handler = PageTagHandler()) {
    std::unique_ptr<SingleDetailPanelEnterBase> command;
    CreateSingleDetailJPJLEnterCommand(&command);
    // The handler takes ownership of the command and returns the id by which ShowSingleStock
    // refers to it, so this call has to come first.
    const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
    handler->ShowSingleStock(market, Utf8ToWide(code.asString()), std::wstring(), id, 0, kRydmorSource, configs);
  }
  return true;
}

}  // namespace webpages
