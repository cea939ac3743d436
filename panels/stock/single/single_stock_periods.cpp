// The single-stock panel's period options: the search for its view controls, the chart's
// preparation, the selection handler that switches the main area, the two option menus, the
// selection by code and from the chart, and the period keys.
#include <cwchar>

#include "shell/cc_control_menu.h"
#include "shell/shortcut_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/detail_host/detail_chart_view.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/detail_host/detail_watch_list.h"
#include "panels/stock/single/multi_period_panel.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/trade_lists.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"

namespace dp = detail_period;

namespace {

// The shortcut ids the panel acts on.
constexpr uint16_t kKeyTradeDetails = 4;
constexpr uint16_t kKeyNextPeriod = 9;
constexpr uint16_t kKeyStockInfo = 10;
constexpr uint16_t kKeyAddWatch = 11;
constexpr uint16_t kKeyDelWatch = 12;
constexpr uint16_t kKeyGoBack = 19;

// Codes 0, 1 and 3 to 7: the chart without the detail tabs.
bool IsPlainChartCode(int code) { return code == 0 || code == 1 || (code >= 3 && code <= 7); }

}  // namespace

// The final true makes DuiLib queue the notification, so listeners run after the current call has
// returned rather than inside it. Without a manager nothing is sent.
void SingleStockPanel::SendSelf(const wchar_t* type, WPARAM wParam) {
  if (m_pManager) m_pManager->SendNotify(this, type, wParam, 0, true);
}

// A name that is not found, or that belongs to a control other than an option, is ignored.
// Selecting an option can raise a selection change, so callers may enter OnStockPanelSelectChanged
// from here.
void SingleStockPanel::SelectOption(const wchar_t* name) {
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(name))) option->Selected(true);
}

// ---- controls ----------------------------------------------------------------------------

void SingleStockPanel::LookupDetailControls() {
  const auto find = [this](const std::wstring& name) { return FindPanelControl(name); };
  periodViews_.Find(find);
  sideTabs_.Find(find);
  frame_.HookOptions(find, [this](void* param) { return OpenPeriodMenu(param); },
                     [this](void* param) { return OpenMultiChartMenu(param); });
}

void SingleStockPanel::InitStockKLine() {
  // The chart has to be found before this runs; without it neither the chip painter is attached
  // nor the focus notification sent.
  if (!frame_.Chart()) return;
  frame_.Chart()->SetBlockTrade(this);
  frame_.Chart()->SetShowMode(0);
  frame_.Chart()->SetPeriod(100);
  CChipPainter& chip = sideTabs_.Chip();
  frame_.Chart()->SetChipPainter(&chip);
  if (ZBRegionList* regions = frame_.Chart()->RegionList()) {
    // The chip painter takes the top and bottom of region 0's plot, which keeps its price area on
    // the same vertical span as the main chart.
    if (tagTREGION* main = regions->GetRegion(0)) chip.SetPriceAreaRange(main->plot.top, main->plot.bottom);
  }
  if (chip.Control()) chip.Control()->Invalidate();
  // The user's choice of event marks, which the panel's destruction saves back.
  detail_chart::TakeUserEventMarks(frame_.Chart());
  SendSelf(L"setklinefocus", 0);
}

// ---- the selection handler ------------------------------------------------------------------

void SingleStockPanel::SetChartPeriod(const uint16_t& code) { detail_chart::SetPeriodOfCode(frame_.Chart(), code); }

// Clears chartAreaShown_, which ShowKLineChart sets again; the flag and the chart's visibility
// have to change together.
void SingleStockPanel::HideChartForPage() {
  if (!frame_.Chart()) return;
  detail_chart::HideForPage(frame_.Chart());
  chartAreaShown_ = false;
}

