// The views the single-stock panel's period row switches its main area to besides the K-line
// chart: the trade-detail columns, the F10 page and the multi-chart grid, whose panel is made
// the first time it is chosen. One view's container is shown at a time; the chart itself is
// the panel's to show and hide.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <functional>
#include <string>

#include "UIlib.h"

class MarketHushenHangqingDuoZhouqiTongLiePanel;

namespace single_stock {

class PeriodViews {
 public:
  enum View : int { kChart, kTradeDetails, kStockInfo, kMultiChart };

  void Find(const std::function<DuiLib::CControlUI*(const std::wstring& name)>& find);
  // All three containers are in the layout.
  bool HasAll() const { return tradeDetails_ && stockInfo_ && multiChartArea_; }
  // The container of |view| (null for the chart or when the layout lacks it).
  DuiLib::CControlUI* Container(View view) const;
  bool IsShown(View view) const;
  // |view|'s container shown after the others are hidden; kChart hides all three.
  void Show(View view);
  // The multi-chart panel in its container, made on the first call with |notify| as its
  // notification handler; null without the container or when it does not build.
  MarketHushenHangqingDuoZhouqiTongLiePanel* MakeMultiChart(DuiLib::CPaintManagerUI* manager,
                                                             DuiLib::CEventSource::Fn notify);
  // Null until made.
  MarketHushenHangqingDuoZhouqiTongLiePanel* MultiChart() const { return multiChartPanel_; }

 private:
  DuiLib::CControlUI* tradeDetails_ = nullptr;
  DuiLib::CControlUI* stockInfo_ = nullptr;
  DuiLib::CContainerUI* multiChartArea_ = nullptr;
  MarketHushenHangqingDuoZhouqiTongLiePanel* multiChartPanel_ = nullptr;
};

}  // namespace single_stock
