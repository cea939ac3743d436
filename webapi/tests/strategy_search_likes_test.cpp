// The like and executives' trade APIs against the local web service: the requests the pages
// build, the records on their signals and each step's acceptance rule.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

// Fixture whose helpers Add, Del, List and Exec each build the request as the pages do, script the
// given reply, run the operation and return the delivered flag and record. Tests therefore differ
// mainly in the reply they pass and the outcome they expect.
class LikeExecTest : public WebServiceTest {
 protected:
  // Rsp has to be named by the caller, as it appears in no parameter. RunScripted already checks
  // the identifier; this adds that the record carries the request's body, for failed requests as
  // well.
  template <class Rsp, class Signal>
  Delivered<Rsp> Run(Signal& signal, void (DataWeb::*operation)(const HttpRequestInfo&),
                     const HttpRequestInfo& request, const std::string& key,
                     const HttpReply& reply) {
    Delivered<Rsp> out = webapi_testing::RunScripted<Rsp>(*service_, *web_.get(), signal, operation,
                                                          request, key, reply);
    EXPECT_EQ(request.body, out.rsp.body);
    return out;
  }

  // The true passed to Like builds a follow request, and Del passes false for an un-follow. The
  // two use different contents and module codes, so a mix-up shows in the recorded body.
  Delivered<GetAddLikeRsp> Add(const HttpReply& reply) {
    return Run<GetAddLikeRsp>(GetDataSignalHub()->m_sigGetAddLike, &DataWeb::GetAddLike,
                              strategy_requests::Like(*web_.get(), true, 4321, L"600000", 300),
                              "IDR_URL_ADD_LIKE", reply);
  }
  Delivered<GetDelLikeRsp> Del(const HttpReply& reply) {
    return Run<GetDelLikeRsp>(GetDataSignalHub()->m_sigGetDelLike, &DataWeb::GetDelLike,
                              strategy_requests::Like(*web_.get(), false, 4321, L"80012", 200),
                              "IDR_URL_DEL_LIKE", reply);
  }
  Delivered<GetLikeListRsp> List(const HttpReply& reply) {
    return Run<GetLikeListRsp>(GetDataSignalHub()->m_sigGetLikeList, &DataWeb::GetLikeList,
                               strategy_requests::LikeList(*web_.get(), 4321, 300),
                               "IDR_URL_GET_LIKE_LIST", reply);
  }
  // The fields have different values, so two swapped parameters would change the target that the
  // request test compares.
  Delivered<GetExecListRsp> Exec(const HttpReply& reply) {
    strategy_requests::ExecListQuery query;
    query.code = L"600000";
    query.deadline = L"30";
    query.day_type = L"1";
    query.page_no = 2;
    query.page_size = 20;
    query.stat_type = L"3";
    return Run<GetExecListRsp>(GetDataSignalHub()->m_sigGetExecList, &DataWeb::GetExecList,
                               strategy_requests::ExecList(*web_.get(), query),
                               "IDR_URL_GET_EXEC_LIST", reply);
  }

  // Returns the latest request recorded for the key, so it must be read before another one is sent
  // to the same address.
  RecordedRequest LastRequest(const std::string& key) {
    return webapi_testing::LastRequestTo(*service_, key);
  }

  DataWebHolder web_;
};