// The hidden clear switch also serves as the mark that this layout is in force: ShowKLineChart
// sees it invisible and brings the side areas back. A panel without the switch therefore keeps its
// areas visible.
void SingleStockPanel::WideView() {
  if (!frame_.ClearSwitch()) return;
  if (quoteLevel_.DetailsLayout()) quoteLevel_.DetailsLayout()->SetVisible(false);
  if (frame_.AnalysisLayout()) frame_.AnalysisLayout()->SetVisible(false);
  frame_.ClearSwitch()->SetVisible(false);
}

void SingleStockPanel::OnStockPanelSelectChanged(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option) return;
  // The analysis tabs and the restoration option below are dealt with before the chart check, so
  // they work without a chart and never touch the stored period.
  if (dp::MakeOptionGroupName(L"simple_analysis_group", this) == option->GetGroup()) {
    if (DuiLib::CControlUI* dates = FindPanelControl(L"news_datetime_layout"))
      dates->SetVisible(option->GetName() == L"simple_analysis_tab_news");
    return;
  }
  if (option->GetName() == L"trans_restore_opt") {
    // Both states matter here, so the option's state is passed on instead of being filtered by
    // IsSelected as in the period branches.
    lists_->SetOrderRestoration(option->IsSelected());
    return;
  }
  if (!frame_.Chart() || !periodViews_.HasAll()) return;
  const std::wstring name = option->GetName().GetData();
  fw::log::LogDebug(L"[SingleStockPanel] k线分时周期切换。。。 strName[%s].", name.c_str());
  const auto is = [&name](const wchar_t* other) { return wcscasecmp(name.c_str(), other) == 0; };
  bool focus = false;
  // Stays -1 unless the name belongs to one of codes 0 to 7; the long periods, multi-chart and
  // page options are then matched by name.
  int code = -1;
  for (int c = 0; c <= 7; ++c) {
    if (is(dp::OptionOfCode(c))) code = c;
  }
  if (code >= 0 && option->IsSelected()) {
    // The chart is only reloaded when Store reports true. The tabs and the focus below are handled
    // either way, so choosing the current period again still restores them.
    if (period_.Store(static_cast<uint16_t>(code))) {
      SetChartPeriod(period_.Code());
      ShowKLineChart();
    }
    if (IsPlainChartCode(code)) {
      ShowDetailTabs(false);
    } else {
      // Of codes 0 to 7 only 2 gets here, as it fails the 0, 1 and 3 to 7 test. It shows the tab
      // bar and reopens the tab that was current.
      sideTabs_.ShowBar(true);
      SwitchDetailTab(sideTabs_.Current());
    }
    focus = true;
  } else if (is(L"klineweek") && option->IsSelected()) {
    // The option stands for four periods, so the remembered menu index decides which one is meant.
    SelectLongPeriod(periodMenus_.Remembered(single_stock::PeriodMenus::kLongPeriods));
    ShowDetailTabs(false);
  } else if (is(L"tradedetails") && option->IsSelected()) {
    if (period_.Store(dp::kTradeDetails)) {
      controller_->RequestTickData();
      HideChartForPage();
      periodViews_.Show(single_stock::PeriodViews::kTradeDetails);
      lists_->ShowTradeDetails();
      WideView();
      SendSelf(L"setwndfoucus", 0);
    }
  } else if (is(L"duozhouqi") && option->IsSelected()) {
    SelectMultiChart(periodMenus_.Remembered(single_stock::PeriodMenus::kMultiCharts));
  } else if (is(L"stockInfo") && option->IsSelected()) {
    if (period_.Store(dp::kStockInfo)) {
      HideChartForPage();
      periodViews_.Show(single_stock::PeriodViews::kStockInfo);
      WideView();
      analysis_->LoadF10IfNeeded();
    }
  } else {
    // Unknown names and options reported as unselected stop here, so they cannot empty the
    // multi-chart list below.
    return;
  }
  // Any handled selection other than the multi-chart one empties its list; SelectMultiChart sets
  // the stock again on return.
  if (!is(L"duozhouqi") && periodViews_.MultiChart()) periodViews_.MultiChart()->EmptyList();
  if (focus) SendSelf(L"setklinefocus", 1);
}

