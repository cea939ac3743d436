/*
 * Drives the page as a chain of two web requests: a picked date asks for strategy counts, whose
 * reply fills the options, and a selected option asks for its securities, whose reply fills the
 * grid. Both requests show a loading page and disable the main layout, and both replies enable it
 * again before looking at the result. The chosen day and strategy type are kept in members, which
 * the request bodies are built from. Apart from that chain, visibility and main window changes
 * start and stop the market controller together with the charts.
 */
#include "panels/market/tools/pick/mass_selection_strategy_panel.h"

#include <tuple>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/picking/common/json_request.h"
#include "panels/market/tools/pick/mass_strategy_bodies.h"
#include "panels/market/tools/pick/mass_strategy_options.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace {

constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
constexpr const wchar_t* kStockSelected = L"stockitemselected";
constexpr const wchar_t* kFocusGrid = L"sethqbjgridfocus";
// Periods of the two charts.
constexpr int kDailyPeriod = 0;
constexpr int kIntradayPeriod = 100;
// The grid's sort column, current and default.
constexpr int kSortColumn = 2;
// The main window's states in which nothing of it is seen.
constexpr int kMinimised = 0;
constexpr int kHidden = 3;

// The slices are 60 pixels high and stacked in one picture: state 1 takes rows 0 to 60, 0 takes 60
// to 120 and -1 takes 120 to 180. Null means there is no picture for the state.
const wchar_t* MarketStateImage(int32_t state) {
  switch (state) {
    case 1:
      return L"file='res/tool/market_hot_value_bk.png' source='0,0,200,60' corner='10,10,10,10'";
    case 0:
      return L"file='res/tool/market_hot_value_bk.png' source='0,60,200,120' corner='10,10,10,10'";
    case -1:
      return L"file='res/tool/market_hot_value_bk.png' source='0,120,200,180' corner='10,10,10,10'";
    default:
      return nullptr;
  }
}

}  // namespace

// Filled once by a lambda run in place during static initialisation. Each page constructs its
// days_ from it, so it has to be built before a page is.
const picker::PickerRecord MarketHuShenToolMassSelectionStrategyPanel::kRecord = [] {
  picker::PickerRecord record;
  record.grid = picker::PickerRecord::GridKind::kCommon;
  record.loading_tab = L"tab_main";
  record.import_button = L"import_pick_visual_btn";
  record.import_hidden = true;
  return record;
}();

// The date and visibility messages share one handler, which tells them apart by type. The grid's
// row selection does not come through this map but through OnNotify, see OnOwnNotify.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolMassSelectionStrategyPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolMassSelectionStrategyPanel::OnStrategySelected)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, MarketHuShenToolMassSelectionStrategyPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketHuShenToolMassSelectionStrategyPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolMassSelectionStrategyPanel::MarketHuShenToolMassSelectionStrategyPanel(DuiLib::CPaintManagerUI* manager)
    : PanelBase(manager, L"market_stock_pick_strategy_container"),
      controller_(std::make_unique<CMarketHsToolPoineerStrategyController>()),
      counts_([this](bool ok, const data_web_signal::GetMassStrategyCountRsp& rsp) { OnMassCount(ok, rsp); }),
      stocks_([this](bool ok, const data_web_signal::GetMassStrategyStockRsp& rsp) { OnMassStock(ok, rsp); }) {
  // The controller reports market heat and status through this handle and asks it whether the page
  // is visible.
  controller_->SetHandle(this);
  GetMainWndStateSignal().connect(this, &MarketHuShenToolMassSelectionStrategyPanel::OnMainWndStateChanged);
}

// The signal, the notify source and the controller were all given this page's pointer, so they are
// dealt with here, while the members their handlers use still exist.
MarketHuShenToolMassSelectionStrategyPanel::~MarketHuShenToolMassSelectionStrategyPanel() {
  GetMainWndStateSignal().disconnect(this);
  OnNotify.Remove(this);
  controller_->Stop();
}

