// The seeded market: its make-up, the indexes and blocks computed from their members, the day's
// trades against its minute bars and quotes, and the history behind the trade date.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/run_cache/run_cache.h"
#include "testing/run_cache/scratch_run_cache.h"

namespace qrvl_testing::market {
namespace {

constexpr int32_t kDate = 20261217;  // a Thursday
// Seconds since midnight, here 37800. By 10:30 the session has 60 finished minutes and one just
// begun, which the minute counts below rely on.
constexpr int32_t k1030 = 10 * 3600 + 30 * 60;

// The static pointer builds the market on the first call and keeps it alive until the process
// ends, so references the tests take into it stay valid. It is const because the tests share it.
const MarketModel& Model() {
  static const std::shared_ptr<const MarketModel> model = MarketModel::Shared(MarketOptions{7, kDate});
  return *model;
}

TEST(MarketModelTest, HoldsAWholeMarketOfNamedSecurities) {
  const MarketModel& m = Model();
  EXPECT_EQ(m.trade_date(), kDate);
  EXPECT_GE(m.securities().size(), 4500u);
  EXPECT_LE(m.securities().size(), 5500u);
  std::map<std::string, int> prefixes;
  std::set<std::string> names;
  int st = 0, suspended = 0, fresh = 0;
  int32_t last_id = 0;
  for (const Security& s : m.securities()) {
    // Starting from 0, a strictly greater id at each step proves that the ids are positive,
    // ascending and free of duplicates in one pass.
    EXPECT_GT(s.id, last_id);
    last_id = s.id;
    // Beijing codes are counted by their first digit, 8 or 4, and the others by three digits, so
    // 600519 counts under "600". The keys must match the list checked after the loop.
    ++prefixes[s.CodeText().substr(0, s.board == Board::kBeijing ? 1 : 3)];
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    EXPECT_FALSE(s.initials.empty());
    EXPECT_GE(s.industry, 0);
    EXPECT_GE(s.region, 0);
    EXPECT_GT(s.pre_close, 0u);
    EXPECT_GT(s.total_shares, 0);
    EXPECT_LE(s.float_shares, s.total_shares);
    EXPECT_LE(s.list_date, kDate);
    // The flags add as 0 or 1, so these sums count the securities that have them.
    st += s.st;
    suspended += s.suspended;
    fresh += s.new_listing;
  }
  for (const char* p : {"600", "601", "603", "605", "688", "000", "001", "002", "300", "301", "8", "4"}) {
    // operator[] inserts a zero for a prefix that was not met, so a missing one fails here with
    // its name instead of being passed over.
    EXPECT_GT(prefixes[p], 0) << p;
  }
  EXPECT_GT(st, 0);
  EXPECT_GT(suspended, 0);
  EXPECT_GT(fresh, 0);
  const Security* moutai = m.FindSecurity(100600519);
  ASSERT_NE(moutai, nullptr);
  EXPECT_EQ(moutai->name, "贵州茅台");
  EXPECT_EQ(moutai->initials, "GZMT");
}

// Works the index out again from its members and compares. With weights 0.6 and 0.4 and moves of
// 1.02 and 0.99 the ratio is 0.612 + 0.396 = 1.008, so a previous close of 1000000 must give
// 1008000.
TEST(MarketModelTest, IndexValueIsItsMembersWeightedMove) {
  const MarketModel& m = Model();
  for (int32_t id : {100000001, 200399001, 200399006, 100000300, 100000905, 100000016, 100000688, 200399005,
                     200399678}) {
    ASSERT_NE(m.FindIndex(id), nullptr) << id;
  }
  for (int32_t seconds : {kMorningOpen, k1030, kAfternoonClose}) {
    // The stocks' quotes are made once for each time and handed to CombinedQuoteAt for all the
    // indexes, while QuoteAt is given no such list. The two ways are compared below.
    const std::vector<Quote> stocks = m.StockQuotesAt(seconds);
    for (const Index& index : m.indexes()) {
      ASSERT_FALSE(index.members.empty()) << index.name;
      double ratio = 0, weights = 0;
      for (size_t k = 0; k < index.members.size(); ++k) {
        const Quote q = m.QuoteAt(index.members[k], seconds);
        // The weight is multiplied in first, which makes the whole expression floating point.
        // Dividing last by pre_close on their own as integers would lose the fraction.
        ratio += index.weights[k] * q.last / q.pre_close;
        weights += index.weights[k];
      }
      // The weights must sum to one because the ratio is used below without dividing by their sum.
      EXPECT_NEAR(weights, 1.0, 1e-9);
      const Quote q = m.QuoteAt(index.id, seconds);
      // The tolerance of one price unit leaves room for rounding to a whole price. The check after
      // it compares two of the model's own results and so is exact.
      EXPECT_NEAR(q.last, index.pre_close * ratio, 1.0) << index.name << " at " << seconds;
      EXPECT_EQ(m.CombinedQuoteAt(index.id, seconds, stocks).last, q.last);
      EXPECT_LE(q.low, q.last);
      EXPECT_GE(q.high, q.last);
    }
  }
}

TEST(MarketModelTest, BlockMemberCountsAreTheMembersSigns) {
  const MarketModel& m = Model();
  EXPECT_GE(m.blocks().size(), 250u);
  std::set<BlockKind> kinds;
  const std::vector<Quote> stocks = m.StockQuotesAt(k1030);
  for (const Block& b : m.blocks()) {
    kinds.insert(b.kind);
    EXPECT_GE(b.members.size(), 5u) << b.name;
    // Ascending ids are what the binary search further down needs, and what lets another test
    // compare a member list with a sorted one.
    EXPECT_TRUE(std::is_sorted(b.members.begin(), b.members.end())) << b.name;
    int rising = 0, falling = 0, flat = 0;
    for (int32_t id : b.members) {
      const Quote q = m.QuoteAt(id, k1030);
      // Exactly one of the three comparisons holds for a member, so the three counts add up to the
      // block's size. A stock standing at its previous close counts as flat.
      rising += q.last > q.pre_close;
      falling += q.last < q.pre_close;
      flat += q.last == q.pre_close;
    }
    const Quote q = m.CombinedQuoteAt(b.id, k1030, stocks);
    EXPECT_EQ(q.rising, rising) << b.name;
    EXPECT_EQ(q.falling, falling) << b.name;
    EXPECT_EQ(q.flat, flat) << b.name;
  }
  EXPECT_EQ(kinds.size(), 6u);
  // Each stock's own list of blocks and the blocks' member lists agree.
  const Security& first = m.securities().front();
  // A security's blocks are positions in blocks(), not block ids, so they index the vector
  // directly.
  for (int b : first.blocks) {
    const std::vector<int32_t>& members = m.blocks()[static_cast<size_t>(b)].members;
    EXPECT_TRUE(std::binary_search(members.begin(), members.end(), first.id));
  }
}

TEST(MarketModelTest, ShenwanIndustriesAreMadeOfTheirSubSectors) {
  const MarketModel& m = Model();
  const std::vector<Block>& blocks = m.blocks();
  // The Shenwan sectors follow every other block, so those keep the places other tests know.
  const auto first_sw = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) {
    return b.kind == BlockKind::kSwLevel1 || b.kind == BlockKind::kSwLevel2;
  });
  ASSERT_NE(first_sw, blocks.end());
  EXPECT_EQ(blocks.front().id, kBlockBase + 880201);
  // From the first Shenwan sector to the end no other kind may appear. Together with the search
  // above, this proves that the two groups do not mix.
  for (auto it = first_sw; it != blocks.end(); ++it) {
    EXPECT_TRUE(it->kind == BlockKind::kSwLevel1 || it->kind == BlockKind::kSwLevel2) << it->name;
  }
  for (const Security& s : m.securities()) {
    // sw_level1 and sw_level2 are positions in blocks(). The check must stop the test, since a
    // negative position cast to size_t would index far outside the vector.
    ASSERT_GE(s.sw_level2, 0) << s.id;
    const Block& level2 = blocks[static_cast<size_t>(s.sw_level2)];
    ASSERT_EQ(level2.kind, BlockKind::kSwLevel2);
    ASSERT_EQ(level2.parent, s.sw_level1);
    // Both levels must also be in the stock's general list of blocks, which has to be in ascending
    // order for this search to work.
    EXPECT_TRUE(std::binary_search(s.blocks.begin(), s.blocks.end(), s.sw_level1)) << s.id;
    EXPECT_TRUE(std::binary_search(s.blocks.begin(), s.blocks.end(), s.sw_level2)) << s.id;
  }
  int level1_count = 0;
  std::set<int32_t> ids;
  // insert reports false for an id already in the set, so a repeated block id fails on its second
  // appearance.
  for (const Block& b : blocks) EXPECT_TRUE(ids.insert(b.id).second) << b.id;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    if (b.kind != BlockKind::kSwLevel1) {
      EXPECT_TRUE(b.sub_sectors.empty()) << b.name;
      continue;
    }
    ++level1_count;
    SCOPED_TRACE(b.name);
    ASSERT_GE(b.sub_sectors.size(), 2u);
    std::vector<int32_t> joined;
    for (int sub : b.sub_sectors) {
      const Block& level2 = blocks[static_cast<size_t>(sub)];
      // The link must hold both ways: the industry lists the sub-sector's position, and the
      // sub-sector names the industry's position as its parent.
      EXPECT_EQ(level2.parent, static_cast<int>(i));
      // A sub-sector's code follows its industry's: 801780 -> 801781, 801782...
      EXPECT_GT(level2.id, b.id);
      // The ids b.id + 1 to b.id + 9 are allowed. As ids are unique, an industry has room for at
      // most nine sub-sectors.
      EXPECT_LT(level2.id, b.id + 10);
      joined.insert(joined.end(), level2.members.begin(), level2.members.end());
    }
    // Each member list is sorted by itself, but the lists joined end to end are not. Duplicates
    // are kept on purpose: a stock in two sub-sectors would appear twice and break the equality
    // with the industry's list.
    std::sort(joined.begin(), joined.end());
    EXPECT_EQ(joined, b.members) << "an industry lists exactly its sub-sectors' members";
  }
  EXPECT_GE(level1_count, 10);
  const Block* banks = m.FindBlock(kBlockBase + 801780);
  ASSERT_NE(banks, nullptr);
  EXPECT_EQ(banks->name, "银行");
  EXPECT_EQ(banks->kind, BlockKind::kSwLevel1);
}

