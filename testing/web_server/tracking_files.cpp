/*
 * Turns each security's daily net flows into two gzip files of records, one for past days and one
 * for the trade date. Sliding windows of 2, 3 and 5 days run over the day list that MainFlowDays
 * returns, and a window with a positive sum becomes a record. The finished pair is kept in a
 * process-wide map behind a mutex, so later calls copy it instead of building it again.
 */
#include "testing/web_server/tracking_files.h"

#include <mutex>
#include <utility>
#include <vector>

#include "testing/data_files/data_file_writer.h"
#include "testing/web_server/main_flow_days.h"

namespace qrvl_testing::web {
namespace {

namespace df = data_files;

constexpr size_t kTrackingPeriods[] = {2, 3, 5};
constexpr int32_t kHistoryKinds[] = {2, 3, 5};
constexpr int32_t kTodayKinds[] = {1, 2, 4};

std::map<std::string, std::string> MakeTrackingFiles(const market::MarketModel& model) {
  const std::vector<market::Quote> closing = model.StockQuotesAt(market::kAfternoonClose);
  std::vector<df::InstStatRow> history, today;
  for (size_t s = 0; s < model.securities().size(); ++s) {
    // The files cover the Shanghai and Shenzhen stocks.
    if (model.securities()[s].board == market::Board::kBeijing) continue;
    const int32_t id = model.securities()[s].id;
    // The extra 5 days give the oldest reported day a full longest window. With 25 days ending on
    // the trade date, past is 24 and first_end is 5: ends 5 to 24 make 20 history days, and end 25
    // is today.
    const std::vector<MainFlowDay> days = MainFlowDays(model, s, closing, kTrackingFileDays + kTrackingPeriods[2]);
    const bool traded_today = !days.empty() && days.back().date == model.trade_date();
    const size_t past = days.size() - (traded_today ? 1 : 0);
    const size_t first_end = past > static_cast<size_t>(kTrackingFileDays) ? past - kTrackingFileDays + 1 : 1;
    for (size_t end = first_end; end <= days.size(); ++end) {
      const bool is_today = traded_today && end == days.size();
      for (size_t p = 0; p < 3; ++p) {
        // Too few days for this period means no record; it also keeps the unsigned subtraction
        // below from wrapping.
        if (end < kTrackingPeriods[p]) continue;
        int64_t net = 0;
        for (size_t i = end - kTrackingPeriods[p]; i < end; ++i) net += days[i].main_net;
        if (net <= 0) continue;
        df::InstStatRow row;
        row.id = id;
        row.date = days[end - 1].date;
        row.kind = is_today ? kTodayKinds[p] : kHistoryKinds[p];
        row.value = net;
        (is_today ? today : history).push_back(row);
      }
    }
  }
  return {{"120_days_inst_stat.dat.gz", df::Gzip(df::InstStatBytes(history))},
          {"inst_stat_summary.dat.gz", df::Gzip(df::InstStatBytes(today))}};
}

}  // namespace

std::map<std::string, std::string> MainForceTrackingFiles(const market::MarketModel& model) {
  // Every test of a market asks for the same files: they are made once per market.
  static std::mutex mutex;
  static std::map<std::pair<uint64_t, int32_t>, std::map<std::string, std::string>> made;
  // Held through the build, so a second caller waits for the first result.
  std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_pair(model.seed(), model.trade_date());
  auto found = made.find(key);
  if (found == made.end()) found = made.emplace(key, MakeTrackingFiles(model)).first;
  return found->second;
}

}  // namespace qrvl_testing::web
