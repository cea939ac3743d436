// The request operations of the tool, fund, capital, three-star and block pages against the
// local web service: what the server records of each call, the identifier a building operation
// returns, and the record of its step arriving on its signal, on its thread.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/logic_thread.h"
#include "base/task/message_loop.h"
#include "base/task/task.h"
#include "base/task/thread.h"
#include "base/text/encoding.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/tests/step_receiver.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using webapi_testing::LogMark;
using webapi_testing::StepReceiver;
using Receiver = DataWeb::Receiver;

const std::string kToken = webapi_testing::kToken;

// What one call should put on the wire and where its record should arrive.
struct Expected {
  // For PageRequest this is copied from the request itself, for Built it is what the operation
  // returned. It later selects the matching record among those that arrived.
  int64_t id = 0;
  std::wstring url;      // full URL; the record's head carries it too
  std::string method;    // "GET" or "POST"
  std::string body;      // form bodies byte for byte; JSON compared as parsed JSON
  bool json = false;
};

// One record as it arrived, whatever its type.
struct Arrival {
  // The signal's first argument as delivered. The initial -1 stays only in an Arrival that no Find
  // has filled.
  int flag = -1;
  std::wstring url;
  // The loop that was current while the slot ran. Comparing this pointer with the UI or logic loop
  // shows on which thread the record was delivered.
  async_task::MessageLoop* loop = nullptr;
};

// Collects the records of one signal by identifier and reports each arrival.
class AnyCatcher {
 public:
  // The signals carry different record types, so their catchers are instances of different
  // templates. This untyped base lets the big test keep them in one vector and query them by
  // identifier alone.
  virtual ~AnyCatcher() = default;
  virtual bool Find(int64_t id, Arrival* out) = 0;
};

// Rsp has to provide id and url, since those are the two fields OnRecord reads. Several catchers
// may sit on one signal; each then stores the records of all operations sharing it, and the
// identifier tells them apart.
template <class Rsp>
class Catcher : public AnyCatcher, public sigslot::has_slots<> {
 public:
  Catcher(sigslot::signal2<int, const Rsp&>& signal, std::function<void()> arrived)
      : arrived_(std::move(arrived)) {
    // Connecting in the body rather than earlier means the callback, mutex and map already exist
    // if a record is emitted at once from another thread.
    signal.connect(this, &Catcher::OnRecord);
  }
  // Disconnects while the mutex and the map are still alive. Leaving it to the has_slots base
  // would be too late, because base destructors run after the members are gone and a record could
  // still reach OnRecord in between.
  ~Catcher() override { disconnect_all(); }
  // Runs on whichever thread emits the signal, so the map is written under the lock. A second
  // record with the same identifier replaces the first.
  void OnRecord(int ok, const Rsp& rsp) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      got_[rsp.id] = Arrival{ok, rsp.url, async_task::MessageLoop::Current()};
    }
    // Called after the inner block has released mutex_. The callback goes on to call Find on the
    // catchers, this one included, and Find takes the same non-recursive mutex, so calling it
    // under the lock would deadlock.
    arrived_();
  }
  // Copies the arrival out under the lock, so the caller holds no reference into a map that
  // another thread may be changing. When the identifier has not arrived, |out| is left untouched.
  bool Find(int64_t id, Arrival* out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = got_.find(id);
    if (it == got_.end()) return false;
    *out = it->second;
    return true;
  }

 private:
  std::function<void()> arrived_;
  std::mutex mutex_;
  std::map<int64_t, Arrival> got_;
};

using CatcherFactory =
    std::function<std::unique_ptr<AnyCatcher>(DataSignalHub*, std::function<void()>)>;

// Turns a pointer to a hub member into a factory, with Rsp deduced from the signal's type. The
// table can thus name a signal before any hub is at hand; the connection is made only when the
// factory is called with one.
template <class Rsp>
CatcherFactory On(sigslot::signal2<int, const Rsp&> DataSignalHub::*signal) {
  return [signal](DataSignalHub* hub, std::function<void()> arrived) {
    return std::make_unique<Catcher<Rsp>>(hub->*signal, std::move(arrived));
  };
}

class RequestOpsTest : public WebServiceTest {
 public:
  void SetUp() override {
    async_task::AppLoops::ResetForTesting();
    WebServiceTest::SetUp();
  }
  // Also runs when a failed ASSERT has left a test body before its ClearLoops call. The loops
  // registered there are locals of that body and no longer exist by now.
  void TearDown() override {
    async_task::AppLoops::ResetForTesting();
    WebServiceTest::TearDown();
  }

  DataWeb* web() { return web_.get(); }

  // A request built as a page builds it, with |body| for POST operations.
  Expected PageRequest(HttpRequestInfo* request, const wchar_t* key,
                       std::map<std::string, std::string> params, std::string body = "",
                       bool json = false) {
    CParamTemplate t;
    // Both names and values are given as UTF-8 and widened for the template. The assignment that
    // follows replaces the whole HttpRequestInfo part of |request|, so a request object reused by
    // many rows keeps no body or header from the previous row.
    for (const auto& [name, value] : params)
      t.SetParam(Utf8ToWide(name).c_str(), Utf8ToWide(value).c_str());
    *request = web()->NewRequest(key, t);
    request->body = Utf8ToWide(body);
    // Has to come after the request was created, since that assignment would overwrite the header.
    // The big test checks for this header on the JSON rows.
    if (json) request->headers["Content-Type"] = "application/json";
    Expected e;
    // The identifier and URL are taken from the finished request, so the expectation is fixed
    // before the operation is called. The caller makes that call itself afterwards.
    e.id = request->id;
    e.url = request->url;
    // The method follows from the body alone: a row without a body expects GET, a row with a form
    // or JSON body expects POST.
    e.method = body.empty() ? "GET" : "POST";
    e.body = body;
    e.json = json;
    return e;
  }

