// The stock-connect, block heat, trend comment and comparison steps against the local web
// service: each record on its data-hub signal under the posted identifier, each step's own rule
// for "status", and the comparison's display texts.

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;

using webapi_testing::Body;
using webapi_testing::Got;

// The comparison rows in UTF-8, for golden texts.
std::map<std::string, std::string> Utf8Rows(const std::map<std::string, std::string>& rows) {
  // Keys are re-sorted here by their UTF-8 bytes, so the result suits comparing contents but not
  // checking the order in which the step delivered its rows.
  std::map<std::string, std::string> out;
  for (const auto& [title, text] : rows) out[AnsiToUtf8(title)] = AnsiToUtf8(text);
  return out;
}

// Fixture that turns each step into one call: a wrapper such as NetVal names the hub signal, the
// address key and the step, and Run serves the given body and hands back the delivered record with
// its flag. The three names in a wrapper must belong together. The compiler checks only that the
// signal's record type fits the wrapper's return type; a wrong key or step shows up only when the
// test runs.
class FundsCompareTest : public WebServiceTest {
 protected:
  // Serves |body| for |key|, runs |step| with the request on the pool and waits for the record
  // on |signal|.
  template <class Rsp>
  Got<Rsp> Run(sigslot::signal2<int, const Rsp&>& signal, const char* key,
               std::function<void(DataWeb*, const HttpRequestInfo&)> step,
               const std::string& body, int status = 200) {
    // Rsp is deduced from the signal, so callers never spell it. The HTTP status travels inside
    // Body together with the text, which lets a test pair a well-formed document with a failed
    // exchange.
    return webapi_testing::RunOnPool(*service_, web_.get(), signal, key, step, Body(body, status));
  }

  DataSignalHub* hub() { return GetDataSignalHub(); }

  // The captureless lambda adapts the member function to the common step signature, so Run needs
  // no knowledge of the individual steps.
  Got<GetNetValMinuteRsp> NetVal(const std::string& body, int status = 200) {
    return Run(hub()->m_sigGetNetValMinute, "IDR_URL_HSGT_NETVALMINUTE",
               [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetNetValMinute(r); }, body, status);
  }
  Got<GetSnFundSouthDataRsp> South(const std::string& body, int status = 200) {
    return Run(hub()->m_sigGetSnFundSouthInfo, "IDR_URL_HSGT_SNFUND_SOUTH",
               [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetSnFundSouthInfo(r); }, body,
               status);
  }
  Got<GetSnFundDataRsp> North(const std::string& body, int status = 200) {
    return Run(hub()->m_sigGetSnFundDataInfo, "IDR_URL_HSGT_SNFUNDDATA",
               [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetSnFundDataInfo(r); }, body,
               status);
  }
  Got<GetSDCJGRsp> Top(const std::string& body, int status = 200) {
    return Run(hub()->m_sigGetSDCJG, "IDR_URL_HSGT_CJG",
               [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetSDCJG(r); }, body, status);
  }
  Got<GetBlockConstituentStockHotRsp> Heat(const std::string& body, int status = 200) {
    return Run(hub()->m_sigGetBlockConstituentStockHot, "IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT",
               [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetBlockConstituentStockHot(r); },
               body, status);
  }
  Got<GetBlockTrendCommentRsp> Comment(const std::string& body, int status = 200) {
    return Run(hub()->m_sigGetBlockTrendComment, "IDR_URL_GET_COMMENT",
               [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetBlockTrendComment(r); }, body,
               status);
  }
  // The HTTP status comes after both identifiers, so a caller that wants to set it must spell them
  // out too. The defaults are the two stocks used by most of the comparison bodies.
  Got<GetStockCompareRsp> Compare(const std::string& body, int32_t first = 100600000,
                                  int32_t second = 200000001, int status = 200) {
    return Run(hub()->m_sigGetStockCompare, "IDR_URL_STOCK_COMPARE",
               [first, second](DataWeb* w, const HttpRequestInfo& r) {
                 w->DoGetStockCompare(r, first, second);
               },
               body, status);
  }

