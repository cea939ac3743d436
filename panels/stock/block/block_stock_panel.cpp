/*
 * Builds one block's detail view and links it to its quote controller. Create lays out the shared
 * part first, then adds the tick list, the trade columns and the analysis area with its member
 * grid. RebindStock blanks the old values, and UpdateStock hands the new block to the chart and
 * the controller and starts the requests; answers come back through the IBlockStockHandle methods.
 * The controller holds a plain pointer to the panel and to the grid, so the destructor takes both
 * back.
 */
#include "panels/stock/block/block_stock_panel.h"

#include <cwchar>

#include "base/userdata/user_data_mgr.h"
#include "panels/stock/analysis/block_stock_analysis.h"
#include "panels/stock/block/block_stock_controller.h"
#include "panels/stock/detail_host/detail_panel_make.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"

namespace structs = data_center::structs;

namespace block_panel_local {

// The shortcuts the block panel registers; it acts on 9, 11 and 12 (and F7 through its base).
const std::vector<uint16_t> kBlockShortcuts = {10, 4, 9, 11, 12, 16, 17};
// Names of the option controls in the layout. CreateShared puts them in one group, so choosing
// tradedetails clears the chart period that was selected, and the other way round.
const std::vector<const wchar_t*> kBlockPeriodOptions = {L"timeline", L"moretimeline", L"klineday", L"kline1",
                                                         L"kline5",   L"kline15",      L"kline30",  L"kline60",
                                                         L"klineweek", L"tradedetails"};
// Must stay equal to kTradeDetailsPeriod in the trade pages and to the controller's
// kTradeDetailPeriod.
constexpr uint16_t kTradeDetailsCode = 12;

}  // namespace block_panel_local

using namespace block_panel_local;

// The analysis callback runs through controller_, which is declared before analysis_ and so
// already exists when the callback is made.
BlockStockPanel::BlockStockPanel(DuiLib::CPaintManagerUI* manager)
    : AggregateDetailPanel(manager, L"BlockStockPanel", L"bs_applyallscreen", kBlockShortcuts, MoneyFlowPolicy::Block()),
      controller_(std::make_unique<CBlockStockController>()),
      analysis_(std::make_unique<BlockStockAnalysis>(this, [this] { controller_->ReqMoneyFlowDays(); })) {
  // CreateShared reads this path, so it has to be set before Create runs.
  layoutFile_ = kLayoutFile;
}

// The analysis goes first because its callback calls the controller. The requests then stop before
// the handle and grid pointers are withdrawn. The chart is a child control that the base frees
// later, so its indicator names can still be read here.
BlockStockPanel::~BlockStockPanel() {
  analysis_.reset();
  controller_->StopHQRequest();
  controller_->SetHandle(nullptr);
  controller_->SetConstituentGrid(nullptr);
  // An empty chart (no region list yet) leaves the user's saved list as it is.
  const std::wstring names = ChartIndicatorNames();
  if (!names.empty()) UserDataMgr::GetInstance().SetBlockZbName(names);
}

// The cast matters: with two bases, the IBlockStockHandle part may lie at another address than the
// panel, and the LPVOID must carry that one. Names compare without regard to case.
LPVOID BlockStockPanel::GetInterface(const wchar_t* name) {
  if (name && wcscasecmp(name, kBlockStockHandlerInterface) == 0) return static_cast<IBlockStockHandle*>(this);
  return SingleDetailPanelBase::GetInterface(name);
}

// A layout that does not build is the one failure that returns false. A failed analysis area is
// logged and the panel stays usable.
bool BlockStockPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateShared(parent, pump, kBlockPeriodOptions, L"[BlockStockPanel] 创建“板块”窗格失败！！！")) return false;
  if (auto* pages = dynamic_cast<DuiLib::CTabLayoutUI*>(FindPanelControl(L"trade_details_layout"))) pages->SelectItem(0);
  if (DuiLib::CControlUI* ticks = FindPanelControl(L"tickListContainer")) {
    ticks->OnEvent.Add(this, [this](void* param) {
      auto* event = static_cast<DuiLib::TEventUI*>(param);
      // The number of rows shown depends on the list's height, so a resize picks the ticks again
      // from those already held.
      if (event && event->Type == DuiLib::UIEVENT_WINDOWSIZE && !ticks_.empty()) FillTickList();
      return true;
    });
  }
  AttachTradeColumns();
  if (!analysis_->InitSimpleAnalysis([this] { return PrepareConstituentList(); })) {
    fw::log::LogError(L"[BlockStockPanel] InitSimpleAnalysis 初始化板块分析面板失败！！！");
  }
  InitAllScreen(L"[BlockStockPanel] InitAllScreen 初始化 个股全屏看盘 失败！！！");
  return true;
}

