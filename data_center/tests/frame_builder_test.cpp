/*
 * Checks the bytes, texts and request ids that HqFrameBuilder sends, and the reference counts that
 * decide whether a registration or release sends anything. The fixture gives the builder a send
 * function that writes into a FrameCapture and a clock that returns now_, so a test calls the
 * builder, takes the parsed frames and compares them without a socket. The counts live in the
 * builder from call to call until GetHQLogin empties them. Taking frames also empties the capture,
 * so tests take and drop the frames of their preparation before the step they examine. The last
 * test covers the request id counter, which lies outside the builder.
 */
#include "data_center/net/hq_frame_builder.h"

#include <gtest/gtest.h>

#include <climits>

#include "data_center/net/quote_types.h"
#include "data_center/security_id.h"
#include "data_center/tests/frame_capture.h"
#include "data_center/tests/log_lines.h"

namespace data_center::net {
namespace {

using data_center_testing::FrameCapture;
using structs::RegStockHq_req;
using structs::RegType2StockSimple_req;
using structs::StkInfo;

// tm_year counts from 1900 and tm_mon from 0, so this is 17 December 2026, which shows up as
// 20261217 in the texts of requests that carry no date.
std::tm At(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 17;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

class FrameBuilderTest : public ::testing::Test {
 protected:
  // Both lambdas read the members when the builder calls them, so a test may set now_ or refuse
  // sends long after construction.
  FrameBuilderTest()
      : builder_([this](const char* b, unsigned n) { return capture_.Send(b, n); },
                 [this] { return now_; }) {}
  // In the cases below flag 1 registers and 2 releases; env and data together choose the quote
  // types, for example env 0 with data 1 gives types 100 and 102.
  RegStockHq_req Stocks(std::vector<StkInfo> stocks, int32_t env, int32_t data, int32_t flag) {
    RegStockHq_req r;
    r.vStock = std::move(stocks);
    r.eStockDataEnv = env;
    r.eStockHqData = data;
    r.ePushFlag = flag;
    return r;
  }
  RegType2StockSimple_req Block(int32_t type, int32_t flag) {
    RegType2StockSimple_req r;
    r.eBlockType = type;
    r.ePushFlag = flag;
    return r;
  }

  std::tm now_ = At(9, 30, 0);
  FrameCapture capture_;
  // Declared last, so it is built after the clock and capture it calls into and destroyed before
  // them.
  HqFrameBuilder builder_;
};

// A frame with an empty text is 33 bytes long, and the 16 characters of "GlobalInfo.dat=?" bring
// the second to 49. The time 9:30:05 travels as the number 93005. The heartbeat's 77 is the
// request id passed in, while the 77 of the second frame is the command of a file size query.
TEST_F(FrameBuilderTest, HeartbeatAndGlobalInfoFramesHaveTheirExactLayout) {
  now_ = At(9, 30, 5);
  ASSERT_TRUE(builder_.SendHeartbeat(77));
  EXPECT_TRUE(builder_.RequestGlobalInfo());
  auto frames = capture_.Take();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(HQ_MSG_HEARTBEAT, frames[0].type);
  EXPECT_EQ(33u, frames[0].length);
  EXPECT_TRUE(frames[0].trailer_ok);
  EXPECT_EQ(77, frames[0].message.req_id);
  EXPECT_EQ(93005, frames[0].message.time);
  EXPECT_EQ("", frames[0].message.text);
  EXPECT_EQ(HQ_MSG_COMMAND, frames[1].type);
  EXPECT_EQ(49u, frames[1].length);
  EXPECT_EQ(0, frames[1].message.req_id);
  EXPECT_EQ(77, frames[1].message.command);
  EXPECT_EQ("GlobalInfo.dat=?", frames[1].message.text);
}

TEST_F(FrameBuilderTest, LoginSendsConfiguredCredentialsWithRequestIdOneAndClearsCounts) {
  // These registrations put counts in place, so that the zeros after the login show it cleared
  // them.
  builder_.RegStockHq(Stocks({{1, "600000"}}, 0, 1, 1), 5);
  RegType2StockSimple_req all = Block(6, 1);
  builder_.RegType2StockSimple(all);
  capture_.Take();
  structs::GetUserLogin_req req;
  req.sPassword = "ignored";  // an empty user name takes the configured pair
  EXPECT_TRUE(builder_.GetHQLogin(req));
  auto frames = capture_.Take();
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(HQ_MSG_LOGIN, frames[0].type);
  EXPECT_EQ(1, frames[0].message.req_id);
  EXPECT_EQ(0, frames[0].message.sub_kind);
  EXPECT_EQ(0, frames[0].message.command);
  EXPECT_EQ("Version=1.20\nUserName=olh_qhamqp\nPassword=sek_tandor_qlm", frames[0].message.text);
  EXPECT_EQ(0, builder_.HqRef(100600000, 100));
  EXPECT_EQ(0, builder_.FullMarketRef(0));

  builder_.SetLoginCredentials("u2", "p2");
  builder_.GetHQLogin({});
  EXPECT_EQ("Version=1.20\nUserName=u2\nPassword=p2", capture_.TakeTexts().at(0));
}

// Each row: a sequence of registrations and releases, and the exact texts on the wire after
// each step.
struct CountCase {
  const char* name;
  struct Step {
    // Picks the call: true sends env_or_type as the block type to RegType2StockSimple, and stocks
    // and data are not used; false passes the stocks, env_or_type and data to RegStockHq.
    bool full_market;
    std::vector<StkInfo> stocks;
    int32_t env_or_type;
    int32_t data;
    int32_t flag;
    bool result;
    // One entry per expected frame, in sending order; an empty list means the step must send
    // nothing.
    std::vector<std::string> texts;
  };
  std::vector<Step> steps;
};

// Stock registrations send their frame each time, but a release sends only for counts that reach
// zero. With a and b registered twice, the first release takes them from 2 to 1 in silence and the
// second from 1 to 0 with frames. A subscribe puts its types into one text, "+100,+102", while a
// release sends one frame per type. Full-market registrations differ: the second for the same
// market is silent, and a release at zero returns true and sends nothing.
TEST_F(FrameBuilderTest, CountsDecideWhichFramesGoOut) {
  // Market 1 adds 100000000 to the code and market 0 adds 200000000, so these appear as 100600000
  // and 200000001.
  const StkInfo a{1, "600000"}, b{0, "000001"};
  // In the index case 10422 counts both markets, and 10423 adds a second count to 100000000. Its
  // first release therefore only goes from 2 to 1; 10424 then brings 200000000 to zero and the
  // next 10423 brings 100000000 there, each with its own frame. Among the refused kinds, data 3
  // and an empty stock list return false, while kind 5 returns true though it sends nothing.
  const std::vector<CountCase> cases = {
      {"two registrations, two releases (basic set)",
       {{false, {a, b}, 0, 1, 1, true, {"100600000,200000001=+100,+102"}},
        {false, {a, b}, 0, 1, 1, true, {"100600000,200000001=+100,+102"}},
        {false, {a, b}, 0, 1, 2, true, {}},
        {false, {a, b}, 0, 1, 2, true, {"100600000,200000001=-100", "100600000,200000001=-102"}}}},
      {"release lists only the securities that reached zero",
       {{false, {a}, 9, 0, 1, true, {"100600000=+170"}},
        {false, {a, b}, 9, 0, 1, true, {"100600000,200000001=+170"}},
        {false, {a, b}, 9, 0, 2, true, {"200000001=-170"}},
        {false, {a}, 9, 0, 2, true, {"100600000=-170"}}}},
      {"full set of kind 0",
       {{false, {a}, 0, 15, 1, true, {"100600000=+100,+102,+110,+130,+132,+134,+170"}},
        {false, {a}, 0, 15, 2, true,
         {"100600000=-100", "100600000=-102", "100600000=-110", "100600000=-130",
          "100600000=-132", "100600000=-134", "100600000=-170"}}}},
      {"kind 11 and kind 13",
       {{false, {a}, 11, 0, 1, true, {"100600000=+100,+102,+130,+170"}},
        {false, {b}, 13, 0, 1, true, {"200000001=+136"}},
        {false, {a}, 11, 0, 2, true,
         {"100600000=-100", "100600000=-102", "100600000=-130", "100600000=-170"}}}},
      {"refused and empty kinds",
       {{false, {a}, 0, 3, 1, false, {}},
        {false, {a}, 0, 3, 2, false, {}},
        {false, {a}, 5, 0, 1, true, {}},
        {false, {}, 0, 1, 1, false, {}}}},
      {"full market A shares twice",
       {{true, {}, 6, 0, 1, true, {"100000000=+536870912", "200000000=+536870912"}},
        {true, {}, 6, 0, 1, true, {}},
        {true, {}, 6, 0, 2, true, {}},
        {true, {}, 6, 0, 2, true, {"100000000=-536870912", "200000000=-536870912"}},
        {true, {}, 6, 0, 2, true, {}}}},
      {"full market kinds 10, 30 and the index pair",
       {{true, {}, 10, 0, 1, true, {"300000000=+587202560"}},
        {true, {}, 30, 0, 1, true, {"800000000=+419430400"}},
        {true, {}, 10422, 0, 1, true, {"100000000=+268435456", "200000000=+268435456"}},
        {true, {}, 10423, 0, 1, true, {}},
        {true, {}, 10423, 0, 2, true, {}},
        {true, {}, 10424, 0, 2, true, {"200000000=-268435456"}},
        {true, {}, 10423, 0, 2, true, {"100000000=-268435456"}},
        {true, {}, 10, 0, 2, true, {"300000000=-587202560"}}}},
      {"B shares are counted and send nothing; unknown types are refused",
       {{true, {}, 7, 0, 1, true, {}},
        {true, {}, 7, 0, 2, true, {}},
        {true, {}, 99, 0, 1, false, {}}}},
  };
  for (const auto& c : cases) {
    builder_.GetHQLogin({});  // a fresh connection: empty tables
    // Drops the login frame, which would otherwise be counted among the texts of step 0.
    capture_.Take();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const auto& s = c.steps[i];
      bool result;
      if (s.full_market) {
        result = builder_.RegType2StockSimple(Block(s.env_or_type, s.flag));
      } else {
        result = builder_.RegStockHq(Stocks(s.stocks, s.env_or_type, s.data, s.flag), 42);
      }
      EXPECT_EQ(s.result, result) << c.name << " step " << i;
      EXPECT_EQ(s.texts, capture_.TakeTexts()) << c.name << " step " << i;
    }
  }
}

// The id 32 given to the release does not reach the wire; the unsubscribe frame goes out with 0.
TEST_F(FrameBuilderTest, SubscribeCarriesTheRequestIdAndUnsubscribeCarriesZero) {
  builder_.RegStockHq(Stocks({{1, "600000"}}, 8, 0, 1), 31);
  builder_.RegStockHq(Stocks({{1, "600000"}}, 8, 0, 2), 32);
  auto frames = capture_.Take();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(HQ_MSG_SUBSCRIBE, frames[0].type);
  EXPECT_EQ(31, frames[0].message.req_id);
  EXPECT_EQ(0, frames[0].message.command);
  EXPECT_EQ(0, frames[1].message.req_id);
}

// Block type 0 covers one market and sends one frame, where type 6 sends two. Command 1 tells a
// full-market subscription from one for single stocks, which carries 0.
TEST_F(FrameBuilderTest, FullMarketFramesUseCommandOne) {
  builder_.RegType2StockSimple(Block(0, 1));
  auto frames = capture_.Take();
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(HQ_MSG_SUBSCRIBE, frames[0].type);
  EXPECT_EQ(1, frames[0].message.command);
  EXPECT_EQ(0, frames[0].message.req_id);
}

// A release that meets a stale count skips that security and still unsubscribes the others.
TEST_F(FrameBuilderTest, StaleCountIsSkippedAndTheRestAreReleased) {
  data_center_testing::LogLines log;
  // Only a and c get registered, so b still stands at 0 when the release names all three.
  const StkInfo a{1, "600000"}, b{0, "000001"}, c{1, "600001"};
  builder_.RegStockHq(Stocks({a, c}, 8, 0, 1), 1);
  capture_.Take();
  builder_.RegStockHq(Stocks({a, b, c}, 8, 0, 2), 2);
  EXPECT_EQ(std::vector<std::string>{"100600000,100600001=-130"}, capture_.TakeTexts());
  // The skipped security stays at 0 and is not counted down to -1, which would swallow its next
  // registration.
  EXPECT_EQ(0, builder_.HqRef(200000001, 130));
  EXPECT_TRUE(log.Contains("[ReleaseHqRef-]SecurityID:200000001,Type:QUOTE_TYPE_TRADE_RECORD,Ref already <=0"));
  EXPECT_TRUE(log.Contains("[UNREG STOCK HQ]SecurityID:100600000,100600001,Type:QUOTE_TYPE_TRADE_RECORD"));
  // After a login the old registrations find no count: nothing goes out, nothing goes negative.
  builder_.RegStockHq(Stocks({a}, 2, 0, 1), 3);
  builder_.GetHQLogin({});
  capture_.Take();
  builder_.RegStockHq(Stocks({a}, 2, 0, 2), 4);
  EXPECT_TRUE(capture_.TakeTexts().empty());
  EXPECT_EQ(0, builder_.HqRef(100600000, 100));
}

struct CommandCase {
  const char* name;
  // Takes the builder as an argument, so the table can be written first and the calls made later
  // in the loop, after now_ is set.
  std::function<bool(HqFrameBuilder&)> call;
  bool result;
  int32_t type, command, sub_kind, req_id;
  std::string text;  // empty with type 0: nothing sent
};

// Dates and counts are rewritten on the way. A k-line date of 202612150930 loses its last four
// digits and becomes 20261215, and a date of 0 becomes the clock's day. The k-line count -1000 is
// sent as 1000, but the money flow count -3 keeps its sign. Range ends are inclusive: a piece from
// 20480 runs to 40959, which is 20480 bytes, and the first tick page is 0-499.
TEST_F(FrameBuilderTest, CommandTexts) {
  using namespace structs;
  auto kline = [](int32_t line, int64_t date, int32_t want, int32_t flag) {
    RegKLine_req r;
    r.market = 1;
    r.code = "600000";
    r.eLineType = line;
    r.lDate = date;
    r.iWantNum = want;
    r.ePushFlag = flag;
    return r;
  };
  // Some odd inputs are refused and others still send. K-line period 6 and a k-line cancel return
  // false with no frame, and so does a minute request with flag 0. Unknown rank kinds go out as
  // "0=+0", an unknown market as security 0, and a minute cancel as an empty list after the "=".
  const std::vector<CommandCase> cases = {
      {"k-line day with a date", [&](HqFrameBuilder& b) { return b.RegKLine(kline(0, 202612150930LL, -1000, 1), 9); },
       true, 10020, 90, 0, 9, "100600000=20261215,1000"},
      {"k-line 5 minutes today", [&](HqFrameBuilder& b) { return b.RegKLine(kline(2, 0, 200, 0), 9); },
       true, 10020, 301, 0, 9, "100600000=20261217,200"},
      {"k-line year", [&](HqFrameBuilder& b) { return b.RegKLine(kline(10, 0, 5, 0), 9); }, true, 10020, 94, 0, 9,
       "100600000=20261217,5"},
      {"k-line period 6", [&](HqFrameBuilder& b) { return b.RegKLine(kline(6, 0, 5, 0), 9); }, false, 0, 0, 0, 0, ""},
      {"k-line cancel", [&](HqFrameBuilder& b) { return b.RegKLine(kline(0, 0, 5, 2), 9); }, false, 0, 0, 0, 0, ""},
      {"tick first page", [&](HqFrameBuilder& b) { return b.GetTickData({0, "000001", 0}, 4); }, true, 10020, 61, 0,
       4, "200000001=0-499"},
      {"his minutes", [&](HqFrameBuilder& b) { return b.GetHisMinBatchData({1, "600000", 20261201, 5}, 6); }, true,
       10020, 300, 3, 6, "100600000=20261201,5"},
      {"money flow by day today", [&](HqFrameBuilder& b) { return b.GetStockMFlowByDay({1, "600000", 0, -3}, 7); },
       true, 10020, 99, 0, 7, "100600000=20261217,-3"},
      {"money flow ex", [&](HqFrameBuilder& b) { return b.GetStockMFlowByDayEx({1, "600000", 20261110, 30}, 8); },
       true, 10020, 380, 0, 8, "100600000=20261110,30"},
      {"file size", [&](HqFrameBuilder& b) { return b.GetFile({"GlobalInfo.dat", 0, "", 0, false}, 11); }, true,
       10020, 77, 0, 11, "GlobalInfo.dat=?"},
      {"file piece", [&](HqFrameBuilder& b) { return b.GetFile({"a.gz", 20480, "", 20480, false}, 12); }, true, 10020,
       76, 0, 12, "a.gz=20480-40959"},
      {"rank", [&](HqFrameBuilder& b) { return b.GetZhRank({1, 0, 20, 1, 0}, 13); }, true, 10020, 71, 0, 13,
       "5=-2007;0-20;100,102"},
      {"rank unknown kinds", [&](HqFrameBuilder& b) { return b.GetZhRank({1, 1, 10, 0, 0}, 14); }, true, 10020, 71, 0,
       14, "0=+0;0-10;100,102"},
      {"chip", [&](HqFrameBuilder& b) { return b.GetChip(1, "600000", 0); }, true, 10020, 501, 0, 0,
       "100600000=CMFB;20230301,10"},
      {"nmx", [&](HqFrameBuilder& b) { return b.GetMarketNMX(1, "000300", 0); }, true, 10020, 98, 0, 0,
       "100000300=NXM;0,1"},
      {"minute subscribe", [&](HqFrameBuilder& b) { return b.GetMinData({1, "600000", 0, 0, 1}, 3); }, true, 10010, 0,
       0, 3, "100600000=+120"},
      {"minute cancel", [&](HqFrameBuilder& b) { return b.GetMinData({1, "600000", 0, 0, 2}, 3); }, true, 10010, 0, 0,
       3, "100600000="},
      {"minute other flag", [&](HqFrameBuilder& b) { return b.GetMinData({1, "600000", 0, 0, 0}, 3); }, false, 0, 0, 0,
       0, ""},
      {"unknown market names security 0", [&](HqFrameBuilder& b) { return b.GetTickPage(ToSecurityID("1", 2), 500, 999, 0); },
       true, 10020, 61, 0, 0, "0=500-999"},
  };
  // The builder asks the clock at each call, so setting it here gives the frames of the whole
  // table the time 100000.
  now_ = At(10, 0, 0);
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, c.call(builder_)) << c.name;
    auto frames = capture_.Take();
    if (c.type == 0) {
      EXPECT_TRUE(frames.empty()) << c.name;
      continue;
    }
    // Has to stop the test on failure, because the checks below read frames[0].
    ASSERT_EQ(1u, frames.size()) << c.name;
    EXPECT_EQ(c.type, frames[0].type) << c.name;
    EXPECT_EQ(c.command, frames[0].message.command) << c.name;
    EXPECT_EQ(c.sub_kind, frames[0].message.sub_kind) << c.name;
    EXPECT_EQ(c.req_id, frames[0].message.req_id) << c.name;
    EXPECT_EQ(c.text, frames[0].message.text) << c.name;
    EXPECT_EQ(100000, frames[0].message.time) << c.name;
  }
}

