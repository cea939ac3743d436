#pragma once
// The market behind the quote server: a code table, each security's live quote of the day, and
// histories that are made up on demand from a seed. Step() advances the simulated clock by one
// second of trading and moves every price by a seeded random walk; the same seed and the same
// number of steps give the same bytes. The clock is the simulator's own (it starts at 09:30:00
// and skips the lunch break), never the machine's.
//
// Thread safety: none; QuoteServer holds its lock around every call.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/quote_server/market_source.h"
#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {

struct SimulatorOptions {
  uint64_t seed = 1;
  int32_t trade_date = 20240105;  // yyyymmdd, a Friday
  // Extra generated stocks per market (1, 0) beside the fixed table.
  int extra_stocks = 0;
  // Trading days of daily history before the trade date; more than 1000 forces paging.
  int history_days = 2500;
};

struct SecurityInfo {
  int32_t id = 0;
  bool index = false;
  uint32_t base_price = 0;  // 1/10000; the previous close of the trade date
};

class MarketSimulator : public MarketSource {
 public:
  explicit MarketSimulator(const SimulatorOptions& options);

  const std::vector<SecurityInfo>& securities() const { return table_; }
  bool Has(int32_t security) const override { return live_.count(security) != 0; }
  bool HasBreadth(int32_t security) const override;
  // "888001" records one market event every kEventPeriod simulated seconds.
  static constexpr int kEventPeriod = 15;
  int32_t trade_date() const override { return options_.trade_date; }
  // Seconds since midnight of the simulated clock.
  int32_t seconds() const { return seconds_; }
  int32_t TimeHhmmss() const override;
  int32_t TimeHhmmssmmm() const { return TimeHhmmss() * 1000; }
  // Minute index of the trading day (0 = 09:30, 120 = 13:00), -1 before the first step.
  int32_t MinuteIndex() const;
  bool Closed() const { return seconds_ >= 15 * 3600; }

  // One simulated second: clock, prices, one trade per security, minute bars, money flow.
  void Step() override;

  // The live state as the pushes carry it. REQUIRES: Has(security).
  Snapshot SnapshotOf(int32_t security) const override;
  Valuation ValuationOf(int32_t security) const override;
  Depth DepthOf(int32_t security) const override;
  MoneyFlow FlowOf(int32_t security) const override;
  std::vector<Bar> MinuteLine(int32_t security) const override;      // minute index in `time`
  std::vector<Bar> AuctionMinutes(int32_t security) const override;  // 09:15 to 09:29
  const std::vector<Trade>& Trades(int32_t security) const override;
  // Rising, falling and flat stocks of the index's market, as a type-1 record.
  BreadthRecord BreadthOf(int32_t index) const override;

  // The matrix of a full-market subscription: one 96-column row per member security.
  // Members: kFullShares the stocks of the market base, kFullIndex its indices, kFullMarket3
  // and kFullBlock every security of the base. False for a pair that names nothing.
  bool FullMatrix(int32_t base, int32_t kind, Matrix* out) const override;
  static bool IsFullMarketKey(int32_t base, int32_t kind);

  // Histories. Bars are returned oldest first and hold at most `count` bars ending at `date`.
  // command 90-94: date bars; 300-304: minute bars with a time_t (wall time written as UTC).
  std::vector<Bar> KLines(int32_t security, int32_t command, int32_t date, int32_t count) override;
  // One-minute bars of `days` trading days ending at `date`, time_t in `time`.
  std::vector<Bar> HistoryMinutes(int32_t security, int32_t date, int32_t days) override;
  std::vector<MoneyFlow> FlowDays(int32_t security, int32_t date, int32_t count) override;
  int32_t NxmValue() const override;
  // The `n` stocks ranked by their change (whatever the sort code), largest first when
  // `descending`.
  std::vector<RankItem> Rank(int32_t sort_code, int32_t n, bool descending) const override;
  std::vector<RankItem> Rank(int32_t n, bool descending) const { return Rank(5, n, descending); }

 private:
  struct Live {
    SecurityInfo info;
    uint32_t open = 0, high = 0, low = 0, last = 0;
    int64_t volume = 0, amount = 0;
    int64_t inside = 0, outside = 0;
    std::vector<Bar> minutes;  // index 0..239
    std::vector<Trade> trades;
    MoneyFlow flow;
    uint64_t rng = 0;
  };

  const std::vector<Bar>& Daily(int32_t security);
  std::vector<Bar> MinuteDay(int32_t security, int32_t date);
  void AddSecurity(int market, int32_t code, bool index);

  SimulatorOptions options_;
  std::vector<SecurityInfo> table_;
  std::map<int32_t, Live> live_;
  std::vector<Trade> events_;
  std::map<int32_t, std::vector<Bar>> daily_;
  int32_t seconds_ = 9 * 3600 + 30 * 60;
  bool started_ = false;
};

// The day's limit price of a stock with |previous_close| (1/10000): ten per cent up or down, as
// the random walk keeps it.
uint32_t LimitPrice(uint32_t previous_close, bool up);

// Calendar helpers on yyyymmdd dates (proleptic Gregorian, UTC).
int64_t DaysFromCivil(int32_t yyyymmdd);
int32_t CivilFromDays(int64_t days);
bool IsWeekday(int32_t yyyymmdd);
// The trading day (Monday to Friday) before `yyyymmdd`.
int32_t PreviousTradingDay(int32_t yyyymmdd);

}  // namespace qrvl_testing::quote
