/*
 * Answers the quote server's questions from a seeded market model read at a simulated clock.
 * Refresh, run by the constructor and by Step when the clock reports an advance, takes the stocks'
 * quotes for the current second, drops the index and block quotes derived from them and appends
 * the market events now due. The readers pair stocks_[i] with the model's i-th security or go
 * through QuoteOf. Figures the model does not hold are drawn from generators seeded by the model's
 * seed and the security, so equal starts give equal answers. Several const readers fill caches, so
 * they must not run at the same time as each other or Step.
 */
#include "testing/quote_server/whole_market_simulator.h"

#include <algorithm>

#include "testing/market/calendar.h"
#include "testing/market/random.h"
#include "testing/quote_server/market_bars.h"

namespace qrvl_testing::quote {

namespace {

constexpr int kEventPeriod = 15;  // one "888001" market event every 15 simulated seconds

// 37815 seconds becomes 103015: 10 hours, 30 minutes and 15 seconds set side by side as decimal
// digits.
int32_t Hhmmss(int32_t seconds) { return seconds / 3600 * 10000 + seconds % 3600 / 60 * 100 + seconds % 60; }

// Integer division drops the code: 100600000 gives 100000000.
int32_t MarketBaseOfId(int32_t id) { return id / 100000000 * 100000000; }

}  // namespace

// The clock takes its date from model_, not from the parameter, which has been moved from by then;
// this needs a model that is not null and model_ declared before clock_. Refresh runs here so that
// stocks_ is filled before the first reader indexes it.
WholeMarketSimulator::WholeMarketSimulator(std::shared_ptr<const market::MarketModel> model,
                                           const market::ClockOptions& clock)
    : model_(std::move(model)), clock_(model_->trade_date(), clock) {
  Refresh();
}

bool WholeMarketSimulator::Has(int32_t security) const { return model_->Has(security); }

// Indexes and blocks have members to count; a single stock has none, so it gives false.
bool WholeMarketSimulator::HasBreadth(int32_t security) const {
  return model_->FindIndex(security) != nullptr || model_->FindBlock(security) != nullptr;
}

int32_t WholeMarketSimulator::TimeHhmmss() const { return Hhmmss(clock_.seconds()); }

// When Advance returns false the quotes and caches stay as they are, which spares a pass over the
// whole market.
void WholeMarketSimulator::Step() {
  if (clock_.Advance(1000)) Refresh();
}

void WholeMarketSimulator::Refresh() {
  const int32_t now = clock_.seconds();
  stocks_ = model_->StockQuotesAt(now);
  // These quotes were combined from the previous stocks_, so both have to change together.
  // References handed out by QuoteOf do not outlive this point.
  combined_.clear();
  // Market events: every kEventPeriod seconds of trading, about a stock that moved. The kinds
  // cycle through main-force buying and selling, the tractor and large-order kinds, a fast rise
  // (its value a percentage) and a volume surge (a percentage and a multiple).
  static const int32_t kEventTypes[] = {10300, 10301, 10100, 10200, 10400, 11100};
  constexpr size_t kKinds = sizeof kEventTypes / sizeof kEventTypes[0];
  const auto& securities = model_->securities();
  // Events are appended, never rebuilt: the loop goes on from the last one made, and 0 means none
  // yet. A server started late makes the earlier events of the day in its first call, so its list
  // matches that of one that ran from the open.
  int32_t t = events_until_ == 0 ? market::kMorningOpen + kEventPeriod : events_until_ + kEventPeriod;
  for (; t <= now; t += kEventPeriod) {
    // The break has no events: one may fall on the morning close itself, and the next comes a
    // period after the afternoon open. Skipped times do not move events_until_, so the grid of the
    // day stays the same.
    if (t > market::kMorningClose && t <= market::kAfternoonOpen) continue;
    if (t > market::kAfternoonClose) break;
    // Seeded by the event's time, so an event comes out the same whether it is made on time or
    // caught up later.
    uint64_t rng = market::SeedFor(model_->seed(), t, 12);
    const size_t n = events_.size();
    const market::Security& about = securities[static_cast<size_t>(market::Range(&rng, 0, static_cast<int64_t>(securities.size()) - 1))];
    Trade e;
    e.security = kEventSecurity;
    e.time = Hhmmss(t) * 1000;
    e.serial = static_cast<int32_t>(n);
    // The quote at the event's second, not at now, or events caught up in one call would all carry
    // the current price.
    const market::Quote quote = model_->QuoteAt(about.id, t);
    // For an event the direction field carries its kind, taken in turn from the table by the
    // event's number.
    e.direction = kEventTypes[n % kKinds];
    if (e.direction == 10400 || e.direction == 11100) {
      // Hundredths of a percent of the move from the previous close, at least 0.01 %; the
      // surge's multiple of the usual volume in 1/10000.
      const int64_t move = quote.pre_close > 0 ? (static_cast<int64_t>(quote.last) - quote.pre_close) * 10000 / quote.pre_close : 0;
      e.price = static_cast<uint32_t>(std::max<int64_t>(1, move < 0 ? -move : move));
      e.volume = e.direction == 11100 ? market::Range(&rng, 15000, 60000) : 0;
    } else {
      e.price = quote.last;
      // A round figure between 1000 and 9900 that follows the event's number: event 95 gives 100 *
      // (10 + 5) = 1500.
      e.volume = 100 * static_cast<int64_t>(10 + n % 90);
    }
    e.event_security = about.id;
    events_.push_back(e);
    events_until_ = t;
  }
}

// Stocks are found by binary search, which relies on the securities being sorted by id and stocks_
// having the same order. Other ids get a combined quote, worked out on the first request after a
// Refresh and kept until the next.
const market::Quote& WholeMarketSimulator::QuoteOf(int32_t security) const {
  const auto& securities = model_->securities();
  auto it = std::lower_bound(securities.begin(), securities.end(), security,
                             [](const market::Security& s, int32_t id) { return s.id < id; });
  if (it != securities.end() && it->id == security) return stocks_[static_cast<size_t>(it - securities.begin())];
  auto found = combined_.find(security);
  if (found == combined_.end()) {
    found = combined_.emplace(security, model_->CombinedQuoteAt(security, clock_.seconds(), stocks_)).first;
  }
  return found->second;
}

Snapshot WholeMarketSimulator::SnapshotOf(int32_t security) const {
  const market::Quote& q = QuoteOf(security);
  Snapshot snap;
  snap.security = security;
  // The wire's time has three more digits after the seconds: 103000 becomes 103000000.
  snap.time = TimeHhmmss() * 1000;
  snap.pre_close = q.pre_close;
  snap.open = q.open;
  snap.high = q.high;
  snap.low = q.low;
  snap.last = q.last;
  snap.volume = q.volume;
  snap.amount = q.amount;
  return snap;
}

Valuation WholeMarketSimulator::ValuationOf(int32_t security) const {
  const market::Quote& q = QuoteOf(security);
  Valuation v;
  v.security = security;
  // The seed leaves out the clock, so the two drawn ratios stay the same all day while the other
  // fields follow the quote.
  uint64_t rng = market::SeedFor(model_->seed(), security, 13);
  v.volume_ratio = static_cast<int32_t>(market::Range(&rng, 40, 320));
  v.inside = q.inside;
  v.outside = q.outside;
  v.ratio_ext = static_cast<int32_t>(market::Range(&rng, 50, 400));
  // Indexes and blocks have no shares or accounts, so they keep the defaults of the fields below.
  if (const market::Security* s = model_->FindSecurity(security)) {
    // The turnover in 1/10000 of the float: 187 is 1.87 %.
    v.turnover_rate = s->float_shares > 0 ? static_cast<int32_t>(q.volume * 10000 / s->float_shares) : 0;
    const int64_t eps = s->finance.eps;
    // A loss gives a negative ratio, and zero earnings give 0 instead of a division by zero. With
    // equal units above and below, a ratio of 15 is written 150000.
    v.pe_ratio = eps != 0 ? static_cast<int32_t>(static_cast<int64_t>(q.last) * 10000 / eps) : 0;
    v.price_ratio = s->finance.nav_per_share > 0 ? static_cast<int32_t>(static_cast<int64_t>(q.last) * 10000 / s->finance.nav_per_share) : 0;
    // Price times shares over 100, the same scale as the amounts of the bars. The price is widened
    // first, since the product does not fit in 32 bits.
    v.total_value = static_cast<int64_t>(q.last) * s->total_shares / 100;
    v.circulating_value = static_cast<int64_t>(q.last) * s->float_shares / 100;
  }
  return v;
}

Depth WholeMarketSimulator::DepthOf(int32_t security) const {
  const market::Quote& q = QuoteOf(security);
  Depth d;
  d.security = security;
  const market::Security* s = model_->FindSecurity(security);
  // Indexes, blocks, suspended stocks and times without a trading minute get an empty book that
  // still names its security.
  if (s == nullptr || s->suspended || market::MinuteOfTime(clock_.seconds()) < 0) return d;
  const uint32_t up = model_->LimitUp(*s);
  const uint32_t down = model_->LimitDown(*s);
  // The second is part of the seed: the book changes as time passes, but asking twice within one
  // second gives the same levels.
  uint64_t rng = market::SeedFor(model_->seed(), security, clock_.seconds());
  for (int i = 0; i < 10; ++i) {
    // Levels lie 100 apart, from 100 to 1000 away from the last price. At the upper limit the bids
    // move up by 100, so with last and limit at 110000 the best bid is 110000 itself, while the
    // first ask would be 110100 and is left out. At the lower limit the asks move down in the same
    // way.
    const uint32_t step = static_cast<uint32_t>(100 * (i + 1));
    // A stock at its limit has no asks above (or bids below) it.
    if (q.last >= step + down) d.bids[i] = Level{q.last - step + (q.last >= up ? 100u : 0u), 100 * market::Range(&rng, 1, 800)};
    // A level outside the limits keeps its default and draws no random volume.
    if (q.last + step <= up) d.asks[i] = Level{q.last + step - (q.last <= down ? 100u : 0u), 100 * market::Range(&rng, 1, 800)};
  }
  return d;
}

MoneyFlow WholeMarketSimulator::FlowOf(int32_t security) const {
  MoneyFlow flow;
  flow.security = security;
  // A block trades nothing itself: its money flow is its members' added up.
  if (const market::Block* block = model_->FindBlock(security)) {
    for (int32_t member : block->members) {
      // The call goes back into this method for each member, and the sums start from the zeros of
      // a new MoneyFlow.
      const MoneyFlow m = FlowOf(member);
      for (int i = 0; i < 4; ++i) {
        flow.in[i] += m.in[i];
        flow.out[i] += m.out[i];
      }
      for (int i = 0; i < 3; ++i) flow.ext[i] += m.ext[i];
    }
    return flow;
  }
  const market::Quote& q = QuoteOf(security);
  // Before the first trade there is nothing to split, and the divisions below need a volume.
  if (q.volume <= 0) return flow;
  // The buyers' and sellers' amounts split over the four order sizes.
  const int64_t in_amount = q.amount * q.outside / q.volume;
  const int64_t out_amount = q.amount * q.inside / q.volume;
  uint64_t rng = market::SeedFor(model_->seed(), security, 14);
  // Three sizes take 10 to 30 % each and the fourth takes what is left, so the parts add up to the
  // whole in spite of rounding. With 600000 and shares of 20, 30 and 10 %, they are 120000, 180000
  // and 60000, leaving 240000.
  int64_t in_left = in_amount, out_left = out_amount;
  for (int i = 0; i < 3; ++i) {
    flow.in[i] = in_amount * market::Range(&rng, 10, 30) / 100;
    flow.out[i] = out_amount * market::Range(&rng, 10, 30) / 100;
    in_left -= flow.in[i];
    out_left -= flow.out[i];
  }
  flow.in[3] = in_left;
  flow.out[3] = out_left;
  // Net buying in three groups: the first two sizes together, then the third and the fourth alone.
  // FlowDays nets in the same way, so the two have to change together.
  flow.ext[0] = (flow.in[0] - flow.out[0]) + (flow.in[1] - flow.out[1]);
  flow.ext[1] = flow.in[2] - flow.out[2];
  flow.ext[2] = flow.in[3] - flow.out[3];
  return flow;
}

std::vector<Bar> WholeMarketSimulator::MinuteLine(int32_t security) const {
  return ToWire(model_->MinutesAt(security, clock_.seconds()));
}

std::vector<Bar> WholeMarketSimulator::AuctionMinutes(int32_t security) const {
  const market::Quote& q = QuoteOf(security);
  uint64_t rng = market::SeedFor(model_->seed(), security, 915);
  std::vector<Bar> bars(15);
  uint32_t price = q.pre_close;
  // Without an opening price the indicated price heads for the previous close instead of zero.
  const uint32_t open = q.open != 0 ? q.open : q.pre_close;
  // Each step halves the distance to the open and adds 0, 100 or 200. From 100000 toward 102000
  // the first price is 101000 plus that draw, and the fifteenth bar is set to the open exactly.
  for (int i = 0; i < 15; ++i) {
    // The indicated price wanders and settles on the open.
    price = i == 14 ? open : (price + open) / 2 + static_cast<uint32_t>(market::Range(&rng, 0, 2)) * 100;
    // The time is the minute's number within these fifteen, 0 to 14, not a time of day.
    bars[static_cast<size_t>(i)].time = i;
    bars[static_cast<size_t>(i)].pre_close = q.pre_close;
    bars[static_cast<size_t>(i)].open = bars[static_cast<size_t>(i)].high = bars[static_cast<size_t>(i)].low =
        bars[static_cast<size_t>(i)].close = price;
    bars[static_cast<size_t>(i)].volume = 100 * market::Range(&rng, 10, 900);
    bars[static_cast<size_t>(i)].amount = static_cast<int64_t>(price) * bars[static_cast<size_t>(i)].volume / 100;
  }
  return bars;
}

const std::vector<Trade>& WholeMarketSimulator::Trades(int32_t security) const {
  if (security == kEventSecurity) return events_;
  auto& entry = trades_[security];
  // The list is kept per security for one second and rebuilt in place when the clock has moved, so
  // a returned reference shows the new trades after a later call. An empty list is asked for again
  // each time.
  if (entry.first != clock_.seconds() || entry.second.empty()) {
    entry.first = clock_.seconds();
    entry.second.clear();
    for (const market::Trade& t : model_->TradesAt(security, clock_.seconds())) {
      Trade w;
      w.security = security;
      w.time = Hhmmss(t.time) * 1000;
      // The serial is the trade's position in this list, counted from 0 at each rebuild.
      w.serial = static_cast<int32_t>(entry.second.size());
      w.price = t.price;
      w.volume = t.volume;
      w.amount = t.amount;
      w.direction = t.direction;
      entry.second.push_back(w);
    }
  }
  return entry.second;
}

BreadthRecord WholeMarketSimulator::BreadthOf(int32_t index) const {
  const market::Quote& q = QuoteOf(index);
  BreadthRecord r;
  r.security = index;
  // Type 1 is rising, falling and flat, the same layout that StatisticsOf uses for the whole
  // market.
  r.record_type = 1;
  r.a = q.rising;
  r.b = q.falling;
  r.c = q.flat;
  return r;
}

std::vector<BreadthRecord> WholeMarketSimulator::StatisticsOf(int32_t security) const {
  std::vector<BreadthRecord> out;
  // An id that is not a statistics code gives no records.
  if (!IsStatisticsSecurity(security)) return out;
  const auto& securities = model_->securities();
  auto record = [&out, security](int32_t type, int64_t a, int64_t b, int64_t c = 0, int32_t sign = 0) {
    BreadthRecord r;
    r.security = security;
    r.record_type = type;
    r.a = static_cast<int32_t>(a);
    r.b = static_cast<int32_t>(b);
    r.c = static_cast<int32_t>(c);
    r.sign = sign;
    out.push_back(r);
  };
  if (security >= 900888201) {
    // Zero stands for no filter, so the code that names neither market spreads all the stocks.
    const int32_t only = security == 900888202 ? market::kShanghaiBase : security == 900888203 ? market::kShenzhenBase : 0;
    int64_t bands[21] = {};
    for (size_t i = 0; i < securities.size(); ++i) {
      const market::Quote& q = stocks_[i];
      if (securities[i].suspended || q.pre_close == 0 || (only != 0 && MarketBaseOfId(securities[i].id) != only)) continue;
      const int64_t change_bp = (static_cast<int64_t>(q.last) - q.pre_close) * 10000 / q.pre_close;
      // Bands -10 to 10 become indexes 0 to 20. The division truncates toward zero, so -0.99 % is
      // -99 / 100 = 0 and goes to index 10, while a rise of 12.3 % is clamped to index 20.
      ++bands[std::max<int64_t>(-10, std::min<int64_t>(10, change_bp / 100)) + 10];
    }
    for (int band = -10; band <= 10; ++band) {
      const int64_t n = bands[band + 10];
      // Empty bands are sent too, so there are 21 records whatever the market does. The band's
      // sign picks the field for the count, and the band itself goes into sign.
      record(2, band > 0 ? n : 0, band < 0 ? n : 0, band == 0 ? n : 0, band);
    }
    return out;
  }
  int64_t rising = 0, falling = 0, flat = 0, suspended = 0, fresh = 0, up_limit = 0, down_limit = 0;
  int64_t up5 = 0, down5 = 0, up3 = 0, down3 = 0;
  for (size_t i = 0; i < securities.size(); ++i) {
    const market::Security& s = securities[i];
    const market::Quote& q = stocks_[i];
    // Counted before the suspended stocks are skipped, so a new listing that is suspended appears
    // in both counts.
    fresh += s.new_listing;
    // A stock without a previous close has no move to measure and would divide by zero below, so
    // it is counted with the suspended.
    if (s.suspended || q.pre_close == 0) {
      ++suspended;
      continue;
    }
    const int64_t change_bp = (static_cast<int64_t>(q.last) - q.pre_close) * 10000 / q.pre_close;
    if (q.last > q.pre_close) {
      ++rising;
    } else if (q.last < q.pre_close) {
      ++falling;
    } else {
      ++flat;
    }
    up_limit += q.last >= model_->LimitUp(s);
    down_limit += q.last <= model_->LimitDown(s);
    // 500 is 5 %. The thresholds are not exclusive: a rise of 6 % counts under both 5 % and 3 %.
    up5 += change_bp >= 500;
    down5 += change_bp <= -500;
    up3 += change_bp >= 300;
    down3 += change_bp <= -300;
  }
  if (security == 900888002) {
    record(1, rising, falling, flat);
    record(3, suspended, fresh);
    record(4, up_limit, down_limit);
    record(5, up5, down5);
    record(6, up3, down3);
  } else {
    const std::vector<DaysBefore>& before = StocksDaysBefore();
    int64_t highs = 0, lows = 0, above = 0, below = 0;
    for (size_t i = 0; i < securities.size(); ++i) {
      const DaysBefore& d = before[i];
      const market::Quote& q = stocks_[i];
      // The stocks left out here have too short a history, are suspended or have no price yet; a
      // last of 0 would otherwise look like a fall through the average.
      if (!d.known || securities[i].suspended || q.last == 0) continue;
      highs += q.high > d.high;
      lows += q.low < d.low;
      // The average of the last five closes, before today and with today's last in it.
      const bool was_above = static_cast<int64_t>(d.close) * 5 >= d.last5;
      // Today's last takes the place of the oldest of the five closes, hence last4. Both sides are
      // five times the price to avoid rounding, and a price equal to the average counts as above
      // it.
      const bool is_above = static_cast<int64_t>(q.last) * 5 >= d.last4 + q.last;
      above += !was_above && is_above;
      below += was_above && !is_above;
    }
    record(7, highs, lows);
    record(8, above, below);
  }
  return out;
}

const std::vector<WholeMarketSimulator::DaysBefore>& WholeMarketSimulator::StocksDaysBefore() const {
  // Built on the first request and then kept, since days before the trade date do not change with
  // the clock. An empty vector means not built yet, and a model without securities returns it as
  // it is.
  if (!days_before_.empty() || model_->securities().empty()) return days_before_;
  const auto& securities = model_->securities();
  days_before_.resize(securities.size());
  for (size_t i = 0; i < securities.size(); ++i) {
    const std::vector<market::Bar> days = model_->RecentDays(securities[i].id, kHighLowDays);
    // The entry stays with known unset, so the vector keeps one entry per security and its indexes
    // match stocks_.
    if (days.size() < 5) continue;
    DaysBefore& d = days_before_[i];
    d.known = true;
    d.high = days.front().high;
    d.low = days.front().low;
    for (const market::Bar& b : days) {
      d.high = std::max(d.high, b.high);
      d.low = std::min(d.low, b.low);
    }
    d.close = days.back().close;
    for (size_t k = days.size() - 5; k < days.size(); ++k) {
      d.last5 += days[k].close;
      // Leaves out the oldest of the five days, k == size() - 5, whose place today's last takes.
      if (k > days.size() - 5) d.last4 += days[k].close;
    }
  }
  return days_before_;
}

bool WholeMarketSimulator::FullMatrix(int32_t base, int32_t kind, Matrix* out) const {
  // For a key that is not a full-market one, out is left untouched.
  if (!MarketSimulator::IsFullMarketKey(base, kind)) return false;
  out->columns = 96;
  out->rows = 0;
  out->cells.clear();
  // Appends one row. Stocks pass no breadth record, indexes and blocks their own; rows has to grow
  // with cells, since readers find row r at cell r * 96.
  auto add = [this, out](int32_t id, bool breadth) {
    BreadthRecord b;
    if (breadth) b = BreadthOf(id);
    const Valuation val = ValuationOf(id);
    std::vector<int32_t> row = MatrixRow(SnapshotOf(id), val, FlowOf(id), breadth ? &b : nullptr);
    row[18] = val.turnover_rate;  // the matrix carries the turnover in 1/100 percent as well
    out->cells.insert(out->cells.end(), row.begin(), row.end());
    ++out->rows;
  };
  if (kind == kFullBlock) {
    for (const market::Block& b : model_->blocks()) add(b.id, true);
    return true;
  }
  // kFullMarket3 passes through both parts, so its indexes come before its stocks.
  if (kind == kFullIndex || kind == kFullMarket3) {
    for (const market::Index& i : model_->indexes()) {
      if (MarketBaseOfId(i.id) == base) add(i.id, true);
    }
  }
  if (kind == kFullShares || kind == kFullMarket3) {
    // Room for the stocks of every market, more than one base needs, so that cells is not moved
    // again and again while rows are added.
    out->cells.reserve(out->cells.size() + 96 * model_->securities().size());
    for (const market::Security& s : model_->securities()) {
      if (MarketBaseOfId(s.id) == base) add(s.id, false);
    }
  }
  return true;
}

std::vector<Bar> WholeMarketSimulator::DayMinutesAsTimeT(int32_t security, int32_t date) const {
  // The trade date stops at the current minute; an earlier date gives its whole day.
  std::vector<Bar> bars = ToWire(date == model_->trade_date() ? model_->MinutesAt(security, clock_.seconds())
                                                             : model_->PastDayMinutes(security, date));
  // The minute that starts at 09:30, 34200 seconds into the day, is stamped 34260, which reads as
  // 09:31.
  for (Bar& bar : bars) {
    // The end of the minute, the wall time written as UTC.
    bar.time = static_cast<int32_t>(market::DaysFromCivil(date) * 86400 + market::MinuteStart(bar.time) + 60);
  }
  return bars;
}

std::vector<Bar> WholeMarketSimulator::KLines(int32_t security, int32_t command, int32_t date, int32_t count) {
  // The bounds keep count * period below within 600000, and a negative count asks for nothing.
  count = std::min(std::max(count, 0), 10000);
  if (command >= kCmdKLineDay && command <= kCmdKLineYear) {
    std::vector<market::Bar> days = model_->DailyBars(security, clock_.seconds());
    // Bars after the date are cut before they are grouped, so the week or month that holds the
    // date is built from its days up to that date.
    days.erase(std::upper_bound(days.begin(), days.end(), date,
                                [](int32_t d, const market::Bar& b) { return d < b.time; }),
               days.end());
    // Indexed by the distance from kCmdKLineDay, so the order has to follow the command numbers;
    // the minute table below depends on its commands in the same way.
    static const market::Period kPeriods[] = {market::Period::kDay, market::Period::kWeek, market::Period::kMonth,
                                              market::Period::kQuarter, market::Period::kYear};
    return LastBars(ToWire(market::PeriodBars(days, kPeriods[command - kCmdKLineDay])), count);
  }
  static const int kPeriods[] = {1, 5, 15, 30, 60};
  if (command < kCmdKLineMin1 || command > kCmdKLineMin60) return {};
  const int period = kPeriods[command - kCmdKLineMin1];
  // One day more than the division gives, as the last day may have just begun: 1000 bars of 5
  // minutes are 5000 / 240 = 20, so 21 days. The cap of 60 days also limits the answer, to 240
  // bars for the 60-minute period.
  const int days_needed = std::min(60, count * period / market::kMinutesPerDay + 1);
  std::vector<Bar> out;
  for (int32_t day : market::TradingDaysEndingAt(std::min(date, model_->trade_date()), days_needed)) {
    const std::vector<Bar> minutes = DayMinutesAsTimeT(security, day);
    // Groups begin anew each day and never span two. The last may be short: 61 minutes in fives
    // make 13 bars, the last of a single minute.
    for (size_t i = 0; i < minutes.size(); i += static_cast<size_t>(period)) {
      out.push_back(MergeBars(minutes, i, std::min(minutes.size(), i + static_cast<size_t>(period))));
    }
  }
  return LastBars(std::move(out), count);
}

std::vector<Bar> WholeMarketSimulator::HistoryMinutes(int32_t security, int32_t date, int32_t days) {
  std::vector<Bar> out;
  // A date past the trade date ends at the trade date, and the span is held between 0 and 30 days.
  for (int32_t day : market::TradingDaysEndingAt(std::min(date, model_->trade_date()), std::min(std::max(days, 0), 30))) {
    const std::vector<Bar> minutes = DayMinutesAsTimeT(security, day);
    out.insert(out.end(), minutes.begin(), minutes.end());
  }
  return out;
}

std::vector<MoneyFlow> WholeMarketSimulator::FlowDays(int32_t security, int32_t date, int32_t count) {
  std::vector<MoneyFlow> out;
  const std::vector<market::Bar> days = model_->DailyBars(security, clock_.seconds());
  const std::vector<int32_t> wanted = market::TradingDaysEndingAt(std::min(date, model_->trade_date()), std::min(std::max(count, 0), 1000));
  for (int32_t day : wanted) {
    auto it = std::lower_bound(days.begin(), days.end(), day, [](const market::Bar& b, int32_t d) { return b.time < d; });
    // A day without a bar for this security is passed over, so the answer may hold fewer days than
    // were asked for.
    if (it == days.end() || it->time != day) continue;
    // A past day's flow is the one the data files' periods add up; today's follows the day so far.
    const market::DayFlow day_flow = model_->FlowOfDay(security, *it);
    MoneyFlow flow;
    flow.security = security;
    flow.date = day;
    for (int i = 0; i < 4; ++i) {
      flow.in[i] = day_flow.in[i];
      flow.out[i] = day_flow.out[i];
    }
    flow.ext[0] = (flow.in[0] - flow.out[0]) + (flow.in[1] - flow.out[1]);
    flow.ext[1] = flow.in[2] - flow.out[2];
    flow.ext[2] = flow.in[3] - flow.out[3];
    out.push_back(flow);
  }
  return out;
}

// The number of rising members times 10000: 35 becomes 350000.
int32_t WholeMarketSimulator::NxmValue() const { return BreadthOf(kNxmSecurity).a * 10000; }

std::vector<RankItem> WholeMarketSimulator::Rank(int32_t sort_code, int32_t n, bool descending) const {
  std::vector<RankItem> items;
  const int minute = market::MinuteOfTime(clock_.seconds());
  const auto& securities = model_->securities();
  for (size_t i = 0; i < securities.size(); ++i) {
    const market::Security& s = securities[i];
    const market::Quote& q = stocks_[i];
    // Beijing stocks are not ranked, and without a previous close there is no change to work out.
    if (s.board == market::Board::kBeijing || q.pre_close == 0) continue;
    RankItem item;
    item.security = s.id;
    item.price = q.last;
    // Worked out for every stock, so a sort code that the switch does not name ranks by the change
    // too.
    int64_t value = (static_cast<int64_t>(q.last) - q.pre_close) * 10000 / q.pre_close;  // 5: the change
    switch (sort_code) {
      case 6: {  // the move of the last five minutes
        const std::vector<market::Bar>& day = model_->DayMinutes(s.id);
        // DayMinutes is the stock's whole day, so the index comes from the clock: at minute 60 it
        // is the close of minute 55. In the first five minutes, or outside trading, the open
        // stands in.
        const uint32_t before = minute >= 5 ? day[static_cast<size_t>(minute - 5)].close : q.open;
        value = before > 0 ? (static_cast<int64_t>(q.last) - before) * 10000 / before : 0;
        break;
      }
      case 2:  // the turnover
        value = s.float_shares > 0 ? q.volume * 10000 / s.float_shares : 0;
        break;
      case 13:  // the amplitude
        value = (static_cast<int64_t>(q.high) - q.low) * 10000 / q.pre_close;
        break;
      case 131:
      case 132:
      case 134: {  // net buying over the amount
        const MoneyFlow flow = FlowOf(s.id);
        // 131, 132 and 134 take the three net groups in the order FlowOf fills them.
        const int64_t net = sort_code == 131 ? flow.ext[0] : sort_code == 132 ? flow.ext[1] : flow.ext[2];
        // In 1/10000 of the amount traded: net buying of 50000 out of 1000000 gives 500, or 5 %.
        value = q.amount > 0 ? net * 10000 / q.amount : 0;
        break;
      }
      default:
        break;
    }
    item.value = static_cast<int32_t>(value);
    items.push_back(item);
  }
  // The items go in as the securities are listed; the ordering and the cut to n are left to
  // TopRanked.
  return TopRanked(std::move(items), n, descending);
}

}  // namespace qrvl_testing::quote
