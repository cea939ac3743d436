// Quote-service answers handed to the engine as they arrive: each entry becomes the store's
// record, read back through the engine's queries.
#include <gtest/gtest.h>

#include "data_center/store/tests/engine_fixture.h"

namespace {

using data_center_testing::EngineTree;
using namespace data_center;

class AnswerUpdatesTest : public EngineTree {
 protected:
  // A fatal failure in SetUp makes the test framework skip the test body, so no test runs against
  // an engine that did not start.
  void SetUp() override {
    EngineTree::SetUp();
    ASSERT_TRUE(InitEngine());
  }
};

TEST_F(AnswerUpdatesTest, FinanceAndBaseInformationKeepEveryField) {
  structs::GetCWData_ans finance;
  netfw::CWData cw;
  cw.shtMarket = 1;
  cw.sCode = "600000";
  cw.iListDate = 19991110;
  cw.dTotalShares = 2935208.0;
  cw.dEps = 1.5;
  cw.dUndistProfit = -7.25;
  cw.lReportPeriod = 9;
  cw.sIndustry = "bank";
  cw.lVersion = 42;
  cw.dDynamicEps = 2.0;
  finance.push_back(cw);
  // This record has earnings of 3.0 but leaves the share count at its default, so the empty text
  // expected below cannot come from missing earnings.
  netfw::CWData no_shares;
  no_shares.shtMarket = 1;
  no_shares.sCode = "600001";
  no_shares.dEps = 3.0;
  no_shares.lReportPeriod = 12;
  finance.push_back(no_shares);
  engine_->UpdateCWInfo(1, finance);

  CWDataItem item;
  ASSERT_TRUE(engine_->GetCWData(1, "600000", item));
  EXPECT_EQ(1, item.shtMarket);
  EXPECT_EQ(19991110, item.iListDate);
  EXPECT_DOUBLE_EQ(2935208.0, item.dTotalShares);
  EXPECT_DOUBLE_EQ(-7.25, item.dUndistProfit);
  EXPECT_EQ(9, item.lReportPeriod);
  EXPECT_EQ("bank", item.sIndustry);
  EXPECT_EQ(42, item.lVersion);
  EXPECT_DOUBLE_EQ(2.0, item.dDynamicEps);
  EXPECT_EQ("1.50\xA2\xDB", item.sEarningsText);  // the third-quarter mark
  // The item still holds the first stock's values, so the empty text expected next also shows that
  // a query overwrites what was there.
  ASSERT_TRUE(engine_->GetCWData(1, "600001", item));
  EXPECT_EQ("", item.sEarningsText);  // no share count, no earnings text
  // The same code under another market must miss: the finance record was handed in for market 1
  // alone.
  EXPECT_FALSE(engine_->GetCWData(0, "600000", item));

  structs::GetStockBaseBatch_ans base;
  netfw::BaseInfoData b;
  b.shtMarket = 0;
  b.sCode = "000001";
  b.sName = "PAYH";
  b.dPe = 6.5;
  b.cValue9 = 1;
  b.cValue10 = 2;
  b.dPb = 0.7;
  b.dValue13 = 13;
  b.dValue14 = 14;
  b.dValue15 = 15;
  b.dPrice16 = 16;
  b.dPrice17 = 17;
  base.push_back(b);
  engine_->UpdateBaseInfo(0, base);
  StockBaseInfo info;
  ASSERT_TRUE(engine_->GetBaseInfo(0, "000001", info));
  EXPECT_EQ("PAYH", info.sText);
  EXPECT_DOUBLE_EQ(6.5, info.dPe);
  EXPECT_EQ(1, info.cFlag9);
  EXPECT_EQ(2, info.cFlag10);
  EXPECT_DOUBLE_EQ(0.7, info.dPb);
  // Slots 0, 2, 4 and 5 take dValue13, dValue14, dPrice16 and dPrice17. Slots 1 and 3 stay 0, and
  // the 15 set in dValue15 is expected in none of them.
  const double extra[6] = {13, 0, 14, 0, 16, 17};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(extra[i], info.dExtra[i]) << i;
}

TEST_F(AnswerUpdatesTest, ExRightsTakeTheWholeListAndReplaceTheOldOne) {
  auto event = [](int64_t date, double cash, netfw::QXChangeType kind) {
    netfw::QXItemData item;
    item.lDate = date;
    item.dCashPer10 = cash;
    item.eChangeType = kind;
    return item;
  };
  structs::GetQXData_ans answer;
  netfw::QXData stock;
  stock.shtMarket = 1;
  stock.sCode = "600000";
  // A future event stays: the answer is taken whole.
  stock.vItems = {event(20200101, 2.5, netfw::kQXCashDividend),
                  event(29991231, 0, netfw::kQXRightsIssue)};
  answer.push_back(stock);
  engine_->UpdateQXInfo(1, answer);
  std::vector<QXItem> items;
  ASSERT_TRUE(engine_->GetQXInfo(1, "600000", items));
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(20200101, items[0].lDate);
  EXPECT_DOUBLE_EQ(2.5, items[0].dCashPer10);
  EXPECT_EQ(netfw::kQXRightsIssue, items[1].iKind);

  // One event replaces two for the same stock: a merge would give three items, and an old tail
  // left in place would give two, so the size of 1 rules out both.
  answer[0].vItems = {event(20210101, 1.0, netfw::kQXBonusShares)};
  engine_->UpdateQXInfo(1, answer);
  ASSERT_TRUE(engine_->GetQXInfo(1, "600000", items));
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(20210101, items[0].lDate);
}

TEST_F(AnswerUpdatesTest, VersionsDecideWhatIsOutOfDate) {
  structs::GetCWVer_ans versions;
  netfw::VerData v;
  // The test hands in version numbers but no finance or share records for this stock, so the
  // reported versions 3 and 5 must put it on both lists.
  v.shtMarket = 0;
  v.sCode = "000001";
  v.lCWVersion = 3;
  v.lQXVersion = 4;
  v.lLTGVersion = 5;
  versions.push_back(v);
  engine_->UpdateVerInfo(0, versions);
  std::vector<structs::StkInfo> cw, ltg;
  engine_->GetNeedUpdateCW(0, cw);
  engine_->GetNeedUpdateLTG(0, ltg);
  ASSERT_EQ(1u, cw.size());
  EXPECT_EQ(0, cw[0].market);
  EXPECT_EQ("000001", cw[0].code);
  EXPECT_EQ(1u, ltg.size());

  // Nothing reported for the market: nothing is due.
  engine_->UpdateVerInfo(0, structs::GetCWVer_ans());
  // The vector still holds the entry of the first query, so finding it empty also shows that the
  // query replaces its output and does not append.
  engine_->GetNeedUpdateCW(0, cw);
  EXPECT_TRUE(cw.empty());
}

}  // namespace
