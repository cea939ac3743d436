#pragma once
// The main-force tracking files of the seeded market (testing/market), as the data-file updater
// downloads them (gzip bytes by file name):
//   "120_days_inst_stat.dat.gz"  the days before the trade date (the last kTrackingFileDays);
//   "inst_stat_summary.dat.gz"   the trade date, as at the close.
// A Shanghai or Shenzhen stock is tracked on a day over 2, 3 or 5 days when its main-force net buy over those days
// ending that day (MainFlowDays) is above 0; each such day is one 20-byte record of the stock,
// the date, the period's kind (2, 3, 5 in the history file; 1, 2, 4 in today's) and the net buy
// in 1/100 units.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <map>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

constexpr int kTrackingFileDays = 20;

std::map<std::string, std::string> MainForceTrackingFiles(const market::MarketModel& model);

}  // namespace qrvl_testing::web
