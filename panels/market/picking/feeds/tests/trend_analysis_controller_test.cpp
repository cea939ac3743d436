// The market-trend page's statistics controller against the local quote server (and a second
// one for the reconnects), the real quote service and adapter: what it holds on the server after
// the page's show, move, resize and hide, what it hands its page, and what a new link makes it
// do. The quote server's per-connection subscriptions are the oracle.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "panels/market/picking/feeds/market_hushen_tool_trend_analysis_controller.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using TrendController = MarketHuShenToolTrendAnalysisController;

constexpr int32_t kUpDown = 900888002;
constexpr int32_t kBreak = 900888003;

class RecordingHandler : public IToolTrendAnalysisHanlder {
 public:
  void OnUpDownStatHq(const structs::HStockHq& q) override { calls.push_back("up_down:" + q.sCode); }
  void OnBreakStatHq(const structs::HStockHq& q) override { calls.push_back("break:" + q.sCode); }
  std::vector<std::string> calls;
};

// The statistics codes a server holds on any of its connections.
std::set<int32_t> Held(const wire::QuoteServer& server) {
  std::set<int32_t> held;
  for (uint64_t connection : server.Connections()) {
    for (const auto& entry : server.Subscriptions(connection)) {
      if ((entry.first == kUpDown || entry.first == kBreak) && !entry.second.empty()) held.insert(entry.first);
    }
  }
  return held;
}

size_t SubscribesOf(const wire::QuoteServer& server, int32_t code, size_t from = 0) {
  size_t n = 0;
  const std::vector<wire::ClientMessage> frames = server.Frames();
  for (size_t i = from; i < frames.size(); ++i) {
    n += frames[i].type == wire::kMsgSubscribe && frames[i].text.rfind(std::to_string(code) + "=+", 0) == 0;
  }
  return n;
}

const std::set<int32_t> kBoth = {kUpDown, kBreak};

class TrendControllerTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
  }
};

// The page starts the controller on every show, restore, move and resize and stops it once on a
// hide: afterwards the server holds nothing of it, and another holder of "888002" (the overall
// board) keeps its own subscription.
TEST_F(TrendControllerTest, AHideReleasesWhatTheStartsTook) {
  for (bool board : {false, true}) {
    SCOPED_TRACE(board ? "with the board holding 888002" : "alone");
    if (board) {
      ASSERT_TRUE(RegUpDownStatHq());
    }
    TrendController controller;
    controller.Start();  // shown
    controller.Start();  // moved
    controller.Start();  // resized
    EXPECT_TRUE(controller.HoldsUpDown() && controller.HoldsBreak());
    ASSERT_TRUE(RunUntil([&] { return Held(quote_server()) == kBoth; }));
    ASSERT_TRUE(WaitForServerToCatchUp());
    controller.Stop();  // hidden
    controller.Stop();
    ASSERT_TRUE(WaitForServerToCatchUp());
    EXPECT_EQ(board ? std::set<int32_t>{kUpDown} : std::set<int32_t>{}, Held(quote_server()));
    if (board) {
      ASSERT_TRUE(UnregUpDownStatHq());
      ASSERT_TRUE(RunUntil([&] { return Held(quote_server()).empty(); }));
    }
  }
}

// Which records reach the page: both codes of market 9 in answer order, whoever asked, and only
// from a successful answer.
TEST_F(TrendControllerTest, AnswersReachThePageInOrder) {
  TrendController controller;
  RecordingHandler handler;
  controller.SetHandler(&handler);
  const auto quote = [](int16_t market, const char* code) {
    structs::HStockHq q;
    q.shtMarket = market;
    q.sCode = code;
    return q;
  };
  const struct {
    const char* what;
    std::vector<structs::HStockHq> records;
    int32_t code;
    std::vector<std::string> calls;
  } kCases[] = {
      {"both codes, break first",
       {quote(1, "600000"), quote(9, "888003"), quote(9, "888002")},
       0,
       {"break:888003", "up_down:888002"}},
      {"both codes, failed answer", {quote(9, "888002"), quote(9, "888003")}, 5, {}},
      {"the codes of another market", {quote(1, "888002"), quote(0, "888003")}, 0, {}},
      {"another statistic of market 9", {quote(9, "888004")}, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    handler.calls.clear();
    structs::RegStockHq_ans answer;
    answer.assign(c.records.begin(), c.records.end());
    structs::ResultMsg result;
    result.nReqId = -1;
    result.code = c.code;
    data_center::GetStockHqSignal()(answer, {}, result);
    EXPECT_EQ(c.calls, handler.calls);
  }
}

// A new link carries none of the old one's subscriptions: a started controller subscribes both
// codes there, a stopped one nothing (and its next start does).
TEST_F(TrendControllerTest, ANewLinkGetsTheCodesOnlyWhileStarted) {
  int link_ups = 1;
  for (bool started : {true, false}) {
    SCOPED_TRACE(started ? "started" : "stopped");
    wire::QuoteServer next;
    ASSERT_TRUE(next.Start());
    TrendController controller;
    controller.Start();
    ASSERT_TRUE(RunUntil([&] { return Held(quote_server()) == kBoth; }));
    if (!started) controller.Stop();
    ASSERT_TRUE(WaitForServerToCatchUp());

    structs::ServerAddrInfo addr{"127.0.0.1", next.port(), "B", 1};
    ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({addr}, {}));
    quote_server().Stop();
    ASSERT_TRUE(WaitForLinkUp(++link_ups));
    if (started) {
      ASSERT_TRUE(RunUntil([&] { return Held(next) == kBoth; }));
      ASSERT_TRUE(WaitForServerToCatchUp(next));
      EXPECT_EQ(1u, SubscribesOf(next, kUpDown));
      EXPECT_EQ(1u, SubscribesOf(next, kBreak));
    } else {
      ASSERT_TRUE(WaitForServerToCatchUp(next));
      EXPECT_TRUE(Held(next).empty());
      controller.Start();
      ASSERT_TRUE(RunUntil([&] { return Held(next) == kBoth; }));
    }
    controller.Stop();
    ASSERT_TRUE(WaitForServerToCatchUp(next));
    EXPECT_TRUE(Held(next).empty());
    // Back to the fixture's server for the next case.
    ASSERT_TRUE(quote_server().Start());
    ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Start(quote_server().Address(), "A", {}));
    ASSERT_TRUE(WaitForLinkUp(++link_ups));
  }
}

// While the link is down nothing registers (the free functions say so); the link's return
// registers both codes of a started controller.
TEST_F(TrendControllerTest, AStartWhileTheLinkIsDownRegistersWhenItComes) {
  wire::QuoteServer next;
  ASSERT_TRUE(next.Start());
  next.SetLogin(wire::QuoteServer::Login::kRejectAll);
  structs::ServerAddrInfo addr{"127.0.0.1", next.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({addr}, {}));
  quote_server().Stop();
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));

  EXPECT_FALSE(RegUpDownStatHq());
  EXPECT_FALSE(RegBreakStatHq());
  TrendController controller;
  controller.Start();
  EXPECT_FALSE(controller.HoldsUpDown() || controller.HoldsBreak());

  next.SetLogin(wire::QuoteServer::Login::kAcceptAll);
  ASSERT_TRUE(RunUntil([&] { return Held(next) == kBoth; }, 30000));
  EXPECT_TRUE(controller.HoldsUpDown() && controller.HoldsBreak());
  controller.Stop();
  ASSERT_TRUE(WaitForServerToCatchUp(next));
  EXPECT_TRUE(Held(next).empty());
}

}  // namespace
