/*
 * Carries what the aggregate detail panels share: building the layout, the chart and its periods,
 * the detail tabs, the watch-list buttons, the full-screen switch and the quote header's state. A
 * derived panel calls CreateShared first, since the other steps use the controls it finds, and
 * then InitAllScreen. Period choices from options, menu, shortcut and chart meet in period_, and
 * comparing with it stops one change from setting off another. Visibility and window-state changes
 * turn the derived panel's requests on and off through EnableQuoteRequests. Focus and full-screen
 * changes are sent as queued messages to the panel itself and handled in OnPanelNotify.
 */
#include "panels/stock/detail_host/aggregate_detail_panel.h"

#include <cwchar>
#include <utility>

#include "shell/cc_control_menu.h"
#include "shell/screen_focus.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/analysis/analysis_web.h"
#include "panels/stock/detail_host/aggregate_quote_labels.h"
#include "panels/stock/detail_host/detail_chip_view.h"
#include "panels/stock/detail_host/detail_chart_view.h"
#include "panels/stock/detail_host/detail_control_builder.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/detail_host/detail_watch_list.h"
#include "panels/stock/detail_host/kline_chart_indicators.h"
#include "panels/stock/detail_host/kline_chart_settings.h"
#include "panels/stock/single/quote_texts.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_mgr_center.h"

namespace dp = detail_period;
namespace structs = data_center::structs;

// Named apart from the other panels' file-local names: the library compiles its sources in batches.
namespace aggregate_panel_local {

// The class name in the layout for which CreateControl makes the chart.
constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
// The position is the tab number used by SwitchDetailTab: 0 for the info page, 1 for the chip
// page.
constexpr const wchar_t* kDetailTabs[] = {L"details_tab_info", L"details_tab_chip"};
// The longer-period menu's item width.
constexpr int kLongPeriodItemWidth = 100;

}  // namespace aggregate_panel_local

using namespace aggregate_panel_local;

// The full-screen switch has an entry of its own, so its click goes to OnClearSwitchClick and not
// to OnPanelClick.
DUI_BEGIN_MESSAGE_MAP(AggregateDetailPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_CLICK_CTRNAME(L"ss_clear_switch", AggregateDetailPanel::OnClearSwitchClick)
DUI_ON_MSGTYPE(L"click", AggregateDetailPanel::OnPanelClick)
DUI_ON_MSGTYPE(L"selectchanged", AggregateDetailPanel::OnPanelSelectChanged)
DUI_ON_MSGTYPE(L"visibleseted", AggregateDetailPanel::OnPanelVisibleSet)
DUI_ON_MSGTYPE(L"itemactivate", AggregateDetailPanel::OnPanelListEvent)
DUI_ON_MSGTYPE(L"headerclick", AggregateDetailPanel::OnPanelListEvent)
DUI_END_MESSAGE_MAP()

AggregateDetailPanel::AggregateDetailPanel(DuiLib::CPaintManagerUI* manager, const wchar_t* logTag,
                                           const wchar_t* applyAllScreen, std::vector<uint16_t> shortcuts,
                                           MoneyFlowPolicy moneyFlowPolicy)
    : SingleDetailPanelBase(manager),
      logTag_(logTag),
      applyAllScreen_(applyAllScreen),
      moneyFlow_(moneyFlowPolicy),
      shortcuts_(std::move(shortcuts)) {
  // The handler is this object's address, so the destructor must unregister the same ids;
  // shortcuts_ is kept for that.
  for (uint16_t id : shortcuts_) ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, this, nullptr);
  GetZxgStockChangedSignal().connect(this, &AggregateDetailPanel::OnWatchListChanged);
}

AggregateDetailPanel::~AggregateDetailPanel() {
  for (uint16_t id : shortcuts_) ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, this);
  if (chart_) {
    // BindChart gave the chart an address inside this object as its owner, so it is withdrawn
    // while the chart still exists.
    chart_->SetOwner(0);
    // The painter goes with this object; the chart, a child, goes after it.
    chart_->SetChipPainter(nullptr);
  }
  // Ends both the watch-list connection made in the constructor and the window-state connection
  // made in CreateShared.
  disconnect_all();
}