// InitControls looks controls up by name, so it can run only once the layout is loaded. After a
// failure the control pointers stay null.
bool MarketHuShenToolMassSelectionStrategyPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!PanelBase::Create(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolMassSelectionStrategyPanel] 创建“海选策略”窗格失败！！！");
    return false;
  }
  InitControls();
  return true;
}

// Only the chart class is made here; null leaves other class names to the layout builder.
DuiLib::CControlUI* MarketHuShenToolMassSelectionStrategyPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, kKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

// Searches below this page only, so a control of the same name elsewhere in the window is not
// picked up. The cast is needed because the manager takes a non-const parent.
DuiLib::CControlUI* MarketHuShenToolMassSelectionStrategyPanel::Find(const wchar_t* name) const {
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<MarketHuShenToolMassSelectionStrategyPanel*>(this), name)
                    : nullptr;
}

void MarketHuShenToolMassSelectionStrategyPanel::InitControls() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  main_layout_ = Find(L"main_layout");
  tab_main_ = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"tab_main"));
  tab_sub_ = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"tab_sub"));
  grid_stock_ = dynamic_cast<CCommonGridUI*>(Find(L"grid_stock"));
  if (grid_stock_) {
    if (GridCtrl* inner = grid_stock_->GetGrid()) {
      inner->SetSortColumn(kSortColumn, false);
      inner->SetDefaultSortColumn(kSortColumn);
    }
    grid_stock_->Init(m_pManager, this);
    grid_stock_->SetNoDataTips(L"暂无数据");
  }
  // Both charts get the same set-up and differ in period alone. A chart the layout lacks leaves
  // its pointer null, which ShowInCharts and SetChartsActive check for.
  for (auto [name, chart, period] : {std::make_tuple(L"kchart", &kchart_, kDailyPeriod),
                                     std::make_tuple(L"fchart", &fchart_, kIntradayPeriod)}) {
    DuiLib::CControlUI* control = Find(name);
    *chart = control ? static_cast<CKLineChartPanelUI*>(control->GetInterface(CKLineChartPanelUI::kClassName)) : nullptr;
    if (!*chart) continue;
    (*chart)->SetPeriod(period);
    (*chart)->SetWatchListKeys(true);
    (*chart)->SetOwnerFlag(false);
  }
  label_market_hot_value_ = Find(L"label_market_hot_value");
  DuiLib::CControlUI* dial = Find(L"market_heat_db");
  market_heat_db_ = dial ? static_cast<CDashboardUI*>(dial->GetInterface(L"Dashboard")) : nullptr;
  if (DuiLib::CControlUI* import = Find(L"import_pick_visual_btn")) import->SetVisible(false);
  // Catches what is notified in the page's own name: the focus request sent when it is shown, and
  // the selected row.
  OnNotify.Add(this, [this](void* param) { return OnOwnNotify(param); });
  select_datetime_ = dynamic_cast<DuiLib::CDateTimeExUI*>(Find(L"select_datetime"));
  // Nothing can be operated until a reply to a counts or securities request enables the layout.
  SetMainEnabled(false);
  days_.InitDatePicker(select_datetime_, tab_main_);
}

void MarketHuShenToolMassSelectionStrategyPanel::SetMainEnabled(bool enabled) {
  if (main_layout_) main_layout_->SetEnabled(enabled);
}

void MarketHuShenToolMassSelectionStrategyPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// The day is stored, not just passed on, because the later securities request must ask about the
// same day as the counts. Without a picker it is 0.
void MarketHuShenToolMassSelectionStrategyPanel::OnDateChanged() {
  trade_date_ = select_datetime_ ? select_datetime_->GetSelectDate() : 0;
  RequestMassCount();
}

void MarketHuShenToolMassSelectionStrategyPanel::RequestMassCount() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  SelectTab(tab_main_, picker::kLoadingPage);
  SetMainEnabled(false);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  const HttpRequestInfo request = picker::JsonRequest(web, L"IDR_URL_GET_MASS_COUNT", mass_selection::MassCountBody(trade_date_));
  // Kept before sending, so that the reply can be matched however soon it comes. Replacing the id
  // is also what makes an earlier request's reply obsolete.
  counts_.Keep(request.id);
  web->GetMassStrategyCount(request);
}

