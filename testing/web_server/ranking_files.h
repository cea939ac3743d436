#pragma once
// The fund-ranking files of the seeded market (testing/market), one per day of the trade-date
// list the service answers (the 20 trading days ending at the trade date), at
// "/KData/stat_ranking/inst_percent_ranking_<yyyymmdd>.txt" on both file hosts. Each ranks every
// stock that traded on the day by its main-force net buy (the two largest order sizes' money in
// less out) over 1, 3 and 5 days ending that day, largest first; the ratio is that net buy over
// the period's turnover in percent. Both figures are written in hundredths, as the client reads
// them. The trade date's day is the one at the close.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <map>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// The days the files are published for, oldest first.
constexpr int kRankingFileDays = 20;

std::string FundRankingFilePath(int32_t date);

// Path to text of every published ranking file (made once per market of the process).
std::map<std::string, std::string> FundRankingFilesToPublish(const market::MarketModel& model);

}  // namespace qrvl_testing::web
