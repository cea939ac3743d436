// MarketHushenHangqingZJPMPanel, the main-force ranking page: every Shanghai and Shenzhen A
// share in one common grid with the main force's net buying over 1, 3, 5 and 10 days
// (GridModelZJPM, sorted by the 1-day figure), beside a daily K-line and an intraday chart of
// the selected row. The common grid does what a quote grid does by itself (menu, watch-list
// keys, opening stocks); the page only follows the selection, into the charts and the window
// group. Each show makes a fresh model; the grid keeps its sort column.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/market/overview/market_page_base.h"

class CCommonGridUI;
class CKLineChartPanelUI;

namespace market_overview {

class MarketHushenHangqingZJPMPanel : public MarketPageOf<> {
 public:
  static constexpr uint16_t kType = 83;
  static constexpr int kSortColumn = 4;

  explicit MarketHushenHangqingZJPMPanel(const PageCreateContext& context);
  ~MarketHushenHangqingZJPMPanel() override;

 protected:
  GridListDataModel* MakeGridModel() override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;

  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
};

// The period of a page's day chart and of its intraday chart.
constexpr int kDayChartPeriod = 0;
constexpr int kIntradayChartPeriod = 100;

}  // namespace market_overview
