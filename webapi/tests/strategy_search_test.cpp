// The strategy and stock-search APIs against the local web service: the requests the pages
// build, the records on their signals and the acceptance rules of each decoder.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"
#include "webapi/tests/step_receiver.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using webapi_testing::Delivered;
using webapi_testing::LogMark;
using webapi_testing::StepReceiver;

using webapi_testing::Body;

// The local day of |seconds| since 1970, as the pages show it.
std::string LocalDay(time_t seconds) {
  struct tm tm;
  // localtime_r fills the caller's own struct and uses the machine's time zone. Expected days go
  // through the same conversion, so the tests hold in any zone: second 1700000000 is 2023-11-14 in
  // UTC but already 2023-11-15 at UTC+8.
  localtime_r(&seconds, &tm);
  // Ten characters of date and the closing zero fit in the 16 bytes.
  char text[16];
  std::strftime(text, sizeof(text), "%Y-%m-%d", &tm);
  return text;
}

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // An EXPECT, because the ASSERT macros return without a value and would not compile in a
  // function that returns one. Text that does not parse marks the test as failed and prints
  // itself, and the caller still gets a value to go on with.
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
  return value;
}

// The helpers below pair one operation with the signal it answers on, a request made by
// strategy_requests and the key its reply is scripted under. A test passes in the reply and checks
// the delivered flag and record. A new operation needs all four to match, or the scripted reply
// and the awaited record belong to different requests.
class StrategySearchTest : public WebServiceTest {
 protected:
  // Scripts |key| with |reply|, runs |operation| for |request| and returns its record.
  template <class Rsp, class Signal>
  Delivered<Rsp> Run(Signal& signal, void (DataWeb::*operation)(const HttpRequestInfo&),
                     const HttpRequestInfo& request, const std::string& key,
                     const HttpReply& reply) {
    // Rsp cannot be deduced from the arguments, so callers spell it out, while Signal follows from
    // the hub member they pass.
    Delivered<Rsp> out = webapi_testing::RunScripted<Rsp>(*service_, *web_.get(), signal, operation,
                                                          request, key, reply);
    // Checked on each run, failing replies included: the record must carry the url of the request
    // it answers.
    EXPECT_EQ(request.url, out.rsp.url);
    return out;
  }

  // The arguments show up in the query as stockcode=600 and articletype=2. Takes plain body text,
  // so a reply with another HTTP status has to go through Run directly.
  Delivered<GetJueceStockSearchResultRsp> Theme(const std::string& body) {
    return Run<GetJueceStockSearchResultRsp>(
        GetStockSearchSignalHub()->m_sigGetJrfkStockSearchResult,
        &DataWeb::GetJrfkStockSearchResult, strategy_requests::JrfkStockSearch(*web_.get(), L"600", 2),
        "IDR_URL_GET_JC_JRFK_SEARCH_RESULT", Body(body));
  }
  // 7 and 12 become productid and productcolumnid, and the empty last argument is sent as a bare
  // "cid=" at the end of the query.
  Delivered<GetJueceStockSearchResultRsp> Pool(const std::string& body) {
    return Run<GetJueceStockSearchResultRsp>(
        GetStockSearchSignalHub()->m_sigGetStrategyStockPoolStockSearchResult,
        &DataWeb::GetStrategyStockPoolStockSearchResult,
        strategy_requests::StockPoolSearch(*web_.get(), L"600", 7, 12, L""),
        "IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", Body(body));
  }
  // 88 is sent as articleid, the one parameter of this query.
  Delivered<GetGsclArticleTagStockRsp> Tags(const std::string& body) {
    return Run<GetGsclArticleTagStockRsp>(
        GetStockSearchSignalHub()->m_sigGetGsclArticleTagStock, &DataWeb::GetGsclArticleTagStock,
        strategy_requests::ArticleTagStock(*web_.get(), 88), "IDR_URL_GSCL_GETTAGDATA", Body(body));
  }
  // StockRadar gives an optional that is empty when no known condition is chosen. "roea" is a
  // known one, so the dereference below has a value; keep a known name here if the query is
  // changed. The whole reply is a parameter so that error statuses can be scripted too.
  Delivered<GetStockRadarRsp> Radar(const HttpReply& reply) {
    strategy_requests::RadarQuery query;
    query.risk_items = {"roea"};
    query.page_size = 20;
    return Run<GetStockRadarRsp>(GetDataSignalHub()->m_sigGetStockRadar, &DataWeb::GetStockRadar,
                                 *strategy_requests::StockRadar(*web_.get(), query),
                                 "IDR_URL_STOCK_RADAR", reply);
  }
  // The block type is typed as wide text and leaves as percent-encoded UTF-8, three bytes for a
  // Chinese character: the four characters here make twelve escapes in the query.
  Delivered<GetLeadingBlockRsp> Leading(const HttpReply& reply) {
    return Run<GetLeadingBlockRsp>(GetDataSignalHub()->m_sigGetLeadingBlock,
                                   &DataWeb::GetLeadingBlock,
                                   strategy_requests::LeadingBlock(*web_.get(), L"概念板块"),
                                   "IDR_URL_GET_LEADING_STOCK", reply);
  }
  // The request takes nothing from the caller; its query is the fixed limit=10.
  Delivered<GetBullStockStyleRsp> Bull(const HttpReply& reply) {
    return Run<GetBullStockStyleRsp>(GetDataSignalHub()->m_sigGetBullStockStyle,
                                     &DataWeb::GetBullStockStyle,
                                     strategy_requests::BullStockStyle(*web_.get()),
                                     "IDR_URL_GET_BULL_STOCK_STYLE", reply);
  }

