/*
 * Fills a market overview page from three kinds of source: block data read locally, quotes pushed
 * in through the controller's handler, and fund flows asked of the web service. Creation draws the
 * local charts first, then loads the web view, hooks up the controller and asks for the north
 * flow; the south flow waits for a click. Clicks and combo choices arrive in Notify, change one
 * remembered setting and redraw its chart with the other setting unchanged. Live updates run only
 * while the page is shown and the main window is neither minimised nor hidden, which SetShown and
 * OnMainWndState settle between them.
 */
#include "panels/market/picking/trend/market_trend_analysis_panel.h"

#include <map>
#include <vector>

#include "charts/kline/kline_chart_panel.h"
#include "data_center/blocks/block_file_data.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/picking/trend/stock_connect_flows.h"
#include "panels/market/picking/trend/trend_history.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/line_chart_ui.h"
#include "ui/controls/polygon_label_ui.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_trendanalysis_panel.xml";
constexpr const char* kOpenWeb = "open.web";
constexpr int kIntradayPeriod = 100;
constexpr int kMainWndMinimised = 0;
constexpr int kMainWndHidden = 3;

struct IndexChart {
  const wchar_t* name;
  int16_t market;
  const wchar_t* code;
};
// Row i configures indexCharts_[i]: Roles binds the control by the row's name and SetupControls
// gives it the row's stock, so a row's position ties both steps together.
constexpr IndexChart kIndexChartSpecs[MarketTrendAnalysisPanel::kIndexCharts] = {
    {L"fchart_zhishu_szzs", 1, L"000001"},
    {L"fchart_zhishu_hs300", 1, L"000300"},
    {L"fchart_zhishu_szcz", 0, L"399001"},
    {L"fchart_zhishu_cyzs", 0, L"399006"},
};

// The combos' texts of the days shown; 0 for any other text.
int DaysOfText(const std::wstring& text) {
  // The text must match exactly. A month counts as 20 days, so half a year is 6 * 20 = 120 and a
  // year 12 * 20 = 240.
  static const std::map<std::wstring, int> kDays = {
      {L"最近一个月", 20}, {L"最近三个月", 60}, {L"最近半年", 120}, {L"最近一年", 240}};
  const auto it = kDays.find(text);
  return it == kDays.end() ? 0 : it->second;
}

// The block store's day list of a breadth kind: it keeps kinds 1, 3, 8, 7 in that order, the
// page's kinds are 1, 3, 7, 8.
int DayListOfKind(int kind) {
  // Kinds 0 and 1 map straight across while the last two swap: kind 2 reads list 3 and kind 3
  // reads list 2. The mask keeps the index inside the table, so a kind of 4 would read list 0.
  static const int kLists[4] = {0, 1, 3, 2};
  return kLists[kind & 3];
}

}  // namespace

MarketTrendAnalysisPanel::MarketTrendAnalysisPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      CJsDialogHandlerBase(context.manager ? context.manager->GetPaintWindow() : nullptr),
      north_([this](bool ok, const data_web_signal::GetSnFundDataRsp& rsp) { OnNorthFlowRsp(ok, rsp); }),
      south_([this](bool ok, const data_web_signal::GetSnFundSouthDataRsp& rsp) { OnSouthFlowRsp(ok, rsp); }),
      controller_(std::make_unique<MarketHuShenToolTrendAnalysisController>()) {
  GetMainWndStateSignal().connect(this, &MarketTrendAnalysisPanel::OnMainWndState);
}

MarketTrendAnalysisPanel::~MarketTrendAnalysisPanel() {
  // The show and hide callbacks given to Follow hold this slot, not the page. Emptying it turns a
  // late call into a no-op. The slot is itself null when OnCreated never ran.
  if (alive_) *alive_ = nullptr;
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
  // The web view holds raw pointers to this page, as callback and as popup handler, so both are
  // withdrawn before the page goes.
  if (web_) {
    web_->UnRegOnjsCallback(this);
    web_->popup_handler = nullptr;
  }
  disconnect_all();
  // The controller has this page as its handler, so it is destroyed here, while the members its
  // calls would touch still exist.
  controller_.reset();
}

