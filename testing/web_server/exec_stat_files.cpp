/*
 * Makes executives' trade statistics from a seeded market and serves them as dated XML files. A
 * request's day is checked against the recent trading days, then its name selects either the time
 * file with a stamp or one of four data files. Rows are drawn from random streams seeded by
 * market, security, day and file, so nothing is stored between requests and a file can be rebuilt
 * alone.
 */
#include "testing/web_server/exec_stat_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "testing/data_files/data_file_writer.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/market/random.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/stat_files.h"

namespace qrvl_testing::web {

// The position is the file number that seeds the rows; ExecStatRows treats number 1 as the selling
// file, so the order matters.
const char* const kExecStatDataFiles[4] = {"TopManagerTrade_Incr.xml.gz", "TopManagerTrade_Decr.xml.gz",
                                           "TopManagerTrade_Short.xml.gz", "TopManagerTrade_Long.xml.gz"};

namespace {

// Must stay an array: the request handler takes the prefix length from sizeof.
constexpr char kFolder[] = "/manage/";
constexpr size_t kMaxRows = 60;

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string Element(const char* name, const std::string& text) {
  return std::string("<") + name + ">" + text + "</" + name + ">";
}

}  // namespace

std::string ExecStatFileText(const std::vector<StatExecStock>& rows) {
  static const char* const kPeriods[5] = {"Month1", "Month2", "Month3", "Month6", "Year1"};
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  for (const StatExecStock& r : rows) {
    xml += "<TopManagerTradeStockStat>" + Element("id", std::to_string(r.id)) +
           Element("marketType", std::to_string(r.market_type)) + Element("stockCode", r.code) +
           Element("chngDate", r.chng_date) + Element("rateReturnMonth6", Number(r.rate_return_month6)) +
           Element("incrStrength", Number(r.incr_strength)) +
           Element("limitUpProfitDay", std::to_string(r.limit_up_profit_day)) +
           Element("incrSuccessRatioMonth6", Number(r.incr_success_ratio_month6)) +
           Element("profitReturnRangeMonth6", r.profit_return_range_month6) +
           Element("incrCostYear", Number(r.incr_cost_year));
    for (int p = 0; p < 5; ++p) xml += Element(("chngPct" + std::string(kPeriods[p])).c_str(), Number(r.chng_pct[p]));
    for (int p = 0; p < 5; ++p) xml += Element(("chngVol" + std::string(kPeriods[p])).c_str(), Number(r.chng_vol[p]));
    for (int p = 0; p < 5; ++p) {
      xml += Element(("chngMoney" + std::string(kPeriods[p])).c_str(), Number(r.chng_money[p]));
    }
    xml += Element("holdRetailNum", std::to_string(r.hold_retail_num)) + "</TopManagerTradeStockStat>";
  }
  return xml + "</list>";
}

std::vector<int32_t> ExecStatDays(const market::MarketModel& model) {
  return market::TradingDaysEndingAt(model.trade_date(), 20);
}

// Seed 12345 on 20261030 gives "exec-20261030-345".
std::string ExecStatStamp(const market::MarketModel& model, int32_t day) {
  return "exec-" + std::to_string(day) + "-" + std::to_string(model.seed() % 1000);
}

std::vector<StatExecStock> ExecStatRows(const market::MarketModel& model, int32_t day, int file) {
  const bool selling = file == 1;
  std::vector<StatExecStock> rows;
  for (const market::Security& s : model.securities()) {
    // Stops at the first 60 rows in the market's own order.
    if (rows.size() == kMaxRows) break;
    if (s.board == market::Board::kBeijing || s.suspended || s.pre_close == 0) continue;
    // The file number fills the last digit, so day 20261030 and file 2 give 202610302 and no two
    // files of a day share a number. Later draws share this state: adding or moving one changes
    // the values after it.
    uint64_t rng = market::SeedFor(model.seed(), s.id, static_cast<int64_t>(day) * 10 + file);
    if (market::Range(&rng, 0, 9) != 0) continue;
    StatExecStock r;
    // A row number from 1, not the security's identifier.
    r.id = static_cast<int32_t>(rows.size() + 1);
    r.market_type = s.market == 1 ? 2 : 1;
    r.code = s.CodeText();
    r.chng_date = std::to_string(day);
    const double price = s.pre_close / 10000.0;
    r.rate_return_month6 = static_cast<double>(market::Range(&rng, -3000, 6000)) / 100.0;
    r.incr_strength = static_cast<double>(market::Range(&rng, 0, 1000)) / 100.0;
    r.limit_up_profit_day = static_cast<int32_t>(market::Range(&rng, 0, 30));
    r.incr_success_ratio_month6 = static_cast<double>(market::Range(&rng, 0, 100)) / 100.0;
    r.profit_return_range_month6 = std::to_string(market::Range(&rng, 0, 9)) + "," +
                                   std::to_string(market::Range(&rng, 0, 9)) + "," +
                                   std::to_string(market::Range(&rng, 0, 9)) + "," +
                                   std::to_string(market::Range(&rng, 0, 9));
    // The cost is 80 percent of the price or more, cut to two decimals: price 10.50 with a draw of
    // 5 gives 892.5, then 892, then 8.92.
    r.incr_cost_year = static_cast<double>(static_cast<int64_t>(price * (80 + market::Range(&rng, 0, 40)))) / 100.0;
    double volume = 0;
    for (int p = 0; p < 5; ++p) {
      // Periods accumulate, so a longer one includes the shorter: draws of 3 and 10 give 3000,
      // then 13000.
      volume += static_cast<double>(1000 * market::Range(&rng, 1, 500));
      r.chng_vol[p] = selling ? -volume : volume;
      r.chng_money[p] = r.chng_vol[p] * price;
      // Parts per ten thousand of the float, cut to three decimals: 13000 of 3000000 shares gives
      // 43.333. The floor of 1 avoids dividing by zero, and the sign is applied afterwards.
      r.chng_pct[p] = static_cast<double>(static_cast<int64_t>(volume * 10000.0 / static_cast<double>(std::max<int64_t>(s.float_shares, 1)) * 1000)) / 1000;
      if (selling) r.chng_pct[p] = -r.chng_pct[p];
    }
    r.hold_retail_num = static_cast<int32_t>(market::Range(&rng, 1, 12));
    rows.push_back(std::move(r));
  }
  return rows;
}

void PublishExecStatFiles(FileHosts& hosts, std::shared_ptr<const market::MarketModel> model) {
  if (!model) return;
  hosts.MakeOnRequest(kFolder, [model](const std::string& path) -> std::optional<std::string> {
    // "/manage/<day>/<name>"
    const std::string rest = path.substr(sizeof kFolder - 1);
    const size_t slash = rest.find('/');
    // The day must fill exactly eight characters; a path without a second slash fails here too.
    // Text that is not a number falls to the day list below, since atoi then yields no listed day.
    if (slash != 8) return std::nullopt;
    const int32_t day = std::atoi(rest.substr(0, 8).c_str());
    const std::vector<int32_t> days = ExecStatDays(*model);
    if (std::find(days.begin(), days.end(), day) == days.end()) return std::nullopt;
    const std::string name = rest.substr(slash + 1);
    if (name == kExecStatTimeFile) return StatTimeFileText(std::to_string(day), ExecStatStamp(*model, day));
    for (int file = 0; file < 4; ++file) {
      if (name == kExecStatDataFiles[file]) return data_files::Gzip(ExecStatFileText(ExecStatRows(*model, day, file)));
    }
    return std::nullopt;
  });
}

}  // namespace qrvl_testing::web
