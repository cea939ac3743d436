// The history before the trade date: day bars walked back from the previous close (through the
// ex-rights events, so that the prices before them are the unadjusted ones), and the minute
// bars of past days drawn inside their day bar.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/market/random.h"

namespace qrvl_testing::market {

namespace {

constexpr int kHistoryYears = 20;
// The days of an index's or block's history that all its members make.
constexpr size_t kMemberDays = 250;
// The heaviest members that make its days before those: the members' whole 20 years would take
// seconds for the biggest indexes, their heaviest few a few milliseconds.
constexpr size_t kOlderMembers = 30;

uint32_t Round(double price) {
  return static_cast<uint32_t>(std::max<int64_t>(1, std::llround(price / 100.0))) * 100u;
}

}  // namespace

std::vector<Bar> MarketModel::MakeCombinedHistory(int32_t id, const std::vector<int32_t>& members,
                                                  const std::vector<double>& weights, uint32_t pre_close,
                                                  size_t newest) const {
  // The last kMemberDays days move by the members' weighted move of each day, the days before by
  // the heaviest kOlderMembers members'; a member not yet listed (or not trading) leaves its
  // weight out. Walked back from the previous close, as the stocks are. Days before any of those
  // members traded follow a walk of their own, scaled to end where the members' days begin.
  struct Sum {
    double weight = 0, open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0, amount = 0;
  };
  std::map<int32_t, Sum> sums;
  auto add = [&sums](const Bar& b, double w, double scale) {
    if (b.pre_close == 0) return;
    Sum& sum = sums[b.time];
    const double pre = b.pre_close;
    sum.weight += w;
    sum.open += w * b.open / pre;
    sum.high += w * b.high / pre;
    sum.low += w * b.low / pre;
    sum.close += w * b.close / pre;
    sum.volume += static_cast<int64_t>(static_cast<double>(b.volume) * scale);
    sum.amount += static_cast<int64_t>(static_cast<double>(b.amount) * scale);
  };
  // The newest days depend on the members' newest days only: each day is walked back from the
  // day after it, and a member's walk gives its newest days whatever its length.
  const size_t member_days = std::min(newest, kMemberDays);
  for (size_t m = 0; m < members.size(); ++m) {
    for (const Bar& b : WalkedHistory(members[m], member_days)) add(b, weights[m], 1.0);
  }
  if (newest < kMemberDays) {
    // Fewer days than asked (members listed in them only): the days before those are made of
    // what only the whole history makes.
    if (sums.size() < newest) return MakeCombinedHistory(id, members, weights, pre_close, SIZE_MAX);
    sums.erase(sums.begin(), std::next(sums.begin(), static_cast<std::ptrdiff_t>(sums.size() - newest)));
  }
  // The days before: the heaviest members' weighted move, their volume and amount grown to the
  // whole index's by the weight they carry.
  const int32_t window = sums.empty() ? 0 : sums.begin()->first;
  std::vector<size_t> heaviest(members.size());
  for (size_t m = 0; m < heaviest.size(); ++m) heaviest[m] = m;
  std::stable_sort(heaviest.begin(), heaviest.end(), [&weights](size_t a, size_t b) { return weights[a] > weights[b]; });
  heaviest.resize(std::min(heaviest.size(), kOlderMembers));
  double heavy_weight = 0, all_weight = 0;
  for (size_t m : heaviest) heavy_weight += weights[m];
  for (double w : weights) all_weight += w;
  if (window != 0 && heavy_weight > 0 && newest >= kMemberDays) {
    for (size_t m : heaviest) {
      for (const Bar& b : WalkedHistory(members[m], SIZE_MAX)) {
        if (b.time < window) add(b, weights[m], all_weight / heavy_weight);
      }
    }
  }
  std::vector<Bar> bars;
  bars.reserve(sums.size());
  double close = pre_close;
  for (auto it = sums.rbegin(); it != sums.rend(); ++it) {
    const Sum& sum = it->second;
    if (sum.weight <= 0) continue;
    const double pre = close / (sum.close / sum.weight);
    Bar bar;
    bar.time = it->first;
    bar.close = Round(close);
    bar.pre_close = Round(pre);
    bar.open = Round(pre * sum.open / sum.weight);
    // The weighted highs and lows bound the day even where the members' extremes came apart.
    bar.high = std::max({bar.open, bar.close, Round(pre * sum.high / sum.weight)});
    bar.low = std::min({bar.open, bar.close, Round(pre * sum.low / sum.weight)});
    bar.volume = sum.volume;
    bar.amount = sum.amount;
    bars.push_back(bar);
    close = bar.pre_close;
  }
  if (!bars.empty() && newest >= kMemberDays) {
    const std::vector<Bar> walk = WalkedHistory(id, SIZE_MAX);
    auto before = std::lower_bound(walk.begin(), walk.end(), bars.back().time,
                                   [](const Bar& b, int32_t d) { return b.time < d; });
    if (before != walk.begin() && (before - 1)->close > 0) {
      const double scale = static_cast<double>(bars.back().pre_close) / (before - 1)->close;
      for (auto it = std::make_reverse_iterator(before); it != walk.rend(); ++it) {
        Bar bar = *it;
        for (uint32_t* price : {&bar.pre_close, &bar.open, &bar.high, &bar.low, &bar.close}) *price = Round(*price * scale);
        bars.push_back(bar);
      }
    }
  }
  std::reverse(bars.begin(), bars.end());
  return bars;
}

std::vector<Bar> MarketModel::MakeDailyHistory(int32_t id) const {
  if (const Index* index = FindIndex(id)) return MakeCombinedHistory(id, index->members, index->weights, index->pre_close, SIZE_MAX);
  if (const Block* block = FindBlock(id)) return MakeCombinedHistory(id, block->members, block->weights, block->pre_close, SIZE_MAX);
  return WalkedHistory(id, SIZE_MAX);
}

std::vector<Bar> MarketModel::WalkedHistory(int32_t id, size_t max_days) const {
  std::vector<Bar> bars;
  const Security* stock = FindSecurity(id);
  const int32_t first = std::max(stock ? stock->list_date : 0, trade_date_ - kHistoryYears * 10000);
  if (!Has(id) || first >= trade_date_) return bars;
  int64_t today_volume = 0;
  for (const Bar& b : DayMinutes(id)) today_volume += b.volume;
  if (today_volume == 0 && stock != nullptr) today_volume = stock->float_shares / 200;
  uint64_t rng = SeedFor(seed_, id, 11);
  const double limit = stock ? stock->limit_bp / 10000.0 : 0.1;
  const double start = PreClose(id);
  double close = start;
  std::vector<ExRights> events = stock ? stock->ex_rights : std::vector<ExRights>();
  for (int32_t day = PreviousTradingDay(trade_date_); day >= first && bars.size() < max_days; day = PreviousTradingDay(day)) {
    // Mean reversion keeps a 20-year walk within a plausible band around today's price.
    const double pull = std::log(start / close) * 0.004;
    const double change = std::max(-limit, std::min(limit, Normal(&rng) * 0.018 - pull));
    Bar bar;
    bar.time = day;
    bar.close = Round(close);
    bar.pre_close = Round(close / (1.0 + change));
    bar.open = Round(bar.pre_close * (1.0 + Normal(&rng) * 0.006));
    bar.high = Round(std::max(bar.open, bar.close) * (1.0 + Unit(&rng) * 0.015));
    bar.low = Round(std::min(bar.open, bar.close) * (1.0 - Unit(&rng) * 0.015));
    bar.volume = static_cast<int64_t>(static_cast<double>(today_volume) * (0.4 + 1.2 * Unit(&rng))) / 100 * 100;
    bar.amount = static_cast<int64_t>((bar.high + bar.low) / 2) * bar.volume / 100;
    bars.push_back(bar);
    double before = bar.pre_close;
    while (!events.empty() && events.back().date == day) {
      // The day's previous close is the adjusted one: the close before it was higher.
      const ExRights& e = events.back();
      before = before * (1.0 + (e.bonus_per_10 + e.transfer_per_10) / 100000.0) + e.cash_per_10 / 10.0;
      events.pop_back();
    }
    while (!events.empty() && events.back().date > day) events.pop_back();
    close = std::max(before, 5000.0);
  }
  std::reverse(bars.begin(), bars.end());
  return bars;
}

const std::vector<Bar>& MarketModel::DailyHistory(int32_t id) const {
  std::lock_guard<std::mutex> lock(history_mutex_);
  auto it = daily_.find(id);
  if (it == daily_.end()) it = daily_.emplace(id, MakeDailyHistory(id)).first;
  return it->second;
}

std::vector<Bar> MarketModel::RecentDays(int32_t id, size_t days) const {
  {
    std::lock_guard<std::mutex> lock(history_mutex_);
    const auto it = daily_.find(id);
    if (it != daily_.end()) {
      const std::vector<Bar>& all = it->second;
      return std::vector<Bar>(all.end() - static_cast<std::ptrdiff_t>(std::min(days, all.size())), all.end());
    }
  }
  // An index's or block's newest days from its members' newest days, as a stock's are walked
  // alone: the web service asks a few days of every block, and each one's whole 20 years walks its
  // heaviest members' whole histories.
  auto newest = [days](const std::vector<Bar>& all) {
    return std::vector<Bar>(all.end() - static_cast<std::ptrdiff_t>(std::min(days, all.size())), all.end());
  };
  if (days < kMemberDays) {
    if (const Index* index = FindIndex(id)) return newest(MakeCombinedHistory(id, index->members, index->weights, index->pre_close, days));
    if (const Block* block = FindBlock(id)) return newest(MakeCombinedHistory(id, block->members, block->weights, block->pre_close, days));
  }
  if (FindIndex(id) || FindBlock(id)) return newest(DailyHistory(id));
  return WalkedHistory(id, days);
}

Bar DayBarOf(int32_t date, const Quote& quote) {
  Bar bar;
  bar.time = date;
  bar.pre_close = quote.pre_close;
  bar.open = quote.open;
  bar.high = quote.high;
  bar.low = quote.low;
  bar.close = quote.last;
  bar.volume = quote.volume;
  bar.amount = quote.amount;
  return bar;
}

std::vector<Bar> MarketModel::DailyBars(int32_t id, int32_t seconds) const {
  std::vector<Bar> bars = DailyHistory(id);
  const Security* stock = FindSecurity(id);
  if (MinuteOfTime(seconds) >= 0 && Has(id) && !(stock && stock->suspended)) {
    bars.push_back(DayBarOf(trade_date_, QuoteAt(id, seconds)));
  }
  return bars;
}

DayFlow MarketModel::FlowOfDay(int32_t id, const Bar& day) const {
  uint64_t rng = SeedFor(seed_, id, day.time + 7);
  const double up = day.pre_close > 0 ? (static_cast<double>(day.close) - day.pre_close) / day.pre_close : 0;
  const double buy_share = std::max(0.2, std::min(0.8, 0.5 + up * 3.0 + (Unit(&rng) - 0.5) * 0.1));
  const int64_t in = static_cast<int64_t>(static_cast<double>(day.amount) * buy_share);
  const int64_t out = day.amount - in;
  DayFlow flow;
  for (int i = 0; i < 4; ++i) {
    const int64_t share = i == 3 ? 40 : 20;
    flow.in[i] = in * share / 100;
    flow.out[i] = out * (share + Range(&rng, -5, 5)) / 100;
  }
  return flow;
}

std::vector<Bar> MarketModel::PastDayMinutes(int32_t id, int32_t date) const {
  if (date == trade_date_) return MinutesAt(id, kAfternoonClose);
  const std::vector<Bar>& days = DailyHistory(id);
  auto it = std::lower_bound(days.begin(), days.end(), date, [](const Bar& b, int32_t d) { return b.time < d; });
  if (it == days.end() || it->time != date) return {};
  return MinutesInsideDay(*it, SeedFor(seed_, id, date));
}

std::vector<Bar> MinutesInsideDay(const Bar& day, uint64_t seed) {
  std::vector<Bar> out;
  uint64_t rng = seed;
  // A bridge from the open to the close, kept inside the day's range.
  std::vector<double> path(kMinutesPerDay);
  double walk = 0;
  const double step = (day.high - day.low) * 0.08 + 100.0;
  for (double& p : path) {
    walk += Normal(&rng) * step;
    p = walk;
  }
  std::vector<double> weights(kMinutesPerDay);
  double weight_sum = 0;
  for (int i = 0; i < kMinutesPerDay; ++i) {
    const double shape = 1.0 + 2.0 * std::fabs(i - 119.5) / 119.5;  // busier at the open and the close
    weights[static_cast<size_t>(i)] = shape * (0.5 + Unit(&rng));
    weight_sum += weights[static_cast<size_t>(i)];
  }
  uint32_t open = day.open;
  size_t high_at = 0, low_at = 0;
  for (int i = 0; i < kMinutesPerDay; ++i) {
    const double t = (i + 1) / static_cast<double>(kMinutesPerDay);
    double p = day.open + (static_cast<double>(day.close) - day.open) * t + path[static_cast<size_t>(i)] - path.back() * t;
    p = std::max<double>(day.low, std::min<double>(day.high, p));
    Bar bar;
    bar.time = i;
    bar.pre_close = day.pre_close;
    bar.open = open;
    bar.close = i == kMinutesPerDay - 1 ? day.close : Round(p);
    bar.high = std::min(day.high, std::max(bar.open, bar.close));
    bar.low = std::max(day.low, std::min(bar.open, bar.close));
    bar.volume = static_cast<int64_t>(day.volume * weights[static_cast<size_t>(i)] / weight_sum) / 100 * 100;
    bar.amount = static_cast<int64_t>(bar.close) * bar.volume / 100;
    out.push_back(bar);
    if (out.back().close > out[high_at].close) high_at = out.size() - 1;
    if (out.back().close < out[low_at].close) low_at = out.size() - 1;
    open = bar.close;
  }
  // The day's extremes are reached once.
  out[high_at].high = day.high;
  out[low_at].low = day.low;
  return out;
}

}  // namespace qrvl_testing::market

namespace qrvl_testing::market {

std::vector<Bar> PeriodBars(const std::vector<Bar>& days, Period period) {
  if (period == Period::kDay) return days;
  auto key = [period](int32_t d) -> int64_t {
    switch (period) {
      case Period::kWeek: return (DaysFromCivil(d) + 3) / 7;  // 1970-01-01 was a Thursday
      case Period::kMonth: return d / 100;
      case Period::kQuarter: return d / 10000 * 10 + (d / 100 % 100 - 1) / 3;
      default: return d / 10000;
    }
  };
  std::vector<Bar> out;
  for (const Bar& day : days) {
    if (out.empty() || key(out.back().time) != key(day.time)) {
      out.push_back(day);
      continue;
    }
    Bar& bar = out.back();
    bar.high = std::max(bar.high, day.high);
    bar.low = std::min(bar.low, day.low);
    bar.close = day.close;
    bar.volume += day.volume;
    bar.amount += day.amount;
    bar.time = day.time;
  }
  return out;
}

}  // namespace qrvl_testing::market
