// The market heat and market state controller against the local quote server (and a second one
// for the reconnects), the real quote service and adapter: what it subscribes and asks, what it
// hands its page, and what a new link makes it do. The quote server's recorded frames and
// per-connection subscriptions are the oracle.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/structs/chip_records.h"
#include "panels/market/picking/feeds/market_hs_tool_poineer_strategy_controller.h"
#include "panels/market/picking/feeds/tests/still_market.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using Controller = CMarketHsToolPoineerStrategyController;

constexpr int32_t kBreadth = 900888002;
constexpr int32_t kHighsLows = 900888003;
const char kBreadthSubscribe[] = "900888002=+170";
const char kStateQuery[] = "100000300=NXM;0,1";

// What the controller tells its page: the figures of the statistics records it was handed.
class RecordingHandle : public IHsToolPoineerStrategyHandle {
 public:
  void OnMarketHeat(const structs::RegStockHq_ans& answer, int16_t) override {
    ++heats;
    for (const structs::HStockHq& q : answer) {
      if (q.shtMarket != 9) continue;
      if (q.sCode == "888002") {
        ++breadths;
        counted = q.hqExt.iCount[0];
        rising = q.hqExt.iCount[3];
      } else if (q.sCode == "888003") {
        highs_lows = {q.hqExt.iExtStat[7], q.hqExt.iExtStat[8], q.hqExt.iExtStat[9], q.hqExt.iExtStat[10]};
      }
    }
  }
  void OnMarketStatus(int32_t state) override { states.push_back(state); }
  bool IsVisible() override { return visible; }

  bool visible = true;
  int heats = 0, breadths = 0;
  int32_t counted = -1, rising = -1;
  std::vector<int32_t> highs_lows;
  std::vector<int32_t> states;
};

// The subscribe frames of "888002" and the market-state queries a server received from |from| on.
struct Sent {
  size_t subscribes = 0, cancels = 0, queries = 0;
  std::string subscribe_text;
};
Sent SentTo(const wire::QuoteServer& server, size_t from = 0) {
  Sent sent;
  const std::vector<wire::ClientMessage> frames = server.Frames();
  for (size_t i = from; i < frames.size(); ++i) {
    const wire::ClientMessage& m = frames[i];
    if (m.type == wire::kMsgSubscribe && m.text.rfind(std::to_string(kBreadth) + "=+", 0) == 0) {
      ++sent.subscribes;
      sent.subscribe_text = m.text;
    }
    sent.cancels += m.type == wire::kMsgSubscribe && m.text.rfind(std::to_string(kBreadth) + "=-", 0) == 0;
    sent.queries += m.type == wire::kMsgCommand && m.command == wire::kCmdNxm && m.text == kStateQuery;
  }
  return sent;
}

// The quote types the server holds for "888002" on any of its connections.
std::set<int32_t> HeldBreadthTypes(const wire::QuoteServer& server) {
  std::set<int32_t> types;
  for (uint64_t connection : server.Connections()) {
    const auto held = server.Subscriptions(connection);
    const auto it = held.find(kBreadth);
    if (it != held.end()) types.insert(it->second.begin(), it->second.end());
  }
  return types;
}

class PoineerControllerTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
  }
};

