#pragma once
// The sector star-chart file: a small tab-separated text file of one trading day's hot sectors,
// downloaded from the data server or the CDN. Line 1 is a header (not read, but an empty one
// means no stars); every later non-empty line with at least seven fields is one star: time
// HHMM, security identifier, (unused), heat, upper-limit count, change in hundredths of a
// percent, main-force net buy (64 bits). A field that does not start with a number reads 0. A
// line whose sector the code table does not know is skipped. The stars come sorted by heat,
// hottest (smallest) first. The bytes come from outside: every read stays within them.
//
// Thread safety: pure functions, except that the default lookup reads the market data store.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panels/market/picking/feeds/sector_star_item.h"

namespace starchart {

// Default cap on one star-chart file: far above a real day's file (a few tens of KB).
constexpr uint64_t kDefaultStarChartMaxBytes = 4ull * 1024 * 1024;

// The sector's name when the code table knows {market, code}; false to skip the line.
using SectorNameLookup = std::function<bool(int16_t market, const std::string& code, std::wstring* name)>;

// Minutes from 09:15 of an HHMM time on the trading-day axis without the midday break:
// 09:30 -> 15, 11:30 to 13:00 -> 135, 15:00 -> 255.
int StarTimePosition(int hhmm);

// Reads a whole file's bytes. A file above |max_bytes| gives no stars. |lookup| names the
// sectors; empty: the market data store's code table.
std::vector<SectorStarItem> ParseStarChartFile(const char* data, size_t size, uint64_t max_bytes,
                                               const SectorNameLookup& lookup = {});

// The bytes of the file at |path|, at most |max_bytes| of them: a longer file gives none and sets
// |*too_large|; a missing one gives none.
std::vector<char> ReadStarChartFileBytes(const std::wstring& path, uint64_t max_bytes, bool* too_large);

// The code table's name of {market, code} (GBK to wide); false when it does not hold it.
bool CodeTableSectorName(int16_t market, const std::string& code, std::wstring* name);

// The largest file read, section "starchart", key "maxmb" (megabytes) of the installation's
// settings file (config/server.ini). A missing, zero or negative value gives the default.
uint64_t ReadStarChartMaxBytes(const std::wstring& ini_path);

}  // namespace starchart
