// A push server on 127.0.0.1 and one client against it, on a manual clock and a seeded random
// source, for the client's tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "push/sio/sio_client.h"
#include "push/sio/tests/sio_test_support.h"
#include "testing/push_server/push_server.h"

namespace sio_test {

constexpr uint32_t kPingIntervalMs = 10000;
constexpr uint32_t kPingTimeoutMs = 5000;
constexpr uint32_t kSeed = 20261218;

class SioFixture : public ::testing::Test {
 protected:
  qrvl_testing::PushServer::Options ServerOptions() {
    qrvl_testing::PushServer::Options o;
    o.ping_interval_ms = kPingIntervalMs;
    o.ping_timeout_ms = kPingTimeoutMs;
    o.auto_ping = false;  // the tests ping when their clock says so
    return o;
  }

  void StartServer(const qrvl_testing::PushServer::Options& options) {
    server_ = std::make_unique<qrvl_testing::PushServer>(options);
    ASSERT_TRUE(server_->Start());
  }

  sio::Client::Options ClientOptions() {
    sio::Client::Options o;
    o.now_ms = clock_.Fn();
    o.random = SeededRandom(kSeed);
    return o;
  }

  // Connects a client with the "/client" socket listening to "push_event".
  void ConnectClient(const std::map<std::string, std::string>& query = {{"userId", "MQ=="}}) {
    client_ = std::make_unique<sio::Client>(ClientOptions());
    socket_ = client_->socket("/client");
    recorder_.Attach(client_.get(), socket_, {"push_event"});
    ASSERT_TRUE(client_->Connect(server_->BaseUrl(), query));
  }

  // Connects and waits until "/client" is open on both ends.
  void ConnectAndOpen() {
    ConnectClient();
    ASSERT_TRUE(server_->WaitForClients(1));
    ASSERT_TRUE(server_->WaitForNamespace(1, "/client"));
    ASSERT_TRUE(recorder_.WaitUntil([&] { return socket_->connected(); }));
  }

  void TearDown() override {
    client_.reset();
    if (server_) server_->Stop();
  }

  TestClock clock_;
  std::unique_ptr<qrvl_testing::PushServer> server_;
  Recorder recorder_;
  std::unique_ptr<sio::Client> client_;
  sio::Socket* socket_ = nullptr;
};

}  // namespace sio_test