TEST_F(PoineerControllerTest, StartsSubscribeOnceAndAskTheStateEachTime) {
  Controller controller;
  RecordingHandle handle;
  controller.SetHandle(&handle);

  // Never registered: a stop sends nothing (the service's own frames of the new link may still
  // be coming, so only this controller's kinds are counted).
  controller.Stop();
  ASSERT_TRUE(WaitForServerToCatchUp());
  const Sent none = SentTo(quote_server());
  EXPECT_EQ(0u, none.subscribes + none.cancels + none.queries);

  controller.Start();
  controller.Start();
  EXPECT_TRUE(controller.IsRegistered());
  ASSERT_TRUE(RunUntil([&] { return SentTo(quote_server()).queries == 2; }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  const Sent sent = SentTo(quote_server());
  EXPECT_EQ(1u, sent.subscribes);
  EXPECT_EQ(kBreadthSubscribe, sent.subscribe_text);
  EXPECT_EQ(std::set<int32_t>{170}, HeldBreadthTypes(quote_server()));
  // Each query is answered, and the page hears each answer.
  ASSERT_TRUE(RunUntil([&] { return handle.states.size() == 2; }));

  controller.Stop();
  controller.Stop();
  EXPECT_FALSE(controller.IsRegistered());
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1u, SentTo(quote_server()).cancels);
  EXPECT_TRUE(HeldBreadthTypes(quote_server()).empty());
}

// What reaches the page: successful quote answers while subscribed, every market-state answer
// whichever controller asked.
TEST_F(PoineerControllerTest, PagesHearSuccessfulQuotesAndEveryStateAnswer) {
  Controller first, second;
  RecordingHandle firstHandle, secondHandle;
  first.SetHandle(&firstHandle);
  second.SetHandle(&secondHandle);

  structs::RegStockHq_ans quote;
  quote.resize(1);
  quote[0].shtMarket = 9;
  quote[0].sCode = "888002";
  quote[0].hqExt.iCount[0] = 100;
  quote[0].hqExt.iCount[3] = 40;
  structs::ResultMsg ok, failed;
  ok.nReqId = -1;
  failed.nReqId = -1;
  failed.code = 3;
  structs::GetMarketNMX_ans state;
  state.iNmx = 1;

  // The states each page has heard after the step: the first start's query is answered to both.
  struct Step {
    const char* what;
    std::function<void()> act;
    int first_heats, second_heats;
    size_t first_states, second_states;
  } steps[] = {
      {"a quote before any start", [&] { data_center::GetStockHqSignal()(quote, {}, ok); }, 0, 0, 0, 0},
      {"a state answer no controller asked for", [&] { data_center::GetMarketNMXSignal()(state, {}, ok); }, 0, 0, 1, 1},
      {"the first starts", [&] { first.Start(); }, 0, 0, 2, 2},
      {"a failed quote", [&] { data_center::GetStockHqSignal()(quote, {}, failed); }, 0, 0, 2, 2},
      {"a successful one", [&] { data_center::GetStockHqSignal()(quote, {}, ok); }, 1, 0, 2, 2},
      {"a failed state answer too", [&] { data_center::GetMarketNMXSignal()(state, {}, failed); }, 1, 0, 3, 3},
      {"the second stops without a start", [&] { second.Stop(); }, 1, 0, 3, 3},
      {"the first stops", [&] { first.Stop(); }, 1, 0, 3, 3},
      {"a quote after the stop", [&] { data_center::GetStockHqSignal()(quote, {}, ok); }, 1, 0, 3, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    RunUntil([&] {
      return firstHandle.states.size() >= step.first_states && secondHandle.states.size() >= step.second_states;
    });
    EXPECT_EQ(step.first_heats, firstHandle.heats);
    EXPECT_EQ(step.second_heats, secondHandle.heats);
    EXPECT_EQ(step.first_states, firstHandle.states.size());
    EXPECT_EQ(step.second_states, secondHandle.states.size());
  }
  EXPECT_EQ(40, firstHandle.rising);
  EXPECT_EQ(100, firstHandle.counted);
}

// A new link carries none of the old one's subscriptions, whether the old one was lost first or
// a dial replaced it ("connecting", then "connected", without a loss in between): a shown page
// subscribes again by itself, a hidden one at its next start.
TEST_F(PoineerControllerTest, ANewLinkGetsTheSubscriptionAgain) {
  const struct {
    const char* name;
    bool lost;  // the link to the fixture's server goes and the service dials a second one
    bool shown;
  } kCases[] = {
      {"lost, shown", true, true},
      {"lost, hidden", true, false},
      {"replaced, shown", false, true},
      {"replaced, hidden", false, false},
  };
  int link_ups = 1;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    wire::QuoteServer next;
    ASSERT_TRUE(next.Start());
    Controller controller;
    RecordingHandle handle;
    controller.SetHandle(&handle);
    controller.Start();
    ASSERT_TRUE(controller.IsRegistered());
    ASSERT_TRUE(WaitForServerToCatchUp());
    handle.visible = c.shown;

    wire::QuoteServer& target = c.lost ? next : quote_server();
    const size_t from = target.Frames().size();
    if (c.lost) {
      structs::ServerAddrInfo addr{"127.0.0.1", next.port(), "B", 1};
      ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({addr}, {}));
      quote_server().Stop();
      ASSERT_TRUE(WaitForLinkUp(++link_ups));
    } else {
      // The reports of a dial that replaced the live link, as the adapter hands them on.
      for (int32_t code : {structs::kNetConnecting, structs::kNetConnected}) {
        structs::NetStatus status;
        status.eNetStatusCode = code;
        data_center::GetNetStatusSignal()(status);
      }
      ++link_ups;  // the fixture counts the hub's "connected" too
    }

    if (c.shown) {
      ASSERT_TRUE(RunUntil([&] { return SentTo(target, from).subscribes == 1 && SentTo(target, from).queries == 1; }));
    } else {
      ASSERT_TRUE(WaitForServerToCatchUp(target));
      EXPECT_EQ(0u, SentTo(target, from).subscribes);
      EXPECT_EQ(0u, SentTo(target, from).queries);
      handle.visible = true;
      controller.Start();
      ASSERT_TRUE(RunUntil([&] { return SentTo(target, from).queries == 1; }));
    }
    ASSERT_TRUE(WaitForServerToCatchUp(target));
    EXPECT_EQ(1u, SentTo(target, from).subscribes);
    EXPECT_EQ(std::set<int32_t>{170}, HeldBreadthTypes(target));
    EXPECT_TRUE(controller.IsRegistered());
    controller.Stop();
    if (c.lost) {
      // Back to the fixture's server for the next case.
      ASSERT_TRUE(quote_server().Start());
      ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Start(quote_server().Address(), "A", {}));
      ASSERT_TRUE(WaitForLinkUp(++link_ups));
    }
  }
}