  // Looks up the newest request under the key, which matters where a test sends several to the
  // same address. Call it after the operation has delivered, when the request is sure to have been
  // received.
  RecordedRequest LastRequest(const std::string& key) {
    return webapi_testing::LastRequestTo(*service_, key);
  }

  // GoogleTest builds a new fixture object for each test, so no test sees the DataWeb of another.
  DataWebHolder web_;
};

// Walks a table of the GET operations: runs one, then compares what the service received with the
// row. The radar search is a POST with a body and has its own test below.
TEST_F(StrategySearchTest, EachOperationSendsThePagesRequestAndDeliversUnderItsIdentifier) {
  // An empty list is enough for the rows that use it. The theme row writes its own body, because
  // its decoder wants at least one data entry that holds a relationStock list.
  const char* ok_list = "{\"status\":\"1\",\"data\":[]}";
  struct Case {
    std::string key;
    // The helpers return records of different types. Wrapping each call in a function that yields
    // just the identifier lets them share one table.
    std::function<int64_t()> run;  // returns the request's identifier after its record came
    std::string method;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"IDR_URL_GET_JC_JRFK_SEARCH_RESULT",
       [&] { return Theme("{\"status\":\"1\",\"data\":[{\"relationStock\":[]}]}").rsp.id; },
       "GET", "/api/get_jc_jrfk_search_result?stockcode=600&cid=&articletype=2"},
      {"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT",
       [&] { return Pool(ok_list).rsp.id; }, "GET",
       std::string("/api/get_jc_stock_pool_search_result?stockcode=600&productid=7&"
                   "productcolumnid=12&token=") +
           webapi_testing::kToken + "&cid="},
      {"IDR_URL_GSCL_GETTAGDATA", [&] { return Tags(ok_list).rsp.id; }, "GET",
       "/api/gscl_gettagdata?articleid=88"},
      {"IDR_URL_GET_LEADING_STOCK",
       [&] { return Leading(Body("{\"status\":1,\"data\":[]}")).rsp.id; }, "GET",
       "/api/get_leading_stock?limit=20&blocktype=%E6%A6%82%E5%BF%B5%E6%9D%BF%E5%9D%97"},
      {"IDR_URL_GET_BULL_STOCK_STYLE",
       [&] { return Bull(Body("{\"status\":\"1\",\"data\":[]}")).rsp.id; }, "GET",
       "/api/get_bull_stock_style?limit=10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // This call sends the request, so it has to come before the recorded request is read.
    EXPECT_GT(c.run(), 0);
    const RecordedRequest sent = LastRequest(c.key);
    EXPECT_EQ(c.method, sent.method);
    EXPECT_EQ(c.target, sent.target);
    // The token travels as a header on all of these, also where the query has none; the stock pool
    // request carries it in both places.
    EXPECT_EQ(webapi_testing::kToken, sent.Header("token"));
    EXPECT_EQ("4321", sent.Header("userId"));
    EXPECT_EQ("", sent.body);
  }
}