  // For a building operation: |call| must return one more than the last identifier drawn; the
  // URL is |key|'s value with |params| set (or as stored for JSON bodies).
  Expected Built(const std::function<int64_t()>& call, const char* key,
                 std::map<std::string, std::string> params, std::string method,
                 std::string body = "", bool json = false) {
    // NextRequestId uses up an identifier itself, which gives the reference point: if it returns
    // 10, the operation has to return 11. This holds only while nothing else draws identifiers
    // between the two calls, so rows are called one after another.
    const int64_t last = web()->NextRequestId();
    Expected e;
    e.id = call();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void and
    // this one returns a value.
    EXPECT_EQ(last + 1, e.id) << key;
    // For JSON bodies |params| is ignored and the stored text is expected unchanged. Form posts
    // take the UrlOf branch with an empty map.
    e.url = json ? DuiLib::CResourceManager::GetInstance().GetText(Utf8ToWide(key).c_str()).str()
                 : UrlOf(key, params);
    e.method = std::move(method);
    e.body = std::move(body);
    e.json = json;
    return e;
  }

  static std::string Target(const std::wstring& url) {
    const std::string u = WideToUtf8(url);
    const size_t path = u.find('/', u.find("://") + 3);
    return path == std::string::npos ? "/" : u.substr(path);
  }

  // The server's record of |e| under |key|, if any.
  bool FindSent(const char* key, const Expected& e, RecordedRequest* out) {
    // One key can have several requests on record. The two day-list rows under the same key differ
    // in SIZE and so in the target, while adding and cancelling a seat share a URL and differ only
    // in the body. Both target and body therefore have to match, and the first match is returned.
    for (const RecordedRequest& r : service_->RequestsFor(key)) {
      if (r.target != Target(e.url)) continue;
      if (!e.json && r.body != e.body) continue;
      // Parsed comparison ignores whitespace and the order of object members, but the order of
      // array elements still counts.
      if (e.json) {
        rapidjson::Document got, want;
        got.Parse(r.body.c_str());
        want.Parse(e.body.c_str());
        // An empty expected body is handled apart, since rapidjson reports a parse error for empty
        // input and the comparison would reject a correct request. In that case only an empty
        // recorded body matches; otherwise the recorded body must parse and be equal.
        if (e.body.empty() ? !r.body.empty() : (got.HasParseError() || got != want)) continue;
      }
      *out = r;
      return true;
    }
    return false;
  }

  DataWebHolder web_;
};

// One operation under test. |call| issues it through the fixture and returns what to look for,
// |signal| makes the catcher for its record, and |thread| says where that record has to be
// delivered.
struct OpRow {
  const char* name;
  // The resource key of the URL, which is also the key under which the server's records are looked
  // up.
  const char* key;
  CatcherFactory signal;
  Receiver thread;
  std::function<Expected(RequestOpsTest&)> call;
};

// A reply with the given status whose body is still a valid, empty JSON object, so the status is
// what makes the exchange fail.
HttpReply Status(int status) {
  HttpReply r;
  r.status = status;
  r.body = "{}";
  return r;
}

