// MarketHuShenToolHandicapKillPanel: the order-book monitor wall (page type 62). On the left the
// user's monitored stocks, optionally with the default watch-list plate's, one row each with a
// check box, the name and code, the price and the change ratio, and a field to add a code; on
// the right a wall of two, three, four or six daily K-line charts showing the checked stocks,
// each with the same three indicators, paged by the wheel. The list comes from the controller
// the page owns, which runs while the page is shown; every push redraws the rows that fit from
// the store's quotes, each built from one parsed row layout.
//
// Thread safety: UI thread only; the controller announces on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/monitor/handicap_kill_controller.h"
#include "panels/market/tools/monitor/handicap_kill_handler.h"
#include "panels/market/tools/sector/item_layout.h"
#include "platform/sigslot/sigslot.h"

class CKLineChartPanelUI;
class CTickListUI;

class MarketHuShenToolHandicapKillPanel : public page_kit::KitPageWith<>,
                                          public IHqToolHandicapKillHanlder,
                                          public IChartInfoChangedInterface,
                                          public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr uint16_t kType = 62;
  static constexpr int kCharts = 6;
  static const wchar_t kLayout[];
  static const wchar_t kRowLayout[];
  static const wchar_t kMenuLayout[];
  // How the page shows a row's menu: (market, code, point in the window's client area).
  using MenuShower = std::function<void(int16_t market, const std::wstring& code, POINT point)>;

  explicit MarketHuShenToolHandicapKillPanel(const PageCreateContext& context);
  ~MarketHuShenToolHandicapKillPanel() override;

  void UpdateMonitorStockList(const std::vector<MonitorStockItem>& list, bool rebuildWall) override;
  // The charts' security and period changes mean nothing to the wall.
  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int) override {}

  // The rows follow the list's height.
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  // The wheel pages the wall: away from the user the page before, towards the user the next.
  void DoEvent(DuiLib::TEventUI& event) override;

  // What the page holds, for the tests.
  MarketHuShenToolHandicapKillController& controller() { return *controller_; }
  const std::vector<MonitorStockItem>& stock_list() const { return stock_list_; }
  const std::vector<MonitorStockItem>& wall_list() const { return wall_list_; }
  int first_row() const { return first_row_; }
  int first_wall_index() const { return first_wall_index_; }
  int layout() const { return layout_; }
  int charts_per_page() const { return charts_per_page_; }
  CKLineChartPanelUI* chart(int i) const { return i >= 0 && i < kCharts ? charts_[i] : nullptr; }
  // How a row's menu is shown (the test records it); by default the quote menu.
  void SetMenuShower(MenuShower shower) { menu_shower_ = std::move(shower); }
  // Redraws the rows from |first| (the wall too when asked).
  void RefreshMonitorList(int first, bool refresh_wall);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnScroll(DuiLib::TNotifyUI& msg);
  void OnItemRClick(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(DuiLib::TNotifyUI& msg);
  bool OnListNotify(DuiLib::TNotifyUI& msg);
  bool Ours(DuiLib::CControlUI* control) const;
  DuiLib::CControlUI* RowOfList(DuiLib::CControlUI* sender) const;

  void FillListItem(DuiLib::CControlUI* row, const MonitorStockItem& stock);
  void RebuildWallList();
  void OnMonitorStockCheck(DuiLib::COptionUI* check);
  void OnSelectAll();
  void OnWallSizeChanged();
  void SetWallLayout(int layout);
  void RefreshWall();
  void PageWall(bool next);
  void OnAddMonitorStock();
  void OpenStock(int16_t market, const std::wstring& code);
  void ShowMenu(int16_t market, const std::wstring& code, POINT point);

  DuiLib::COptionUI* include_zxg_ = nullptr;
  DuiLib::CEditUI* code_edit_ = nullptr;
  DuiLib::CButtonUI* add_button_ = nullptr;
  CTickListUI* list_ = nullptr;
  DuiLib::CScrollBarUI* scroll_bar_ = nullptr;
  DuiLib::CControlUI* scroll_container_ = nullptr;
  DuiLib::CControlUI* tip_layout_ = nullptr;
  DuiLib::CControlUI* kline_layout_ = nullptr;
  DuiLib::COptionUI* select_all_ = nullptr;
  DuiLib::CComboUI* row_combo_ = nullptr;
  DuiLib::CComboUI* column_combo_ = nullptr;

  std::vector<MonitorStockItem> stock_list_;
  int first_row_ = -1;
  std::vector<std::wstring> zb_names_;
  std::vector<MonitorStockItem> wall_list_;
  int first_wall_index_ = 0;
  CKLineChartPanelUI* charts_[kCharts] = {};
  int layout_ = 3;
  int charts_per_page_ = 0;
  std::map<std::wstring, bool> check_map_;
  sector_tools::ItemLayout row_layout_{kRowLayout};
  MenuShower menu_shower_;
  bool created_ = false;
  int drawn_height_ = -1;  // the list's height at the last redraw
  // Shared with the page's visibility feed, which stops it after the page's own members have
  // gone; the destructor takes the page away from it first.
  std::shared_ptr<MarketHuShenToolHandicapKillController> controller_;
};

// Registers the page's type with the page table.
void RegisterHandicapKillPage();
