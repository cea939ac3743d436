// The sector pages' colour steps at their edges, and the legends in the order a page walks them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "panels/market/tools/sector/color_schemes.h"

namespace {

// An input and the opaque ARGB colour its step must give.
struct ColorCase {
  double value;
  uint32_t color;
};

// A whole-percent edge belongs to the step nearer zero: 2 shares its colour with 1.5, and -3 with
// -2.5. The flat step around zero still holds 1e-6 but not -1e-6, and a NaN gets white.
TEST(SectorColorSchemes, ChangeRateStepsAtTheirEdges) {
  const ColorCase cases[] = {
      {-3.0001, 0xFF34CC5C}, {-3, 0xFF31AF55},   {-2.5, 0xFF31AF55},   {-2, 0xFF33914E}, {-1, 0xFF245A36},
      {-1e-6, 0xFF245A36},   {0, 0xFF3B3D46},    {1e-6, 0xFF3B3D46},   {2e-6, 0xFF692F34}, {1, 0xFF692F34},
      {1.5, 0xFFA5383D},     {2, 0xFFA5383D},    {3, 0xFFEF3F47},      {3.0001, 0xFFFF383B},
      {NAN, 0xFFFFFFFF},
  };
  for (const ColorCase& c : cases) {
    EXPECT_EQ(HeatMapStockChgRateColorScheme::GetColor(c.value), c.color) << c.value;
  }
}

TEST(SectorColorSchemes, HotValueStepsAtTheirEdges) {
  const ColorCase cases[] = {
      {0, 0xFF3B3D46},   {10, 0xFF3B3D46},    {10.0001, 0xFF685455}, {20, 0xFF685455}, {55, 0xFFEA8183},
      {90, 0xFFA74747},  {100, 0xFFA32424},   {100.5, 0xFFD2080B},   {1e9, 0xFFD2080B}, {-0.1, 0xFFFFFFFF},
      {NAN, 0xFFFFFFFF},
  };
  for (const ColorCase& c : cases) {
    EXPECT_EQ(BlockTrendHotValColorScheme::GetColor(c.value), c.color) << c.value;
    EXPECT_EQ(BlockZhishuHotValColorScheme::GetColor(c.value), c.color) << c.value;
  }
}

// Each legend colour is the one its step gives, and the walk meets labels in code-unit order.
TEST(SectorColorSchemes, LegendsWalkInLabelOrderWithTheirStepsColours) {
  // Labels sort as text, not as numbers: "100" comes between "10" and "20", and "+" before "-"
  // before "0".
  struct LegendCase {
    const char* scheme;
    ColorLegend legend;
    uint32_t (*color)(double);
    std::vector<std::pair<std::wstring, double>> walk;  // label, a value of its step
  } cases[] = {
      {"change rate", HeatMapStockChgRateColorScheme::GetLegend(), &HeatMapStockChgRateColorScheme::GetColor,
       {{L"+1%", 0.5}, {L"+2%", 1.5}, {L"+3%", 2.5}, {L"+4%", 4}, {L"-1%", -0.5}, {L"-2%", -1.5}, {L"-3%", -2.5},
        {L"-4%", -4}, {L"0", 0}}},
      {"hot value", BlockTrendHotValColorScheme::GetLegend(), &BlockTrendHotValColorScheme::GetColor,
       {{L"0", 5}, {L"10", 15}, {L"100", 101}, {L"20", 25}, {L"30", 35}, {L"40", 45}, {L"50", 55}, {L"60", 65},
        {L"70", 75}, {L"80", 85}, {L"90", 95}}},
  };
  for (const LegendCase& c : cases) {
    SCOPED_TRACE(c.scheme);
    // The sizes must match first, or the iterator below could run past the legend's end.
    ASSERT_EQ(c.legend.size(), c.walk.size());
    auto it = c.legend.begin();
    for (const auto& [label, value] : c.walk) {
      EXPECT_EQ(it->first, label);
      EXPECT_EQ(it->second, c.color(value)) << value;
      ++it;
    }
  }
}

}  // namespace
