// MarketZongHeKanPanPanel: the overview dashboard (page 42), one trading day on one screen: two
// index charts with their index buttons, the watch-list grid of every watch-list stock with
// its menu, the selected stock's K-line chart with its period options, its five-level order
// book and latest ticks, the market-breadth bar chart and three ranking lists of tiles.
//
// Its data come from its controller (dashboard_controller.h), which follows the page's
// visibility and its window's state, from the grid model (ZiXuanGuDataModel over every plate)
// and from the charts. The market side (market_side.h) draws the breadth and the tiles; the
// order book and the tick list are filled here (dashboard_book.cpp), the grid's keys and menu
// in dashboard_grid_menu.cpp.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "charts/kline/kline_defs.h"
#include "data_center/structs/file_records.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/overview/dashboard/dashboard_controller.h"
#include "panels/market/overview/dashboard/market_side.h"
#include "platform/sigslot/sigslot.h"
#include "shell/ui_data/subscription.h"
#include "watchlist/zixuangu_data_model.h"

class CGridCtrlUI;
class CKLineChartPanelUI;
class CTickListUI;
class CHorizontalLayoutExUI;
class CBarChartUI;
struct GridMenuCommand;
struct GridMenuPlate;
struct ZxgPlateInfo;
namespace global {
class IPageTagHandler;
}

