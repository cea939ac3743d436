/*
 * Sends two gene-extraction requests for one sample, one against past stretches and one against
 * recent bars, and shows each reply in its own half of the page. ShowSampleResult or the
 * recalculate button starts the pair; each request turns the main tab to waiting, and the second
 * reply turns it back. A row selected in either grid then loads that match into the chart and
 * labels of its half. The date pickers are the page's store of the sample and custom ranges: each
 * request reads its dates back from them.
 */
#include "panels/market/tools/pick/gene_result_panel.h"

#include <cwchar>
#include <memory>
#include <string>

#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/pick/gene_dates.h"
#include "panels/market/tools/pick/gene_extract_body.h"
#include "panels/market/tools/pick/gene_match_labels.h"
#include "panels/market/tools/pick/gene_statistic_rows.h"
#include "panels/market/tools/sector/item_layout.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/tool_pages/gene_position_models.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace gene_result_page {

using data_web_signal::GetGeneExtractRsp;

constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
constexpr const wchar_t* kGridHis = L"grid_stock_list_his";
constexpr const wchar_t* kGridRecent = L"grid_stock_list_recent";
constexpr int kDailyPeriod = 0;
constexpr int kCompactChart = 1;
// The last column that stays put: code and name do not scroll sideways.
constexpr int kFrozenColumn = 1;
// No last-bar limit for a chart's SetStock.
constexpr int kOpenEnd = 2147483647;

// This and the next helpers accept a null control, because many of the page's roles are optional
// and the callers do not test them.
void SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

void ShowText(DuiLib::CControlUI* control, const std::wstring& text) {
  if (control) control->SetText(text.c_str());
}

void ShowControl(DuiLib::CControlUI* control, bool visible) {
  if (control) control->SetVisible(visible);
}

// GetName returns a DuiLib string whose comparison is by text, so this does not compare pointers.
bool Named(DuiLib::CControlUI* control, const wchar_t* name) {
  return control && control->GetName() == name;
}

// The picker shows |date| (yyyymmdd) as its selected day.
void ShowDate(DuiLib::CDateTimeExUI* picker, int32_t date) {
  if (!picker) return;
  // Clearing the whole structure first leaves no time of day or weekday from an earlier selection;
  // 20210104 then sets year 2021, month 1 and day 4.
  picker->selectedDate = SYSTEMTIME{};
  picker->selectedDate.wYear = static_cast<WORD>(date / 10000);
  picker->selectedDate.wMonth = static_cast<WORD>(date / 100 % 100);
  picker->selectedDate.wDay = static_cast<WORD>(date % 100);
  picker->UpdateDateText();
  picker->Invalidate();
}

// The inverse of ShowDate: (2021 * 100 + 1) * 100 + 4 is 20210104. The WORD fields are promoted to
// int, so the product does not wrap at 16 bits. A picker missing from the layout counts as date 0.
int32_t DateOf(const DuiLib::CDateTimeExUI* picker) {
  if (!picker) return 0;
  return (picker->selectedDate.wYear * 100 + picker->selectedDate.wMonth) * 100 + picker->selectedDate.wDay;
}

}  // namespace gene_result_page

namespace grp = gene_result_page;

MarketHuShenToolGeneResultPanel::MarketHuShenToolGeneResultPanel(const PageCreateContext& context)
    : MarketHuShenToolGeneResultPanel(context, kLayout) {}

// Each half has its own request tracker, so a history and a recent request can be out at the same
// time and their replies may come in either order.
MarketHuShenToolGeneResultPanel::MarketHuShenToolGeneResultPanel(const PageCreateContext& context, std::wstring layout)
    : KitPageOn(context, std::move(layout)),
      history_([this](bool ok, const data_web_signal::GetGeneExtractRsp& reply) { OnHistoryReply(ok, reply); }),
      recent_([this](bool ok, const data_web_signal::GetGeneExtractRsp& reply) { OnRecentReply(ok, reply); }) {}

// The grid handlers capture this, so they are taken off before the page's members go. As the grids
// are optional, either may be null here.
MarketHuShenToolGeneResultPanel::~MarketHuShenToolGeneResultPanel() {
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
  if (grid_his_) grid_his_->OnNotify.Remove(this);
  if (grid_recent_) grid_recent_->OnNotify.Remove(this);
}

DuiLib::CControlUI* MarketHuShenToolGeneResultPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, grp::kKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

