#pragma once
// The market-wide statistics that market 9 sends as index-breadth records under the virtual
// codes "888002" and "888003" (counters) and "888201" to "888203" (signed values). They fill a
// fresh quote record that goes straight to "stockHq"; the store and the latest-item cache are
// not touched.
//
// Thread safety: run on the data worker thread only.

#include <cstdint>
#include <string>

#include "data_center/body_reader.h"

namespace data_center {
namespace net {

constexpr size_t kBreadthRecordLength = 28;

// True for the five statistics codes of market 9.
bool IsMarketStatisticsCode(int16_t market, const std::string& code);

// Applies all `count` 28-byte records of `reader` (checked to hold them) by the table of
// `code` and publishes the one record.
void PublishMarketStatistics(BodyReader& reader, size_t count, int16_t market, const std::string& code);

}  // namespace net
}  // namespace data_center
