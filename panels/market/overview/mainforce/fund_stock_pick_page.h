// MarketHushenHangqingZJXGPanel, the fund stock-pick page: the A shares with the main force's
// net buying and its ratio over 1 and 3 days (GridModelZJXG, sorted by the 1-day net buy) in a
// plain quote grid, beside a daily K-line and an intraday chart of the selected row. The page
// handles its grid itself: double click, Enter, F10 and F5 open the row's detail pages with
// paging over the grid's rows in their order; a right click shows the quote menu; Insert and
// Delete change the watch-list. F1 opens the current row's trade details while the page is
// visible in a window that is not minimised. Each visible period is reported on the hide as a
// usage record ("0009", "10018").
//
// Thread safety: UI thread only, including the shortcut callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "panels/market/overview/stock_list_menu.h"
#include "shell/shortcut_handler.h"
#include "ui/grid/controls/grid_services.h"

class CKLineChartPanelUI;

namespace market_overview {

class MarketHushenHangqingZJXGPanel : public MarketPageOf<>, public shortcut_rel::IShortCutHandler {
 public:
  static constexpr uint16_t kType = 46;
  static constexpr int kSortColumn = 2;
  static constexpr uint16_t kF1Shortcut = 4;
  static constexpr const char* kUsageModule = "0009";
  static constexpr const char* kUsageEvent = "10018";

  explicit MarketHushenHangqingZJXGPanel(const PageCreateContext& context);
  ~MarketHushenHangqingZJXGPanel() override;

  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

 protected:
  GridListDataModel* MakeGridModel() override;

 private:
  struct Visit;

  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  bool OnGridNotify(void* param);
  bool OnOwnNotify(void* param);
  // Opens the stock's detail pages with paging over the grid's rows; nothing without a code, a
  // name, or a page-tag handler of the page's window.
  void OpenStock(int16_t market, const std::wstring& code, const std::wstring& name, DetailKey key);

  CGridCtrlUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  StockListMenu menu_;
  std::shared_ptr<Visit> visit_;
};

}  // namespace market_overview
