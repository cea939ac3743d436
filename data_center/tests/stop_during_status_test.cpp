// A disconnect asked for on the UI thread while the I/O thread is inside the connection's
// status callback: the framework's Close waits for the I/O thread, so Stop must hold nothing
// that the callback (or a listener it calls) takes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "data_center/net/hq_connection.h"
#include "data_center/tests/connection_fixture.h"
#include "testing/quote_server/quote_server.h"

namespace data_center::net {
namespace {

// Forwards every call; tells the test when Close has begun.
class ObservedManager : public netfw::IConnectionManager {
 public:
  explicit ObservedManager(netfw::IConnectionManager* inner) : inner_(inner) {}
  bool Open(long* id) override { return inner_->Open(id); }
  bool SetRecvDataCallback(long id, netfw::connection::RecvDataCallback cb) override {
    return inner_->SetRecvDataCallback(id, std::move(cb));
  }
  bool SetSendDataCallback(long id, netfw::connection::SendDataCallback cb) override {
    return inner_->SetSendDataCallback(id, std::move(cb));
  }
  bool SetConnStatusChangeCallback(long id, netfw::connection::ConnStatusCallback cb) override {
    return inner_->SetConnStatusChangeCallback(id, std::move(cb));
  }
  bool SetHeartbeatCallback(long id, netfw::connection::HeartbeatCallback cb) override {
    return inner_->SetHeartbeatCallback(id, std::move(cb));
  }
  bool Connected(long id, const char* addr) override { return inner_->Connected(id, addr); }
  long Send(long id, const char* d, unsigned int n) override { return inner_->Send(id, d, n); }
  long DirectSend(long id, const char* d, unsigned int n) override { return inner_->DirectSend(id, d, n); }
  void DisConn(long id) override {
    close_begun.store(true);
    inner_->DisConn(id);
  }
  bool Close(long id) override {
    close_begun.store(true);
    return inner_->Close(id);
  }
  bool SetAutoReconnect(long id, bool on) override { return inner_->SetAutoReconnect(id, on); }
  bool EnableHeartBeat(long id, bool on) override { return inner_->EnableHeartBeat(id, on); }
  void SetProxyInfo(long id, netfw::enum_ProxyType t, const char* a, const char* u, const char* p) override {
    inner_->SetProxyInfo(id, t, a, u, p);
  }
  bool IsConnConnected(long id) override { return inner_->IsConnConnected(id); }
  bool RefreshConnect(long id, const char* addr) override { return inner_->RefreshConnect(id, addr); }
  bool IsMaxReconnectTimes(long id) override { return inner_->IsMaxReconnectTimes(id); }
  bool SetReconnectTimes(long id, int times) override { return inner_->SetReconnectTimes(id, times); }

  std::atomic<bool> close_begun{false};

 private:
  netfw::IConnectionManager* inner_;
};

class StopDuringStatusTest : public data_center_testing::ConnectionFixture {
 protected:
  netfw::IConnectionManager* ManagerForConnection() override { return &observed_; }
  ObservedManager observed_{&manager_};
};

TEST_F(StopDuringStatusTest, DisconnectWhileTheConnectedCallbackRunsDoesNotDeadlock) {
  qrvl_testing::quote::QuoteServer server;
  ASSERT_TRUE(server.Start());
  std::promise<void> in_callback;
  std::atomic<bool> listener_done{false};
  std::atomic<bool> saw_close{false};
  SetListener([&](const structs::NetStatus& s) {
    if (s.eNetStatusCode != structs::kNetConnected) return;
    in_callback.set_value();
    // Stay in the I/O thread's callback until the UI thread is inside Close (bounded), then use
    // the connection's own state, as a page does when it re-registers on "connected".
    // The bound is time, not a count of yields: on a loaded machine a count ran out before the
    // UI thread got to Close.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!observed_.close_begun.load() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::yield();
    }
    saw_close.store(observed_.close_begun.load());
    conn_->current_address();
    structs::RegStockHq_req req;
    req.vStock = {{1, "600000"}};
    req.eStockDataEnv = 8;
    req.ePushFlag = 1;
    conn_->builder().RegStockHq(req, 7);
    listener_done.store(true);
  });
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  auto entered = in_callback.get_future();
  ASSERT_EQ(std::future_status::ready, entered.wait_for(std::chrono::seconds(10)));
  auto stopped = std::async(std::launch::async, [&] { return conn_->Stop(); });
  ASSERT_EQ(std::future_status::ready, stopped.wait_for(std::chrono::seconds(20)))
      << "Stop deadlocked against the status callback";
  EXPECT_TRUE(stopped.get());
  EXPECT_TRUE(listener_done.load());
  EXPECT_TRUE(saw_close.load());
  EXPECT_EQ(-1, conn_->conn_id());
  EXPECT_FALSE(conn_->connected());
}

}  // namespace
}  // namespace data_center::net
