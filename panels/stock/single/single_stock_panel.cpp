/*
 * Builds the single-stock view from its layout, ties it to a stock, and switches quote requests,
 * chart and indicators as the user acts. Create looks up the controls first, because the later
 * setup steps work on them. Bind gives the controller its listener and security, RebindStock
 * blanks the fields, reloads them and subscribes while the panel is visible, and Unbind ends the
 * requests before clearing. Clicks and notifications arrive through the message map, whose
 * handlers mostly pass the work to the part that owns the state. The controller and the chart hold
 * pointers back to the panel, so the destructor has to detach both.
 */
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/trade_lists.h"

#include <cwchar>

#include "shell/auth_object_web.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/stock/analysis/analysis_web.h"
#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/detail_host/detail_control_builder.h"
#include "panels/stock/detail_host/detail_panel_make.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

namespace {

// The K-line chart's element name in the panel's layout.
constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
// The notification the panel posts itself to take over the holder's full-screen state.
constexpr const wchar_t* kApplyAllScreen = L"applyallscreen";


// Keys into the string bundle, not indicator names: each click resolves them again, and a key
// without text is skipped.
const wchar_t* const kFundFlowIndicatorKeys[] = {L"IDR_TEXT_KLINE_ZBCOMM_7", L"IDR_TEXT_KLINE_ZBCOMM_8",
                                                 L"IDR_TEXT_KLINE_ZBCOMM_36"};
// Added in this order after the main indicator has been put into region 0.
const wchar_t* const kBrandedSubIndicators[] = {L"Frostel", L"Bivorn", L"Trivanta"};
constexpr const wchar_t* kBrandedMainIndicator = L"Trevanor12";
// The display switches the branded set turns on, on and off.
constexpr bool kBrandedSwitches[3] = {true, true, false};

}  // namespace

// DuiLib takes the first entry that matches, so the click entries with a control name have to stay
// above the general click entry near the end, which would otherwise swallow them.
DUI_BEGIN_MESSAGE_MAP(SingleStockPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_CLICK_CTRNAME(L"ss_clear_switch", SingleStockPanel::OnClearSwitchClick)
DUI_ON_CLICK_CTRNAME(L"zb_shzjzf_btn", SingleStockPanel::OnFundFlowClick)
DUI_ON_CLICK_CTRNAME(L"zb_sbgszf_btn", SingleStockPanel::OnBrandedClick)
DUI_ON_MSGTYPE(L"applyallscreen", SingleStockPanel::OnApplyAllScreen)
DUI_ON_MSGTYPE(L"selectchanged", SingleStockPanel::OnStockPanelSelectChanged)
DUI_ON_MSGTYPE(L"visibleseted", SingleStockPanel::OnStockPanelVisibleSet)
DUI_ON_MSGTYPE(L"scroll", SingleStockPanel::OnStockPanelScroll)
DUI_ON_CLICK_CTRNAME(L"details_tab_info", SingleStockPanel::OnDetailTabClick)
DUI_ON_CLICK_CTRNAME(L"details_tab_chip", SingleStockPanel::OnDetailTabClick)
DUI_ON_CLICK_CTRNAME(L"details_tab_holder", SingleStockPanel::OnDetailTabClick)
DUI_ON_CLICK_CTRNAME(L"analysis_panel_switch", SingleStockPanel::OnAnalysisClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_cost_fund", SingleStockPanel::OnAnalysisClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_news", SingleStockPanel::OnAnalysisClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_notice", SingleStockPanel::OnAnalysisClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_research_report", SingleStockPanel::OnAnalysisClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_owner_block", SingleStockPanel::OnAnalysisClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_block_trade", SingleStockPanel::OnAnalysisClick)
DUI_ON_MSGTYPE_CTRNAME(L"visibleseted", L"simple_analysis_layout", SingleStockPanel::OnAnalysisVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect", L"com_holder_date", SingleStockPanel::OnHolderDateSelect)
DUI_ON_MSGTYPE(L"data_time_ex_notify_set_time", SingleStockPanel::OnNewsDateChanged)
DUI_ON_MSGTYPE(L"click", SingleStockPanel::OnStockPanelClick)
DUI_ON_MSGTYPE(L"dbclick", SingleStockPanel::OnTickListDblClick)
DUI_END_MESSAGE_MAP()

SingleStockPanel::SingleStockPanel(DuiLib::CPaintManagerUI* manager)
    : SingleDetailPanelBase(manager),
      controller_(std::make_unique<CSingleStockMarketController>()),
      analysis_(std::make_unique<SingleStockAnalysis>(this)),
      quoteLevel_(CAuthObjectWeb::Level2State() != 0),
      lists_(MakeTradeLists()) {
  // These go in without a window, unlike the level-2 shortcut below. The manager receives this
  // panel's pointer, so an id added here must also be removed in the destructor, which walks the
  // same array.
  for (uint16_t id : kPeriodShortcuts) ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, this, nullptr);
  // Bound to the panel's window, so that F2 in another window opens that window's level-2 view.
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(ShortcutMgr::kLevel2WindowShortcut, this,
                                                      manager ? manager->GetPaintWindow() : nullptr);
  GetUserLoginSignal().connect(this, &SingleStockPanel::OnUserLoginStatusChanged);
}

// The order matters. Indicator names and marks are saved first, while the chart is still attached.
// The subscription is released before ResetRequests, which forgets that there was one. The chart
// is a child control that the base container destroys after this body, so its pointers to the
// panel are cleared here.
SingleStockPanel::~SingleStockPanel() {
  for (uint16_t id : kPeriodShortcuts) ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, this);
  ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(ShortcutMgr::kLevel2WindowShortcut, this);
  SaveIndicatorNames();
  SaveKLineMarks();
  analysis_.reset();
  controller_->StopHQRequest();
  controller_->ResetRequests();
  controller_->SetListener(nullptr);
  sellVolumes_.clear();
  buyVolumes_.clear();
  if (frame_.Chart()) {
    frame_.Chart()->SetOwner(0);
    frame_.Chart()->SetBlockTrade(nullptr);
  }
  // The has_slots base would disconnect too, but only after the members are gone; doing it here
  // keeps a signal from reaching a half-destroyed panel.
  disconnect_all();
}