TEST_F(StrategySearchTest, RadarPostsItsJsonBodyWithTheJsonHeader) {
  strategy_requests::RadarQuery query;
  // Chosen out of order and with one unknown name: sent in the fixed order, the unknown left out.
  query.risk_items = {"macd120Signal", "roea", "netProfitTtm", "bogus"};
  query.mine_stock = true;
  query.page_num = 1;
  query.page_size = 30;
  query.search_text = L"平安 A&B";
  auto request = strategy_requests::StockRadar(*web_.get(), query);
  ASSERT_TRUE(request.has_value());
  // The reply is scripted and the receiver connected before the operation starts, so the request
  // finds its answer and the record finds a listener.
  ASSERT_TRUE(service_->Script("IDR_URL_STOCK_RADAR", Body("{\"status\":1,\"data\":{}}")));
  StepReceiver<GetStockRadarRsp> receiver(GetDataSignalHub()->m_sigGetStockRadar);
  web_->GetStockRadar(*request);
  EXPECT_EQ(1, receiver.Wait(request->id).flag);

  const RecordedRequest sent = LastRequest("IDR_URL_STOCK_RADAR");
  EXPECT_EQ("POST", sent.method);
  EXPECT_EQ("/api/stock_radar", sent.target);
  EXPECT_EQ("application/json", sent.Header("Content-Type"));
  // Stops the test here on an empty body, since back() on an empty string is undefined.
  ASSERT_FALSE(sent.body.empty());
  EXPECT_EQ('\n', sent.body.back());
  // Comparing parsed values leaves out member order and spacing, which the raw-text checks further
  // down cover. It also catches any extra member.
  Json::Value expected(Json::objectValue);
  // Chosen as macd120Signal, roea, netProfitTtm, bogus; sent as netProfitTtm, roea, macd120Signal.
  expected["riskItem"] = "netProfitTtm,roea,macd120Signal";
  expected["token"] = webapi_testing::kToken;
  expected["pageNum"] = 1;
  expected["pageSize"] = 30;
  // The search text is percent-encoded even inside the JSON: six UTF-8 bytes for the two
  // characters, %20 for the blank and %26 for the ampersand.
  expected["searchItem"] = "%E5%B9%B3%E5%AE%89%20A%26B";
  EXPECT_EQ(expected, ParseJson(sent.body));
  // Members in key order on one line.
  EXPECT_LT(sent.body.find("\"pageNum\""), sent.body.find("\"riskItem\""));
  // find gives the first line break, and it must be the last character, so the JSON itself holds
  // none.
  EXPECT_EQ(sent.body.size() - 1, sent.body.find('\n'));

  // The whole market leaves the token out; no condition sends nothing.
  query.mine_stock = false;
  // The query is reused from above, so its known conditions are still set and the request below
  // has a value.
  query.search_text.clear();
  // The request keeps its body as wide text, which has to be turned into bytes before it can be
  // parsed.
  const Json::Value market = ParseJson(WideToAnsi(strategy_requests::StockRadar(*web_.get(), query)->body));
  EXPECT_FALSE(market.isMember("token"));
  EXPECT_FALSE(market.isMember("searchItem"));
  // With the unknown name dropped nothing is left, which counts the same as choosing no condition.
  query.risk_items = {"bogus"};
  EXPECT_FALSE(strategy_requests::StockRadar(*web_.get(), query).has_value());

  // A change to the user's own stocks with no condition still asks, with an empty list.
  query.send_empty = true;
  query.mine_stock = true;
  auto mine = strategy_requests::StockRadar(*web_.get(), query);
  // Guards the dereference below, since the same builder returned nothing a few lines above.
  ASSERT_TRUE(mine.has_value());
  const Json::Value own = ParseJson(WideToAnsi(mine->body));
  // asString also gives "" for a missing member, so this line accepts an absent riskItem as well
  // as an empty one.
  EXPECT_EQ("", own["riskItem"].asString());
  EXPECT_EQ(webapi_testing::kToken, own["token"].asString());
}