  // GoogleTest builds a new fixture object for each test, so this holder is not carried over from
  // one test to the next.
  DataWebHolder web_;
};

TEST_F(FundsCompareTest, StockConnectReplies) {
  // Items are keyed by dataType and the first of a repeated type wins: "sh" keeps upNum 5, not 99.
  // The bare 7 is skipped because it is not an object, which leaves two entries, and a null
  // priceChg reads as 0.
  const auto netval = NetVal(
      R"({"status":"1","data":[{"dataType":"sh","upNum":5,"flatNum":2,"downNum":3,"priceChg":1.25,)"
      R"("tradeDate":"20261217","indexName":"上证指数","stockName":"贵州茅台"},)"
      R"({"dataType":"sh","upNum":99},{"dataType":"sz","priceChg":null},7]})");
  EXPECT_EQ(1, netval.flag);
  ASSERT_EQ(2u, netval.rsp.data.size());
  const NetValMinuteItem& sh = netval.rsp.data.at("sh");
  EXPECT_EQ((std::vector<int>{5, 2, 3}), (std::vector<int>{sh.upNum, sh.flatNum, sh.downNum}));
  EXPECT_DOUBLE_EQ(1.25, sh.priceChg);
  EXPECT_EQ("20261217", sh.tradeDate);
  EXPECT_EQ(L"上证指数", AnsiToWide(sh.indexName));
  EXPECT_EQ(L"贵州茅台", AnsiToWide(sh.stockName));
  EXPECT_DOUBLE_EQ(0, netval.rsp.data.at("sz").priceChg);
  // With the text status "1", data that is null, an object or absent still counts as success and
  // simply yields no entries.
  for (const char* empty : {R"({"status":"1","data":null})", R"({"status":"1","data":{"a":1}})",
                            R"({"status":"1"})"}) {
    const auto got = NetVal(empty);
    EXPECT_EQ(1, got.flag) << empty;
    EXPECT_TRUE(got.rsp.data.empty()) << empty;
  }

  // Types match case-sensitively, so "SH2HK" is dropped along with "n2s", and the first "sh2hk"
  // wins over the one with up 40. Fractions are cut towards zero: 12.9 gives 12 and -3.7 gives -3.
  // A trend record needs type "n2s" and all four amounts present: the first lacks zNetFlowIn and
  // is dropped, while the second has it as null, which counts as present and reads as 0.
  const auto south = South(
      R"({"status":"1","data":{"change":[{"type":"n2s","up":1},{"type":"SH2HK","up":2},)"
      R"({"type":"sh2hk","up":12.9,"chp":3,"down":-3.7,"dayNetAmtIn":1.5},{"type":"sh2hk","up":40},)"
      R"({"type":"sz2hk","up":null}],)"
      R"("stock":[{"type":"sz2hk","stockCode":"00700","stockName":"腾讯控股","latest_price":380.2},)"
      R"({"type":"sh2hk","stockCode":"09988"},{"type":"n2s","stockCode":"1"}],)"
      R"("trend":[{"type":"n2s","tradeDate":"20261216","hBalance":1,"zBalance":2,"hNetFlowIn":3},)"
      R"({"type":"n2s","tradeDate":"20261217","hBalance":1,"zBalance":2,"hNetFlowIn":3,"zNetFlowIn":null},)"
      R"({"type":"s2n","hBalance":1,"zBalance":2,"hNetFlowIn":3,"zNetFlowIn":4}]}})");
  EXPECT_EQ(1, south.flag);
  ASSERT_EQ(2u, south.rsp.change.size());
  const SnFundSouthChangeItem& change = south.rsp.change.at("sh2hk");
  EXPECT_EQ((std::vector<int>{12, 3, -3}), (std::vector<int>{change.up, change.chp, change.down}));
  EXPECT_DOUBLE_EQ(1.5, change.dayNetAmtIn);
  EXPECT_EQ(0, south.rsp.change.at("sz2hk").up);
  ASSERT_EQ(1u, south.rsp.sz2hk.size());
  EXPECT_EQ(L"腾讯控股", AnsiToWide(south.rsp.sz2hk[0].stockName));
  // The reply carries no market, so the 2 is supplied by the step.
  EXPECT_EQ(2, south.rsp.sz2hk[0].market);
  EXPECT_DOUBLE_EQ(380.2, south.rsp.sz2hk[0].latest_price);
  ASSERT_EQ(1u, south.rsp.sh2hk.size());
  EXPECT_EQ("09988", south.rsp.sh2hk[0].stockCode);
  ASSERT_EQ(1u, south.rsp.trend.size());
  EXPECT_EQ("20261217", south.rsp.trend[0].tradeDate);
  EXPECT_DOUBLE_EQ(0, south.rsp.trend[0].zNetFlowIn);
  EXPECT_DOUBLE_EQ(3, south.rsp.trend[0].hNetFlowIn);

  // The list under topStockMap decides the market, 1 for "sh" and 0 for "sz", since the items
  // themselves do not state it. The buy amounts are texts and pass through unchanged, while
  // dealAmt and closePrice are numbers.
  const auto north = North(
      R"({"status":"1","data":{"snNorthFundHistory":{"list":[{"tradeDate":20261217,)"
      R"("netValSh":123456789.123,"netValSz":-2.5},{"tradeDate":20261216,"netValSum":null}]},)"
      R"("topStockMap":{"sh":[{"securityCode":"600519","securityName":"贵州茅台","closePrice":1500.5,)"
      R"("netBuyAmt":"1.2亿","dealAmt":null}],"sz":[{"securityCode":"000001","dealAmt":3.5,"buyAmt":"5"}]}}})");
  EXPECT_EQ(1, north.flag);
  ASSERT_EQ(2u, north.rsp.history.size());
  EXPECT_EQ(20261217, north.rsp.history[0].tradeDate);
  // The value is stored as a float, which cannot hold 123456789.123 and rounds it to 123456792.
  // The expected value is narrowed the same way so that exact equality holds.
  EXPECT_EQ(static_cast<float>(123456789.123), north.rsp.history[0].netValSh);
  EXPECT_EQ(-2.5f, north.rsp.history[0].netValSz);
  EXPECT_EQ(0.0f, north.rsp.history[1].netValSum);
  ASSERT_EQ(1u, north.rsp.sh.size());
  EXPECT_EQ(1, north.rsp.sh[0].market);
  EXPECT_EQ(L"1.2亿", AnsiToWide(north.rsp.sh[0].netBuyAmt));
  EXPECT_EQ(L"贵州茅台", AnsiToWide(north.rsp.sh[0].securityName));
  EXPECT_DOUBLE_EQ(0, north.rsp.sh[0].dealAmt);
  EXPECT_DOUBLE_EQ(1500.5, north.rsp.sh[0].closePrice);
  ASSERT_EQ(1u, north.rsp.sz.size());
  EXPECT_EQ(0, north.rsp.sz[0].market);
  EXPECT_EQ("", north.rsp.sz[0].netBuyAmt);
  EXPECT_EQ("5", north.rsp.sz[0].buyAmt);
  EXPECT_DOUBLE_EQ(3.5, north.rsp.sz[0].dealAmt);
  // A missing data member is still a success here, unlike for Top below.
  const auto no_data = North(R"({"status":"1"})");
  EXPECT_EQ(1, no_data.flag);
  EXPECT_TRUE(no_data.rsp.history.empty());

  const auto top = Top(
      R"({"status":"1","data":{"sz":[{"securityCode":"000001","tradeDate":"20261217","changeRate":-1.5}]}})");
  EXPECT_EQ(1, top.flag);
  EXPECT_TRUE(top.rsp.sh.empty());
  ASSERT_EQ(1u, top.rsp.sz.size());
  EXPECT_EQ("000001", top.rsp.sz[0].securityCode);
  EXPECT_EQ("20261217", top.rsp.sz[0].tradeDate);
  EXPECT_DOUBLE_EQ(-1.5, top.rsp.sz[0].changeRate);
  EXPECT_DOUBLE_EQ(0, top.rsp.sz[0].dealAmt);
  // Top does need data: the same body that gives flag 1 for North gives flag 0 here.
  EXPECT_EQ(0, Top(R"({"status":"1"})").flag);

  // The number 1 is not the text "1" for any of the four.
  const std::string numeric = R"({"status":1,"data":{"sh":[{"securityCode":"1"}]}})";
  const auto numeric_netval = NetVal(numeric);
  EXPECT_EQ(0, numeric_netval.flag);
  EXPECT_EQ(0, South(numeric).flag);
  EXPECT_EQ(0, North(numeric).flag);
  const auto numeric_top = Top(numeric);
  EXPECT_EQ(0, numeric_top.flag);
  // The body does hold an "sh" item, so the empty list shows that a refused status stops the rows
  // from being filled, not just the flag from being set.
  EXPECT_TRUE(numeric_top.rsp.sh.empty());
}

