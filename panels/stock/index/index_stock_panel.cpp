/*
 * Joins the index view's child parts to one quote controller. Create builds the shared layout and
 * then attaches the main-index list, the constituent grid and the analysis area to it. RebindStock
 * gives the controller the new index and starts its requests; the answers return through the
 * IIndexStockHandle methods, which pass them on to the part that shows them. User events travel
 * the other way, from the window to the list or grid concerned, and the shared base takes the
 * rest.
 */
#include "panels/stock/index/index_stock_panel.h"

#include "panels/stock/analysis/index_stock_analysis.h"

#include <cwchar>

#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/detail_panel_make.h"
#include "panels/stock/index/index_stock_controller.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/zxg_refusal.h"

namespace structs = data_center::structs;

namespace index_panel_local {

const std::vector<uint16_t> kIndexShortcuts = {9, 11, 12};
const std::vector<const wchar_t*> kIndexPeriodOptions = {L"timeline", L"moretimeline", L"klineday", L"kline1",
                                                         L"kline5",   L"kline15",      L"kline30",  L"kline60",
                                                         L"klineweek"};
// The watch-list refusal of more than 50 securities at once.
constexpr WPARAM kZxgTooMany = 7;

// Chart kinds whose view the index takes over: the single-stock types.
bool TakesChartViewOf(int16_t type) {
  // Both ends of the three ranges count: 4 and 7 are taken, 5 and 6 are not, and neither is 76.
  return (type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75);
}

}  // namespace index_panel_local

using namespace index_panel_local;

// The analysis area gets a raw pointer to the controller and a callback that uses it, so it is
// made in the body, once controller_ exists.
IndexStockPanel::IndexStockPanel(DuiLib::CPaintManagerUI* manager)
    : AggregateDetailPanel(manager, L"IndexStockPanel", L"zs_applyallscreen", kIndexShortcuts, MoneyFlowPolicy::Index()),
      controller_(std::make_unique<CIndexStockController>()) {
  layoutFile_ = kLayoutFile;
  analysis_ = std::make_unique<IndexStockAnalysis>(this, [this] { controller_->RequestMFlowByDay(); }, controller_.get());
}

IndexStockPanel::~IndexStockPanel() {
  // The analysis area goes first because it holds the controller's raw pointer. The registrations
  // are then released while the controller still has its listener, and the pointers back to this
  // panel and its grid are cleared last.
  analysis_.reset();
  controller_->StopHQRequest();
  controller_->SetListener(nullptr);
  controller_->SetConstituentGrid(nullptr);
  SaveIndexZbNames();
}

LPVOID IndexStockPanel::GetInterface(const wchar_t* name) {
  // The name is matched without regard to case. The cast matters: IIndexStockHandle is a second
  // base, so its address can differ from that of the panel, and a caller must turn the LPVOID back
  // into exactly that type.
  if (name && wcscasecmp(name, kIndexStockHandlerInterface) == 0) return static_cast<IIndexStockHandle*>(this);
  return SingleDetailPanelBase::GetInterface(name);
}

bool IndexStockPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  // A failed layout is the one failure that makes Create return false. The steps below look up
  // controls inside the layout, so they cannot run before it.
  if (!CreateShared(parent, pump, kIndexPeriodOptions, L"[IndexStockPanel] 创建“指数”窗格失败！！！")) return false;
  mainIndexes_.Attach(this, this);
  // A missing list is not reported here: the index panel works without it.
  constituents_.Prepare(this, this, [this](CGridCtrlUI* grid) { controller_->SetConstituentGrid(grid); });
  // A failure here is logged and the panel still opens. Later calls on analysis_ need no null
  // test, since the object itself dates from the constructor.
  if (!analysis_->InitSimpleAnalysis()) fw::log::LogError(L"[IndexStockPanel] InitSimpleAnalysis 初始化指数分析面板失败！！！");
  // Needs the list control that Attach found above; without one it returns at once and the panel
  // has no main-index rows.
  mainIndexes_.BuildMainIndexList();
  InitAllScreen(L"[IndexStockPanel] InitAllScreen 初始化 个股全屏看盘 失败！！！");
  return true;
}

