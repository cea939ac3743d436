#include <gtest/gtest.h>

#include "data_center/security_id.h"
#include "data_center/store/tests/cache_files_fixture.h"
#include "data_center/trade_date.h"

namespace data_center {
namespace {

using data_center_testing::CacheFilesTest;
using data_center_testing::SixDigits;

constexpr int kCodes = 5000;

TEST_F(CacheFilesTest, EveryFileOfAGeneratedMarketRoundTrips) {
  SetCurrentTradeDate(20991231);
  WriteBody(Cache(kFileStkInfo2), netfw::EncodeCodeTableBody, data_center_testing::CodeTable(kCodes));
  WriteBody(Cache(kFileCaiwu), netfw::EncodeCWDataBody, data_center_testing::Finance(kCodes));
  WriteBody(Cache(kFileBaseInfo), netfw::EncodeBaseInfoBody, data_center_testing::BaseInfo(kCodes));
  WriteBody(Cache(kFileVersion), netfw::EncodeVerDataBody, data_center_testing::Versions(kCodes));
  WriteBody(Cache(kFileChuquan), netfw::EncodeQXDataBody, data_center_testing::ExRights(kCodes));
  WriteBody(Cache(kFileMFlow), netfw::EncodeMFlowBody, data_center_testing::MoneyFlow(kCodes));
  WriteBody(Cache(kFileMFlowEx), netfw::EncodeMFlowBody, data_center_testing::MoneyFlow(kCodes));
  WriteBody(Cache(kFileHisMFlow), netfw::EncodeHisMFlowBody, data_center_testing::HisFlow(kCodes, 20240102));
  WriteBody(Cache(kFileTodayMFlow), netfw::EncodeHisMFlowBody, data_center_testing::HisFlow(kCodes, 20240103));
  std::string shares;
  for (int i = 0; i < kCodes; ++i) shares += data_center_testing::ShareRecord(100600000 + i, 20200101, 1000 + i, 800 + i);
  shares += data_center_testing::ShareRecord(200000001, 20200101, 5, 5);  // another market's record
  WriteRaw(Cache(kFileShareChgHis), shares);

  ASSERT_TRUE(market_->LoadData());
  EXPECT_EQ("CHK", market_->GetCheckCode());
  ASSERT_EQ(static_cast<size_t>(kCodes), market_->CodeTable().size());
  for (int i = 0; i < kCodes; i += 1) {
    const std::string code = SixDigits(600000 + i);
    SCOPED_TRACE(code);
    MarketCodeInfo entry;
    ASSERT_TRUE(market_->GetStockUpInfo(code, entry));
    EXPECT_EQ("NAME" + std::to_string(i), entry.sName);
    EXPECT_EQ(-i, entry.lVolumeBase);
    EXPECT_EQ(i * 3, entry.iAttribute);
    EXPECT_EQ(100, entry.shtLotSize);
    EXPECT_EQ(2, entry.cDecimals);

    CWDataItem cw;
    ASSERT_TRUE(market_->GetCWData(code, cw));
    EXPECT_EQ(1e8 + i, cw.dTotalShares);
    EXPECT_EQ(i + 0.5, cw.dValue12);
    EXPECT_EQ(-i, cw.dUndistProfit);
    EXPECT_EQ("IND" + std::to_string(i % 7), cw.sIndustry);
    EXPECT_EQ(1000 + i, cw.lVersion);
    EXPECT_EQ(i * 0.01, cw.dDynamicEps);

    StockBaseInfo base;
    ASSERT_TRUE(market_->GetBaseInfo(code, base));
    EXPECT_EQ(i + 0.25, base.dPe);
    EXPECT_EQ(i * 2.0, base.dPb);
    EXPECT_EQ(1, base.cFlag9);
    EXPECT_EQ((std::vector<double>{13, 0, 14, 0, 16, 17}), std::vector<double>(base.dExtra, base.dExtra + 6));

    ASSERT_EQ(1u, market_->LocalVersions().count(StringHashNoCase(code.c_str())));
    const StockVerInfo& ver = market_->LocalVersions().at(StringHashNoCase(code.c_str()));
    EXPECT_EQ(i + 1, ver.lCWVersion);
    EXPECT_EQ(i + 3, ver.lLTGVersion);

    std::vector<QXItem> qx;
    ASSERT_TRUE(market_->GetQXInfo(code, qx));
    ASSERT_EQ(3u, qx.size());
    EXPECT_EQ(20220101, qx[2].lDate);
    EXPECT_EQ(i + 1, qx[1].dCashPer10);
    EXPECT_EQ(3, qx[2].iKind);

    structs::HStockHq hq;
    ASSERT_TRUE(market_->GetCurrStockData(code, hq));
    for (int slot = 0; slot < 5; ++slot) {
      EXPECT_EQ(7, hq.mfPeriods[slot].dFlowTotal);          // main-force net of the extended file
      EXPECT_EQ(10 + i - 4 + 5, hq.mfPeriods[5 + slot].dFlowTotal);  // two largest nets
      EXPECT_EQ(10 + i, hq.mfPeriods[5 + slot].dFlow[0]);
    }

    HisMFlowInfo day;
    ASSERT_TRUE(market_->GetCurrStockHisMFlowDataByDate(code, 20240103, day));
    EXPECT_EQ(12288 + i, day.dValue[1]);
    ASSERT_TRUE(market_->GetCurrStockHisMFlowDataByDate(code, 20240102, day));
    EXPECT_EQ(20480 + i, day.dValue[2]);

    ShareChgInfo share;
    ASSERT_TRUE(market_->GetHistoryShareChgData(code, share));
    ASSERT_EQ(1u, share.vFirst.size());
    EXPECT_EQ(1000 + i, share.vFirst[0].lValue);
    EXPECT_EQ(800 + i, share.vSecond[0].lValue);
  }
  ShareChgInfo other;
  EXPECT_FALSE(market_->GetHistoryShareChgData("000001", other));
}

TEST_F(CacheFilesTest, StoredVersionsReadBackFromTheFile) {
  market_->UpdateVerInfo({{1, "600000", 4, 5, 6}, {1, "600001", 7, 8, 9}});
  market_->CompareVerInfo();
  market_->StoreVerInfo(4);
  auto fresh = MakeMarket();
  ASSERT_TRUE(fresh->LoadData_Ver());
  ASSERT_EQ(2u, fresh->LocalVersions().size());
  const StockVerInfo& v = fresh->LocalVersions().at(StringHashNoCase("600001"));
  EXPECT_EQ(7, v.lCWVersion);
  EXPECT_EQ(0, v.lQXVersion);
  EXPECT_EQ(0, v.lLTGVersion);
  EXPECT_EQ(1, v.shtMarket);
}

}  // namespace
}  // namespace data_center
