/*
 * Turns a stock's day bars into its main-force net buy and turnover by day, past days first and
 * the trade date's closing bar last.
 */
#include "testing/web_server/main_flow_days.h"

namespace qrvl_testing::web {
namespace {

int64_t MainNet(const market::DayFlow& flow) { return (flow.in[0] - flow.out[0]) + (flow.in[1] - flow.out[1]); }

}  // namespace

std::vector<MainFlowDay> MainFlowDays(const market::MarketModel& model, size_t security,
                                      const std::vector<market::Quote>& closing, size_t lookback) {
  // |security| is an index into securities(), not an identifier, and must be in range; the same
  // index picks the closing quote.
  const market::Security& stock = model.securities()[security];
  std::vector<MainFlowDay> days;
  for (const market::Bar& bar : model.RecentDays(stock.id, lookback)) {
    days.push_back({bar.time, MainNet(model.FlowOfDay(stock.id, bar)), bar.amount});
  }
  if (!stock.suspended && security < closing.size()) {
    const market::Bar today = market::DayBarOf(model.trade_date(), closing[security]);
    days.push_back({today.time, MainNet(model.FlowOfDay(stock.id, today)), today.amount});
  }
  return days;
}

}  // namespace qrvl_testing::web
