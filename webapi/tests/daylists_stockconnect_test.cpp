// The worker steps of the date-file checksums, day lists, Stock Connect, staff holdings, price
// alerts and block money flow against the local web service, posted directly on the pool.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/logic_thread.h"
#include "base/task/message_loop.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/tests/step_receiver.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"
#include "webapi/worker_step.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using namespace std::chrono_literals;
using webapi_testing::Delivered;
using webapi_testing::LogMark;
using webapi_testing::StepReceiver;

using webapi_testing::Body;

// Each helper builds the request for one URL key, scripts the service's reply to it and sends the
// matching worker step through Run. An empty optional means that the step emitted nothing for the
// request, which the tests treat as a different outcome from a record with flag 0.
class DaylistsStockConnectTest : public WebServiceTest {
 protected:
  // The values become template parameters that fill in the URL of the key: SIZE set to 5 yields
  // the target /api/get_searchserver_date_list?size=5. The body is set afterwards and is left
  // empty for the requests that need none.
  HttpRequestInfo Request(const wchar_t* key, std::map<std::wstring, std::wstring> values = {},
                          const std::wstring& body = std::wstring()) {
    CParamTemplate params;
    for (const auto& [name, value] : values) params.SetParam(name.c_str(), value.c_str());
    HttpRequestInfo request = web_->NewRequest(key, params);
    request.body = body;
    return request;
  }

  // Runs |step| for |request| on the pool against |reply| and returns what |signal| carried
  // for the request by the time the step returned; nothing when it delivered nothing.
  template <class Rsp, class Signal, class Step, class Request>
  std::optional<Delivered<Rsp>> Run(Signal& signal, const Step& step, const Request& request,
                                    const std::string& key, const HttpReply& reply) {
    // The reply has to be in place before the step is scheduled, because the step may send its
    // request at once from a pool thread.
    EXPECT_TRUE(service_->Script(key, reply));
    // Connected before scheduling for the same reason: a record emitted before the connection
    // would be lost and look like silence.
    StepReceiver<Rsp> receiver(signal);
    std::promise<void> done;
    // Borrows this frame's locals by reference, so the step has to finish within the wait below.
    web_->Schedule([&] {
      step(web_.get(), request);
      done.set_value();
    });
    EXPECT_EQ(std::future_status::ready, done.get_future().wait_for(60s));
    // Looks the record up without waiting. With no loops registered a record is emitted on the
    // worker during the step, so whatever the step delivers has arrived by the time the promise is
    // fulfilled.
    auto got = receiver.Find(request.id);
    if (got) {
      // A record carries the head of its request, which is how a receiver matches an answer to
      // what it asked for.
      EXPECT_EQ(request.id, got->rsp.id);
      EXPECT_EQ(request.url, got->rsp.url);
    }
    return got;
  }

  std::optional<Delivered<GetManagerMd5OfDateFileRsp>> ManagerMd5(const HttpReply& reply) {
    return Run<GetManagerMd5OfDateFileRsp>(
        GetDataSignalHub()->m_sigGetMangerMd5OfDateFile,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetMangerMd5OfDateFile(r); },
        Request(L"IDR_URL_MANAGER_MD5OFDATEFILE"), "IDR_URL_MANAGER_MD5OFDATEFILE", reply);
  }
  std::optional<Delivered<GetDayListRsp>> ExecDays(const std::string& body) {
    return Run<GetDayListRsp>(
        GetDataSignalHub()->m_sigGetDayList,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetExecDayList(r); },
        Request(L"IDR_URL_GET_EXEC_DATE_LIST"), "IDR_URL_GET_EXEC_DATE_LIST", Body(body));
  }
  // Two steps read the same URL key and reply format but answer on different signals. The sized
  // one keeps the reply's order and does not retry; the other sorts the days and retries a failed
  // exchange.
  std::optional<Delivered<GetDayListRsp>> SearchDays(const HttpReply& reply, bool sized) {
    const HttpRequestInfo request = Request(L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", {{L"SIZE", L"5"}});
    if (sized) {
      return Run<GetDayListRsp>(
          GetDataSignalHub()->m_sigGetSpecifiedSizeSearchServerDayList,
          [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetSpecifiedSizeSearchServerDayList(r); },
          request, "IDR_URL_GET_SEARCHSERVER_DATE_LIST", reply);
    }
    return Run<GetDayListRsp>(
        GetDataSignalHub()->m_sigGetDayList,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetSearchServerDayList(r); }, request,
        "IDR_URL_GET_SEARCHSERVER_DATE_LIST", reply);
  }
  std::optional<Delivered<GetHSGTZBRsp>> Hsgtzb(const HttpReply& reply) {
    return Run<GetHSGTZBRsp>(
        GetDataSignalHub()->m_sigGetHSGTZB,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetHSGTZB(r); },
        Request(L"IDR_URL_GET_HSGTZB", {{L"STOCKCODE", L"600000"}, {L"DATE", L"20240305"},
                                        {L"LIMIT", L"30"}}),
        "IDR_URL_GET_HSGTZB", reply);
  }
  // The direction goes to the step as an argument of its own and comes back in the record; it is
  // not read from the reply. Here a non-zero direction is paired with market type 001 and zero
  // with 003.
  std::optional<Delivered<GetHSGTMoneyRsp>> Money(const HttpReply& reply, int32_t direction) {
    return Run<GetHSGTMoneyRsp>(
        GetDataSignalHub()->m_sigGetHSGTMoney,
        [direction](DataWeb* w, const HttpRequestInfo& r) { w->DoGetHSGTMoney(r, direction); },
        Request(L"IDR_URL_GET_HSGTMONEY", {{L"MARKETTYPE", direction ? L"001" : L"003"}}),
        "IDR_URL_GET_HSGTMONEY", reply);
  }
  std::optional<Delivered<GetStaffStockRsp>> Staff(const std::string& body) {
    return Run<GetStaffStockRsp>(
        GetDataSignalHub()->m_sigGetStaffStock,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetStaffStock(r); },
        Request(L"IDR_URL_GET_STAFF_STOCK", {{L"STOCKCODE", L""}, {L"DAYTYPE", L"1"},
                                             {L"PAGESIZE", L"20"}, {L"PAGENO", L"1"}}),
        "IDR_URL_GET_STAFF_STOCK", Body(body));
  }
  std::optional<Delivered<SetMineMonitorWarningRsp>> ReadAlerts(const HttpReply& reply) {
    return Run<SetMineMonitorWarningRsp>(
        GetDataSignalHub()->m_sigGetMineMonitorWarning,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetMineMonitorWarning(r); },
        Request(L"IDR_URL_ALERTSETING", {{L"TOKEN", Utf8ToWide(webapi_testing::kToken)},
                                         {L"STOCKCODE", L"600000"}}),
        "IDR_URL_ALERTSETING", reply);
  }
  std::optional<Delivered<UpdateMineMonitorWarningRsp>> SaveAlerts(const HttpReply& reply) {
    return Run<UpdateMineMonitorWarningRsp>(
        GetDataSignalHub()->m_sigUpdateMineMonitorWarning,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoUpdateMineMonitorWarning(r); },
        Request(L"IDR_URL_UPDATE_MINE_MONITOR_WARNING", {},
                L"sourceApp=qrvlpc&sourceDataType=1&stockCode=600000&alertPriceHigh=12.5"),
        "IDR_URL_UPDATE_MINE_MONITOR_WARNING", reply);
  }
  // The money-flow panel's request for one block type ("1020" or "1021").
  HttpRequestHisBlockMFInfo BlockFlowRequest(const std::string& block_type) {
    HttpRequestHisBlockMFInfo request;
    // Assigns just the base part of the request; block_type belongs to the derived type and is
    // filled in separately below.
    static_cast<HttpRequestInfo&>(request) =
        Request(L"IDR_URL_GET_BLOCK_HIS_MFLOW", {},
                L"{\"blockTypeInt\":" + Utf8ToWide(block_type) +
                    L",\"tradeDate\":20240305,\"capSection\":1,\"moneyType\":1}");
    // The headers are part of the head that must come back in the record, so this entry also gives
    // the head comparison something to compare.
    request.headers["Content-Type"] = "application/json";
    // Kept as text beside the body, where the same value is written as a JSON number. Receivers
    // read it from the record's head without parsing the body.
    request.block_type = block_type;
    return request;
  }
  std::optional<Delivered<GetBlockHisMFlowRsp>> BlockFlow(const std::string& body,
                                                          const std::string& block_type = "1020") {
    return Run<GetBlockHisMFlowRsp>(
        GetDataSignalHub()->m_sigGetBlockHisMFlow,
        [](DataWeb* w, const HttpRequestHisBlockMFInfo& r) { w->DoGetBlockHisMFlow(r); },
        BlockFlowRequest(block_type), "IDR_URL_GET_BLOCK_HIS_MFLOW", Body(body));
  }
  std::optional<Delivered<GetBlockStockHisMFlowRsp>> StockFlow(const std::string& body) {
    return Run<GetBlockStockHisMFlowRsp>(
        GetDataSignalHub()->m_sigGetBlockStockHisMFlow,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetBlockStockHisMFlow(r); },
        Request(L"IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW", {}, L"{\"blockId\":880301}"),
        "IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW", Body(body));
  }
  std::optional<Delivered<GetDayListRsp>> FlowDays(const std::string& body) {
    return Run<GetDayListRsp>(
        GetDataSignalHub()->m_sigGetMFlowDayList,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetMFlowDayList(r); },
        Request(L"IDR_URL_GET_HIS_MFLOW_TRADE_DATE", {}, L"{\"limitSize\":3,\"moneyType\":1}"),
        "IDR_URL_GET_HIS_MFLOW_TRADE_DATE", Body(body));
  }

  // Reads what the service has recorded for the key, so call it after the run whose request is to
  // be checked.
  RecordedRequest LastRequest(const std::string& key) {
    return webapi_testing::LastRequestTo(*service_, key);
  }

  DataWebHolder web_;
};

