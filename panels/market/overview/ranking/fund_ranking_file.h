#pragma once
// The fund-ranking file: a downloaded daily text file of three rankings by main-force net
// buying. Line 1 is a header (not read, but an empty one means no rows); every later line,
// with its spaces removed, is split at each ","; fields 1..5 are the rank, the period in days
// (1, 3 or 5), the security id, the net buy and the net-buy ratio, both in hundredths. A line
// with fewer than six fields or another period is skipped; a field that does not start with a
// number reads 0. The bytes come from outside: every read stays within them.
//
// Thread safety: pure functions, except that the reader logs a refused file.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/grid_models/fund_rank_item.h"

namespace market_overview {

// Rows by day kind (0 one day, 2 three days, 3 five days).
using FundRankLists = std::map<int, std::vector<FundRankItem>>;

// Default cap on one ranking file: some twenty times a real day's file (about 200 KB).
constexpr uint64_t kDefaultFundRankingMaxBytes = 4ull * 1024 * 1024;

// The day kind of a period in days; -1 for a period the file may not carry.
int FundRankDayKind(int64_t period_days);

// Reads a whole file's bytes. The result holds kinds 0, 2 and 3, each sorted by rank (equal
// ranks keep the file's order), empty when the file had none. A file above |max_bytes| is
// refused with one error line and gives no kinds at all, which a cache takes as not loaded.
FundRankLists ReadFundRankingFile(const char* data, size_t size, uint64_t max_bytes);

}  // namespace market_overview
