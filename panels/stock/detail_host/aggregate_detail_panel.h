// AggregateDetailPanel: what the block and the index detail panels share (both show a security
// that aggregates others): the K-line chart with its period options and the longer-period
// menu, the period key, the information and chip tabs beside the chart with the chip
// painter, the indicator reset, the full-screen switch, the watch-list buttons, the money-flow
// display (with the panel's own policy) and its day buttons, the reactions to the panel's
// and its window's visibility, the chart's display switches and the indicator names kept for
// the user.
//
// Each panel adds its own header, its controller and lists; it answers the hooks below:
// EnableQuoteRequests (start or stop its controller), OnOwnPeriodOption (a period option only
// it has), RedrawMoneyFlow and, for the watch-list buttons, nothing (the base finds them).
//
// Period codes are the detail panels' (detail_period_options.h): 0 to 7 their options, 8 to
// 11 the longer periods under "klineweek", 12 the block's trade details.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "charts/chip/chip_painter.h"
#include "charts/kline/kline_defs.h"
#include "data_center/structs/file_records.h"
#include "panels/stock/detail_host/detail_full_screen_switch.h"
#include "panels/stock/detail_host/money_flow_display.h"
#include "panels/stock/detail_host/quote_clock_time.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

class CCControlMenu;
class CKLineChartPanelUI;
class KLineChartIndicators;