TEST_F(FundsCompareTest, NorthAndSouthLogARepliedDocumentWithoutStatus) {
  // The log may already hold text from earlier steps, so its length is taken first and only what
  // is appended afterwards is searched.
  const size_t before = webapi_testing::LogText().size();
  // The two roots differ on purpose: an array cannot have a status member at all, and the object
  // for North merely lacks one. Both give flag 0.
  EXPECT_EQ(0, South(R"([1,2])").flag);
  EXPECT_EQ(0, North(R"({"data":{}})").flag);
  EXPECT_EQ(0, NetVal(R"({"data":[]})").flag);
  const std::string log = webapi_testing::LogText().substr(before);
  EXPECT_NE(std::string::npos, log.find("DataWeb::DoGetSnFundSouthInfo | response error,reason:"));
  EXPECT_NE(std::string::npos, log.find("DataWeb::DoGetSnFundDataInfo | response error,reason:"));
  // NetVal also delivers flag 0 for a missing status, but without this log line.
  EXPECT_EQ(std::string::npos, log.find("DataWeb::DoGetNetValMinute | response error"));
}

TEST_F(FundsCompareTest, BlockHeatAndCommentSucceedWhateverTheStatus) {
  // Heat fills its blocks only for the number 1, the reverse of the steps above that want the text
  // "1". The market follows from blockId: 200000001 gives 0 and 100000005 gives 1. The "x" is
  // skipped, and the last item is kept although it has neither identifier nor code. Heat values
  // are cut towards zero, 85.9 to 85 and -3.7 to -3.
  const auto heat = Heat(
      R"({"status":1,"data":[{"blockId":200000001,"blockCode":"000001","blockHotValue":85.9},)"
      R"({"blockId":100000005,"blockCode":"半导体","blockHotValue":null},"x",{"blockHotValue":-3.7}]})");
  EXPECT_EQ(1, heat.flag);
  ASSERT_EQ(3u, heat.rsp.blocks.size());
  EXPECT_EQ(0, heat.rsp.blocks[0].market);
  EXPECT_EQ("000001", heat.rsp.blocks[0].blockCode);
  // The reply has no name member, and "--" is what the record then carries.
  EXPECT_EQ("--", heat.rsp.blocks[0].name);
  EXPECT_EQ(85, heat.rsp.blocks[0].blockHotValue);
  EXPECT_EQ(1, heat.rsp.blocks[1].market);
  EXPECT_EQ(L"半导体", AnsiToWide(heat.rsp.blocks[1].blockCode));
  EXPECT_EQ(0, heat.rsp.blocks[1].blockHotValue);
  EXPECT_EQ(-3, heat.rsp.blocks[2].blockHotValue);
  EXPECT_EQ("", heat.rsp.blocks[2].blockCode);

  // Any other status value, or data that is not an array, leaves the list empty but keeps flag 1.
  // A caller therefore cannot tell these cases from a service that has no blocks by looking at the
  // flag.
  for (const char* empty : {R"({"status":0,"data":[{"blockId":1}]})",
                            R"({"status":"1","data":[{"blockId":1}]})",
                            R"({"status":1,"data":{"blockId":1}})", R"({"status":1})"}) {
    const auto got = Heat(empty);
    EXPECT_EQ(1, got.flag) << empty;
    EXPECT_TRUE(got.rsp.blocks.empty()) << empty;
  }

  const auto comment = Comment(R"({"status":"1","data":"板块放量上攻"})");
  EXPECT_EQ(1, comment.flag);
  EXPECT_EQ(L"板块放量上攻", AnsiToWide(comment.rsp.comment));
  // Comment wants the text "1" where Heat wants the number, so {"status":1} yields an empty
  // comment here. The flag stays 1 in all four cases.
  for (const char* empty : {R"({"status":"0","data":"x"})", R"({"status":"1"})",
                            R"({"status":1,"data":"x"})", R"({"status":"1","data":[]})"}) {
    const auto got = Comment(empty);
    EXPECT_EQ(1, got.flag) << empty;
    EXPECT_EQ("", got.rsp.comment) << empty;
  }
  // A null status is treated like a missing one, and an array root has none. These are refused
  // with flag 0, while a present but different value such as 0 or "0" is not.
  for (const char* refused : {R"({"status":null,"data":"x"})", R"(["x"])"}) {
    EXPECT_EQ(0, Comment(refused).flag) << refused;
    EXPECT_EQ(0, Heat(refused).flag) << refused;
  }
}