TEST(MarketModelTest, TradesMinutesAndQuotesAgreeAtAnyTime) {
  const MarketModel& m = Model();
  for (int32_t id : {100600000, 200300750, 200830799}) {
    // The times cover the first moment of trading, a point 17 seconds into a minute, when the last
    // bar is still partial, the midday break and the close.
    for (int32_t seconds : {kMorningOpen, k1030 + 17, 12 * 3600, kAfternoonClose}) {
      const std::vector<Trade> trades = m.TradesAt(id, seconds);
      const std::vector<Bar> minutes = m.MinutesAt(id, seconds);
      const Quote q = m.QuoteAt(id, seconds);
      ASSERT_FALSE(trades.empty());
      int64_t volume = 0, minute_volume = 0;
      uint32_t high = 0;
      for (const Trade& t : trades) {
        // A trade after the asked time would put later volume and prices into the totals compared
        // below.
        EXPECT_LE(t.time, seconds);
        volume += t.volume;
        high = std::max(high, t.price);
      }
      for (const Bar& b : minutes) minute_volume += b.volume;
      EXPECT_EQ(q.volume, volume) << id << " at " << seconds;
      EXPECT_EQ(minute_volume, volume);
      EXPECT_EQ(q.high, high);
      // The last and the opening price are read from the two ends of the list, so this also relies
      // on the trades being in time order.
      EXPECT_EQ(q.last, trades.back().price);
      EXPECT_EQ(minutes.back().close, q.last);
      EXPECT_EQ(q.open, trades.front().price);
    }
    EXPECT_EQ(m.MinutesAt(id, kAfternoonClose).size(), 240u);
    // 60 full minutes have passed by 10:30 and the minute that starts then already has its bar,
    // which makes 61. For the same reason there is one bar at the opening, not none.
    EXPECT_EQ(m.MinutesAt(id, k1030).size(), 61u);
    EXPECT_EQ(m.MinutesAt(id, kMorningOpen).size(), 1u);
  }
}

