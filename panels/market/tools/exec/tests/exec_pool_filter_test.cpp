// The increase pool's filter pass as a user drives it through the filter box and the options,
// against a small code table, watch-list and quote table of its own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/tools/exec/exec_pool_filter.h"

namespace exec_pages {
namespace {

using StatRow = TopManagerTradeStockStat;

// Gives all four periods a known, non-zero change, because the filter leaves out a row whose
// change in the chosen period is zero or unknown. Tests then overwrite the one field they are
// about.
StatRow PoolRow(int16_t market, const std::string& code) {
  StatRow row;
  row.market = market;
  row.stockCode = code;
  row.chngPctMonth1 = row.chngPctMonth2 = row.chngPctMonth3 = row.chngPctMonth6 = 5.0;
  return row;
}

// Market 1 with code 600000 gives 1600000 and market 0 with 000001 gives 1, so a map in key order
// lists market 0 first. The code must be numeric, or std::stoi throws.
int32_t Key(const StatRow& row) { return row.market * 1000000 + std::stoi(row.stockCode); }

struct FilterWorld {
  std::map<std::string, std::string> names;  // code to name
  std::set<std::string> watched;
  std::map<std::string, double> prices;

  // The returned lookups capture this object, so it must live as long as they are used. Later
  // changes to the maps are seen by them.
  ExecFilterLookups Lookups() const {
    ExecFilterLookups lookups;
    lookups.name = [this](int16_t, const std::string& code, std::string& name) {
      auto it = names.find(code);
      // False means the code table lacks the stock, and the cases expect such a stock to pass a
      // text filter.
      if (it == names.end()) return false;
      name = it->second;
      return true;
    };
    lookups.in_watch_list = [this](int16_t, const std::string& code) { return watched.count(code) > 0; };
    lookups.price = [this](int16_t, const std::string& code) {
      auto it = prices.find(code);
      // A missing quote is told apart from a real price by kNoValue, which must never satisfy the
      // hook option.
      return it == prices.end() ? StatRow::kNoValue : it->second;
    };
    return lookups;
  }
};

// Joins the kept codes in key order, so one string comparison covers both which rows stayed and
// their order. It also checks that each row is still under its own key.
std::string Kept(const std::map<int32_t, StatRow>& rows, const ExecPoolFilter& filter, const FilterWorld& world) {
  std::string out;
  for (const auto& [key, row] : FilterExecPool(rows, filter, world.Lookups())) {
    EXPECT_EQ(key, Key(row));
    out += (out.empty() ? "" : ",") + row.stockCode;
  }
  return out;
}

// With emplace, the first of two rows with the same key would win, so the pool's rows need
// distinct stocks.
std::map<int32_t, StatRow> Pool(const std::vector<StatRow>& rows) {
  std::map<int32_t, StatRow> pool;
  for (const StatRow& row : rows) pool.emplace(Key(row), row);
  return pool;
}

TEST(ExecPoolFilterTest, KeepsRowsTheBoxAndOptionsAllow) {
  FilterWorld world;
  // The code table holds names narrow (GBK).
  world.names = {{"600000", WideToAnsi(L"浦发 银行")}, {"600036", WideToAnsi(L"招商银行")}, {"000001", WideToAnsi(L"平安银行")}};
  world.watched = {"600036"};
  world.prices = {{"600000", 9.0}, {"600036", 40.0}};

  // These three rows differ from a plain row in the six-month change alone: they drop out over 180
  // days and stay over 30 days, where their change is 5. The value 5e-7 has to count as zero.
  StatRow zero = PoolRow(1, "600519");
  zero.chngPctMonth6 = 0.0;
  StatRow tiny = PoolRow(1, "600520");
  tiny.chngPctMonth6 = 5e-7;
  StatRow unknown_pct = PoolRow(1, "600521");
  unknown_pct.chngPctMonth6 = StatRow::kNoValue;
  StatRow a = PoolRow(1, "600000");  // strong, cheap against its cost
  a.incrStrength = 8.0;
  a.limitUpProfitDay = 12;
  a.chngMoneyMonth6 = 3e6;
  a.chngVolMonth6 = 500.0;
  a.incrCostYear = 10.0;
  StatRow b = PoolRow(1, "600036");  // weak, above its cost; figures not known
  b.incrStrength = 2.0;
  b.limitUpProfitDay = 3;
  b.incrCostYear = 30.0;
  b.chngPctMonth1 = 0.0;
  StatRow c = PoolRow(0, "000001");  // no figures, no quote
  StatRow d = PoolRow(0, "000002");  // not in the code table
  const auto pool = Pool({zero, tiny, unknown_pct, a, b, c, d});

  // The enumerators index the fields array in the loop below, so both must keep the same order.
  enum Edit { kNone, kStock, kLimitUpDays, kStrength, kPct, kVol, kMoney };
  struct Case {
    const char* what;
    Edit edit;
    const wchar_t* text;
    int day_type;
    bool watch_only;
    bool hook_only;
    const char* kept;
  };
  // Lower bounds include the bound itself: 300 typed as the amount means 3,000,000, exactly a's
  // figure, and a passes, while 301 means 3,010,000 and a fails. Rows whose figure is unknown pass
  // a bound. The hook option keeps a, priced 9 against a cost of 10, and drops b, priced 40
  // against 30.
  const Case cases[] = {
      {"nothing set: zero, near-zero and unknown changes left out", kNone, L"", kDayType180, false, false,
       "000001,000002,600000,600036"},
      {"30 days reads the month: its zero change leaves b out, the others' is 5", kNone, L"", kDayType30, false, false,
       "000001,000002,600000,600519,600520,600521"},
      {"a period outside the four keeps every row", kNone, L"", 99, false, false,
       "000001,000002,600000,600036,600519,600520,600521"},
      {"code fragment; a stock missing from the table passes", kStock, L"60000", kDayType180, false, false,
       "000002,600000"},
      {"name fragment with blanks against a name with blanks", kStock, L"浦 发银", kDayType180, false, false,
       "000002,600000"},
      {"a fragment in neither", kStock, L"zz", kDayType180, false, false, "000002"},
      {"limit-up days: unknown rows pass, 3 < 5 fails", kLimitUpDays, L"5", kDayType180, false, false,
       "000001,000002,600000"},
      {"strength 5", kStrength, L"5", kDayType180, false, false, "000001,000002,600000"},
      {"\"abc\" reads 0: every known strength passes", kStrength, L"abc", kDayType180, false, false,
       "000001,000002,600000,600036"},
      {"change percentage of the period", kPct, L"6", kDayType180, false, false, ""},
      {"volume 400", kVol, L"400", kDayType180, false, false, "000001,000002,600000,600036"},
      {"amount in ten thousands: 300 passes 3e6", kMoney, L"300", kDayType180, false, false,
       "000001,000002,600000,600036"},
      {"amount 301 (3.01e6) fails a", kMoney, L"301", kDayType180, false, false, "000001,000002,600036"},
      {"watch-list only", kNone, L"", kDayType180, true, false, "600036"},
      {"watch-list only with a fragment of no watched stock", kStock, L"浦发", kDayType180, true, false, ""},
      {"hook only: price below cost; no quote never passes", kNone, L"", kDayType180, false, true, "600000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fields left without a value stand for edits the layout lacks, so each case sets at most one
    // bound on a fresh filter.
    ExecFilterEdits edits;
    std::optional<std::wstring>* fields[] = {nullptr,          &edits.stock,   &edits.limit_up_profit_day,
                                             &edits.incr_strength, &edits.chng_pct, &edits.chng_vol,
                                             &edits.chng_money};
    // The entry for kNone is null, which leaves all the edits unset.
    if (fields[c.edit]) *fields[c.edit] = c.text;
    ExecPoolFilter filter;
    ReadFilterEdits(edits, filter);
    filter.day_type = c.day_type;
    filter.watch_list_only = c.watch_only;
    filter.hook_only = c.hook_only;
    EXPECT_EQ(Kept(pool, filter, world), c.kept);
  }
}

// The list version must not merge rows of one stock. The volumes 9000 and 100 tell the two
// different rows of 600000 apart, and the first of them is listed twice.
TEST(ExecPoolFilterTest, AListInFileOrderIsFilteredRowByRowKeepingItsOrderAndDuplicates) {
  FilterWorld world;
  world.names = {{"600000", WideToAnsi(L"浦发银行")}, {"000001", WideToAnsi(L"平安银行")}};
  StatRow big = PoolRow(1, "600000");
  big.chngVolMonth6 = 9000;
  StatRow small = PoolRow(1, "600000");
  small.chngVolMonth6 = 100;
  StatRow other = PoolRow(0, "000001");
  other.chngVolMonth6 = 9000;
  const std::vector<StatRow> rows = {big, other, small, big};
  ExecPoolFilter filter;
  // The filter is captured by reference, so each call applies the bounds set up to that point.
  const auto codes = [&] {
    std::vector<std::string> out;
    for (const StatRow& row : FilterExecPoolInOrder(rows, filter, world.Lookups()))
      out.push_back(row.stockCode + ":" + std::to_string(static_cast<int>(row.chngVolMonth6)));
    return out;
  };
  EXPECT_EQ((std::vector<std::string>{"600000:9000", "000001:9000", "600000:100", "600000:9000"}), codes());
  // Dropping the row of 100 also shows that an untouched filter reads the six-month volume, the
  // one volume these rows set.
  filter.min_chng_vol = 1000;
  EXPECT_EQ((std::vector<std::string>{"600000:9000", "000001:9000", "600000:9000"}), codes());
  filter.text = L"浦发";
  EXPECT_EQ((std::vector<std::string>{"600000:9000", "600000:9000"}), codes());
}

TEST(ExecPoolFilterTest, EditsReadTheirLeadingNumberAndEmptyUnsets) {
  struct Case {
    const wchar_t* text;
    double as_double;
    int32_t as_int;
  };
  // Text after the number is ignored and text without a leading number reads 0. The integer
  // version cuts towards zero, so -3.25 gives -3, and stops at 2147483647 when the number is too
  // large.
  const Case cases[] = {
      {L"12.5abc", 12.5, 12}, {L"abc", 0.0, 0}, {L"  -3.25", -3.25, -3}, {L"+7", 7.0, 7},
      {L".5", 0.5, 0},        {L"-", 0.0, 0},   {L"99999999999", 99999999999.0, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
    EXPECT_DOUBLE_EQ(LeadingDouble(c.text), c.as_double);
    EXPECT_EQ(LeadingInt(c.text), c.as_int);
  }

  ExecPoolFilter filter;
  EXPECT_FALSE(filter.AnySet());
  // The values follow the order of the struct's fields: the second is the limit-up days, where
  // "4x" reads 4, and the last is the amount in ten thousands, where 1.5 becomes 15000.
  ExecFilterEdits typed{L"", L"4x", L"", L"", L"", L"1.5"};
  ReadFilterEdits(typed, filter);
  EXPECT_TRUE(filter.AnySet());
  EXPECT_EQ(filter.min_limit_up_profit_day, 4);
  EXPECT_DOUBLE_EQ(filter.min_chng_money, 15000.0);
  EXPECT_EQ(filter.min_incr_strength, StatRow::kNoValue);
  // An edit the layout lacks keeps its value; an empty one unsets it.
  ExecFilterEdits money_only;
  money_only.chng_money = L"";
  ReadFilterEdits(money_only, filter);
  EXPECT_EQ(filter.min_limit_up_profit_day, 4);
  EXPECT_EQ(filter.min_chng_money, StatRow::kNoValue);
  filter.day_type = kDayType30;
  filter.hook_only = true;
  filter.ClearBox();
  // AnySet looks at the box alone: it is false here although the hook option is on and the period
  // was changed. ClearBox must leave those two as they are.
  EXPECT_FALSE(filter.AnySet());
  EXPECT_EQ(filter.day_type, kDayType30);
  EXPECT_TRUE(filter.hook_only);
}

}  // namespace
}  // namespace exec_pages