std::vector<page_kit::RoleBinding> MarketTrendAnalysisPanel::Roles() {
  // Each part the layout lacks is skipped; the page shows the rest.
  std::vector<page_kit::RoleBinding> roles;
  // A control that is not found leaves its pointer null, which is why the users of these pointers
  // test them first.
  for (int i = 0; i < kIndexCharts; ++i) {
    roles.push_back(page_kit::OptionalRole("index_" + std::to_string(i), kIndexChartSpecs[i].name, &indexCharts_[i]));
  }
  roles.push_back(page_kit::OptionalRole("distribution", L"barchart", &barChart_));
  roles.push_back(page_kit::OptionalRole("breadth_trend", L"linechart", &lineChart_));
  roles.push_back(page_kit::OptionalRole("heat_label", L"market_heat_label", &heatLabel_));
  roles.push_back(page_kit::OptionalRole("heat", L"market_heat_db", &heatDashboard_));
  roles.push_back(page_kit::OptionalRole("web", L"dsfx_web", &web_));
  roles.push_back(page_kit::OptionalRole("north_flow", L"linechart_bx", &northChart_));
  roles.push_back(page_kit::OptionalRole("south_flow", L"linechart_nx", &southChart_));
  return roles;
}

bool MarketTrendAnalysisPanel::OnCreated() {
  SetupControls();
  SetupWeb();
  // The handler is set before Follow can lead to SetShown, so the controller has somewhere to
  // deliver by the time it is started.
  controller_->SetHandler(this);
  RequestNorthFlow();
  // The result is remembered so that the destructor removes only a notifier that was really added.
  if (GetManager()) notifying_ = GetManager()->AddNotifier(this);
  // The kit runs the last hide after this class's members are gone when the page goes shown.
  alive_ = std::make_shared<MarketTrendAnalysisPanel*>(this);
  Follow(
      [alive = alive_] {
        if (MarketTrendAnalysisPanel* page = *alive) page->SetShown(true);
      },
      [alive = alive_] {
        if (MarketTrendAnalysisPanel* page = *alive) page->SetShown(false);
      },
      alive_);
  return true;
}

void MarketTrendAnalysisPanel::SetupControls() {
  for (int i = 0; i < kIndexCharts; ++i) {
    CKLineChartPanelUI* chart = indexCharts_[i];
    if (!chart) continue;
    chart->SetPeriod(kIntradayPeriod);
    chart->SetWatchListKeys(true);
    chart->SetStock(kIndexChartSpecs[i].market, kIndexChartSpecs[i].code, true, 0x7fffffff, 0);
    chart->SetOwnerFlag(false);
  }
  // The gauge and its label change together or not at all. They show zero and dashes until
  // OnUpDownStatHq brings the first usable quote.
  if (heatDashboard_ && heatLabel_) {
    heatDashboard_->SetValue(0.0);
    heatDashboard_->Invalidate();
    heatLabel_->SetText(L"---");
  }
  if (barChart_) DrawRangeDistribution(barPeriod_);
  if (lineChart_) DrawBreadthTrend(lineKind_);
}

void MarketTrendAnalysisPanel::SetupWeb() {
  if (!web_) return;
  // The popup handler and the script callback are in place before the address is loaded, so a page
  // that calls out at once is heard. A failed registration is only logged and the page still
  // loads.
  web_->popup_handler = this;
  jsRegistered_ = web_->RegOnjsCallback(kOpenWeb, this);
  if (!jsRegistered_) fw::log::LogError(L"[MarketTrendAnalysisPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败");
  web_->LoadUrl(webpages::PageAddress(L"IDR_URL_TREND_ANALYSIS", webpages::kNoParams));
}

void MarketTrendAnalysisPanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  // The main handler, when there is one, gets the message first; the base class then handles the
  // same message as well.
  if (mainJsHandler_) mainJsHandler_->OnjsCallback(info, control);
  CJsDialogHandlerBase::OnjsCallback(info, control);
}

bool MarketTrendAnalysisPanel::OnBeforePopup(std::wstring, CCefWebUI*) { return false; }

void MarketTrendAnalysisPanel::SetIndexChartsVisible(bool visible) {
  for (CKLineChartPanelUI* chart : indexCharts_) {
    if (chart) chart->OnVisible(visible);
  }
}

void MarketTrendAnalysisPanel::SetShown(bool shown) {
  SetIndexChartsVisible(shown);
  shown ? controller_->Start() : controller_->Stop();
  // This records whether the page itself is shown. OnMainWndState reads it but leaves it alone, so
  // a page that was shown before minimising resumes on restore.
  visible_ = shown;
}

