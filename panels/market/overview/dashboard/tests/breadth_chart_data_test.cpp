// The breadth chart's buckets, legend and value axis from the two market statistics records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/overview/dashboard/breadth_chart_data.h"

using data_center::structs::HStockHqExt;
using data_center::structs::SignedStat;

namespace dashboard {
namespace {

// The builder takes the three totals from fixed places in iCount: rising from 3, flat from 1 and
// falling from 4. The legend lists them the other way round, falling first, so three different
// totals in a case show up any mix-up.
HStockHqExt Counts(int32_t rising, int32_t flat, int32_t falling) {
  HStockHqExt ext;
  ext.iCount[3] = rising;
  ext.iCount[1] = flat;
  ext.iCount[4] = falling;
  return ext;
}

// Each pair holds the count first and the percentage key second: {7, -25} is seven securities at
// -25.
HStockHqExt Distribution(std::vector<SignedStat> pairs) {
  HStockHqExt ext;
  ext.vSignedStat = std::move(pairs);
  return ext;
}

TEST(BreadthChartData, KeysAndCountsLandInTheirBuckets) {
  struct Case {
    const char* what;
    std::vector<SignedStat> pairs;  // {count, key}
    int bucket;
    const wchar_t* value;
    const wchar_t* label;
    const wchar_t* tip;
    DWORD color;
  };
  // A key k from -10 to 10 lands in bucket k + 11, so -10 gives 1, 0 gives 11 and 10 gives 21;
  // lower keys share bucket 0 and higher ones bucket 22. Pairs that fall in one bucket are added:
  // 3 and 4 at -11 make 7. A count beyond 87654321 either way adds 0, so {87654322, 3} with {4, 3}
  // leaves 4.
  const std::vector<Case> cases = {
      {"far below -10", {{7, -25}}, 0, L"7", L"<-10", L"小于-10%\r\n数量：7", kBreadthFallColor},
      {"-11 is below -10", {{3, -11}, {4, -11}}, 0, L"7", L"<-10", L"小于-10%\r\n数量：7", kBreadthFallColor},
      {"-10 has its own bucket", {{5, -10}}, 1, L"5", L"-10", L"-10%~-9%\r\n数量：5", kBreadthFallColor},
      {"-1", {{2, -1}}, 10, L"2", L"-1", L"-1%~0%\r\n数量：2", kBreadthFallColor},
      {"unchanged", {{9, 0}}, 11, L"9", L"平", L"平盘\r\n数量：9", kBreadthFlatColor},
      {"+1", {{6, 1}}, 12, L"6", L"1", L"0%~1%\r\n数量：6", kBreadthRiseColor},
      {"10 has its own bucket", {{8, 10}}, 21, L"8", L"10", L"9%~10%\r\n数量：8", kBreadthRiseColor},
      {"above 10", {{1, 11}, {2, 44}}, 22, L"3", L">10", L"大于10%\r\n数量：3", kBreadthRiseColor},
      {"a count past the sentinel counts 0", {{87654322, 3}, {4, 3}}, 14, L"4", L"3", L"2%~3%\r\n数量：4",
       kBreadthRiseColor},
      {"the limit itself counts", {{87654321, 3}}, 14, L"87654321", L"3", L"2%~3%\r\n数量：87654321",
       kBreadthRiseColor},
      {"a count below the negative limit counts 0", {{-87654322, -3}}, 8, L"0", L"-3", L"-3%~-2%\r\n数量：0",
       kBreadthFallColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BreadthChartBuilder builder;
    // The totals must not be zero for both rising and falling, or the builder returns no items and
    // the size check below fails whatever the pairs are.
    const charts::BarChartData data = builder.Build(Counts(1, 1, 1), Distribution(c.pairs));
    ASSERT_EQ(data.items.size(), static_cast<size_t>(kBreadthBucketCount));
    for (int i = 0; i < kBreadthBucketCount; ++i) {
      const charts::BarChartItem& item = data.items[static_cast<size_t>(i)];
      // The other buckets have to read 0, which catches a count put in a neighbouring bucket or
      // added twice.
      if (i != c.bucket) {
        EXPECT_EQ(item.valueText, L"0") << "bucket " << i;
        continue;
      }
      EXPECT_EQ(item.valueText, c.value);
      EXPECT_EQ(item.label, c.label);
      EXPECT_EQ(item.tipText, c.tip);
      ASSERT_EQ(item.segments.size(), 1u);
      // The segment carries the same count as a number, so the bar drawn and the text over it
      // cannot drift apart.
      EXPECT_EQ(item.segments.begin()->first, std::stoi(c.value));
      EXPECT_EQ(item.segments.begin()->second.fillColor, c.color);
    }
  }
}

TEST(BreadthChartData, LegendAndAxisTexts) {
  BreadthChartBuilder builder;
  const charts::BarChartData data = builder.Build(Counts(2100, 310, 1650), Distribution({{40, 2}}));
  ASSERT_EQ(data.legend.size(), 3u);
  const struct {
    const wchar_t* caption;
    DWORD marker;
    const wchar_t* count;
    const wchar_t* countColor;
  } expected[] = {{L"下跌", 0xFF61C869, L"1650", L"#61C869"},
                  {L"平家", 0xFFFF8A00, L"310", L"#Ff8A00"},
                  {L"上涨", 0xFFEA2827, L"2100", L"#EA2827"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(data.legend[i].markerSize, 5);
    EXPECT_EQ(data.legend[i].caption, expected[i].caption);
    EXPECT_EQ(data.legend[i].markerColor, expected[i].marker);
    EXPECT_EQ(data.legend[i].valueText, expected[i].count);
    EXPECT_EQ(data.legend[i].captionColor, L"#BCBFC4");
    EXPECT_EQ(data.legend[i].valueColor, expected[i].countColor);
  }
  EXPECT_EQ(data.unitText, L"(%)");
  EXPECT_TRUE(data.subText.empty());
  EXPECT_EQ(data.minValue, 0.0);
}

TEST(BreadthChartData, NoRisingOrFallingGivesAnEmptyChart) {
  BreadthChartBuilder builder;
  // This build fills the chart first, so the empty result below also shows that nothing of an
  // earlier push stays in the builder.
  builder.Build(Counts(5, 0, 5), Distribution({{900, 1}}));
  // The 300 flat securities and the 900 in the distribution do not count here: without a rising or
  // falling total the items and legend go, and the axis falls back to 0 to 1000.
  const charts::BarChartData data = builder.Build(Counts(0, 300, 0), Distribution({{900, 1}}));
  EXPECT_TRUE(data.items.empty());
  EXPECT_TRUE(data.legend.empty());
  EXPECT_EQ(data.minValue, 0.0);
  EXPECT_EQ(data.maxValue, 1000.0);
}

// The axis keeps still while the tallest bar moves inside the band, one builder across pushes.
TEST(BreadthChartData, AxisMaximumKeepsWithinTheBand) {
  // A new maximum is the tallest bar times 1.1: 900 gives 990. That stays for 880 and 770, while
  // 700 is low enough to rescale to 770. No bar at all gives 600, and 1000 outgrows the 110 before
  // it and gives 1100. Each step depends on the axis the one before it left, so their order
  // matters.
  const struct {
    int32_t tallest;
    double axis;
  } steps[] = {{900, 990.0}, {880, 990.0}, {770, 990.0}, {700, 770.0}, {0, 600.0}, {100, 110.0}, {1000, 1100.0}};
  BreadthChartBuilder builder;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.tallest);
    // A second, smaller bar must not decide the scale.
    const charts::BarChartData data =
        builder.Build(Counts(10, 1, 10), Distribution({{step.tallest / 2, -4}, {step.tallest, 3}}));
    // The maximum is a product with 1.1, which has no exact double, so it is compared within a
    // tolerance.
    EXPECT_NEAR(data.maxValue, step.axis, 1e-9);
  }
}

}  // namespace
}  // namespace dashboard
