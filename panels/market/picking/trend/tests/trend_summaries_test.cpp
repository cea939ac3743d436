// What the market-trend page makes of the two statistics records: the label texts, the segment
// bars and the heat.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "panels/market/picking/trend/trend_summaries.h"

namespace {

namespace structs = data_center::structs;

// Values and colours are kept in separate lists so that a failed comparison shows which of the two
// differs.
struct Segments {
  std::vector<double> values;
  std::vector<DWORD> colors;
};
// Takes a bar apart in drawing order; both lists have one entry per segment.
Segments Of(const trend::SummaryBar& bar) {
  Segments s;
  for (const auto& item : bar.segments) {
    s.values.push_back(item.value);
    s.colors.push_back(item.color);
  }
  return s;
}

// The colours in segment order, rising side, rest, falling side. The bars checked here share them
// whatever their values.
const std::vector<DWORD> kRedGreyGreen = {0xffea2827, 0xff666666, 0xff61c869};

// Builds a record from arguments in reading order and puts them where the page looks: flat comes
// before the upper limit and rising in iCount, and the lower limit sits apart in iExtStat[0].
structs::HStockHq Breadth(int32_t total, int32_t rising, int32_t flat, int32_t falling, int32_t upper, int32_t lower) {
  structs::HStockHq q;
  q.shtMarket = 9;
  q.sCode = "888002";
  q.hqExt.iCount[0] = total;
  q.hqExt.iCount[1] = flat;
  q.hqExt.iCount[2] = upper;
  q.hqExt.iCount[3] = rising;
  q.hqExt.iCount[4] = falling;
  q.hqExt.iExtStat[0] = lower;
  return q;
}

std::wstring PrintfHeat(double heat) {
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%0.f%%", heat);
  return buf;
}

// In the first case 1234 of 4800 is 25.708, shown as 25.71%, and the grey part of the limits bar
// is 4800 - 60 - 12 = 4728. The grey part of the rising and falling bar is the record's flat
// count, 566. The last case leaves its label texts empty, which skips their check.
TEST(TrendSummariesTest, BreadthRecords) {
  const struct {
    const char* what;
    structs::HStockHq record;
    std::wstring up, down, upLimit, downLimit;
    std::vector<double> upDown, limits;
    double heat;
  } kCases[] = {
      {"shares with two decimals", Breadth(4800, 1234, 566, 3000, 60, 12),
       L"{f 1601}{c #EA2827}1234{/c}{/f} {f 1400}{c #BCBFC4} 上涨 25.71%{/c}{/f}",
       L"{f 1400}{c #BCBFC4}62.5% 下跌 {/c}{/f} {f 1601}{c #61C869}3000{/c}{/f}",
       L"{f 1601}{c #EA2827}60{/c}{/f} {f 1400}{c #BCBFC4} 涨停 1.25%{/c}{/f}",
       L"{f 1400}{c #BCBFC4}0.25% 跌停 {/c}{/f} {f 1601}{c #61C869}12{/c}{/f}",
       {1234, 566, 3000},
       {60, 4728, 12},
       1234 * 100.0 / 4800},
      {"a whole share drops its decimals", Breadth(4800, 1200, 0, 3600, 0, 0),
       L"{f 1601}{c #EA2827}1200{/c}{/f} {f 1400}{c #BCBFC4} 上涨 25%{/c}{/f}",
       L"{f 1400}{c #BCBFC4}75% 下跌 {/c}{/f} {f 1601}{c #61C869}3600{/c}{/f}",
       L"{f 1601}{c #EA2827}0{/c}{/f} {f 1400}{c #BCBFC4} 涨停 0%{/c}{/f}",
       L"{f 1400}{c #BCBFC4}0% 跌停 {/c}{/f} {f 1601}{c #61C869}0{/c}{/f}",
       {1200, 0, 3600},
       {0, 4800, 0},
       25.0},
      {"a heat of 25.5", Breadth(200, 51, 9, 140, 1, 2), L"", L"", L"", L"", {51, 9, 140}, {1, 197, 2}, 25.5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto s = trend::SummarizeBreadth(c.record);
    // Stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(s.has_value());
    if (!c.up.empty()) {
      EXPECT_EQ(c.up, s->upDown.upText);
      EXPECT_EQ(c.down, s->upDown.downText);
      EXPECT_EQ(c.upLimit, s->limits.upText);
      EXPECT_EQ(c.downLimit, s->limits.downText);
    }
    EXPECT_EQ(c.upDown, Of(s->upDown).values);
    EXPECT_EQ(c.limits, Of(s->limits).values);
    EXPECT_EQ(kRedGreyGreen, Of(s->upDown).colors);
    EXPECT_EQ(kRedGreyGreen, Of(s->limits).colors);
    EXPECT_DOUBLE_EQ(c.heat, s->heat);
    EXPECT_EQ(PrintfHeat(c.heat), s->heatText);
  }
  // A record that counted nothing (before the first count of the day) changes nothing.
  EXPECT_FALSE(trend::SummarizeBreadth(Breadth(0, 10, 0, 0, 0, 0)).has_value());
  // A negative total is refused like 0, even when the other counts are filled in.
  EXPECT_FALSE(trend::SummarizeBreadth(Breadth(-1, 10, 0, 0, 0, 0)).has_value());
}

// Slots 7 and 8 are the new highs and lows, 9 and 10 the crossings. With the base of 3000, 30 is
// 1%, 45 is 1.5% and the grey rest is 3000 - 30 - 45 = 2925.
TEST(TrendSummariesTest, BreakRecordsAreSharesOfThreeThousand) {
  structs::HStockHq q;
  q.hqExt.iExtStat[7] = 30;
  q.hqExt.iExtStat[8] = 45;
  q.hqExt.iExtStat[9] = 2000;
  q.hqExt.iExtStat[10] = 1500;
  const trend::BreakSummary s = trend::SummarizeBreaks(q);
  EXPECT_EQ((std::vector<double>{30, 2925, 45}), Of(s.highLow).values);
  EXPECT_EQ(L"{f 1601}{c #EA2827}30{/c}{/f} {f 1400}{c #BCBFC4} 创新高 1%{/c}{/f}", s.highLow.upText);
  EXPECT_EQ(L"{f 1400}{c #BCBFC4}1.5% 创新低 {/c}{/f} {f 1601}{c #61C869}45{/c}{/f}", s.highLow.downText);
  // More crossings than the base: the grey share goes below zero, the shares above 100 %.
  EXPECT_EQ((std::vector<double>{2000, -500, 1500}), Of(s.ma5).values);
  // A negative middle value does not change the colours or the number of segments.
  EXPECT_EQ(kRedGreyGreen, Of(s.ma5).colors);
  EXPECT_EQ(L"{f 1601}{c #EA2827}2000{/c}{/f} {f 1400}{c #BCBFC4} 上穿MA5 66.67%{/c}{/f}", s.ma5.upText);
  EXPECT_EQ(L"{f 1400}{c #BCBFC4}50% 下穿MA5 {/c}{/f} {f 1601}{c #61C869}1500{/c}{/f}", s.ma5.downText);
}

}  // namespace