class MarketZongHeKanPanPanel : public page_kit::KitPageWith<>,
                                public sigslot::has_slots<sigslot::multi_threaded_local>,
                                public IChartInfoChangedInterface,
                                public ZiXuanGuDataModel::IModalForPanelHanlder,
                                public ZiXuanGuDataModel::IZxgPanelHanlder,
                                public dashboard::IZxgPanelHanlder,
                                public dashboard::IHqZhkpHanlder {
 public:
  static constexpr uint16_t kType = 42;
  static constexpr int kLevels = 5;
  static constexpr int kTickRowHeight = 20;
  // The key the add-stock button sends the window: the frame opens its keyboard search.
  static constexpr WPARAM kAddStockKey = 0xE5;

  explicit MarketZongHeKanPanPanel(const PageCreateContext& context);
  ~MarketZongHeKanPanPanel() override;

  // ---- the charts
  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override;
  void OnChartPageScroll(bool forward) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // ---- the grid model
  void OnCurrStockChanged(int16_t market, const std::wstring& code) override;
  void OnPlateEmpty(bool empty) override;

  // ---- the controller: the current stock and the market
  void OnStockQuote(const data_center::structs::HStockHq& quote) override;
  void OnTickList(std::vector<data_center::structs::TickItem> ticks, bool merged) override;
  void OnTicksLent(const std::vector<data_center::structs::TickItem>& ticks) override;
  void OnUpDownStatQuote(const data_center::structs::HStockHq& quote) override;
  void OnUpDownDistQuote(const data_center::structs::HStockHq& quote) override;
  void OnHotBlockRank(const data_center::structs::GetZhRank_ans& answer) override;
  void OnShAgRank(const data_center::structs::GetZhRank_ans& answer) override;
  void OnSzAgRank(const data_center::structs::GetZhRank_ans& answer) override;

  // The order book and the tick list back to "---" and empty.
  void ClearOrderBook();
  // The grid's right click (the model's callback), at the window's client point (x, y).
  void ShowGridMenu(int16_t market, const std::string& code, const std::string& name, int x, int y, int flags,
                    const std::vector<HQRowIndex>& rows);
  // Opens (market, code) by its code-table type; |list| pages the view (empty: code-table
  // order). |source| is what the stock view is told it was opened from.
  bool OpenStock(int16_t market, const std::string& code, const std::vector<ZxgStockInfo>& list, int source = 18);

  // ---- read by tests
  MarketZonghekanpanController* controller() const { return controller_.get(); }
  ZiXuanGuDataModel* model() const { return model_; }
  CGridCtrlUI* grid() const { return grid_; }
  CTickListUI* tick_list() const { return tick_list_; }
  bool shown() const { return shown_; }
  const std::vector<data_center::structs::TickItem>& stored_ticks() const { return stored_ticks_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnIndexButton(DuiLib::TNotifyUI& msg);
  void OnKlineMore(DuiLib::TNotifyUI& msg);
  void OnTickDetail(DuiLib::TNotifyUI& msg);
  void OnBlockDetail(DuiLib::TNotifyUI& msg);
  void OnAddStock(DuiLib::TNotifyUI& msg);
  void OnMonitor(DuiLib::TNotifyUI& msg);
  void OnRefreshGroups(DuiLib::TNotifyUI& msg);
  void OnPeriodChanged(DuiLib::TNotifyUI& msg);

  void BindChart(CKLineChartPanelUI* chart);
  void InitGrid();
  void RefreshGrid(unsigned rows);
  void ReselectIfPending();
  void PrepareOrderBook();
  void SetPriceVolume(DuiLib::CControlUI* price, DuiLib::CControlUI* volume, int64_t amount, double value);
  void FillTickList(const std::vector<data_center::structs::TickItem>& ticks);
  void FillTickItem(DuiLib::CControlUI* item, const data_center::structs::TickItem& tick);
  bool RefillTickList(void* param);
  void OnVisibleSet(bool shown);
  void OnMainWndState(int state, HWND window);
  void OnZxgChanged(int kind, int extra, int plate);
  void OnMinuteClock(const data_center::structs::RegCPTMin_ans& answer, const data_center::structs::RegCPTMin_req&,
                     const data_center::structs::ResultMsg& result);
  bool OnNotifyThis(void* param);
  bool OnNotifyGrid(void* param);
  bool OnGridMenuAnswer(const DuiLib::TNotifyUI& msg);
  void OnGridF10(int row);
  bool OnGridDelete(int row);
  void AttachTileOpeners();
  std::vector<ZxgStockInfo> GridOrder() const;
  global::IPageTagHandler* MainPageHandler() const;
  HWND Window() const;
  DuiLib::CControlUI* Find(const std::wstring& name) const;

  // Layout controls; none owned, any may be missing.
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* no_data_ = nullptr;
  DuiLib::CControlUI* normal_ = nullptr;
  CKLineChartPanelUI* index_chart1_ = nullptr;
  CKLineChartPanelUI* index_chart2_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CBarChartUI* barchart_ = nullptr;
  CTickListUI* tick_list_ = nullptr;
  CHorizontalLayoutExUI* tick_container_ = nullptr;
  DuiLib::CControlUI* monitor_btn_ = nullptr;
  // [level - 1]: price and volume labels of the sell and the buy side.
  DuiLib::CControlUI* sell_price_[kLevels] = {};
  DuiLib::CControlUI* sell_volume_[kLevels] = {};
  DuiLib::CControlUI* buy_price_[kLevels] = {};
  DuiLib::CControlUI* buy_volume_[kLevels] = {};

  ZiXuanGuDataModel* model_ = nullptr;  // the grid's once set on it
  bool shown_ = true;
  int16_t market_ = 0;
  std::wstring code_;
  int16_t menu_market_ = 0;
  std::wstring menu_code_;
  uint16_t decimals_ = 0;
  double pre_close_ = 0;
  std::vector<data_center::structs::TickItem> stored_ticks_;
  // The tick row layout, read once and built again for every row.
  DuiLib::CDialogBuilder tick_row_builder_;
  bool tick_row_loaded_ = false;
  data_center::structs::RegCPTMin_ans last_clock_{};
  std::unique_ptr<dashboard::DashboardMarketSide> market_side_;
  std::unique_ptr<MarketZonghekanpanController> controller_;
  std::unique_ptr<ui_data::Subscription<data_center::answers::RegCPTMin>> clock_;
  // The page while it lives, for the visibility feed, which outlives the members.
  std::shared_ptr<MarketZongHeKanPanPanel*> self_ = std::make_shared<MarketZongHeKanPanPanel*>(this);
  platform::ThreadChecker thread_checker_;
};

namespace dashboard {
// The groups the grid menu offers to copy or move to: the user's own plates in the manager's
// order, never the default plate the menu works on.
std::vector<GridMenuPlate> DashboardMenuGroups(const std::vector<ZxgPlateInfo>& plates);
// Registers the dashboard as page 42 and as the class secondary windows make; the number of
// registrations made.
int RegisterDashboardPage();
}  // namespace dashboard