// Flag 1 needs a HeroTradeDate root with an md5 element in it. The first md5 wins, and an empty
// one still counts as found. Everything else is answered with flag 0 and an empty text, and the
// log tells an unreadable document from a readable one without a checksum.
TEST_F(DaylistsStockConnectTest, ChecksumDocuments) {
  struct Case {
    const char* name;
    HttpReply reply;
    int flag;
    const wchar_t* md5;
    // Whether the step should log a parse error. That holds for the unclosed and the non-XML body,
    // but not for the empty body, which is read as a document without elements.
    bool xml_line;
  } cases[] = {
      {"found", Body("<HeroTradeDate><md5>0123abcd</md5></HeroTradeDate>"), 1, L"0123abcd", false},
      {"declaration and bom",
       Body("\xEF\xBB\xBF<?xml version=\"1.0\"?><HeroTradeDate a=\"1\"><x/><md5>ab12</md5>"
            "<md5>zz</md5></HeroTradeDate>"),
       1, L"ab12", false},
      {"empty element", Body("<HeroTradeDate></HeroTradeDate>"), 0, L"", false},
      {"md5 without text", Body("<HeroTradeDate><md5/></HeroTradeDate>"), 1, L"", false},
      // Another top element is answered with flag 0 rather than with silence.
      {"other root", Body("<Dates><md5>0123abcd</md5></Dates>"), 0, L"", false},
      {"unclosed", Body("<HeroTradeDate><md5>0123abcd</md5>"), 0, L"", true},
      {"not xml", Body("{\"status\":1}"), 0, L"", true},
      {"empty body", Body(""), 0, L"", false},  // a document without elements
      {"server error", Body("<HeroTradeDate><md5>1</md5></HeroTradeDate>", 500), 0, L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks the log before the step runs, so that Since returns this case's lines and not those of
    // earlier cases.
    const LogMark mark;
    const auto got = ManagerMd5(c.reply);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(c.flag, got->flag);
    EXPECT_EQ(c.md5, got->rsp.md5);
    const std::string log = mark.Since();
    EXPECT_EQ(c.xml_line,
              log.find("DataWeb::DoGetMangerMd5OfDateFile | 解析xml文件错误,reason:") !=
                  std::string::npos)
        << log;
    // The expected text can name 500 outright because the one failing case in the table uses that
    // status. For the other cases the line must be absent.
    EXPECT_EQ(c.reply.status != 200,
              log.find("DataWeb::DoGetMangerMd5OfDateFile | 数据获取失败，500, http://") !=
                  std::string::npos);
  }
  // The other two checksum steps share the reading; each answers on its own signal.
  const HttpReply found = Body("<HeroTradeDate><md5>77ff</md5></HeroTradeDate>");
  // Scripting the same document for the two remaining steps shows that each fills its own record
  // type from it.
  const auto block = Run<GetBlockTradeMd5OfDateFileRsp>(
      GetDataSignalHub()->m_sigGetBlockTradeMd5OfDateFile,
      [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetBlockTradeMd5OfDateFile(r); },
      Request(L"IDR_URL_BLOCKTRADE_MD5OFDATEFILE"), "IDR_URL_BLOCKTRADE_MD5OFDATEFILE", found);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(1, block->flag);
  EXPECT_EQ(L"77ff", block->rsp.md5);
  const auto offering = Run<GetPublicOfferingMd5OfDateFileRsp>(
      GetDataSignalHub()->m_sigGetPublicOfferingMd5OfDateFile,
      [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetPublicOfferingMd5OfDateFile(r); },
      Request(L"IDR_URL_PUBLIC_OFFERING_MD5OfDateFile"), "IDR_URL_PUBLIC_OFFERING_MD5OfDateFile",
      found);
  ASSERT_TRUE(offering.has_value());
  EXPECT_EQ(1, offering->flag);
  EXPECT_EQ(L"77ff", offering->rsp.md5);
  EXPECT_EQ("GET", LastRequest("IDR_URL_PUBLIC_OFFERING_MD5OfDateFile").method);
}

// The two reply formats differ. The exec list needs the status as the text "1" and the days
// directly in data, while the search-server lists need the number 1 and an object holding
// dateList. A reply that suits one is refused by the other, as the table below shows.
TEST_F(DaylistsStockConnectTest, DayListsSortedOrKeptInReplyOrder) {
  const auto exec = ExecDays("{\"status\":\"1\",\"data\":[20240305,20240304,20240301]}");
  ASSERT_TRUE(exec.has_value());
  EXPECT_EQ(1, exec->flag);
  EXPECT_EQ((std::vector<int32_t>{20240301, 20240304, 20240305}), exec->rsp.dateList);
  EXPECT_EQ("GET", LastRequest("IDR_URL_GET_EXEC_DATE_LIST").method);

  const HttpReply days =
      Body("{\"status\":1,\"data\":{\"dateList\":[20240305,20240304,20240301]}}");
  // Sends one newest-first reply through both search-server steps: the plain list comes back
  // ascending, and the sized one stays as the service sent it.
  const auto sorted = SearchDays(days, false);
  ASSERT_TRUE(sorted.has_value());
  EXPECT_EQ(1, sorted->flag);
  EXPECT_EQ((std::vector<int32_t>{20240301, 20240304, 20240305}), sorted->rsp.dateList);
  const auto kept = SearchDays(days, true);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(1, kept->flag);
  EXPECT_EQ((std::vector<int32_t>{20240305, 20240304, 20240301}), kept->rsp.dateList);
  EXPECT_EQ("/api/get_searchserver_date_list?size=5",
            LastRequest("IDR_URL_GET_SEARCHSERVER_DATE_LIST").target);

  struct Case {
    const char* body;
    int search_flag;  // both search-server lists
    int exec_flag;
  } cases[] = {
      {"{\"status\":1,\"data\":{}}", 1, 0},
      {"{\"status\":1,\"data\":{\"dateList\":{}}}", 1, 0},
      {"{\"status\":1,\"data\":{\"dateList\":null}}", 1, 0},
      {"{\"status\":\"1\",\"data\":{\"dateList\":[1]}}", 0, 0},
      {"{\"status\":\"1\",\"data\":{}}", 0, 0},
      {"{\"status\":1}", 0, 0},
      {"{\"status\":\"1\",\"data\":[]}", 0, 1},
      {"[1,2]", 0, 0},
  };
  // For the search-server lists a missing, null or object dateList still succeeds with no days as
  // long as data is there, but a reply without data fails. For the exec list an empty array
  // succeeds and an object fails. No case may leave days in the record.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    for (bool sized : {false, true}) {
      const auto got = SearchDays(Body(c.body), sized);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(c.search_flag, got->flag);
      EXPECT_TRUE(got->rsp.dateList.empty());
    }
    const auto got = ExecDays(c.body);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(c.exec_flag, got->flag);
    EXPECT_TRUE(got->rsp.dateList.empty());
  }
}