// The two like operations post their parameters in the body and keep the case of the names
// (userId). The two queries use GET, put them in the target in lower case (userid) and leave the
// body empty.
TEST_F(LikeExecTest, EachOperationSendsThePagesRequest) {
  struct Case {
    std::string key;
    // Held as a function so that the request goes out inside the loop, just before it is looked
    // up.
    std::function<int()> run;
    std::string method;
    std::string target;
    std::string body;
  };
  // A follow is accepted only with a followContent, and the list only with an array, so each
  // operation gets a reply that it can report as 1.
  const HttpReply ok = Body("{\"status\":\"1\",\"data\":{\"followContent\":\"600000\"}}");
  const HttpReply ok_list = Body("{\"status\":\"1\",\"data\":[]}");
  const std::vector<Case> cases = {
      {"IDR_URL_ADD_LIKE", [&] { return Add(ok).flag; }, "POST", "/api/add_like",
       "userId=4321&content=600000&moduleCode=300"},
      {"IDR_URL_DEL_LIKE", [&] { return Del(ok).flag; }, "POST", "/api/del_like",
       "userId=4321&content=80012&moduleCode=200"},
      {"IDR_URL_GET_LIKE_LIST", [&] { return List(ok_list).flag; }, "GET",
       "/api/get_like_list?userid=4321&modulecode=300", ""},
      {"IDR_URL_GET_EXEC_LIST", [&] { return Exec(Body("{\"status\":\"1\",\"data\":{}}")).flag; },
       "GET", "/api/get_exec_list?code=600000&deadline=30&daytype=1&pageno=2&pagesize=20&stattype=3",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(1, c.run());
    const RecordedRequest sent = LastRequest(c.key);
    EXPECT_EQ(c.method, sent.method);
    EXPECT_EQ(c.target, sent.target);
    EXPECT_EQ(c.body, sent.body);
    // The login token travels as a header on all four requests, not among the parameters.
    EXPECT_EQ(webapi_testing::kToken, sent.Header("token"));
  }
}

// Without escaping, "a&b=c" would split the form body into content=a and a stray field b=c.
// Escaped, it is a%26b%3Dc and stays one value; plain letters and digits pass unchanged.
TEST_F(LikeExecTest, AFollowContentReachesTheServiceAsOneField) {
  struct Case {
    const wchar_t* content;
    const char* body;
  } cases[] = {
      {L"a&b=c", "userId=4321&content=a%26b%3Dc&moduleCode=200"},
      {L"FOREIGN01", "userId=4321&content=FOREIGN01&moduleCode=200"},
  };
  const HttpReply ok = Body("{\"status\":\"1\",\"data\":{\"followContent\":\"x\"}}");
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.content));
    Run<GetAddLikeRsp>(GetDataSignalHub()->m_sigGetAddLike, &DataWeb::GetAddLike,
                       strategy_requests::Like(*web_.get(), true, 4321, c.content, 200), "IDR_URL_ADD_LIKE", ok);
    EXPECT_EQ(c.body, LastRequest("IDR_URL_ADD_LIKE").body);
  }
}

// The caller supplies the stock, deadline, statistic type and page; the page size of 50, daytype 9
// and the sort are filled in by ManagerKline. The expected spelling "sortfiled" is part of the
// request, so it must match to the letter.
TEST_F(LikeExecTest, TheKlinePopupAsksForFiftyTradesNewestFirst) {
  const HttpRequestInfo request =
      strategy_requests::ManagerKline(*web_.get(), L"000001", L"90", L"2", 3);
  ASSERT_TRUE(service_->Script("IDR_URL_GET_MANAGER_KLINE", Body("{\"status\":\"1\",\"data\":{}}")));
  // The popup shares GetExecList and its signal with the trades page; the address comes from the
  // request. The receiver is connected before the call so that the record is not missed.
  StepReceiver<GetExecListRsp> receiver(GetDataSignalHub()->m_sigGetExecList);
  web_->GetExecList(request);
  EXPECT_EQ(1, receiver.Wait(request.id).flag);
  EXPECT_EQ("/api/get_manager_kline?stockcode=000001&deadline=90&stattype=2&pageno=3&pagesize=50"
            "&daytype=9&sortfiled=0&sortdirection=desc",
            LastRequest("IDR_URL_GET_MANAGER_KLINE").target);
}