TEST_F(FundsCompareTest, ComparisonRowsAndTheirTexts) {
  // Items are matched to the two stocks by stockId, not by position: the reply lists the second
  // stock first. A member that is absent produces no row, while one that is present but null, zero
  // or negative produces "--".
  const auto got = Compare(
      R"({"status":"1","data":[{"stockId":200000001,"cirHolderNum":12,"cirHolderOrgNum":0,)"
      R"("warrenBuffetNum":3.9,"warrenBuffetHld":123456789,"newTradeDate":20260305,)"
      R"("incrHlRate":12.5,"incrIdentity":"高管","incrValue":5000,"onlistNum":null},)"
      R"({"stockId":100600000,"cirHolderNum":-1,"warrenBuffetNum":0.5,"warrenBuffetHld":0,)"
      R"("newTradeDate":0,"incrHlRate":0.0001234,"decrNum":7,"bestBranchOperateNum":2,"incrValue":null}]})");
  EXPECT_EQ(1, got.flag);
  // Counts are cut before the text is built, so 3.9 becomes "3家". The amount 123456789 is divided
  // by 100000000 and shown as "1.23亿元", while 5000 stays in plain 元. The date 20260305 loses its
  // leading zeros and becomes "2026年3月5日".
  const std::map<std::string, std::string> second = {
      {"私募家数(总私募数)", "12家"}, {"阳光私募", "--"},       {"牛散持股情况", "3家"},
      {"牛散持股金额", "1.23亿元"},    {"最新上榜日", "2026年3月5日"}, {"增持股数占比", "12.5%"},
      {"增持身份", "高管"},            {"增持金额", "5000元"},   {"股票上榜次数", "--"}};
  // warrenBuffetNum 0.5 is cut to 0 and therefore shows "--", not "0家". The rate 0.0001234 keeps
  // its digits rather than being rounded away or put into exponent form.
  const std::map<std::string, std::string> first = {
      {"私募家数(总私募数)", "--"}, {"牛散持股情况", "--"},    {"牛散持股金额", "--"},
      {"最新上榜日", "--"},         {"增持股数占比", "0.0001234%"}, {"减持次数", "7次"},
      {"知名游资操作个数", "2次"},  {"增持金额", "--"}};
  // Whole maps are compared, so an unexpected extra row fails just as a missing one does.
  EXPECT_EQ(second, Utf8Rows(got.rsp.secondRows));
  EXPECT_EQ(first, Utf8Rows(got.rsp.firstRows));
  // Titles order by their GBK bytes.
  std::vector<std::string> titles;
  // The titles are taken from the delivered rows, not from Utf8Rows, which would already have put
  // them into UTF-8 order.
  for (const auto& [title, text] : got.rsp.firstRows) titles.push_back(title);
  EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end()));

  // Both items belong to the same stock and are merged: incrNum keeps the first value, 3, and
  // decrNum is added from the second item. When both requested identifiers are equal, the rows go
  // to firstRows alone.
  const std::string pair =
      R"({"status":"1","data":[{"stockId":100600000,"incrNum":3},{"stockId":100600000,"incrNum":4,"decrNum":1}]})";
  const auto same = Compare(pair, 100600000, 100600000);
  EXPECT_EQ(1, same.flag);
  EXPECT_EQ((std::map<std::string, std::string>{{"增持次数", "3次"}, {"减持次数", "1次"}}),
            Utf8Rows(same.rsp.firstRows));
  EXPECT_TRUE(same.rsp.secondRows.empty());

  // Two items that match neither requested stock still count as a success, with no rows on either
  // side.
  const auto foreign = Compare(pair, 200000001, 200000002);
  EXPECT_EQ(1, foreign.flag);
  EXPECT_TRUE(foreign.rsp.firstRows.empty());
  EXPECT_TRUE(foreign.rsp.secondRows.empty());

  struct Case {
    const char* body;
    int flag;
  };
  // With status "1" and an array, exactly two elements are required: one, three or none give flag
  // 0. The count is not looked at when the status is something else or data is not an array; those
  // replies give flag 1 with empty rows. A status other than the text "1" thus yields a success
  // without content, not a failure.
  const Case cases[] = {
      {R"({"status":"1","data":[{"stockId":100600000,"incrNum":3}]})", 0},
      {R"({"status":"1","data":[{"stockId":100600000},{"stockId":200000001},{"stockId":1}]})", 0},
      {R"({"status":"1","data":[]})", 0},
      {R"({"status":"0","data":[{"stockId":100600000,"incrNum":3},{"stockId":200000001}]})", 1},
      {R"({"status":1,"data":[{"stockId":100600000,"incrNum":3},{"stockId":200000001}]})", 1},
      {R"({"status":"1","data":{"stockId":100600000}})", 1},
      {R"({"status":"1"})", 1},
  };
  for (const Case& c : cases) {
    const auto result = Compare(c.body);
    EXPECT_EQ(c.flag, result.flag) << c.body;
    EXPECT_TRUE(result.rsp.firstRows.empty()) << c.body;
    EXPECT_TRUE(result.rsp.secondRows.empty()) << c.body;
  }
}