// Called while the layout is being built, for class names to be turned into controls. The chart is
// tried first, then the analysis web control, and the shared detail builder has the last word.
DuiLib::CControlUI* AggregateDetailPanel::CreateControl(const wchar_t* className) {
  if (className && wcscmp(className, kKLineChartClass) == 0) return new CKLineChartPanelUI();
  if (DuiLib::CControlUI* web = CreateAnalysisWebControl(className)) return web;
  return CreateDetailPanelControl(className);
}

// Searches below this panel and not the whole window, so another panel with controls of the same
// name is not picked up. Null without a manager or a match; callers check for it.
DuiLib::CControlUI* AggregateDetailPanel::FindPanelControl(const std::wstring& name) const {
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<AggregateDetailPanel*>(this), name.c_str())
                    : nullptr;
}

// Null until CreateShared has found a chart in the layout.
IDetailKLineChart* AggregateDetailPanel::GetKLineChart() { return indicators_.get(); }

// ---- creation ---------------------------------------------------------------------------------

bool AggregateDetailPanel::CreateShared(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump,
                                        const std::vector<const wchar_t*>& periodOptions, const wchar_t* createFailed) {
  // Nothing below can be found before this has built the controls; on failure the members keep
  // their initial values.
  if (!PanelBase::Create(parent, layoutFile_.c_str(), pump)) {
    fw::log::LogError(L"%s", createFailed);
    return false;
  }
  chart_ = dynamic_cast<CKLineChartPanelUI*>(FindPanelControl(L"kline"));
  detailsLayout_ = FindPanelControl(L"ss_details_layout");
  analysisLayout_ = FindPanelControl(L"simple_analysis_layout");
  analysisSwitch_ = FindPanelControl(L"analysis_panel_switch");
  detailInfo_ = FindPanelControl(L"ss_details_info_layout");
  detailChip_ = FindPanelControl(L"ss_details_chip_layout");

  // Each panel's options form groups of their own, so one panel's choice never clears another's.
  std::vector<DuiLib::COptionUI*> periods;
  for (const wchar_t* name : periodOptions) periods.push_back(dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(name)));
  dp::GroupOptions(periods, this);
  // The week option stands for all the longer periods, so pressing it also opens the menu to
  // choose among them.
  if (auto* week = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"klineweek")))
    week->OnEvent.Add(this, [this](void* param) { return OpenLongPeriodMenu(param); });
  std::vector<DuiLib::COptionUI*> days;
  for (const wchar_t* name : MoneyFlowDisplay::kDayButtons)
    days.push_back(dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(name)));
  dp::GroupOptions(days, this);
  moneyFlow_.BindControls(m_pManager, this);
  moneyFlow_.UpdateMoneyFlowDisplay();
  dp::GroupOptions({dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(kDetailTabs[0])),
                    dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(kDetailTabs[1]))},
                   this);

  chipPainter_.SetControl(detailChip_);
  // A layout without the chart still builds. indicators_ then stays null, and the methods that use
  // it or chart_ directly check first.
  if (chart_) {
    chart_->SetShowMode(0);
    chart_->SetPeriod(100);
    chart_->SetChipPainter(&chipPainter_);
    TakeChipPriceArea(chart_, chipPainter_);
    detail_chart::TakeUserEventMarks(chart_);
    indicators_ = std::make_unique<KLineChartIndicators>(chart_);
  }
  OnNotify.Add(this, [this](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    return msg ? OnPanelNotify(*msg) : false;
  });
  // Queued, so the focus moves after the creating code has returned.
  SendSelf(L"setklinefocus");
  // Connected once the layout stands, so a panel that failed to build does not react to window
  // changes.
  GetMainWndStateSignal().connect(this, &AggregateDetailPanel::OnMainWndState);
  return true;
}

