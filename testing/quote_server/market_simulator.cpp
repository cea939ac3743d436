/*
 * Simulates one repeatable trading day for a fixed list of securities, with a drawn history behind
 * it, all from one seed. The constructor gives each security a base price and a random state of
 * its own. Each Step then advances the clock and adds one trade per security, and snapshots,
 * depth, minute lines, breadth and ranks are read from that state. Day bars are drawn backwards
 * from the base price on first use and kept, and past minutes are drawn inside them. Until the
 * first Step the trade date has no minutes and no day bar.
 */
#include "testing/quote_server/market_simulator.h"

#include "testing/market/calendar.h"
#include "testing/quote_server/market_bars.h"

#include <algorithm>

namespace qrvl_testing::quote {

namespace {

// Session times are seconds since midnight: 34200, 41400 and 46800.
constexpr int32_t kMorningOpen = 9 * 3600 + 30 * 60;
constexpr int32_t kMorningClose = 11 * 3600 + 30 * 60;
constexpr int32_t kAfternoonOpen = 13 * 3600;
constexpr int kMinutesPerDay = 240;
constexpr uint32_t kMinPrice = 100;  // 0.01

// The splitmix64 generator: the state moves by a fixed odd constant and the output is a mix of it,
// so equal states replay equal sequences.
uint64_t NextRandom(uint64_t* state) {
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform in [lo, hi].
int64_t Range(uint64_t* state, int64_t lo, int64_t hi) {
  // Needs lo <= hi; with hi one below lo the modulus would be zero.
  return lo + static_cast<int64_t>(NextRandom(state) % static_cast<uint64_t>(hi - lo + 1));
}

// Derives a separate starting state from the seed and up to two keys, so what is drawn for one
// security or date does not depend on which others were asked for before.
uint64_t SeedFor(uint64_t seed, int64_t a, int64_t b = 0) {
  uint64_t s = seed ^ (static_cast<uint64_t>(a) * 0x100000001B3ull) ^
               (static_cast<uint64_t>(b) * 0xC2B2AE3D27D4EB4Full);
  NextRandom(&s);
  return s;
}

// Computes in 64 bits, since price times 10000 overflows 32, and truncates: 100000 moved by 25
// basis points gives 100250. The floor keeps prices from reaching zero, which Step reads as an
// empty minute bar.
uint32_t Moved(uint32_t price, int64_t basis_points) {
  const int64_t moved = static_cast<int64_t>(price) * (10000 + basis_points) / 10000;
  return static_cast<uint32_t>(std::max<int64_t>(moved, kMinPrice));
}

// Amount in hundredths of `shares` at `price` (1/10000).
int64_t AmountOf(uint32_t price, int64_t shares) { return static_cast<int64_t>(price) * shares / 100; }

// time_t of the end of minute index `i` of `date`, the wall time written as UTC.
int32_t MinuteEndTime(int32_t date, int i) {
  // Index 0 ends at 9:31 and 119 at 11:30; index 120 ends at 13:01 and 239 at 15:00.
  const int32_t end = i < 120 ? kMorningOpen + (i + 1) * 60 : kAfternoonOpen + (i - 119) * 60;
  return static_cast<int32_t>(DaysFromCivil(date) * 86400 + end);
}

// Trading days ending at `date` (inclusive when it is one), oldest first.
std::vector<int32_t> TradingDaysEndingAt(int32_t date, int count) {
  std::vector<int32_t> days;
  // A weekend date starts from the Friday before it.
  int32_t day = IsWeekday(date) ? date : PreviousTradingDay(date);
  for (int i = 0; i < count; ++i) {
    days.push_back(day);
    day = PreviousTradingDay(day);
  }
  // The days were gathered walking back, while callers append bars and need time order.
  std::reverse(days.begin(), days.end());
  return days;
}

}  // namespace

// Ten percent either way for every security: a close of 100000 gives 110000 and 90000.
uint32_t LimitPrice(uint32_t previous_close, bool up) { return Moved(previous_close, up ? 1000 : -1000); }

int64_t DaysFromCivil(int32_t yyyymmdd) { return market::DaysFromCivil(yyyymmdd); }

int32_t CivilFromDays(int64_t days) { return market::CivilFromDays(days); }

bool IsWeekday(int32_t yyyymmdd) {
  // Day 0, 1970-01-01, was a Thursday, so it must map to 4; adding 11 rather than 4 keeps the sum
  // positive for dates before it.
  const int64_t weekday = ((DaysFromCivil(yyyymmdd) % 7) + 11) % 7;  // 0 = Sunday
  return weekday != 0 && weekday != 6;
}

// Skips weekends only; public holidays count as trading days here.
int32_t PreviousTradingDay(int32_t yyyymmdd) {
  int64_t days = DaysFromCivil(yyyymmdd);
  do {
    --days;
  } while (!IsWeekday(CivilFromDays(days)));
  return CivilFromDays(days);
}

// The order of these calls is the order of table_, which sets the rows of FullMatrix and the
// stocks that events cycle through. Add new securities at the end to keep both. Prices do not
// depend on the order, because each random state is seeded from the id.
MarketSimulator::MarketSimulator(const SimulatorOptions& options) : options_(options) {
  for (int32_t code : {600000, 600036, 600519, 601318, 601398, 688981}) AddSecurity(1, code, false);
  for (int32_t code : {1, 300, 16}) AddSecurity(1, code, true);
  for (int32_t code : {1, 2, 858, 2594, 300750}) AddSecurity(0, code, false);
  for (int32_t code : {399001, 399006}) AddSecurity(0, code, true);
  // Beijing's stocks are published under Shenzhen's market, as in the whole market.
  for (int32_t code : {430047, 830799}) AddSecurity(0, code, false);
  for (int32_t code : {880301, 880302, 880303}) AddSecurity(8, code, false);
  for (int i = 0; i < options_.extra_stocks; ++i) {
    AddSecurity(1, 603000 + i, false);
    AddSecurity(0, 2700 + i, false);
  }
  // The rest of the status bar's indexes, after the others so that their order stays.
  AddSecurity(0, 399005, true);
  AddSecurity(1, 688, true);
  // The blocks of the small sector file that the three above leave out: a style, a concept and
  // the Shenwan banks with their two sub-sectors.
  for (int32_t code : {880407, 880501, 801780, 801781, 801782}) AddSecurity(8, code, false);
}

void MarketSimulator::AddSecurity(int market, int32_t code, bool index) {
  SecurityInfo info;
  // The market's base keeps equal codes apart: code 1 is added both as an index of market 1 and as
  // a stock of market 0.
  info.id = MarketBase(market) + code;
  info.index = index;
  uint64_t rng = SeedFor(options_.seed, info.id);
  // Indexes start between 2000 and 4000 points, stocks between 3.00 and 200.00 in whole
  // hundredths.
  info.base_price = static_cast<uint32_t>(index ? Range(&rng, 2000, 4000) * 10000
                                                : Range(&rng, 300, 20000) * 100);
  table_.push_back(info);
  Live& live = live_[info.id];
  live.info = info;
  live.rng = rng;
  live.open = live.high = live.low = live.last = Moved(info.base_price, Range(&rng, -100, 100));
  // All the day's minutes exist from the start; a close of zero marks one that has not traded.
  live.minutes.assign(kMinutesPerDay, Bar());
  live.flow.security = info.id;
}

int32_t MarketSimulator::TimeHhmmss() const {
  // For example, 34261 seconds give 93101, that is 9:31:01.
  return seconds_ / 3600 * 10000 + seconds_ % 3600 / 60 * 100 + seconds_ % 60;
}

// Returns -1 before the first Step. The closing seconds belong to the last minute of their
// session: 11:30:00 would give 120 and is held at 119, and 15:00:00 is held at 239.
int32_t MarketSimulator::MinuteIndex() const {
  if (!started_) return -1;
  if (seconds_ < kAfternoonOpen) return std::min((seconds_ - kMorningOpen) / 60, 119);
  return std::min(120 + (seconds_ - kAfternoonOpen) / 60, kMinutesPerDay - 1);
}

// Advances one second and lets every security trade once; after the close it does nothing.
void MarketSimulator::Step() {
  if (Closed()) return;
  // Must come before MinuteIndex, whose -1 would otherwise index the minute bars below.
  started_ = true;
  ++seconds_;
  // The second after 11:30:00 becomes 13:00:01, so the lunch break takes no steps.
  if (seconds_ > kMorningClose && seconds_ <= kAfternoonOpen) seconds_ = kAfternoonOpen + 1;
  const int minute = MinuteIndex();
  if (seconds_ % kEventPeriod == 0) {
    // Market events cycle through the event kinds and the stocks (indexes have none).
    static const int32_t kEventTypes[] = {10300, 10301, 10100, 10200};
    std::vector<int32_t> stocks;
    for (const SecurityInfo& info : table_) {
      if (!info.index) stocks.push_back(info.id);
    }
    // The count of events so far picks both the kind and the stock, and becomes the serial.
    const size_t n = events_.size();
    if (!stocks.empty()) {
      // Events are made before the loop that moves the prices, so the event carries the price of
      // the previous step.
      const Live& about = live_.at(stocks[n % stocks.size()]);
      Trade e;
      e.security = kEventSecurity;
      e.time = TimeHhmmssmmm();
      e.serial = static_cast<int32_t>(n);
      e.price = about.last;
      e.volume = 100 * static_cast<int64_t>(10 + n % 90);
      e.direction = kEventTypes[n % 4];
      e.event_security = about.info.id;
      events_.push_back(e);
    }
  }
  for (auto& entry : live_) {
    Live& s = entry.second;
    const uint32_t limit_up = LimitPrice(s.info.base_price, true);
    const uint32_t limit_down = LimitPrice(s.info.base_price, false);
    // Each step moves at most 0.25 %, and the walk stays within the day's limits around the base
    // price. Price, volume and direction are drawn from one stream in this order; an added or
    // reordered draw changes every later trade of the same seed.
    s.last = std::min(limit_up, std::max(limit_down, Moved(s.last, Range(&s.rng, -25, 25))));
    s.high = std::max(s.high, s.last);
    s.low = std::min(s.low, s.last);
    Trade t;
    t.security = s.info.id;
    t.time = TimeHhmmssmmm();
    // The serial equals the trade's index in the list, from 0.
    t.serial = static_cast<int32_t>(s.trades.size());
    t.price = s.last;
    t.volume = 100 * Range(&s.rng, 1, 60);
    t.amount = AmountOf(t.price, t.volume);
    // 1 counts as outside volume and money in, 2 as inside volume and money out; 0 adds to the
    // totals but to neither side.
    t.direction = static_cast<int32_t>(Range(&s.rng, 0, 2));
    s.volume += t.volume;
    s.amount += t.amount;
    if (t.direction == 1) s.outside += t.volume;
    if (t.direction == 2) s.inside += t.volume;
    // Classes go by shares, largest first: a trade of 2500 falls in class 1, one of 400 in class
    // 3.
    const int size_class = t.volume >= 4000 ? 0 : t.volume >= 2000 ? 1 : t.volume >= 500 ? 2 : 3;
    if (t.direction == 1) s.flow.in[size_class] += t.amount;
    if (t.direction == 2) s.flow.out[size_class] += t.amount;
    // The net flows are recomputed from the running sums: the two largest classes together, then
    // the other two one by one.
    s.flow.ext[0] = (s.flow.in[0] - s.flow.out[0]) + (s.flow.in[1] - s.flow.out[1]);
    s.flow.ext[1] = s.flow.in[2] - s.flow.out[2];
    s.flow.ext[2] = s.flow.in[3] - s.flow.out[3];
    s.trades.push_back(t);
    Bar& bar = s.minutes[static_cast<size_t>(minute)];
    // The first trade of a minute opens its bar. The time is the minute index here, not a clock
    // time; MinuteDay converts it. The previous close is the day's base price, not the close of
    // the minute before.
    if (bar.close == 0) {
      bar.time = minute;
      bar.pre_close = s.info.base_price;
      bar.open = bar.high = bar.low = s.last;
    }
    bar.high = std::max(bar.high, s.last);
    bar.low = std::min(bar.low, s.last);
    bar.close = s.last;
    bar.volume += t.volume;
    bar.amount += t.amount;
  }
}

Snapshot MarketSimulator::SnapshotOf(int32_t security) const {
  const Live& s = live_.at(security);
  Snapshot snap;
  snap.security = security;
  snap.time = TimeHhmmssmmm();
  snap.pre_close = s.info.base_price;
  snap.open = s.open;
  snap.high = s.high;
  snap.low = s.low;
  snap.last = s.last;
  snap.volume = s.volume;
  snap.amount = s.amount;
  return snap;
}

Valuation MarketSimulator::ValuationOf(int32_t security) const {
  const Live& s = live_.at(security);
  Valuation v;
  v.security = security;
  // Stays within 100 to 149, cycling as the volume grows.
  v.volume_ratio = 100 + static_cast<int32_t>(s.volume / 100 % 50);
  v.turnover_rate = static_cast<int32_t>(s.volume / 100000);
  v.inside = s.inside;
  v.outside = s.outside;
  v.ratio_ext = 150;
  v.pe_ratio = 123400;
  v.price_ratio = 15000;
  v.total_value = static_cast<int64_t>(s.last) * 20000;
  v.circulating_value = static_cast<int64_t>(s.last) * 10000;
  return v;
}

Depth MarketSimulator::DepthOf(int32_t security) const {
  const Live& s = live_.at(security);
  Depth d;
  d.security = security;
  // Seeded with the current second, so repeated calls between two steps return the same book and
  // leave the security's own random state alone.
  uint64_t rng = SeedFor(options_.seed, security, seconds_);
  for (int i = 0; i < 10; ++i) {
    const uint32_t step = static_cast<uint32_t>(100 * (i + 1));
    // Levels lie 100 apart: a last price of 100000 gives bids from 99900 down to 99000. The test
    // comes before the subtraction because the unsigned price would wrap.
    d.bids[i].price = s.last > step + kMinPrice ? s.last - step : kMinPrice;
    d.bids[i].volume = 100 * Range(&rng, 1, 500);
    d.asks[i].price = s.last + step;
    d.asks[i].volume = 100 * Range(&rng, 1, 500);
  }
  return d;
}

// An unknown security gives false, where the other lookups by id throw.
bool MarketSimulator::HasBreadth(int32_t security) const {
  for (const SecurityInfo& info : table_) {
    if (info.id == security) return info.index;
  }
  return false;
}

MoneyFlow MarketSimulator::FlowOf(int32_t security) const { return live_.at(security).flow; }

std::vector<Bar> MarketSimulator::MinuteLine(int32_t security) const {
  const Live& s = live_.at(security);
  const int last = MinuteIndex();
  // Before the first Step the index is -1 and the line is empty.
  return std::vector<Bar>(s.minutes.begin(), s.minutes.begin() + (last + 1));
}

std::vector<Bar> MarketSimulator::AuctionMinutes(int32_t security) const {
  const Live& s = live_.at(security);
  uint64_t rng = SeedFor(options_.seed, security, 915);
  std::vector<Bar> bars(15);
  uint32_t price = s.info.base_price;
  for (int i = 0; i < 15; ++i) {
    // The last minute lands on the day's open, so the auction line joins the session's prices.
    price = i == 14 ? s.open : Moved(price, Range(&rng, -30, 30));
    bars[i].time = i;
    bars[i].pre_close = s.info.base_price;
    bars[i].open = bars[i].high = bars[i].low = bars[i].close = price;
    bars[i].volume = 100 * Range(&rng, 10, 900);
    bars[i].amount = AmountOf(price, bars[i].volume);
  }
  return bars;
}

const std::vector<Trade>& MarketSimulator::Trades(int32_t security) const {
  // Market events belong to no listed security and are kept under an id of their own.
  if (security == kEventSecurity) return events_;
  return live_.at(security).trades;
}

// Counts the stocks of the index's own market above, below and at their base price, scanning all
// securities on each call.
BreadthRecord MarketSimulator::BreadthOf(int32_t index) const {
  BreadthRecord r;
  r.security = index;
  r.record_type = 1;
  const int market = MarketOf(index);
  for (const auto& entry : live_) {
    const Live& s = entry.second;
    if (s.info.index || MarketOf(s.info.id) != market) continue;
    if (s.last > s.info.base_price) {
      ++r.a;
    } else if (s.last < s.info.base_price) {
      ++r.b;
    } else {
      ++r.c;
    }
  }
  return r;
}

bool MarketSimulator::IsFullMarketKey(int32_t base, int32_t kind) {
  if (base == MarketBase(1) || base == MarketBase(0)) return kind == kFullShares || kind == kFullIndex;
  // Valid although the constructor adds no security to this market: FullMatrix then succeeds with
  // no rows.
  if (base == MarketBase(3)) return kind == kFullMarket3;
  if (base == MarketBase(8)) return kind == kFullBlock;
  return false;
}

bool MarketSimulator::FullMatrix(int32_t base, int32_t kind, Matrix* out) const {
  // An unknown key leaves the output untouched.
  if (!IsFullMarketKey(base, kind)) return false;
  // Has to match the length of what MatrixRow returns, since rows are stored end to end.
  out->columns = 96;
  out->rows = 0;
  out->cells.clear();
  for (const SecurityInfo& info : table_) {
    if (MarketBase(MarketOf(info.id)) != base) continue;
    if (kind == kFullShares && info.index) continue;
    if (kind == kFullIndex && !info.index) continue;
    BreadthRecord breadth;
    if (info.index) breadth = BreadthOf(info.id);
    const std::vector<int32_t> row =
        MatrixRow(SnapshotOf(info.id), ValuationOf(info.id), live_.at(info.id).flow, info.index ? &breadth : nullptr);
    out->cells.insert(out->cells.end(), row.begin(), row.end());
    ++out->rows;
  }
  return true;
}

// Built on first request and then kept, so later calls return the same bars.
const std::vector<Bar>& MarketSimulator::Daily(int32_t security) {
  auto it = daily_.find(security);
  if (it != daily_.end()) return it->second;
  std::vector<Bar>& bars = daily_[security];
  const int count = std::max(0, options_.history_days);
  bars.resize(static_cast<size_t>(count));
  uint64_t rng = SeedFor(options_.seed, security, 1);
  // The newest bar closes at the base price, which is also the trade date's previous close, so
  // history runs into the live day without a gap.
  uint32_t close = live_.at(security).info.base_price;
  int32_t date = PreviousTradingDay(options_.trade_date);
  for (int i = count - 1; i >= 0; --i) {
    Bar& bar = bars[static_cast<size_t>(i)];
    // Walking back, each bar's previous close becomes the close of the day before: from a close of
    // 100000 a draw of 100 gives 101000, where the older bar must end.
    const uint32_t pre = Moved(close, Range(&rng, -300, 300));
    bar.time = date;
    bar.pre_close = pre;
    bar.close = close;
    bar.open = Moved(pre, Range(&rng, -100, 100));
    bar.high = Moved(std::max(bar.open, close), Range(&rng, 0, 150));
    bar.low = Moved(std::min(bar.open, close), -Range(&rng, 0, 150));
    bar.volume = 100 * Range(&rng, 1000, 200000);
    bar.amount = AmountOf((bar.high + bar.low) / 2, bar.volume);
    close = pre;
    date = PreviousTradingDay(date);
  }
  return bars;
}

std::vector<Bar> MarketSimulator::MinuteDay(int32_t security, int32_t date) {
  std::vector<Bar> bars;
  // The trade date comes from the live minutes, up to the current one, with indexes turned into
  // end times.
  if (date == options_.trade_date) {
    const Live& s = live_.at(security);
    for (int i = 0; i <= MinuteIndex(); ++i) {
      Bar bar = s.minutes[static_cast<size_t>(i)];
      bar.time = MinuteEndTime(date, i);
      bars.push_back(bar);
    }
    return bars;
  }
  // A past day's minutes are drawn inside its day bar, so that the multi-day chart's previous
  // closes and the day bars agree; a day older than the history has no minutes.
  const std::vector<Bar>& days = Daily(security);
  auto it = std::lower_bound(days.begin(), days.end(), date, [](const Bar& b, int32_t d) { return b.time < d; });
  if (it == days.end() || it->time != date) return bars;
  // The date is part of the seed, so a day's minutes come out the same each time without being
  // stored.
  for (const market::Bar& m : market::MinutesInsideDay(CopyBar<market::Bar>(*it), SeedFor(options_.seed, security, date))) {
    Bar bar = CopyBar<Bar>(m);
    bar.time = MinuteEndTime(date, m.time);
    bars.push_back(bar);
  }
  return bars;
}

std::vector<Bar> MarketSimulator::KLines(int32_t security, int32_t command, int32_t date,
                                         int32_t count) {
  // The upper bound also keeps count * period below within 32 bits.
  count = std::min(std::max(count, 0), 10000);
  if (command >= kCmdKLineDay && command <= kCmdKLineYear) {
    std::vector<Bar> days;
    for (const Bar& bar : Daily(security)) {
      if (bar.time <= date) days.push_back(bar);
    }
    const Live& s = live_.at(security);
    // The trade date's bar comes from live state, since Daily ends the day before it.
    if (started_ && options_.trade_date <= date) {
      Bar today;
      today.time = options_.trade_date;
      today.pre_close = s.info.base_price;
      today.open = s.open;
      today.high = s.high;
      today.low = s.low;
      today.close = s.last;
      today.volume = s.volume;
      today.amount = s.amount;
      days.push_back(today);
    }
    if (command == kCmdKLineDay) return LastBars(std::move(days), count);
    // Week, month, season and year bars gather the days of their period; each carries the date
    // of its last day.
    auto period_key = [command](int32_t d) -> int64_t {
      switch (command) {
        // Day 4, 1970-01-05, was a Monday and is the first with key 1.
        case 91: return (DaysFromCivil(d) + 3) / 7;  // weeks starting on Monday
        case 92: return d / 100;
        // The year followed by the season from 0: 20240515 gives 20241.
        case 93: return d / 10000 * 10 + (d / 100 % 100 - 1) / 3;
        default: return d / 10000;
      }
    };
    std::vector<Bar> merged;
    size_t start = 0;
    for (size_t i = 1; i <= days.size(); ++i) {
      // The loop runs one past the end so that the last period is closed too; the end test must
      // come first, as days[i] does not exist there.
      if (i == days.size() || period_key(days[i].time) != period_key(days[start].time)) {
        merged.push_back(MergeBars(days, start, i));
        start = i;
      }
    }
    return LastBars(std::move(merged), count);
  }
  static const int kPeriods[] = {1, 5, 15, 30, 60};
  if (command < kCmdKLineMin1 || command > kCmdKLineMin60) return {};
  const int period = kPeriods[command - kCmdKLineMin1];
  // One day more than the full days covers a part day: 100 five-minute bars need 500 / 240 + 1 = 3
  // days. With the cap of 60 days, long requests can return fewer bars than asked.
  const int days_needed = std::min(60, count * period / kMinutesPerDay + 1);
  std::vector<Bar> out;
  for (int32_t day : TradingDaysEndingAt(date, days_needed)) {
    const std::vector<Bar> minutes = MinuteDay(security, day);
    // Grouping restarts each day, so no bar spans two days; a running day may end in a short one,
    // as 7 minutes give bars of 5 and 2.
    for (size_t i = 0; i < minutes.size(); i += static_cast<size_t>(period)) {
      out.push_back(MergeBars(minutes, i, std::min(minutes.size(), i + static_cast<size_t>(period))));
    }
  }
  return LastBars(std::move(out), count);
}

std::vector<Bar> MarketSimulator::HistoryMinutes(int32_t security, int32_t date, int32_t days) {
  std::vector<Bar> out;
  // At most 30 days; those older than the history add nothing.
  for (int32_t day : TradingDaysEndingAt(date, std::min(std::max(days, 0), 30))) {
    const std::vector<Bar> minutes = MinuteDay(security, day);
    out.insert(out.end(), minutes.begin(), minutes.end());
  }
  return out;
}

std::vector<MoneyFlow> MarketSimulator::FlowDays(int32_t security, int32_t date, int32_t count) {
  std::vector<MoneyFlow> out;
  for (int32_t day : TradingDaysEndingAt(date, std::min(std::max(count, 0), 1000))) {
    // Seeded per day, so a day's figures do not depend on the count asked for. The trade date is
    // drawn here too, apart from the live flow.
    uint64_t rng = SeedFor(options_.seed, security, day + 7);
    MoneyFlow flow;
    flow.security = security;
    flow.date = day;
    for (int i = 0; i < 4; ++i) {
      flow.in[i] = Range(&rng, 0, 1000000000);
      flow.out[i] = Range(&rng, 0, 1000000000);
    }
    flow.ext[0] = (flow.in[0] - flow.out[0]) + (flow.in[1] - flow.out[1]);
    flow.ext[1] = flow.in[2] - flow.out[2];
    flow.ext[2] = flow.in[3] - flow.out[3];
    out.push_back(flow);
  }
  return out;
}

int32_t MarketSimulator::NxmValue() const { return BreadthOf(kNxmSecurity).a * 10000; }

std::vector<RankItem> MarketSimulator::Rank(int32_t, int32_t n, bool descending) const {
  std::vector<RankItem> items;
  for (const auto& entry : live_) {
    const Live& s = entry.second;
    // Leaves out indexes and the blocks, which sit in market 8.
    if (s.info.index || MarketOf(s.info.id) > 1) continue;
    RankItem item;
    item.security = s.info.id;
    item.price = s.last;
    // The change from the base price in basis points: 101000 against 100000 gives 100. Widening
    // first lets a fall come out negative instead of wrapping.
    item.value = static_cast<int32_t>((static_cast<int64_t>(s.last) - s.info.base_price) * 10000 /
                                      s.info.base_price);
    items.push_back(item);
  }
  return TopRanked(std::move(items), n, descending);
}

}  // namespace qrvl_testing::quote