void MarketTrendAnalysisPanel::OnMainWndState(int state, HWND window) {
  // Messages for other windows are ignored, and so are those that come while the page is hidden;
  // otherwise restoring the window would start updates for a page nobody sees.
  if (!GetManager() || window != GetManager()->GetPaintWindow() || !visible_) return;
  // States 0 and 3 stop the updates and any other state starts them, so two such states in a row
  // call Start twice.
  const bool active = state != kMainWndMinimised && state != kMainWndHidden;
  SetIndexChartsVisible(active);
  active ? controller_->Start() : controller_->Stop();
}

void MarketTrendAnalysisPanel::Notify(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  bool ours = false;
  // The notifier hears controls outside this page too, so the parents are walked until this page
  // is met. A null sender never enters the loop and returns below, before its name is read.
  for (DuiLib::CControlUI* c = sender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  const std::wstring type = msg.sType.GetData();
  const std::wstring name = sender->GetName().GetData();
  if (type == DUI_MSGTYPE_CLICK) {
    // Both handlers get each click and ignore names missing from their own table, so the calls
    // need no branching here.
    OnBarPeriodClick(name);
    OnTrendKindClick(name);
    if (name == L"op_nxzj") RequestSouthFlow();
  } else if (type == DUI_MSGTYPE_ITEMSELECT) {
    if (name == L"com_period_1") OnDaysSelect(msg, true);
    if (name == L"com_period_2") OnDaysSelect(msg, false);
  }
}

void MarketTrendAnalysisPanel::OnBarPeriodClick(const std::wstring& name) {
  // The value is a period index, not a number of days: the button ending in day_20 gives 2.
  static const std::map<std::wstring, int> kPeriods = {
      {L"op_fjtj_day_1", 0}, {L"op_fjtj_day_5", 1}, {L"op_fjtj_day_20", 2}};
  const auto it = kPeriods.find(name);
  if (it == kPeriods.end()) return;
  barPeriod_ = it->second;
  DrawRangeDistribution(barPeriod_);
}

void MarketTrendAnalysisPanel::OnTrendKindClick(const std::wstring& name) {
  static const std::map<std::wstring, int> kKinds = {
      {L"op_qsdt_zd", 0}, {L"op_qsdt_zdt", 1}, {L"op_qsdt_cxg", 2}, {L"op_qsdt_day_dxtp", 3}};
  const auto it = kKinds.find(name);
  if (it == kKinds.end()) return;
  lineKind_ = it->second;
  DrawBreadthTrend(lineKind_);
}

void MarketTrendAnalysisPanel::OnDaysSelect(DuiLib::TNotifyUI& msg, bool bars) {
  auto* combo = dynamic_cast<DuiLib::CComboUI*>(msg.pSender);
  if (!combo) return;
  // With no item selected the count becomes 0, just as for an unknown text, and the earlier
  // setting stays.
  DuiLib::CControlUI* item = combo->GetItemAt(combo->GetCurSel());
  const int days = item ? DaysOfText(item->GetText().GetData()) : 0;
  if (days == 0) return;
  if (bars) {
    barDays_ = days;
    DrawRangeDistribution(barPeriod_);
  } else {
    linePoints_ = days;
    DrawBreadthTrend(lineKind_);
  }
}

void MarketTrendAnalysisPanel::DrawRangeDistribution(int period) {
  if (!barChart_) return;
  std::map<int32_t, std::vector<data_center::UdeRecord>> byDate;
  // A period never loaded keeps what the chart shows.
  if (!data_center::BlockFileData::GetInstance().GetUdePercentDay(period, byDate)) return;
  // The period picks the data and barDays_ limits how much is drawn. After the day_5 button and
  // the half-year choice, period 1 is loaded and 120 is passed on.
  barChart_->SetData(trend::RangeDistribution(byDate, barDays_));
  barChart_->Invalidate();
}

void MarketTrendAnalysisPanel::DrawBreadthTrend(int kind) {
  const trend::BreadthNames names = trend::BreadthNamesOf(kind);
  DuiLib::CControlUI* up = GetManager() ? GetManager()->FindSubControlByName(this, L"label_up") : nullptr;
  DuiLib::CControlUI* down = GetManager() ? GetManager()->FindSubControlByName(this, L"label_down") : nullptr;
  // The captions follow the kind even when the chart is absent, and change only as a pair, so they
  // cannot name two different kinds.
  if (up && down) {
    up->SetText(names.first);
    down->SetText(names.second);
  }
  if (!lineChart_) return;
  const trend::BreadthTrend trend = trend::BreadthTrendOf(
      data_center::BlockFileData::GetInstance().ude_day_list(DayListOfKind(kind)), linePoints_, names);
  lineChart_->SetData(trend.axis, trend.series, trend.tips);
  lineChart_->Invalidate();
}

void MarketTrendAnalysisPanel::SetLabel(const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* label = GetManager() ? GetManager()->FindSubControlByName(this, name) : nullptr) {
    label->SetText(text.c_str());
  }
}

