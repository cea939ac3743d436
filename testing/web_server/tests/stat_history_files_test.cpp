// The statistics history files of the whole seeded market as the client's store reads them: the
// same days in every file, each day's securities counted once in the breadth and once in each
// period's distribution, and the ranges' counts in the field the range's sign names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "data_center/blocks/record_file_parsers.h"
#include "testing/http_server/http_test_server.h"
#include "testing/market/market_model.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/stat_history_files.h"

namespace qrvl_testing::web {
namespace {

using data_center::UdeRecord;

std::vector<UdeRecord> Records(const std::map<std::string, std::string>& files, const std::string& name) {
  const auto it = files.find(name);
  if (it == files.end()) return {};
  const std::string bytes = GunzipForTest(it->second);
  return data_center::ParseUdeRecords(bytes.data(), bytes.size());
}

TEST(StatHistoryFilesTest, EveryDayCountsEachSecurityOnceInEveryFile) {
  const auto model = market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  const auto files = MakeWholeMarketFiles(*model);
  const std::vector<UdeRecord> breadth = Records(files, "ude_day_900888002.dat.gz");
  const std::vector<UdeRecord> breaks = Records(files, "ude_day_900888003.dat.gz");

  std::map<int32_t, int32_t> counted;  // date -> securities with a bar that day
  std::set<int32_t> dates;
  for (const UdeRecord& r : breadth) {
    dates.insert(r.key);
    if (r.kind == 1) {
      counted[r.key] = data_center::UdeFirstCount(r) + data_center::UdeSecondCount(r) + data_center::UdeThirdCount(r);
      EXPECT_GT(data_center::UdeFirstCount(r), 0) << r.key;
      EXPECT_GT(data_center::UdeSecondCount(r), 0) << r.key;
    } else {
      ASSERT_EQ(3, r.kind);
    }
  }
  ASSERT_EQ(120u, dates.size());
  EXPECT_LT(*dates.rbegin(), model->trade_date());
  std::set<int32_t> break_dates;
  for (const UdeRecord& r : breaks) {
    break_dates.insert(r.key);
    EXPECT_TRUE(r.kind == 7 || r.kind == 8);
    EXPECT_LE(data_center::UdeFirstCount(r) + data_center::UdeSecondCount(r), counted[r.key]);
  }
  EXPECT_EQ(dates, break_dates);

  for (const char* name : {"ude_percent_day_900888201.dat.gz", "ude_percent_day_900888202.dat.gz",
                           "ude_percent_day_900888203.dat.gz"}) {
    SCOPED_TRACE(name);
    std::map<int32_t, int32_t> sums;
    std::set<int32_t> ranges;
    for (const UdeRecord& r : Records(files, name)) {
      const int32_t range = data_center::UdeRangeIndex(r);
      ASSERT_GE(range, -20);
      ASSERT_LE(range, 20);
      ranges.insert(range);
      const int32_t a = data_center::UdeFirstCount(r), b = data_center::UdeSecondCount(r),
                    c = data_center::UdeThirdCount(r);
      // The count sits in the one field the range's sign names.
      EXPECT_EQ(range > 0 ? a : range < 0 ? b : c, a + b + c);
      EXPECT_GT(a + b + c, 0);
      sums[r.key] += a + b + c;
    }
    EXPECT_EQ(counted, sums);
    EXPECT_GT(ranges.size(), 3u);
  }
}

}  // namespace
}  // namespace qrvl_testing::web
