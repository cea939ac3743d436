#pragma once
// What the quote server reads its market from: the small fixed table of MarketSimulator (the
// hand-checked values of most tests) or the whole seeded market of WholeMarketSimulator. Prices
// are 1/10000, amounts 1/100, securities one int32 id (market base + code).
//
// Thread safety: none; QuoteServer holds its lock around every call.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {

class MarketSource {
 public:
  virtual ~MarketSource() = default;
  // The virtual security "888001" of market 9: its trade records are market events about the
  // simulated stocks, pushed as quote type 130 only.
  static constexpr int32_t kEventSecurity = 900888001;
  // The virtual securities of market-wide statistics ("888002", "888003" and "888201" to
  // "888203" of market 9), pushed as breadth records (quote type 170) only.
  static bool IsStatisticsSecurity(int32_t security) {
    return security == 900888002 || security == 900888003 || (security >= 900888201 && security <= 900888203);
  }

  virtual bool Has(int32_t security) const = 0;
  // Indexes (and blocks) carry member counts (quote type 170).
  virtual bool HasBreadth(int32_t security) const = 0;
  virtual int32_t trade_date() const = 0;
  virtual int32_t TimeHhmmss() const = 0;
  // One tick of the simulated clock: prices, trades, minute bars and money flow move on.
  virtual void Step() = 0;

  // The live state as the pushes carry it. REQUIRES: Has(security).
  virtual Snapshot SnapshotOf(int32_t security) const = 0;
  virtual Valuation ValuationOf(int32_t security) const = 0;
  virtual Depth DepthOf(int32_t security) const = 0;
  virtual MoneyFlow FlowOf(int32_t security) const = 0;
  virtual std::vector<Bar> MinuteLine(int32_t security) const = 0;      // minute index in `time`
  virtual std::vector<Bar> AuctionMinutes(int32_t security) const = 0;  // 09:15 to 09:29
  // REQUIRES: Has(security) or security == kEventSecurity.
  virtual const std::vector<Trade>& Trades(int32_t security) const = 0;
  virtual BreadthRecord BreadthOf(int32_t index) const = 0;
  // The records of a statistics security (IsStatisticsSecurity); none where the market keeps
  // no statistics.
  virtual std::vector<BreadthRecord> StatisticsOf(int32_t /*security*/) const { return {}; }
  virtual bool FullMatrix(int32_t base, int32_t kind, Matrix* out) const = 0;

  // Histories, oldest first, at most `count` bars ending at `date`: command 90-94 date bars,
  // 300-304 minute bars with a time_t (wall time written as UTC).
  virtual std::vector<Bar> KLines(int32_t security, int32_t command, int32_t date, int32_t count) = 0;
  virtual std::vector<Bar> HistoryMinutes(int32_t security, int32_t date, int32_t days) = 0;
  virtual std::vector<MoneyFlow> FlowDays(int32_t security, int32_t date, int32_t count) = 0;
  virtual int32_t NxmValue() const = 0;
  // The `n` stocks ranked by the server sort code's figure, largest first when `descending`.
  virtual std::vector<RankItem> Rank(int32_t sort_code, int32_t n, bool descending) const = 0;
};

// The bars [from, to) as one: the first's open and previous close, the last's close and time.
Bar MergeBars(const std::vector<Bar>& bars, size_t from, size_t to);
// The last `count` bars.
std::vector<Bar> LastBars(std::vector<Bar> bars, int32_t count);

// The first `n` of `items` by value, largest first when `descending` (ties keep their order).
std::vector<RankItem> TopRanked(std::vector<RankItem> items, int32_t n, bool descending);

// One full-market matrix row (96 columns) of a security.
std::vector<int32_t> MatrixRow(const Snapshot& snap, const Valuation& val, const MoneyFlow& flow,
                               const BreadthRecord* breadth);

}  // namespace qrvl_testing::quote