// Sends the same typed texts through both searches. Without the encoding an "&" would start a new
// parameter and a "#" would end the query, so the service would search for something else than was
// typed.
TEST_F(StrategySearchTest, TypedSearchTextIsPercentEncodedIntoTheQuery) {
  struct Case {
    std::wstring typed;
    std::string encoded;
  } cases[] = {
      {L"600000", "600000"},
      {L"平安&cid=9", "%E5%B9%B3%E5%AE%89%26cid%3D9"},
      {L"a b#c", "a%20b%23c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    auto& web = *web_.get();
    // Both request builders take typed text, so each row is run through the theme search and then
    // through the stock pool search.
    for (bool pool : {false, true}) {
      const HttpRequestInfo request =
          pool ? strategy_requests::StockPoolSearch(web, c.typed, 7, 12, L"")
               : strategy_requests::JrfkStockSearch(web, c.typed, 2);
      const std::string key = pool ? "IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT"
                                   : "IDR_URL_GET_JC_JRFK_SEARCH_RESULT";
      // Scripted again for each request. The theme decoder answers this empty list with flag 0,
      // which does not matter here because only the request that was sent is examined.
      ASSERT_TRUE(service_->Script(key, Body("{\"status\":\"1\",\"data\":[]}")));
      auto& hub = *GetStockSearchSignalHub();
      // Both signals deliver the same record type, so one receiver serves either choice. It must
      // watch the signal of the operation called below, or the wait would not see the record.
      StepReceiver<GetJueceStockSearchResultRsp> receiver(
          pool ? hub.m_sigGetStrategyStockPoolStockSearchResult : hub.m_sigGetJrfkStockSearchResult);
      if (pool) {
        web_->GetStrategyStockPoolStockSearchResult(request);
      } else {
        web_->GetJrfkStockSearchResult(request);
      }
      // The record itself is not used; waiting for it ensures that the exchange is over before the
      // request is looked up.
      receiver.Wait(request.id);
      const std::string target = LastRequest(key).target;
      // The leading "?" and the closing "&" pin the whole value: text cut short or left partly
      // unencoded would not match.
      EXPECT_NE(std::string::npos, target.find("?stockcode=" + c.encoded + "&")) << target;
      // The typed text adds no parameter of its own.
      EXPECT_EQ(std::string::npos, target.find("&cid=9"));
    }
  }
}

TEST_F(StrategySearchTest, ThemeSearchCodesBlocksAndDates) {
  // Seven stocks with differing suffixes, block codes and times. The first three are kept; the .BJ
  // suffix, the missing suffix, the double suffix and the null code each drop their stock without
  // failing the reply.
  const std::string stocks =
      "{\"stockCode\":\"600000.SS\",\"blockCode\":\"BK0477\",\"publishTime\":\"1700000000000\"},"
      "{\"stockCode\":\"600001.SH\",\"blockCode\":\"BK0\"},"
      "{\"stockCode\":\"000001.SZ\",\"blockCode\":\"\",\"publishTime\":\"abc\"},"
      "{\"stockCode\":\"000001.BJ\"},{\"stockCode\":\"000001\"},{\"stockCode\":\"000001.SZ.X\"},"
      "{\"stockCode\":null,\"blockCode\":true}";
  // The reader is lenient about comments.
  const auto got = Theme("/* theme */ {\"status\":\"1\",\"data\":[{\"relationStock\":[" + stocks +
                         "]},{\"relationStock\":[{\"stockCode\":\"1.SH\"}]}]}");
  ASSERT_EQ(1, got.flag);
  // Eight stocks go in over two data entries and three come out; the one in the second entry is
  // not among them.
  ASSERT_EQ(3u, got.rsp.items.size());
  const JueceSearchStock& a = got.rsp.items[0];
  EXPECT_EQ("600000", a.code);
  // The .SS and .SH suffixes both give market 1, and .SZ gives 0.
  EXPECT_EQ(1, a.market);
  // BK0477 is shortened to 477. BK0 has nothing after that prefix and becomes empty, as the next
  // stock shows.
  EXPECT_EQ("477", a.blockCode);
  // The time arrives as text in milliseconds: 1700000000000 becomes second 1700000000.
  EXPECT_EQ(LocalDay(1700000000), a.publishDate);
  // The theme search fills publishDate and leaves the pool's date at "--"; the stock pool search
  // does the reverse.
  EXPECT_EQ("--", a.poolPublishDate);
  EXPECT_EQ("--", a.themeName);
  const JueceSearchStock& b = got.rsp.items[1];
  EXPECT_EQ("600001", b.code);
  EXPECT_EQ(1, b.market);
  EXPECT_EQ("", b.blockCode);
  // A missing time shows as "--", unlike the unreadable one of the next stock, which becomes the
  // day of second 0.
  EXPECT_EQ("--", b.publishDate);
  const JueceSearchStock& c = got.rsp.items[2];
  EXPECT_EQ("000001", c.code);
  EXPECT_EQ(0, c.market);
  EXPECT_EQ(LocalDay(0), c.publishDate);  // a time that is no number reads as 0
}

// Success takes the text status "1" and a first data entry with a relationStock array, which may
// be empty. A member of the wrong type fails the whole reply: a numeric stockCode gives flag 0,
// whereas a null one, as in the test above, only drops its stock.
TEST_F(StrategySearchTest, ThemeSearchAcceptance) {
  struct Case {
    const char* body;
    int flag;
  } cases[] = {
      {"{\"status\":\"1\",\"data\":[{\"relationStock\":[]}]}", 1},
      {"{\"status\":\"1\",\"data\":[]}", 0},
      {"{\"status\":\"1\",\"data\":[{}]}", 0},
      {"{\"status\":\"1\",\"data\":[{\"relationStock\":{}}]}", 0},
      {"{\"status\":1,\"data\":[{\"relationStock\":[]}]}", 0},
      {"{\"status\":\"0\",\"data\":[{\"relationStock\":[]}]}", 0},
      {"{\"status\":\"1\",\"data\":[{\"relationStock\":[{\"stockCode\":600000}]}]}", 0},
      {"{\"status\":\"1\",\"data\":[{\"relationStock\":[{\"stockCode\":\"600000.SH\","
       "\"publishTime\":1700000000000}]}]}", 0},
      {"{\"status\":\"1\",\"data\":[{\"relationStock\":[{\"stockCode\":\"600000.SH\","
       "\"blockCode\":[1]}]}]}", 0},
      {"{\"status\":\"1\",\"data\":[{\"relationStock\":[7]}]}", 0},
      {"[{\"status\":\"1\"}]", 0},
  };
  for (const Case& c : cases) {
    // The body names the row in the output, as the rows have no other label.
    SCOPED_TRACE(c.body);
    EXPECT_EQ(c.flag, Theme(c.body).flag);
  }
}

TEST_F(StrategySearchTest, StockPoolSearchEntries) {
  // Five entries go in and two come out: the .BJ stock, the bare text and the null are skipped and
  // the reply still succeeds. In the theme search a number in place of a stock fails the reply.
  const auto got = Pool(
      "{\"status\":\"1\",\"data\":["
      "{\"stockCode\":\"600000.SH\",\"themeName\":\"芯片\",\"themeType\":\"t\","
      "\"teachingSeries\":\"s\",\"publishTime\":1700000000000,\"id\":9},"
      "{\"stockCode\":\"000002.SZ\",\"themeName\":\"\",\"themeType\":5,\"id\":\"3\"},"
      "{\"stockCode\":\"000003.BJ\"},\"x\",null]}");
  ASSERT_EQ(1, got.flag);
  ASSERT_EQ(2u, got.rsp.items.size());
  const JueceSearchStock& a = got.rsp.items[0];
  EXPECT_EQ("600000", a.code);
  EXPECT_EQ(1, a.market);
  // The record holds narrow text, so the expected value goes through the same conversion instead
  // of relying on the encoding of this source.
  EXPECT_EQ(WideToAnsi(L"芯片"), a.themeName);
  EXPECT_EQ("t", a.themeType);
  EXPECT_EQ("s", a.teachingSeries);
  // Here the time is a number in milliseconds, where the theme search wants it as text.
  EXPECT_EQ(LocalDay(1700000000), a.poolPublishDate);
  EXPECT_EQ("--", a.publishDate);
  EXPECT_EQ(9, a.id);
  const JueceSearchStock& b = got.rsp.items[1];
  EXPECT_EQ("--", b.themeName);  // empty
  EXPECT_EQ("--", b.themeType);  // not a text
  EXPECT_EQ("--", b.teachingSeries);
  EXPECT_EQ(LocalDay(0), b.poolPublishDate);  // no publishTime: second 0
  // The reply has the id as the text "3", which is not converted: a value that is no number reads
  // as 0.
  EXPECT_EQ(0, b.id);

  // An empty list is a success here, unlike in the theme search. The status must again be the text
  // "1", and data must be present as an array.
  struct Case {
    const char* body;
    int flag;
  } cases[] = {
      {"{\"status\":\"1\",\"data\":[]}", 1},
      {"{\"status\":1,\"data\":[]}", 0},
      {"{\"status\":\"1\",\"data\":{}}", 0},
      {"{\"status\":\"1\"}", 0},
      {"{\"status\":null,\"data\":[]}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto d = Pool(c.body);
    EXPECT_EQ(c.flag, d.flag);
    // Holds for both outcomes, so a page must read the flag to tell an empty result from a failed
    // one.
    EXPECT_TRUE(d.rsp.items.empty());
  }
}

TEST_F(StrategySearchTest, ArticleTagsKeepTheFirstOfARepeatedTag) {
  // Tag 5 comes twice. The first one's name and stocks stay, and the second's name and its stock
  // 99 are dropped entirely.
  const auto got = Tags(
      "{\"status\":\"1\",\"data\":["
      "{\"tagId\":5,\"tagName\":\"龙头\",\"stockVOList\":["
      "{\"id\":1,\"stockCode\":\"600000.SH\",\"stockName\":\"浦发银行\",\"price\":10.5,"
      "\"status\":2,\"outPrice\":11.25,\"outDate\":20240305,\"yieldRate\":0.07,\"sortno\":3},"
      "{\"id\":2,\"stockCode\":\"000001.SZ\"},{\"id\":3,\"stockCode\":\"000001\"},"
      "{\"id\":4,\"stockCode\":\"830001.BJ\"}]},"
      "{\"tagId\":6,\"tagName\":\"空\"},"
      "{\"tagId\":5,\"tagName\":\"重复\",\"stockVOList\":[{\"id\":99}]}]}");
  ASSERT_EQ(1, got.flag);
  const std::map<int32_t, std::wstring> names = {{5, L"龙头"}, {6, L"空"}};
  // Comparing the whole map also shows that no further tag slipped in.
  EXPECT_EQ(names, got.rsp.tagNames);
  ASSERT_EQ(2u, got.rsp.tagStocks.size());
  // A tag without a stock list still gets an entry, an empty one, so both maps have the same keys.
  // The record is const, which rules out operator[]; at() throws if the key is missing.
  EXPECT_TRUE(got.rsp.tagStocks.at(6).empty());
  const auto& stocks = got.rsp.tagStocks.at(5);
  // No stock is dropped here for its suffix; the theme and pool searches leave out codes like the
  // last two.
  ASSERT_EQ(4u, stocks.size());
  EXPECT_EQ(L"600000", stocks[0].code);
  EXPECT_EQ(1, stocks[0].market);
  EXPECT_EQ(L"浦发银行", stocks[0].name);
  EXPECT_EQ(10.5, stocks[0].price);
  EXPECT_EQ(2, stocks[0].status);
  EXPECT_EQ(11.25, stocks[0].outPrice);
  EXPECT_EQ(20240305, stocks[0].outDate);
  // 0.07 has no exact binary form, but the literal and the reply's text round to the same double,
  // so an exact comparison holds.
  EXPECT_EQ(0.07, stocks[0].yieldRate);
  EXPECT_EQ(3, stocks[0].sortno);
  EXPECT_EQ(L"000001", stocks[1].code);
  EXPECT_EQ(0, stocks[1].market);
  EXPECT_EQ(-1, stocks[1].outDate);  // no "outDate"
  // Without a suffix, and with one of another market, the market stays 0.
  EXPECT_EQ(L"000001", stocks[2].code);
  EXPECT_EQ(0, stocks[2].market);
  EXPECT_EQ(L"830001", stocks[3].code);
  EXPECT_EQ(0, stocks[3].market);

  // An object in place of the data list counts as an empty success, while a reply with no data at
  // all fails.
  struct Case {
    const char* body;
    int flag;
  } cases[] = {
      {"{\"status\":\"1\",\"data\":[]}", 1},
      {"{\"status\":\"1\",\"data\":{}}", 1},
      {"{\"status\":\"1\"}", 0},
      {"{\"status\":\"0\",\"data\":[]}", 0},
      {"{\"status\":1,\"data\":[]}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto d = Tags(c.body);
    EXPECT_EQ(c.flag, d.flag);
    EXPECT_TRUE(d.rsp.tagNames.empty());
  }
}

TEST_F(StrategySearchTest, RadarStocksFromTheirIdentifiers) {
  // Market and code both come from the stockId: 100600000 splits into a leading 1 and the last six
  // digits 600000.
  const auto got = Radar(Body(
      "{\"status\":1,\"data\":{\"totalCount\":41,\"pageList\":["
      "{\"stockId\":100600000,\"riskItemCount\":2,\"riskItemList\":\"roea,macd10Signal\"},"
      "{\"stockId\":200000001},{}]}}"));
  ASSERT_EQ(1, got.flag);
  // The total is passed on as the service sent it, 41, and is not the number of stocks on this
  // page, which is 3.
  EXPECT_EQ(41, got.rsp.totalCount);
  ASSERT_EQ(3u, got.rsp.items.size());
  EXPECT_EQ(1, got.rsp.items[0].market);
  EXPECT_EQ("600000", got.rsp.items[0].code);
  EXPECT_EQ(2, got.rsp.items[0].riskItemCount);
  EXPECT_EQ("roea,macd10Signal", got.rsp.items[0].riskItemList);
  EXPECT_EQ(0, got.rsp.items[1].market);  // market 2 reads as 0
  EXPECT_EQ("000001", got.rsp.items[1].code);
  // An entry without a stockId is kept with identifier 0, and the code is padded with zeros to six
  // digits.
  EXPECT_EQ("000000", got.rsp.items[2].code);

  // Only a missing or null status, or a reply that is no object, gives flag 0. A status of 0 or
  // the text "1" is a success without content, and so is a pageList of the wrong type.
  struct Case {
    const char* body;
    int flag;
  } cases[] = {
      {"{\"status\":0,\"data\":{\"totalCount\":5,\"pageList\":[{\"stockId\":1}]}}", 1},
      {"{\"status\":\"1\",\"data\":{\"totalCount\":5,\"pageList\":[{\"stockId\":1}]}}", 1},
      {"{\"status\":1,\"data\":{\"totalCount\":5,\"pageList\":{}}}", 1},
      {"{\"status\":1}", 1},
      {"{\"status\":null,\"data\":{}}", 0},
      {"{\"data\":{}}", 0},
      {"[1]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto d = Radar(Body(c.body));
    EXPECT_EQ(c.flag, d.flag);
    EXPECT_TRUE(d.rsp.items.empty());
    // The first three rows do send a total of 5. It is discarded along with the list, so no count
    // appears without its stocks.
    EXPECT_EQ(0, d.rsp.totalCount);
  }
}

TEST_F(StrategySearchTest, LeadingBlockHotValuesAreTruncated) {
  const auto got = Leading(Body(
      "{\"status\":1,\"data\":[{\"blockCode\":\"BK0477\",\"blockHotValue\":87.9},"
      "{\"blockCode\":\"BK0478\",\"blockHotValue\":-3.5},{\"blockCode\":\"BK1\","
      "\"blockHotValue\":null},{\"blockHotValue\":1e300},{\"blockHotValue\":\"9\"}]}"));
  ASSERT_EQ(1, got.flag);
  ASSERT_EQ(5u, got.rsp.items.size());
  EXPECT_EQ("BK0477", got.rsp.items[0].blockCode);
  // The fraction is cut off toward zero: 87.9 gives 87, and -3.5 gives -3 where rounding down
  // would give -4.
  EXPECT_EQ(87, got.rsp.items[0].blockHotValue);
  EXPECT_EQ(-3, got.rsp.items[1].blockHotValue);
  EXPECT_EQ(0, got.rsp.items[2].blockHotValue);
  EXPECT_EQ(2147483647, got.rsp.items[3].blockHotValue);  // saturates, no overflow
  // The text "9" is not converted and reads as 0. The last two entries have no blockCode and are
  // still kept.
  EXPECT_EQ(0, got.rsp.items[4].blockHotValue);
  // Any other status is an empty success; a null one is a failure.
  EXPECT_EQ(1, Leading(Body("{\"status\":\"1\",\"data\":[{\"blockCode\":\"x\"}]}")).flag);
  EXPECT_TRUE(Leading(Body("{\"status\":\"1\",\"data\":[{\"blockCode\":\"x\"}]}")).rsp.items.empty());
  // Flag 0 here against flag 1 for the text status above: a null status is a failure, not merely
  // an unexpected value.
  EXPECT_EQ(0, Leading(Body("{\"status\":null}")).flag);
}

TEST_F(StrategySearchTest, BullStockStyles) {
  const auto got = Bull(Body(
      "{\"status\":\"1\",\"data\":[{\"styleName\":\"稳健\",\"stockId\":100600519,"
      "\"stockCode\":\"600519\",\"stockName\":\"贵州茅台\",\"description\":\"d\","
      "\"styleValue\":1.25,\"calculateDate\":\"2024-03-05\"},{\"stockId\":200000001,"
      "\"styleValue\":null}]}"));
  // The full list needs the text status "1", the reverse of the leading blocks, which want the
  // number 1.
  ASSERT_EQ(1, got.flag);
  ASSERT_EQ(2u, got.rsp.items.size());
  const BullStockStyleItem& a = got.rsp.items[0];
  EXPECT_EQ(WideToAnsi(L"稳健"), a.styleName);
  EXPECT_EQ(1, a.market);
  // The code is taken from its own member, while the market comes from the stockId: 100600519
  // gives 1, and the second entry's 200000001 gives 0.
  EXPECT_EQ("600519", a.stockCode);
  EXPECT_EQ(WideToAnsi(L"贵州茅台"), a.stockName);
  EXPECT_EQ("d", a.description);
  EXPECT_EQ(1.25, a.styleValue);
  EXPECT_EQ("2024-03-05", a.calculateDate);
  EXPECT_EQ(0, got.rsp.items[1].market);
  EXPECT_EQ(0.0, got.rsp.items[1].styleValue);
  // The number 1 is not the expected text, so the reply succeeds but its entry is left out.
  const auto numeric = Bull(Body("{\"status\":1,\"data\":[{\"stockId\":1}]}"));
  EXPECT_EQ(1, numeric.flag);
  EXPECT_TRUE(numeric.rsp.items.empty());
  EXPECT_EQ(0, Bull(Body("{\"status\":null}")).flag);
}

// Malformed replies: flag 0 (or the lenient steps' empty success for members of the wrong
// type), the step's parse line where it writes one, never a crash.
TEST_F(StrategySearchTest, MalformedRepliesFailWithTheStepsLine) {
  // The name is also the prefix of the step's log lines. parse_line says whether the step logs a
  // reply it cannot parse, and wrong_types_flag is the flag it gives for well-formed JSON whose
  // members have the wrong types.
  struct Step {
    std::string name;
    std::function<int(const std::string&)> run;
    bool parse_line;
    int wrong_types_flag;
  };
  const std::vector<Step> steps = {
      {"DataWeb::DoGetJrfkStockSearchResult", [&](const std::string& b) { return Theme(b).flag; },
       true, 0},
      {"DataWeb::DoGetStrategyStockPoolStockSearchResult",
       [&](const std::string& b) { return Pool(b).flag; }, true, 0},
      {"DataWeb::DoGetGsclArticleTagStock", [&](const std::string& b) { return Tags(b).flag; },
       false, 1},
      {"DataWeb::DoGetStockRadar", [&](const std::string& b) { return Radar(Body(b)).flag; }, true,
       1},
      {"DataWeb::DoGetLeadingBlock", [&](const std::string& b) { return Leading(Body(b)).flag; },
       true, 1},
      {"DataWeb::DoGetBullStockStyle", [&](const std::string& b) { return Bull(Body(b)).flag; },
       true, 1},
  };
  // Valid JSON with the text status "1". Theme and pool search fail on data being an object; the
  // tag step takes it as empty. Radar and leading blocks already treat the text status as an empty
  // success.
  const std::string wrong_types =
      "{\"status\":\"1\",\"data\":{\"pageList\":7,\"totalCount\":[],\"relationStock\":\"x\"}}";
  // The first two bodies are not JSON and so call for a parse line. The array and the bare text
  // parse well but are no object, which fails without that line.
  struct Case {
    std::string body;
    bool parse_line;
  } cases[] = {
      {"<html>busy</html>", true}, {"{\"status\":", true}, {"[1,2]", false},
      {"\"1\"", false}, {wrong_types, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.body);
      // Taken before the step runs, so the log text below is limited to what this one run wrote.
      const LogMark mark;
      EXPECT_EQ(c.body == wrong_types ? step.wrong_types_flag : 0, step.run(c.body));
      const std::string log = mark.Since();
      // Compares two truths, so the line must be there when expected and absent otherwise. The tag
      // step expects none even for broken JSON.
      EXPECT_EQ(c.parse_line && step.parse_line,
                log.find(step.name + " | response error,reason:") != std::string::npos)
          << log;
      // The transfer itself succeeded, so the line for a failed transfer must not appear.
      EXPECT_EQ(std::string::npos, log.find(step.name + " | 数据获取失败"));
    }
  }
}

TEST_F(StrategySearchTest, TransferFailuresAndAStallFailWithTheStepsLine) {
  HttpReply error = Body("oops", 500);
  // The body is one the step would accept, since a numeric status gives flag 1 as shown above. A
  // flag of 0 can therefore come only from the delay.
  HttpReply stalled = Body("{\"status\":1,\"data\":[]}");
  stalled.stall = std::chrono::milliseconds(7000);  // past the 6-s limit of one exchange
  struct Case {
    std::string name;
    std::function<int()> run;
    std::string line;  // empty: the step writes no transfer line
  };
  // The lines stop before the port, which is left out of the comparison. The code after the
  // message is the HTTP status, 500, or 0 for the stalled reply, where no status came in.
  const std::vector<Case> cases = {
      {"theme 500", [&] {
         // Theme, Pool and Tags take plain body text, so these three rows call Run themselves to
         // script the 500 reply.
         return Run<GetJueceStockSearchResultRsp>(
                    GetStockSearchSignalHub()->m_sigGetJrfkStockSearchResult,
                    &DataWeb::GetJrfkStockSearchResult,
                    strategy_requests::JrfkStockSearch(*web_.get(), L"6", 1),
                    "IDR_URL_GET_JC_JRFK_SEARCH_RESULT", error).flag;
       }, "DataWeb::DoGetJrfkStockSearchResult | 数据获取失败，500, http://127.0.0.1:"},
      {"pool 500", [&] {
         return Run<GetJueceStockSearchResultRsp>(
                    GetStockSearchSignalHub()->m_sigGetStrategyStockPoolStockSearchResult,
                    &DataWeb::GetStrategyStockPoolStockSearchResult,
                    strategy_requests::StockPoolSearch(*web_.get(), L"6", 1, 2, L"c"),
                    "IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", error).flag;
       }, "DataWeb::DoGetStrategyStockPoolStockSearchResult | 数据获取失败，500, http://"},
      {"tags 500", [&] {
         return Run<GetGsclArticleTagStockRsp>(
                    GetStockSearchSignalHub()->m_sigGetGsclArticleTagStock,
                    &DataWeb::GetGsclArticleTagStock,
                    strategy_requests::ArticleTagStock(*web_.get(), 1), "IDR_URL_GSCL_GETTAGDATA",
                    error).flag;
       }, "DataWeb::DoGetGsclArticleTagStock | 数据获取失败，500, http://"},
      {"radar 500", [&] { return Radar(error).flag; }, ""},
      {"leading 500", [&] { return Leading(error).flag; },
       "DataWeb::DoGetLeadingBlock | 数据获取失败，500, http://"},
      {"bull stall", [&] { return Bull(stalled).flag; },
       "DataWeb::DoGetBullStockStyle | 数据获取失败，0, http://"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LogMark mark;
    // A 500 and a stall both still deliver a record; a page is not left waiting.
    EXPECT_EQ(0, c.run());
    const std::string log = mark.Since();
    // Needs its own branch: searching for an empty text succeeds at position 0, so the check below
    // would pass whatever the log held.
    if (c.line.empty()) {
      EXPECT_EQ(std::string::npos, log.find("数据获取失败")) << log;
    } else {
      EXPECT_NE(std::string::npos, log.find(c.line)) << log;
    }
  }
}

}  // namespace
}  // namespace qrvl_testing::web
