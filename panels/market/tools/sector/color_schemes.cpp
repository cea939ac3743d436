#include "panels/market/tools/sector/color_schemes.h"

#include <cmath>

namespace {

constexpr uint32_t kNoColor = 0xFFFFFFFF;

struct HotStep {
  double upto;  // inclusive
  uint32_t color;
  const wchar_t* label;
};
// Not darker step by step: the sixth is a light pink between dark reds, as the pages show it.
constexpr HotStep kHotSteps[] = {
    {10, 0xFF3B3D46, L"0"},  {20, 0xFF685455, L"10"}, {30, 0xFF5F3B3D, L"20"}, {40, 0xFF692F34, L"30"},
    {50, 0xFF782128, L"40"}, {60, 0xFFEA8183, L"50"}, {70, 0xFFF8696B, L"60"}, {80, 0xFFFF383B, L"70"},
    {90, 0xFFA74747, L"80"}, {100, 0xFFA32424, L"90"},
};
constexpr HotStep kHotTop = {INFINITY, 0xFFD2080B, L"100"};

}  // namespace

uint32_t HeatMapStockChgRateColorScheme::GetColor(double x) {
  // In this order: a change just below 0 is still falling; only [0, 1e-6] is flat.
  // A not-a-number fails every test.
  if (x < -3) return 0xFF34CC5C;
  if (x < -2) return 0xFF31AF55;
  if (x < -1) return 0xFF33914E;
  if (x < 0) return 0xFF245A36;
  if (std::fabs(x) <= 1e-6) return 0xFF3B3D46;
  if (x <= 1) return 0xFF692F34;
  if (x <= 2) return 0xFFA5383D;
  if (x <= 3) return 0xFFEF3F47;
  if (x > 3) return 0xFFFF383B;
  return kNoColor;
}

ColorLegend HeatMapStockChgRateColorScheme::GetLegend() {
  return {{L"-4%", 0xFF34CC5C}, {L"-3%", 0xFF31AF55}, {L"-2%", 0xFF33914E}, {L"-1%", 0xFF245A36}, {L"0", 0xFF3B3D46},
          {L"+1%", 0xFF692F34}, {L"+2%", 0xFFA5383D}, {L"+3%", 0xFFEF3F47}, {L"+4%", 0xFFFF383B}};
}

uint32_t BlockTrendHotValColorScheme::GetColor(double v) {
  if (!(v >= 0)) return kNoColor;  // below 0, or not a number
  for (const HotStep& s : kHotSteps) {
    if (v <= s.upto) return s.color;
  }
  return kHotTop.color;
}

ColorLegend BlockTrendHotValColorScheme::GetLegend() {
  ColorLegend legend;
  for (const HotStep& s : kHotSteps) legend[s.label] = s.color;
  legend[kHotTop.label] = kHotTop.color;
  return legend;
}
