#pragma once
// The sector star-chart files of the seeded market (testing/market): for each day of the
// trade-date list the service answers (the kRankingFileDays trading days ending at the trade
// date) the day's file at "/KData/sector_star_chart/sector_star_chart_<yyyymmdd>.txt", and the
// trade date's again as the running-day file "/DataFile/sector_star_chart.txt", on both file
// hosts; and the history data file "sector_star_chart_his_data.txt" (one line per hot block
// and day of the last 15) among the market data files.
//
// A day's hot blocks are drawn from the seed and the day among the concept and industry blocks:
// kStarChartSectors of them, each with a time in trading hours, a heat (1 the hottest, in file
// order shuffled), its stocks at the upper limit, its change in hundredths of a percent and a
// main-force net buy. Tab-separated, as the client reads them.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <map>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

constexpr int kStarChartSectors = 24;
constexpr int kStarChartHistoryDays = 15;

constexpr const char* kStarChartLivePath = "/DataFile/sector_star_chart.txt";
constexpr const char* kStarChartHeader = "time\tsecurity\tkind\theat\tlimitup\tchange\tmainnetbuy\n";
std::string StarChartFilePath(int32_t date);

// The text of the day's file.
std::string StarChartDayText(const market::MarketModel& model, int32_t date);
// Path to text of every published star-chart file.
std::map<std::string, std::string> StarChartFilesToPublish(const market::MarketModel& model);
// A service without a market: the running-day file with its header only (no sector is hot), so
// that the page shows its empty state instead of logging a failed download.
std::map<std::string, std::string> EmptyLiveStarChartFiles();
// The history data file's text: day, block id, heat counted from 0, upper-limit count.
std::string StarChartHistoryText(const market::MarketModel& model);

}  // namespace qrvl_testing::web
