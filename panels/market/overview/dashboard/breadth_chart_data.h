// The dashboard's market breadth chart: 23 change buckets from below -10 % to above 10 %, built
// from the last 888002 quote (rising, flat and falling counts) and the last 888201 quote
// (pairs of count and integer change key), with a legend of the three counts. The value axis
// keeps its maximum while the tallest bar stays inside a band, so the chart does not jump on
// every push. UI thread only.
#pragma once

#include <cstdint>

#include "data_center/structs/records.h"
#include "ui/controls/chart_records.h"

namespace dashboard {

constexpr int kBreadthBucketCount = 23;
constexpr DWORD kBreadthFallColor = 0xFF61C869;
constexpr DWORD kBreadthFlatColor = 0xFFFF8A00;
constexpr DWORD kBreadthRiseColor = 0xFFEA2827;

// Bucket of an integer change key in percent: 0 below -10, 1 .. 21 for -10 .. 10, 22 above 10.
int BreadthBucketOf(int32_t key);

class BreadthChartBuilder {
 public:
  // Chart data of the two records. Both zero rising and falling counts give an empty chart.
  charts::BarChartData Build(const data_center::structs::HStockHqExt& counts,
                             const data_center::structs::HStockHqExt& distribution);

  double barMaximum() const { return barMaximum_; }

 private:
  double barMaximum_ = 0.0;
};

}  // namespace dashboard
