// A server that sends garbage: every bad frame is dropped with its log line and the link goes on
// carrying good ones; a frame over the cap ends the link as a failure; a burst is delivered whole.

#include <gtest/gtest.h>

#include <string>

#include "push/sio/tests/sio_fixture.h"

namespace sio_test {
namespace {

class SioHostileServerTest : public SioFixture {};

TEST_F(SioHostileServerTest, MalformedAndBinaryFramesAreDroppedWithTheirLine) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  struct Case {
    std::string frame;
    bool binary;
    const char* line;
  };
  const Case cases[] = {
      {"9hello", false, "dropped a malformed packet of 6 bytes: unknown Engine.IO packet type"},
      {"42/client,[\"push_event\",\"cut", false, "dropped a malformed packet of 28 bytes: invalid JSON"},
      {"42/client,[17,\"x\"]", false, "dropped a malformed packet of 18 bytes: event without a name"},
      {"42/client,[\"push_event\",\"x\"]", true, "dropped a binary frame of 28 bytes"},
      {"0{\"sid\":\"again\"}", false, "dropped a malformed packet of 16 bytes: open data incomplete"},
  };
  size_t good = 0;
  for (const Case& c : cases) {
    SioLogCapture log;
    ASSERT_EQ(server_->SendRaw(c.frame, c.binary), 1);
    // A good event behind the bad frame proves the bad one was read (and dropped) first.
    ASSERT_EQ(server_->Push("/client", "push_event", "good"), 1);
    ASSERT_TRUE(recorder_.WaitForEvents(++good)) << c.line;
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    EXPECT_EQ(recorder_.Events().size(), good) << c.line;
    EXPECT_EQ(recorder_.Events().back().text, "good");
  }
  EXPECT_TRUE(recorder_.Closes().empty());
  EXPECT_EQ(recorder_.Fails(), 0);
}

TEST_F(SioHostileServerTest, AFrameOverOneMebibyteEndsTheLinkAsAFailure) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  SioLogCapture log;
  ASSERT_EQ(server_->SendRaw("42/client,[\"push_event\",\"" + std::string(2 << 20, 'A') + "\"]"), 1);
  ASSERT_TRUE(recorder_.WaitForFails(1));
  EXPECT_TRUE(recorder_.Events().empty());
  EXPECT_TRUE(log.Contains("a frame over 1048576 bytes ended the link")) << log.Joined();
  EXPECT_TRUE(server_->WaitForDisconnect(1));
}

TEST_F(SioHostileServerTest, ABurstOfTenThousandEventsArrivesWholeAndInOrder) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  constexpr int kBurst = 10000;
  for (int i = 0; i < kBurst; ++i) ASSERT_EQ(server_->Push("/client", "push_event", std::to_string(i)), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(kBurst, std::chrono::seconds(60)));  // slow under sanitizers
  const auto events = recorder_.Events();
  ASSERT_EQ(events.size(), static_cast<size_t>(kBurst));
  for (int i = 0; i < kBurst; ++i) ASSERT_EQ(events[i].text, std::to_string(i));
}

// On the real clock: a server that hears no pongs gives up on the client, which sees a drop and
// comes back after its backoff (250 to 750 ms for the first attempt).
TEST_F(SioHostileServerTest, AServerThatIgnoresPongsClosesTheLinkAndTheClientComesBack) {
  auto options = ServerOptions();
  options.auto_ping = true;
  options.ping_interval_ms = 100;
  StartServer(options);
  server_->SetFaults({false, false, false, true});
  sio::Client::Options client_options;
  client_options.random = SeededRandom(kSeed);
  client_ = std::make_unique<sio::Client>(client_options);
  socket_ = client_->socket("/client");
  recorder_.Attach(client_.get(), socket_, {"push_event"});
  ASSERT_TRUE(client_->Connect(server_->BaseUrl(), {}));
  ASSERT_TRUE(recorder_.WaitForOpens(2));
  ASSERT_TRUE(recorder_.WaitForCloses(1));
  EXPECT_EQ(recorder_.Closes().at(0), sio::CloseReason::kDrop);
  EXPECT_EQ(server_->Clients().at(0).pongs, 0);
  ASSERT_TRUE(server_->WaitForNamespace(2, "/client"));
  ASSERT_TRUE(recorder_.WaitForOpens(4));
}

}  // namespace
}  // namespace sio_test