void AggregateDetailPanel::InitAllScreen(const wchar_t* failed) {
  // The switch needs the details area. Without it, or when Init refuses, the panel works on
  // without full screen.
  if (!detailsLayout_ || !fullScreen_.Init(dynamic_cast<DuiLib::CButtonUI*>(FindPanelControl(L"ss_clear_switch")),
                                           {detailsLayout_, analysisLayout_})) {
    fw::log::LogError(L"%s", failed);
    return;
  }
  // A panel created while its holder is already full screen has to catch up with it.
  if (IsHolderFullScreen()) SendSelf(applyAllScreen_);
}

// The last argument makes DuiLib queue the message instead of delivering it inside this call, so
// the handler runs after the current step has finished.
void AggregateDetailPanel::SendSelf(const wchar_t* type, WPARAM wParam) {
  if (m_pManager) m_pManager->SendNotify(this, type, wParam, 0, true);
}

bool AggregateDetailPanel::OnPanelNotify(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != this) return false;
  if (msg.sType == L"setklinefocus") {
    // The chart takes the focus only while it is visible and no screen window has taken it first.
    if (chart_ && chart_->IsVisible() && !screen_focus::GiveFocusToScreenWindow()) chart_->SetFocus();
  } else if (msg.sType == applyAllScreen_) {
    // Toggle flips the state, so it runs only on a mismatch; a second queued message then finds
    // both sides equal and does nothing.
    if (fullScreen_.DisagreesWithHolder()) fullScreen_.Toggle();
  } else if (msg.sType == L"setwndfoucus") {
    HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // Setting the focus is skipped when the window already has it.
    if (window && ::GetFocus() != window) ::SetFocus(window);
  } else {
    return false;
  }
  return true;
}

// ---- binding --------------------------------------------------------------------------------

bool AggregateDetailPanel::Bind(int32_t setcode, const std::wstring& code, int32_t commandId) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  fw::log::LogInfo(L"[%s] Bind Begin， setcode[%d], code[%s]", logTag_, setcode, code);
  // When the base declines the binding, the stored period is put back on the option and the chart,
  // and the controller is not given the stock.
  if (!SingleDetailPanelBase::Bind(setcode, code, commandId)) {
    SelectPeriodCode(period_);
    SetChartPeriod(period_);
    return false;
  }
  GiveControllerTheStock();
  return true;
}

// The requests stop before the lists and the money flow are emptied, and the base drops the
// binding last. An unbound panel returns at once.
void AggregateDetailPanel::Unbind() {
  if (!IsBound()) return;
  fw::log::LogInfo(L"[%s] [Unbind]， setcode[%d], code[%s]", logTag_, GetStockSetcode(), GetStockCode());
  EnableQuoteRequests(false);
  ClearOwnLists();
  moneyFlow_.Reset();
  SingleDetailPanelBase::Unbind();
}

void AggregateDetailPanel::RefreshName() {
  // Blanked first, so the name is written afterwards and stays.
  BlankQuoteLabels();
  UpdateStockName(GetStockName());
}

// ---- chart and periods ------------------------------------------------------------------------

void AggregateDetailPanel::BindChart() {
  if (!chart_) return;
  chart_->SetStock(static_cast<int16_t>(GetStockSetcode()), GetStockCode(), true, 2147483647, 0);
  // The inner cast moves to the interface part of the object before the address becomes a number.
  // Casting this directly could give the chart a wrong address under multiple inheritance.
  chart_->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  // Today's chip distribution of the new security; the chart sends it only while the chip
  // view is on.
  chart_->ReqChipData();
}

// Changes the chart alone; period_ and the selected option are the caller's concern.
void AggregateDetailPanel::SetChartPeriod(uint16_t code) { detail_chart::SetPeriodOfCode(chart_, code); }

// chartShown_ records that a page covers the chart, so showing the whole panel again later does
// not bring the chart back over that page.
void AggregateDetailPanel::HideChart() {
  if (!chart_) return;
  detail_chart::HideForPage(chart_);
  chartShown_ = false;
}

void AggregateDetailPanel::ShowChartAgain() {
  // The qualified name calls the layout's own SetVisible and passes over any override in the chart
  // class.
  if (chart_) chart_->DuiLib::CVerticalLayoutUI::SetVisible(true);
  if (DuiLib::CControlUI* page = FindPanelControl(L"tradeDetailsContainer")) page->SetVisible(false);
  chartShown_ = true;
  // Counterpart of the Suspend made when a page took the chart's place.
  fullScreen_.Resume();
}