void MarketTrendAnalysisPanel::SetBar(const wchar_t* bar, const wchar_t* up, const wchar_t* down,
                                      const trend::SummaryBar& summary) {
  DuiLib::CControlUI* found = GetManager() ? GetManager()->FindSubControlByName(this, bar) : nullptr;
  // The cast yields null for a missing control or one of another type; the two texts are still set
  // then.
  if (auto* segments = dynamic_cast<CPolygonMultiLabelUI*>(found)) segments->SetItems(summary.segments, true);
  SetLabel(up, summary.upText);
  SetLabel(down, summary.downText);
}

void MarketTrendAnalysisPanel::OnUpDownStatHq(const data_center::structs::HStockHq& quote) {
  const std::optional<trend::BreadthSummary> s = trend::SummarizeBreadth(quote);
  // A quote that gives no summary leaves the bars, the texts and the gauge as they were.
  if (!s) return;
  SetBar(L"up_down_summary_label", L"up_label", L"down_label", s->upDown);
  SetBar(L"up_down_limit_summary_label", L"up_limit_label", L"down_limit_label", s->limits);
  if (heatDashboard_ && heatLabel_) {
    heatLabel_->SetText(s->heatText.c_str());
    heatDashboard_->SetValue(s->heat);
    heatDashboard_->Invalidate();
  }
}

void MarketTrendAnalysisPanel::OnBreakStatHq(const data_center::structs::HStockHq& quote) {
  const trend::BreakSummary s = trend::SummarizeBreaks(quote);
  SetBar(L"break_high_low_summary_label", L"break_his_high_label", L"break_his_low_label", s.highLow);
  SetBar(L"cross_ma5_summary_label", L"cross_ma5_label", L"dn_cross_ma5_label", s.ma5);
}

void MarketTrendAnalysisPanel::RequestNorthFlow() {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  CParamTemplate params;
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_HSGT_SNFUNDDATA", params);
  // The id is kept before the request goes out, so the answer can be matched however soon it
  // comes.
  north_.Keep(request.id);
  web->GetSnFundDataInfo(request);
}

void MarketTrendAnalysisPanel::RequestSouthFlow() {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  CParamTemplate params;
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_HSGT_SNFUND_SOUTH", params);
  south_.Keep(request.id);
  web->GetSnFundSouthInfo(request);
}

void MarketTrendAnalysisPanel::OnNorthFlowRsp(bool ok, const data_web_signal::GetSnFundDataRsp& rsp) {
  // A failed or empty answer keeps what the chart shows.
  if (!ok || !northChart_ || rsp.history.empty()) return;
  const trend::NorthFlowChart chart = trend::NorthFlowChartOf(rsp.history);
  northChart_->SetDataEx(chart.axis, chart.series, chart.tips);
}

void MarketTrendAnalysisPanel::OnSouthFlowRsp(bool ok, const data_web_signal::GetSnFundSouthDataRsp& rsp) {
  // As with the north flow, a failed or empty answer leaves the earlier chart standing.
  if (!ok || !southChart_ || rsp.trend.empty()) return;
  const trend::SouthFlowChart chart = trend::SouthFlowChartOf(rsp.trend);
  // A part of the day fills only its share of the width.
  southChart_->SetAutoPointCount(false);
  southChart_->SetPointCount(trend::kSouthPoints);
  southChart_->SetData(chart.axis, chart.series, chart.tips);
}

void RegisterMarketTrendAnalysisPage() {
  page_kit::RegisterKitPage<MarketTrendAnalysisPanel>(MarketTrendAnalysisPanel::kType);
}