// The plain search-server step makes up to three attempts with a pause of 300 ms between them. The
// test hook takes the place of the pause, so the test does not wait and can change the service
// between two attempts.
TEST_F(DaylistsStockConnectTest, SearchServerDaysAreAskedForThreeTimes) {
  std::vector<int> pauses;
  // The pause hook is called from the pool thread that runs the step, while the test's thread
  // reads and clears the list.
  std::mutex lock;
  const HttpReply ok = Body("{\"status\":1,\"data\":{\"dateList\":[20240306,20240305]}}");
  // Each pause is where the service mends itself: after the second one, it answers.
  webstep::SetRetryPauseForTesting([&](int ms) {
    std::lock_guard<std::mutex> hold(lock);
    pauses.push_back(ms);
    // The first two attempts meet 503. Replacing the reply during the second pause lets the third
    // attempt succeed.
    if (pauses.size() == 2) service_->Script("IDR_URL_GET_SEARCHSERVER_DATE_LIST", ok);
  });
  LogMark mark;
  auto got = SearchDays(Body("busy", 503), false);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(1, got->flag);
  EXPECT_EQ((std::vector<int32_t>{20240305, 20240306}), got->rsp.dateList);
  EXPECT_EQ((std::vector<int>{300, 300}), pauses);
  // Failures that a later attempt makes good leave no line in the log.
  EXPECT_EQ(std::string::npos, mark.Since().find("数据获取失败"));
  EXPECT_EQ(3u, service_->RequestsFor("IDR_URL_GET_SEARCHSERVER_DATE_LIST").size());

  // Three failures: one line, flag 0. The sized list tries once.
  pauses.clear();
  // This hook just records the pauses. SearchDays scripts 503 again before it runs the step, so
  // all three attempts fail this time.
  webstep::SetRetryPauseForTesting([&](int ms) {
    std::lock_guard<std::mutex> hold(lock);
    pauses.push_back(ms);
  });
  const LogMark second;
  got = SearchDays(Body("busy", 503), false);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(0, got->flag);
  EXPECT_EQ((std::vector<int>{300, 300}), pauses);
  std::string log = second.Since();
  const std::string line = "DataWeb::DoGetSearchServerDayList | 数据获取失败，503, http://";
  ASSERT_NE(std::string::npos, log.find(line)) << log;
  // Searches again from one character past the first match, which proves one line for the whole
  // series and not one for each attempt.
  EXPECT_EQ(std::string::npos, log.find(line, log.find(line) + 1));
  pauses.clear();
  got = SearchDays(Body("busy", 503), true);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(0, got->flag);
  EXPECT_TRUE(pauses.empty());
  // Removes the hook before pauses and lock go out of scope, since the lambda refers to both.
  webstep::SetRetryPauseForTesting(nullptr);
  // Three attempts that end in success, three that fail and one from the sized list make seven.
  EXPECT_EQ(7u, service_->RequestsFor("IDR_URL_GET_SEARCHSERVER_DATE_LIST").size());
}

