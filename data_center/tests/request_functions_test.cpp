/*
 * Calls the HQ_ request functions with and without a connection and checks their result, the
 * request id they use, the lines they log and the frames that reach a local quote server. Rows()
 * holds one callable per function, and the first two tests run through that list so that each
 * function meets the same checks. The fixture installs a fake market store and its own connection
 * in process-wide places and takes them out again afterwards. To tell which frames belong to which
 * call, a uniquely named file query is sent after each one and used as a divider. Registrations
 * shared by several callers, and ids taken by several threads, have tests of their own.
 */
#include "data_center/hq_request.h"

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "data_center/datacenter_manager.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/net/quote_types.h"
#include "data_center/shared_registry.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/tests/log_lines.h"
#include "testing/quote_server/quote_server.h"

namespace data_center {
namespace {

using namespace net;  // NOLINT
using qrvl_testing::quote::ClientMessage;
using qrvl_testing::quote::FrameMatch;
using qrvl_testing::quote::QuoteServer;

// Holds markets 0 and 1 and two codes.
class FakeStore : public MarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool Reload(const std::vector<std::wstring>&) override { return true; }
  bool HasMarket(int16_t m) const override { return m == 0 || m == 1; }
  // A code exists only together with its market, so 600000 in market 0 is unknown. Requests that
  // are meant to pass validation have to use one of these two pairs.
  bool IsStockCodeExist(int16_t m, const std::string& c) const override {
    return (m == 1 && c == "600000") || (m == 0 && c == "000001");
  }
};

// Returns the last id handed out without using one up: it takes the next id and then sets the
// counter back. The two steps are separate, so no other thread may take an id in between.
int32_t PeekCounter() {
  const int32_t next = NextRequestId();
  SetRequestIdCounterForTesting(next - 1);
  return next - 1;
}

// One row per request function. `call` gets the id variable and the push flag to put into the
// request (kinds without a flag ignore it).
struct Row {
  const char* name;
  // The name the function uses in its log lines. It differs from name for HQ_RegKLineOverlay,
  // which logs as HQ_RegKLine.
  const char* logName;
  // True for the kinds where cancelling (flag 2) counts as a success even without a connection.
  bool registration;
  std::function<bool(int32_t*, int32_t)> call;
};

// Builds a valid K-line request. The default code and market are a pair that FakeStore knows; a
// test passes another code to make the check fail.
structs::RegKLine_req KLine(int32_t flag, const char* code = "600000", int16_t market = 1) {
  structs::RegKLine_req r;
  r.market = market;
  r.code = code;
  r.iWantNum = 100;
  // The date is followed by four zero digits, 202401050000, which does not fit in 32 bits, hence
  // the LL.
  r.lDate = 20240105LL * 10000;
  r.ePushFlag = flag;
  return r;
}

// The table in WhatEachFunctionSendsWhileConnected looks rows up by name, so names have to be
// unique. A new row also needs an entry there, or the coverage check at its end fails. HQ_GetFile
// has two rows because the position decides which command is sent.
std::vector<Row> Rows() {
  return {
      {"HQ_RegStockHq", "HQ_RegStockHq", true,
       [](int32_t* id, int32_t f) {
         structs::RegStockHq_req r;
         r.vStock = {{1, "600000"}};
         r.eStockHqData = 1;
         r.ePushFlag = f;
         return HQ_RegStockHq(r, id);
       }},
      {"HQ_RegOptStockHq", "HQ_RegOptStockHq", true,
       [](int32_t* id, int32_t f) {
         structs::RegOptStockHq_req r;
         r.vStock = {{1, "600000"}};
         r.ePushFlag = f;
         return HQ_RegOptStockHq(r, id);
       }},
      {"HQ_RegType2StockSimple", "HQ_RegType2StockSimple", true,
       [](int32_t* id, int32_t f) {
         structs::RegType2StockSimple_req r;
         r.market = 1;
         r.eBlockType = 0;
         r.ePushFlag = f;
         return HQ_RegType2StockSimple(r, id);
       }},
      {"HQ_RegBlock2Stock", "HQ_RegBlock2Stock", true,
       [](int32_t* id, int32_t f) {
         structs::RegBlock2Stock_req r;
         r.market = 1;
         r.vBlockCode = {"BK0001"};
         r.ePushFlag = f;
         return HQ_RegBlock2Stock(r, id);
       }},
      {"HQ_RegKLine", "HQ_RegKLine", true,
       [](int32_t* id, int32_t f) { return HQ_RegKLine(KLine(f), id); }},
      {"HQ_RegKLineOverlay", "HQ_RegKLine", true,
       [](int32_t* id, int32_t f) { return HQ_RegKLineOverlay(KLine(f, "000001", 0), id); }},
      {"HQ_RegTransData", "HQ_RegTransData", true,
       [](int32_t* id, int32_t f) {
         structs::RegTransData_req r;
         r.market = 1;
         r.code = "600000";
         r.iStart = -1;
         r.iNum = 100;
         r.ePushFlag = f;
         return HQ_RegTransData(r, id);
       }},
      {"HQ_RegOrderQueue", "HQ_RegOrderQueue", true,
       [](int32_t* id, int32_t f) {
         structs::RegOrderQueue_req r;
         r.market = 1;
         r.code = "600000";
         r.ePushFlag = f;
         return HQ_RegOrderQueue(r, id);
       }},
      {"HQ_GetTickData", "HQ_GetTickData", false,
       [](int32_t* id, int32_t) { return HQ_GetTickData({1, "600000", 0}, id); }},
      {"HQ_GetMinData", "HQ_GetMinData", false,
       [](int32_t* id, int32_t f) {
         structs::GetMinData_req r;
         r.market = 1;
         r.code = "600000";
         // The flag is passed on here although this is not a registration, because the function
         // sends nothing when the flag stays 0.
         r.ePushFlag = f;
         return HQ_GetMinData(r, id);
       }},
      {"HQ_GetHisMinBatchData", "HQ_GetHisMinBatchData", false,
       [](int32_t* id, int32_t) { return HQ_GetHisMinBatchData({1, "600000", 20240105, 5}, id); }},
      {"HQ_GetStockMFlowByDay", "HQ_GetStockMFlowByDay", false,
       [](int32_t* id, int32_t) { return HQ_GetStockMFlowByDay({1, "600000", 20240105, 5}, id); }},
      {"HQ_GetStockMFlowByDayEx", "HQ_GetStockMFlowByDayEx", false,
       [](int32_t* id, int32_t) { return HQ_GetStockMFlowByDayEx({1, "600000", 20240105, 5}, id); }},
      {"HQ_GetQXData", "HQ_GetQXData", false,
       [](int32_t* id, int32_t) { return HQ_GetQXData({}, id); }},
      {"HQ_GetCWData", "HQ_GetCWData", false,
       [](int32_t* id, int32_t) { return HQ_GetCWData({}, id); }},
      {"HQ_GetZhRank", "HQ_GetZhRank", false,
       [](int32_t* id, int32_t f) {
         structs::GetZhRank_req r;
         r.market = 1;
         r.eSortType = 0;
         r.iNum = 20;
         r.eRankKind = 1;
         // The kind takes a flag too, but the connected test calls it with 0 and still expects a
         // frame.
         r.ePushFlag = f;
         return HQ_GetZhRank(r, id);
       }},
      {"HQ_GetFile iPos 0", "HQ_GetFile", false,
       [](int32_t* id, int32_t) { return HQ_GetFile({"a.gz", 0, "", 0, false}, id); }},
      {"HQ_GetFile iPos 20480", "HQ_GetFile", false,
       [](int32_t* id, int32_t) { return HQ_GetFile({"a.gz", 20480, "", 20480, false}, id); }},
      {"HQ_GetUserLogin", "HQ_GetUserLogin", false,
       [](int32_t* id, int32_t) { return HQ_GetUserLogin({}, id); }},
      {"HQ_GetHQLogin", "HQ_GetHQLogin", false,
       [](int32_t* id, int32_t) { return HQ_GetHQLogin({}, id); }},
      {"HQ_GetLTGData", "HQ_GetLTGData", false,
       [](int32_t* id, int32_t) { return HQ_GetLTGData({}, id); }},
  };
}

// Puts the fake store and the fixture's connection behind the global request functions for the
// length of one test.
class RequestFunctionsTest : public data_center_testing::ConnectionFixture {
 protected:
  // The base set-up has to come first, since conn_ is used right after it. The request functions
  // get only a raw pointer; the fixture keeps the ownership.
  void SetUp() override {
    ConnectionFixture::SetUp();
    DataCenterManager::GetInstance()->SetMarketStore(&store_);
    SetRequestConnectionForTesting(conn_.get());
    DataCenterManager::GetInstance()->ClearAllReqInfo();
  }
  // The globals let go of the connection and the store before the base tears down and the members
  // are destroyed, so that no pointer to them outlives the test. Clearing the request records
  // keeps registrations from leaking into the next test.
  void TearDown() override {
    SetRequestConnectionForTesting(nullptr);
    DataCenterManager::GetInstance()->SetMarketStore(nullptr);
    DataCenterManager::GetInstance()->ClearAllReqInfo();
    ConnectionFixture::TearDown();
  }
  // The frames the server received since the previous marker: a file query under a unique name
  // is written after the call, and once it has arrived everything before it has too.
  std::vector<ClientMessage> FramesOfLastCall(QuoteServer& server) {
    // The number makes each marker unique within a test, so one from an earlier call cannot be
    // mistaken for this one.
    const std::string mark = "MARK" + std::to_string(++marks_);
    conn_->builder().GetFile({mark, 0, "", 0, false}, 0);
    // Waiting matters: the call returns before its frames have arrived, and a list read at once
    // could miss them. Frames on one connection arrive in the order they were written, so the
    // marker comes last.
    EXPECT_TRUE(server.WaitForFrame(FrameMatch{HQ_MSG_COMMAND, 77, "^" + mark + "=\\?$"}));
    std::vector<ClientMessage> out;
    // The first call has no earlier marker to look for, so its window starts at the first frame.
    bool after_previous = marks_ == 1;
    for (const auto& m : server.Frames()) {
      // The previous marker opens the window and is itself left out; the current one closes it.
      if (m.text == "MARK" + std::to_string(marks_ - 1) + "=?") {
        after_previous = true;
        continue;
      }
      if (m.text == mark + "=?") break;
      // The pieces of GlobalInfo.dat that every connect fetches arrive at any point.
      const bool global_info_piece = m.command == 76 && m.text.rfind("GlobalInfo.dat=", 0) == 0;
      // Heartbeats are left out because they do not belong to a request and would break the checks
      // that expect no frame.
      if (after_previous && m.type != HQ_MSG_HEARTBEAT && !global_info_piece) out.push_back(m);
    }
    return out;
  }
  FakeStore store_;
  int marks_ = 0;
};

// Without a connection a call logs one line, takes no id and leaves the caller's variable alone.
// Flag 1 fails for all rows, while flag 2 succeeds for registrations, where there is nothing left
// to cancel at the server.
TEST_F(RequestFunctionsTest, RefusedWhileDisconnected) {
  data_center_testing::LogLines log;
  for (const Row& row : Rows()) {
    for (int32_t flag : {1, 2}) {
      SCOPED_TRACE(std::string(row.name) + " flag " + std::to_string(flag));
      const int32_t before = PeekCounter();
      // The count is taken before each call because the log keeps growing over the loop and two
      // rows share one log name.
      const size_t lines = log.Count(std::string("[datacenter::net::") + row.logName + "] Net disconnect!");
      int32_t id = 555;
      EXPECT_EQ(row.call(&id, flag), row.registration && flag == 2);
      EXPECT_EQ(id, 555);
      EXPECT_EQ(PeekCounter(), before);
      EXPECT_EQ(log.Count(std::string("[datacenter::net::") + row.logName + "] Net disconnect!"),
                lines + 1);
    }
  }
}

// Runs each row of the table against a live local server and compares the result, the id, the
// counter and the frames.
TEST_F(RequestFunctionsTest, WhatEachFunctionSendsWhileConnected) {
  QuoteServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(conn_->Start(server.Address(), "local", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  // The connect sends its own login and file query. Waiting for the query and then emptying the
  // window keeps both out of the first row's frames.
  ASSERT_TRUE(server.WaitForFrame(FrameMatch{HQ_MSG_COMMAND, 77, "GlobalInfo"}));
  FramesOfLastCall(server);  // the login and the file query of the connect

  // The id the frame carries: the one taken, the caller's, or a fixed one.
  enum IdRule { kNewId, kCallersId, kFixed };
  // What one call should do. The fields type, command and text each have a value that switches
  // their check off or, for type, turns it into a check that nothing was sent.
  struct Expect {
    const char* row;
    int32_t flag;
    int32_t callerId;  // put into the variable before the call
    bool result;
    int32_t type;      // 0: no frame
    int32_t command;   // -1: any
    std::string text;  // empty: any
    IdRule idRule;
    int32_t frameId;   // for kFixed
    bool counterMoves;
  };
  // A positive caller id is kept and the counter stays, while 0 or -1 takes the next id. The id is
  // taken before sending, so several rows return false and still move the counter. The result and
  // the frames are separate too: HQ_RegBlock2Stock returns true without sending one. A file
  // position of 20480 asks for bytes 20480 to 40959, a piece of 20480 bytes.
  const std::vector<Expect> table = {
      {"HQ_RegStockHq", 1, 555, true, HQ_MSG_SUBSCRIBE, -1, "", kCallersId, 0, false},
      {"HQ_RegOptStockHq", 1, 0, false, 0, -1, "", kNewId, 0, true},
      {"HQ_RegType2StockSimple", 1, 0, true, HQ_MSG_SUBSCRIBE, -1, "", kFixed, 0, true},
      {"HQ_RegBlock2Stock", 1, 0, true, 0, -1, "", kNewId, 0, true},
      {"HQ_RegKLine", 1, -1, true, HQ_MSG_COMMAND, 90, "=20240105,100$", kNewId, 0, true},
      {"HQ_RegKLineOverlay", 1, 7, true, HQ_MSG_COMMAND, 90, "", kCallersId, 0, false},
      {"HQ_RegTransData", 1, 0, false, 0, -1, "", kNewId, 0, true},
      {"HQ_RegOrderQueue", 1, 0, false, 0, -1, "", kNewId, 0, true},
      {"HQ_GetTickData", 0, 0, true, HQ_MSG_COMMAND, 61, "=0-499$", kNewId, 0, true},
      // A caller that leaves the flag at its initial value sends nothing.
      {"HQ_GetMinData", 0, 31, false, 0, -1, "", kCallersId, 0, false},
      {"HQ_GetMinData", 1, 31, true, HQ_MSG_SUBSCRIBE, -1, "=\\+120$", kCallersId, 0, false},
      {"HQ_GetHisMinBatchData", 0, 32, true, HQ_MSG_COMMAND, 300, "", kCallersId, 0, false},
      {"HQ_GetStockMFlowByDay", 0, 0, true, HQ_MSG_COMMAND, 99, "", kNewId, 0, true},
      {"HQ_GetStockMFlowByDayEx", 0, 0, true, HQ_MSG_COMMAND, 380, "", kNewId, 0, true},
      {"HQ_GetQXData", 0, 0, false, 0, -1, "", kNewId, 0, true},
      {"HQ_GetCWData", 0, 0, false, 0, -1, "", kNewId, 0, true},
      {"HQ_GetZhRank", 0, 0, true, HQ_MSG_COMMAND, 71, "", kNewId, 0, true},
      {"HQ_GetFile iPos 0", 0, 0, true, HQ_MSG_COMMAND, 77, "^a\\.gz=\\?$", kNewId, 0, true},
      {"HQ_GetFile iPos 20480", 0, 0, true, HQ_MSG_COMMAND, 76, "^a\\.gz=20480-40959$", kNewId, 0, true},
      {"HQ_GetUserLogin", 0, 0, false, 0, -1, "", kNewId, 0, true},
      {"HQ_GetHQLogin", 0, 0, true, HQ_MSG_LOGIN, -1, "", kFixed, 1, true},
      {"HQ_GetLTGData", 0, 0, false, 0, -1, "", kNewId, 0, true},
  };
  const auto rows = Rows();
  std::set<std::string> covered;
  for (const Expect& e : table) {
    SCOPED_TRACE(std::string(e.row) + " flag " + std::to_string(e.flag));
    // One side is turned into a std::string so that the text is compared and not the two pointers.
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return e.row == std::string(r.name); });
    // This has to stop the test, since row is dereferenced below.
    ASSERT_NE(row, rows.end());
    covered.insert(e.row);
    // The counter is read right before and right after the call, because the marker query must not
    // fall between the two readings.
    const int32_t before = PeekCounter();
    int32_t id = e.callerId;
    EXPECT_EQ(row->call(&id, e.flag), e.result);
    const int32_t after = PeekCounter();
    EXPECT_EQ(after, e.counterMoves ? before + 1 : before);
    // kFixed kinds take a new id too; only their frame carries another one.
    if (e.idRule == kCallersId) EXPECT_EQ(id, e.callerId);
    else EXPECT_EQ(id, before + 1);
    const auto frames = FramesOfLastCall(server);
    if (e.type == 0) {
      // The message is evaluated only when the check fails, so frames[0] is not touched while the
      // list is empty.
      EXPECT_TRUE(frames.empty()) << frames.size() << " frames, first text " << frames[0].text;
      continue;
    }
    ASSERT_FALSE(frames.empty());
    const ClientMessage& f = frames.front();
    EXPECT_EQ(f.type, e.type);
    // Only the first frame is checked for type, command and text; a call may send more than one.
    if (e.command >= 0) { EXPECT_EQ(f.command, e.command); }
    if (!e.text.empty()) { EXPECT_TRUE((FrameMatch{-1, -1, e.text}.Matches(f))) << f.text; }
    // For example, with the counter at 41 a new id is 42. A fixed kind carries frameId instead,
    // such as 1 for HQ_GetHQLogin, although the caller's variable still receives 42.
    const int32_t want_id = e.idRule == kFixed ? e.frameId : e.idRule == kNewId ? before + 1 : e.callerId;
    // Unlike the type, the id is checked on all frames of the call, so that the replies can be
    // matched to one request.
    for (const auto& fr : frames) EXPECT_EQ(fr.req_id, want_id) << fr.text;
  }
  // The set holds each name once, so the two HQ_GetMinData entries count as one and the sizes
  // agree only if no row was left out.
  EXPECT_EQ(covered.size(), rows.size()) << "every function has a connected row";
}

// Covers kinds where several callers can hold the same key. The order of the calls matters
// throughout, because each step relies on the holders left by the one before.
TEST_F(RequestFunctionsTest, SharedKindsWhileConnected) {
  QuoteServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(conn_->Start(server.Address(), "local", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  // Created after the connect, so the lines of the connect itself are not counted.
  data_center_testing::LogLines log;

  // Trade records: first and later registration fail (nothing to send them with); a cancel while
  // another window holds the key succeeds silently.
  structs::RegTransData_req t;
  t.market = 1;
  t.code = "600000";
  t.iStart = -1;
  t.iNum = 100;
  t.ePushFlag = 1;
  // Zero makes each call take a new id, which gives the two registrations different holders of the
  // same key.
  int32_t first = 0, second = 0;
  EXPECT_FALSE(HQ_RegTransData(t, &first));
  EXPECT_FALSE(HQ_RegTransData(t, &second));
  // One line per failed call. The registrations failed, yet their holders stay recorded, which is
  // why the cancel below finds another window on the key.
  EXPECT_EQ(log.Count("[datacenter::net::HQ_RegTransData] HQ_RegTransData fail,nReqId:["), 2u);
  t.ePushFlag = 2;
  // Comparing the total number of lines also catches an unexpected line with a different text.
  const auto lines = log.Lines().size();
  EXPECT_TRUE(HQ_RegTransData(t, &second));
  EXPECT_EQ(log.Count("[datacenter::net::HQ_RegTransData] HQ_RegTransData fail"), 2u);
  EXPECT_EQ(log.Lines().size(), lines + 1);  // only the registry's own --UnReg line

  structs::RegOrderQueue_req q;
  q.market = 1;
  q.code = "600000";
  q.ePushFlag = 1;
  EXPECT_FALSE(HQ_RegOrderQueue(q, &first));
  // The second caller fails just as the first does and logs a line of its own.
  EXPECT_FALSE(HQ_RegOrderQueue(q, &second));
  EXPECT_EQ(log.Count("[datacenter::net::HQ_RegOrderQueue] HQ_RegOrderQueue fail,nReqId:["), 2u);
  q.ePushFlag = 2;
  EXPECT_TRUE(HQ_RegOrderQueue(q, &second));

  // Watch list: both stream lines, false; a flag of 3 is rejected with its own line.
  structs::RegOptStockHq_req w;
  w.vStock = {{1, "600000"}};
  w.ePushFlag = 1;
  int32_t wid = 0;
  EXPECT_FALSE(HQ_RegOptStockHq(w, &wid));
  // The id in the line is read from wid after the call, so this also shows that the caller
  // received the same id that was logged.
  EXPECT_TRUE(log.Contains("data_center::net::HQ_RegOptStockHq|[optstockhq]req_id=" +
                           std::to_string(wid) + ", push_flag=1"));
  EXPECT_TRUE(log.Contains("data_center::net::HQ_RegOptStockHq|[optstockhq]send req fail, req_id=" +
                           std::to_string(wid)));
  // Flags 1 (register) and 2 (cancel) are the values used in these tests; 3 is outside them.
  w.ePushFlag = 3;
  EXPECT_FALSE(HQ_RegOptStockHq(w, &wid));
  EXPECT_TRUE(log.Contains("[datacenter::net::HQ_RegOptStockHq] req.ePushFlag error,ePushFlag:3"));
  // The flag is still 3 here, yet the empty list is reported with the line of the validity check.
  w.vStock.clear();
  EXPECT_FALSE(HQ_RegOptStockHq(w, &wid));
  EXPECT_TRUE(log.Contains("[datacenter::net::HQ_RegOptStockHq] CheckReqVailde fail"));

  // Blocks: a new code (get list empty) and a held code (push list empty) succeed; one new and
  // one held code fail.
  structs::RegBlock2Stock_req b;
  b.market = 1;
  b.vBlockCode = {"A"};
  b.ePushFlag = 1;
  int32_t b1 = 0, b2 = 0, b3 = 0;
  EXPECT_TRUE(HQ_RegBlock2Stock(b, &b1));
  // The first call left A held, so this one has a code to join and no new code to fetch.
  EXPECT_TRUE(HQ_RegBlock2Stock(b, &b2));
  // A is held and B is new, so both lists have an entry, and the two lines that follow carry the
  // same id.
  b.vBlockCode = {"A", "B"};
  EXPECT_FALSE(HQ_RegBlock2Stock(b, &b3));
  EXPECT_TRUE(log.Contains("ManagerReq_block2Stock GET fail,nReqId:" + std::to_string(b3)));
  EXPECT_TRUE(log.Contains("ManagerReq_block2Stock PUSH fail,nReqId:" + std::to_string(b3)));

  // K-line: the last holder's cancel sends nothing and fails; a cancel while another chart holds
  // the key succeeds without a line of the request function.
  int32_t k1 = 0, k2 = 0;
  // Both registrations have to succeed, since the cancels below use the ids they return.
  ASSERT_TRUE(HQ_RegKLine(KLine(1), &k1));
  ASSERT_TRUE(HQ_RegKLine(KLine(1), &k2));
  EXPECT_TRUE(HQ_RegKLine(KLine(2), &k1));
  // k1 is gone by now, so k2 is the last holder. The failure line spells out the whole request,
  // with the date still in its twelve-digit form.
  EXPECT_FALSE(HQ_RegKLine(KLine(2), &k2));
  EXPECT_TRUE(log.Contains("[datacenter::net::HQ_RegKLine],HQ_RegKLine fail,reqid:" +
                           std::to_string(k2) + ",market:1,code:600000,eLineType:0,iWantNum:100,"
                           "lDate:202401050000,ePushFlag:2"));
  EXPECT_FALSE(log.Contains("HQ_RegKLine fail,reqid:" + std::to_string(k1)));
  // The last cancel returned false but still released the key, so a failed cancel must not be
  // repeated to free it.
  EXPECT_TRUE(requst::RegKLineRequst::GetInstance().RegCountMapForTesting().empty());

  // Checks against the store refuse without taking an id.
  const int32_t before = PeekCounter();
  int32_t bad = 0;
  // The code is unknown to FakeStore. An id of 0 would normally take a new one, but the check
  // comes first and the counter stays where it was.
  EXPECT_FALSE(HQ_RegKLine(KLine(1, "999999"), &bad));
  EXPECT_TRUE(log.Contains("[datacenter::net::HQ_RegKLine] CheckReqVailde fail!!!"));
  EXPECT_EQ(PeekCounter(), before);
}

// Needs no connection and no fixture, only the counter. If two threads got the same id, the set
// would hold fewer than 8 x 10000 = 80000 entries.
TEST(RequestIdCounterThreads, EightThreadsTakeDistinctIds) {
  constexpr int kThreads = 8, kEach = 10000;
  // The outer vector has its full size before the threads start. Each thread then fills only its
  // own element, so the results need no lock.
  std::vector<std::vector<int32_t>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      taken[t].reserve(kEach);
      for (int i = 0; i < kEach; ++i) taken[t].push_back(NextRequestId());
    });
  // The joins have to come before the vectors are read; until then a thread may still be writing.
  for (auto& th : threads) th.join();
  std::set<int32_t> all;
  for (const auto& v : taken) all.insert(v.begin(), v.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace data_center