// ---- binding ----------------------------------------------------------------------------------

void IndexStockPanel::GiveControllerTheStock() {
  controller_->SetListener(this);
  controller_->SetStock(GetStockSetcode(), GetStockCode(), GetStockName());
}

void IndexStockPanel::RebindStock() {
  // The order counts: labels are blanked before new data can arrive, and the controller must know
  // the new setcode and code before EnableQuoteRequests sends anything for them.
  BlankQuoteLabels();
  BindChart();
  GiveControllerTheStock();
  EnableQuoteRequests(true);
  UpdateStockName(GetStockName());
  data_center::CPTMinInfo previous, current;
  // The stored clock is shown straight away, so the header need not wait for the next push. Just
  // the current record is used; the previous one is fetched because the call returns both.
  data_center::CPTDBEngine::GetInstance()->GetCPTMin(static_cast<int16_t>(GetStockSetcode()), previous, current);
  structs::RegCPTMin_ans clock;
  clock.dwTradeSequence = current.dwTradeSequence;
  clock.dwTradeDate = current.dwTradeDate;
  clock.dwTradeTime = current.dwTradeTime;
  PushCPTMin(clock);
  RefreshWatchButtons();
  analysis_->OnRebind();
  SyncPeriodOption();
  // period_ outlives the bind, so paging from one index to another keeps the chosen period: the
  // option is selected first, then the chart is set to the same code.
  SetChartPeriod(period_);
}

void IndexStockPanel::FoldAnalysisArea() { analysis_->CollapseAnalysisPanel(); }

void IndexStockPanel::UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) {
  if (!getter || !chart_) return;
  SingleDetailRememberState record;
  // Without a remembered record, or with one from a kind outside the three ranges, the chart keeps
  // its period.
  if (!getter->GetRememberStateInfo(record) || !TakesChartViewOf(record.securityType)) return;
  chart_->SetPeriod(record.emPeriod);
  fw::log::LogInfo(L"[IndexStockPanel] UpdateRemeberState, k线相关记忆是：nTLineDayNum[%d], emPeriod[%d]",
                   record.tLineDayNum, record.emPeriod);
}

void IndexStockPanel::EnableQuoteRequests(bool enable) {
  if (enable) controller_->DoHQRequest();
  else controller_->StopHQRequest();
}

void IndexStockPanel::NetStatusChanged(bool connected) { analysis_->NetStatusChanged(connected); }

void IndexStockPanel::SaveIndexZbNames() {
  // An empty chart (no region list yet) leaves the user's saved list as it is.
  const std::wstring names = ChartIndicatorNames();
  if (!names.empty()) UserDataMgr::GetInstance().SetIndexZbName(names);
}

// ---- events -----------------------------------------------------------------------------------

void IndexStockPanel::OnPanelListEvent(DuiLib::TNotifyUI& msg) {
  // The main-index list checks for itself whether the sender is one of its rows or headers, so
  // events from other lists can be passed in here; the results are not needed.
  if (msg.sType == L"itemactivate") mainIndexes_.OnItemActive(msg);
  else if (msg.sType == L"headerclick") mainIndexes_.OnMainIndexHeaderClick(msg);
}

bool IndexStockPanel::OnIndexPanelNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == L"gridlist_menu") return constituents_.OnMenuCommand(msg);
  // This notification ends here whatever its wParam: code 7 shows the refusal, any other code is
  // consumed silently and does not reach the base.
  if (msg.sType == ConstituentList::kIndexZxgError) {
    if (msg.wParam == kZxgTooMany) {
      ShowZxgRefusal(static_cast<int>(kZxgTooMany), m_pManager ? m_pManager->GetPaintWindow() : nullptr);
    }
    return true;
  }
  return AggregateDetailPanel::OnPanelNotify(msg);
}

// ---- creator ----------------------------------------------------------------------------------

SingleDetailPanelBase* CreateIndexStockPanel(const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump) {
  // The empty callback means the index kind adds no setup of its own to the shared creation steps.
  return MakeDetailPanel<IndexStockPanel>(owners, pump, [](IndexStockPanel*) {});
}