bool BlockStockPanel::PrepareConstituentList() {
  return constituents_.Prepare(dynamic_cast<DuiLib::CContainerUI*>(analysisLayout_), this,
                        [this](CGridCtrlUI* grid) { controller_->SetConstituentGrid(grid); });
}

// ---- binding ----------------------------------------------------------------------------------

void BlockStockPanel::GiveControllerTheStock() {
  controller_->SetHandle(this);
  controller_->SetStock(GetStockSetcode(), GetStockCode(), GetStockName());
}

// Blanking comes first, so what UpdateStock writes is not wiped. SetChartPeriod is called outright
// because selecting the option of the period already stored leaves the chart untouched.
void BlockStockPanel::RebindStock() {
  BlankQuoteLabels();
  UpdateStock(static_cast<int16_t>(GetStockSetcode()), GetStockCode(), GetStockName());
  SyncPeriodOption();
  SetChartPeriod(period_);
  EnableQuoteRequests(true);
  analysis_->ReloadNewsPage();
}

void BlockStockPanel::FoldAnalysisArea() { analysis_->CollapseAnalysisPanel(); }

// The chart and the watch buttons read the panel's own bound stock, while the controller and the
// name take the arguments, so callers must pass the bound block, as RebindStock does.
void BlockStockPanel::UpdateStock(int16_t setcode, const std::wstring& code, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  BindChart();
  controller_->SetHandle(this);
  controller_->SetStock(setcode, code, name);
  auto* tradeDetails = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"tradedetails"));
  // With the trade-detail page open, its ticks are requested at once and the columns are redrawn
  // from what is held.
  if (tradeDetails && tradeDetails->IsSelected()) {
    controller_->ReqTickData();
    FillTradeDetails(-1);
  }
  controller_->DoHqDataRequest();
  UpdateStockName(name);
  RefreshWatchButtons();
}

void BlockStockPanel::EnableQuoteRequests(bool enable) {
  if (enable) controller_->DoHqDataRequest();
  else controller_->StopHQRequest();
}

void BlockStockPanel::OnNetStatusChangedCallback(int32_t status) {
  fw::log::LogInfo(L"[BlockStockPanel] OnNetStatusChangedCallback 网络状态改变[%d]，%s", status,
                   status == 0 ? L"长连接正常" : L"网络断了？？？");
  // Status 0 means the link is up. Nothing is requested again here; that is left to the
  // controller.
  analysis_->OnNetStatusChanged(status);
}

// ---- clicks and notifications -----------------------------------------------------------------

bool BlockStockPanel::OnOwnClick(DuiLib::TNotifyUI& msg) {
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"allDetailsBtn") {
    // Selecting the option raises its selection change, which reaches OnOwnPeriodOption and from
    // there ShowTradeDetails.
    SelectPeriodCode(kTradeDetailsCode);
    return true;
  }
  if (name == L"pageup_btn" || name == L"pagedown_btn") {
    PageTradeDetails(name == L"pagedown_btn");
    return true;
  }
  return false;
}

bool BlockStockPanel::OnPanelNotify(DuiLib::TNotifyUI& msg) {
  // Taken before the base, which refuses messages that the panel did not send itself.
  if (msg.sType == L"gridlist_menu") return constituents_.OnMenuCommand(msg);
  return AggregateDetailPanel::OnPanelNotify(msg);
}

// ---- creator ----------------------------------------------------------------------------------

SingleDetailPanelBase* CreateBlockStockPanel(const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump) {
  return MakeDetailPanel<BlockStockPanel>(owners, pump, [](BlockStockPanel*) {});
}