void AggregateDetailPanel::OnPanelSelectChanged(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  // Only the option that becomes selected counts; the one losing its selection must not change the
  // period.
  if (!option || !option->IsSelected()) return;
  const std::wstring name = option->GetName().GetData();
  for (uint16_t code = 0; code <= dp::kMinute60; ++code) {
    if (name != dp::OptionOfCode(code)) continue;
    // Equal codes mean the period was stored before the option was selected, as
    // OnChartPeriodChanged does; the chart is then left alone and just gets the focus.
    if (code != period_) {
      StorePeriod(code);
      SetChartPeriod(code);
      ShowChartAgain();
    }
    SendSelf(L"setklinefocus");
    return;
  }
  if (name == L"klineweek") {
    // The option does not say which longer period is meant; longIndex_ does, so it must be set
    // before the option is selected.
    SelectLongPeriod(longIndex_);
    ShowChartAgain();
    return;
  }
  // Options of the derived panel come before the money-flow buttons; true means the name was
  // handled.
  if (OnOwnPeriodOption(name)) return;
  // A day button of a window the panel's policy does not take changes nothing.
  if (const int32_t window = moneyFlow_.WindowOfButton(name)) moneyFlow_.SelectWindow(window);
}

// Index 0 is kWeek, and up to 3 the index is added to it. Callers keep longIndex_ equal to the
// index: selecting the option below comes back here through OnPanelSelectChanged, and the equal
// code then ends the round trip.
void AggregateDetailPanel::SelectLongPeriod(int index) {
  if (index < 0 || index > 3) return;
  const uint16_t code = static_cast<uint16_t>(dp::kWeek + index);
  if (code == period_) return;
  // Must come before Selected, or the nested call would see the old period and apply the change
  // again.
  StorePeriod(code);
  SetChartPeriod(code);
  ShowChartAgain();
  if (auto* week = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"klineweek"))) week->Selected(true);
  SendSelf(L"setklinefocus");
}

// Selects the option and lets its selection change do the work. The code is stored at the end
// because the handler compares it with the old period_; storing it earlier would make the handler
// skip the chart or page change.
void AggregateDetailPanel::SelectPeriodCode(uint16_t code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  const wchar_t* name = code <= dp::kMinute60 ? dp::OptionOfCode(code) : OwnOptionOfCode(code);
  if (name) {
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(name))) option->Selected(true);
  } else if (code >= dp::kWeek && code <= dp::kYear) {
    if (auto* week = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"klineweek"))) {
      // Set before Selected, since the handler reads it.
      longIndex_ = code - dp::kWeek;
      week->SetText(dp::LongPeriodEntries()[static_cast<size_t>(longIndex_)].c_str());
      week->Selected(true);
      // Needed when the option is already selected, for example when going from one longer period
      // to the next: Selected then changes nothing and sends no message. If the handler has
      // already run, the equal code makes this call return.
      SelectLongPeriod(longIndex_);
    }
  }
  StorePeriod(code);
}

// Steps through the short periods, then one longer period, the one last chosen, and then back to
// the timeline. A panel's own page, having a code outside these, also leads to the timeline.
void AggregateDetailPanel::NextPeriod() {
  if (period_ < dp::kMinute60) SelectPeriodCode(static_cast<uint16_t>(period_ + 1));
  else if (period_ == dp::kMinute60) SelectPeriodCode(static_cast<uint16_t>(dp::kWeek + longIndex_));
  else SelectPeriodCode(dp::kTimeline);
}

