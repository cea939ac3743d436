// The money-flow history requests as the local web service receives them: every body byte for
// byte, the common headers and the JSON content type, and the block type kept in the sector
// request's record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panels/market/tools/sector/block_money_flow_requests.h"
#include "panels/market/tools/sector/block_money_flow_rows.h"
#include "testing/app_fixture/app_fixture.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"

namespace {

namespace req = money_flow_requests;
// Builds each history request with the request functions, sends it through the web client and
// compares the JSON the local service recorded with a literal string. Recorded does the sending
// and waiting for the day, sector and stock requests; a caller gives it the service key, the
// request and a lambda with the DataWeb call to make. The literals have their keys in alphabetical
// order and end in a newline, so a change of order, quoting or number form fails. The last test
// checks the threshold text alone, without the service.
constexpr double kNone = money_flow::kNoFilter;

class BlockMoneyFlowRequestsTest : public qrvl_testing::AppFixture {
 protected:
  // Sends |request| through |send| and returns the body the service recorded for |key|.
  template <class Request, class Send>
  std::string Recorded(const char* key, const Request& request, Send send) {
    // Counted before sending, because a test sends several requests under one key and an earlier
    // one must not be taken for this one.
    const size_t before = web_service().RequestsFor(key).size();
    send(web_client(), request);
    EXPECT_TRUE(RunUntil([&] { return web_service().RequestsFor(key).size() > before; })) << key;
    const auto got = web_service().RequestsFor(key);
    // A failed wait above does not end the function, so this keeps back() from reading an empty
    // list or an older request; the returned text then fails the caller's comparison.
    if (got.size() <= before) return "<nothing>";
    const auto& recorded = got.back();
    EXPECT_EQ("POST", recorded.method) << key;
    EXPECT_EQ("application/json", recorded.Header("Content-Type")) << key;
    const auto common = GetCommonParams();
    // With no common parameters the loop below would pass without comparing anything.
    EXPECT_FALSE(common.empty());
    for (const auto& [name, value] : common) EXPECT_EQ(value, recorded.Header(name)) << key << " " << name;
    return recorded.body;
  }
  std::string Stocks(const req::StockHistoryQuery& query) {
    return Recorded("IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW", req::BlockStockHistory(web_client(), query),
                    [](DataWeb& web, const HttpRequestInfo& r) { web.GetBlockStockHisMFlow(r); });
  }
};

TEST_F(BlockMoneyFlowRequestsTest, TradeDayAndSectorBodies) {
  // The flag chooses how many days are asked for: 500 when true, 5 when false.
  auto days = [&](bool many) {
    return Recorded("IDR_URL_GET_HIS_MFLOW_TRADE_DATE", req::TradeDates(web_client(), many),
                    [](DataWeb& web, const HttpRequestInfo& r) { web.GetMFlowDayList(r); });
  };
  EXPECT_EQ("{\"limitSize\":\"500\",\"moneyType\":2}\n", days(true));
  EXPECT_EQ("{\"limitSize\":\"5\",\"moneyType\":2}\n", days(false));

  struct Case {
    bool level1;
    int period;
    int32_t day;
    const char* type;
    const char* body;
  };
  const Case cases[] = {
      {true, 1, 20261216, "1020",
       "{\"blockTypeInt\":\"1020\",\"capSection\":\"1\",\"moneyType\":2,\"tradeDate\":\"20261216\"}\n"},
      {false, 20, 20261216, "1021",
       "{\"blockTypeInt\":\"1021\",\"capSection\":\"20\",\"moneyType\":2,\"tradeDate\":\"20261216\"}\n"},
      // History chosen before the day list came: the day is still 0, and is sent so.
      {true, 5, 0, "1020", "{\"blockTypeInt\":\"1020\",\"capSection\":\"5\",\"moneyType\":2,\"tradeDate\":\"0\"}\n"},
  };
  for (const Case& c : cases) {
    const HttpRequestHisBlockMFInfo request = req::BlockHistory(web_client(), c.level1, c.period, c.day);
    // The type is also a field of the request itself, beside the body, and the two must agree.
    EXPECT_EQ(c.type, request.block_type);
    EXPECT_EQ(c.body, Recorded("IDR_URL_GET_BLOCK_HIS_MFLOW", request,
                               [](DataWeb& web, const HttpRequestHisBlockMFInfo& r) { web.GetBlockHisMFlow(r); }))
        << c.period;
  }
}

TEST_F(BlockMoneyFlowRequestsTest, StockBodiesCarryTheBlockThresholdsAndSort) {
  struct Case {
    std::string code;
    double inflow, ratio;
    const char* order;
    const char* sort;
    const char* block_id;
    const char* cir_share;
    const char* net_turnover;
  };
  // The block id is "800" before the sector code, and an empty code gives 800000000. The inflow
  // threshold is multiplied by 10,000, so 12.5 is sent as 125000, while the ratio goes unscaled.
  // kNone becomes an empty string, but -1 is a real threshold and is sent.
  const Case cases[] = {
      {"801010", kNone, kNone, "netTurnover", "2", "800801010", "", ""},
      {"", kNone, kNone, "netTurnover", "2", "800000000", "", ""},
      // Six significant digits of the stream: 50,000,000 yuan goes as 5e+07.
      {"801010", 5000, -1, "netTurnover", "1", "800801010", "-1", "5e+07"},
      {"801010", 12.5, 3.5, "cirShare", "2", "800801010", "3.5", "125000"},
  };
  for (const Case& c : cases) {
    req::StockHistoryQuery query;
    query.block_code = c.code;
    query.period = 3;
    query.net_inflow_filter = c.inflow;
    query.ratio_filter = c.ratio;
    query.order_type = c.order;
    query.sort_type = c.sort;
    query.trade_date = 20261216;
    // The trade day is a bare number here, unlike the quoted one in the sector body. The query
    // sets neither page number nor page size; the builder adds 1 and 200.
    const std::string expected = std::string("{\"blockId\":\"") + c.block_id + "\",\"capSection\":\"3\",\"gteCirShare\":\"" +
                                 c.cir_share + "\",\"gteNetTurnover\":\"" + c.net_turnover +
                                 "\",\"moneyType\":2,\"orderType\":\"" + c.order +
                                 "\",\"pageNum\":\"1\",\"pageSize\":\"200\",\"sortType\":\"" + c.sort +
                                 "\",\"tradeDate\":20261216}\n";
    EXPECT_EQ(expected, Stocks(query)) << c.code << " " << c.inflow;
  }
}

// ThresholdText itself does no scaling. 125000 fits in six digits and stays plain; 1234567 needs
// seven, so it is rounded and takes an exponent.
TEST(BlockMoneyFlowThresholdText, StreamForm) {
  EXPECT_EQ("", req::ThresholdText(kNone));
  EXPECT_EQ("5e+07", req::ThresholdText(5e7));
  EXPECT_EQ("125000", req::ThresholdText(125000));
  EXPECT_EQ("1.23457e+06", req::ThresholdText(1234567));
  EXPECT_EQ("-1", req::ThresholdText(-1));
}

}  // namespace
