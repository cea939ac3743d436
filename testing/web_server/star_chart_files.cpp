/*
 * Draws a day's hot sectors from the market seed and the date, and writes them as tab-separated
 * text. The daily files, the running-day file and the history all go through HotSectorsOf, which
 * keeps no state, so the same model and date give the same sectors in each of them. A caller needs
 * no particular order of calls.
 */
#include "testing/web_server/star_chart_files.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "testing/market/calendar.h"
#include "testing/market/random.h"
#include "testing/web_server/ranking_files.h"

namespace qrvl_testing::web {
namespace {

struct HotSector {
  int32_t id = 0;
  int hhmm = 0;
  int heat = 0;
  int limit_ups = 0;
  int change = 0;
  int64_t net_buy = 0;
};

// Trading minutes: 09:30 to 11:30 and 13:00 to 15:00.
int TradingTime(uint64_t* state) {
  // Minutes count across the lunch break: 120 is 11:30 and 121 is 13:01. The result is hhmm as a
  // number, so 690 minutes after midnight becomes 1130.
  const int minute = static_cast<int>(market::Range(state, 0, 240));
  const int from = minute <= 120 ? 9 * 60 + 30 + minute : 13 * 60 + (minute - 120);
  return from / 60 * 100 + from % 60;
}

std::vector<HotSector> HotSectorsOf(const market::MarketModel& model, int32_t date) {
  std::vector<std::pair<uint64_t, int32_t>> drawn;
  for (const market::Block& block : model.blocks()) {
    if (block.kind != market::BlockKind::kConcept && block.kind != market::BlockKind::kIndustry) continue;
    if (block.members.empty()) continue;
    // Each block gets its own draw, and the lowest draws win, so the choice does not depend on the
    // order of blocks(). Ties fall back to the id.
    uint64_t state = market::SeedFor(model.seed() ^ 0x57A4C4A47ull, date, block.id);
    drawn.emplace_back(market::NextRandom(&state), block.id);
  }
  std::sort(drawn.begin(), drawn.end());
  if (drawn.size() > static_cast<size_t>(kStarChartSectors)) drawn.resize(kStarChartSectors);
  std::vector<HotSector> sectors;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const market::Block* block = model.FindBlock(drawn[i].second);
    // A different salt from the one above keeps these figures separate from the selection draw.
    // The draws below share this state, so reordering or inserting one changes the figures after
    // it.
    uint64_t state = market::SeedFor(model.seed() ^ 0x5EC7011ull, date, drawn[i].second);
    HotSector s;
    s.id = drawn[i].second;
    s.hhmm = TradingTime(&state);
    // The draw order is random: the heat follows it, the file lists them by id.
    s.heat = static_cast<int>(i) + 1;
    const int members = block ? static_cast<int>(block->members.size()) : 1;
    s.limit_ups = static_cast<int>(market::Range(&state, 0, std::min(members, 12)));
    // Hundredths of a percent: -400 is -4.00%, 900 is 9.00%.
    s.change = static_cast<int>(market::Range(&state, -400, 900));
    s.net_buy = market::Range(&state, -3000000000ll, 9000000000ll);
    sectors.push_back(s);
  }
  std::sort(sectors.begin(), sectors.end(), [](const HotSector& a, const HotSector& b) { return a.id < b.id; });
  return sectors;
}

}  // namespace

std::string StarChartFilePath(int32_t date) {
  return "/KData/sector_star_chart/sector_star_chart_" + std::to_string(date) + ".txt";
}

std::string StarChartDayText(const market::MarketModel& model, int32_t date) {
  std::string text = kStarChartHeader;
  for (const HotSector& s : HotSectorsOf(model, date)) {
    text += std::to_string(s.hhmm) + "\t" + std::to_string(s.id) + "\t1\t" + std::to_string(s.heat) + "\t" +
            std::to_string(s.limit_ups) + "\t" + std::to_string(s.change) + "\t" + std::to_string(s.net_buy) + "\n";
  }
  return text;
}

std::map<std::string, std::string> StarChartFilesToPublish(const market::MarketModel& model) {
  std::map<std::string, std::string> files;
  for (int32_t date : market::TradingDaysEndingAt(model.trade_date(), kRankingFileDays))
    files[StarChartFilePath(date)] = StarChartDayText(model, date);
  files[kStarChartLivePath] = StarChartDayText(model, model.trade_date());
  return files;
}

std::string StarChartHistoryText(const market::MarketModel& model) {
  std::string text = "day\tsecurity\theat\tlimitup\n";
  for (int32_t date : market::TradingDaysEndingAt(model.trade_date(), kStarChartHistoryDays)) {
    for (const HotSector& s : HotSectorsOf(model, date)) {
      // The history counts heat from 0, so the hottest sector, 1 in the daily file, is 0 here.
      text += std::to_string(date) + "\t" + std::to_string(s.id) + "\t" + std::to_string(s.heat - 1) + "\t" +
              std::to_string(s.limit_ups) + "\n";
    }
  }
  return text;
}

std::map<std::string, std::string> EmptyLiveStarChartFiles() { return {{kStarChartLivePath, kStarChartHeader}}; }

}  // namespace qrvl_testing::web