// For changes that start in the chart. The option is looked up first, so an unknown chart period
// leaves everything as it was.
void AggregateDetailPanel::OnChartPeriodChanged(int chartPeriod) {
  int longIndex = -1;
  const wchar_t* name = dp::OptionOfChartPeriod(chartPeriod, &longIndex);
  auto* option = name ? dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(name)) : nullptr;
  if (!option) return;
  // The chart is already there: the code is stored first, so the option's choice only follows.
  uint16_t code = 0;
  // A value of 0 or more marks a longer period; the shared option then also takes the text of that
  // entry.
  if (longIndex >= 0) {
    longIndex_ = longIndex;
    option->SetText(dp::LongPeriodEntries()[static_cast<size_t>(longIndex)].c_str());
    code = static_cast<uint16_t>(dp::kWeek + longIndex);
  } else {
    for (uint16_t c = 0; c <= dp::kMinute60; ++c) {
      // Looks the short code up from the chart's own period number; code stays 0 when none
      // matches.
      if (dp::ChartPeriodOfCode(c) == chartPeriod) code = c;
    }
  }
  StorePeriod(code);
  option->Selected(true);
}

// ---- longer-period menu ---------------------------------------------------------------------

CCControlMenu* AggregateDetailPanel::OpenMenu() const { return menu_ && menuAlive_ && *menuAlive_ ? menu_ : nullptr; }

bool AggregateDetailPanel::OpenLongPeriodMenu(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  // True passes the event on to the option's own handling, so hovering and selecting still work.
  if (event && event->Type != DuiLib::UIEVENT_BUTTONDOWN) return true;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"klineweek"));
  menu_ = dp::OpenOptionMenu(option, dp::LongPeriodEntries(), longIndex_, [this](int i) { OnLongPeriodPicked(i); },
                             kLongPeriodItemWidth);
  // The menu's lifetime is not controlled here. OpenMenu checks this flag before it gives the
  // pointer out, so menu_ must not be used directly.
  menuAlive_ = menu_ ? menu_->AliveFlag() : nullptr;
  return true;
}

void AggregateDetailPanel::OnLongPeriodPicked(int index) {
  if (index < 0 || index > 3) return;
  // Stored before SelectLongPeriod, whose selection message reads it. Picking the period already
  // shown changes nothing but still rewrites the option's text.
  longIndex_ = index;
  SelectLongPeriod(index);
  if (DuiLib::CControlUI* option = FindPanelControl(L"klineweek")) option->SetText(dp::LongPeriodEntries()[index].c_str());
}

// ---- clicks, keys, watch list -----------------------------------------------------------------

void AggregateDetailPanel::OnClearSwitchClick(DuiLib::TNotifyUI&) {
  // The switch works only in a panel whose analysis area was found.
  if (analysisSwitch_) fullScreen_.Toggle();
}

void AggregateDetailPanel::OnPanelClick(DuiLib::TNotifyUI& msg) {
  // The derived panel sees the click first and can keep it from the shared buttons.
  if (!msg.pSender || OnOwnClick(msg)) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"addSelfBtn") {
    AddToWatchList();
  } else if (name == L"delSelfBtn") {
    RemoveFromWatchList();
  } else if (name == kDetailTabs[0]) {
    SwitchDetailTab(0);
  } else if (name == kDetailTabs[1]) {
    SwitchDetailTab(1);
  } else if (name == L"reset_zb_btn" && chart_) {
    // Clearing first leaves MA and VOL as the chart's indicators whatever was there before.
    chart_->DelAllZB();
    chart_->AddZB(L"MA");
    chart_->AddZB(L"VOL");
  }
}

// Each panel registers its own handler, so a hidden panel can be called too and must not act. A
// minimised window still counts as visible to IsWindowVisible, hence the separate IsIconic test.
bool AggregateDetailPanel::CanRunShortcut() const {
  if (!m_pManager || !IsVisible()) return false;
  HWND window = m_pManager->GetPaintWindow();
  return window && IsWindowVisible(window) && !IsIconic(window);
}

bool AggregateDetailPanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Acts when the key is released, so holding it down does not repeat the step.
  if (released && CanRunShortcut()) {
    if (id == kKeyNextPeriod) {
      NextPeriod();
    } else if (id == kKeyAddWatch) {
      AddToWatchList();
    } else if (id == kKeyDelWatch) {
      RemoveFromWatchList();
    }
  }
  // The base gets the shortcut in each case, including ids handled above, and its answer is
  // returned.
  return SingleDetailPanelBase::OnShortCut(id, released, combination);
}

