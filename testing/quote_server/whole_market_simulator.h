#pragma once
// The quote server's view of the whole seeded market (testing/market): the code tables, quotes,
// member counts, full-market matrices, rankings by the figure asked, minute lines, ticks and
// histories of every security, index and block, all at the time of day of its clock. At start
// the day up to the clock's time has happened already; each Step moves the clock on by one
// second of real time times its speed. The same model and start time give the same bytes.
//
// Thread safety: none; QuoteServer holds its lock around every call.

#include <map>
#include <memory>
#include <vector>

#include "testing/market/market_model.h"
#include "testing/market/sim_clock.h"
#include "testing/quote_server/market_source.h"

namespace qrvl_testing::quote {

class WholeMarketSimulator : public MarketSource {
 public:
  WholeMarketSimulator(std::shared_ptr<const market::MarketModel> model, const market::ClockOptions& clock);

  const market::MarketModel& model() const { return *model_; }
  int32_t seconds() const { return clock_.seconds(); }

  bool Has(int32_t security) const override;
  bool HasBreadth(int32_t security) const override;
  int32_t trade_date() const override { return model_->trade_date(); }
  int32_t TimeHhmmss() const override;
  void Step() override;

  Snapshot SnapshotOf(int32_t security) const override;
  Valuation ValuationOf(int32_t security) const override;
  Depth DepthOf(int32_t security) const override;
  MoneyFlow FlowOf(int32_t security) const override;
  std::vector<Bar> MinuteLine(int32_t security) const override;
  std::vector<Bar> AuctionMinutes(int32_t security) const override;
  const std::vector<Trade>& Trades(int32_t security) const override;
  BreadthRecord BreadthOf(int32_t index) const override;
  // "888002": rising, falling and flat stocks (type 1), suspended stocks and new listings (3),
  // stocks at their upper and lower limits (4), up and down 5 % or more (5) and 3 % or more (6);
  // "888003": the stocks at a new high and at a new low of the last kHighLowDays days (7), and
  // the stocks that crossed above and below their 5-day moving average today (8); "888201" to "888203": the stocks of the whole
  // market, of Shanghai and of Shenzhen by whole percent of change, one record per band
  // (sign -10 to 10, the band's count in the value the sign selects).
  std::vector<BreadthRecord> StatisticsOf(int32_t security) const override;
  bool FullMatrix(int32_t base, int32_t kind, Matrix* out) const override;

  std::vector<Bar> KLines(int32_t security, int32_t command, int32_t date, int32_t count) override;
  std::vector<Bar> HistoryMinutes(int32_t security, int32_t date, int32_t days) override;
  std::vector<MoneyFlow> FlowDays(int32_t security, int32_t date, int32_t count) override;
  int32_t NxmValue() const override;
  std::vector<RankItem> Rank(int32_t sort_code, int32_t n, bool descending) const override;

 // The span of days a new high or low of "888003" beats.
  static constexpr size_t kHighLowDays = 20;

 private:
  // What a stock's days before the trade date give "888003": its highest high and lowest low of
  // the span, its last close and the sums of its last four and five closes.
  struct DaysBefore {
    bool known = false;
    uint32_t high = 0, low = 0, close = 0;
    int64_t last4 = 0, last5 = 0;
  };
  const std::vector<DaysBefore>& StocksDaysBefore() const;
  const market::Quote& QuoteOf(int32_t security) const;
  void Refresh();
  std::vector<Bar> DayMinutesAsTimeT(int32_t security, int32_t date) const;

  std::shared_ptr<const market::MarketModel> model_;
  market::SimClock clock_;
  std::vector<market::Quote> stocks_;  // at the clock's time, in the model's order
  mutable std::map<int32_t, market::Quote> combined_;
  mutable std::map<int32_t, std::pair<int32_t, std::vector<Trade>>> trades_;  // time made, trades
  std::vector<Trade> events_;
  mutable std::vector<DaysBefore> days_before_;  // in the model's order, made at first use
  int32_t events_until_ = 0;
};

}  // namespace qrvl_testing::quote
