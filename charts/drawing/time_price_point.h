// TimePricePoint: where a drawing object is anchored: a bar key of the owner chart and a price.
// A time <= 0 means no bar; only anchors with time > 0 are valid.
#pragma once

#include <cstdint>

struct TimePricePoint {
  int64_t time = 0;  // the owner chart's bar key (the K-line chart: yyyymmddhhmm)
  double price = 0;
};