TEST(MarketModelTest, HistoryEndsAtThePreviousCloseThroughExRights) {
  const MarketModel& m = Model();
  const Security* old = nullptr;
  for (const Security& s : m.securities()) {
    // A stock listed before 2005 has a history long enough for the count below, and a cash payment
    // in its latest ex-rights entry makes the cash term of the price adjustment count.
    if (s.list_date < 20050101 && !s.ex_rights.empty() && s.ex_rights.back().cash_per_10 > 0) {
      old = &s;
      break;
    }
  }
  ASSERT_NE(old, nullptr);
  const std::vector<Bar>& days = m.DailyHistory(old->id);
  ASSERT_GT(days.size(), 4500u);  // 20 years
  EXPECT_EQ(days.back().time, PreviousTradingDay(kDate));
  EXPECT_EQ(days.back().close, old->pre_close);
  for (size_t i = 0; i < days.size(); ++i) {
    ASSERT_TRUE(IsTradingDay(days[i].time)) << days[i].time;
    if (i > 0) {
      // Strictly ascending dates rule out both a day out of order and a day given twice.
      ASSERT_LT(days[i - 1].time, days[i].time);
    }
    ASSERT_LE(days[i].low, std::min(days[i].open, days[i].close));
    ASSERT_GE(days[i].high, std::max(days[i].open, days[i].close));
  }
  // On an ex-rights day the previous close is the adjusted close of the day before.
  const ExRights& e = old->ex_rights.back();
  auto at = std::find_if(days.begin(), days.end(), [&e](const Bar& b) { return b.time == e.date; });
  ASSERT_NE(at, days.end());
  // The share fields are in ten-thousandths per ten shares: 30000 means 3 new shares for 10 held,
  // so the ratio is 1.3.
  const double ratio = 1.0 + (e.bonus_per_10 + e.transfer_per_10) / 100000.0;
  // Undoes the adjustment. With a ratio of 1.3, a cash_per_10 of 50000 and an adjusted previous
  // close of 100000, the day before must have closed near 100000 * 1.3 + 5000 = 135000.
  EXPECT_NEAR((at - 1)->close, at->pre_close * ratio + e.cash_per_10 / 10.0, 200.0);
  // The trade date's bar follows the history.
  const std::vector<Bar> with_today = m.DailyBars(old->id, k1030);
  EXPECT_EQ(with_today.back().time, kDate);
  EXPECT_EQ(with_today.back().pre_close, old->pre_close);
}