// This step needs the status as the text "1" and an array in data; a numeric status or an object
// in data yields flag 0.
TEST_F(DaylistsStockConnectTest, MonthlyPositions) {
  const auto run = [&](const char* body) {
    return Run<GetExecPerMonthPositionRsp>(
        GetDataSignalHub()->m_sigGetExecPerMonthPosition,
        [](DataWeb* w, const HttpRequestInfo& r) { w->DoGetExecPerMonthPosition(r); },
        Request(L"IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST"),
        "IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST", Body(body));
  };
  // The second row has a null, a text in place of a number and several absent members. The row is
  // kept and those members read as zero, so one bad value does not cost the whole reply.
  auto got = run(
      "{\"status\":\"1\",\"data\":[{\"incrNum\":12,\"decrNum\":3,\"incrRatio\":0.8,"
      "\"decrRatio\":0.2,\"lastTradeDay\":20240329},{\"incrNum\":null,\"incrRatio\":\"x\"}]}");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(1, got->flag);
  ASSERT_EQ(2u, got->rsp.data.size());
  EXPECT_EQ(12, got->rsp.data[0].incrNum);
  EXPECT_EQ(3, got->rsp.data[0].decrNum);
  EXPECT_EQ(0.8, got->rsp.data[0].incrRatio);
  EXPECT_EQ(0.2, got->rsp.data[0].decrRatio);
  EXPECT_EQ(20240329, got->rsp.data[0].lastTradeDay);
  EXPECT_EQ(0, got->rsp.data[1].incrNum);
  EXPECT_EQ(0.0, got->rsp.data[1].incrRatio);
  for (const char* body : {"{\"status\":\"1\",\"data\":{}}", "{\"status\":1,\"data\":[]}",
                           "[]", "{\"status\":\"1\"}"}) {
    SCOPED_TRACE(body);
    got = run(body);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(0, got->flag);
  }
  // An empty array is a valid answer without rows, unlike the missing or misshapen data above.
  got = run("{\"status\":\"1\",\"data\":[]}");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(1, got->flag);
  EXPECT_TRUE(got->rsp.data.empty());
}

// Rows are keyed by their date as a number, and the first row of a day wins. Both 2024-03-05 and
// 2024-3-5 become 20240305, so the row holding 9 is dropped. A missing date and the text x-y both
// become 0, so 7 is kept and 8 is dropped. Five rows leave three days.
TEST_F(DaylistsStockConnectTest, StockConnectHoldingsByDay) {
  const auto got = Hsgtzb(Body(
      "{\"status\":\"1\",\"data\":["
      "{\"stockCode\":\"600000\",\"statDate\":\"2024-03-05\",\"holdNum\":1200.5,\"aStkPctCor\":2.5},"
      "{\"stockCode\":\"other\",\"statDate\":\"2024-3-5\",\"holdNum\":9,\"aStkPctCor\":9},"
      "{\"statDate\":\"2024-03-01\",\"holdNum\":null},"
      "{\"holdNum\":7},{\"statDate\":\"x-y\",\"holdNum\":8}]}"));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(1, got->flag);
  // The second row names another code, and it does not replace this one.
  EXPECT_EQ(L"600000", got->rsp.stockCode);
  std::vector<int32_t> days;
  for (const auto& [day, item] : got->rsp.data) days.push_back(day);
  EXPECT_EQ((std::vector<int32_t>{0, 20240301, 20240305}), days);
  // The expected values have exact binary forms, so the floats can be compared without a
  // tolerance.
  EXPECT_EQ(1200.5f, got->rsp.data.at(20240305).holdNum);  // the first of the day
  EXPECT_EQ(2.5f, got->rsp.data.at(20240305).aStkPctCor);
  EXPECT_EQ(0.0f, got->rsp.data.at(20240301).holdNum);
  EXPECT_EQ(7.0f, got->rsp.data.at(0).holdNum);  // no date, then a date that is no number

  struct Case {
    HttpReply reply;
    std::optional<int> flag;  // empty: nothing delivered
  } cases[] = {
      {Body("{\"status\":\"1\",\"data\":[]}"), 1},
      {Body("{\"status\":\"1\",\"data\":{}}"), 1},
      {Body("{\"status\":1,\"data\":[]}"), 0},
      {Body("[{\"status\":\"1\"}]"), 0},
      {Body("not json"), std::nullopt},
      {Body("{}", 500), std::nullopt},
  };
  // A reply that parses is answered even when its status is refused, but text that is not JSON and
  // a failed exchange leave this step silent. An object in data counts as success without rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body);
    const auto d = Hsgtzb(c.reply);
    // Presence is compared first because the record is dereferenced below just when there is one.
    ASSERT_EQ(c.flag.has_value(), d.has_value());
    if (d) {
      EXPECT_EQ(*c.flag, d->flag);
      EXPECT_TRUE(d->rsp.data.empty());
    }
  }
}