LPVOID SingleStockPanel::GetInterface(const wchar_t* name) {
  // The cast selects the handler base inside this multiply inherited object, so a caller must cast
  // the returned pointer back to ISingleStockHanlder and to nothing else. The name is compared
  // without regard to case; null goes to the base class.
  if (name && wcscasecmp(name, kSingleStockHandlerInterface) == 0) return static_cast<ISingleStockHanlder*>(this);
  return SingleDetailPanelBase::GetInterface(name);
}

DuiLib::CControlUI* SingleStockPanel::CreateControl(const wchar_t* className) {
  // The chart's name is matched with exact case. Other names are offered to the analysis web
  // controls first and to the shared detail controls last, whose result is returned even when it
  // is null.
  if (className && wcscmp(className, kKLineChartClass) == 0) return new CKLineChartPanelUI();
  if (DuiLib::CControlUI* web = CreateAnalysisWebControl(className)) return web;
  return CreateDetailPanelControl(className);
}

DuiLib::CControlUI* SingleStockPanel::FindPanelControl(const std::wstring& name) const {
  // The search starts at this panel, so a control of the same name elsewhere in the window is not
  // picked up. Before the panel has a paint manager the result is null, which callers have to
  // expect.
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<SingleStockPanel*>(this), name.c_str()) : nullptr;
}

bool SingleStockPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  // The only failure that makes Create return false. A failed analysis area or full-screen switch
  // below costs a log line, and the panel stays usable without it.
  if (!PanelBase::Create(parent, layoutFile_.c_str(), pump)) {
    fw::log::LogError(L"[SingleStockPanel] 创建“个股”窗格失败！！！");
    return false;
  }
  // Comes before the other lookups: InitAllScreen, for one, takes the clear switch and the
  // analysis layout from frame_.
  frame_.Find([this](const std::wstring& name) { return FindPanelControl(name); });
  quoteLevel_.SetLayouts(dynamic_cast<DuiLib::CTabLayoutUI*>(FindPanelControl(L"ss_details_layout")),
                         dynamic_cast<DuiLib::CTabLayoutUI*>(FindPanelControl(L"trade_details_layout")));
  // Binds the slots of the account's layout; without both tab layouts every slot stays empty.
  if (quoteLevel_.HasLayouts()) SwitchQuoteLevel();
  LookupDetailControls();
  LookupPanelHooks();
  analysis_->LookupControls();
  InitStockKLine();
  if (!analysis_->InitSimpleAnalysis()) fw::log::LogError(L"[SingleStockPanel] InitSimpleAnalysis 初始化个股分析失败！！！");
  OnNotify.Add(this, [this](void* param) { return OnStockPanelNotify(param); });
  if (!InitAllScreen()) fw::log::LogError(L"[SingleStockPanel] InitAllScreen 初始化 个股全屏看盘 失败！！！");
  return true;
}

// ---- binding ------------------------------------------------------------------------------

