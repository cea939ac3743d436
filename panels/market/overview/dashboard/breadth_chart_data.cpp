/*
 * Turns two quote records into the bars, legend and axis range of a rise and fall distribution
 * chart. Build takes the rising, falling and flat totals from fixed slots of the first record,
 * then adds the second record's pairs into buckets chosen by BreadthBucketOf. The bucket index
 * also selects the texts in kBuckets and the colour in BucketColor, so the three must agree.
 * barMaximum_ is kept between calls, so the axis depends on earlier builds.
 */
#include "panels/market/overview/dashboard/breadth_chart_data.h"

#include <algorithm>
#include <array>
#include <string>

namespace dashboard {

namespace {

// Where the 888002 decoder files the counts.
constexpr int kRisingSlot = 3;
constexpr int kFallingSlot = 4;
constexpr int kFlatSlot = 1;
// Counts beyond this are the "no value" sentinel or garbage.
constexpr int32_t kCountLimit = 87654321;

struct BucketText {
  const wchar_t* label;
  const wchar_t* tip;  // with one %d for the count
};

// Indexed by bucket: entry 11 is the flat one, falls come before it and rises after. Tips pass
// through Format, so %% prints a single percent sign.
constexpr std::array<BucketText, kBreadthBucketCount> kBuckets = {{
    {L"<-10", L"小于-10%%\r\n数量：%d"}, {L"-10", L"-10%%~-9%%\r\n数量：%d"}, {L"-9", L"-9%%~-8%%\r\n数量：%d"},
    {L"-8", L"-8%%~-7%%\r\n数量：%d"},   {L"-7", L"-7%%~-6%%\r\n数量：%d"},   {L"-6", L"-6%%~-5%%\r\n数量：%d"},
    {L"-5", L"-5%%~-4%%\r\n数量：%d"},   {L"-4", L"-4%%~-3%%\r\n数量：%d"},   {L"-3", L"-3%%~-2%%\r\n数量：%d"},
    {L"-2", L"-2%%~-1%%\r\n数量：%d"},   {L"-1", L"-1%%~0%%\r\n数量：%d"},    {L"平", L"平盘\r\n数量：%d"},
    {L"1", L"0%%~1%%\r\n数量：%d"},      {L"2", L"1%%~2%%\r\n数量：%d"},      {L"3", L"2%%~3%%\r\n数量：%d"},
    {L"4", L"3%%~4%%\r\n数量：%d"},      {L"5", L"4%%~5%%\r\n数量：%d"},      {L"6", L"5%%~6%%\r\n数量：%d"},
    {L"7", L"6%%~7%%\r\n数量：%d"},      {L"8", L"7%%~8%%\r\n数量：%d"},      {L"9", L"8%%~9%%\r\n数量：%d"},
    {L"10", L"9%%~10%%\r\n数量：%d"},    {L">10", L"大于10%%\r\n数量：%d"},
}};

std::wstring Format(const wchar_t* format, int value) {
  wchar_t buffer[64];
  swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), format, value);
  return buffer;
}

DWORD BucketColor(int bucket) {
  if (bucket < 11) return kBreadthFallColor;
  return bucket == 11 ? kBreadthFlatColor : kBreadthRiseColor;
}

}  // namespace

int BreadthBucketOf(int32_t key) {
  if (key < -10) return 0;
  if (key > 10) return kBreadthBucketCount - 1;
  // The offset maps -10 to 1, 0 to 11 and 10 to 21.
  return static_cast<int>(key) + 11;
}

charts::BarChartData BreadthChartBuilder::Build(const data_center::structs::HStockHqExt& counts,
                                                const data_center::structs::HStockHqExt& distribution) {
  const int32_t rising = counts.iCount[kRisingSlot];
  const int32_t falling = counts.iCount[kFallingSlot];
  const int32_t flat = counts.iCount[kFlatSlot];
  // Unsigned so that two garbage counts cannot overflow the test.
  if (static_cast<uint32_t>(rising) + static_cast<uint32_t>(falling) == 0) return charts::BarChartData{};

  // Pairs sharing a bucket are added up in 64 bits: 25 values at the limit, 2,191,358,025, already
  // exceed an int32_t.
  std::array<int64_t, kBreadthBucketCount> sums{};
  for (const auto& pair : distribution.vSignedStat) {
    const int32_t count = (pair.value >= -kCountLimit && pair.value <= kCountLimit) ? pair.value : 0;
    sums[BreadthBucketOf(pair.sign)] += count;
  }

  charts::BarChartData data;
  int64_t tallest = 0;
  for (int i = 0; i < kBreadthBucketCount; ++i) {
    const int count = static_cast<int>(std::clamp<int64_t>(sums[i], INT32_MIN, INT32_MAX));
    tallest = std::max<int64_t>(tallest, count);
    charts::BarChartItem item;
    item.label = kBuckets[i].label;
    item.tipText = Format(kBuckets[i].tip, count);
    item.valueText = Format(L"%d", count);
    item.segments[count] = charts::BarSegmentColors{BucketColor(i)};
    data.items.push_back(std::move(item));
  }

  data.legend = {
      {5, L"下跌", kBreadthFallColor, Format(L"%d", falling), L"#BCBFC4", L"#61C869"},
      {5, L"平家", kBreadthFlatColor, Format(L"%d", flat), L"#BCBFC4", L"#Ff8A00"},
      {5, L"上涨", kBreadthRiseColor, Format(L"%d", rising), L"#BCBFC4", L"#EA2827"},
  };

  const double m = static_cast<double>(tallest);
  // The old maximum stays while strictly between 1.1 and 1.3 times the tallest bar. At 110, a
  // tallest of 90 keeps it, 80 lowers it to 88 and 101 raises it to 111.1.
  if (!(barMaximum_ > 1.1 * m && barMaximum_ < 1.3 * m)) barMaximum_ = 1.1 * m;
  data.minValue = 0.0;
  data.maxValue = tallest == 0 ? 600.0 : barMaximum_;
  data.unitText = L"(%)";
  data.subText.clear();
  return data;
}

}  // namespace dashboard