// The amounts are multiplied by one million, so 1.5 becomes 1500000. As with the holdings, the
// first row of a day wins: the later 9 for 20240305 is dropped. The null date and the missing one
// share day 0, where 3 is kept and 4 is dropped.
TEST_F(DaylistsStockConnectTest, StockConnectInflowsAndTheirDirection) {
  auto got = Money(Body("{\"status\":\"1\",\"data\":[{\"tradeDate\":20240305,\"fundInflow\":1.5},"
                        "{\"tradeDate\":20240301,\"fundInflow\":-2},{\"tradeDate\":null,"
                        "\"fundInflow\":3},{\"fundInflow\":4},{\"tradeDate\":20240305,"
                        "\"fundInflow\":9}]}"),
                   1);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(1, got->flag);
  // Comes from the argument given to the step, as the reply holds no direction.
  EXPECT_EQ(1, got->rsp.direction);
  const std::map<int32_t, float> expected = {{0, 3000000.0f}, {20240301, -2000000.0f},
                                             {20240305, 1500000.0f}};
  EXPECT_EQ(expected, got->rsp.data);
  EXPECT_EQ("/api/get_hsgtmoney?markettype=001", LastRequest("IDR_URL_GET_HSGTMONEY").target);

  // The status alone decides the flag here: a reply without data still succeeds, with an empty
  // map.
  got = Money(Body("{\"status\":\"1\"}"), 0);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(1, got->flag);
  EXPECT_EQ(0, got->rsp.direction);
  EXPECT_EQ(0, Money(Body("{\"status\":null}"), 1)->flag);
  // Text cut off in the middle does not parse and brings no record at all, whereas the failed
  // exchange below does bring one.
  EXPECT_FALSE(Money(Body("{\"status\""), 1).has_value());

  // A failed exchange is answered with flag 0 and the direction, so the chart stops waiting.
  const LogMark mark;
  got = Money(Body("", 502), 0);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(0, got->flag);
  EXPECT_EQ(0, got->rsp.direction);
  EXPECT_TRUE(got->rsp.data.empty());
  EXPECT_NE(std::string::npos,
            mark.Since().find("DataWeb::DoGetHSGTMoney | 数据获取失败，502, http://"));
}

