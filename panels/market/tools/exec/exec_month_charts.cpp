#include "panels/market/tools/exec/exec_month_charts.h"

#include <string>

#include "win32/format.h"

namespace exec_pages {

ExecMonthCharts BuildExecMonthCharts(const std::vector<data_web_signal::ExecPerMonthPositionItem>& months) {
  ExecMonthCharts charts;
  charts.axis.title = L"时间";
  std::vector<double>& increase = charts.increase[kMonthIncreaseColor];
  std::vector<double>& decrease = charts.decrease[kMonthDecreaseColor];
  for (auto it = months.rbegin(); it != months.rend(); ++it) {
    // Every point is labelled: a label fewer than the points would stand each one under the
    // month after its own, since the chart spreads the labels evenly.
    charts.axis.labels.push_back(std::to_wstring(it->lastTradeDay));
    increase.push_back(static_cast<double>(it->incrNum));
    charts.increase_tips.push_back(platform::FormatW(L"%d\r\n增仓数：%d", it->lastTradeDay, it->incrNum));
    decrease.push_back(static_cast<double>(it->decrNum));
    charts.decrease_tips.push_back(platform::FormatW(L"%d\r\n减仓数：%d", it->lastTradeDay, it->decrNum));
  }
  return charts;
}

}  // namespace exec_pages