// The test goes through fixed stages: script the replies, build the table, register the loops,
// connect the catchers, issue the calls, run the UI loop until the records are in, then check
// requests, records and finally the log. The catchers must be connected before the first call, or
// a quick record would be missed.
TEST_F(RequestOpsTest, EveryOperationReachesTheServerAndItsRecordItsSignal) {
  // Two failing exchanges put their steps' failure lines (URL with a token, form body with the
  // central token) into the log, which the scan below then reads.
  ASSERT_TRUE(service_->Script("IDR_URL_ADD_FOLLOW_CAP", Status(500)));
  ASSERT_TRUE(service_->Script("IDR_URL_CAP_INFO_LIST", Status(500)));
  // The alert step delivers only what it could read.
  HttpReply alerts;
  alerts.body = R"({"status":1,"data":{"alertPriceHigh":12.5}})";
  ASSERT_TRUE(service_->Script("IDR_URL_ALERTSETING", alerts));
  // Taken before the first call, so that the later scan covers what these operations log and not
  // the output of earlier tests.
  const LogMark mark;

  using T = RequestOpsTest;
  // Shared by the rows through reference capture. Each PageRequest call overwrites it, which works
  // because the rows are called in sequence on this thread.
  HttpRequestInfo r;
  HttpRequestHisBlockMFInfo mf;
  const std::string tok = kToken;
  // Used by both AddFollowCap and CancelFollowCap. Their bodies are the same, so it is the key
  // that separates the two requests.
  const std::string follow_body = "content=77&moduleCode=400&centralToken=" + tok;
  // The position in this table is the index into |catchers| and |expected| as well, so the three
  // have to stay in the same order.
  const std::vector<OpRow> rows = {
      {"GetExecPerMonthPosition", "IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST",
       On(&DataSignalHub::m_sigGetExecPerMonthPosition), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST", {});
         t.web()->GetExecPerMonthPosition(r);
         return e;
       }},
      {"GetMangerMd5OfDateFile", "IDR_URL_MANAGER_MD5OFDATEFILE",
       On(&DataSignalHub::m_sigGetMangerMd5OfDateFile), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_MANAGER_MD5OFDATEFILE", {});
         t.web()->GetMangerMd5OfDateFile(r);
         return e;
       }},
      {"GetPublicOfferingMd5OfDateFile", "IDR_URL_PUBLIC_OFFERING_MD5OfDateFile",
       On(&DataSignalHub::m_sigGetPublicOfferingMd5OfDateFile), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_PUBLIC_OFFERING_MD5OfDateFile", {});
         t.web()->GetPublicOfferingMd5OfDateFile(r);
         return e;
       }},
      {"GetBlockTradeMd5OfDateFile", "IDR_URL_BLOCKTRADE_MD5OFDATEFILE",
       On(&DataSignalHub::m_sigGetBlockTradeMd5OfDateFile), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_BLOCKTRADE_MD5OFDATEFILE", {});
         t.web()->GetBlockTradeMd5OfDateFile(r);
         return e;
       }},
      {"GetHSGTZB", "IDR_URL_GET_HSGTZB", On(&DataSignalHub::m_sigGetHSGTZB),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_HSGTZB",
                                {{"STOCKCODE", "600519"}, {"DATE", "20241231"}, {"LIMIT", "20"}});
         t.web()->GetHSGTZB(r);
         return e;
       }},
      {"GetHSGTMoney", "IDR_URL_GET_HSGTMONEY", On(&DataSignalHub::m_sigGetHSGTMoney),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_HSGTMONEY", {{"MARKETTYPE", "001"}});
         // The direction is an argument of its own and not part of the expected URL. The value 1
         // goes with market type 001, the same pairing the separate direction test uses.
         t.web()->GetHSGTMoney(r, 1);
         return e;
       }},
      {"GetStaffStock", "IDR_URL_GET_STAFF_STOCK", On(&DataSignalHub::m_sigGetStaffStock),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_STAFF_STOCK",
                                {{"STOCKCODE", "600000"}, {"DAYTYPE", "2"}, {"PAGESIZE", "30"},
                                 {"PAGENO", "1"}});
         t.web()->GetStaffStock(r);
         return e;
       }},
      {"GetGeneExtract", "IDR_URL_GET_GENE_EXTRACT", On(&DataSignalHub::m_sigGetGeneExtract),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_GENE_EXTRACT", {},
                                R"({"stockId":600519,"tradeDate":20241231})", true);
         t.web()->GetGeneExtract(r);
         return e;
       }},
      {"GetShapeGroupStat", "IDR_URL_GET_SHAPE_GROUP_STAT",
       On(&DataSignalHub::m_sigGetShapeGroupStat), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_SHAPE_GROUP_STAT", {{"TRADEDATE", "20241231"}});
         t.web()->GetShapeGroupStat(r);
         return e;
       }},
      {"GetShapeStockList", "IDR_URL_GET_SHAPE_STOCK_LIST",
       On(&DataSignalHub::m_sigGetShapeStockList), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_SHAPE_STOCK_LIST",
                                {{"TRADEDATE", "20241231"}, {"FORMTYPE", "3"}});
         t.web()->GetShapeStockList(r);
         return e;
       }},
      {"GetMultiSignalStockList", "IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST",
       On(&DataSignalHub::m_sigGetMultiSignalStockList), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &r, L"IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST", {},
             R"({"tradeDate":20241231,"tradeType":1,"techType":2,"shapeDatePeriod":5})", true);
         t.web()->GetMultiSignalStockList(r);
         return e;
       }},
      {"GetStockShapeList", "IDR_URL_GET_STOCK_SHAPE_LIST",
       On(&DataSignalHub::m_sigGetStockShapeList), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &r, L"IDR_URL_GET_STOCK_SHAPE_LIST", {},
             R"({"stockId":600519,"tradeDate":20241231,"tradeType":1,"shapeDatePeriod":5})", true);
         t.web()->GetStockShapeList(r);
         return e;
       }},
      {"GetDynamicStock", "IDR_URL_GET_DYNAMIC_STOCK", On(&DataSignalHub::m_sigGetDynamicStock),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_DYNAMIC_STOCK", {}, R"({"conditions":[1,2]})",
                                true);
         t.web()->GetDynamicStock(r);
         return e;
       }},
      {"GetPoineerBlock", "IDR_URL_GET_POINTEER_BLOCK", On(&DataSignalHub::m_sigGetPoineerBlock),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &r, L"IDR_URL_GET_POINTEER_BLOCK", {},
             R"({"name":"","tradeDate":20241231,"pioneerType":1,"datePeriod":5,"openFixType":0,"patternTypes":[1]})",
             true);
         t.web()->GetPoineerBlock(r);
         return e;
       }},
      {"GetPoineerStock", "IDR_URL_GET_POINTEER_STOCK", On(&DataSignalHub::m_sigGetPoineerStock),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_POINTEER_STOCK", {},
                                R"({"tradeDate":20241231,"scope_blockIds":[1020001]})", true);
         t.web()->GetPoineerStock(r);
         return e;
       }},
      {"GetMassStrategyCount", "IDR_URL_GET_MASS_COUNT",
       On(&DataSignalHub::m_sigGetMassStrategyCount), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_MASS_COUNT", {}, R"({"tradeDate":20241231})",
                                true);
         t.web()->GetMassStrategyCount(r);
         return e;
       }},
      {"GetMassStrategyStock", "IDR_URL_GET_MASS_STOCK",
       On(&DataSignalHub::m_sigGetMassStrategyStock), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_MASS_STOCK", {},
                                R"({"type":2,"tradeDate":20241231})", true);
         t.web()->GetMassStrategyStock(r);
         return e;
       }},
      {"GetIndexTactics", "IDR_URL_GET_INDEX_TACTICS", On(&DataSignalHub::m_sigGetIndexTactics),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &r, L"IDR_URL_GET_INDEX_TACTICS", {},
             R"({"tradeDate":20241231,"pageNum":1,"pageSize":20,"tradeType":1,"techType":1,"tacticType":3})",
             true);
         t.web()->GetIndexTactics(r);
         return e;
       }},
      {"GetTacticsSearch", "IDR_URL_GET_TACTICS_SEARCH",
       On(&DataSignalHub::m_sigGetTacticsSearch), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &r, L"IDR_URL_GET_TACTICS_SEARCH", {},
             R"({"tradeDate":20241231,"pageNum":1,"pageSize":20,"searchItem":"60"})", true);
         t.web()->GetTacticsSearch(r);
         return e;
       }},
      {"GetIndexSignalPool", "IDR_URL_GET_INDEX_SIGNAL_POOL",
       On(&DataSignalHub::m_sigGetIndexSignalPool), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_INDEX_SIGNAL_POOL", {},
                                R"({"tradeDate":20241231,"pageNum":2,"pageSize":10})", true);
         t.web()->GetIndexSignalPool(r);
         return e;
       }},
      {"GetThreeFlowersStock", "IDR_URL_GET_FLOWSER",
       On(&DataSignalHub::m_sigGetThreeFlowersStock), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &r, L"IDR_URL_GET_FLOWSER", {},
             R"({"tradeDate":20241231,"pageNum":1,"pageSize":20,"itemJsonArr":[]})", true);
         t.web()->GetThreeFlowersStock(r);
         return e;
       }},
      {"UpdateMineMonitorWarning", "IDR_URL_UPDATE_MINE_MONITOR_WARNING",
       On(&DataSignalHub::m_sigUpdateMineMonitorWarning), Receiver::kUIThread, [&](T& t) {
         // A form body, so it is compared byte for byte: the order of the fields matters here,
         // unlike in the JSON rows.
         auto e = t.PageRequest(&r, L"IDR_URL_UPDATE_MINE_MONITOR_WARNING", {},
                                "sourceApp=qrvlpc&sourceDataType=1&checkCode=c1&userId=9"
                                "&stockId=600519&stockCode=600519&stockName=A&alertPriceHigh=2"
                                "&alertPriceLow=1&alertPriceChgUp=5&alertPriceChgDown=5");
         t.web()->UpdateMineMonitorWarning(r);
         return e;
       }},
      {"GetMineMonitorWarning", "IDR_URL_ALERTSETING",
       On(&DataSignalHub::m_sigGetMineMonitorWarning), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_ALERTSETING",
                                {{"TOKEN", tok}, {"STOCKCODE", "600519"}});
         t.web()->GetMineMonitorWarning(r);
         return e;
       }},
      {"GetExecDayList", "IDR_URL_GET_EXEC_DATE_LIST", On(&DataSignalHub::m_sigGetDayList),
       Receiver::kLogicThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_EXEC_DATE_LIST", {});
         t.web()->GetExecDayList(r);
         return e;
       }},
      {"GetSearchServerDayList", "IDR_URL_GET_SEARCHSERVER_DATE_LIST",
       On(&DataSignalHub::m_sigGetDayList), Receiver::kLogicThread, [&](T& t) {
         // Shares its signal with GetExecDayList. The catchers of both rows receive both records,
         // and the lookup by identifier picks the right one.
         auto e = t.PageRequest(&r, L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", {{"SIZE", "250"}});
         t.web()->GetSearchServerDayList(r);
         return e;
       }},
      {"GetSpecifiedSizeSearchServerDayList", "IDR_URL_GET_SEARCHSERVER_DATE_LIST",
       On(&DataSignalHub::m_sigGetSpecifiedSizeSearchServerDayList), Receiver::kLogicThread,
       [&](T& t) {
         // Uses the same key as the row above but has its own signal. SIZE=7 against SIZE=250
         // keeps the two requests apart in FindSent.
         return t.Built([&] { return t.web()->GetSpecifiedSizeSearchServerDayList(7); },
                        "IDR_URL_GET_SEARCHSERVER_DATE_LIST", {{"SIZE", "7"}}, "GET");
       }},
      {"GetBlockHisMFlow", "IDR_URL_GET_BLOCK_HIS_MFLOW",
       On(&DataSignalHub::m_sigGetBlockHisMFlow), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &mf, L"IDR_URL_GET_BLOCK_HIS_MFLOW", {},
             R"({"blockTypeInt":1021,"tradeDate":20241231,"capSection":1,"moneyType":0})", true);
         // Set after PageRequest, which fills only the HttpRequestInfo part through a base
         // pointer. The block type travels beside the request; the body already has its own
         // blockTypeInt.
         mf.block_type = "1021";
         t.web()->GetBlockHisMFlow(mf);
         return e;
       }},
      {"GetBlockStockHisMFlow", "IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW",
       On(&DataSignalHub::m_sigGetBlockStockHisMFlow), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(
             &r, L"IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW", {},
             R"({"moneyType":0,"tradeDate":20241231,"capSection":1,"blockId":1020001,"pageNum":1,"pageSize":20,"orderType":1,"sortType":0,"gteCirShare":0,"gteNetTurnover":0})",
             true);
         t.web()->GetBlockStockHisMFlow(r);
         return e;
       }},
      {"GetMFlowDayList", "IDR_URL_GET_HIS_MFLOW_TRADE_DATE",
       On(&DataSignalHub::m_sigGetMFlowDayList), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_HIS_MFLOW_TRADE_DATE", {},
                                R"({"limitSize":60,"moneyType":0})", true);
         t.web()->GetMFlowDayList(r);
         return e;
       }},
      {"GetNetValMinute", "IDR_URL_HSGT_NETVALMINUTE", On(&DataSignalHub::m_sigGetNetValMinute),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_HSGT_NETVALMINUTE", {});
         t.web()->GetNetValMinute(r);
         return e;
       }},
      {"GetSnFundDataInfo", "IDR_URL_HSGT_SNFUNDDATA",
       On(&DataSignalHub::m_sigGetSnFundDataInfo), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_HSGT_SNFUNDDATA", {});
         t.web()->GetSnFundDataInfo(r);
         return e;
       }},
      {"GetSnFundSouthInfo", "IDR_URL_HSGT_SNFUND_SOUTH",
       On(&DataSignalHub::m_sigGetSnFundSouthInfo), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_HSGT_SNFUND_SOUTH", {});
         t.web()->GetSnFundSouthInfo(r);
         return e;
       }},
      {"GetSDCJG", "IDR_URL_HSGT_CJG", On(&DataSignalHub::m_sigGetSDCJG), Receiver::kUIThread,
       [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_HSGT_CJG", {{"TRADEDATE", "20241231"}});
         t.web()->GetSDCJG(r);
         return e;
       }},
      {"GetCapInfoList", "IDR_URL_CAP_INFO_LIST", On(&DataSignalHub::m_sigGetCapInfoList),
       Receiver::kUIThread, [&](T& t) {
         // This key is scripted to answer 500. The row is still expected to deliver its record
         // like the others, and the failed exchange supplies one of the log lines checked at the
         // end.
         return t.Built([&] { return t.web()->GetCapInfoList(false); }, "IDR_URL_CAP_INFO_LIST",
                        {{"FOLLOWFLAG", "false"}, {"TOKEN", tok}}, "GET");
       }},
      {"GetCapSeatList", "IDR_URL_CAP_SEAT_LIST", On(&DataSignalHub::m_sigGetCapSeatList),
       Receiver::kUIThread, [&](T& t) {
         // A negative identifier has to reach the query with its sign, as "-7".
         return t.Built([&] { return t.web()->GetCapSeatList(-7); }, "IDR_URL_CAP_SEAT_LIST",
                        {{"REFCAPINFOID", "-7"}, {"TOKEN", tok}}, "GET");
       }},
      {"GetCapStockList", "IDR_URL_CAP_STOCK_LIST", On(&DataSignalHub::m_sigGetCapStockList),
       Receiver::kUIThread, [&](T& t) {
         return t.Built([&] { return t.web()->GetCapStockList(31, 5); }, "IDR_URL_CAP_STOCK_LIST",
                        {{"REFCAPINFOID", "31"}, {"DAYTYPE", "5"}}, "GET");
       }},
      {"AddFollowCapSeat", "IDR_URL_UPDATE_FOLLOW_CAP_SEAT",
       On(&DataSignalHub::m_sigAddFollowCapSeat), Receiver::kUIThread, [&](T& t) {
         // "华泰 证券": UTF-8 bytes percent-encoded, the blank as "+".
         return t.Built(
             [&] { return t.web()->AddFollowCapSeat(80512, WideToAnsi(L"\u534e\u6cf0 \u8bc1\u5238")); },
             "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", {}, "POST",
             "branchCode=80512&branchName=%E5%8D%8E%E6%B3%B0+%E8%AF%81%E5%88%B8&dr=0"
             "&centralToken=" + tok);
       }},
      {"CancelFollowCapSeat", "IDR_URL_UPDATE_FOLLOW_CAP_SEAT",
       On(&DataSignalHub::m_sigCancelFollowCapSeat), Receiver::kUIThread, [&](T& t) {
         // Posts to the same URL as AddFollowCapSeat. The body differs in carrying an id and dr=1,
         // where adding carries the branch fields and dr=0.
         return t.Built([&] { return t.web()->CancelFollowCapSeat(-3); },
                        "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", {}, "POST",
                        "id=-3&dr=1&centralToken=" + tok);
       }},
      {"AddFollowCap", "IDR_URL_ADD_FOLLOW_CAP", On(&DataSignalHub::m_sigAddFollowCap),
       Receiver::kUIThread, [&](T& t) {
         // The second exchange scripted to answer 500. Its form body contains the central token,
         // which gives the masking check at the end something to find.
         return t.Built([&] { return t.web()->AddFollowCap(77); }, "IDR_URL_ADD_FOLLOW_CAP", {},
                        "POST", follow_body);
       }},
      {"CancelFollowCap", "IDR_URL_CANCEL_FOLLOW_CAP", On(&DataSignalHub::m_sigCancelFollowCap),
       Receiver::kUIThread, [&](T& t) {
         return t.Built([&] { return t.web()->CancelFollowCap(77); }, "IDR_URL_CANCEL_FOLLOW_CAP",
                        {}, "POST", follow_body);
       }},
      {"GetThreeStarDetail", "IDR_URL_THREE_STAR_DETAIL",
       On(&DataSignalHub::m_sigGetThreeStarDetail), Receiver::kUIThread, [&](T& t) {
         // The wide text handed in becomes the whole body, and the URL is expected as stored, with
         // nothing filled in.
         return t.Built([&] { return t.web()->GetThreeStarDetail(LR"({"tradeDate":20241231})"); },
                        "IDR_URL_THREE_STAR_DETAIL", {}, "POST", R"({"tradeDate":20241231})",
                        true);
       }},
      {"SaveThreeStarCondition", "IDR_URL_SAVE_THREE_STAR_CONDITION",
       On(&DataSignalHub::m_sigSaveThreeStarCondition), Receiver::kUIThread, [&](T& t) {
         return t.Built(
             [&] { return t.web()->SaveThreeStarCondition(LR"({"name":"a","items":[1,2]})"); },
             "IDR_URL_SAVE_THREE_STAR_CONDITION", {}, "POST", R"({"name":"a","items":[1,2]})",
             true);
       }},
      {"GetThreeStarCondition", "IDR_URL_GET_THREE_STAR_CONDITION",
       On(&DataSignalHub::m_sigGetThreeStarCondition), Receiver::kUIThread, [&](T& t) {
         return t.Built([&] { return t.web()->GetThreeStarCondition(); },
                        "IDR_URL_GET_THREE_STAR_CONDITION", {{"TOKEN", tok}}, "GET");
       }},
      {"DeleteThreeStarCondition", "IDR_URL_DELETE_THREE_STAR_CONDITION",
       On(&DataSignalHub::m_sigDeleteThreeStarCondition), Receiver::kUIThread, [&](T& t) {
         return t.Built([&] { return t.web()->DeleteThreeStarCondition(LR"({"id":12})"); },
                        "IDR_URL_DELETE_THREE_STAR_CONDITION", {}, "POST", R"({"id":12})", true);
       }},
      {"GetSmChangeDetail", "IDR_URL_GET_SIMU_KLINE_DETAIL_NEW",
       On(&DataSignalHub::m_sigGetSmChangeDetail), Receiver::kUIThread, [&](T& t) {
         return t.Built([&] { return t.web()->GetSmChangeDetail(600519, 20240630, L"3,4"); },
                        "IDR_URL_GET_SIMU_KLINE_DETAIL_NEW",
                        {{"STOCKID", "600519"}, {"DECLAREDATE", "20240630"},
                         {"HOLDERSTATUS", "3,4"}},
                        "GET");
       }},
      {"GetFunctionExplainInfo", "IDR_URL_FUNCTION_EXPLAIN",
       On(&DataSignalHub::m_sigGetFunctionExplainInfo), Receiver::kUIThread, [&](T& t) {
         return t.Built([&] { return t.web()->GetFunctionExplainInfo(L"ZJLX"); },
                        "IDR_URL_FUNCTION_EXPLAIN", {{"PLACE", "ZJLX"}, {"TOKEN", tok}}, "GET");
       }},
      {"GetUserCommandPermission", "IDR_URL_COMMAND_PERMISSION",
       On(&DataSignalHub::m_sigGetUserCommandPermission), Receiver::kLogicThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_COMMAND_PERMISSION", {{"TOKEN", tok}});
         t.web()->GetUserCommandPermission(r);
         return e;
       }},
      {"GetBlockConstituentStockHot", "IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT",
       On(&DataSignalHub::m_sigGetBlockConstituentStockHot), Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT",
                                {{"BLOCKCODE", "BK1021"}, {"LIMIT", "8"}});
         t.web()->GetBlockConstituentStockHot(r);
         return e;
       }},
      {"GetStockCompare", "IDR_URL_STOCK_COMPARE", On(&DataSignalHub::m_sigGetStockCompare),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_STOCK_COMPARE",
                                {{"STOCKCODE1", "600519"}, {"STOCKCODE2", "000001"},
                                 {"BEGAINDATE", "20240101"}, {"ENDDATE", "20241231"},
                                 {"COMPARETYPE", "1"}});
         // The two extra arguments repeat STOCKCODE1 and COMPARETYPE. The URL was already complete
         // before this call and is expected unchanged.
         t.web()->GetStockCompare(r, 600519, 1);
         return e;
       }},
      {"GetBlockTrendComment", "IDR_URL_GET_COMMENT", On(&DataSignalHub::m_sigGetBlockTrendComment),
       Receiver::kUIThread, [&](T& t) {
         auto e = t.PageRequest(&r, L"IDR_URL_GET_COMMENT", {});
         t.web()->GetBlockTrendComment(r);
         return e;
       }},
  };

  // Records go to the loops the delivery rows name: this thread's UI loop and a logic thread.
  async_task::MessageLoop ui_loop;
  CLogicThread logic("logic_thread");
  // Stops the test here if the thread does not start, since the rows marked kLogicThread would
  // have nowhere to deliver.
  ASSERT_TRUE(logic.Start());
  // Has to happen before the first call, because a step may finish and look for its receiving loop
  // while later rows are still being issued.
  async_task::AppLoops::Register(&ui_loop, &logic);

  // Once every call is made, each arrival checks whether all records are in; the last one
  // ends the UI loop's run.
  DataSignalHub* hub = GetDataSignalHub();
  // One catcher per row, even where rows share a signal, so that catchers[i], expected[i] and
  // rows[i] belong together.
  std::vector<std::unique_ptr<AnyCatcher>> catchers;
  std::vector<Expected> expected;
  // Guards the two vectors and the two flags below, which |arrived| uses on the UI thread and on
  // the logic thread. |arrived| takes this lock first and then a catcher's own mutex inside Find;
  // a catcher releases its mutex before calling |arrived|, so the two are never taken in the
  // opposite order.
  std::mutex check_lock;
  // Records for the logic thread can arrive while rows are still being called. Until this is set,
  // |expected| may be shorter than |rows|, and indexing it in |arrived| would run past its end.
  bool issued = false;
  // Keeps the quit task from being posted again by arrivals that come after the check has
  // succeeded.
  bool quit_posted = false;
  auto arrived = [&] {
    std::lock_guard<std::mutex> lock(check_lock);
    if (!issued || quit_posted) return;
    Arrival unused;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!catchers[i]->Find(expected[i].id, &unused)) return;
    quit_posted = true;
    // The completing record may arrive on the logic thread, so the end is posted to the UI loop as
    // a task instead of being acted on here.
    ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  };
  {
    std::lock_guard<std::mutex> lock(check_lock);
    for (const OpRow& row : rows) catchers.push_back(row.signal(hub, arrived));
  }
  for (const OpRow& row : rows) {
    // The operation is called without the lock, which is taken only to append the result. A record
    // reaching the logic thread meanwhile is not held up for the length of the call.
    Expected e = row.call(*this);
    std::lock_guard<std::mutex> lock(check_lock);
    expected.push_back(std::move(e));
  }
  {
    std::lock_guard<std::mutex> lock(check_lock);
    issued = true;
  }
  // Arrivals before |issued| was set returned without checking. This call makes up for them, so
  // that the end of the run does not depend on yet another record coming in.
  arrived();
  // Bounds the wait should a record never come.
  ui_loop.PostDelayedTask(std::make_unique<async_task::ThreadQuitTask>(), 60000);
  // Records meant for the UI thread are handled in here, as this thread is the one running
  // |ui_loop|. If the time limit ends the run, the missing records show up as failed lookups below
  // instead of a hang.
  ui_loop.Run();

  for (size_t i = 0; i < rows.size(); ++i) {
    const OpRow& row = rows[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(row.name);
    RecordedRequest sent;
    // ASSERT, because the header checks below read |sent|, which stays empty without a match. The
    // message prints the wanted target and body.
    ASSERT_TRUE(FindSent(row.key, e, &sent)) << Target(e.url) << " " << e.body;
    EXPECT_EQ(e.method, sent.method);
    EXPECT_EQ("3", sent.Header("productCode"));
    // Expected on each row, including those whose URL and body carry no token.
    EXPECT_EQ(kToken, sent.Header("centralToken"));
    if (e.json) {
      EXPECT_EQ("application/json", sent.Header("Content-Type"));
    }
    Arrival got;
    ASSERT_TRUE(catchers[i]->Find(e.id, &got)) << "no record for " << e.id;
    EXPECT_EQ(e.url, got.url);
    // Compares loop pointers: a row marked kLogicThread must have been delivered on the logic
    // thread's loop, any other on this thread's loop.
    EXPECT_EQ(row.thread == Receiver::kLogicThread ? logic.message_loop() : &ui_loop, got.loop);
  }
  // The registration is dropped before the thread is stopped, so AppLoops does not keep naming the
  // loop of a thread that has ended.
  async_task::AppLoops::ClearLoops();
  logic.Stop();

  // The failure lines were written, and nothing secret with them.
  const std::string log = mark.Since();
  // These two show that the failed exchanges were logged. Without them the searches for absent
  // text below would also pass on an empty log.
  EXPECT_NE(std::string::npos, log.find("DataWeb::DoAddFollowCap"));
  EXPECT_NE(std::string::npos, log.find("DataWeb::DoGetCapInfoList"));
  EXPECT_EQ(std::string::npos, log.find(kToken));
  // The failing follow body's central token is masked where it stood.
  size_t fields = 0, masked = 0;
  // Starting the next search at |at| + 1 moves past the current hit, so each field is counted
  // once.
  for (size_t at = log.find("centralToken="); at != std::string::npos;
       at = log.find("centralToken=", at + 1)) {
    ++fields;
    // The 16 is the length compared: 13 characters for "centralToken=" and 3 for the asterisks.
    if (log.compare(at, 16, "centralToken=***") == 0) ++masked;
  }
  // At least one field must have been logged, as otherwise the equality below would hold trivially
  // with 0 and 0.
  EXPECT_LE(1u, fields);
  EXPECT_EQ(fields, masked);
  // Looks for each query string from its "?" onward, whether or not it contains a token. URLs
  // without a query are passed over.
  for (const Expected& e : expected) {
    const std::string url = WideToUtf8(e.url);
    const size_t query = url.find('?');
    if (query != std::string::npos) {
      EXPECT_EQ(std::string::npos, log.find(url.substr(query)));
    }
  }
}