// Started while the link is down: nothing is registered, and the shown page subscribes once the
// link is up again.
TEST_F(PoineerControllerTest, AStartWhileTheLinkIsDownSubscribesWhenItComes) {
  wire::QuoteServer next;
  ASSERT_TRUE(next.Start());
  next.SetLogin(wire::QuoteServer::Login::kRejectAll);
  structs::ServerAddrInfo addr{"127.0.0.1", next.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({addr}, {}));
  quote_server().Stop();
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));

  Controller controller;
  RecordingHandle handle;
  controller.SetHandle(&handle);
  controller.Start();
  EXPECT_FALSE(controller.IsRegistered());

  // Links the server refused may have come and gone before: the end state is what counts.
  next.SetLogin(wire::QuoteServer::Login::kAcceptAll);
  ASSERT_TRUE(RunUntil([&] { return controller.IsRegistered() && HeldBreadthTypes(next) == std::set<int32_t>{170}; },
                       30000));
  // The state query follows the subscription down the same link.
  ASSERT_TRUE(WaitForServerToCatchUp(next));
  EXPECT_GE(SentTo(next).queries, 1u);
  controller.Stop();
}

// On the whole seeded market: the figures the page reads are the simulator's.
class PoineerWholeMarketTest : public PoineerControllerTest {
 protected:
  wire::QuoteServerOptions QuoteOptions() const override { return still_market::QuoteOptions(); }
};

TEST_F(PoineerWholeMarketTest, ThePageReadsTheSimulatorsBreadthAndHighsLows) {
  // One step, as the server takes with its one tick below: a step moves a few quotes even on the
  // still clock, so more ticks would let the page's figures run ahead of these.
  wire::WholeMarketSimulator simulator = still_market::Simulator();
  simulator.Step();
  std::map<int32_t, wire::BreadthRecord> breadth, highs;
  for (const wire::BreadthRecord& r : simulator.StatisticsOf(kBreadth)) breadth[r.record_type] = r;
  for (const wire::BreadthRecord& r : simulator.StatisticsOf(kHighsLows)) highs[r.record_type] = r;
  ASSERT_TRUE(breadth.count(1));
  ASSERT_TRUE(highs.count(7) && highs.count(8));
  const wire::BreadthRecord& counts = breadth[1];
  ASSERT_GT(counts.a + counts.b + counts.c, 0);

  Controller controller;
  RecordingHandle handle;
  controller.SetHandle(&handle);
  controller.Start();
  // Another window's subscription of "888003": its pushes reach the page as well.
  structs::RegStockHq_req other;
  other.vStock = {{9, "888003"}};
  other.eStockHqData = 0;
  other.eStockDataEnv = 9;
  other.ePushFlag = structs::kPushRegister;
  int32_t id = 0;
  ASSERT_TRUE(data_center::net::HQ_RegStockHq(other, &id));
  ASSERT_TRUE(WaitForServerToCatchUp());
  ASSERT_TRUE(RunUntil([&] { return handle.counted >= 0; }));
  const int before_tick = handle.breadths;
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return handle.breadths > before_tick && !handle.highs_lows.empty(); }));
  EXPECT_EQ(counts.a + counts.b + counts.c, handle.counted);
  EXPECT_EQ(counts.a, handle.rising);
  EXPECT_EQ((std::vector<int32_t>{highs[7].a, highs[7].b, highs[8].a, highs[8].b}), handle.highs_lows);
  // The state answer is the simulator's too.
  ASSERT_TRUE(RunUntil([&] { return !handle.states.empty(); }));
  EXPECT_EQ(simulator.NxmValue() / 10000, handle.states.front());
  controller.Stop();
  other.ePushFlag = structs::kPushCancel;
  data_center::net::HQ_RegStockHq(other, &id);
}

}  // namespace