// Both operations need the status as the text "1"; the number 1 is refused. Beyond that, a follow
// also needs a followContent text, while an un-follow succeeds with a null one, an empty data or
// none.
TEST_F(LikeExecTest, AFollowNeedsItsContentAnUnfollowDoesNot) {
  struct Case {
    const char* body;
    int add_flag;
    int del_flag;
    const char* content;  // of both when accepted
  } cases[] = {
      {"{\"status\":\"1\",\"data\":{\"followContent\":\"600000\"}}", 1, 1, "600000"},
      {"{\"status\":\"1\",\"data\":{}}", 0, 1, ""},
      {"{\"status\":\"1\"}", 0, 1, ""},
      {"{\"status\":\"1\",\"data\":{\"followContent\":null}}", 0, 1, ""},
      {"{\"status\":1,\"data\":{\"followContent\":\"600000\"}}", 0, 0, ""},
      {"{\"status\":\"0\",\"data\":{\"followContent\":\"600000\"}}", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto add = Add(Body(c.body));
    EXPECT_EQ(c.add_flag, add.flag);
    // A refused reply must leave the content empty even if it carried one, as the last two cases
    // do with "600000".
    EXPECT_EQ(c.add_flag ? c.content : "", add.rsp.followContent);
    const auto del = Del(Body(c.body));
    EXPECT_EQ(c.del_flag, del.flag);
    EXPECT_EQ(c.del_flag ? c.content : "", del.rsp.followContent);
  }
}

TEST_F(LikeExecTest, FollowedListItems) {
  // The second item has wrong types on purpose. A number is not turned into text, so its
  // moduleCode stays empty, but the item itself is still kept in the list.
  const auto got = List(Body(
      "{\"status\":\"1\",\"data\":[{\"moduleCode\":\"300\",\"moduleName\":\"高管交易\","
      "\"followContent\":\"600000\",\"followDate\":\"2024-03-05\",\"comment\":\"c\","
      "\"hasNew\":true},{\"hasNew\":1,\"moduleCode\":300}]}"));
  ASSERT_EQ(1, got.flag);
  ASSERT_EQ(2u, got.rsp.items.size());
  const LikeItem& a = got.rsp.items[0];
  EXPECT_EQ("300", a.moduleCode);
  // The reply is UTF-8 and the record holds the ANSI encoding, so the expected text is converted
  // rather than compared as written.
  EXPECT_EQ(WideToAnsi(L"高管交易"), a.moduleName);
  EXPECT_EQ("600000", a.followContent);
  EXPECT_EQ("2024-03-05", a.followDate);
  EXPECT_EQ("c", a.comment);
  EXPECT_TRUE(a.hasNew);
  EXPECT_FALSE(got.rsp.items[1].hasNew);  // the number 1 is not true
  EXPECT_EQ("", got.rsp.items[1].moduleCode);

  // Here data has to be an array: an empty one is a success without items, while an object or no
  // data at all is a failure.
  struct Case {
    const char* body;
    int flag;
  } cases[] = {
      {"{\"status\":\"1\",\"data\":[]}", 1},
      {"{\"status\":\"1\",\"data\":{}}", 0},
      {"{\"status\":\"1\"}", 0},
      {"{\"status\":1,\"data\":[]}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto d = List(Body(c.body));
    EXPECT_EQ(c.flag, d.flag);
    EXPECT_TRUE(d.rsp.items.empty());
  }
}

// The numbers are passed on as sent and not worked out again: -200.5 of 1000 would be -0.2005, but
// the record must keep the -0.2 of the reply.
TEST_F(LikeExecTest, ExecutivesTradesWithTheirPagingBlock) {
  const auto got = Exec(Body(
      "{\"status\":\"1\",\"data\":{\"total\":57,\"pages\":3,\"pageNum\":2,\"pageSize\":20,"
      "\"size\":20,\"prePage\":1,\"nextPage\":3,\"isFirstPage\":1,\"isLastPage\":false,"
      "\"hasPreviousPage\":true,\"hasNextPage\":true,\"list\":["
      "{\"id\":11,\"comCode\":80001,\"itemId\":5,\"stockCode\":\"600000\",\"mngName\":\"张三\","
      "\"post\":\"董事\",\"indiId\":7,\"holder\":\"李四\",\"relation\":\"配偶\",\"beginVol\":1000,"
      "\"chngVol\":-200.5,\"chngPct\":-0.2,\"chngMoney\":-2005.25,\"endVol\":799.5,"
      "\"chngRsn\":\"竞价交易\",\"chngDay\":20240305,\"chegEp\":10.01,\"curncy\":\"CNY\","
      "\"holderCode\":9,\"isShortTrade\":1},"
      "{\"id\":12,\"chngPct\":null,\"chngDay\":\"20240306\"}]}}"));
  ASSERT_EQ(1, got.flag);
  const GetExecListRsp& r = got.rsp;
  EXPECT_EQ(57, r.total);
  EXPECT_EQ(3, r.pages);
  EXPECT_EQ(2, r.pageNum);
  EXPECT_EQ(20, r.pageSize);
  EXPECT_EQ(20, r.size);
  EXPECT_EQ(1, r.prePage);
  EXPECT_EQ(3, r.nextPage);
  EXPECT_FALSE(r.isFirstPage);  // 1 is not true
  EXPECT_FALSE(r.isLastPage);
  EXPECT_TRUE(r.hasPreviousPage);
  EXPECT_TRUE(r.hasNextPage);
  ASSERT_EQ(2u, r.items.size());
  const ExecTradeItem& a = r.items[0];
  EXPECT_EQ(11, a.id);
  EXPECT_EQ(80001, a.comCode);
  EXPECT_EQ(5, a.itemId);
  EXPECT_EQ("600000", a.stockCode);
  EXPECT_EQ(WideToAnsi(L"张三"), a.mngName);
  EXPECT_EQ(WideToAnsi(L"董事"), a.post);
  EXPECT_EQ(7, a.indiId);
  EXPECT_EQ(WideToAnsi(L"李四"), a.holder);
  EXPECT_EQ(WideToAnsi(L"配偶"), a.relation);
  EXPECT_EQ(1000.0, a.beginVol);
  EXPECT_EQ(-200.5, a.chngVol);
  EXPECT_EQ(-0.2, a.chngPct);
  EXPECT_EQ(-2005.25, a.chngMoney);
  EXPECT_EQ(799.5, a.endVol);
  EXPECT_EQ(WideToAnsi(L"竞价交易"), a.chngRsn);
  EXPECT_EQ(20240305, a.chngDay);
  EXPECT_EQ(10.01, a.chegEp);
  EXPECT_EQ("CNY", a.curncy);
  EXPECT_EQ(9, a.holderCode);
  // Unlike isFirstPage, this field is a number in the record, so the 1 is kept.
  EXPECT_EQ(1, a.isShortTrade);
  EXPECT_EQ(12, r.items[1].id);
  // A null number becomes 0 and does not cost the item its place in the list.
  EXPECT_EQ(0.0, r.items[1].chngPct);
  EXPECT_EQ(0, r.items[1].chngDay);  // a text is no date number

  // An empty or absent list: only the paging block.
  for (const char* body : {"{\"status\":\"1\",\"data\":{\"total\":4,\"list\":[]}}",
                           "{\"status\":\"1\",\"data\":{\"total\":4}}",
                           "{\"status\":\"1\",\"data\":{\"total\":4,\"list\":{}}}"}) {
    SCOPED_TRACE(body);
    const auto d = Exec(Body(body));
    // For the trades it is enough that data is an object. A list of the wrong type, such as {}, is
    // treated like an empty one and the total is still read.
    EXPECT_EQ(1, d.flag);
    EXPECT_EQ(4, d.rsp.total);
    EXPECT_TRUE(d.rsp.items.empty());
  }
  // Missing or null data and a numeric status are refused. The last reply does contain a total of
  // 4, so the 0 below shows that a refused reply fills in nothing.
  for (const char* body : {"{\"status\":\"1\"}", "{\"status\":\"1\",\"data\":null}",
                           "{\"status\":1,\"data\":{\"total\":4}}"}) {
    SCOPED_TRACE(body);
    const auto d = Exec(Body(body));
    EXPECT_EQ(0, d.flag);
    EXPECT_EQ(0, d.rsp.total);
  }
}

// Runs each of the four steps against each bad reply and checks two things: the reported flag, and
// which of the two log lines, parse error or failed transfer, was written under the step's name.
TEST_F(LikeExecTest, MalformedRepliesAndTransferFailuresFailWithTheStepsLine) {
  // The body would be accepted by the trades step, so only the delay can make this request fail.
  HttpReply stalled = Body("{\"status\":\"1\",\"data\":{}}");
  stalled.stall = std::chrono::milliseconds(7000);  // past the 6-s limit of one exchange
  struct Step {
    std::string name;
    std::function<int(const HttpReply&)> run;
    // Empty for the two GET steps, which have no body to log.
    std::string body_in_line;  // the request body the transfer line ends with
    // The reply in question has the text "x" as data. A follow finds no content in it and the list
    // no array, so both fail; the other two steps accept it.
    int wrong_data_flag;       // for a "data" of another type
  };
  const std::vector<Step> steps = {
      {"DataWeb::DoGetAddLike", [&](const HttpReply& r) { return Add(r).flag; },
       ", userId=4321&content=600000&moduleCode=300", 0},
      {"DataWeb::DoGetDelLike", [&](const HttpReply& r) { return Del(r).flag; },
       ", userId=4321&content=80012&moduleCode=200", 1},
      {"DataWeb::DoGetLikeList", [&](const HttpReply& r) { return List(r).flag; }, "", 0},
      {"DataWeb::DoGetExecList", [&](const HttpReply& r) { return Exec(r).flag; }, "", 1},
  };
  struct Case {
    HttpReply reply;
    // True just for text that is not JSON. The array at the top and the status given as an array
    // are valid JSON, so they fail without this line. "oops" is not JSON either, but its HTTP
    // status 500 makes it a transfer failure.
    bool parse_line;
    int transfer_status;  // -1: no transfer line
  } cases[] = {
      {Body("<html>busy</html>"), true, -1},
      {Body("[{\"status\":\"1\"}]"), false, -1},
      {Body("{\"status\":\"1\",\"data\":\"x\",\"list\":5}"), false, -1},
      {Body("{\"status\":[\"1\"],\"data\":{}}"), false, -1},
      {Body("oops", 500), false, 500},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.reply.body);
      // Taken anew for each run; otherwise lines from an earlier reply to the same step would
      // satisfy or spoil the checks below.
      const LogMark mark;
      // An un-follow takes any accepted reply and the trades any "data": with nothing in them.
      const bool wrong_data = c.reply.body.find("\"x\"") != std::string::npos;
      // The reply with "x" as data is recognised by that text and takes the step's own flag; the
      // other replies must fail for all steps.
      EXPECT_EQ(wrong_data ? step.wrong_data_flag : 0, step.run(c.reply));
      const std::string log = mark.Since();
      EXPECT_EQ(c.parse_line,
                log.find(step.name + " | response error,reason:<html>busy</html>") !=
                    std::string::npos);
      // The line is built from the step name, the status and the start of the address. For replies
      // without a transfer failure it contains -1, and the check below then expects it to be
      // absent.
      const std::string line = step.name + " | 数据获取失败，" +
                               std::to_string(c.transfer_status) + ", http://127.0.0.1:";
      EXPECT_EQ(c.transfer_status >= 0, log.find(line) != std::string::npos) << log;
      if (c.transfer_status >= 0 && !step.body_in_line.empty()) {
        EXPECT_NE(std::string::npos, log.find(step.body_in_line)) << log;
      }
    }
  }
  const LogMark mark;
  // Tried with one step only, as it waits for the time limit to pass. The receiver's 30 s leave
  // room for that, so a failure record still arrives and is not mistaken for a missing one.
  EXPECT_EQ(0, Exec(stalled).flag);
  // No HTTP status was received before the limit, so the line shows 0 where the failed reply above
  // shows 500.
  EXPECT_NE(std::string::npos, mark.Since().find("DataWeb::DoGetExecList | 数据获取失败，0, "));
}

}  // namespace
}  // namespace qrvl_testing::web
