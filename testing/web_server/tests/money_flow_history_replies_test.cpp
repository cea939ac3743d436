// The seeded market's money-flow history replies as the client reads them: every Shenwan sector
// of the asked level once, biggest inflow first, each the sum of its members' inflows; the
// members filtered, sorted and paged as asked; a day outside the day list or no sector gives no
// rows.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "data_center/store/ptdb_engine.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/web_server/money_flow_history_replies.h"
#include "webapi/stockconnect_reply_parsers.h"

namespace {

namespace market = qrvl_testing::market;
using qrvl_testing::web::MoneyFlowHistoryReply;

// The helpers take the client's path in order: build the request body as text, get the reply from
// the seeded model, parse it, then decode it with the client's own parser. A failure in the
// reply's shape therefore shows up in Parsed, before any test looks at rows.
class MoneyFlowHistoryRepliesTest : public ::testing::Test {
 protected:
  // The static shared pointer keeps the model alive for the whole run, so the returned reference
  // stays valid and the tests read the same seeded market.
  static const market::MarketModel& Model() {
    static const auto model = market::MarketModel::Shared(market::MarketOptions{7, 20261217});
    return *model;
  }
  static rapidjson::Document Parsed(const std::string& key, const std::string& body) {
    const std::string reply = MoneyFlowHistoryReply(key, body, Model()).value_or("<none>");
    rapidjson::Document root;
    EXPECT_FALSE(root.Parse(reply.c_str()).HasParseError()) << reply;
    EXPECT_EQ(1, root.IsObject() && root.HasMember("status") ? root["status"].GetInt() : -1) << reply;
    return root;
  }
  static data_web_signal::GetBlockHisMFlowRsp Sectors(const std::string& type, int period, int32_t day) {
    const rapidjson::Document root =
        Parsed("IDR_URL_GET_BLOCK_HIS_MFLOW", "{\"blockTypeInt\":\"" + type + "\",\"capSection\":\"" + std::to_string(period) +
                                                  "\",\"moneyType\":2,\"tradeDate\":\"" + std::to_string(day) + "\"}\n");
    data_web_signal::GetBlockHisMFlowRsp rsp;
    stockconnect_replies::DecodeBlockHisMFlow(root, *data_center::CPTDBEngine::GetInstance(), rsp);
    return rsp;
  }
  // The text in rest is pasted in after moneyType as it stands, so it must be empty or start with
  // a comma and hold complete JSON members.
  static data_web_signal::GetBlockStockHisMFlowRsp Stocks(int32_t block, int period, int32_t day,
                                                          const std::string& rest = "") {
    const rapidjson::Document root = Parsed(
        "IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW", "{\"blockId\":\"" + std::to_string(block) + "\",\"capSection\":\"" +
                                                 std::to_string(period) + "\",\"moneyType\":2" + rest +
                                                 ",\"tradeDate\":" + std::to_string(day) + "}\n");
    data_web_signal::GetBlockStockHisMFlowRsp rsp;
    stockconnect_replies::DecodeBlockStockHisMFlow(root, *data_center::CPTDBEngine::GetInstance(), rsp);
    return rsp;
  }
  // Counts back from the end of a 20-day list: 0 gives the last entry and 19 the first. A larger
  // back would wrap the unsigned index, so keep it within 0 to 19.
  static int32_t Day(int back) {
    const auto days = market::TradingDaysEndingAt(Model().trade_date(), 20);
    return days[days.size() - 1 - static_cast<size_t>(back)];
  }
  // Rebuilds the model's block id from the reply's two fields: market 8 with code "801010" gives
  // 800801010.
  static int32_t Id(int16_t market, const std::string& code) { return market * 100000000 + std::stoi(code); }
};

TEST_F(MoneyFlowHistoryRepliesTest, SectorsAreTheirMembersSumsForTheAskedLevelDayAndPeriod) {
  struct Case {
    const char* type;
    market::BlockKind kind;
    int period;
    int back;  // trading days before the trade date
  };
  // The last case uses the largest step back that Day accepts, so the longest period is asked for
  // on the oldest day.
  const Case cases[] = {{"1020", market::BlockKind::kSwLevel1, 1, 0},
                        {"1021", market::BlockKind::kSwLevel2, 5, 3},
                        {"1020", market::BlockKind::kSwLevel1, 20, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " period " + std::to_string(c.period));
    const auto rsp = Sectors(c.type, c.period, Day(c.back));
    std::set<int32_t> want, got;
    for (const market::Block& b : Model().blocks()) {
      if (b.kind == c.kind) want.insert(b.id);
    }
    for (size_t i = 0; i < rsp.items.size(); ++i) {
      got.insert(Id(rsp.items[i].market, rsp.items[i].code));
      if (i > 0) {
        EXPECT_GE(rsp.items[i - 1].value, rsp.items[i].value) << "biggest inflow first";
      }
    }
    EXPECT_EQ(want, got);
    // Must stop the test here, since front and back of an empty vector are undefined.
    ASSERT_FALSE(rsp.items.empty());
    // The first and the last sector against their members (cents rounded per stock).
    for (const auto* item : {&rsp.items.front(), &rsp.items.back()}) {
      const int32_t id = Id(item->market, item->code);
      // The large page size puts the members on one page; a partial page would make the sum below
      // too small.
      const auto members = Stocks(id, c.period, Day(c.back), ",\"pageSize\":\"100000\"");
      EXPECT_EQ(Model().FindBlock(id)->members.size(), members.data.size());
      double sum = 0;
      for (const auto& stock : members.data) sum += stock.value;
      // Each member may be off by a cent, plus one for the sector: 30 members allow 0.31.
      EXPECT_NEAR(item->value, sum, 0.01 * static_cast<double>(members.data.size()) + 0.01) << item->code;
    }
  }
  // Another period or day gives other figures.
  EXPECT_NE(Sectors("1020", 1, Day(0)).items.front().value, Sectors("1020", 5, Day(0)).items.front().value);
  EXPECT_NE(Sectors("1020", 1, Day(0)).items.front().value, Sectors("1020", 1, Day(1)).items.front().value);
}

TEST_F(MoneyFlowHistoryRepliesTest, MembersAreFilteredSortedAndPagedAsAsked) {
  const market::Block* sector = nullptr;
  for (const market::Block& b : Model().blocks()) {
    // Keeps the largest level-1 sector, the first one on a tie, so paging and filtering have
    // enough rows to cut.
    if (b.kind == market::BlockKind::kSwLevel1 && (!sector || b.members.size() > sector->members.size())) sector = &b;
  }
  ASSERT_NE(nullptr, sector);
  ASSERT_GT(sector->members.size(), 20u);
  const auto all = Stocks(sector->id, 3, Day(2), ",\"pageSize\":\"100000\"");
  ASSERT_EQ(sector->members.size(), all.data.size());
  for (size_t i = 1; i < all.data.size(); ++i) {
    EXPECT_GE(all.data[i - 1].value, all.data[i].value);
  }

  // The client's default page: the first 200 by inflow, descending.
  const auto page = Stocks(sector->id, 3, Day(2), ",\"orderType\":\"netTurnover\",\"pageNum\":\"1\",\"pageSize\":\"10\",\"sortType\":\"2\"");
  // Stops before index 9 is read on a short page.
  ASSERT_EQ(10u, page.data.size());
  EXPECT_EQ(all.data[9].code, page.data[9].code);

  // Ratio ascending with both thresholds, in the stream's forms the client sends.
  const double median = all.data[all.data.size() / 2].value;
  // The median comes from the descending list: with 21 members it is index 10, so about half the
  // rows lie below it and the inflow threshold has something to remove.
  const auto filtered =
      Stocks(sector->id, 3, Day(2),
             ",\"gteCirShare\":\"-1\",\"gteNetTurnover\":\"" + std::to_string(median) +
                 "\",\"orderType\":\"cirShare\",\"pageNum\":\"1\",\"pageSize\":\"200\",\"sortType\":\"1\"");
  ASSERT_FALSE(filtered.data.empty());
  EXPECT_LT(filtered.data.size(), all.data.size());
  for (size_t i = 0; i < filtered.data.size(); ++i) {
    EXPECT_GE(filtered.data[i].value, median);
    EXPECT_GE(filtered.data[i].cirShare, -1);
    if (i > 0) {
      EXPECT_LE(filtered.data[i - 1].cirShare, filtered.data[i].cirShare);
    }
  }
  // The exponent form must be read whole; taken as just 5, it would let ordinary inflows through.
  const auto none = Stocks(sector->id, 3, Day(2), ",\"gteNetTurnover\":\"5e+15\"");
  EXPECT_TRUE(none.data.empty());
}

TEST_F(MoneyFlowHistoryRepliesTest, NoRowsWithoutADayOfTheListOrASector) {
  EXPECT_TRUE(Sectors("1020", 1, 0).items.empty()) << "day 0, before the day list came";
  // Plain subtraction on the yyyymmdd number; even if the result is no real date, it is below the
  // oldest day.
  EXPECT_TRUE(Sectors("1020", 1, Day(19) - 1).items.empty());
  EXPECT_TRUE(Sectors("1022", 1, Day(0)).items.empty());
  EXPECT_TRUE(Stocks(800000000, 1, Day(0)).data.empty()) << "no level-2 sector selected";
  // An unreadable body still gets a well-formed reply with status 1, which Parsed checks, and an
  // empty data array.
  EXPECT_TRUE(Parsed("IDR_URL_GET_BLOCK_HIS_MFLOW", "not json")["data"].Empty());
  // Calls the reply function directly because Parsed would count a missing reply as a failure,
  // while here an unrelated key must give none.
  EXPECT_FALSE(MoneyFlowHistoryReply("IDR_URL_GET_HSGTMONEY", "{}", Model()).has_value());
}

}  // namespace
