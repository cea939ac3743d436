// The pioneer page's market readings: the heat out of whatever quote answer arrives, and the
// look of each market state.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "panels/market/picking/pioneer/market_readings.h"

namespace pioneer {
namespace {

using data_center::structs::HStockHq;
using data_center::structs::RegStockHq_ans;

// Fills just the fields the cases vary. iCount[0] is the number counted and iCount[3] the number
// rising, so 53 of 200 must read as 53 * 100 / 200 = 26.5.
HStockHq Record(int16_t market, const char* code, int32_t all, int32_t rising) {
  HStockHq q;
  q.shtMarket = market;
  q.sCode = code;
  q.hqExt.iCount[0] = all;
  q.hqExt.iCount[3] = rising;
  return q;
}

TEST(MarketReadingsTest, HeatComesFromTheBreadthRecordOnly) {
  const struct {
    const char* what;
    std::vector<HStockHq> records;
    // Empty means no reading at all, which the comparison below keeps apart from a heat of 0.
    std::optional<double> heat;
  } cases[] = {
      {"53 of 200", {Record(1, "600000", 200, 10), Record(9, "888002", 200, 53)}, 26.5},
      {"no breadth record", {Record(1, "600000", 200, 53), Record(9, "888003", 200, 53), Record(2, "888002", 200, 53)},
       std::nullopt},
      {"counting nothing", {Record(9, "888002", 0, 0)}, std::nullopt},
      // A record counting nothing ends the walk: the reading before it stands.
      {"empty record after a full one", {Record(9, "888002", 200, 53), Record(9, "888002", 0, 0)}, 26.5},
      {"two records: the last wins", {Record(9, "888002", 200, 53), Record(9, "888002", 100, 99)}, 99.0},
      {"none", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    RegStockHq_ans answer;
    answer.assign(c.records.begin(), c.records.end());
    EXPECT_EQ(c.heat, BreadthHeat(answer)) << c.what;
  }
  // The text drops the fraction and does not round: 26.5 gives 26, 99.99 gives 99 and 0.4 gives 0.
  EXPECT_EQ(L"26分", HeatText(26.5));
  EXPECT_EQ(L"99分", HeatText(99.99));
  EXPECT_EQ(L"0分", HeatText(0.4));
}

TEST(MarketReadingsTest, StatesHaveTheirLooks) {
  const struct {
    int32_t state;
    std::wstring text;
    uint32_t colour;
    // Left, top, right and bottom: the bands are each 70 high, with state 1 on top, 0 in the
    // middle and -1 at the bottom.
    std::wstring source;  // the band of the background picture
  } cases[] = {
      {-1, L"处于熊市", 0xFF1FC264, L"source='0,140,166,210'"},
      {0, L"处于震荡市", 0xFF5082FF, L"source='0,70,166,140'"},
      {1, L"处于牛市", 0xFFEA2827, L"source='0,0,166,70'"},
  };
  for (const auto& c : cases) {
    const std::optional<MarketStateLook> look = MarketStateLookOf(c.state);
    // Asserted, since the lines after it dereference the look.
    ASSERT_TRUE(look) << c.state;
    EXPECT_EQ(c.text, look->text);
    EXPECT_EQ(c.colour, look->text_colour) << c.state;
    EXPECT_EQ(L"file='res/tool/market_hot_value_bk.png' " + c.source + L" corner='10,10,10,10'",
              std::wstring(look->background));
  }
  // States on either side of the range -1 to 1 have no look, so a caller has to check before using
  // the result.
  EXPECT_FALSE(MarketStateLookOf(2));
  EXPECT_FALSE(MarketStateLookOf(-2));
}

}  // namespace
}  // namespace pioneer