void SingleStockPanel::ShowKLineChart() {
  // The qualified call runs the layout's own SetVisible and bypasses any override in the chart
  // class.
  if (frame_.Chart()) frame_.Chart()->DuiLib::CVerticalLayoutUI::SetVisible(true);
  periodViews_.Show(single_stock::PeriodViews::kChart);
  chartAreaShown_ = true;
  // SelectMultiChart suspends the switch, so coming back from it resumes the switch; coming back
  // from a wide page takes the other branch.
  if (GetHolder() && GetHolder()->IsFullScreenSwitchSuspended()) ResumeClearSwitch();
  else if (frame_.ClearSwitch() && !frame_.ClearSwitch()->IsVisible()) {
    // The wide view of the trade details and F10 hid the areas without suspending the switch.
    frame_.ClearSwitch()->SetVisible(true);
    // In full screen only the switch returns; the details and analysis areas stay hidden.
    const bool full = GetHolder() && GetHolder()->IsFullScreen();
    if (quoteLevel_.DetailsLayout()) quoteLevel_.DetailsLayout()->SetVisible(!full);
    if (frame_.AnalysisLayout()) frame_.AnalysisLayout()->SetVisible(!full);
  }
}

void SingleStockPanel::SelectLongPeriod(int index) {
  if (index < 0 || index > 3) return;
  const uint16_t code = static_cast<uint16_t>(dp::kWeek + index);
  // The code is stored before the option is selected below. Selecting it can lead the handler back
  // here, and that nested call ends when Store returns false.
  if (!period_.Store(code)) return;
  SetChartPeriod(period_.Code());
  ShowKLineChart();
  SelectOption(L"klineweek");
  SendSelf(L"setklinefocus", 0);
}

void SingleStockPanel::SelectMultiChart(int index) {
  if (index < 0 || index > 3) return;
  const uint16_t code = static_cast<uint16_t>(dp::kMultiFirst + index);
  // Also ends the nested call that selecting duozhouqi below can cause, since the code is already
  // stored by then.
  if (code == period_.Code() || !periodViews_.Container(single_stock::PeriodViews::kMultiChart)) return;
  period_.Store(code);
  if (frame_.Chart()) {
    frame_.Chart()->DuiLib::CVerticalLayoutUI::SetVisible(false);
    frame_.Chart()->HideFxtInfoFrame();
  }
  periodViews_.Show(single_stock::PeriodViews::kMultiChart);
  MarketHushenHangqingDuoZhouqiTongLiePanel* multiChart =
      periodViews_.MakeMultiChart(m_pManager, [this](void* param) { return OnStockPanelNotify(param); });
  if (!multiChart) return;
  // The size argument counts from one: code 14 gives 1 and code 15 gives 2. RefreshStockData
  // passes sizeIndex + 1 for the same argument, so the two must stay in step.
  multiChart->SetStock(static_cast<int16_t>(GetStockSetcode()), GetStockCode(), code - 13);
  if (frame_.ClearSwitch()) SuspendClearSwitch();
  SelectOption(L"duozhouqi");
  SendSelf(L"setwndfoucus", 0);
}

void SingleStockPanel::SelectPeriodOption(uint16_t period) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if ((period <= 7) || period == dp::kTradeDetails || period == dp::kStockInfo) {
    SelectOption(dp::OptionOfCode(period));
  } else if (period >= dp::kWeek && period <= dp::kYear && FindPanelControl(L"klineweek")) {
    // Remembered before the selection, because the handler reads this index. For example, kWeek +
    // 2 is remembered as 2.
    periodMenus_.Remember(single_stock::PeriodMenus::kLongPeriods, period - dp::kWeek);
    SelectOption(L"klineweek");
    // Called directly as well, since an option that is already selected raises no change when
    // moving from one long period to another.
    SelectLongPeriod(periodMenus_.Remembered(single_stock::PeriodMenus::kLongPeriods));
  }
  period_.Store(period);
}