TEST_F(RequestOpsTest, SizedDayListsTakeConsecutiveIdentifiersAndShareOneSignal) {
  // Connected before the calls, so neither record can slip by before someone listens.
  StepReceiver<GetDayListRsp> sized(GetDataSignalHub()->m_sigGetSpecifiedSizeSearchServerDayList);
  const int64_t first = web()->GetSpecifiedSizeSearchServerDayList(5);
  const int64_t second = web()->GetSpecifiedSizeSearchServerDayList(10);
  EXPECT_EQ(first + 1, second);
  // Both calls are out before the first wait, and both records come over one signal. Waiting by
  // identifier ties SIZE=5 to the first call and SIZE=10 to the second, whichever reply is
  // quicker.
  EXPECT_EQ(UrlOf("IDR_URL_GET_SEARCHSERVER_DATE_LIST", {{"SIZE", "5"}}), sized.Wait(first).rsp.url);
  EXPECT_EQ(UrlOf("IDR_URL_GET_SEARCHSERVER_DATE_LIST", {{"SIZE", "10"}}),
            sized.Wait(second).rsp.url);
}

// A capital page that keeps only its latest seat-list request.
class SeatPanel : public sigslot::has_slots<> {
 public:
  explicit SeatPanel(DataSignalHub* hub) { hub->m_sigGetCapSeatList.connect(this, &SeatPanel::On); }
  // Cuts the connection before the mutex and vector are destroyed, so a late reply cannot enter On
  // with its members gone.
  ~SeatPanel() override { disconnect_all(); }
  // Takes no lock, because the caller may already have the mutex through Hold, and locking it a
  // second time on the same thread would deadlock. The member is atomic for that reason.
  void Keep(int64_t id) { wanted_ = id; }
  // Replies wait while the lock is held, as on the UI thread a reply waits until the code that
  // made the request has kept its id.
  std::unique_lock<std::mutex> Hold() { return std::unique_lock<std::mutex>(mutex_); }
  void On(int, const GetCapSeatListRsp& rsp) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A reply is shown only if it answers the request kept last; others are dropped without a
    // trace. Before the first Keep the wanted identifier is 0.
    if (rsp.id == wanted_.load()) shown_.push_back(rsp.id);
  }
  // Returns a copy made under the lock, so the test can compare it while replies may still be
  // coming in.
  std::vector<int64_t> shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  std::atomic<int64_t> wanted_{0};
  std::mutex mutex_;
  std::vector<int64_t> shown_;
};

