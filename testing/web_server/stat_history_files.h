#pragma once
// The statistics history files of the whole seeded market, as the file hosts serve them: the
// daily breadth of "888002" (kind 1 rising / falling / flat, kind 3 upper / lower limit), of
// "888003" (kind 7 new 20-day high / low, kind 8 closes crossing above / below their 5-day
// average) and the daily distribution of the securities over whole-percent change ranges
// (-20 to 20, 0 for a move under 1 %) over 1, 5 and 20 days, each over the market's last days.
//
// Thread safety: plain functions over their arguments.

#include <cstddef>
#include <map>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// "ude_day_900888002.dat.gz", "ude_day_900888003.dat.gz", "ude_percent_day_900888201.dat.gz"
// to "...203.dat.gz" to their gzip bytes, over the newest |days| trading days.
std::map<std::string, std::string> StatisticsHistoryFiles(const market::MarketModel& model, size_t days = 120);

}  // namespace qrvl_testing::web
