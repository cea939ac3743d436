// The market's main index, whose bars several functions align with the chart's bars by date.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// "399001" for Shenzhen (market 0), "000001" for every other market.
const char* MainIndexCode(uint16_t market);

// Asks the data function stored at registration for `count` bar records of the main index in the
// context's market and period into `out`, with `extra` as the extra pointer. Returns the answer,
// or -1 without a data function (nothing is sent).
int32_t RequestIndexBars(const fc::CalcKernelContext* ctx, fc::BarRecord* out, int32_t count,
                         const void* extra);

// The first record at or after a cursor with a bar's date. Records in the bars' order match at
// the cursor; otherwise a search over the records sorted by date (built on first need) stands in
// for walking every record after the cursor, which a bar whose date the records lack would do.
class DateSearch {
 public:
  DateSearch(const fc::BarRecord* records, int32_t count) : records_(records), count_(count) {}
  // The smallest record index >= `from` with the date of `bar`, or -1.
  int32_t Find(const fc::BarRecord& bar, int32_t from) {
    if (from >= 0 && from < count_) {
      const fc::BarRecord& r = records_[from];
      if (r.day == bar.day && r.month == bar.month && r.year == bar.year) return from;
    }
    return FindSorted(bar, from);
  }

 private:
  int32_t FindSorted(const fc::BarRecord& bar, int32_t from);

  const fc::BarRecord* records_;
  int32_t count_;
  std::vector<std::pair<uint32_t, int32_t>> keys_;  // (date key, record index), ascending
};

}  // namespace calcplug