void MarketHuShenToolMassSelectionStrategyPanel::OnMassCount(bool ok, const data_web_signal::GetMassStrategyCountRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Enabled on failure too, so that another date can be picked from the failure page.
  SetMainEnabled(true);
  if (!ok) {
    SelectTab(tab_main_, picker::kFailedPage);
    return;
  }
  SelectTab(tab_main_, picker::kContentPage);
  const std::vector<mass_selection::StrategyOption> options = mass_selection::StrategyOptions(rsp.data, kOptionCount);
  DuiLib::COptionUI* first = nullptr;
  for (size_t p = 0; p < options.size(); ++p) {
    // The options are numbered from 1 in the layout: entry 0 goes to "option_mass_1".
    const std::wstring name = L"option_mass_" + std::to_wstring(p + 1);
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Find(name.c_str()));
    if (!option) continue;
    option->SetText(options[p].text.c_str());
    // The type travels in the option's user data, where OnStrategySelected reads it back.
    option->SetUserData(options[p].type.c_str());
    // Cleared without raising an event. An option already selected ignores being selected again,
    // so if the first one were left selected from the previous day, the call at the end would not
    // ask for the new day's securities.
    option->Selected(false, false);
    if (p == 0) first = option;
  }
  if (!first) first = dynamic_cast<DuiLib::COptionUI*>(Find(L"option_mass_1"));
  // Selecting it raises "selectchanged", which asks for the largest strategy's securities.
  if (first) first->Selected(true);
}

// Without a sender the previous strategy type is kept and asked for again.
void MarketHuShenToolMassSelectionStrategyPanel::OnStrategySelected(DuiLib::TNotifyUI& msg) {
  if (msg.pSender) strategy_type_ = msg.pSender->GetUserData().GetData();
  RequestMassStock();
}

void MarketHuShenToolMassSelectionStrategyPanel::RequestMassStock() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Only the inner tab changes; tab_main_ stays on the page the counts reply chose.
  SelectTab(tab_sub_, picker::kLoadingPage);
  SetMainEnabled(false);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  const HttpRequestInfo request = picker::JsonRequest(web, L"IDR_URL_GET_MASS_STOCK",
                                              mass_selection::MassStockBody(trade_date_, WideToAnsi(strategy_type_)));
  stocks_.Keep(request.id);
  web->GetMassStrategyStock(request);
}

// Ends on one of three pages of the inner tab: failed, no data or content. The grid gets a new
// model only in the last case.
void MarketHuShenToolMassSelectionStrategyPanel::OnMassStock(bool ok, const data_web_signal::GetMassStrategyStockRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  SetMainEnabled(true);
  if (!ok) {
    SelectTab(tab_sub_, picker::kFailedPage);
    return;
  }
  if (rsp.stockIds.empty()) {
    // The grid keeps the rows it showed.
    SelectTab(tab_sub_, picker::kNoDataPage);
    return;
  }
  SelectTab(tab_sub_, picker::kContentPage);
  if (!grid_stock_) return;
  if (m_pManager) grid_stock_->SetFocus();
  auto* model = new GridModelPioneerStock;
  model->SetData(rsp.stockIds);
  // The grid owns the model; the first two columns stay fixed, and it selects its first row,
  // whose "stockitemselected" brings both charts to that security.
  grid_stock_->SetDataModel(model, 2);
}

void MarketHuShenToolMassSelectionStrategyPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify) {
    // Time notifications from other date controls are ignored, but still end here.
    if (msg.pSender == select_datetime_) OnDateChanged();
    return;
  }
  if (msg.sType == DUI_MSGTYPE_VISIBLESETED && msg.pSender == this) {
    const bool shown = msg.wParam != 0;
    // Charts and controller follow the page's visibility together, as they do in
    // OnMainWndStateChanged.
    SetChartsActive(shown);
    if (shown) {
      controller_->Start();
      // Sent asynchronously, so the grid takes the focus after the visibility change has been
      // handled.
      if (m_pManager) m_pManager->SendNotify(this, kFocusGrid, 0, 0, true);
    } else {
      controller_->Stop();
    }
  }
}

bool MarketHuShenToolMassSelectionStrategyPanel::OnOwnNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return true;
  if (msg->sType == kFocusGrid) {
    if (m_pManager && grid_stock_) {
      grid_stock_->SetFocus();
      // Selects the row that was current before, so coming back to the page does not move the
      // selection.
      if (GridCtrl* inner = grid_stock_->GetGrid()) inner->SelectRow(grid_stock_->GetCurRow(), -1, true);
    }
  } else if (msg->sType == kStockSelected) {
    // The notification carries the security id in wParam.
    ShowInCharts(static_cast<int64_t>(msg->wParam));
  }
  // Returning true lets the other delegates on this event source run; false would end the round.
  return true;
}

// Unpacks the id into market and code and gives both charts the same security, so that they cannot
// show different ones. The id is narrowed to 32 bits on the way.
void MarketHuShenToolMassSelectionStrategyPanel::ShowInCharts(int64_t security_id) {
  data_center::structs::StkInfo stock;
  data_center::SetStockFromSecurityID(stock, static_cast<int32_t>(security_id));
  const std::wstring code = AnsiToWide(stock.code);
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart) chart->SetStock(stock.market, code, true, 2147483647, 0);
  }
}

void MarketHuShenToolMassSelectionStrategyPanel::SetChartsActive(bool active) {
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart) chart->OnVisible(active);
  }
}

void MarketHuShenToolMassSelectionStrategyPanel::OnMainWndStateChanged(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The signal also reports other windows, so only the one this page is painted in counts.
  if (!m_pManager || window != m_pManager->GetPaintWindow()) return;
  // A page that is not shown must not be started by its window being restored; the visibility
  // message starts it when it appears.
  if (!IsVisible()) return;
  const bool active = state != kMinimised && state != kHidden;
  SetChartsActive(active);
  if (active) {
    controller_->Start();
  } else {
    controller_->Stop();
  }
}

// Looks through the answer for the breadth record and skips other quotes. With a total of 5000 and
// 1500 in iCount[3] the dial shows 30; the 100.0 keeps the division from being cut to a whole
// number. A total of zero or less leaves the dial as it was.
void MarketHuShenToolMassSelectionStrategyPanel::OnMarketHeat(const data_center::structs::RegStockHq_ans& answer, int16_t) {
  for (const data_center::structs::HStockHq& quote : answer) {
    if (quote.shtMarket != CMarketHsToolPoineerStrategyController::kStatisticsMarket ||
        quote.sCode != CMarketHsToolPoineerStrategyController::kBreadthCode)
      continue;
    const int32_t total = quote.hqExt.iCount[0];
    if (total <= 0) return;
    if (market_heat_db_) {
      market_heat_db_->SetValue(quote.hqExt.iCount[3] * 100.0 / total);
      market_heat_db_->Invalidate();
    }
  }
}

// A state without a picture keeps the last background.
void MarketHuShenToolMassSelectionStrategyPanel::OnMarketStatus(int32_t state) {
  const wchar_t* image = MarketStateImage(state);
  if (label_market_hot_value_ && image) label_market_hot_value_->SetBkImage(image);
}

bool MarketHuShenToolMassSelectionStrategyPanel::IsVisible() {
  // Shown only when it and every parent up to the window are.
  for (DuiLib::CControlUI* control = this; control; control = control->GetParent()) {
    // Called through the base control pointer, this reads the control's own visibility, not this
    // handler again, so the loop does not recurse. A page whose own flag is set still counts as
    // hidden when a parent is.
    if (!control->IsVisible()) return false;
  }
  return true;
}
