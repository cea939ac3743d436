#pragma once
// Parsers of the binary and text files of the block folder. Binary files are sequences of
// 24-byte little-endian records without a header; a remainder shorter than a record is
// ignored.
//
// Thread safety: stateless; any thread.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "data_center/blocks/block_records.h"

namespace data_center {

std::vector<UdeRecord> ParseUdeRecords(const char* bytes, size_t size);
// {security identifier, record key, four ratios in 1/10000}.
std::vector<HotSectorRatio> ParseHotSectorRatios(const char* bytes, size_t size);

// The first line is a header (an empty one ends the file); each further line holds at least
// four tab-separated fields: int, security identifier, int, int. Shorter lines are skipped.
// Points are added under the security's code in file order.
void ParseStarChart(const char* text, size_t size,
                    std::map<std::string, std::vector<StarChartPoint>>* out);

}  // namespace data_center
