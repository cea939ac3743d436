#pragma once
// The sector-rotation files of the seeded market: the group file (seven theme groups, two
// subgroups each, over the market's sectors), the history of the last five trade dates before
// the trade date and today's file, whose records follow the group file's sectors with the
// Shanghai composite first. A record's four period values are the day's change at the end of
// each quarter of the day (the last one the whole day), in units of 0.0001 per cent.
//
// Thread safety: pure functions of the model.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// Where the file hosts serve today's file (the single static file URL's path).
inline constexpr char kTodayRatioPath[] = "/static/HotSector_PxChgRatio.dat";

struct RatioRecord {
  int32_t id = 0;
  int32_t date = 0;
  int32_t values[4] = {0, 0, 0, 0};
};

// GBK, as the updater ships it.
std::string HotSectorGroupXml(const market::MarketModel& model);
// The sector ids of the group file, in its order (a sector listed twice is listed twice).
std::vector<int32_t> HotSectorIds(const market::MarketModel& model);
// The five history dates, oldest first, and the records of one date.
std::vector<int32_t> RatioHistoryDates(const market::MarketModel& model);
std::vector<RatioRecord> RatioRecords(const market::MarketModel& model, int32_t date);
// The records of the trade date.
std::vector<RatioRecord> TodayRatioRecords(const market::MarketModel& model);
// 24 bytes per record, little-endian.
std::string RatioFileBytes(const std::vector<RatioRecord>& records);
std::string RatioHistoryFile(const market::MarketModel& model);

}  // namespace qrvl_testing::web