TEST_F(FrameBuilderTest, RefusedSendsAndOversizedTextsReportFailure) {
  capture_.Refuse(true);
  EXPECT_FALSE(builder_.SendHeartbeat(1));
  EXPECT_TRUE(builder_.RequestGlobalInfo());  // reports true whatever the send gave
  capture_.Refuse(false);
  structs::GetFile_req huge;
  // The name alone takes up the whole text limit, so the "=?" of the size query makes it two
  // characters too long.
  huge.sFileName.assign(HqFrameBuilder::kMaxTextLength, 'x');
  EXPECT_FALSE(builder_.GetFile(huge, 1));  // nothing could be written, and it says so
  EXPECT_TRUE(capture_.Take().empty());
  capture_.Refuse(true);
  EXPECT_FALSE(builder_.GetFile({"a.gz", 0, "", 0, false}, 2));
  EXPECT_FALSE(builder_.GetFile({"a.gz", 20480, "", 20480, false}, 3));
  capture_.Refuse(false);
  // Now the name and its "=?" fill the limit exactly, the longest text that is still sent, and the
  // frame comes out at the full buffer size.
  huge.sFileName.resize(HqFrameBuilder::kMaxTextLength - 2);
  builder_.GetFile(huge, 1);
  auto frames = capture_.Take();
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(HqFrameBuilder::kBodyCapacity, frames[0].length);
}

TEST(RequestIdCounterTest, IncrementsAndWrapsWithoutSignedOverflow) {
  // Starting one below the top lets the second call cross from INT_MAX to INT_MIN. A plain signed
  // increment there would be undefined behaviour in C++.
  SetRequestIdCounterForTesting(INT_MAX - 1);
  EXPECT_EQ(INT_MAX, NextRequestId());
  EXPECT_EQ(INT_MIN, NextRequestId());
  EXPECT_EQ(INT_MIN + 1, NextRequestId());
  SetRequestIdCounterForTesting(0);
  EXPECT_EQ(1, NextRequestId());
}

}  // namespace
}  // namespace data_center::net
