#pragma once
// The executives' statistics files the fake web service publishes on its file hosts: for each
// day of the executives' day list (the seeded market's last 20 trading days) the time file
// "Top_Manage_Trade_Date.xml" and the four data files of the increase, decrease and monitoring
// pools, below "/manage/<day>/" (a source-only path, so the client's fall-back to the source
// runs). Rows are drawn from the market's stocks, seeded by stock, day and pool; the files are
// made on their first request.
//
// Thread safety: pure functions; the published maker may run on any host thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qrvl_testing::market {
class MarketModel;
}

namespace qrvl_testing::web {

class FileHosts;

// One row of a data file, as the service writes it (absent figures are not written).
struct StatExecStock {
  int32_t id = 0;
  int32_t market_type = 1;  // 1 Shenzhen, 2 Shanghai
  std::string code;
  std::string chng_date;
  double rate_return_month6 = 0;
  double incr_strength = 0;
  int32_t limit_up_profit_day = 0;
  double incr_success_ratio_month6 = 0;
  std::string profit_return_range_month6;  // four comma-separated counts
  double incr_cost_year = 0;
  double chng_pct[5] = {};    // 1, 2, 3, 6 months, 1 year
  double chng_vol[5] = {};
  double chng_money[5] = {};
  int32_t hold_retail_num = 0;
};
std::string ExecStatFileText(const std::vector<StatExecStock>& rows);

// The pools' data files on the server, in the order increase, decrease, short term, long term.
extern const char* const kExecStatDataFiles[4];
constexpr char kExecStatTimeFile[] = "Top_Manage_Trade_Date.xml";

// The days the files are published for, newest last.
std::vector<int32_t> ExecStatDays(const market::MarketModel& model);
// The stamp of a day's time file (a version token, not a digest: one time file announces four files).
std::string ExecStatStamp(const market::MarketModel& model, int32_t day);
// The rows of data file |file| (index into kExecStatDataFiles) of |day|.
std::vector<StatExecStock> ExecStatRows(const market::MarketModel& model, int32_t day, int file);

// "/manage/<day>/<name>" of every published day, made on request.
void PublishExecStatFiles(FileHosts& hosts, std::shared_ptr<const market::MarketModel> model);

}  // namespace qrvl_testing::web