// Leaves the buttons alone; they are switched by RefreshWatchButtons when the watch-list signal
// arrives.
void AggregateDetailPanel::AddToWatchList() {
  if (IsBound()) detail_watch_list::Add(static_cast<short>(GetStockSetcode()), GetStockCode());
}

void AggregateDetailPanel::RemoveFromWatchList() {
  if (IsBound()) detail_watch_list::Remove(static_cast<short>(GetStockSetcode()), GetStockCode());
}

// Shows one of the two buttons, add or delete, by membership. With no stock bound or one button
// missing, both stay as they are.
void AggregateDetailPanel::RefreshWatchButtons() {
  DuiLib::CControlUI* add = FindPanelControl(L"addSelfBtn");
  DuiLib::CControlUI* del = FindPanelControl(L"delSelfBtn");
  if (!add || !del || !IsBound()) return;
  const bool inList = ZxgMgrCenter::GetInstance()->IsInZxg(static_cast<short>(GetStockSetcode()), GetStockCode(), -1);
  add->SetVisible(!inList);
  del->SetVisible(inList);
}

// A hidden panel skips the change, since OnPanelVisibleSet refreshes the buttons when it is shown
// again.
void AggregateDetailPanel::OnWatchListChanged(int kind, int, int) {
  if (kind == 0 && IsVisible()) RefreshWatchButtons();
}

// ---- detail tabs and chip view ----------------------------------------------------------------

void AggregateDetailPanel::SwitchDetailTab(int tab) {
  if (tab < 0 || tab > 1) return;
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(kDetailTabs[tab]))) option->Selected(true);
  if (detailInfo_) detailInfo_->SetVisible(tab == 0);
  if (detailChip_) detailChip_->SetVisible(tab == 1);
  // The painter follows the tab, so the chip picture is not drawn while the info page shows.
  chipPainter_.SetEnabled(tab == 1);
  detailTab_ = tab;
  if (tab == 1) {
    // The chip picture is drawn against the chart's price area, so that is taken anew before the
    // repaint.
    TakeChipPriceArea(chart_, chipPainter_);
    if (detailChip_) detailChip_->Invalidate();
    if (chart_) {
      chart_->LoadChipHistory();
      // Asked again here because BindChart's request is not sent while the chip view is off, so a
      // stock bound on the info tab has no distribution yet.
      chart_->ReqChipData();
    }
  }
}

void AggregateDetailPanel::DoPaint(HDC hDC, const RECT& rcPaint) {
  SingleDetailPanelBase::DoPaint(hDC, rcPaint);
  // Drawn after the base, which would otherwise paint over it.
  PaintChipBeside(chart_, detailChip_, chipPainter_, hDC);
}

// ---- visibility -------------------------------------------------------------------------------

void AggregateDetailPanel::OnPanelVisibleSet(DuiLib::TNotifyUI& msg) {
  // Child controls send this message too, and theirs must not stop or start the panel's requests.
  if (msg.pSender != this) return;
  const bool visible = msg.wParam != 0;
  detail_chart::FollowVisibility(chart_, visible, chartShown_);
  // A hidden or unbound panel stops its requests, and showing a bound one starts them.
  EnableQuoteRequests(visible && IsBound());
  fw::log::LogInfo(L"[%s] 窗格显示状态改变[%d]", logTag_, visible ? 1 : 0);
  if (!visible) return;
  // The holder may have entered or left full screen while the panel was hidden.
  SendSelf(applyAllScreen_);
  SendSelf(L"setklinefocus");
  RefreshWatchButtons();
}

void AggregateDetailPanel::OnMainWndState(int state, HWND window) {
  // Other windows send the same signal, and a hidden panel has already stopped its requests.
  if (!m_pManager || window != m_pManager->GetPaintWindow() || !IsVisible()) return;
  const bool shown = detail_chart::IsWindowStateShown(state);
  EnableQuoteRequests(shown && IsBound());
  // Only the chart's shown state matters here: its toolbar follows the page alone.
  detail_chart::FollowVisibility(chart_, shown, true);
}

