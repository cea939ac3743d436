// SingleStockPanel: the detail view of one stock in the detail tab layout: the price header and
// the handicap (five price levels per side in the level-1 layout, ten with volume changes in
// the level-2 layout), the K-line chart, the trade lists and the analysis area below them.
//
// Frame: built from panel_layout/single_stock_panel.xml; bound to a stock by the detail tab
// layout (a full refresh after a bind, only the name during a paging walk); fed by its own
// market controller through ISingleStockHanlder. Binding blanks every quote-derived field, so
// a stock never shows the previous stock's values while its own quote has not come. The
// full-screen switch keeps its state in the holder, so every panel of the layout follows it.
//
// Quote level: the account's level-2 flag selects the layout; each handicap role has one slot
// bound to the control of the chosen layout (quote_slot_table.h). Login states 5 and 7 re-read
// the flag and switch when it changed.
//
// Periods: a row of options switches the main area between the K-line chart in its periods
// (the longer ones and the multi-chart grid through small menus), the trade-detail columns and
// the F10 page; beside the day chart a tab bar chooses the handicap, the chip distribution or
// the holders. The period keys step the period and open the pages. The day's ticks show under
// the handicap and in the trade-detail columns, which follow the newest ticks until paged.
//
// Below the handicap a short list shows the market's stock-watching events of a scope (all,
// the watch-list's stocks, the bound stock); the analysis area holds the money flow by order
// size (the display the three detail panels share) and the blocks of the stock with the
// members of the chosen one. One table dispatches the remaining clicks by control name.
//
// Parts, each owning its state, the panel wiring them: single_stock::QuoteLevel (the level
// shown, its tab layouts and the handicap slots), single_stock::SideTabs (the tab beside the
// day chart and the chip painter), single_stock::Folds (the sections the fold buttons hide),
// single_stock::Frame (the layout's shared controls and the hooks on them),
// single_stock::TradeLists (the tick lists, the trade-detail columns and the level-2
// transaction lists, the ticks and transactions they hold and where each list stands),
// single_stock::PeriodCode (the period code and the handler that hears of its changes),
// single_stock::PeriodMenus (the longer-period and multi-chart menus and their entries) and
// single_stock::PeriodViews (the trade-detail, F10 and multi-chart views) know neither each
// other nor the panel (Frame and TradeLists reach it only through the functions it hands
// them); SingleStockAnalysis (the analysis area), DetailFullScreenSwitch (the
// full-screen switch) and the market controller (requests and answers) call back into the
// panel.
//
// Thread safety: UI thread only.
#pragma once

#include <array>
#include <functional>
#include <vector>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "UIlib.h"
#include "shell/block_trade.h"
#include "charts/kline/kline_defs.h"
#include "data_center/structs/records.h"
#include "panels/stock/detail_host/detail_panel_creator.h"
#include "panels/stock/detail_host/detail_full_screen_switch.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/detail_host/quote_clock_time.h"
#include "panels/stock/detail_host/money_flow_display.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "panels/stock/single/quick_indicator_chart.h"
#include "panels/stock/single/folds.h"
#include "panels/stock/single/frame.h"
#include "panels/stock/single/period_code.h"
#include "panels/stock/single/period_menus.h"
#include "panels/stock/single/period_views.h"
#include "panels/stock/single/quote_level.h"
#include "panels/stock/single/quote_slot_table.h"
#include "panels/stock/single/side_tabs.h"
#include "panels/stock/single/single_stock_handler.h"
#include "charts/chip/chip_painter.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

class CCControlMenu;
class CGridCtrlUI;
class CKLineChartPanelUI;
struct HQRowIndex;
class CSingleStockMarketController;
class MarketHushenHangqingDuoZhouqiTongLiePanel;
class SingleStockAnalysis;

namespace single_stock {
class TradeLists;
}  // namespace single_stock