TEST_F(RequestOpsTest, APanelKeepingTheSecondSeatListIgnoresTheFirstReply) {
  // Connected before |seats|. sigslot calls slots in the order they were connected, so once
  // |seats| has seen a record the panel has already dealt with it.
  SeatPanel panel(GetDataSignalHub());
  StepReceiver<GetCapSeatListRsp> seats(GetDataSignalHub()->m_sigGetCapSeatList);
  int64_t first = 0, second = 0;
  {
    // Held from before the first call until the second identifier is kept. Otherwise a quick reply
    // to the second request could reach the panel while it still wants 0, and be dropped.
    auto hold = panel.Hold();
    first = web()->GetCapSeatList(12);
    second = web()->GetCapSeatList(12);
    panel.Keep(second);
  }
  // With equal identifiers the panel could not tell the replies apart and the rest would prove
  // nothing.
  ASSERT_NE(first, second);
  // Waiting for the first reply too makes sure it was really delivered and ignored, and is not
  // simply still on its way.
  seats.Wait(first);
  seats.Wait(second);
  EXPECT_EQ(std::vector<int64_t>{second}, panel.shown());
}

TEST_F(RequestOpsTest, StockConnectMoneyPassesTheDirectionToItsStep) {
  StepReceiver<GetHSGTMoneyRsp> money(GetDataSignalHub()->m_sigGetHSGTMoney);
  // Two cases, 1 with market type 001 and 0 with 003, so a step that always reported one fixed
  // direction would fail on the other.
  for (const auto& [direction, market] : {std::pair<int32_t, const wchar_t*>{1, L"001"},
                                          std::pair<int32_t, const wchar_t*>{0, L"003"}}) {
    CParamTemplate params;
    params.SetParam(L"MARKETTYPE", market);
    const HttpRequestInfo request = web()->NewRequest(L"IDR_URL_GET_HSGTMONEY", params);
    web()->GetHSGTMoney(request, direction);
    // The operation is given a finished request, so the identifier to wait for comes from that
    // request and not from a return value.
    const auto got = money.Wait(request.id);
    EXPECT_EQ(direction, got.rsp.direction);
    EXPECT_EQ(request.url, got.rsp.url);
  }
}

