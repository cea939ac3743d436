/*
 * Checks how a market store keeps daily money-flow values and answers queries by column, by date
 * and by code. The fixture fills the code table first, with one code per type, and each test then
 * merges single values and reads them back. Merging depends on that table: a code it lacks, or one
 * whose type is not among the five kept, leaves no record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/store/market.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

MarketCodeInfo Entry(const std::string& code, int16_t type) {
  MarketCodeInfo entry;
  entry.sCode = code;
  entry.shtType = type;
  entry.sName = "N" + code;
  return entry;
}

class HisMFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    market_.SetMarket(1);
    std::vector<MarketCodeInfo> codes;
    for (int16_t type : {1, 2, 3, 4, 6, 7, 8, 9, 10, 22, 70})
      codes.push_back(Entry("T" + std::to_string(type), type));
    market_.UpdateMarketCodes(codes);
  }

  // A row carries its date in iValue, so a result reads as T2@20240102. The query must return true
  // even when it lists nothing.
  std::vector<std::string> DatesOf(const std::string& code, int32_t column) {
    std::vector<StkNameInfo> rows;
    EXPECT_TRUE(market_.GetStockHisMFlowByColumn(code, column, rows));
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.sCode + "@" + std::to_string(row.iValue));
    return out;
  }

  CMarket market_;
};

TEST_F(HisMFlowTest, OnlyTheFiveAShareTypesAreKept) {
  for (int16_t type : {1, 2, 3, 4, 6, 7, 8, 9, 10, 22, 70})
    market_.MergeHisMFlow(8192, 1, "T" + std::to_string(type), 20240102, 5);
  market_.MergeHisMFlow(8192, 1, "UNKNOWN", 20240102, 5);
  std::vector<StkNameInfo> rows;
  ASSERT_TRUE(market_.GetHisMFlowStocksByDate(20240102, 8192, rows));
  std::vector<std::string> codes;
  for (const auto& row : rows) {
    codes.push_back(row.sCode);
    EXPECT_EQ(20240102, row.iValue);
    EXPECT_EQ("N" + row.sCode, row.sName);
  }
  // Expected in string order, so T10 stands before T2.
  EXPECT_EQ((std::vector<std::string>{"T10", "T2", "T4", "T7", "T9"}), codes);
}

// Column 8192 fills dValue[0], 12288 dValue[1] and 20480 dValue[2]. On 20240104 T2 gets -2 and 3
// but nothing for 8192, so dValue[0] reads 7654321, the mark of a missing value. Merging that mark
// on 20240103 therefore lists no date, while a negative value counts.
TEST_F(HisMFlowTest, ColumnsSelectTheirValueAndZeroOrMissingDoNotCount) {
  market_.MergeHisMFlow(8192, 1, "T2", 20240102, 1.5);
  market_.MergeHisMFlow(12288, 1, "T2", 20240102, 0);
  market_.MergeHisMFlow(20480, 1, "T2", 20240103, 7654321);
  market_.MergeHisMFlow(12288, 1, "T2", 20240104, -2);
  market_.MergeHisMFlow(4096, 1, "T2", 20240105, 9);  // no such column: nothing stored
  market_.MergeHisMFlow(20480, 1, "T2", 20240104, 3);
  market_.MergeHisMFlow(8192, 1, "T3", 20240104, 3);  // a B share is not kept

  EXPECT_EQ((std::vector<std::string>{"T2@20240102"}), DatesOf("T2", 8192));
  EXPECT_EQ((std::vector<std::string>{"T2@20240104"}), DatesOf("T2", 12288));
  EXPECT_EQ((std::vector<std::string>{"T2@20240104"}), DatesOf("T2", 20480));
  EXPECT_TRUE(DatesOf("T2", 4096).empty());
  EXPECT_TRUE(DatesOf("T3", 8192).empty());  // true, nothing listed, for other types

  HisMFlowInfo record;
  ASSERT_TRUE(market_.GetCurrStockHisMFlowDataByDate("T2", 20240104, record));
  EXPECT_EQ(-2, record.dValue[1]);
  EXPECT_EQ(3, record.dValue[2]);
  EXPECT_EQ(7654321, record.dValue[0]);
  // The bad column created its date but no record.
  std::vector<StkNameInfo> rows;
  EXPECT_TRUE(market_.GetHisMFlowStocksByDate(20240105, 8192, rows));
  EXPECT_TRUE(rows.empty());
  // False means a date that was not merged or a code not in the table, as opposed to true with no
  // rows.
  EXPECT_FALSE(market_.GetHisMFlowStocksByDate(20240201, 8192, rows));
  EXPECT_FALSE(market_.GetStockHisMFlowByColumn("T99", 8192, rows));
}

// The two messages differ in one letter, HisMFLow for a missing date and HisMFlow for a code
// missing on a known date, so their spelling matters here.
TEST_F(HisMFlowTest, MissingDateAndMissingCodeLogApart) {
  market_.MergeHisMFlow(8192, 1, "T2", 20240102, 1.5);
  data_center_testing::LogLines log;
  HisMFlowInfo record;
  EXPECT_FALSE(market_.GetCurrStockHisMFlowDataByDate("T2", 20240103, record));
  EXPECT_FALSE(market_.GetCurrStockHisMFlowDataByDate("T7", 20240102, record));
  EXPECT_TRUE(log.Contains("[CMarket::GetCurrStockHisMFlowDataByDate] no HisMFLow,code:T2,market:1,date:20240103"));
  EXPECT_TRUE(log.Contains("[CMarket::GetCurrStockHisMFlowDataByDate] no HisMFlow,code:T7,market:1,date:20240102"));
}

}  // namespace
}  // namespace data_center