// An index's and a block's history follow their members: each of the last 250 days moves by the
// members' weighted move, each day before by its 30 heaviest members', and all the days chain
// into one another and end at the previous close.
TEST(MarketModelTest, IndexAndBlockHistoriesFollowTheirMembers) {
  const MarketModel& m = Model();
  for (int32_t id : {200399006, m.blocks()[5].id}) {
    SCOPED_TRACE(id);
    const Index* index = m.FindIndex(id);
    const Block* block = m.FindBlock(id);
    const std::vector<int32_t>& members = index ? index->members : block->members;
    const std::vector<double>& weights = index ? index->weights : block->weights;
    const std::vector<Bar>& days = m.DailyHistory(id);
    ASSERT_GT(days.size(), 1000u);
    EXPECT_EQ(days.back().time, PreviousTradingDay(kDate));
    EXPECT_EQ(days.back().close, m.PreClose(id));
    // Exact equality, since a gap of even one unit between a close and the next previous close
    // would break the chain of days.
    for (size_t i = 1; i < days.size(); ++i) ASSERT_EQ(days[i].pre_close, days[i - 1].close) << days[i].time;
    // Positions are sorted rather than ids, so one number finds both a member and its weight.
    std::vector<size_t> heaviest(members.size());
    for (size_t k = 0; k < heaviest.size(); ++k) heaviest[k] = k;
    // A stable sort keeps members of equal weight in their listed order, so which of them fall
    // within the first 30 is settled.
    std::stable_sort(heaviest.begin(), heaviest.end(), [&weights](size_t a, size_t b) { return weights[a] > weights[b]; });
    heaviest.resize(std::min<size_t>(heaviest.size(), 30));
    std::vector<size_t> all(members.size());
    for (size_t k = 0; k < all.size(); ++k) all[k] = k;
    // Counted back from the newest day, which is 1. The pair 250 and 251 stands on either side of
    // the change from all members to the 30 heaviest.
    for (size_t back : {1u, 7u, 250u, 251u, 1000u, 2500u}) {
      SCOPED_TRACE(back);
      // The earlier check promises only more than 1000 days, and a step back of 2500 in a shorter
      // history would wrap the unsigned subtraction.
      ASSERT_LE(back, days.size());
      const Bar& day = days[days.size() - back];
      double weight = 0, move = 0;
      for (size_t k : back <= 250 ? all : heaviest) {
        const std::vector<Bar>& member = m.DailyHistory(members[k]);
        auto it = std::find_if(member.begin(), member.end(), [&day](const Bar& b) { return b.time == day.time; });
        // A member without a bar on that day is left out and the rest share its weight. With
        // weights 0.5, 0.3 and 0.2, the third missing and moves of 1.01 and 1.03, the result is
        // 0.814 / 0.8 = 1.0175.
        if (it == member.end()) continue;
        weight += weights[k];
        move += weights[k] * it->close / it->pre_close;
      }
      ASSERT_GT(weight, 0);
      EXPECT_NEAR(static_cast<double>(day.close) / day.pre_close, move / weight, 0.0002) << day.time;
      EXPECT_LE(day.low, std::min(day.open, day.close));
      EXPECT_GE(day.high, std::max(day.open, day.close));
    }
  }
}

