// The funds a holder list shows for a stock and the texts of one fund's row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/common/sm_season_file.h"
#include "panels/market/common/pool_holder_items.h"

namespace market_common {
namespace {

constexpr double kMissing = kSmFigureMissing;

// Four funds cover what the row filter can meet: A lacks addNum, B lacks holdNum and newNum, C has
// a zero and a negative figure, and D has all three. No fund has a reduceNum.
SmPoolStockItem Stock() {
  SmPoolStockItem s;
  // name → hold, add, new
  const struct {
    const char* name;
    double hold, add, added_new;
  } kHolders[] = {
      {"A", 1200000, kMissing, 300},
      {"B", kMissing, 50, kMissing},
      {"C", 0, -10, kMissing},
      {"D", 250000000, 20000, 70000},
  };
  for (const auto& h : kHolders) {
    s.cirHolderTotal[h.name] = {{"holdNum", h.hold}, {"addNum", h.add}, {"newNum", h.added_new}, {"reduceNum", kMissing}};
  }
  return s;
}

TEST(PoolHolderRows, AFundWithoutThePoolsFigureIsLeftOutAndTheRestNumberedWithoutGaps) {
  // Pool 0 keeps funds that have holdNum and shows addNum as the change; A has no addNum, so its
  // change is 0. Pool 1 filters by addNum and pool 2 by newNum, and each shows that same figure. C
  // stays in pools 0 and 1 because 0 and -10 are figures, not the missing mark.
  const struct {
    int pool;
    std::vector<std::string> names;
    std::vector<int64_t> changes;
  } kCases[] = {
      {0, {"A", "C", "D"}, {0, -10, 20000}},
      {1, {"B", "C", "D"}, {50, -10, 20000}},
      {2, {"A", "D"}, {300, 70000}},
      {5, {}, {}},
  };
  const SmPoolStockItem stock = Stock();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pool);
    const std::vector<PoolHolderRow> rows = PoolHolderRows(stock.cirHolderTotal, c.pool);
    // The loop below indexes the expected lists by the row count, so a wrong count has to end the
    // test here.
    ASSERT_EQ(c.names.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(c.names[i], rows[i].name);
      EXPECT_EQ(static_cast<int>(i) + 1, rows[i].number);
      EXPECT_EQ(c.changes[i], rows[i].change);
    }
  }
}

TEST(PoolHolderRows, VolumesOfZeroAndLessShowDashes) {
  EXPECT_EQ(L"---", HolderVolumeText(0));
  EXPECT_EQ(L"---", HolderVolumeText(-10));
  // 1200000 / 10000 = 120, shown in 万; 250000000 / 100000000 = 2.5, shown in 亿.
  EXPECT_EQ(L"120万股", HolderVolumeText(1200000));
  EXPECT_EQ(L"2.5亿股", HolderVolumeText(250000000));
  // Two decimals, trailing zeros dropped.
  EXPECT_EQ(L"1.23亿股", HolderVolumeText(123456789));
  EXPECT_EQ(L"1.2亿股", HolderVolumeText(120000000));
}

TEST(PoolHolderRows, ALongNameWrapsAndAShortOneStaysOnOneLine) {
  DuiLib::CLabelUI label;
  label.SetFixedWidth(100);
  // The left and right padding of 5 each leave 90 of the 100 for the text.
  label.SetTextPadding({5, 0, 5, 0});
  const struct {
    const wchar_t* name;
    bool wraps;
  } kCases[] = {
      {L"甲乙丙丁戊己庚", true},   // 7 × 16 > 90
      {L"甲乙丙丁戊", false},     // 5 × 16 ≤ 90
      {L"甲乙丙丁戊己", true},     // 96 > 90: the padding counts
  };
  // One label goes through all the cases, wrapping, then single line, then wrapping, so
  // FitNameLabel must also clear the style bit the previous case left.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.wraps);
    label.SetText(c.name);
    FitNameLabel(label, nullptr);
    const UINT style = label.GetTextStyle();
    EXPECT_EQ(c.wraps, (style & DT_WORDBREAK) != 0);
    EXPECT_EQ(!c.wraps, (style & DT_SINGLELINE) != 0);
  }
}

}  // namespace
}  // namespace market_common
