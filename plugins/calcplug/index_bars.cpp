/*
 * Requests the main index's bars and finds the record that shares a chart bar's date, using a
 * sorted list of dates when the record at the cursor does not match.
 */
#include "plugins/calcplug/index_bars.h"

#include <algorithm>

#include "plugins/calcplug/data_requests.h"

namespace calcplug {

const char* MainIndexCode(uint16_t market) { return market == 0 ? "399001" : "000001"; }

int32_t RequestIndexBars(const fc::CalcKernelContext* ctx, fc::BarRecord* out, int32_t count,
                         const void* extra) {
  if (count <= 0) return 0;
  // The period is the request: the kernel stores the intraday period as 100.
  return RequestThroughSlot(ctx, static_cast<uint16_t>(ctx->period), out,
                            static_cast<uint32_t>(count), MainIndexCode(ctx->market), ctx->market,
                            extra);
}

namespace {

uint32_t DateKey(const fc::BarRecord& b) {
  // Year, month and day fill descending bits, so keys sort by date: 2024-03-05 becomes 0x07E80305.
  return static_cast<uint32_t>(b.year) << 16 | static_cast<uint32_t>(b.month) << 8 | b.day;
}

}  // namespace

int32_t DateSearch::FindSorted(const fc::BarRecord& bar, int32_t from) {
  const uint32_t date = DateKey(bar);
  if (from < 0) from = 0;
  if (from >= count_) return -1;
  if (keys_.empty()) {
    keys_.reserve(static_cast<size_t>(count_));
    for (int32_t j = 0; j < count_; ++j) keys_.emplace_back(DateKey(records_[j]), j);
    std::sort(keys_.begin(), keys_.end());
  }
  // Pairs order by date, then index, so this lands on the first match not before the cursor: with
  // one date at records 2 and 5, from = 3 gives 5.
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), std::make_pair(date, from));
  return it != keys_.end() && it->first == date ? it->second : -1;
}

}  // namespace calcplug
