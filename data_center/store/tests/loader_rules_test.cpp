/*
 * Checks what the loaders of a market's cache files drop, clean or derive on the way into the
 * store. Each test takes generated records, bends a few fields to hit a rule, writes them to the
 * cache path, runs the loader and reads the result back through the market's queries. The files
 * must be written before the load call, and settings a loader consults, such as the trade date,
 * must be in place by then too.
 */
#include <gtest/gtest.h>

#include "data_center/store/tests/cache_files_fixture.h"
#include "data_center/trade_date.h"

namespace data_center {
namespace {

using data_center_testing::CacheFilesTest;
using data_center_testing::ShareRecord;

// Rows 2 and 3 get types 3 and 8 and disappear, which leaves three of five. Names lose blanks at
// both ends and end at the first NUL; a name of blanks becomes empty but keeps its row.
TEST_F(CacheFilesTest, CodeTableDropsBSharesAndCleansNames) {
  netfw::RegCodesData table = data_center_testing::CodeTable(5);
  table.vCodes[0].sName = "  PAYH\t";
  // The explicit length 5 keeps the NUL and the CD behind it, which a plain literal would lose.
  table.vCodes[1].sName = std::string("AB\0CD", 5);
  table.vCodes[2].shtType = 3;
  table.vCodes[3].shtType = 8;
  table.vCodes[4].sName = " \r\n";
  WriteBody(Cache(kFileStkInfo2), netfw::EncodeCodeTableBody, table);
  ASSERT_TRUE(market_->LoadData_MB());
  market_->BuildCodeIndex();
  std::vector<std::string> names;
  for (const MarketCodeInfo& e : market_->CodeTable()) names.push_back(e.sName);
  EXPECT_EQ((std::vector<std::string>{"PAYH", "AB", ""}), names);
  EXPECT_FALSE(market_->IsStockCodeExist("600002"));
}

// The text is the earnings figure with two decimals. Period 12 adds a two-byte mark, period 7 adds
// none, so 1.234 gives 1.23. With total shares of 0 the text is empty even though dEps is 0.5.
TEST_F(CacheFilesTest, EarningsTextCarriesTheReportMark) {
  std::vector<netfw::CWData> records = data_center_testing::Finance(3);
  records[0].dEps = 0.5;
  records[0].lReportPeriod = 12;
  records[1].dEps = 0.5;
  records[1].dTotalShares = 0;
  records[2].dEps = 1.234;
  records[2].lReportPeriod = 7;
  WriteBody(Cache(kFileCaiwu), netfw::EncodeCWDataBody, records);
  ASSERT_TRUE(market_->LoadData_CW());
  const struct {
    const char* code;
    std::string text;
  } cases[] = {{"600000", "0.50\xA2\xDC"}, {"600001", ""}, {"600002", "1.23"}};
  for (const auto& c : cases) {
    CWDataItem out;
    ASSERT_TRUE(market_->GetCWData(c.code, out));
    EXPECT_EQ(c.text, out.sEarningsText) << c.code;
  }
}

TEST_F(CacheFilesTest, ExRightsAfterTheTradeDateAreDropped) {
  std::vector<netfw::QXData> records = data_center_testing::ExRights(1);
  records[0].vItems[0].lDate = 20240310;
  records[0].vItems[1].lDate = 20240311;
  records[0].vItems[2].lDate = 20240309;
  WriteBody(Cache(kFileChuquan), netfw::EncodeQXDataBody, records);
  // The trade date itself still counts: 20240310 stays and 20240311 goes. The remaining items keep
  // their file order, so 20240309 moves up to index 1.
  SetCurrentTradeDate(20240310);
  ASSERT_TRUE(market_->LoadData_QX());
  std::vector<QXItem> items;
  ASSERT_TRUE(market_->GetQXInfo("600000", items));
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(20240310, items[0].lDate);
  EXPECT_EQ(20240309, items[1].lDate);
}

// Three period codes go in and two slots are filled: 32 goes to slot 0, 288 to slot 4, and 47
// matches no slot. A slot still holding kInvalidDouble was not filled.
TEST_F(CacheFilesTest, MoneyFlowFilesFillSlotsByPeriodAndIgnoreOthers) {
  std::vector<netfw::MFlowData> records = data_center_testing::MoneyFlow(1);
  records.resize(2);  // periods 32 and 64
  records[1].iPeriod = 47;
  records.push_back(records[0]);
  records.back().iPeriod = 288;
  WriteBody(Cache(kFileMFlowEx), netfw::EncodeMFlowBody, records);
  ASSERT_TRUE(market_->LoadData_MFlowEx());
  structs::HStockHq hq;
  ASSERT_TRUE(market_->GetCurrStockData("600000", hq));
  std::vector<int> filled;
  for (int i = 0; i < structs::HStockHq::kFlowPeriods; ++i)
    if (hq.mfPeriods[i].dFlowTotal != structs::kInvalidDouble) filled.push_back(i);
  EXPECT_EQ((std::vector<int>{0, 4}), filled);
  // The period code is no date.
  EXPECT_EQ(structs::kInvalidInt32, hq.mfPeriods[0].iFlowDate);
  EXPECT_EQ(structs::kInvalidInt32, hq.mfFlow.iFlowDate);
}

TEST_F(CacheFilesTest, HistoryMoneyFlowKeepsOnlyAShares) {
  netfw::RegCodesData table = data_center_testing::CodeTable(3);
  table.vCodes[1].shtType = 1;  // an index
  WriteBody(Cache(kFileStkInfo2), netfw::EncodeCodeTableBody, table);
  std::vector<netfw::HisMFlowData> history = data_center_testing::HisFlow(3, 20240102);
  history.push_back(history[0]);
  history.back().sCode = "900901";  // a B share: not in the loaded table
  WriteBody(Cache(kFileHisMFlow), netfw::EncodeHisMFlowBody, history);
  // The day's file joins the same history, so 600000 answers for 20240102 and for 20240103.
  WriteBody(Cache(kFileTodayMFlow), netfw::EncodeHisMFlowBody, data_center_testing::HisFlow(1, 20240103));
  ASSERT_TRUE(market_->LoadData());
  HisMFlowInfo out;
  EXPECT_TRUE(market_->GetCurrStockHisMFlowDataByDate("600000", 20240102, out));
  EXPECT_TRUE(market_->GetCurrStockHisMFlowDataByDate("600000", 20240103, out));
  EXPECT_FALSE(market_->GetCurrStockHisMFlowDataByDate("600001", 20240102, out));
  EXPECT_FALSE(market_->GetCurrStockHisMFlowDataByDate("900901", 20240102, out));
}

TEST_F(CacheFilesTest, ShareCapitalSeriesAddOnlyChangedFigures) {
  // The leading digits are the market and the last six the code, so 100600000 is 600000 of market
  // 1 and 200000001 belongs elsewhere. Each figure has its own series: 1000, 1000, 1200 adds dates
  // in 2020 and 2022, and 800, 900, 900 in 2020 and 2021.
  std::string base = ShareRecord(100600000, 20200101, 1000, 800) + ShareRecord(100600000, 20210101, 1000, 900) +
                     ShareRecord(200000001, 20210101, 7, 7) + ShareRecord(100600000, 20220101, 1200, 900) +
                     ShareRecord(1600001, 20200101, 5, 6);  // prefix 1 is market 1 as well
  WriteRaw(Cache(kFileShareChgHis), base);
  WriteRaw(market_->ShareChgIncreasePath(),
           ShareRecord(100600000, 20230101, 1200, 950) + ShareRecord(100600002, 20230101, 1, 2));
  ASSERT_TRUE(market_->LoadData_ShareChg_Base());
  // Loaded after the base, since new records are compared with the last stored figures: 1200 is
  // unchanged and adds nothing, while 950 adds 20230101. Code 600002, absent from the base, starts
  // its own series.
  ASSERT_TRUE(market_->LoadData_ShareChg_Increase());
  ShareChgInfo out;
  ASSERT_TRUE(market_->GetHistoryShareChgData("600000", out));
  auto dates = [](const std::vector<ShareChgItem>& series) {
    std::vector<int32_t> d;
    for (const auto& item : series) d.push_back(item.iDate);
    return d;
  };
  EXPECT_EQ((std::vector<int32_t>{20200101, 20220101}), dates(out.vFirst));
  EXPECT_EQ((std::vector<int32_t>{20200101, 20210101, 20230101}), dates(out.vSecond));
  EXPECT_TRUE(market_->GetHistoryShareChgData("600001", out));
  ASSERT_TRUE(market_->GetHistoryShareChgData("600002", out));
  EXPECT_EQ(1, out.shtMarket);
  EXPECT_EQ(2, out.vSecond[0].lValue);
  EXPECT_FALSE(market_->GetHistoryShareChgData("000001", out));
}

}  // namespace
}  // namespace data_center
