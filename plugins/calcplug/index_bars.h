// The market's main index, whose bars several functions align with the chart's bars by date.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// "399001" for Shenzhen (market 0), "000001" for every other market.
const char* MainIndexCode(uint16_t market);

// Asks the data function stored at registration for `count` bar records of the main index in the
// context's market and period into `out`, with `extra` as the extra pointer. Returns the answer,
// or -1 without a data function (nothing is sent).
int32_t RequestIndexBars(const fc::CalcKernelContext* ctx, fc::BarRecord* out, int32_t count,
                         const void* extra);

// Same year, month and day.
inline bool SameDate(const fc::BarRecord& a, const fc::BarRecord& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace calcplug