TEST_F(RequestOpsTest, AnEmptyThreeStarQueryStillPostsAsJson) {
  StepReceiver<GetThreeStarDetailRsp> detail(GetDataSignalHub()->m_sigGetThreeStarDetail);
  const int64_t id = web()->GetThreeStarDetail(L"");
  // The record's arrival means the exchange is over, so the server's list can be read without a
  // race.
  detail.Wait(id);
  const auto sent = service_->RequestsFor("IDR_URL_THREE_STAR_DETAIL");
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("POST", sent[0].method);
  // The content type is required even though there is no body to describe.
  EXPECT_EQ("application/json", sent[0].Header("Content-Type"));
  EXPECT_EQ("", sent[0].body);
}

TEST_F(RequestOpsTest, TheHolderStatusListGoesIntoTheUrlUnchanged) {
  StepReceiver<GetSmChangeDetailRsp> detail(GetDataSignalHub()->m_sigGetSmChangeDetail);
  const int64_t id = web()->GetSmChangeDetail(1, 20240331, L"1,2");
  detail.Wait(id);
  const auto sent = service_->RequestsFor("IDR_URL_GET_SIMU_KLINE_DETAIL_NEW");
  ASSERT_EQ(1u, sent.size());
  // The comma must stay as it is and not become %2C. The stored URL spells the parameter in lower
  // case, while the template's placeholder is HOLDERSTATUS.
  EXPECT_NE(std::string::npos, sent[0].target.find("holderstatus=1,2"));
}

TEST_F(RequestOpsTest, TheFollowedCapitalsOptionAsksForFollowedOnesOnly) {
  StepReceiver<GetCapInfoListRsp> caps(GetDataSignalHub()->m_sigGetCapInfoList);
  // Covers the true case; the table of the big test calls the same operation with false.
  caps.Wait(web()->GetCapInfoList(true));
  const auto sent = service_->RequestsFor("IDR_URL_CAP_INFO_LIST");
  ASSERT_EQ(1u, sent.size());
  // Compares the complete target, so both the flag's spelling as "true" and the token have to be
  // in place.
  EXPECT_EQ(Target(UrlOf("IDR_URL_CAP_INFO_LIST", {{"FOLLOWFLAG", "true"}, {"TOKEN", kToken}})),
            sent[0].target);
}

}  // namespace
}  // namespace qrvl_testing::web
