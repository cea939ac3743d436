// SuperHandicapStockPanel: the panel that fills the level-2 handicap window. It shows one
// security: the compact intraday chart, the quote header, ten price levels per side with the
// volume change of each level, the day's statistics and the tick, order-queue and
// tick-by-tick lists. Its market controller feeds it through ISuperHandicapStockHanlder.
//
// Requests run only while the panel is shown in a shown, not minimised window. The panel
// answers its watch-list buttons, the fold buttons and the close button, follows the account's
// level-2 right (login states 5 and 7, the level-2 login signal) and keeps shortcuts 11 and 12
// from the handlers registered before it while its window is the one in front.
//
// Thread safety: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "UIlib.h"
#include "shell/shortcut_handler.h"
#include "charts/kline/kline_defs.h"
#include "panels/stock/level2/super_handicap_stock_handler.h"
#include "panels/stock/single/price_level_row.h"
#include "panels/stock/trade_lists/handicap_lists.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"

class CSuperFSLineChartUI;
class CSuperHandicapStockController;
class IGridWatchList;

class SuperHandicapStockPanel : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                                public shortcut_rel::IShortCutHandler,
                                public sigslot::has_slots<sigslot::multi_threaded_local>,
                                public IChartInfoChangedInterface,
                                public ISuperHandicapStockHanlder {
 public:
  static constexpr const wchar_t* kContainerName = L"super_handicap_stock_container";
  static constexpr const wchar_t* kLayoutFile = L"frame_layout\\super_handicap_frame\\super_handicap_stock_panel.xml";
  static constexpr const wchar_t* kInterfaceName = L"ISuperHandicapStockHanlder";
  static constexpr int kLevels = 10;
  static constexpr int32_t kScrollRemembered = 9999;

  // What the panel uses of the rest of the program; empty members take the program's own.
  struct Services {
    // The watch list; null: ZxgMgrCenter.
    IGridWatchList* watchList = nullptr;
    // ShowMsgBox (owner, title, subtitle, body, show cancel, icon).
    std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)> msgBox;
  };

  // Header controls, found by name once the layout is built.
  enum Field : int {
    kMarketInfo, kStockName, kStockPrice, kUpDownRange, kUpDown, kTradeState, kDate, kTime, kTingPai,
    kMarginIdentify, kMarketType, kFoldBtn, kSpreadBtn, kAddSelfBtn, kDelSelfBtn, kStartPrice, kYesPrice,
    kHighestPrice, kLowestPrice, kVolume, kAmount, kAveragePrice, kTurnoverRate, kZhenfu, kLiangBi, kOutside,
    kInside, kZTPrice, kDTPrice, kTotalMoney, kCirculateMoney, kTotalMarketValue, kCirculateValue, kPeRatio,
    kPriceRatio, kWeiBi, kWeiCha, kTickList, kTransList, kTickListContainer, kTransListContainer, kScrollBar,
    kSellTiles, kBuyTiles, kFieldCount
  };
  enum Side : int { kSellSide = 0, kBuySide = 1 };
  enum Column : int { kPriceColumn, kVolumeColumn, kChangeColumn, kColumnCount };

  explicit SuperHandicapStockPanel(DuiLib::CPaintManagerUI* manager);
  SuperHandicapStockPanel(DuiLib::CPaintManagerUI* manager, Services services);
  ~SuperHandicapStockPanel() override;

  LPVOID GetInterface(const wchar_t* name) override;
  DuiLib::CControlUI* CreateControl(const wchar_t* className) override;

  // Builds the layout into |parent| and registers on |pump|; false (with an error line) when
  // the layout does not build.
  using duilib_base::PanelBase<DuiLib::CContainerUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void BindStock(int16_t market, const std::wstring& code, const std::wstring& name);

  // ---- ISuperHandicapStockHanlder
  void PushHQInfo(const data_center::structs::HStockHq& quote) override;
  void PushTickData(const Level2TickList& ticks) override;
  void EnableQuoteRequests(bool enable) override;
  void PushCPTMin(const Level2MarketClock& clock) override;
  void OnNetStatusChanged(int) override {}
  bool IsPanelVisible() override { return IsVisible(); }
  void UpdateStockName(const std::wstring& name) override;
  void OnMarketStatusChanged(const int& status) override;
  void PushOrderQueue(const std::vector<data_center::structs::OrderQueueItem>& queue) override;
  void PushTransactions(const Level2TransList& transactions, int first) override;

  // ---- IChartInfoChangedInterface
  void OnChartInfoChanged() override { RefreshWatchListButtons(); }
  void OnChartPeriodChanged(int) override {}
  void RefreshWatchListButtons();

  // ---- IShortCutHandler
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  // ---- the display
  void ShowPriceLevelRow(DuiLib::CControlUI* priceLabel, DuiLib::CControlUI* volumeLabel,
                         DuiLib::CControlUI* changeLabel, double price, int64_t volume, bool sellSide,
                         const int& marketStatus, bool bestLevel);
  void ResetQuoteFields();
  void ResetOpeningFields();
  void ResetPriceLevels();

  // ---- window and buttons
  void OnPanelVisibleChanged(bool visible);
  void OnMainWndState(int state, HWND window);
  void FoldSingleInfo(int spread);
  void CloseWindow();
  void AddToWatchList();
  void OnUserLoginStatusChanged(int state);
  void OnLevel2LoginState(int32_t state, const std::wstring& text);
  void OnZxgStockChanged(int kind, int extra, int plate);
  // A mouse press at |point| (client coordinates) anywhere in the window.
  void OnPanelPress(POINT point);
  // A wheel turn at |point| (screen coordinates, as the message gives them); true when it was
  // over the tick list.
  bool OnPanelWheel(POINT point, int delta);
  // The tick list's notifications: the wheel and the link to the tick-by-tick list.
  bool OnTickListNotify(DuiLib::TNotifyUI& msg);

  // ---- read by the window and tests
  CSuperHandicapStockController* GetController() const { return controller_.get(); }
  CSuperFSLineChartUI* GetChart() const { return chart_; }
  DuiLib::CControlUI* Control(Field field) const { return fields_[field]; }
  DuiLib::CControlUI* LevelControl(Side side, int level, Column column) const {
    return levels_[side][static_cast<size_t>(level - 1)][column];
  }
  int16_t GetMarket() const { return market_; }
  const std::wstring& GetCode() const { return code_; }
  const std::wstring& GetStockName() const { return name_; }
  bool IsLevel2() const { return isLevel2_; }
  bool IsInWatchList() const { return inWatchList_; }
  bool IsFolded() const { return folded_; }
  bool IsSuspended() const { return suspended_; }
  double GetReferencePrice() const { return referencePrice_; }
  const price_level::VolumeMap& AskVolumes() const { return askVolumes_; }
  const price_level::VolumeMap& BidVolumes() const { return bidVolumes_; }
  const Level2TickList& Ticks() const { return ticks_; }
  const Level2TransList& Transactions() const { return transactions_; }
  // The tick list's window over the held ticks, recomputed by every redraw from the end.
  int32_t FirstShownTick() const { return tickView_.FirstShown(); }
  int32_t TickListRedraws() const { return tickListRedraws_; }
  int32_t SelectedTick() const;
  // Test seams.
  void SetLevel2ForTests(bool on) { isLevel2_ = on; }

 private:
  bool OnPanelNotify(void* param);
  void OnPanelClick(DuiLib::TNotifyUI& msg);
  void OnPanelScroll(DuiLib::TNotifyUI& msg);
  void OnPanelVisibleNotify(DuiLib::TNotifyUI& msg);
  bool OnWatchListMenuItem(void* param);
  void LookupControls();
  void PrepareChart();
  void PostSelf(const wchar_t* type);
  void ApplyAddResult(int result);
  void ShowWatchListState(bool inList);
  IGridWatchList& WatchList() const;
  HWND Window() const;
  DuiLib::CControlUI* FindPanelControl(const wchar_t* name) const;
  // Redraws the tick list with its newest ticks at the bottom; the tick-by-tick list likewise.
  void RedrawTickListFromEnd();
  void ShowTransListLastPage();
  void PrepareTradeLists();
  trade_lists::RowLook Look() const { return trade_lists::RowLook{decimals_, referencePrice_}; }
  void ShowQuoteFields(const data_center::structs::HStockHq& quote);
  void ShowOrderImbalance(const data_center::structs::HStockHq& quote);
  std::wstring Price(double value) const;
  void SetField(Field field, const std::wstring& text, const wchar_t* colour = nullptr);
  void BlankFields(std::initializer_list<Field> fields);

  Services services_;
  std::unique_ptr<CSuperHandicapStockController> controller_;
  uint16_t decimals_ = 2;
  double referencePrice_ = 0;
  bool suspended_ = false;
  int16_t market_ = 0;
  std::wstring code_;
  std::wstring name_;
  bool folded_ = false;
  bool inWatchList_ = false;
  bool isLevel2_ = false;
  int32_t shownTickRows_ = 0;
  int32_t tickListRedraws_ = 0;
  Level2TickList ticks_;
  int32_t shownTransRows_ = 0;
  Level2TransList transactions_;
  trade_lists::TickListView tickView_;
  trade_lists::TransactionListView transView_;
  price_level::VolumeMap askVolumes_;
  price_level::VolumeMap bidVolumes_;
  int32_t scrollPos_ = kScrollRemembered;
  std::array<DuiLib::CControlUI*, kFieldCount> fields_{};
  std::array<std::array<std::array<DuiLib::CControlUI*, kColumnCount>, kLevels>, 2> levels_{};
  CSuperFSLineChartUI* chart_ = nullptr;
  // Sees every press of the window before its controls do.
  std::unique_ptr<DuiLib::IMessageFilterUI> pressWatch_;
  platform::ThreadChecker threadChecker_;

  DUI_DECLARE_MESSAGE_MAP()
};