class SingleStockPanel : public SingleDetailPanelBase,
                         public ISingleStockHanlder,
                         public sigslot::has_slots<>,
                         public IChartInfoChangedInterface,
                         public global::IBlockTrade {
 public:
  static constexpr const wchar_t* kLayoutFile = L"panel_layout\\single_stock_panel.xml";
  static constexpr double kInvalidDouble = 7654321.0;
  static constexpr int64_t kInvalidInt = 87654321;
  // The shortcuts whose handling comes with the period keys, registered without a window.
  static constexpr uint16_t kPeriodShortcuts[5] = {10, 4, 9, 11, 12};
  static constexpr const wchar_t* kGrey = L"#FFBCBFC4";
  static constexpr const wchar_t* kMissing = L"---";

  explicit SingleStockPanel(DuiLib::CPaintManagerUI* manager);
  ~SingleStockPanel() override;

  LPVOID GetInterface(const wchar_t* name) override;
  DuiLib::CControlUI* CreateControl(const wchar_t* className) override;

  // Builds the layout inside |parent| (the detail tab layout), finds the handicap controls and
  // the chart, and prepares the full-screen switch. False (with an error line) when the layout
  // does not build.
  using SingleDetailPanelBase::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  // Tests point Create at another layout.
  void SetLayoutFile(const std::wstring& file) { layoutFile_ = file; }

  // ---- SingleDetailPanelBase
  bool Bind(int32_t setcode, const std::wstring& code, int32_t commandId) override;
  void Unbind() override;
  uint16_t GetPeriod() override { return period_.Code(); }
  void RefreshStock() override { RebindStock(); }
  void RefreshName() override;
  void RebindStock() override;
  void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) override;
  void ToggleFullScreen() override;
  bool GetRememberStateInfo(SingleDetailRememberState& out) override;
  IDetailKLineChart* GetKLineChart() override { return indicatorChart_; }
  bool IsPanelVisible() const override { return IsVisible(); }

  // ---- full-screen switch
  bool InitAllScreen();
  void ToggleClearSwitch();
  void SuspendClearSwitch();
  void ResumeClearSwitch();

  // ---- quote level and resets
  void SwitchQuoteLevel();
  // The controls of the level-1 or level-2 layout into the panel's slots (a role the layout
  // lacks keeps its control), then the layout's lists hooked.
  void BindLevel1Controls();
  void BindLevel2Controls();
  void BindSlotsOfMode(uint8_t mode);
  void OnUserLoginStatusChanged(int state);
  void ResetPriceLevels();
  void ResetQuoteFields();
  void ResetOpeningFields();
  void ClearTradeLists();
  // Binding a stock: every field that came from a quote or the stores goes to "---" grey.
  void BlankStockFields();
  // One price-level row: price, volume and (level-2) change slots of a level.
  void ShowPriceLevelRow(DuiLib::CControlUI* priceSlot, DuiLib::CControlUI* volumeSlot,
                         DuiLib::CControlUI* changeSlot, double price, int64_t volume, quote_slot::Side side,
                         int32_t tradeStatus, bool bestLevel);

  // ---- quote display
  void LookupLevel1QuoteControls(int variant);
  void RefreshStockData(int16_t market, const std::wstring& code, const std::wstring& name);

  // ---- ISingleStockHanlder
  void PushHQInfo(const data_center::structs::HStockHq& quote) override;
  void PushTickData(const TickRecordMap& ticks) override;
  void PushWatchingEvents(const TickRecordMap& events) override;
  void EnableQuoteRequests(bool enable) override;
  void PushTodayMoneyFlow(const data_center::structs::GetStockMFlow_ans& flow) override;
  void PushMoneyFlowDays(const data_center::structs::GetStockMFlowByDay_ans& days) override;
  void SyncPeriodOption() override;
  void SelectStockInfoOption() override { SelectOption(L"stockInfo"); }
  void SelectTradeDetailsOption() override { SelectOption(L"tradedetails"); }
  void ResetPeriodOption() override { SelectPeriodOption(0); }
  void PushCPTMin(const data_center::structs::RegCPTMin_ans& clock) override;
  // The quote link is back: the analysis page shown is reloaded and both lists show their
  // newest rows at their next fill.
  void OnNetStatusChanged(bool connected) override;
  void UpdateStockName(const std::wstring& name) override;
  void UpdateLimitPrices(double upper, double lower) override;
  void OnMarketStatusChanged(int32_t status) override;
  void SelectPeriodOption(uint16_t period) override;
  void PushOrderQueue(const data_center::structs::RegOrderQueue_ans& queue) override;
  // The day's transactions held so far, oldest first; the newest are shown.
  void PushTransactions(const data_center::structs::RegTransData_ans& transactions) override;

  // ---- IChartInfoChangedInterface
  void OnChartInfoChanged() override { RefreshWatchListButtons(); }
  void OnChartPeriodChanged(int period) override { SyncPeriodFromChart(period); }

  // ---- periods, views and keys
  void LookupDetailControls();
  void InitStockKLine();
  void OnStockPanelSelectChanged(DuiLib::TNotifyUI& msg);
  void SetChartPeriod(const uint16_t& code);
  void ShowKLineChart();
  // Menu indexes: 0-3 of the longer-period and of the multi-chart menu.
  void SelectLongPeriod(int index);
  void SelectMultiChart(int index);
  void NextPeriod();
  void SyncPeriodFromChart(int chartPeriod);
  bool OpenPeriodMenu(void* param);
  bool OpenMultiChartMenu(void* param);
  void OnLongPeriodPicked(int index);
  void OnMultiChartPicked(int index);
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;
  // The watch-list routines of shortcut 11 and 12 and of the add and delete buttons.
  void AddToWatchList();
  void RemoveFromWatchList();
  // The level-2 control ("level2_handicapBtn"): the level-2 handicap window of this panel's
  // window, bound to the panel's stock and shown; false without level-2 rights or a stock.
  bool OpenLevel2Window();
  // The option-changed handler of the panel kind, run once per period-option change.
  void SetOptionChangedHandler(ISingleStockPanelOptionChangedHandler* handler) { period_.SetHandler(handler); }

  // ---- detail tabs beside the day chart
  void ShowDetailTabs(bool show);
  void SwitchDetailTab(int mode);
  bool OnStockPanelNotify(void* param);
  void OnStockPanelVisibleSet(DuiLib::TNotifyUI& msg);
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  // ---- trade lists (single_stock::TradeLists): the pushes go on to them
  single_stock::TradeLists& Lists() { return *lists_; }
  const single_stock::TradeLists& Lists() const { return *lists_; }
  // One tick row's cells, as every tick list of the panel shows them.
  void SetListElementTickData(DuiLib::CControlUI* row, const data_center::structs::TickItem& tick, int unused);
  // The level-2 scroll bar's moves.
  void OnStockPanelScroll(DuiLib::TNotifyUI& msg);
  // Hooks the lists of the bound layout and the window's presses.
  void AttachTradeLists();
  // A mouse press at |point| (client coordinates) anywhere in the window.
  void OnPanelPress(POINT point);

  // The chart the quick indicator buttons and the page controller's indicator lists work on
  // (not owned; null until the chart's indicator regions exist).
  void SetIndicatorChart(ISingleStockIndicatorChart* chart) { indicatorChart_ = chart; }
  void OnQuickIndicatorsFundFlow();
  void OnQuickIndicatorsBranded();

  // ---- analysis area and web pages (analysis/single_stock_analysis.h)
  SingleStockAnalysis* GetAnalysis() const { return analysis_.get(); }
  void CollapseAnalysisPanel();
  // The page controller folds the area of a panel it shows for a new tag while it was hidden.
  void FoldAnalysisArea() override { CollapseAnalysisPanel(); }
  // The chart's block-trade mark: the analysis area opens on its block-trade tab.
  void ShowBlockTradeTab(int, int, int);
  void ShowBlockTrade(int unused, int securityKey, int date) override { ShowBlockTradeTab(unused, securityKey, date); }

  // ---- stock watching under the handicap: the feed's events of the scope, newest last
  enum WatchingScope : int32_t { kWatchAll = 0, kWatchListed = 1, kWatchBound = 2 };
  // Fills the rows that fit from |first| (-1: the newest events).
  void FillWatchingList(int first);
  bool OnWatchingItemActivate(void* param);
  bool OnWatchingListNotify(void* param);
  void SetWatchingScope(int32_t scope);
  int32_t GetWatchingScope() const { return watchingScope_; }
  int32_t GetWatchingFirstIndex() const { return watchingFirst_; }

  // ---- money flow by order size
  MoneyFlowDisplay& MoneyFlow() { return moneyFlow_; }
  void ResetMoneyFlow();

  // ---- related blocks: the stock's blocks and the members of the chosen one
  bool OnBlockGridNotify(void* param);
  bool OnConstituentGridNotify(void* param);
  void SelectRelatedBlock(const HQRowIndex& block);
  void LoadBlockConstituents();
  // The blocks of the bound stock in grid_block.
  void ShowRelatedBlocks();
  const std::string& GetRelatedBlockCode() const { return blockCode_; }

  // ---- watch-list buttons, folds and hooks
  void RefreshWatchListButtons();
  void OnWatchListChanged(int kind, int extra, int plate);
  bool IsInWatchList() const { return inWatchList_; }
  void FoldSingleInfo(bool show);
  bool IsSingleInfoFolded() const { return folds_.IsSingleInfoFolded(); }
  bool HandleGoBack() override;
  void OnMainWindowStateChanged(int state, HWND window);
  // The chart's indicator names and mark switches as the user's settings (the main panel and
  // the destructor call them).
  void SaveIndicatorNames();
  void SaveKLineMarks();
  // The chart's two setting holders and its flag; the chart redraws when the flag changes.
  void ApplyKLineSettings(int32_t first, int32_t second, bool flag) override;

  // ---- clicks: one table of control name to action
  void OnStockPanelClick(DuiLib::TNotifyUI& msg);
  void OnTickListDblClick(DuiLib::TNotifyUI& msg);

  // ---- read by tests and the later parts
  bool IsLevel2Mode() const { return quoteLevel_.IsLevel2(); }
  DuiLib::CControlUI* Slot(int32_t role) const { return quoteLevel_.Slot(role); }
  bool IsSuspended() const { return suspended_; }
  double GetReferencePrice() const { return referencePrice_; }
  uint16_t GetPriceDecimals() const { return decimals_; }
  const std::map<double, int64_t>& SellVolumes() const { return sellVolumes_; }
  const std::map<double, int64_t>& BuyVolumes() const { return buyVolumes_; }
  CSingleStockMarketController* GetController() const { return controller_.get(); }
  CKLineChartPanelUI* GetChart() const { return frame_.Chart(); }
  DuiLib::CButtonUI* GetClearSwitch() const { return frame_.ClearSwitch(); }
  const SingleDetailRememberState& ChartView() const { return chartView_; }
  int GetDetailMode() const { return sideTabs_.Current(); }
  bool IsChartAreaShown() const { return chartAreaShown_; }
  CChipPainter& ChipPainter() { return sideTabs_.Chip(); }
  MarketHushenHangqingDuoZhouqiTongLiePanel* GetMultiChartPanel() const { return periodViews_.MultiChart(); }
  int GetLongPeriodIndex() const { return periodMenus_.Remembered(single_stock::PeriodMenus::kLongPeriods); }
  int GetMultiChartIndex() const { return periodMenus_.Remembered(single_stock::PeriodMenus::kMultiCharts); }
  // The menu last opened while it is open; null otherwise.
  CCControlMenu* OpenMenu() const;
  // How often the option-changed handler ran; the host's view changes nothing else.
  int OptionChangeCount() const { return period_.ChangeCount(); }

 private:
  DuiLib::CControlUI* FindPanelControl(const std::wstring& name) const;
  void OnClearSwitchClick(DuiLib::TNotifyUI& msg);
  void OnFundFlowClick(DuiLib::TNotifyUI& msg);
  void OnBrandedClick(DuiLib::TNotifyUI& msg);
  void OnApplyAllScreen(DuiLib::TNotifyUI& msg);
  void OnDetailTabClick(DuiLib::TNotifyUI& msg);
  void OnAnalysisClick(DuiLib::TNotifyUI& msg);
  void OnAnalysisVisibleSet(DuiLib::TNotifyUI& msg);
  void OnHolderDateSelect(DuiLib::TNotifyUI& msg);
  void OnNewsDateChanged(DuiLib::TNotifyUI& msg);
  void SelectDayOption();
  // Text and colour setters that skip a missing control.
  static void SetSlotText(DuiLib::CControlUI* slot, const std::wstring& text, const wchar_t* colour = nullptr);
  void SetRole(int32_t role, const std::wstring& text, const wchar_t* colour = nullptr) {
    SetSlotText(Slot(role), text, colour);
  }
  void BlankRoles(std::initializer_list<int32_t> roles);
  void ShowPriceFields(const data_center::structs::HStockHq& quote);
  // A quote's own minute of the day on |date|, shown when it is later than the market clock.
  void ShowQuoteTime(int32_t date, int32_t minute);
  // The date and time labels from the later of the clock and the quote.
  void ShowLaterTime();
  void ShowLevels(const data_center::structs::HStockHq& quote, int32_t marketStatus);
  void ShowOrderImbalance(const data_center::structs::HStockHq& quote);
  void ApplyChartView();
  void SelectOption(const wchar_t* name);
  void HideChartForPage();
  void WideView();
  void SendSelf(const wchar_t* type, WPARAM wParam);
  bool CanRunShortcut() const;
  // The related-block grids, the watching list, the money-flow display and the watch-list and
  // window signals, found and hooked once after the layout is built.
  void LookupPanelHooks();
  std::wstring Price(double value, int width = 0) const;
  std::unique_ptr<single_stock::TradeLists> MakeTradeLists();

  std::unique_ptr<CSingleStockMarketController> controller_;
  std::unique_ptr<SingleStockAnalysis> analysis_;
  std::wstring layoutFile_ = kLayoutFile;
  single_stock::QuoteLevel quoteLevel_;
  single_stock::Folds folds_{[this](int32_t role) { return quoteLevel_.Slot(role); }};
  single_stock::PeriodCode period_;
  uint16_t decimals_ = 2;
  double referencePrice_ = kInvalidDouble;
  bool suspended_ = false;
  QuoteClockTime time_;
  std::map<double, int64_t> sellVolumes_;
  std::map<double, int64_t> buyVolumes_;
  data_center::structs::HStockHq storedQuote_;
  bool chartAreaShown_ = true;
  single_stock::PeriodMenus periodMenus_;
  std::unique_ptr<single_stock::TradeLists> lists_;
  single_stock::PeriodViews periodViews_;
  single_stock::SideTabs sideTabs_;
  single_stock::Frame frame_{this};
  DetailFullScreenSwitch fullScreen_{this};
  ISingleStockIndicatorChart* indicatorChart_ = nullptr;
  // The chart view handed on when paging to another kind and taken over from an index.
  SingleDetailRememberState chartView_;
  MoneyFlowDisplay moneyFlow_{MoneyFlowPolicy::SingleStock()};
  TickRecordMap watchingEvents_;
  int32_t watchingScope_ = kWatchAll;
  int32_t watchingFirst_ = 0;
  int16_t blockMarket_ = 0;
  std::string blockCode_;
  bool inWatchList_ = false;
  platform::ThreadChecker threadChecker_;

  DUI_DECLARE_MESSAGE_MAP()
};

// The detail tab layout's creator for the single-stock kind: the panel, its holder set, created
// inside owners.layout with |pump|; null (and nothing left in the layout) when it does not build.
SingleDetailPanelBase* CreateSingleStockPanel(const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump);
