/*
 * Builds the data of a four-bar profit chart and a two-slice industry pie, either from one
 * organisation's reply or as placeholders before there is one. No state is kept between calls.
 * Colours go by position, so a bar or slice has the same colour in the placeholder as in the
 * filled chart.
 */
#include "panels/market/longhubang/foreign/profit_charts.h"

#include <algorithm>

#include "base/text/encoding.h"

namespace longhubang_foreign {

namespace {

constexpr DWORD kBarColours[4] = {0xFF244C8A, 0xFF1482A1, 0xFFFCA423, 0xFFE64B22};
constexpr DWORD kPieColours[2] = {0xFF244C8A, 0xFFFCA423};

charts::BarChartItem Bar(const wchar_t* legend, DWORD colour, int32_t count, bool with_text) {
  charts::BarChartItem item;
  item.label = legend;
  // Without text the label of the value stays empty, so the placeholder bars do not show a 0.
  if (with_text) item.valueText = std::to_wstring(count);
  // The count itself is the key of the bar's single segment, and both of its colours are the same.
  item.segments[count] = charts::BarSegmentColors{colour, colour};
  return item;
}

}  // namespace

charts::BarChartData EmptyProfitBars() {
  static const wchar_t* const kLegends[4] = {L"亏损", L"0-30%", L"30-100%", L">100%"};
  charts::BarChartData data;
  data.minValue = 0.0;
  data.maxValue = 100.0;
  for (int i = 0; i < 4; ++i) data.items.push_back(Bar(kLegends[i], kBarColours[i], 0, false));
  return data;
}

charts::BarChartData ProfitBars(const data_web_signal::GetCirHolderBaseInfoRsp& info) {
  static const wchar_t* const kLegends[4] = {L"亏损", L">30%", L">50%", L">100%"};
  const int32_t counts[4] = {info.negativeProfitRatio, info.lteThirtyProfitRatio, info.lteHundredProfitRatio,
                             info.gtHundredProfitRatio};
  charts::BarChartData data;
  data.minValue = 0.0;
  int32_t largest = 0;
  for (int i = 0; i < 4; ++i) {
    largest = std::max(largest, counts[i]);
    data.items.push_back(Bar(kLegends[i], kBarColours[i], counts[i], true));
  }
  // The floor of 10 keeps the scale above zero when the counts are 0. A largest count of 4 gives 6
  // and so 10; a largest count of 40 gives 60.
  data.maxValue = std::max(10.0, 1.5 * largest);
  return data;
}

std::vector<PieSlice> EmptyIndustryPie() { return {{L"", 50.0, kPieColours[0]}, {L"", 50.0, kPieColours[1]}}; }

std::vector<PieSlice> IndustryPie(const data_web_signal::GetCirHolderBaseInfoRsp& info) {
  std::vector<PieSlice> slices;
  // The map runs in byte order of the names.
  for (const auto& [industry, weight] : info.industryStat) {
    // Tested before the push, so the size used as a colour index below is 0 or 1.
    if (slices.size() == 2) break;
    slices.push_back({AnsiToWide(industry), static_cast<double>(weight), kPieColours[slices.size()]});
  }
  return slices;
}

}  // namespace longhubang_foreign