class AggregateDetailPanel : public SingleDetailPanelBase,
                             public sigslot::has_slots<>,
                             public IChartInfoChangedInterface {
 public:
  static constexpr double kInvalidDouble = 7654321.0;
  static constexpr int64_t kInvalidInt = 87654321;
  static constexpr const wchar_t* kGrey = L"#FFBCBFC4";
  static constexpr const wchar_t* kMissing = L"---";
  // The shortcut ids both panels act on besides F7: the period key and the watch-list keys.
  static constexpr uint16_t kKeyNextPeriod = 9;
  static constexpr uint16_t kKeyAddWatch = 11;
  static constexpr uint16_t kKeyDelWatch = 12;

  // |logTag| names the panel in its log lines ("BlockStockPanel"); |applyAllScreen| is the
  // notification it posts itself to take over the holder's full-screen state; |shortcuts|
  // are registered (without a window) for the panel's life.
  AggregateDetailPanel(DuiLib::CPaintManagerUI* manager, const wchar_t* logTag, const wchar_t* applyAllScreen,
                       std::vector<uint16_t> shortcuts, MoneyFlowPolicy moneyFlowPolicy);
  ~AggregateDetailPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* className) override;
  // Tests point Create at another layout.
  void SetLayoutFile(const std::wstring& file) { layoutFile_ = file; }

  // ---- SingleDetailPanelBase
  // A new security: the controller takes it. The one bound already: the period's option and
  // the chart's period are applied again, nothing is sent, and the answer is false.
  bool Bind(int32_t setcode, const std::wstring& code, int32_t commandId) override;
  // Stops the requests, empties the panel's lists and blanks the money flow; only when bound.
  void Unbind() override;
  // The light refresh of a paging walk: the quote labels blank, the name shown.
  void RefreshName() override;
  uint16_t GetPeriod() override { return period_; }
  void RefreshStock() override { RebindStock(); }
  void ToggleFullScreen() override { fullScreen_.ToggleUnlessSuspended(); }
  bool GetRememberStateInfo(SingleDetailRememberState& out) override;
  IDetailKLineChart* GetKLineChart() override;
  // The branded indicator's variants named by the user's list reach the chart's switches.
  void SetTrevanorFlags(bool first, bool second, bool third) override { SetDisplaySwitches(first, second, third); }
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  // ---- shared operations of both handles
  // Selects the option of |code| (0-7 their option; 8-11 "klineweek" with the entry's text;
  // 12 "tradedetails" where the panel has it) and stores the code; other codes are stored only.
  void SelectPeriodCode(uint16_t code);
  // The chart's three display switches (the branded indicator's options); each that differs is
  // stored and the chart repainted once. Nothing without a chart.
  void SetDisplaySwitches(bool first, bool second, bool third);
  // The saved chart mark settings: the first two go to the chart's two setting holders, the
  // third is its flag, redrawn only when it changes (kline_chart_settings.h). Nothing without
  // a chart.
  void SetKLineMarkSwitches(bool first, bool second, bool third);
  void ApplyKLineSettings(int32_t first, int32_t second, bool flag) override;
  // The chart's indicator names joined with ","; empty without a chart or indicators.
  std::wstring ChartIndicatorNames() const;
  // Codes 0-6 step to the next code, 7 to the remembered longer period, 8 and above back to 0.
  // A kind with its own entry for it routes shortcut 9 through that entry.
  virtual void NextPeriod();
  // The add and remove buttons and keys (detail_watch_list.h); a kind with its own add entry
  // routes the button and key through it.
  virtual void AddToWatchList();
  void RemoveFromWatchList();
  // "addSelfBtn" shows while the security is in no plate, "delSelfBtn" while it is in one.
  void RefreshWatchButtons();
  // 0 the information layout, 1 the chip layout with the painter on.
  void SwitchDetailTab(int tab);

  // ---- IChartInfoChangedInterface
  void OnChartInfoChanged() override { RefreshWatchButtons(); }
  void OnChartPeriodChanged(int chartPeriod) override;

  // ---- read by tests and the panels
  CKLineChartPanelUI* GetChart() const { return chart_; }
  DuiLib::CButtonUI* GetClearSwitch() const { return fullScreen_.button(); }
  int GetLongPeriodIndex() const { return longIndex_; }
  int GetDetailTab() const { return detailTab_; }
  bool IsChartShown() const { return chartShown_; }
  CChipPainter& ChipPainter() { return chipPainter_; }
  // The longer-period menu while it is open; null otherwise.
  CCControlMenu* OpenMenu() const;
  const MoneyFlowDisplay& MoneyFlow() const { return moneyFlow_; }
  double GetReferencePrice() const { return referencePrice_; }
  bool HasReferencePrice() const { return hasReference_; }
  uint16_t GetPriceDecimals() const { return decimals_; }
  DuiLib::CControlUI* FindPanelControl(const std::wstring& name) const;

 protected:
  // Builds the layout, finds the shared controls, groups |periodOptions| (the first nine are
  // "timeline" to "klineweek") and the money-flow day options per panel, prepares the chart
  // and the notify delegate. False (with |createFailed| logged) when the layout does not build.
  bool CreateShared(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump, const std::vector<const wchar_t*>& periodOptions,
                    const wchar_t* createFailed);
  // The full-screen switch over the side column and the analysis area; logs |failed| when the
  // switch or the column is missing.
  void InitAllScreen(const wchar_t* failed);
  // Binds the chart to the security with the panel as its listener.
  void BindChart();
  // Sets the chart to the period of |code| (nothing for a code without one).
  void SetChartPeriod(uint16_t code);
  // The chart visible again after a page that hid it, the parked switch resumed.
  void ShowChartAgain();
  // Hides the chart for a page (its info window and drawing toolbar too).
  void HideChart();
  void SendSelf(const wchar_t* type, WPARAM wParam = 0);

  // Starts (true) or stops the panel's controller.
  virtual void EnableQuoteRequests(bool enable) = 0;
  // The controller takes the panel as its listener and the bound security.
  virtual void GiveControllerTheStock() = 0;
  // Every quote label to "---" in grey, the quote forgotten (ForgetQuote).
  virtual void BlankQuoteLabels() = 0;
  // The name, code (and kind) labels; the name is kept as the bound one.
  virtual void UpdateStockName(const std::wstring& name) = 0;
  // The panel's own lists emptied when it is unbound.
  virtual void ClearOwnLists() {}
  // A period option of the panel's own ("tradedetails"); true when handled.
  virtual bool OnOwnPeriodOption(const std::wstring& name) {
    (void)name;
    return false;
  }
  // A click the panel handles itself (before the shared buttons); true when handled.
  virtual bool OnOwnClick(DuiLib::TNotifyUI& msg) {
    (void)msg;
    return false;
  }
  // "itemactivate" and "headerclick" of the panel's lists.
  virtual void OnPanelListEvent(DuiLib::TNotifyUI& msg) { (void)msg; }
  // The option of code 12; null for a panel without it.
  virtual const wchar_t* OwnOptionOfCode(uint16_t code) const {
    (void)code;
    return nullptr;
  }
  // The panel's own notifications and messages; the base takes "setklinefocus", its
  // full-screen notification and "setwndfoucus".
  virtual bool OnPanelNotify(DuiLib::TNotifyUI& msg);
  void StorePeriod(uint16_t code) { period_ = code; }

  // ---- the quote header's shared state
  // Takes the decimals from the code table (2 for a code it lacks) and forgets the colours'
  // reference: the next security's header never compares with the last one's close.
  void ForgetQuote();
  // A previous close that is not the no-data mark becomes the colours' reference.
  void TakeReferencePrice(double previousClose);
  // The colour of a price against the reference (grey while there is none).
  const wchar_t* AgainstReference(double value) const;
  std::wstring Price(double value) const;
  // "time" and "date" (month-day, only from an eight-digit date) from the later of the market
  // clock and the shown quote's own time (a quote's minute of the day on its date).
  void ShowMarketClock(const data_center::structs::RegCPTMin_ans& clock);
  void ShowQuoteTime(int32_t date, int32_t minute);
  void ShowTime();

  void OnPanelClick(DuiLib::TNotifyUI& msg);
  void OnPanelSelectChanged(DuiLib::TNotifyUI& msg);
  void OnPanelVisibleSet(DuiLib::TNotifyUI& msg);
  void OnClearSwitchClick(DuiLib::TNotifyUI& msg);
  void OnMainWndState(int state, HWND window);
  void OnWatchListChanged(int kind, int extra, int plate);

  const wchar_t* const logTag_;
  const wchar_t* const applyAllScreen_;
  std::wstring layoutFile_;
  CKLineChartPanelUI* chart_ = nullptr;
  DuiLib::CControlUI* detailsLayout_ = nullptr;
  DuiLib::CControlUI* analysisLayout_ = nullptr;
  DuiLib::CControlUI* analysisSwitch_ = nullptr;
  DuiLib::CControlUI* detailInfo_ = nullptr;
  DuiLib::CControlUI* detailChip_ = nullptr;
  DetailFullScreenSwitch fullScreen_{this};
  CChipPainter chipPainter_;
  uint16_t period_ = 0;
  int longIndex_ = 0;
  int detailTab_ = 0;
  bool chartShown_ = true;
  uint16_t decimals_ = 2;
  double referencePrice_ = kInvalidDouble;
  bool hasReference_ = false;
  QuoteClockTime time_;
  MoneyFlowDisplay moneyFlow_;
  platform::ThreadChecker threadChecker_;

 private:
  bool OpenLongPeriodMenu(void* param);
  void OnLongPeriodPicked(int index);
  // Applies longer period |index| (code 8 + index) unless it is the current code.
  void SelectLongPeriod(int index);
  bool CanRunShortcut() const;

  const std::vector<uint16_t> shortcuts_;
  std::unique_ptr<KLineChartIndicators> indicators_;
  CCControlMenu* menu_ = nullptr;
  std::shared_ptr<const bool> menuAlive_;

  DUI_DECLARE_MESSAGE_MAP()
};
