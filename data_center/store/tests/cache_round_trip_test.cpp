/*
 * Writes the cache files of a generated market, loads them through CMarket and compares what its
 * queries return with the generated values. The first test covers the different kinds of file with
 * values computed from the stock's index, the second fills the money-flow files with random rows
 * and compares whole quotes, and the third has one market store its versions and another read
 * them. Disk files are the only link between writing and reading, so encoding, loading and lookup
 * are tested together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "data_center/security_id.h"
#include "data_center/store/tests/cache_files_fixture.h"
#include "data_center/trade_date.h"

namespace data_center {
namespace {

using data_center_testing::CacheFilesTest;
using data_center_testing::SixDigits;

constexpr int kCodes = 5000;

TEST_F(CacheFilesTest, EveryFileOfAGeneratedMarketRoundTrips) {
  // Later than every date in the generated records, so none of them lies in the future.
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
  // Identifier 100600000 + i must read back under code 600000 + i, so the leading 1 is no part of
  // the code.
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
    // ASSERT for the lookups and EXPECT for the values: a missing record ends the test, while a
    // wrong field lets the remaining fields be reported as well.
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
    // Exact comparison is right here. The product is rounded, but the generator computed the same
    // expression, so a difference means that bits were lost on the way through the file.
    EXPECT_EQ(i * 0.01, cw.dDynamicEps);

    StockBaseInfo base;
    ASSERT_TRUE(market_->GetBaseInfo(code, base));
    EXPECT_EQ(i + 0.25, base.dPe);
    EXPECT_EQ(i * 2.0, base.dPb);
    EXPECT_EQ(1, base.cFlag9);
    EXPECT_EQ((std::vector<double>{13, 0, 14, 0, 16, 17}), std::vector<double>(base.dExtra, base.dExtra + 6));

    // The map is keyed by the hash of the code. The count comes first because at() throws on a
    // missing key.
    ASSERT_EQ(1u, market_->LocalVersions().count(StringHashNoCase(code.c_str())));
    const StockVerInfo& ver = market_->LocalVersions().at(StringHashNoCase(code.c_str()));
    EXPECT_EQ(i + 1, ver.lCWVersion);
    EXPECT_EQ(i + 3, ver.lLTGVersion);

    std::vector<QXItem> qx;
    ASSERT_TRUE(market_->GetQXInfo(code, qx));
    ASSERT_EQ(3u, qx.size());
    // The third event is dated 20200101 + 2 * 10000 and has kind 1 + 2; the second carries cash of
    // i + 1.
    EXPECT_EQ(20220101, qx[2].lDate);
    EXPECT_EQ(i + 1, qx[1].dCashPer10);
    EXPECT_EQ(3, qx[2].iKind);

    structs::HStockHq hq;
    ASSERT_TRUE(market_->GetCurrStockData(code, hq));
    // Slots 0 to 4 come from the extended file and slots 5 to 9 from the plain one, in the same
    // order of periods. For stock 0 the plain total is (10 - 4) + (8 - 3) = 11.
    for (int slot = 0; slot < 5; ++slot) {
      EXPECT_EQ(7, hq.mfPeriods[slot].dFlowTotal);          // main-force net of the extended file
      EXPECT_EQ(10 + i - 4 + 5, hq.mfPeriods[5 + slot].dFlowTotal);  // two largest nets
      EXPECT_EQ(10 + i, hq.mfPeriods[5 + slot].dFlow[0]);
    }

    HisMFlowInfo day;
    // The two dates were written to two different files, so both must be merged under the code.
    // Index 1 is column 12288 and index 2 is column 20480.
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
  // The odd record's code is asked for in this market, where it must not turn up.
  EXPECT_FALSE(market_->GetHistoryShareChgData("000001", other));
}

// The money-flow files are what fills the stored quotes at a load. Seeded values differ in
// every code and period, so a row handed to the wrong code, two rows sharing storage, or a row
// lost while the store grows past its reserve shows as a quote that does not read back whole.
TEST_F(CacheFilesTest, SeededMoneyFlowOfEveryCodeReadsBackWhole) {
  // A fixed seed gives the same data on each run with the same standard library, so a failure can
  // be repeated.
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> amount(-1e7, 1e7);
  std::bernoulli_distribution delivered(0.8);
  static const int32_t kPeriods[] = {32, 64, 128, 256, 288};
  // The table's codes, and codes beyond it that only the money-flow files know of: they get
  // their rows too, past the room reserved for the table.
  constexpr int kBeyondTable = 700;
  std::vector<netfw::MFlowData> plain, extended;
  for (int i = 0; i < kCodes + kBeyondTable; ++i) {
    for (int32_t period : kPeriods) {
      for (auto* file : {&plain, &extended}) {
        // About one row in five is left out, separately for each file, so many quotes have slots
        // that must keep their "no value" state.
        if (!delivered(rng)) continue;
        netfw::MFlowData r;
        r.iPeriod = period;
        r.shtMarket = 1;
        r.sCode = SixDigits(600000 + i);
        for (double* v : {&r.dIn1, &r.dOut1, &r.dIn2, &r.dOut2, &r.dIn3, &r.dOut3, &r.dIn4, &r.dOut4,
                          &r.dValue12, &r.dNet12})
          *v = amount(rng);
        file->push_back(r);
      }
    }
  }
  // The extended file in another order: its lookups find rows the plain file made.
  std::shuffle(extended.begin(), extended.end(), rng);

  // What each code's quote must read back as: the "no value" quote with the slots filled.
  std::map<std::string, structs::HStockHq> expected;
  // Builds the expectation with the market's own slot functions. The test therefore checks which
  // row reaches which quote and slot, not the arithmetic inside those functions.
  const auto fill = [&expected](const std::vector<netfw::MFlowData>& records, bool is_extended) {
    for (const netfw::MFlowData& r : records) {
      structs::MoneyFlowBlock block;
      block.iFlowDate = r.iPeriod;
      block.shtMarket = r.shtMarket;
      block.sCode = r.sCode;
      const double values[10] = {r.dIn1, r.dOut1, r.dIn2, r.dOut2, r.dIn3, r.dOut3, r.dIn4, r.dOut4, r.dValue12, r.dNet12};
      std::copy(values, values + 10, block.dFlow);
      // The search cannot fail, since the periods were drawn from this same list. Period 256 is at
      // index 3, so it fills slot 3 from the extended file and slot 8 from the plain one.
      const int slot = static_cast<int>(std::find(std::begin(kPeriods), std::end(kPeriods), r.iPeriod) - kPeriods);
      // The first row of a code creates its default quote, and later rows fill further slots of
      // the same one.
      structs::HStockHq& hq = expected[r.sCode];
      if (is_extended)
        CMarket::FillMFlowSlotEx(block, CMarket::FlowStamp::kPeriodCode, hq.mfPeriods[slot]);
      else
        CMarket::FillMFlowSlot(block, CMarket::FlowStamp::kPeriodCode, hq.mfPeriods[5 + slot]);
    }
  };
  fill(plain, false);
  fill(extended, true);

  WriteBody(Cache(kFileStkInfo2), netfw::EncodeCodeTableBody, data_center_testing::CodeTable(kCodes));
  WriteBody(Cache(kFileBaseInfo), netfw::EncodeBaseInfoBody, data_center_testing::BaseInfo(kCodes));
  WriteBody(Cache(kFileMFlow), netfw::EncodeMFlowBody, plain);
  WriteBody(Cache(kFileMFlowEx), netfw::EncodeMFlowBody, extended);

  // The second load clears the rows of the first and builds them again.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "first load" : "reload");
    ASSERT_TRUE(market_->LoadData());
    int read_back = 0;
    // The ten extra codes, 605700 to 605709, have no rows in either file and must be reported as
    // not stored.
    for (int i = 0; i < kCodes + kBeyondTable + 10; ++i) {
      const std::string code = SixDigits(600000 + i);
      structs::HStockHq hq;
      const bool stored = market_->GetCurrStockData(code, hq);
      const auto want = expected.find(code);
      // Compares presence in both directions: a lost quote fails, and so does one that no row
      // accounts for.
      ASSERT_EQ(want != expected.end(), stored) << code;
      if (!stored) continue;
      ASSERT_TRUE(SameQuote(want->second, hq)) << code;
      ++read_back;
    }
    // Guards the loop itself: each expected quote must have been reached and compared once.
    EXPECT_EQ(expected.size(), static_cast<size_t>(read_back));
  }
}

TEST_F(CacheFilesTest, StoredVersionsReadBackFromTheFile) {
  market_->UpdateVerInfo({{1, "600000", 4, 5, 6}, {1, "600001", 7, 8, 9}});
  market_->CompareVerInfo();
  // The test expects this call to save the finance version alone: for 600001 the 7 comes back,
  // while the reported 8 and 9 read as 0.
  market_->StoreVerInfo(4);
  // The first market still holds the versions in memory, so only a new one proves that they
  // reached the file.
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
