/*
 * Turns the model's daily main-force figures into one ranked text per trading day.
 * MakeFundRankingFiles first walks the stocks and files each one's sums in a table by day and
 * period, then sorts each list of that table and writes its lines. Callers reach it through
 * FundRankingFilesToPublish, which hands the work to FilesMadeOnce.
 */
#include "testing/web_server/ranking_files.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "testing/market/calendar.h"
#include "testing/web_server/files_made_once.h"
#include "testing/web_server/main_flow_days.h"

namespace qrvl_testing::web {
namespace {

// The table and the loops over periods are written for 3 entries, so a change here must be carried
// there and to kLongestPeriod.
constexpr int kPeriods[] = {1, 3, 5};
constexpr int kLongestPeriod = 5;

struct Ranked {
  int32_t id = 0;
  int64_t net_buy = 0;
  int64_t ratio = 0;  // hundredths of a percent
};

}  // namespace

std::string FundRankingFilePath(int32_t date) {
  return "/KData/stat_ranking/inst_percent_ranking_" + std::to_string(date) + ".txt";
}

namespace {

std::map<std::string, std::string> MakeFundRankingFiles(const market::MarketModel& model) {
  const std::vector<int32_t> dates = market::TradingDaysEndingAt(model.trade_date(), kRankingFileDays);
  const std::vector<market::Quote> closing = model.StockQuotesAt(market::kAfternoonClose);
  // rankings[date index][period index]
  std::vector<std::vector<std::vector<Ranked>>> rankings(dates.size(), std::vector<std::vector<Ranked>>(3));
  // The oldest file needs 4 days before its own for the 5-day sum, so 24 days would do and 20 + 5
  // leaves one over.
  const size_t lookback = dates.size() + kLongestPeriod;
  for (size_t s = 0; s < model.securities().size(); ++s) {
    const market::Security& stock = model.securities()[s];
    const std::vector<MainFlowDay> days = MainFlowDays(model, s, closing, lookback);
    for (size_t d = 0; d < dates.size(); ++d) {
      auto at = std::find_if(days.begin(), days.end(), [&](const MainFlowDay& day) { return day.date == dates[d]; });
      if (at == days.end()) continue;  // not traded that day
      // One past the day found, so a period is the range from end - period up to end: with the day
      // at index 6 and period 5, days 2 to 6 are summed.
      const size_t end = static_cast<size_t>(at - days.begin()) + 1;
      for (size_t p = 0; p < 3; ++p) {
        const size_t period = static_cast<size_t>(kPeriods[p]);
        // A stock with too short a past is left out of this period only; the check also keeps the
        // unsigned end - period from wrapping.
        if (end < period) continue;
        Ranked r;
        r.id = stock.id;
        int64_t amount = 0;
        for (size_t i = end - period; i < end; ++i) {
          r.net_buy += days[i].main_net;
          amount += days[i].amount;
        }
        // A net buy of 250 on a turnover of 10000 gives 250, that is 2.50 percent; a period
        // without turnover gets 0 instead of a division by zero.
        r.ratio = amount > 0 ? std::llround(static_cast<double>(r.net_buy) * 10000.0 / static_cast<double>(amount)) : 0;
        rankings[d][p].push_back(r);
      }
    }
  }
  std::map<std::string, std::string> files;
  for (size_t d = 0; d < dates.size(); ++d) {
    std::string text = "id,rank,period,security,netbuy,ratio\n";
    int line = 0;
    for (size_t p = 0; p < 3; ++p) {
      std::vector<Ranked>& list = rankings[d][p];
      // Stocks with equal net buys keep the model's order, so the same market gives the same text.
      std::stable_sort(list.begin(), list.end(), [](const Ranked& a, const Ranked& b) { return a.net_buy > b.net_buy; });
      for (size_t i = 0; i < list.size(); ++i) {
        // The id runs on through all three periods, while the rank starts again at 1 in each.
        text += std::to_string(++line) + "," + std::to_string(i + 1) + "," + std::to_string(kPeriods[p]) + "," +
                std::to_string(list[i].id) + "," + std::to_string(list[i].net_buy) + "," +
                std::to_string(list[i].ratio) + "\n";
      }
    }
    files[FundRankingFilePath(dates[d])] = std::move(text);
  }
  return files;
}

}  // namespace

std::map<std::string, std::string> FundRankingFilesToPublish(const market::MarketModel& model) {
  return FilesMadeOnce("fund ranking files", model, [&] { return MakeFundRankingFiles(model); });
}

}  // namespace qrvl_testing::web