// Wrong member types read as empty or zero; failed exchanges, texts that are not JSON and
// roots without a status deliver flag 0.
TEST_F(FundsCompareTest, MalformedRepliesDeliverFlagZeroOrEmptyFields) {
  // The first body is well formed, and Comment accepts it in an earlier test, so there the 500
  // alone brings flag 0. The others arrive with 200 and fail on their content: plain text, an
  // array root, and an object cut off after "data":.
  const std::pair<std::string, int> bad[] = {
      {R"({"status":"1","data":[]})", 500}, {"not json", 200}, {R"([{"status":"1"}])", 200},
      {R"({"status":"1","data":)", 200}};
  for (const auto& [body, status] : bad) {
    EXPECT_EQ(0, NetVal(body, status).flag) << body;
    EXPECT_EQ(0, South(body, status).flag) << body;
    EXPECT_EQ(0, North(body, status).flag) << body;
    EXPECT_EQ(0, Top(body, status).flag) << body;
    EXPECT_EQ(0, Heat(body, status).flag) << body;
    EXPECT_EQ(0, Comment(body, status).flag) << body;
    EXPECT_EQ(0, Compare(body, 100600000, 200000001, status).flag) << body;
  }

  // Numbers written as text are not converted, so "12" reads as 0, and values beyond the int range
  // are clamped to its ends instead of wrapping. The trend record survives although none of its
  // amounts is a number, because only their presence is required.
  const auto south = South(
      R"({"status":"1","data":{"change":[{"type":"sh2hk","up":"12","chp":1e300,"down":-1e300}],)"
      R"("stock":{"type":"sh2hk"},"trend":[{"type":"n2s","hBalance":"x","zBalance":[],"hNetFlowIn":{},"zNetFlowIn":true}]}})");
  EXPECT_EQ(1, south.flag);
  const SnFundSouthChangeItem& change = south.rsp.change.at("sh2hk");
  EXPECT_EQ(0, change.up);
  EXPECT_EQ(INT32_MAX, change.chp);
  EXPECT_EQ(INT32_MIN, change.down);
  EXPECT_TRUE(south.rsp.sh2hk.empty());
  ASSERT_EQ(1u, south.rsp.trend.size());
  EXPECT_DOUBLE_EQ(0, south.rsp.trend[0].hBalance);

  // A history that is an array instead of an object with a list gives no entries, without harming
  // topStockMap beside it. Conversion fails in both directions: the text "1" is no price, and the
  // number 12 is no amount text.
  const auto north = North(
      R"({"status":"1","data":{"snNorthFundHistory":[1],"topStockMap":{"sh":[{"securityName":5,)"
      R"("closePrice":"1","netBuyAmt":12}],"sz":"x"}}})");
  EXPECT_EQ(1, north.flag);
  EXPECT_TRUE(north.rsp.history.empty());
  ASSERT_EQ(1u, north.rsp.sh.size());
  EXPECT_EQ("", north.rsp.sh[0].securityName);
  EXPECT_EQ("", north.rsp.sh[0].netBuyAmt);
  EXPECT_DOUBLE_EQ(0, north.rsp.sh[0].closePrice);
  EXPECT_TRUE(north.rsp.sz.empty());
  const auto huge = North(
      R"({"status":"1","data":{"snNorthFundHistory":{"list":[{"tradeDate":"x","netValSh":1e300}]}}})");
  ASSERT_EQ(1u, huge.rsp.history.size());
  EXPECT_EQ(0, huge.rsp.history[0].tradeDate);
  // 1e300 does not fit a float and is clamped to the largest finite value, so no infinity reaches
  // the record.
  EXPECT_EQ(std::numeric_limits<float>::max(), huge.rsp.history[0].netValSh);

  // An unusable blockId does not drop the item; its other members are still read, each by its own
  // rule.
  const auto heat = Heat(R"({"status":1,"data":[{"blockId":"x","blockCode":[1],"blockHotValue":1e300}]})");
  EXPECT_EQ(1, heat.flag);
  ASSERT_EQ(1u, heat.rsp.blocks.size());
  EXPECT_EQ(INT32_MAX, heat.rsp.blocks[0].blockHotValue);
  EXPECT_EQ("", heat.rsp.blocks[0].blockCode);

  // The bare 5 adds no rows but counts as an element, which makes up the required two and keeps
  // flag 1. Numeric members given as text read as 0 and show "--", while 1e300 is clamped and
  // shown as 2147483647. A wrong type for incrIdentity leaves an empty text, not "--", since that
  // row takes its text directly.
  const auto compare = Compare(
      R"({"status":"1","data":[{"stockId":100600000,"cirHolderNum":"12","warrenBuffetNum":1e300,)"
      R"("newTradeDate":"20260101","incrHlRate":"5","incrIdentity":7},5]})");
  EXPECT_EQ(1, compare.flag);
  EXPECT_EQ((std::map<std::string, std::string>{{"私募家数(总私募数)", "--"},
                                                {"牛散持股情况", "2147483647家"},
                                                {"最新上榜日", "--"},
                                                {"增持股数占比", "--"},
                                                {"增持身份", ""}}),
            Utf8Rows(compare.rsp.firstRows));
}

}  // namespace
}  // namespace qrvl_testing::web