// The paging members are copied from the reply, while the rows are filtered by market: mktType 2
// becomes market 1, mktType 1 becomes market 0, and the row with mktType 3 is left out. The total
// and size therefore stay at 3 although the list ends up with two rows.
TEST_F(DaylistsStockConnectTest, StaffHoldingPlansAndTheirPage) {
  const auto got = Staff(
      "{\"status\":\"1\",\"data\":{\"total\":3,\"pages\":1,\"pageNum\":1,\"pageSize\":20,"
      "\"size\":3,\"prePage\":0,\"nextPage\":0,\"isFirstPage\":1,\"isLastPage\":true,"
      "\"hasPreviousPage\":false,\"hasNextPage\":false,\"list\":["
      "{\"mktType\":2,\"stockCode\":\"600000\",\"planName\":\"第一期员工持股计划\","
      "\"stkSrc\":\"二级市场\",\"fundSrc\":\"自筹\",\"prg\":3,\"partyTarg\":\"员工\","
      "\"objStkNum\":1000,\"objStkPct\":0.5,\"refCostPrc\":10.25,\"declareDay\":20240305},"
      "{\"mktType\":3,\"stockCode\":\"830001\"},"
      "{\"mktType\":1,\"stockCode\":\"000001\",\"objStkNum\":null}]}}");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(1, got->flag);
  const GetStaffStockRsp& r = got->rsp;
  EXPECT_EQ(3, r.total);
  EXPECT_EQ(20, r.pageSize);
  EXPECT_EQ(3, r.size);
  EXPECT_FALSE(r.isFirstPage);  // 1 is not true
  EXPECT_TRUE(r.isLastPage);
  ASSERT_EQ(2u, r.list.size());
  const StaffStockItem& a = r.list[0];
  EXPECT_EQ(1, a.security.market);
  EXPECT_EQ("600000", a.security.code);
  // The record keeps its texts in the ANSI code page, so the expected value is converted from the
  // wide literal instead of being compared with the reply's bytes.
  EXPECT_EQ(WideToAnsi(L"第一期员工持股计划"), a.planName);
  EXPECT_EQ(WideToAnsi(L"二级市场"), a.stkSrc);
  EXPECT_EQ(WideToAnsi(L"自筹"), a.fundSrc);
  EXPECT_EQ(3, a.prg);
  EXPECT_EQ(WideToAnsi(L"员工"), a.partyTarg);
  EXPECT_EQ(1000.0, a.objStkNum);
  EXPECT_EQ(0.5, a.objStkPct);
  EXPECT_EQ(10.25, a.refCostPrc);
  EXPECT_EQ(20240305, a.declareDay);
  // This is the third row of the reply; it moved up because the one before it was left out.
  EXPECT_EQ(0, r.list[1].security.market);
  EXPECT_EQ("000001", r.list[1].security.code);
  EXPECT_EQ(0.0, r.list[1].objStkNum);

  struct Case {
    const char* body;
    int flag;
  } cases[] = {
      {"{\"status\":\"1\",\"data\":{\"total\":2}}", 1},
      {"{\"status\":\"1\",\"data\":{\"total\":2,\"list\":{}}}", 1},
      {"{\"status\":\"1\"}", 0},
      {"{\"status\":1,\"data\":{\"total\":2}}", 0},
      {"[]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto d = Staff(c.body);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(c.flag, d->flag);
    // The paging is read even when the list is missing or is an object, so the total is 2 for each
    // success. A refused reply leaves it at 0.
    EXPECT_EQ(c.flag ? 2 : 0, d->rsp.total);
    EXPECT_TRUE(d->rsp.list.empty());
  }
}

// A value is marked present when its member is a JSON number; a null and the text "9" leave the
// mark false and the value 0. Misshapen but readable replies bring no record. A body that is not
// JSON and a failed exchange both bring a record with nothing marked.
TEST_F(DaylistsStockConnectTest, PriceAlerts) {
  struct Case {
    const char* body;
    // False means that the step emits nothing, in which case the two expectation lists are left
    // empty and go unused.
    bool delivered;
    std::vector<bool> present;  // chg down, chg up, high, low
    std::vector<double> values;
  } cases[] = {
      {"{\"status\":1,\"data\":{\"alertPriceHigh\":12.5}}", true, {false, false, true, false},
       {0, 0, 12.5, 0}},
      {"{\"status\":1,\"data\":{\"alertPriceChgDown\":null,\"alertPriceChgUp\":5,"
       "\"alertPriceLow\":-1.25,\"alertPriceHigh\":\"9\"}}",
       true, {false, true, false, true}, {0, 5.0, 0, -1.25}},
      {"{\"status\":1,\"data\":[]}", false, {}, {}},
      {"{\"status\":1,\"data\":null}", false, {}, {}},
      {"{\"status\":1}", false, {}, {}},
      {"{\"status\":\"1\",\"data\":{\"alertPriceHigh\":1}}", false, {}, {}},
      {"{\"data\":{\"alertPriceHigh\":1}}", false, {}, {}},
      {"[1]", false, {}, {}},
      {"no json", true, {false, false, false, false}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto got = ReadAlerts(Body(c.body));
    ASSERT_EQ(c.delivered, got.has_value());
    if (!got) continue;
    EXPECT_EQ(0, got->flag);  // the window goes by the present flags
    const SetMineMonitorWarningRsp& r = got->rsp;
    // The marks are gathered in the order the table uses, down and up changes first and then high
    // and low, so one comparison covers all four.
    EXPECT_EQ(c.present, (std::vector<bool>{r.hasAlertPriceChgDown, r.hasAlertPriceChgUp,
                                            r.hasAlertPriceHigh, r.hasAlertPriceLow}));
    EXPECT_EQ(c.values, (std::vector<double>{r.alertPriceChgDown, r.alertPriceChgUp,
                                             r.alertPriceHigh, r.alertPriceLow}));
  }
  const LogMark mark;
  const auto failed = ReadAlerts(Body("", 500));
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(0, failed->flag);
  EXPECT_NE(std::string::npos,
            mark.Since().find("DataWeb::DoGetMineMonitorWarning | 数据获取失败，500, http://"));

  // Saving looks at the status alone: the number 1 succeeds with or without data, and the text "1"
  // is refused.
  struct SaveCase {
    const char* body;
    int flag;
  } saves[] = {
      {"{\"status\":1}", 1}, {"{\"status\":1,\"data\":[]}", 1}, {"{\"status\":\"1\"}", 0},
      {"{\"status\":0}", 0}, {"[1]", 0},
  };
  for (const SaveCase& c : saves) {
    SCOPED_TRACE(c.body);
    const auto got = SaveAlerts(Body(c.body));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(c.flag, got->flag);
  }
  // Every save in the loop sends the same body, so checking the last request is enough to show
  // that the form text reaches the service unchanged.
  const RecordedRequest sent = LastRequest("IDR_URL_UPDATE_MINE_MONITOR_WARNING");
  EXPECT_EQ("POST", sent.method);
  EXPECT_EQ("sourceApp=qrvlpc&sourceDataType=1&stockCode=600000&alertPriceHigh=12.5", sent.body);
}

// Puts 000001 平安银行 (market 0) and 600000 浦发银行 (market 1) into the code table.
void AddTwoBanksToTheCodeTable() {
  // The engine is a shared instance, so the rows can outlast the test that puts them there. Each
  // test that needs the names adds them itself and so does not depend on the order of the tests.
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  data_center::MarketCodeInfo bank;
  bank.sCode = "000001";
  // Names are stored in the ANSI code page, the same form in which the money-flow records carry
  // them.
  bank.sName = WideToAnsi(L"平安银行");
  bank.shtType = 1;
  store->UpdateMarketCodes(0, 1, "t0", {bank});
  data_center::MarketCodeInfo sh;
  sh.sCode = "600000";
  sh.sName = WideToAnsi(L"浦发银行");
  sh.shtType = 2;
  store->UpdateMarketCodes(1, 1, "t1", {sh});
}

// An identifier holds a market digit in front of eight digits, the last six of which are the code.
// 200000001 gives market 0 and code 000001, 100600000 gives market 1 and code 600000, and
// 300000001 gives market 3. The reply carries no names; they are looked up by market and code.
TEST_F(DaylistsStockConnectTest, BlockMoneyFlowWithNamesFromTheCodeTable) {
  AddTwoBanksToTheCodeTable();

  const auto blocks = BlockFlow(
      "{\"status\":1,\"data\":[{\"blockId\":200000001,\"value\":12.5},"
      "{\"blockId\":200000002,\"value\":null},{\"blockId\":100600000,\"value\":-3}]}");
  ASSERT_TRUE(blocks.has_value());
  EXPECT_EQ(1, blocks->flag);
  ASSERT_EQ(3u, blocks->rsp.items.size());
  EXPECT_EQ(0, blocks->rsp.items[0].market);
  EXPECT_EQ("000001", blocks->rsp.items[0].code);
  EXPECT_EQ(WideToAnsi(L"平安银行"), blocks->rsp.items[0].name);
  EXPECT_EQ(12.5, blocks->rsp.items[0].value);
  EXPECT_EQ("000002", blocks->rsp.items[1].code);
  EXPECT_EQ("", blocks->rsp.items[1].name);  // not in the code table
  EXPECT_EQ(0.0, blocks->rsp.items[1].value);
  EXPECT_EQ(1, blocks->rsp.items[2].market);
  EXPECT_EQ(WideToAnsi(L"浦发银行"), blocks->rsp.items[2].name);
  const RecordedRequest sent = LastRequest("IDR_URL_GET_BLOCK_HIS_MFLOW");
  EXPECT_EQ("POST", sent.method);
  EXPECT_EQ("{\"blockTypeInt\":1020,\"tradeDate\":20240305,\"capSection\":1,\"moneyType\":1}",
            sent.body);
  // The block step accepts a reply whose data is missing or is an object and answers with no
  // items. The stock step further down refuses the same two bodies.
  for (const char* body : {"{\"status\":1}", "{\"status\":1,\"data\":{}}"}) {
    const auto d = BlockFlow(body);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(1, d->flag);
    EXPECT_TRUE(d->rsp.items.empty());
  }

  // The second row has null amounts and the third has none; both are kept with what can be read
  // from their identifiers.
  const auto stocks = StockFlow(
      "{\"status\":1,\"data\":[{\"stockId\":100600000,\"value\":1.5,\"cirShare\":2.5},"
      "{\"stockId\":200000001,\"value\":null,\"cirShare\":null},{\"stockId\":300000001}]}");
  ASSERT_TRUE(stocks.has_value());
  EXPECT_EQ(1, stocks->flag);
  ASSERT_EQ(3u, stocks->rsp.data.size());
  const auto& s = stocks->rsp.data;
  EXPECT_EQ(1, s[0].market);
  EXPECT_EQ("600000", s[0].code);
  EXPECT_EQ(WideToAnsi(L"浦发银行"), s[0].name);
  EXPECT_EQ(1.5, s[0].value);
  EXPECT_EQ(2.5, s[0].cirShare);
  EXPECT_EQ(0, s[1].market);
  EXPECT_EQ("000001", s[1].code);
  EXPECT_EQ(0.0, s[1].value);
  EXPECT_EQ(0.0, s[1].cirShare);
  EXPECT_EQ(3, s[2].market);
  EXPECT_EQ("000001", s[2].code);
  // Code 000001 is in the table under market 0. The empty name here shows that the lookup goes by
  // market as well as by code.
  EXPECT_EQ("", s[2].name);
  for (const char* body : {"{\"status\":1}", "{\"status\":1,\"data\":{}}", "{\"status\":\"1\","
                                                                          "\"data\":[]}"}) {
    SCOPED_TRACE(body);
    const auto d = StockFlow(body);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(0, d->flag);
  }
  // An empty array is an answer without stocks and succeeds, while an absent array fails.
  const auto empty = StockFlow("{\"status\":1,\"data\":[]}");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(1, empty->flag);

  // The money-flow days lie directly in data like the exec list, but this step needs the number 1
  // as status. It sorts the days in ascending order.
  const auto days = FlowDays("{\"status\":1,\"data\":[20240305,20240301,20240304]}");
  ASSERT_TRUE(days.has_value());
  EXPECT_EQ(1, days->flag);
  EXPECT_EQ((std::vector<int32_t>{20240301, 20240304, 20240305}), days->rsp.dateList);
  EXPECT_EQ("POST", LastRequest("IDR_URL_GET_HIS_MFLOW_TRADE_DATE").method);
  struct Case {
    const char* body;
    int flag;
  } cases[] = {
      {"{\"status\":1,\"data\":[]}", 1}, {"{\"status\":1,\"data\":{}}", 1},
      {"{\"status\":1}", 0}, {"{\"status\":\"1\",\"data\":[1]}", 0},
  };
  // An object in data succeeds with no days, whereas a reply without data is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto d = FlowDays(c.body);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(c.flag, d->flag);
    EXPECT_TRUE(d->rsp.dateList.empty());
  }
}

// Members of the wrong type and root arrays for every step: the step's flag 0 (or its lenient
// answer), never a crash.
// The panel asks for its two block types side by side and tells the answers apart by the head:
// whether the step is run directly or reached through the operation, decoded or failed, the head
// is the request as sent, block type included.
TEST_F(DaylistsStockConnectTest, BlockMoneyFlowHeadIsTheWholeRequest) {
  // The names checked below come from the code table, so it is filled here too.
  AddTwoBanksToTheCodeTable();
  const std::string decoded = "{\"status\":1,\"data\":[{\"blockId\":200000001,\"value\":12.5}]}";
  struct Case {
    const char* block_type;
    // Chooses between the client's GetBlockHisMFlow and a direct run of the worker step
    // DoGetBlockHisMFlow.
    bool through_operation;
    HttpReply reply;
    int flag;
  } cases[] = {
      {"1020", false, Body(decoded), 1},      {"1021", false, Body(decoded), 1},
      {"1020", true, Body(decoded), 1},       {"1021", true, Body(decoded), 1},
      {"1021", true, Body(decoded, 500), 0},  {"1020", false, Body("{\"status\":0}"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block_type << (c.through_operation ? " operation" : " step")
                                    << " flag " << c.flag);
    const HttpRequestHisBlockMFInfo request = BlockFlowRequest(c.block_type);
    Delivered<GetBlockHisMFlowRsp> got;
    if (c.through_operation) {
      // RunScripted receives the service, the key and the reply, so this path does not go through
      // the fixture's Run. It returns the delivered record itself and not an optional.
      got = webapi_testing::RunScripted<GetBlockHisMFlowRsp>(
          *service_, *web_.get(), GetDataSignalHub()->m_sigGetBlockHisMFlow,
          &DataWeb::GetBlockHisMFlow, request, "IDR_URL_GET_BLOCK_HIS_MFLOW", c.reply);
    } else {
      const auto step = Run<GetBlockHisMFlowRsp>(
          GetDataSignalHub()->m_sigGetBlockHisMFlow,
          [](DataWeb* w, const HttpRequestHisBlockMFInfo& r) { w->DoGetBlockHisMFlow(r); },
          request, "IDR_URL_GET_BLOCK_HIS_MFLOW", c.reply);
      // Ends the test when no record came, because the optional is dereferenced on the next line.
      ASSERT_TRUE(step.has_value());
      got = *step;
    }
    EXPECT_EQ(c.flag, got.flag);
    EXPECT_EQ(request.id, got.rsp.id);
    EXPECT_EQ(request.url, got.rsp.url);
    // Headers and body are compared for the failed and refused replies as well, since the head
    // must not depend on whether the reply could be decoded.
    EXPECT_EQ(request.headers, got.rsp.headers);
    EXPECT_EQ(request.body, got.rsp.body);
    EXPECT_EQ(c.block_type, got.rsp.block_type);
    // The record holds the body as wide text while the service receives it as UTF-8, so the
    // request's body is converted before comparing.
    EXPECT_EQ(WideToUtf8(request.body), LastRequest("IDR_URL_GET_BLOCK_HIS_MFLOW").body);
    if (c.flag == 1) {
      ASSERT_EQ(1u, got.rsp.items.size());
      EXPECT_EQ(0, got.rsp.items[0].market);
      EXPECT_EQ("000001", got.rsp.items[0].code);
      EXPECT_EQ(WideToAnsi(L"平安银行"), got.rsp.items[0].name);
      EXPECT_EQ(12.5, got.rsp.items[0].value);
    } else {
      // A failed exchange and a refused status bring the head back with no items.
      EXPECT_TRUE(got.rsp.items.empty());
    }
  }
}

TEST_F(DaylistsStockConnectTest, WrongTypesAndRootArraysNeverCrash) {
  // One row mixes the member names of several steps, each with a value of the wrong type. The text
  // "1" as status gets it past the check of the three steps it is sent to, so their row reading is
  // really exercised.
  const std::string wrong =
      "{\"status\":\"1\",\"data\":[{\"statDate\":5,\"holdNum\":\"x\",\"tradeDate\":\"y\","
      "\"fundInflow\":[],\"stockCode\":7,\"blockId\":\"b\",\"value\":{},\"stockId\":1e300,"
      "\"incrNum\":1.5,\"list\":3}]}";
  const auto zb = Hsgtzb(Body(wrong));
  ASSERT_TRUE(zb.has_value());
  EXPECT_EQ(1, zb->flag);
  // A date given as the number 5 is not text and is filed under day 0, like a missing one.
  EXPECT_EQ(1u, zb->rsp.data.count(0));
  const auto money = Money(Body(wrong), 1);
  ASSERT_TRUE(money.has_value());
  EXPECT_EQ(1, money->flag);
  // The date is text where a number is expected, so the row falls on day 0, and the array given as
  // its amount reads as 0.
  EXPECT_EQ(0.0f, money->rsp.data.at(0));
  // This step expects an object in data. The array it gets here is accepted but yields no rows.
  const auto staff = Staff(wrong);
  ASSERT_TRUE(staff.has_value());
  EXPECT_EQ(1, staff->flag);
  EXPECT_TRUE(staff->rsp.list.empty());
  const auto flow = BlockFlow(
      "{\"status\":1,\"data\":[{\"blockId\":\"b\",\"value\":{}},7,null]}");
  ASSERT_TRUE(flow.has_value());
  EXPECT_EQ(1, flow->flag);
  // Elements that are no objects still produce an item each, so the count matches the reply. An
  // identifier that cannot be read counts as 0 and gives the code 000000.
  ASSERT_EQ(3u, flow->rsp.items.size());
  EXPECT_EQ("000000", flow->rsp.items[0].code);
  const auto days = FlowDays("{\"status\":1,\"data\":[\"20240305\",1.5,null,20240301]}");
  ASSERT_TRUE(days.has_value());
  // A text, a fraction and a null each become 0, and sorting puts the three zeros ahead of the one
  // real day.
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 20240301}), days->rsp.dateList);

  // The steps differ in whether they want the status as a number or as text. Wrapping both forms
  // in an array makes sure that each step refuses the array itself and not just the status in it.
  for (const char* root : {"[{\"status\":1,\"data\":[]}]", "[{\"status\":\"1\",\"data\":[]}]"}) {
    SCOPED_TRACE(root);
    EXPECT_EQ(0, Staff(root)->flag);
    EXPECT_EQ(0, Hsgtzb(Body(root))->flag);
    EXPECT_EQ(0, Money(Body(root), 1)->flag);
    EXPECT_EQ(0, BlockFlow(root)->flag);
    EXPECT_EQ(0, StockFlow(root)->flag);
    EXPECT_EQ(0, FlowDays(root)->flag);
    EXPECT_EQ(0, ExecDays(root)->flag);
    EXPECT_EQ(0, SearchDays(Body(root), true)->flag);
    EXPECT_EQ(0, SaveAlerts(Body(root))->flag);
    // Reading the alerts is the exception: it stays silent where the other steps answer with flag
    // 0.
    EXPECT_FALSE(ReadAlerts(Body(root)).has_value());
  }
}

