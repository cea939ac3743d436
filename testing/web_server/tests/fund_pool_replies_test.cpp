// The fake web service's stock pools read through the client's own decoders: the periods the
// end-date reply lists each hold stocks of the seeded market in all three pools, with the
// market's industries, and the boards the pages hide.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "testing/market/market_model.h"
#include "testing/web_server/canned_replies.h"
#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/fund_pool_replies.h"
#include "webapi/holders_reply_parsers.h"
#include "webapi/worker_step.h"

namespace qrvl_testing::web {
namespace {

namespace s = data_web_signal;

CannedContext WithMarket() {
  CannedContext context;
  context.market = market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  return context;
}

template <typename Rsp, typename Form>
Rsp Ask(const std::string& key, const std::string& target, const CannedContext& context, const Form& form) {
  RecordedRequest request;
  request.target = target;
  const HttpReply reply = CannedReply(key, request, context);
  rapidjson::Document root;
  Rsp rsp;
  EXPECT_FALSE(root.Parse(reply.body.c_str()).HasParseError()) << reply.body;
  EXPECT_TRUE(webstep::Accepts(form.rule, root)) << reply.body;
  form.decode(root, rsp);
  return rsp;
}

// One pool row as the pages use it, whichever record the pool's reply carries.
struct PoolRow {
  int32_t stockId = 0;
  int32_t holderId = 0;
  int32_t funds = 0;
  int32_t endDate = 0;
  int32_t attentionId = 0;
  std::wstring block;
  std::wstring holder;  // the pool's named fund: largest, largest bull or trapped holder
};

std::vector<PoolRow> Pool(FakePool pool, int32_t end_date, const CannedContext& context) {
  const std::string date = std::to_string(end_date);
  std::vector<PoolRow> rows;
  if (pool == FakePool::kBidding) {
    const auto rsp = Ask<s::GetCirHolderRobberyRsp>("IDR_URL_GET_CIR_HOLDER_ROBBERY",
                                                    "/api/get_cir_holder_robbery?enddate=" + date, context,
                                                    holders::RobberyForm());
    for (const auto& r : rsp.list)
      rows.push_back({r.stockId, r.holderId, r.holdChangeCount, r.endDateInt, r.attentionId, r.blockName,
                      r.maxHolderName});
    return rows;
  }
  const bool locked = pool == FakePool::kLocked;
  const auto rsp = Ask<s::GetCirHolderStockPeriodStatsListRsp>(
      "IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST",
      "/api/get_cir_holder_stock_period_stats_list?enddate=" + date + "&servicetype=" + (locked ? "2" : "1"), context,
      holders::PeriodStatsListForm());
  for (const auto& r : rsp.data) {
    // The building pool names no trapped holder; the locked pool names one with its ratio.
    EXPECT_EQ(locked, !r.trappedBullHolderName.empty());
    EXPECT_EQ(locked, r.trappedRatio > 0);
    rows.push_back({r.stockId, r.holderId, r.holdChangeCount, r.endDateInt, r.attentionId, r.blockName,
                    locked ? r.trappedBullHolderName : r.maxBullHolderName});
  }
  return rows;
}

TEST(FundPoolRepliesTest, EveryListedPeriodHoldsMarketStocksInEachPool) {
  const CannedContext context = WithMarket();
  const market::MarketModel& model = *context.market;
  std::map<int32_t, const market::Security*> securities;
  for (const market::Security& sec : model.securities()) securities[sec.id] = &sec;
  std::set<int32_t> funds;
  for (const FakeFund& f : FakeFunds(false)) funds.insert(f.holderId);

  const auto periods = Ask<s::GetCirHolderEndDateIntListRsp>("IDR_URL_GET_CIR_HOLDER_END_DATE",
                                                             "/api/get_cir_holder_end_date", context,
                                                             holders::EndDateListForm());
  ASSERT_EQ(FakePoolEndDates(), periods.data);
  ASSERT_FALSE(periods.data.empty());

  std::set<std::vector<int32_t>> lists;
  for (FakePool pool : {FakePool::kBidding, FakePool::kBuilding, FakePool::kLocked}) {
    for (int32_t date : periods.data) {
      SCOPED_TRACE(std::to_string(static_cast<int>(pool)) + " " + std::to_string(date));
      const std::vector<PoolRow> rows = Pool(pool, date, context);
      ASSERT_GE(rows.size(), 6u);
      std::vector<int32_t> ids;
      std::map<int32_t, int> per_fund;
      bool star = false, chinext = false, st = false;
      for (const PoolRow& row : rows) {
        const auto found = securities.find(row.stockId);
        ASSERT_NE(securities.end(), found) << row.stockId;
        const market::Security& sec = *found->second;
        EXPECT_EQ(Utf8ToWide(model.blocks()[static_cast<size_t>(sec.industry)].name), row.block);
        EXPECT_GT(row.funds, 0);
        EXPECT_EQ(date, row.endDate);
        EXPECT_EQ(-1, row.attentionId);
        EXPECT_EQ(1u, funds.count(row.holderId)) << row.holderId;
        EXPECT_FALSE(row.holder.empty());
        star |= sec.board == market::Board::kStar;
        chinext |= sec.board == market::Board::kChiNext;
        st |= sec.st;
        ++per_fund[row.holderId];
        ids.push_back(row.stockId);
      }
      EXPECT_TRUE(star && chinext && st);
      EXPECT_EQ(ids.size(), std::set<int32_t>(ids.begin(), ids.end()).size());
      // A fund holding two stocks of one pool lets a change be matched by holder and stock.
      int repeated = 0;
      for (const auto& fund : per_fund) repeated += fund.second > 1;
      EXPECT_GT(repeated, 0);
      lists.insert(ids);
    }
  }
  // No two pools or periods list the same stocks.
  EXPECT_EQ(3 * periods.data.size(), lists.size());
}

TEST(FundPoolRepliesTest, UnlistedPeriodsAndServiceTypesAnswerEmptyLists) {
  const CannedContext context = WithMarket();
  for (FakePool pool : {FakePool::kBidding, FakePool::kBuilding, FakePool::kLocked})
    EXPECT_TRUE(Pool(pool, 20251231, context).empty());
  const auto other = Ask<s::GetCirHolderStockPeriodStatsListRsp>(
      "IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST",
      "/api/get_cir_holder_stock_period_stats_list?enddate=20260930&servicetype=3", context,
      holders::PeriodStatsListForm());
  EXPECT_TRUE(other.data.empty());
  // Without a seeded market the pools are empty but still well formed.
  EXPECT_TRUE(Pool(FakePool::kBidding, FakePoolEndDates().front(), CannedContext()).empty());
  EXPECT_TRUE(Pool(FakePool::kBuilding, FakePoolEndDates().front(), CannedContext()).empty());
}

}  // namespace
}  // namespace qrvl_testing::web
