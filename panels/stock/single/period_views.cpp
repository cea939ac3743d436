/*
 * Holds the period row's container pointers and switches between them through one lookup by view,
 * so a view without a container is skipped instead of failing. Find has to run first, as every
 * pointer is null until then and MakeMultiChart would have nowhere to build. The multi-chart panel
 * is created later, inside the container Find stored.
 */
#include "panels/stock/single/period_views.h"

#include "panels/stock/single/multi_period_panel.h"

namespace single_stock {

void PeriodViews::Find(const std::function<DuiLib::CControlUI*(const std::wstring& name)>& find) {
  tradeDetails_ = find(L"tradeDetailsContainer");
  stockInfo_ = find(L"stockInfoContainer");
  // The cast gives null when the control is missing or is not a container, and HasAll then reports
  // false.
  multiChartArea_ = dynamic_cast<DuiLib::CContainerUI*>(find(L"duozhouqi_6_Container"));
}

DuiLib::CControlUI* PeriodViews::Container(View view) const {
  switch (view) {
    case kTradeDetails: return tradeDetails_;
    case kStockInfo: return stockInfo_;
    case kMultiChart: return multiChartArea_;
    case kChart: break;
  }
  return nullptr;
}

bool PeriodViews::IsShown(View view) const {
  DuiLib::CControlUI* container = Container(view);
  return container && container->IsVisible();
}

void PeriodViews::Show(View view) {
  for (View other : {kStockInfo, kTradeDetails, kMultiChart}) {
    if (other == view) continue;
    if (DuiLib::CControlUI* container = Container(other)) container->SetVisible(false);
  }
  if (DuiLib::CControlUI* container = Container(view)) container->SetVisible(true);
}

MarketHushenHangqingDuoZhouqiTongLiePanel* PeriodViews::MakeMultiChart(DuiLib::CPaintManagerUI* manager,
                                                                       DuiLib::CEventSource::Fn notify) {
  // A later call returns the existing panel and ignores its |notify|.
  if (multiChartPanel_ || !multiChartArea_) return multiChartPanel_;
  auto* panel = new MarketHushenHangqingDuoZhouqiTongLiePanel(manager);
  // The member is set after Create succeeds, so a failed attempt leaves it null and the next call
  // tries again.
  if (!panel->Create(multiChartArea_, std::move(notify))) {
    delete panel;
    return nullptr;
  }
  panel->SetTag(static_cast<UINT_PTR>(-1));
  multiChartPanel_ = panel;
  return multiChartPanel_;
}

}  // namespace single_stock
