// The trade date: every trade of every stock, and the minute bars, quotes and index and block
// values that follow from them at any time of day.

#include <algorithm>
#include <cmath>

#include "testing/market/market_model.h"
#include "testing/market/random.h"

namespace qrvl_testing::market {

namespace {

constexpr uint32_t kTick = 100;  // 0.01 yuan

// Moves a price by bp basis points and rounds to the nearest tick, never below one tick. For
// example 102500 up 1000 bp is 112750, or 1127.5 ticks, which rounds to 1128 and gives 112800.
uint32_t PriceAtBp(uint32_t price, double bp) {
  const double moved = static_cast<double>(price) * (10000.0 + bp) / 10000.0;
  return static_cast<uint32_t>(std::max<int64_t>(1, std::llround(moved / kTick))) * kTick;
}

// A bar gathering `trades`; an empty minute keeps the price it started with.
Bar BarOf(int minute, uint32_t pre_close, uint32_t start, const std::vector<Trade>& trades) {
  Bar bar;
  bar.time = minute;
  bar.pre_close = pre_close;
  bar.open = bar.high = bar.low = bar.close = start;
  bool first = true;
  for (const Trade& t : trades) {
    // The first trade replaces the starting price in open, high and low, so a jump from the
    // previous close does not widen the bar.
    if (first) {
      bar.open = bar.high = bar.low = t.price;
      first = false;
    }
    bar.high = std::max(bar.high, t.price);
    bar.low = std::min(bar.low, t.price);
    bar.close = t.price;
    bar.volume += t.volume;
    bar.amount += t.amount;
  }
  return bar;
}

// Index and block levels round to a whole unit, not to a tick, and stay at 1 or more.
uint32_t Level(double pre_close, double ratio) {
  return static_cast<uint32_t>(std::max<int64_t>(1, std::llround(pre_close * ratio)));
}

}  // namespace

// Each limit is rounded to a tick by itself: with limit_bp 1000, a previous close of 101500 gives
// 111700 up and 91400 down.
uint32_t MarketModel::LimitUp(const Security& s) const { return PriceAtBp(s.pre_close, s.limit_bp); }
uint32_t MarketModel::LimitDown(const Security& s) const { return PriceAtBp(s.pre_close, -s.limit_bp); }

// Stocks come first, because CombineDay reads their opens and bars. The stock bars are appended to
// minutes_, so this expects a model whose day has not been made yet.
void MarketModel::MakeDay() {
  // One move shared by the whole market and one per industry, so that indexes and blocks move
  // as groups do.
  uint64_t market_rng = SeedFor(seed_, trade_date_, 8);
  const double market_bp = Normal(&market_rng) * 90.0;
  std::vector<double> block_bp(blocks_.size());
  for (double& bp : block_bp) bp = Normal(&market_rng) * 120.0;
  day_.resize(securities_.size());
  for (size_t i = 0; i < securities_.size(); ++i) {
    const Security& s = securities_[i];
    StockDay& d = day_[i];
    // Each stock draws from a generator seeded with its own id, so its draws do not depend on how
    // many stocks come before it.
    uint64_t rng = SeedFor(seed_ ^ static_cast<uint64_t>(trade_date_), s.id, 9);
    d.liquidity = static_cast<int>(Range(&rng, 1, 6));
    // s.industry is used as an index into blocks_ and must lie within it.
    const double trend = market_bp + block_bp[static_cast<size_t>(s.industry)] + Normal(&rng) * 200.0;
    const double trades_per_day = kMinutesPerDay * (1.0 + d.liquidity / 2.0);
    // Of the trend, 30% goes into the opening price and 70% is spread over the expected number of
    // trades. With a trend of 200 bp, the open gets 60 bp before its own noise and the trades
    // share 140 bp; a liquidity of 4 counts as 3 trades a minute.
    d.drift_bp = trend * 0.7 / trades_per_day;
    d.open = std::min(LimitUp(s), std::max(LimitDown(s), PriceAtBp(s.pre_close, trend * 0.3 + Normal(&rng) * 40.0)));
    // A suspended stock has no trades, so this price runs through all its bars unchanged.
    if (s.suspended) d.open = s.pre_close;
    std::vector<Bar>& bars = minutes_[s.id];
    bars.reserve(kMinutesPerDay);
    d.outside.assign(kMinutesPerDay, 0);
    d.inside.assign(kMinutesPerDay, 0);
    uint32_t price = d.open;
    for (int m = 0; m < kMinutesPerDay; ++m) {
      const std::vector<Trade> trades = MakeMinute(i, m, price);
      bars.push_back(BarOf(m, s.pre_close, price, trades));
      for (const Trade& t : trades) {
        // Direction 0 counts on neither side, so outside and inside may add up to less than the
        // bar's volume.
        if (t.direction == 1) d.outside[static_cast<size_t>(m)] += t.volume;
        if (t.direction == 2) d.inside[static_cast<size_t>(m)] += t.volume;
      }
      // Each minute starts from the close of the one before. MinuteTrades, StockQuoteAt and
      // MinutesAt take their starting price by the same rule, and must, to get the same trades
      // again.
      price = bars.back().close;
    }
  }
  for (const Index& index : indexes_) CombineDay(index.members, index.weights, index.pre_close, &minutes_[index.id]);
  for (const Block& block : blocks_) CombineDay(block.members, block.weights, block.pre_close, &minutes_[block.id]);
}

// Makes the trades of one minute from a seed of its own, so they need not be stored: the same
// stock, minute and start_price give the same trades on every call. The result hangs on the order
// of the random draws, so adding or moving one changes the day. day_[at] must already hold the
// liquidity and drift.
std::vector<Trade> MarketModel::MakeMinute(size_t at, int minute, uint32_t start_price) const {
  const Security& s = securities_[at];
  const StockDay& d = day_[at];
  std::vector<Trade> trades;
  if (s.suspended) return trades;
  trades.reserve(8);
  uint64_t rng = SeedFor(seed_ ^ (static_cast<uint64_t>(trade_date_) << 20), s.id, 1000 + minute);
  const int n = 1 + static_cast<int>(Range(&rng, 0, d.liquidity));
  std::vector<int32_t> offsets(static_cast<size_t>(n));
  for (int32_t& o : offsets) o = static_cast<int32_t>(Range(&rng, 0, 59));
  // Callers rely on rising times; StockQuoteAt stops at the first trade that is too late.
  std::sort(offsets.begin(), offsets.end());
  if (minute == 0) offsets[0] = 0;  // the opening trade at 09:30:00
  const uint32_t up = LimitUp(s);
  const uint32_t down = LimitDown(s);
  uint32_t price = start_price;
  const int64_t lot_max = 10 + 20 * d.liquidity;
  for (int k = 0; k < n; ++k) {
    Trade t;
    t.time = MinuteStart(minute) + offsets[static_cast<size_t>(k)];
    uint32_t next = price;
    // The day's first trade is made at start_price itself, the opening price, without a draw for a
    // move.
    if (minute != 0 || k != 0) {
      // The typical step in ticks: 0.9 for a price of 100000. At 50000 the formula gives 0.45, so
      // the floor of 0.6 applies and cheap stocks still move.
      const double sigma = std::max(0.6, static_cast<double>(price) * 0.0009 / kTick);
      const double drift = static_cast<double>(price) * d.drift_bp / 10000.0 / kTick;
      const int64_t ticks = std::llround(Normal(&rng) * sigma + drift);
      // The sum is signed 64-bit, so a large fall cannot wrap around before it is held between the
      // limits, and at one tick or more.
      next = static_cast<uint32_t>(std::min<int64_t>(up, std::max<int64_t>(std::max<int64_t>(down, kTick),
                                                                           static_cast<int64_t>(price) + ticks * kTick)));
    }
    // A rise is 1 and a fall is 2; only an unchanged price draws its direction.
    t.direction = next > price ? 1 : next < price ? 2 : static_cast<int32_t>(Range(&rng, 0, 2));
    t.price = next;
    // Volumes are whole lots of 100 shares. A liquidity of 4 makes lot_max 90, so up to 9000
    // shares, and ten times that for the opening trade.
    t.volume = 100 * Range(&rng, 1, minute == 0 && k == 0 ? lot_max * 10 : lot_max);
    // Prices are in 1/10000 yuan and amounts in 1/100: 500 shares at 100000 (10 yuan) make 500000,
    // which is 5000 yuan. The division is exact because volumes are multiples of 100.
    t.amount = static_cast<int64_t>(t.price) * t.volume / 100;
    price = next;
    trades.push_back(t);
  }
  return trades;
}

// The level is pre_close times the weighted sum of each member's price over its own previous
// close. Weights of 0.6 and 0.4 with members up 1% and down 2% give 0.606 + 0.392 = 0.998. The
// weights have to add up to 1 for unmoved members to give pre_close. Without members the ratio
// stays at 1.
void MarketModel::CombineDay(const std::vector<int32_t>& members, const std::vector<double>& weights,
                             uint32_t pre_close, std::vector<Bar>* minutes) const {
  // Member by member over the day, so that each member's bars are read in one pass.
  std::vector<double> ratio(kMinutesPerDay, members.empty() ? 1.0 : 0.0);
  std::vector<int64_t> volume(kMinutesPerDay, 0), amount(kMinutesPerDay, 0);
  double open_ratio = members.empty() ? 1.0 : 0.0;
  for (size_t k = 0; k < members.size(); ++k) {
    const size_t at = security_at_.at(members[k]);
    const std::vector<Bar>& bars = minutes_.at(members[k]);
    const double scale = weights[k] / static_cast<double>(securities_[at].pre_close);
    open_ratio += scale * day_[at].open;
    for (size_t m = 0; m < kMinutesPerDay; ++m) {
      ratio[m] += scale * bars[m].close;
      volume[m] += bars[m].volume;
      amount[m] += bars[m].amount;
    }
  }
  minutes->clear();
  minutes->reserve(kMinutesPerDay);
  // Only the first minute opens from the members' opening prices; later ones open at the previous
  // close.
  uint32_t open = Level(pre_close, open_ratio);
  for (size_t m = 0; m < kMinutesPerDay; ++m) {
    Bar bar;
    bar.time = static_cast<int32_t>(m);
    bar.pre_close = pre_close;
    bar.open = open;
    bar.close = Level(pre_close, ratio[m]);
    // High and low come from the bar's own two ends, as the members' highs need not fall at the
    // same moment.
    bar.high = std::max(bar.open, bar.close);
    bar.low = std::min(bar.open, bar.close);
    bar.volume = volume[m];
    bar.amount = amount[m];
    minutes->push_back(bar);
    open = bar.close;
  }
}

// An unknown id gets a shared empty list, so the returned reference is valid in either case.
const std::vector<Bar>& MarketModel::DayMinutes(int32_t id) const {
  static const std::vector<Bar> kNone;
  auto it = minutes_.find(id);
  return it == minutes_.end() ? kNone : it->second;
}

// Gives no trades for an index, a block or a minute outside the day.
std::vector<Trade> MarketModel::MinuteTrades(int32_t id, int minute) const {
  auto it = security_at_.find(id);
  if (it == security_at_.end() || minute < 0 || minute >= kMinutesPerDay) return {};
  const std::vector<Bar>& bars = minutes_.at(id);
  const uint32_t start = minute == 0 ? day_[it->second].open : bars[static_cast<size_t>(minute - 1)].close;
  return MakeMinute(it->second, minute, start);
}

// Adds up the finished minutes from their bars and remakes only the running minute trade by trade.
// Before the first minute, only pre_close and last are set.
Quote MarketModel::StockQuoteAt(size_t at, int32_t seconds) const {
  const Security& s = securities_[at];
  const StockDay& d = day_[at];
  Quote q;
  q.pre_close = s.pre_close;
  q.last = s.pre_close;
  const int m = MinuteOfTime(seconds);
  if (m < 0) return q;
  if (s.suspended) {
    q.open = q.high = q.low = s.pre_close;
    return q;
  }
  const std::vector<Bar>& bars = minutes_.at(s.id);
  q.open = q.high = q.low = q.last = d.open;
  auto take = [&q](const Bar& b) {
    // A bar without trades holds only its starting price and has nothing to add.
    if (b.volume == 0) return;
    q.high = std::max(q.high, b.high);
    q.low = std::min(q.low, b.low);
    q.last = b.close;
    q.volume += b.volume;
    q.amount += b.amount;
  };
  for (int i = 0; i < m; ++i) {
    take(bars[static_cast<size_t>(i)]);
    q.outside += d.outside[static_cast<size_t>(i)];
    q.inside += d.inside[static_cast<size_t>(i)];
  }
  // The minute found may already be over, as when the time lies past its 60 seconds; its bar is
  // then final and no trades need to be made again.
  if (seconds >= MinuteStart(m) + 60) {
    take(bars[static_cast<size_t>(m)]);
    q.outside += d.outside[static_cast<size_t>(m)];
    q.inside += d.inside[static_cast<size_t>(m)];
    return q;
  }
  const uint32_t start = m == 0 ? d.open : bars[static_cast<size_t>(m - 1)].close;
  for (const Trade& t : MakeMinute(at, m, start)) {
    if (t.time > seconds) break;
    q.high = std::max(q.high, t.price);
    q.low = std::min(q.low, t.price);
    q.last = t.price;
    q.volume += t.volume;
    q.amount += t.amount;
    if (t.direction == 1) q.outside += t.volume;
    if (t.direction == 2) q.inside += t.volume;
  }
  return q;
}

// Kept in the order of securities_, so that positions from security_at_ index the result.
std::vector<Quote> MarketModel::StockQuotesAt(int32_t seconds) const {
  std::vector<Quote> quotes;
  quotes.reserve(securities_.size());
  for (size_t i = 0; i < securities_.size(); ++i) quotes.push_back(StockQuoteAt(i, seconds));
  return quotes;
}

// Works out the level from the members' quotes by the same formula as CombineDay, so both agree at
// the end of a minute. stock_quotes must be StockQuotesAt for the same seconds.
Quote MarketModel::CombineQuotes(const std::vector<int32_t>& members, const std::vector<double>& weights,
                                 uint32_t pre_close, const std::vector<Bar>& minutes, int32_t seconds,
                                 const std::vector<Quote>& stock_quotes) const {
  Quote q;
  q.pre_close = pre_close;
  q.last = pre_close;
  const int m = MinuteOfTime(seconds);
  double ratio = members.empty() ? 1.0 : 0.0;
  for (size_t k = 0; k < members.size(); ++k) {
    const Quote& s = stock_quotes[security_at_.at(members[k])];
    ratio += weights[k] * s.last / s.pre_close;
    q.volume += s.volume;
    q.amount += s.amount;
    if (s.last > s.pre_close) {
      ++q.rising;
    } else if (s.last < s.pre_close) {
      ++q.falling;
    } else {
      ++q.flat;
    }
  }
  // The members are counted before this return, so a quote from before the opening still shows
  // them, all flat.
  if (m < 0) return q;
  q.last = Level(pre_close, ratio);
  q.open = minutes[0].open;
  q.high = std::max(q.open, q.last);
  q.low = std::min(q.open, q.last);
  // Minute m itself is not needed here: it opens at the close of m - 1, or at q.open when m is 0,
  // and runs to q.last, which are all included already.
  for (int i = 0; i < m; ++i) {
    q.high = std::max(q.high, minutes[static_cast<size_t>(i)].high);
    q.low = std::min(q.low, minutes[static_cast<size_t>(i)].low);
  }
  return q;
}

// Takes the stock quotes from the caller, so that many indexes and blocks can be answered from one
// pass over the market.
Quote MarketModel::CombinedQuoteAt(int32_t id, int32_t seconds, const std::vector<Quote>& stock_quotes) const {
  if (const Index* index = FindIndex(id)) {
    return CombineQuotes(index->members, index->weights, index->pre_close, minutes_.at(id), seconds, stock_quotes);
  }
  if (const Block* block = FindBlock(id)) {
    return CombineQuotes(block->members, block->weights, block->pre_close, minutes_.at(id), seconds, stock_quotes);
  }
  auto it = security_at_.find(id);
  return it == security_at_.end() ? Quote() : stock_quotes[it->second];
}

Quote MarketModel::QuoteAt(int32_t id, int32_t seconds) const {
  auto it = security_at_.find(id);
  if (it != security_at_.end()) return StockQuoteAt(it->second, seconds);
  if (!Has(id)) return Quote();
  // An index or block costs a quote of every stock here; for several ids at one time, use
  // CombinedQuoteAt with a shared list.
  return CombinedQuoteAt(id, seconds, StockQuotesAt(seconds));
}

std::vector<Bar> MarketModel::MinutesAt(int32_t id, int32_t seconds) const {
  std::vector<Bar> out;
  auto found = minutes_.find(id);
  const int m = MinuteOfTime(seconds);
  if (found == minutes_.end() || m < 0) return out;
  const std::vector<Bar>& bars = found->second;
  // Minutes 0 to m - 1 are complete; minute m is added below, whole or as far as it has got.
  out.assign(bars.begin(), bars.begin() + m);
  if (seconds >= MinuteStart(m) + 60) {
    out.push_back(bars[static_cast<size_t>(m)]);
    return out;
  }
  auto stock = security_at_.find(id);
  if (stock != security_at_.end()) {
    const uint32_t start = m == 0 ? day_[stock->second].open : bars[static_cast<size_t>(m - 1)].close;
    std::vector<Trade> trades = MakeMinute(stock->second, m, start);
    trades.erase(std::remove_if(trades.begin(), trades.end(), [seconds](const Trade& t) { return t.time > seconds; }),
                 trades.end());
    // If no trade has happened yet in this minute, the bar is flat at the previous close with no
    // volume.
    out.push_back(BarOf(m, bars[0].pre_close, start, trades));
    return out;
  }
  // An index or block: the current minute runs from its open to the level now.
  const Quote now = QuoteAt(id, seconds);
  // The copy supplies the time, pre_close and open, which are fixed once the minute starts; the
  // rest is replaced.
  Bar bar = bars[static_cast<size_t>(m)];
  bar.close = now.last;
  bar.high = std::max(bar.open, bar.close);
  bar.low = std::min(bar.open, bar.close);
  int64_t volume = 0, amount = 0;
  for (int i = 0; i < m; ++i) {
    volume += bars[static_cast<size_t>(i)].volume;
    amount += bars[static_cast<size_t>(i)].amount;
  }
  // The day's total less the finished minutes is what this minute has so far: 5000 now and 4200
  // before leave 800.
  bar.volume = now.volume - volume;
  bar.amount = now.amount - amount;
  out.push_back(bar);
  return out;
}

// Remakes every minute from the opening on, so the cost grows with the time of day. The list is in
// time order, and an index or block gets an empty one.
std::vector<Trade> MarketModel::TradesAt(int32_t id, int32_t seconds) const {
  std::vector<Trade> out;
  const int m = MinuteOfTime(seconds);
  if (security_at_.count(id) == 0 || m < 0) return out;
  for (int i = 0; i <= m; ++i) {
    for (const Trade& t : MinuteTrades(id, i)) {
      if (t.time <= seconds) out.push_back(t);
    }
  }
  return out;
}

}  // namespace qrvl_testing::market