bool SingleStockPanel::Bind(int32_t setcode, const std::wstring& code, int32_t commandId) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  fw::log::LogInfo(L"[SingleStockPanel] Bind Begin， setcode[%d], code[%s]", GetStockSetcode(), GetStockCode());
  if (SingleDetailPanelBase::Bind(setcode, code, commandId)) {
    // The controller compares answers with the market and code set here, so it has to follow each
    // successful bind. When the base returns false, this function leaves the controller alone and
    // only applies the current period again.
    controller_->SetListener(this);
    controller_->SetStock(GetStockSetcode(), GetStockCode(), GetStockName());
    return true;
  }
  SyncPeriodOption();
  ApplyChartView();
  fw::log::LogInfo(L"[SingleStockPanel] [Bind] return false， setcode[%d], code[%s]", GetStockSetcode(),
                   GetStockCode());
  return false;
}

void SingleStockPanel::Unbind() {
  // Makes a repeated call harmless. Past this point requests stop before the fields are cleared,
  // so that the subscription does not fill them again.
  if (!IsBound()) return;
  fw::log::LogInfo(L"[SingleStockPanel] [Unbind]， setcode[%d], code[%s]", GetStockSetcode(), GetStockCode());
  EnableQuoteRequests(false);
  ResetPriceLevels();
  ClearTradeLists();
  ResetMoneyFlow();
  SingleDetailPanelBase::Unbind();
}

void SingleStockPanel::RefreshName() {
  // Sends no request, so paging quickly through many stocks costs the quote service nothing; the
  // fields stay blank until a full refresh.
  BlankStockFields();
  UpdateStockName(GetStockName());
}

void SingleStockPanel::RebindStock() {
  // The previous stock's values go before anything of the new one is shown: a store lookup
  // that fails or a server that stays silent leaves "---", never the old stock's numbers.
  BlankStockFields();
  RefreshStockData(static_cast<int16_t>(GetStockSetcode()), GetStockCode(), GetStockName());
  ShowRelatedBlocks();
  SyncPeriodOption();
  ApplyChartView();
  // A hidden panel still loads its stored data and chart view but does not subscribe.
  if (IsPanelVisible()) EnableQuoteRequests(true);
  analysis_->ReloadCurrentPage();
}

void SingleStockPanel::EnableQuoteRequests(bool enable) {
  if (enable) {
    // Set again at every start, before the requests go out, so that their answers find a receiver.
    // Disabling leaves the listener in place.
    controller_->SetListener(this);
    controller_->DoHQRequest();
    return;
  }
  controller_->StopHQRequest();
  controller_->ResetRequests();
}

void SingleStockPanel::ApplyChartView() { SetChartPeriod(period_.Code()); }

void SingleStockPanel::OnDetailTabClick(DuiLib::TNotifyUI& msg) {
  // The position in this array is the mode handed to SwitchDetailTab: a click on details_tab_chip
  // matches at index 1 and calls SwitchDetailTab(1). Reordering the names would open the wrong
  // tabs, and a new name also needs an entry in the message map.
  static const wchar_t* const kTabs[] = {L"details_tab_info", L"details_tab_chip", L"details_tab_holder"};
  for (int mode = 0; mode < 3; ++mode) {
    if (msg.pSender && msg.pSender->GetName() == kTabs[mode]) SwitchDetailTab(mode);
  }
}

// ---- remembered chart view ----------------------------------------------------------------

bool SingleStockPanel::GetRememberStateInfo(SingleDetailRememberState& out) {
  out.securityType = GetStockType();
  out.period = period_.Code();
  // Without a chart only the type and period are written, and the caller's other values stay as
  // they were; the result is true either way. The chart period is read from the chart itself,
  // since chartView_ changes its copy only when a view is taken over.
  if (frame_.Chart()) {
    out.tLineDayNum = chartView_.tLineDayNum;
    out.secondCount = chartView_.secondCount;
    out.emPeriod = frame_.Chart()->Bars().Period();
    out.flag = chartView_.flag;
  }
  return true;
}

void SingleStockPanel::UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) {
  if (!getter) return;
  SingleDetailRememberState record;
  if (!getter->GetRememberStateInfo(record)) return;
  // Only a view coming from an index is taken over; between stocks the panel keeps its own.
  if ((record.securityType == 1 || record.securityType == 6) && frame_.Chart()) {
    // The panel's own period code is not touched, and record.period is not used. A record of type
    // 1 or 6 sets these four values and moves the chart, while a record of type 0 would only reach
    // the log line.
    chartView_.tLineDayNum = record.tLineDayNum;
    chartView_.secondCount = record.secondCount;
    chartView_.emPeriod = record.emPeriod;
    chartView_.flag = record.flag;
    frame_.Chart()->SetPeriod(record.emPeriod);
  }
  fw::log::LogInfo(L"[SingleStockPanel] UpdateRemeberState, k线相关记忆是：nTLineDayNum[%d], emPeriod[%d]",
                   record.tLineDayNum, record.emPeriod);
}