// The test's own thread plays the UI thread, so UI records stay queued until it runs the loop,
// while the logic thread handles its records as they come. The steps are scheduled by hand because
// Run expects a record to have arrived once its step returns, which does not hold when loops are
// registered.
TEST_F(DaylistsStockConnectTest, LoginDayListsArriveOnTheLogicThreadTheOthersOnTheUiThread) {
  async_task::AppLoops::ResetForTesting();
  async_task::MessageLoop ui_loop;
  CLogicThread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  async_task::AppLoops::Register(&ui_loop, &logic);

  ASSERT_TRUE(service_->Script("IDR_URL_GET_EXEC_DATE_LIST",
                               Body("{\"status\":\"1\",\"data\":[20240301]}")));
  ASSERT_TRUE(service_->Script("IDR_URL_GET_SEARCHSERVER_DATE_LIST",
                               Body("{\"status\":1,\"data\":{\"dateList\":[20240301]}}")));
  ASSERT_TRUE(service_->Script("IDR_URL_GET_HIS_MFLOW_TRADE_DATE",
                               Body("{\"status\":1,\"data\":[20240301]}")));
  ASSERT_TRUE(service_->Script("IDR_URL_MANAGER_MD5OFDATEFILE",
                               Body("<HeroTradeDate><md5>1</md5></HeroTradeDate>")));
  DataSignalHub* hub = GetDataSignalHub();
  // The exec list and the plain search-server list share this signal, and their records are told
  // apart by the request identifier.
  StepReceiver<GetDayListRsp> day_lists(hub->m_sigGetDayList);
  StepReceiver<GetDayListRsp> sized(hub->m_sigGetSpecifiedSizeSearchServerDayList);
  StepReceiver<GetDayListRsp> flow_days(hub->m_sigGetMFlowDayList);
  StepReceiver<GetManagerMd5OfDateFileRsp> md5(hub->m_sigGetMangerMd5OfDateFile);
  const HttpRequestInfo exec = Request(L"IDR_URL_GET_EXEC_DATE_LIST");
  const HttpRequestInfo search = Request(L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", {{L"SIZE", L"1"}});
  const HttpRequestInfo size = Request(L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", {{L"SIZE", L"2"}});
  const HttpRequestInfo flow = Request(L"IDR_URL_GET_HIS_MFLOW_TRADE_DATE");
  const HttpRequestInfo checksum = Request(L"IDR_URL_MANAGER_MD5OFDATEFILE");
  DataWeb* web = web_.get();
  std::promise<void> stepped;
  // The five steps run one after another on a single pool thread, so the promise is fulfilled
  // after the last of them has handed over its record.
  web->Schedule([&, web] {
    web->DoGetExecDayList(exec);
    web->DoGetSearchServerDayList(search);
    web->DoGetSpecifiedSizeSearchServerDayList(size);
    web->DoGetMFlowDayList(flow);
    web->DoGetMangerMd5OfDateFile(checksum);
    stepped.set_value();
  });
  // The logic thread's records arrive while the UI loop has not run.
  EXPECT_EQ(logic.message_loop(), day_lists.Wait(exec.id).loop);
  EXPECT_EQ(logic.message_loop(), day_lists.Wait(search.id).loop);
  EXPECT_EQ(logic.message_loop(), sized.Wait(size.id).loop);
  // Once this has passed, both UI records have been posted, which is what allows the quit task to
  // be queued behind them.
  ASSERT_EQ(std::future_status::ready, stepped.get_future().wait_for(60s));
  // Uses Find and not Wait, because the record is expected to be absent: it sits on the UI loop,
  // which has not run yet.
  EXPECT_FALSE(flow_days.Find(flow.id).has_value());
  // Both UI records are queued on the UI loop by now, ahead of the quit task.
  ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  ui_loop.Run();
  // The loop noted with the record shows where it was handled; the record itself came in during
  // Run above.
  EXPECT_EQ(&ui_loop, flow_days.Wait(flow.id).loop);
  EXPECT_EQ(&ui_loop, md5.Wait(checksum.id).loop);
  // Takes the loops out of use before the logic thread stops and both local objects are destroyed.
  async_task::AppLoops::ClearLoops();
  logic.Stop();
  // Leaves no loops registered for the tests that follow, whose Run helper depends on records
  // being emitted on the worker.
  async_task::AppLoops::ResetForTesting();
}

}  // namespace
}  // namespace qrvl_testing::web