// Only the main tab and the two sample pickers are required: the waiting state is shown on the
// one, and the sample dates of every request are read from the others. A layout may leave out the
// rest, down to a whole half.
std::vector<page_kit::RoleBinding> MarketHuShenToolGeneResultPanel::Roles() {
  using page_kit::OptionalRole;
  using page_kit::Role;
  return {
      Role("tab_main", L"tab_main", &tab_main_),
      OptionalRole("tab_left", L"tab_gene_result_left", &tab_left_),
      OptionalRole("tab_right", L"tab_gene_result_right", &tab_right_),
      OptionalRole("code", L"lbStockCode", &lb_stock_code_),
      OptionalRole("name", L"lbStockName", &lb_stock_name_),
      OptionalRole("total", L"lbTotal", &lb_total_),
      Role("sample_from", L"sample_from_datetime", &sample_from_),
      Role("sample_to", L"sample_to_datetime", &sample_to_),
      OptionalRole("compare_from", L"compare_from_datetime", &compare_from_),
      OptionalRole("compare_to", L"compare_to_datetime", &compare_to_),
      OptionalRole("compare_dates", L"container_compare_date", &container_compare_date_),
      OptionalRole("interval_description", L"lbIntervalDescription", &lb_interval_description_),
      OptionalRole("statistics", L"list_statistic", &list_statistic_),
      OptionalRole("grid_his", grp::kGridHis, &grid_his_),
      OptionalRole("chart_his", L"kchart_his", &kchart_his_),
      OptionalRole("name_code_his", L"lbStockNameCodeKHistory", &lb_name_code_his_),
      OptionalRole("interval_his", L"lbIntervalDateKHistory", &lb_interval_his_),
      OptionalRole("similarity_his", L"lbSimilarityKHistory", &lb_similarity_his_),
      OptionalRole("grid_recent", grp::kGridRecent, &grid_recent_),
      OptionalRole("chart_recent", L"kchart_recent", &kchart_recent_),
      OptionalRole("name_code_recent", L"lbStockNameCodeKRecent", &lb_name_code_recent_),
      OptionalRole("interval_recent", L"lbIntervalDateKRecent", &lb_interval_recent_),
      OptionalRole("similarity_recent", L"lbSimilarityKRecent", &lb_similarity_recent_),
  };
}

bool MarketHuShenToolGeneResultPanel::OnCreated() {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return true;
  for (CGridCtrlUI* grid : {grid_his_, grid_recent_}) {
    if (!grid) continue;
    // The lambda keeps the grid it was added to, so one handler serves both halves and can check
    // the sender against it.
    grid->OnNotify.Add(this, [this, grid](void* param) { return OnGridNotify(grid, param); });
  }
  for (CKLineChartPanelUI* chart : {kchart_his_, kchart_recent_}) {
    if (!chart) continue;
    chart->SetShowMode(grp::kCompactChart);
    chart->SetPeriod(grp::kDailyPeriod);
  }
  for (DuiLib::CDateTimeExUI* picker : {sample_from_, sample_to_, compare_from_, compare_to_}) {
    if (picker) picker->weekendsDisabled = true;
  }
  // Brings the comparison controls into line with the mode before the page is first seen; no
  // request goes out until a sample arrives.
  SetCompareMode(gene_analysis::kCompareHistory);
  notifying_ = manager->AddNotifier(this);
  return true;
}

// Switching the mode sends nothing: the new mode takes effect at the next recalculation. The
// custom date pickers and the interval description take turns, so showing one hides the other.
void MarketHuShenToolGeneResultPanel::SetCompareMode(int32_t mode) {
  compare_mode_ = mode;
  const bool custom = mode == gene_analysis::kCompareCustom;
  grp::ShowControl(container_compare_date_, custom);
  grp::ShowControl(lb_interval_description_, !custom);
}

// Takes over a new sample from its first and last bar times. The security and the pickers must be
// filled before the requests at the end, since RequestGeneExtract takes its input from them and
// not from arguments.
void MarketHuShenToolGeneResultPanel::ShowSampleResult(uint16_t market, const std::wstring& name,
                                                       const std::wstring& code, int64_t first_time,
                                                       int64_t last_time) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A custom comparison chosen for the previous sample does not carry over to this one.
  SetCompareMode(gene_analysis::kCompareHistory);
  sample_market_ = static_cast<int16_t>(market);
  sample_code_ = code;
  sample_name_ = name;
  grp::ShowText(lb_stock_code_, code);
  grp::ShowText(lb_stock_name_, name);
  const int32_t start = gene_analysis::DateOfKLineTime(first_time);
  const int32_t end = gene_analysis::DateOfKLineTime(last_time);
  // The custom range starts out equal to the sample's range, so a switch to custom comparison
  // begins with valid dates in its pickers.
  grp::ShowDate(sample_from_, start);
  grp::ShowDate(compare_from_, start);
  grp::ShowDate(sample_to_, end);
  grp::ShowDate(compare_to_, end);
  // Both requests are needed: the main tab leaves its waiting page only when the two done flags
  // are up.
  RequestGeneExtract(gene_analysis::kCompareHistory);
  RequestGeneExtract(gene_analysis::kCompareRecent);
}

