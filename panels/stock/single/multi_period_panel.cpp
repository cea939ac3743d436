/*
 * Builds a grid of K-line charts for one stock as horizontal rows inside this vertical layout.
 * Create attaches the panel and stores the notification handler, which RebuildCharts copies to
 * each chart, so Create belongs before the first SetStock. SetStock decides whether the existing
 * grid can stay, and Charts reads the grid back from the child controls.
 */
#include "panels/stock/single/multi_period_panel.h"

#include <climits>

#include "charts/kline/kline_chart_panel.h"

namespace {

// day, week, month, 60, 30, 15, 5 and 1 minutes, quarter, year, intraday, multi-day intraday
constexpr int kMultiChartPeriods[] = {0, 7, 8, 5, 4, 3, 2, 1, 9, 10, 100, 101};
// Both tables are indexed by LayoutSlot and must stay in step: layout 2 has 6 charts at 3 a row,
// which makes two rows.
constexpr int kChartsOfLayout[] = {4, 6, 9, 12};
constexpr int kColumnsOfLayout[] = {2, 3, 3, 4};

int LayoutSlot(int layout) { return layout >= 1 && layout <= 4 ? layout - 1 : 0; }

}  // namespace

MarketHushenHangqingDuoZhouqiTongLiePanel::MarketHushenHangqingDuoZhouqiTongLiePanel(DuiLib::CPaintManagerUI* manager)
    : manager_(manager) {
  SetName(kContainerName);
}

bool MarketHushenHangqingDuoZhouqiTongLiePanel::Create(DuiLib::CContainerUI* parent, DuiLib::CEventSource::Fn notify) {
  if (!parent || !static_cast<DuiLib::IContainerUI*>(parent)->Add(this)) return false;
  notify_ = std::move(notify);
  if (manager_) SetManager(manager_, parent, false);
  return true;
}

std::vector<int> MarketHushenHangqingDuoZhouqiTongLiePanel::PeriodsOfLayout(int layout) {
  const int count = kChartsOfLayout[LayoutSlot(layout)];
  return std::vector<int>(kMultiChartPeriods, kMultiChartPeriods + count);
}

void MarketHushenHangqingDuoZhouqiTongLiePanel::SetStock(int16_t market, const std::wstring& code, int layout) {
  const int fixed = LayoutSlot(layout) + 1;
  // The child count matters because EmptyList removes the charts but keeps the stock and layout;
  // without it, selecting the same stock again would leave the view blank. The normalised layout
  // is compared, so 7 and 1 count as the same.
  const bool same = market == market_ && code == code_ && fixed == layout_ && GetCount() > 0;
  market_ = market;
  code_ = code;
  layout_ = fixed;
  if (!same) RebuildCharts();
}

void MarketHushenHangqingDuoZhouqiTongLiePanel::RebuildCharts() {
  // Clearing comes before the check, so an empty code leaves an empty grid rather than the
  // previous stock's charts.
  RemoveAll();
  if (layout_ < 1 || code_.empty()) return;
  const std::vector<int> periods = PeriodsOfLayout(layout_);
  const int columns = kColumnsOfLayout[LayoutSlot(layout_)];
  DuiLib::CHorizontalLayoutUI* row = nullptr;
  for (size_t i = 0; i < periods.size(); ++i) {
    // A new row starts at each multiple of the column count: with 3 columns and 6 charts, at
    // indexes 0 and 3.
    if (i % columns == 0) {
      row = new DuiLib::CHorizontalLayoutUI();
      Add(row);
    }
    auto* chart = new CKLineChartPanelUI();
    chart->SetBorderSize(1);
    chart->SetBorderColor(0xFF2E3138);
    if (notify_) chart->OnNotify.Add(this, notify_);
    row->Add(chart);
    chart->SetShowMode(1);
    chart->SetStock(market_, code_, true, INT_MAX, 0);
    chart->SetPeriod(periods[i]);
  }
  NeedUpdate();
}

void MarketHushenHangqingDuoZhouqiTongLiePanel::EmptyList() { RemoveAll(); }

std::vector<CKLineChartPanelUI*> MarketHushenHangqingDuoZhouqiTongLiePanel::Charts() const {
  std::vector<CKLineChartPanelUI*> charts;
  for (int r = 0; r < GetCount(); ++r) {
    auto* row = dynamic_cast<DuiLib::CContainerUI*>(GetItemAt(r));
    if (!row) continue;
    for (int c = 0; c < row->GetCount(); ++c) {
      if (auto* chart = dynamic_cast<CKLineChartPanelUI*>(row->GetItemAt(c))) charts.push_back(chart);
    }
  }
  return charts;
}