// ---- full-screen switch ---------------------------------------------------------------------

bool SingleStockPanel::InitAllScreen() {
  if (!fullScreen_.Init(frame_.ClearSwitch(), {FindPanelControl(L"ss_details_layout"), frame_.AnalysisLayout()})) return false;
  // The last argument makes the notification asynchronous, so OnApplyAllScreen runs from the
  // message queue and not in the middle of Create.
  if (GetHolder() && GetHolder()->IsFullScreen() && m_pManager) m_pManager->SendNotify(this, kApplyAllScreen, 0, 0, true);
  return true;
}

void SingleStockPanel::OnApplyAllScreen(DuiLib::TNotifyUI& msg) {
  // The map entry matches by message type alone, so the sender check keeps this panel from acting
  // on another control's notification.
  if (msg.pSender != this) return;
  // Toggling only on disagreement makes a repeated notification harmless: once panel and holder
  // agree, nothing happens.
  if (fullScreen_.DisagreesWithHolder()) ToggleClearSwitch();
}

void SingleStockPanel::OnClearSwitchClick(DuiLib::TNotifyUI&) { ToggleClearSwitch(); }

void SingleStockPanel::ToggleClearSwitch() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!fullScreen_.Toggle()) fw::log::LogError(L"SingleStockPanel::ToggleClearSwitch|ss_clear_switch_ is null!");
}

void SingleStockPanel::ToggleFullScreen() { fullScreen_.ToggleUnlessSuspended(); }

void SingleStockPanel::SuspendClearSwitch() { fullScreen_.Suspend(); }

void SingleStockPanel::ResumeClearSwitch() { fullScreen_.Resume(); }

// ---- quick indicator buttons ----------------------------------------------------------------

void SingleStockPanel::SelectDayOption() {
  // Selecting the option raises the same selectchanged notification as a user's click, so the
  // period changes along the usual path. If the option is already selected, DuiLib sends nothing.
  if (auto* day = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"klineday"))) day->Selected(true);
}

void SingleStockPanel::OnFundFlowClick(DuiLib::TNotifyUI&) { OnQuickIndicatorsFundFlow(); }
void SingleStockPanel::OnBrandedClick(DuiLib::TNotifyUI&) { OnQuickIndicatorsBranded(); }

void SingleStockPanel::OnQuickIndicatorsFundFlow() {
  SelectDayOption();
  if (!indicatorChart_) return;
  for (const wchar_t* key : kFundFlowIndicatorKeys) {
    const std::wstring name = StringBundle::GetText(key);
    if (name.empty()) continue;
    // Regions already present are kept and only missing indicators are added. With the first of
    // the three shown, a click adds the other two. A negative region count skips the lookup and
    // adds at once.
    if (indicatorChart_->GetRegionCount() < 0 || indicatorChart_->FindRegionOfZB(name) < 0) indicatorChart_->AddZB(name);
  }
}

void SingleStockPanel::OnQuickIndicatorsBranded() {
  SelectDayOption();
  if (!indicatorChart_) return;
  // Runs from the highest index down, so that a removal does not shift the regions still to be
  // visited: a count of 4 gives 3, 2, 1, 0. A count of zero or less skips the loop.
  for (int32_t region = indicatorChart_->GetRegionCount() - 1; region >= 0; --region) indicatorChart_->DelRegion(region);
  for (int32_t i = 0; i < 3; ++i) {
    // Switches that already have the wanted value are not set again.
    if (indicatorChart_->GetDisplaySwitch(i) != kBrandedSwitches[i]) indicatorChart_->SetDisplaySwitch(i, kBrandedSwitches[i]);
  }
  indicatorChart_->ChangeRegionZB(0, kBrandedMainIndicator);
  for (const wchar_t* name : kBrandedSubIndicators) {
    if (indicatorChart_->FindRegionOfZB(name) < 0) indicatorChart_->AddZB(name);
  }
}

// ---- creator --------------------------------------------------------------------------------

SingleDetailPanelBase* CreateSingleStockPanel(const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump) {
  // The lambda captures owners by reference, so it may only run during this call and must not be
  // stored.
  return MakeDetailPanel<SingleStockPanel>(
      owners, pump, [&owners](SingleStockPanel* panel) { panel->SetOptionChangedHandler(owners.singleHandler); });
}
