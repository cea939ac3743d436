// The whole road of a pushed quote with real threads: the local quote server pushes, the data
// worker decodes and merges into the real store, and the adapter emits on the UI thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/data_center_adapter/data_center_adapter.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/thread.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/full_market_answers.h"
#include "data_center/net/quote_push_answers.h"
#include "data_center/security_id.h"
#include "data_center/store/market_store_bridge.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/tests/connection_fixture.h"
#include "testing/quote_server/hostile_quote_server.h"
#include "testing/quote_server/market_simulator.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center {
namespace {

namespace wire = qrvl_testing::quote;

constexpr int32_t kShanghai = 100000000;
constexpr int32_t kStock = kShanghai + 600000;

// Quits the UI loop once it has heard enough; records what and where.
struct UiListener : sigslot::has_slots<sigslot::multi_threaded_local> {
  void OnStockHq(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&, const structs::ResultMsg&) {
    for (const structs::HStockHq& hq : ans)
      if (hq.sCode == "600000") quotes.push_back(hq);
    threads.push_back(std::this_thread::get_id());
    MaybeQuit();
  }
  void OnType2(const structs::RegType2StockSimple_ans&, const structs::RegType2StockSimple_req&,
               const structs::ResultMsg&) {
    ++type2;
    threads.push_back(std::this_thread::get_id());
    MaybeQuit();
  }
  void MaybeQuit() {
    const bool quotes_done = !wanted_quote || (!quotes.empty() && wanted_quote(quotes.back()));
    if (quotes_done && type2 >= wanted_type2) async_task::MessageLoop::Current()->Quit();
  }

  std::function<bool(const structs::HStockHq&)> wanted_quote;
  int wanted_type2 = 0;
  std::vector<structs::HStockHq> quotes;
  int type2 = 0;
  std::vector<std::thread::id> threads;
};

class QuoteRoadTest : public data_center_testing::ConnectionFixture {
 protected:
  void SetUp() override {
    async_task::AppLoops::ResetForTesting();
    DataCenterManager::GetInstance()->ResetForTesting();
    DataCenterAdapter::SetInstance(nullptr);
    DataCenterAdapter::GetInstance();  // registered before the connection's own recorder
    ConnectionFixture::SetUp();
    net::LatestItemCache::Get().ClearForTesting();
    net::ClearFullMarketMatricesForTesting();
    InstallMarketStore(&engine_);
    ASSERT_TRUE(logic_.Start());
    async_task::AppLoops::Register(&ui_loop_, &logic_);
    DataCenterSignal::GetInstance()->StockHq.connect(&listener_, &UiListener::OnStockHq);
    DataCenterSignal::GetInstance()->Type2StockSimple.connect(&listener_, &UiListener::OnType2);
  }
  void TearDown() override {
    listener_.disconnect_all();
    ConnectionFixture::TearDown();
    UninstallMarketStore(&engine_);
    async_task::AppLoops::ClearLoops();
    logic_.Stop();
    async_task::AppLoops::ResetForTesting();
    net::LatestItemCache::Get().ClearForTesting();
    net::ClearFullMarketMatricesForTesting();
    DataCenterAdapter::SetInstance(nullptr);
    DataCenterManager::GetInstance()->ResetForTesting();
  }
  // Runs the UI loop until the listener quits it, or gives up after ten seconds.
  void RunUiLoop() {
    ui_loop_.PostDelayedTask(std::make_unique<async_task::ThreadQuitTask>(), 10000);
    ui_loop_.Run();
  }
  void Connect(wire::QuoteServer& server) {
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
    ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
    ASSERT_TRUE(server.WaitForConnections(1));
  }