void SingleStockPanel::SyncPeriodFromChart(int chartPeriod) {
  // Remains -1 for periods with an option of their own. A value from 0 up picks the menu entry
  // whose text klineweek then shows, so 1 shows the second entry.
  int longIndex = -1;
  const wchar_t* name = dp::OptionOfChartPeriod(chartPeriod, &longIndex);
  if (!name) return;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(name));
  if (!option) return;
  option->Selected(true);
  if (longIndex >= 0) option->SetText(dp::LongPeriodEntries()[longIndex].c_str());
}

void SingleStockPanel::NextPeriod() {
  SelectPeriodOption(period_.Next());
}

// ---- menus ----------------------------------------------------------------------------------

CCControlMenu* SingleStockPanel::OpenMenu() const { return periodMenus_.Shown(); }

bool SingleStockPanel::OpenPeriodMenu(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  // Other mouse events pass through without opening the menu, while a null event opens it.
  // Returning true lets DuiLib go on with the option's own handling of the event.
  if (event && event->Type != DuiLib::UIEVENT_BUTTONDOWN) return true;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"klineweek"));
  periodMenus_.Open(single_stock::PeriodMenus::kLongPeriods, option, [this](int i) { OnLongPeriodPicked(i); });
  return true;
}

bool SingleStockPanel::OpenMultiChartMenu(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (event && event->Type != DuiLib::UIEVENT_BUTTONDOWN) return true;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"duozhouqi"));
  periodMenus_.Open(single_stock::PeriodMenus::kMultiCharts, option, [this](int i) { OnMultiChartPicked(i); });
  return true;
}

void SingleStockPanel::OnLongPeriodPicked(int index) {
  // A refused pick leaves the view and the option's text unchanged.
  if (!periodMenus_.Pick(single_stock::PeriodMenus::kLongPeriods, index)) return;
  SelectLongPeriod(index);
  periodMenus_.ShowOn(single_stock::PeriodMenus::kLongPeriods, FindPanelControl(L"klineweek"));
}

void SingleStockPanel::OnMultiChartPicked(int index) {
  if (!periodMenus_.Pick(single_stock::PeriodMenus::kMultiCharts, index)) return;
  SelectMultiChart(index);
  periodMenus_.ShowOn(single_stock::PeriodMenus::kMultiCharts, FindPanelControl(L"duozhouqi"));
}

// ---- keys -----------------------------------------------------------------------------------

bool SingleStockPanel::CanRunShortcut() const {
  if (!m_pManager || !IsVisible()) return false;
  HWND window = m_pManager->GetPaintWindow();
  // IsIconic is needed because Windows still reports a minimised window as visible.
  return window && IsWindowVisible(window) && !IsIconic(window);
}

bool SingleStockPanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Acting on the release alone runs a command once per key stroke, however long the key is held.
  if (CanRunShortcut() && released) {
    switch (id) {
      case kKeyTradeDetails: SelectTradeDetailsOption(); break;
      case kKeyNextPeriod: NextPeriod(); break;
      case kKeyStockInfo: SelectStockInfoOption(); break;
      case kKeyAddWatch:
        // The watch-list keys do nothing while the stored period is a page.
        if (!period_.IsPage()) AddToWatchList();
        break;
      case kKeyDelWatch:
        if (!period_.IsPage()) RemoveFromWatchList();
        break;
      case kKeyGoBack: HandleGoBack(); break;
      case ShortcutMgr::kLevel2WindowShortcut: OpenLevel2Window(); break;
      default: break;
    }
  }
  // The base class receives every shortcut, including those handled above, and its result is what
  // the caller gets.
  return SingleDetailPanelBase::OnShortCut(id, released, combination);
}

void SingleStockPanel::AddToWatchList() {
  // Without a bound stock there is no market and code to add, so the key has no effect.
  if (IsBound()) detail_watch_list::Add(static_cast<short>(GetStockSetcode()), GetStockCode());
}

void SingleStockPanel::RemoveFromWatchList() {
  if (IsBound()) detail_watch_list::Remove(static_cast<short>(GetStockSetcode()), GetStockCode());
}
