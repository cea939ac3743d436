// The money-flow page's figures: period sums with and without a missing record, the filter,
// the sort keys with rows that have no value, and the rows a list shows for a requested first
// row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/tools/sector/block_money_flow_rows.h"

namespace {

namespace mf = money_flow;
using data_center::structs::kInvalidDouble;

// Records 0..5 hold 1, 10, 100, 1000, 10000, 100000 yuan (distinct digits show which were summed).
BlockMoneyFlowItem Item(const std::string& code, double scale = 1, int missing = -1, double circulating = 1e6) {
  BlockMoneyFlowItem item;
  item.market = 1;
  item.code = code;
  item.name = code;
  double v = 1;
  // The power of ten advances past a missing record too, so the later records keep their own
  // digit.
  for (int i = 0; i < kMoneyFlowRecords; ++i, v *= 10) item.periods[i].dFlowTotal = i == missing ? kInvalidDouble : v * scale;
  item.circulatingValue = circulating;
  return item;
}

// The periods 1, 2, 3, 5, 10 and 20 end at records 0 to 5, so each adds one record to the sum
// before it: period 3 gives 1 + 10 + 100 = 111.
TEST(MoneyFlowPeriodValue, SumsTodayAndTheHistoryRecordsOfThePeriodAndAMissingOneIsNoValue) {
  const struct {
    int period;
    double all;
    int last_record;  // the newest history record in the sum
  } cases[] = {{1, 1, 0}, {2, 11, 1}, {3, 111, 2}, {5, 1111, 3}, {10, 11111, 4}, {20, 111111, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    EXPECT_DOUBLE_EQ(c.all, mf::PeriodValue(Item("a"), c.period));
    // A missing record inside the sum is no value; one outside it changes nothing.
    EXPECT_EQ(mf::kNoValue, mf::PeriodValue(Item("a", 1, c.last_record), c.period));
    // Period 20 already uses the last record, so it has none outside the sum to remove.
    if (c.last_record < kMoneyFlowRecords - 1) {
      EXPECT_DOUBLE_EQ(c.all, mf::PeriodValue(Item("a", 1, c.last_record + 1), c.period));
    }

    // Beside a sector with all its records, the missing one enters no maximum, passes no set
    // threshold and sorts last both ways; without a threshold it is still listed.
    const std::vector<BlockMoneyFlowItem> items = {Item("miss", 1000, c.last_record), Item("low", 1), Item("high", 2)};
    // The incomplete sector is scaled by 1000 so that a partial sum would show. For period 3 its
    // first two records add up to 11,000, far above the 222 of "high", and would take the maximum
    // and the first place.
    auto rows = mf::SwejRows(items, c.period);
    ASSERT_EQ(3u, rows.size());
    std::vector<double> values;
    for (const auto& r : rows) values.push_back(r.value);
    EXPECT_DOUBLE_EQ(2 * c.all, mf::LargestMagnitude(values));
    // Both directions are needed: a row compared by a plain sentinel number would come last in one
    // and first in the other.
    for (int key : {mf::kValueDown, mf::kValueUp}) {
      mf::SortSwejRows(rows, key);
      EXPECT_EQ("miss", rows.back().code) << key;
    }
    const mf::StockRows none = mf::StockRowsOf(items, c.period, mf::kNoFilter, mf::kNoFilter);
    EXPECT_EQ(3u, none.rows.size());
    EXPECT_DOUBLE_EQ(2 * c.all, none.max_value);
    // Thresholds this low let every real figure through, so the row dropped is dropped for its
    // missing value alone.
    const mf::StockRows set = mf::StockRowsOf(items, c.period, -1e9, -1e9);
    ASSERT_EQ(2u, set.rows.size());
    for (const auto& r : set.rows) EXPECT_NE("miss", r.code);
  }
}

TEST(MoneyFlowStockRows, FilterRatiosAndSortKeys) {
  // Net inflows today: 5,000,000 (at the threshold), 4,999,999, -3,000,000, 8,000,000 with a
  // circulating value of 0.
  std::vector<BlockMoneyFlowItem> items;
  const struct {
    const char* code;
    double inflow;
    double circulating;
  } stocks[] = {{"at", 5e6, 1e8}, {"below", 4999999, 1e7}, {"out", -3e6, 1e8}, {"nocap", 8e6, 0}};
  for (const auto& s : stocks) {
    BlockMoneyFlowItem item = Item(s.code, 1, -1, s.circulating);
    // Period 1 reads record 0 only, so the other records keep the helper's figures without
    // affecting the results.
    item.periods[0].dFlowTotal = s.inflow;
    items.push_back(item);
  }
  const auto codes = [](const std::vector<StockFlowRow>& rows) {
    std::string out;
    for (const auto& r : rows) out += std::string(out.empty() ? "" : ",") + r.code;
    return out;
  };
  // The net threshold counts in units of 10,000 yuan and includes its limit: 500 means 5,000,000,
  // which keeps "at" and drops "below" by one yuan. Ratios are percentages of the circulating
  // value: 5 for "at", 49.99999 for "below", -3 for "out" and 0 for "nocap".
  const struct {
    const char* what;
    double net, ratio;
    const char* kept;
  } filters[] = {
      {"no condition", mf::kNoFilter, mf::kNoFilter, "at,below,out,nocap"},
      {"net inflow of 500", 500, mf::kNoFilter, "at,nocap"},
      {"ratio 5", mf::kNoFilter, 5, "at,below"},
      {"ratio 0 keeps the stock without a circulating value", mf::kNoFilter, 0, "at,below,nocap"},
      {"ratio -1", mf::kNoFilter, -1, "at,below,nocap"},
      {"ratio 0.01 drops it", mf::kNoFilter, 0.01, "at,below"},
      {"both", 500, 5, "at"},
  };
  for (const auto& f : filters) {
    const mf::StockRows got = mf::StockRowsOf(items, 1, f.net, f.ratio);
    EXPECT_EQ(f.kept, codes(got.rows)) << f.what;
  }
  const mf::StockRows all = mf::StockRowsOf(items, 1, mf::kNoFilter, mf::kNoFilter);
  EXPECT_DOUBLE_EQ(8e6, all.max_value);
  EXPECT_DOUBLE_EQ(49.999990, all.max_ratio);  // below: 4,999,999 of 10,000,000
  // Rows keep the order of the items, so index 3 is "nocap"; a circulating value of 0 gives ratio
  // 0 instead of a division.
  EXPECT_DOUBLE_EQ(0, all.rows[3].cirShare);

  // Keys 9 and 10 sort by net inflow, down and up; 11 and 12 do the same by ratio. Key 7 is none
  // of these and gives the order of key 9.
  const struct {
    int key;
    const char* order;
  } sorts[] = {{9, "nocap,at,below,out"},  {10, "out,below,at,nocap"}, {11, "below,at,nocap,out"},
               {12, "out,nocap,at,below"}, {7, "nocap,at,below,out"}};
  for (const auto& s : sorts) {
    // Each key starts from a fresh copy in item order, so no result depends on the sort before it.
    std::vector<StockFlowRow> rows = all.rows;
    mf::SortStockRows(rows, s.key);
    EXPECT_EQ(s.order, codes(rows)) << s.key;
  }
  // A missing circulating value gives no ratio: it passes no ratio threshold and sorts last.
  items.push_back(Item("nocirc", 1, -1, kInvalidDouble));
  const mf::StockRows with = mf::StockRowsOf(items, 1, mf::kNoFilter, mf::kNoFilter);
  std::vector<StockFlowRow> rows = with.rows;
  for (int key : {11, 12}) {
    mf::SortStockRows(rows, key);
    EXPECT_EQ("nocirc", rows.back().code) << key;
  }
  // Each real ratio is above -100, so only the stock without a ratio is dropped.
  EXPECT_EQ("at,below,out,nocap", codes(mf::StockRowsOf(items, 1, mf::kNoFilter, -100).rows));
}

// Text without a number is no condition here, whereas ThresholdOfText reads "abc" as 0. A typed 0
// is still a condition.
TEST(MoneyFlowFilterText, AnEmptyEditIsNoCondition) {
  const struct {
    const wchar_t* text;
    double want;
  } cases[] = {{L"", mf::kNoFilter}, {L"   ", mf::kNoFilter}, {L"500", 500}, {L" 12.5", 12.5},
               {L"-1", -1}, {L"abc", mf::kNoFilter}, {L"0", 0}};
  // The length tells the blank texts apart in a failure message.
  for (const auto& c : cases) EXPECT_EQ(c.want, mf::FilterOf(c.text)) << static_cast<int>(std::wstring(c.text).size());
}

TEST(MoneyFlowListWindow, RowsShownScrollRangeAndTheWheel) {
  const struct {
    const char* what;
    int rows, fit, asked;
    bool big;
    int first, shown;
    bool bar;
  } cases[] = {
      {"big orders, -1 shows the newest", 30, 10, -1, true, 20, 10, true},
      {"big orders, past the end shows the newest", 30, 10, 25, true, 20, 10, true},
      {"big orders, in range", 30, 10, 5, true, 5, 10, true},
      {"big orders, fewer than fit", 4, 10, -1, true, 0, 4, false},
      {"stocks, -1 shows the first", 30, 10, -1, false, 0, 10, true},
      {"stocks, past the end clamps", 30, 10, 25, false, 20, 10, true},
      {"stocks, in range", 30, 10, 7, false, 7, 10, true},
      {"stocks, fewer than fit", 4, 10, 3, false, 0, 4, false},
      {"exactly as many as fit", 10, 10, 0, false, 0, 10, false},
      {"empty", 0, 10, -1, true, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument is the scroll distance of one row. The highest first row is rows - fit, so
    // 30 rows with 10 fitting stop at 20 and give a range of 20 * 60 = 1200; first row 7 stands at
    // 420. Without a bar, range and position are both 0.
    const mf::ListWindow w = mf::WindowOf(c.rows, c.fit, c.asked, c.big, 60);
    EXPECT_EQ(c.first, w.first);
    EXPECT_EQ(c.shown, w.shown);
    EXPECT_EQ(c.bar, w.bar);
    EXPECT_EQ(c.bar ? (c.rows - c.fit) * 60 : 0, w.range);
    EXPECT_EQ(c.bar ? c.first * 60 : 0, w.position);
  }
  // Parameter 0 moves one row down and 1 moves one row up, stopping at 0; other values leave the
  // row alone. WheelFirst is given no row count, so it cannot limit the lower end; WindowOf clamps
  // a first row past the end.
  const struct {
    int first, param, want;
  } wheel[] = {{3, 0, 4}, {3, 1, 2}, {0, 1, 0}, {3, 2, 3}, {3, -1, 3}};
  for (const auto& c : wheel) EXPECT_EQ(c.want, mf::WheelFirst(c.first, c.param)) << c.first << "/" << c.param;
}

}  // namespace