// Sends one request from the current security and picker dates. Every type but kCompareRecent
// belongs to the left half, so history and custom comparisons share one tracker, one done flag and
// one grid.
void MarketHuShenToolGeneResultPanel::RequestGeneExtract(int32_t compared_type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  grp::SelectTab(tab_main_, kWaitingPage);
  gene_analysis::GeneExtractInput input;
  input.market = sample_market_;
  input.code = sample_code_;
  input.sample_start = grp::DateOf(sample_from_);
  input.sample_end = grp::DateOf(sample_to_);
  input.compared_type = compared_type;
  // Filled in for every type; GeneExtractBody puts the sample's dates in their place unless the
  // type is custom.
  input.custom_start = grp::DateOf(compare_from_);
  input.custom_end = grp::DateOf(compare_to_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  CParamTemplate params;
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_GENE_EXTRACT", params);
  request.headers["Content-Type"] = "application/json";
  request.body = gene_analysis::GeneExtractBody(input);
  // The id is kept and the done flag lowered before the request is sent, so that even a reply
  // arriving during the call would find both in place.
  if (compared_type == gene_analysis::kCompareRecent) {
    recent_.Keep(request.id);
    recent_done_ = false;
  } else {
    history_.Keep(request.id);
    history_done_ = false;
  }
  web->GetGeneExtract(request);
}

void MarketHuShenToolGeneResultPanel::OnHistoryReply(bool ok, const data_web_signal::GetGeneExtractRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Raised for a failure as well, so that a failed half cannot hold the page on waiting; the left
  // tab then tells failure, no match and results apart.
  history_done_ = true;
  if (!ok) {
    grp::SelectTab(tab_left_, kFailedPage);
  } else if (reply.dataList.empty()) {
    // The grid, the count and the statistics keep the last matches shown.
    grp::SelectTab(tab_left_, kNoMatchPage);
  } else {
    FillStatistics(reply.summary);
    // The count is the number of rows in this reply.
    grp::ShowText(lb_total_, std::to_wstring(reply.dataList.size()));
    if (grid_his_) {
      auto* model = new GridModelGeneStock;
      model->SetData(reply.dataList, false);
      // Selecting its first row brings that match to the chart and the labels.
      grid_his_->SetDataModel(model, grp::kFrozenColumn);
    }
    // This changes the left half only. While the recent reply is still out, the main tab goes on
    // showing its waiting page.
    grp::SelectTab(tab_left_, kResultsPage);
  }
  LeaveWaitingWhenBothAnswered();
}

void MarketHuShenToolGeneResultPanel::OnRecentReply(bool ok, const data_web_signal::GetGeneExtractRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  recent_done_ = true;
  if (!ok) {
    grp::SelectTab(tab_right_, kFailedPage);
  } else {
    // An empty answer still replaces the rows: they belonged to another sample.
    if (grid_recent_) {
      auto* model = new GridModelGeneStock;
      model->SetData(reply.dataList, true);
      grid_recent_->SetDataModel(model, grp::kFrozenColumn);
    }
    // The no-match page is chosen after the model has been replaced, so an empty reply leaves no
    // old rows behind it.
    grp::SelectTab(tab_right_, reply.dataList.empty() ? kNoMatchPage : kResultsPage);
  }
  LeaveWaitingWhenBothAnswered();
}

// Called at the end of both reply handlers, so whichever reply comes second makes the switch. With
// history answered and recent still out, the flags are true and false and the page stays on
// waiting. The main tab's results page also carries the halves' failure and no-match pages.
void MarketHuShenToolGeneResultPanel::LeaveWaitingWhenBothAnswered() {
  if (history_done_ && recent_done_) grp::SelectTab(tab_main_, kResultsPage);
}

// Rebuilds the list from nothing on each call: one item per statistic row, with its cells filled
// by control name.
void MarketHuShenToolGeneResultPanel::FillStatistics(const data_web_signal::GeneExtractSummary& summary) {
  if (!list_statistic_) return;
  // Emptied before the manager is tested, so rows of an earlier summary never stay beside a newer
  // reply.
  list_statistic_->RemoveAll();
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return;
  // A function-local static is constructed on the first call only, so later fills, also from other
  // instances of the page, reuse the same layout object.
  static sector_tools::ItemLayout item_layout(kStatisticItem);
  for (const gene_analysis::GeneStatisticRow& row : gene_analysis::GeneStatisticRows(summary)) {
    DuiLib::CControlUI* item = item_layout.Build(manager);
    if (!item) continue;
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(item);
    // The cells point at the strings inside row instead of copying them, so they are good only
    // within this pass of the loop.
    const std::pair<const wchar_t*, const std::wstring*> cells[] = {
        {L"lbIndex", &row.title}, {L"lbDay3", &row.day3}, {L"lbDay5", &row.day5},
        {L"lbDay10", &row.day10}, {L"lbDay20", &row.day20}};
    for (const auto& [name, text] : cells) {
      DuiLib::CControlUI* label = container ? manager->FindSubControlByName(container, name) : nullptr;
      // Covers an item that is itself the label, either because it is no container or because the
      // search inside it found nothing.
      if (!label && grp::Named(item, name)) label = item;
      grp::ShowText(label, *text);
    }
    // When Add refuses the item, the list has not taken it over, and it is deleted here so as not
    // to leak.
    if (!list_statistic_->Add(item)) delete item;
  }
}

// Handles both grids: a double click opens the security, and a selection updates the chart and
// labels of that grid's half. It returns true throughout, so that other handlers on the grid are
// still called.
bool MarketHuShenToolGeneResultPanel::OnGridNotify(CGridCtrlUI* grid, void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid) return true;
  const bool history = grp::Named(grid, grp::kGridHis);
  if (!history && !grp::Named(grid, grp::kGridRecent)) return true;
  // wParam carries the row index. The cast does no type check, so both grids need models whose
  // rows carry HQGeneStockRowIndex data; a row without data ends the handling here.
  const auto match = std::static_pointer_cast<HQGeneStockRowIndex>(grid->GetRowUserData(static_cast<int>(msg->wParam)));
  if (!match) return true;
  if (msg->sType == L"notify_grid_db_click") {
    OpenStock(match->market, match->code, match->name);
    return true;
  }
  if (msg->sType != L"notify_grid_select") return true;
  CKLineChartPanelUI* chart = history ? kchart_his_ : kchart_recent_;
  if (!chart) return true;
  // A date becomes a daily bar time by adding four zeros: 20210104 turns into 202101040000. That
  // is beyond 32 bits, hence the widening before the multiplication. The range is set before the
  // bars are requested.
  chart->SetMarkRange(static_cast<int64_t>(match->startDate) * 10000, static_cast<int64_t>(match->endDate) * 10000,
                      true);
  // A past match gets a time ten calendar days beyond its end, so an end date of 20210125 passes
  // 202102040000. A recent match has no last-bar limit.
  if (history) {
    chart->LoadStockKLine(match->market, match->code,
                          gene_analysis::AddTenDaysToKLineTime(static_cast<int64_t>(match->endDate) * 10000), 0);
  } else {
    chart->SetStock(match->market, match->code, true, grp::kOpenEnd, 0);
  }
  // Reached only when this half has a chart, so the labels change together with it.
  const gene_analysis::GeneMatchLabels labels = gene_analysis::MatchLabels(*match);
  grp::ShowText(history ? lb_name_code_his_ : lb_name_code_recent_, labels.name_code);
  grp::ShowText(history ? lb_interval_his_ : lb_interval_recent_, labels.interval);
  grp::ShowText(history ? lb_similarity_his_ : lb_similarity_recent_, labels.similarity);
  return true;
}