// ---- remembered view, display switches, indicator names ---------------------------------------

bool AggregateDetailPanel::GetRememberStateInfo(SingleDetailRememberState& out) {
  out.securityType = GetStockType();
  out.period = period_;
  // This is the chart's own period number, not the panel's code in period_. Without a chart the
  // caller's value stays.
  if (chart_) out.emPeriod = chart_->Bars().Period();
  return true;
}

void AggregateDetailPanel::SetDisplaySwitches(bool first, bool second, bool third) {
  if (!chart_) return;
  const bool wanted[3] = {first, second, third};
  chart_->SetDisplaySwitches(wanted);
}

void AggregateDetailPanel::ApplyKLineSettings(int32_t first, int32_t second, bool flag) {
  ApplyKLineChartSettings(chart_, first, second, flag);
}

// The first two switches are passed on as 1 or 0 and the third as a flag: true, false, true
// becomes 1, 0, true.
void AggregateDetailPanel::SetKLineMarkSwitches(bool first, bool second, bool third) {
  ApplyKLineSettings(first ? 1 : 0, second ? 1 : 0, third);
}

// Joins the names with commas, as in MA,VOL. The result is empty without a chart or indicators,
// which the block panel's destructor takes as nothing to save.
std::wstring AggregateDetailPanel::ChartIndicatorNames() const {
  std::wstring joined;
  if (!indicators_) return joined;
  for (const std::wstring& name : indicators_->GetZBNames()) {
    if (!joined.empty()) joined += L",";
    joined += name;
  }
  return joined;
}

// ---- quote header state -----------------------------------------------------------------------

void AggregateDetailPanel::ForgetQuote() {
  data_center::MarketCodeInfo entry;
  // Prices use the decimals of the stock's entry in the code table, or 2 when it has none. This
  // depends on the bound stock, so it has to run after the binding changes.
  decimals_ = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(GetStockSetcode()),
                                                                         WideToAnsi(GetStockCode()), entry)
                  ? entry.cDecimals
                  : 2;
  // Until a new previous close arrives, values must not be coloured against the last stock's
  // price.
  referencePrice_ = kInvalidDouble;
  hasReference_ = false;
  time_.ForgetQuote();
}

// An invalid value is ignored and does not clear the reference: after 10.5, an update without a
// previous close still compares with 10.5.
void AggregateDetailPanel::TakeReferencePrice(double previousClose) {
  if (previousClose == kInvalidDouble) return;
  referencePrice_ = previousClose;
  hasReference_ = true;
}

// Passes the flag along with the price, because before the first valid close referencePrice_ holds
// just the invalid marker.
const wchar_t* AggregateDetailPanel::AgainstReference(double value) const {
  return aggregate_labels::ColourAgainst(value, hasReference_, referencePrice_);
}

std::wstring AggregateDetailPanel::Price(double value) const { return FormatQuotePrice(value, decimals_); }

// The market clock and the quote time both feed time_, and ShowTime draws whatever it then holds.
// A clock message redraws each time.
void AggregateDetailPanel::ShowMarketClock(const structs::RegCPTMin_ans& clock) {
  time_.TakeClock(static_cast<int32_t>(clock.dwTradeDate), static_cast<int32_t>(clock.dwTradeTime));
  ShowTime();
}

void AggregateDetailPanel::ShowQuoteTime(int32_t date, int32_t minute) {
  // A quote time that time_ does not accept leaves the labels unchanged.
  if (time_.TakeQuote(date, minute)) ShowTime();
}

void AggregateDetailPanel::ShowTime() {
  aggregate_labels::SetLabel(FindPanelControl(L"time"), aggregate_labels::ClockTime(static_cast<uint32_t>(time_.minute())));
  std::wstring date;
  // A date that cannot be formatted leaves the date label's old text, while the time has already
  // been rewritten.
  if (aggregate_labels::ClockDate(static_cast<uint32_t>(time_.date()), &date))
    aggregate_labels::SetLabel(FindPanelControl(L"date"), date);
}