  CPTDBEngine engine_;
  async_task::Thread logic_{"logic_thread"};
  async_task::MessageLoop ui_loop_;
  UiListener listener_;
};

TEST_F(QuoteRoadTest, PushedQuoteIsMergedThenEmittedOnTheUIThread) {
  wire::QuoteServer server;
  Connect(server);
  structs::RegStockHq_req req;
  req.vStock.push_back({1, "600000"});
  req.eStockHqData = 15;
  req.ePushFlag = structs::kPushRegister;
  ASSERT_TRUE(conn_->builder().RegStockHq(req, 1));
  // The server answers the subscription with its own current prices and book; ours follow.
  listener_.wanted_quote = [](const structs::HStockHq& hq) { return !hq.depth.vBuyp.empty(); };
  RunUiLoop();
  ASSERT_FALSE(listener_.quotes.empty());

  wire::Snapshot s;
  s.security = kStock;
  s.time = 93005123;
  s.pre_close = 100000;
  s.open = 101000;
  s.high = 105000;
  s.low = 99000;
  s.last = 102000;
  s.volume = 150000;
  s.amount = 15300000;
  wire::Depth d;
  d.security = kStock;
  for (int i = 0; i < 10; ++i) {
    d.bids[i] = {static_cast<uint32_t>(102000 - 100 * i), 1000 + i};
    d.asks[i] = {static_cast<uint32_t>(102100 + 100 * i), 2000 + i};
  }
  const uint64_t connection = server.Connections().at(0);
  ASSERT_TRUE(server.PushRaw(connection, wire::SnapshotPush(s)));
  ASSERT_TRUE(server.PushRaw(connection, wire::DepthPush(d)));
  // Wait for the record that carries both of ours, the snapshot's prices and the depth's book.
  listener_.wanted_quote = [](const structs::HStockHq& hq) {
    return hq.dPreClose == 10.0 && !hq.depth.vBuyp.empty() && hq.depth.vBuyp[0] == 10.2;
  };
  RunUiLoop();

  ASSERT_FALSE(listener_.quotes.empty());
  for (const std::thread::id& id : listener_.threads) EXPECT_EQ(std::this_thread::get_id(), id);
  const structs::HStockHq& emitted = listener_.quotes.back();
  structs::HStockHq stored;
  ASSERT_TRUE(engine_.GetCurrStockData(1, "600000", stored));
  // The second push found the first one's prices in the store and kept them.
  EXPECT_DOUBLE_EQ(10.2, emitted.dNowPrice);
  EXPECT_DOUBLE_EQ(10.0, emitted.dPreClose);
  ASSERT_EQ(10u, emitted.depth.vBuyp.size());
  EXPECT_DOUBLE_EQ(10.2, emitted.depth.vBuyp[0]);
  EXPECT_EQ(stored.dNowPrice, emitted.dNowPrice);
  EXPECT_EQ(stored.depth.vBuyp, emitted.depth.vBuyp);
  EXPECT_EQ(stored.depth.vSellv, emitted.depth.vSellv);
  conn_->Stop();
}

TEST_F(QuoteRoadTest, FullMarketRefreshAndChangesReachTheStoreBeforeTheirSignal) {
  wire::QuoteServer server;
  Connect(server);
  structs::RegType2StockSimple_req req;
  req.eBlockType = 0;  // Shanghai A shares
  req.ePushFlag = structs::kPushRegister;
  ASSERT_TRUE(conn_->builder().RegType2StockSimple(req));
  listener_.wanted_type2 = 1;
  RunUiLoop();
  ASSERT_EQ(1, listener_.type2);

  server.Tick();
  wire::MarketSimulator market{wire::SimulatorOptions{}};
  market.Step();
  wire::Matrix expected;
  ASSERT_TRUE(market.FullMatrix(kShanghai, 0x20000000, &expected));
  listener_.wanted_type2 = 2;
  RunUiLoop();
  ASSERT_EQ(2, listener_.type2);
  for (const std::thread::id& id : listener_.threads) EXPECT_EQ(std::this_thread::get_id(), id);
  ASSERT_GT(expected.rows, 0);
  for (int r = 0; r < expected.rows; ++r) {
    const int32_t* row = &expected.cells[static_cast<size_t>(r * expected.columns)];
    const std::string code = SecurityIDToStock(row[0]).code;
    structs::HStockHq stored;
    ASSERT_TRUE(engine_.GetCurrStockData(1, code, stored)) << code;
    EXPECT_DOUBLE_EQ(static_cast<uint32_t>(row[5]) * 0.0001, stored.dNowPrice) << code;
  }
  conn_->Stop();
}

// A server that floods the item cache with securities that do not exist (more than the cache
// holds) cannot shut a real one out: after it, the next server's pushes for 600000 reach the UI.
TEST_F(QuoteRoadTest, AfterAFloodOfUnknownSecuritiesTheNextServersQuoteStillArrives) {
  constexpr size_t kFlood = net::LatestItemCache::kMaxSecurities + 8000;
  wire::HostileQuoteServer flood(wire::HostileQuoteServer::Behaviour::kFlood, kFlood);
  ASSERT_TRUE(flood.Start());
  ASSERT_TRUE(conn_->Start(flood.Address(), "A", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  ASSERT_TRUE(flood.WaitForFloodEnd(std::chrono::seconds(30)));
  ASSERT_EQ(kFlood, flood.frames_sent());
  // Every flood frame decoded: the cache has been full for a while. Alone this takes seconds
  // even under the thread sanitizer; beside thirty other test programs it has taken over 40.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  while (conn_->backlog_bytes() != 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(0u, conn_->backlog_bytes());
  conn_->Stop();
  flood.Stop();

  wire::QuoteServer good;
  Connect(good);
  wire::Snapshot s;
  s.security = kStock;
  s.time = 93005123;
  s.pre_close = 100000;
  s.open = s.high = s.low = 101000;
  s.last = 102000;
  s.volume = 150000;
  s.amount = 15300000;
  ASSERT_TRUE(good.PushRaw(good.Connections().at(0), wire::SnapshotPush(s)));
  listener_.wanted_quote = [](const structs::HStockHq& hq) { return std::abs(hq.dNowPrice - 10.2) < 1e-9; };
  RunUiLoop();
  ASSERT_FALSE(listener_.quotes.empty());
  EXPECT_DOUBLE_EQ(10.2, listener_.quotes.back().dNowPrice);
  EXPECT_DOUBLE_EQ(10.0, listener_.quotes.back().dPreClose);
  conn_->Stop();
}

}  // namespace
}  // namespace data_center