// The notifier receives clicks from the whole window, and the buttons are told apart by name
// alone. The walk up the parents therefore first makes sure that the sender lies inside this page,
// so that a button of the same name elsewhere starts nothing.
void MarketHuShenToolGeneResultPanel::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
  bool ours = false;
  for (DuiLib::CControlUI* c = msg.pSender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  if (grp::Named(msg.pSender, L"btnHisCompare")) {
    SetCompareMode(gene_analysis::kCompareHistory);
  } else if (grp::Named(msg.pSender, L"btnCustomerCompare")) {
    SetCompareMode(gene_analysis::kCompareCustom);
  } else if (grp::Named(msg.pSender, L"btnReCalculate")) {
    // Both halves are asked again because the user may have changed the sample dates, which both
    // depend on. The security stays the one ShowSampleResult stored.
    RequestGeneExtract(compare_mode_);
    RequestGeneExtract(gene_analysis::kCompareRecent);
  } else if (grp::Named(msg.pSender, L"btnStockSample")) {
    OpenStock(sample_market_, sample_code_, sample_name_);
  }
}

// The handler is looked up by the top-level window, since the paint window may be a child of it.
// If the manager, the window or the handler is missing, the call does nothing.
void MarketHuShenToolGeneResultPanel::OpenStock(int16_t market, const std::wstring& code, const std::wstring& name) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? ::GetAncestor(manager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  if (handler) handler->ShowSingleStock(market, code, name, 0, 0, kOpenedFromGene, {});
}

void RegisterGeneResultPage() {
  page_kit::RegisterKitPage<MarketHuShenToolGeneResultPanel>(MarketHuShenToolGeneResultPanel::kType);
}