// A few newest days of an index or block, asked before its whole history is made, are the
// newest days of that whole history.
TEST(MarketModelTest, AnIndexsOrBlocksNewestDaysAreThoseOfItsWholeHistory) {
  const MarketModel& whole = Model();
  // A model of its own, because the shared one may already hold whole histories made for other
  // tests. This one is asked for recent days and not for a whole history.
  const MarketModel fresh(MarketOptions{7, kDate});
  // Every block's whole history takes seconds: a spread of them, of each kind.
  std::vector<int32_t> ids;
  for (size_t i = 0; i < whole.indexes().size(); i += 4) ids.push_back(whole.indexes()[i].id);
  for (size_t i = 0; i < whole.blocks().size(); i += 23) ids.push_back(whole.blocks()[i].id);
  int differences = 0;
  for (size_t n : {1u, 5u, 60u, 249u, 250u}) {
    for (int32_t id : ids) {
      const std::vector<Bar>& all = whole.DailyHistory(id);
      const std::vector<Bar> recent = fresh.RecentDays(id, n);
      // A history shorter than n gives all its days, so the expected count is capped at its
      // length.
      const size_t expected = std::min(n, all.size());
      // The size is compared first, and the loop runs only when it matches, so recent[i] stays in
      // range.
      bool same = recent.size() == expected;
      for (size_t i = 0; same && i < expected; ++i) {
        const Bar& a = recent[i];
        // Lines the short list up with the tail of the whole one: with 1000 days and n = 5,
        // recent[0] is compared with all[995].
        const Bar& b = all[all.size() - expected + i];
        same = a.time == b.time && a.pre_close == b.pre_close && a.open == b.open && a.high == b.high &&
               a.low == b.low && a.close == b.close && a.volume == b.volume && a.amount == b.amount;
      }
      // Each difference is counted, but only the first five are printed, so a broad failure does
      // not flood the log. The total is checked at the end.
      if (!same && ++differences <= 5) ADD_FAILURE() << id << " differs over its newest " << n << " days";
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(MarketModelTest, PeriodBarsGatherTheirDays) {
  const MarketModel& m = Model();
  const std::vector<Bar> days = m.DailyBars(100600000, kAfternoonClose);
  // A key is equal for two days just when they fall in the same period. For 20261217 the month key
  // is 202612, the quarter key 2026 * 4 + (12 - 1) / 3 = 8107 and the year key 2026.
  const struct {
    Period period;
    int64_t (*key)(int32_t);
  } kCases[] = {
      {Period::kWeek, [](int32_t d) { return (DaysFromCivil(d) + 3) / 7; }},
      {Period::kMonth, [](int32_t d) { return static_cast<int64_t>(d / 100); }},
      {Period::kQuarter, [](int32_t d) { return static_cast<int64_t>(d / 10000 * 4 + (d / 100 % 100 - 1) / 3); }},
      {Period::kYear, [](int32_t d) { return static_cast<int64_t>(d / 10000); }},
  };
  for (const auto& c : kCases) {
    const std::vector<Bar> bars = PeriodBars(days, c.period);
    // Runs on from one bar to the next without a reset, so each bar is checked against the days
    // that directly follow those of the bar before.
    size_t day = 0;
    for (const Bar& bar : bars) {
      const Bar& first = days[day];
      int64_t volume = 0;
      uint32_t high = 0, low = UINT32_MAX;
      while (day < days.size() && c.key(days[day].time) == c.key(first.time)) {
        volume += days[day].volume;
        high = std::max(high, days[day].high);
        low = std::min(low, days[day].low);
        ++day;
      }
      ASSERT_EQ(bar.open, first.open);
      ASSERT_EQ(bar.close, days[day - 1].close);
      // A period's bar carries the date of its last trading day, not of its first day or of the
      // calendar end of the period.
      ASSERT_EQ(bar.time, days[day - 1].time);
      ASSERT_EQ(bar.volume, volume);
      ASSERT_EQ(bar.high, high);
      ASSERT_EQ(bar.low, low);
    }
    // Days left over here would mean that PeriodBars dropped the last periods.
    EXPECT_EQ(day, days.size());
  }
}

TEST(MarketModelTest, PastDayMinutesStayInsideTheirDayBar) {
  const MarketModel& m = Model();
  const std::vector<Bar>& days = m.DailyHistory(200000001);
  for (size_t back : {1u, 5u}) {
    const Bar& day = days[days.size() - back];
    const std::vector<Bar> minutes = m.PastDayMinutes(200000001, day.time);
    ASSERT_EQ(minutes.size(), 240u);
    EXPECT_EQ(minutes.front().open, day.open);
    EXPECT_EQ(minutes.back().close, day.close);
    uint32_t high = 0, low = UINT32_MAX;
    int64_t volume = 0;
    for (const Bar& b : minutes) {
      high = std::max(high, b.high);
      low = std::min(low, b.low);
      volume += b.volume;
    }
    // Equality, not just a bound: some minute has to reach the day's high and some minute its low.
    EXPECT_EQ(high, day.high);
    EXPECT_EQ(low, day.low);
    EXPECT_LE(volume, day.volume);
    // The minutes may hold a little less than the day's volume but must exceed nine tenths of it:
    // for 1000000, more than 900000 and at most 1000000.
    EXPECT_GT(volume, day.volume * 9 / 10);
  }
}

TEST(MarketModelTest, SameSeedSameMarket) {
  // Built directly and not through Shared, so the comparison with Model() is between two markets
  // made separately from the same options.
  const MarketModel a(MarketOptions{7, kDate});
  const MarketModel c(MarketOptions{8, kDate});
  const MarketModel& b = Model();
  ASSERT_EQ(a.securities().size(), b.securities().size());
  // A step of 97 samples the list, about 47 stocks out of 4500, and keeps the quote calls few.
  for (size_t i = 0; i < a.securities().size(); i += 97) {
    const Security& x = a.securities()[i];
    EXPECT_EQ(x.name, b.securities()[i].name);
    EXPECT_EQ(a.QuoteAt(x.id, k1030).last, b.QuoteAt(x.id, k1030).last);
    EXPECT_EQ(a.QuoteAt(x.id, k1030).volume, b.QuoteAt(x.id, k1030).volume);
  }
  int differ = 0;
  // Another seed may give another number of securities, so the walk stops at the shorter list. One
  // differing name is enough, as some names may be the same under both seeds.
  for (size_t i = 0; i < std::min(a.securities().size(), c.securities().size()); i += 97) {
    differ += a.securities()[i].name != c.securities()[i].name;
  }
  EXPECT_GT(differ, 0);
  // The default trade date is the last trading day up to the machine's date.
  const MarketModel today(MarketOptions{7, 0});
  EXPECT_TRUE(IsTradingDay(today.trade_date()));
  // Only an upper bound can be checked, because the machine's date may itself be a weekend or a
  // holiday.
  EXPECT_LE(today.trade_date(), MachineDateUtc8());
}

}  // namespace
}  // namespace qrvl_testing::market

namespace qrvl_testing::market {
namespace {

// Everything a model's made day decides, for every security, index and block: the minute bars,
// a stock's trades of the opening, a morning and the last minute, and its quote with the buyers'
// and sellers' volumes.
std::string DaySummary(const MarketModel& m) {
  std::string text;
  // Reserves 64 MiB at once, so that appending the bars of thousands of securities does not keep
  // moving a growing string.
  text.reserve(64 << 20);
  // Separators stand between the figures so that different values cannot run together into the
  // same text, as 12 and 3 would with 1 and 23.
  auto bars = [&](int32_t id) {
    for (const Bar& b : m.DayMinutes(id)) {
      text += std::to_string(b.time) + ' ' + std::to_string(b.pre_close) + ' ' + std::to_string(b.open) + ' ' +
              std::to_string(b.high) + ' ' + std::to_string(b.low) + ' ' + std::to_string(b.close) + ' ' +
              std::to_string(b.volume) + ' ' + std::to_string(b.amount) + ';';
    }
    text += '\n';
  };
  for (const Security& s : m.securities()) {
    bars(s.id);
    // Minutes are counted from 0, so the last one is kMinutesPerDay - 1.
    for (int minute : {0, 61, kMinutesPerDay - 1}) {
      for (const Trade& t : m.MinuteTrades(s.id, minute)) {
        text += std::to_string(t.time) + ' ' + std::to_string(t.price) + ' ' + std::to_string(t.volume) + ' ' +
                std::to_string(t.direction) + ';';
      }
    }
    const Quote q = m.QuoteAt(s.id, k1030);
    text += std::to_string(q.last) + ' ' + std::to_string(q.inside) + ' ' + std::to_string(q.outside) + '\n';
  }
  for (const Index& i : m.indexes()) bars(i.id);
  for (const Block& b : m.blocks()) bars(b.id);
  return text;
}

uint32_t Uint32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  // Reads the lowest byte first in storage: 78 56 34 12 gives 0x12345678. The cast to uint8_t
  // stops a negative char from filling the upper bits. The caller must make sure that four bytes
  // exist from |at|.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// A later process of a test run reads the day the first made: the same day in every figure; an
// entry planted under the key is what is read (so the read path is the one compared); a cut
// entry is made again.
TEST(MarketDayCacheTest, AReadBackDayIsTheMadeOneAndACutEntryIsMadeAgain) {
  const MarketOptions options{7, kDate};
  const RunCache none{std::filesystem::path()};
  // The reference comes from a model given |none| and not the scratch cache, so no entry stored
  // there can have shaped it.
  const std::string made = DaySummary(MarketModel(options, none));
  ScratchRunCache scratch;
  const RunCache& cache = scratch.cache();
  const MarketModel first(options, cache);
  // The entry is there before any day is asked for, so constructing the model is enough to store
  // it, and one file holds the whole day.
  ASSERT_EQ(1u, scratch.EntryFiles());
  EXPECT_EQ(made, DaySummary(MarketModel(options, cache)));

  // The first stock's first minute bar closes at this offset of the entry's content: the count,
  // the stock's open, drift and liquidity, its two counted minute series and the bars' count,
  // then the bar's time, previous close, open, high and low.
  const std::string key = first.DayKey();
  const std::string stored = cache.Load(key).value_or("");
  std::string bytes = stored;
  // A series is a 4-byte count and 8 bytes a minute, 1924 bytes for 240 minutes. The first close
  // is then at 4 + 4 + 8 + 4 + 3848 + 4 + 20 = 3892. A change to the stored layout must be
  // followed here.
  constexpr size_t kSeries = 4 + kMinutesPerDay * 8;
  constexpr size_t kFirstClose = 4 + 4 + 8 + 4 + 2 * kSeries + 4 + 5 * 4;
  const int32_t first_id = first.securities().front().id;
  const uint32_t close = first.DayMinutes(first_id).front().close;
  ASSERT_GT(bytes.size(), kFirstClose + 4);
  // Proves that the offset really points at the close before the byte there is changed.
  ASSERT_EQ(close, Uint32At(bytes, kFirstClose));
  // The lowest byte comes first, so flipping its lowest bit moves the close by one unit: 123400
  // becomes 123401.
  bytes[kFirstClose] = static_cast<char>(bytes[kFirstClose] ^ 0x01);
  ASSERT_TRUE(cache.Store(key, bytes));
  EXPECT_EQ(close ^ 0x01u, MarketModel(options, cache).DayMinutes(first_id).front().close);

  // Puts the unchanged content back first, so that the cut is the only thing wrong with the entry
  // in the next step.
  ASSERT_TRUE(cache.Store(key, stored));
  const std::filesystem::path entry = cache.EntryPath(key);
  std::filesystem::resize_file(entry, std::filesystem::file_size(entry) / 2);
  EXPECT_EQ(made, DaySummary(MarketModel(options, cache)));
  EXPECT_EQ(stored, cache.Load(key).value_or(""));  // stored whole again
}

}  // namespace
}  // namespace qrvl_testing::market
