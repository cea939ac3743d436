// The push link against servers that would exhaust or pin the client: a ping flood that never
// reads the pongs, a frame announcing 2^62 bytes, garbage, a server that opens and drops, and
// absurd ping timings. Each ends with the link dropped and the client back on a sound server
// through the same URL; the redials of a server that keeps opening and dropping are spaced by a
// growing backoff. What the flood costs in resident memory is measured by
// bench/push (push_link_bench.cpp).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "push/sio/backoff.h"
#include "push/sio/tests/sio_fixture.h"
#include "testing/push_server/hostile_push_server.h"

namespace sio_test {
namespace {

using qrvl_testing::HostilePushServer;
using Misdeed = HostilePushServer::Misdeed;

// Polls `done`: the hostile server's counters and the log wake no recorder.
template <typename Predicate>
bool Eventually(Predicate done, std::chrono::milliseconds timeout = kWait) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class PushLinkBoundsTest : public SioFixture {
 protected:
  // The "reconnecting in N ms" waits the client logged, in order.
  static std::vector<uint32_t> LoggedWaits(const SioLogCapture& log) {
    std::vector<uint32_t> waits;
    const std::regex wait("reconnecting in ([0-9]+) ms");
    for (const std::string& line : log.Lines()) {
      std::smatch m;
      if (std::regex_search(line, m, wait)) waits.push_back(static_cast<uint32_t>(std::stoul(m[1])));
    }
    return waits;
  }
};

TEST_F(PushLinkBoundsTest, EachHostileServerLosesTheLinkAndTheClientComesBackToASoundOne) {
  struct Case {
    const char* what;
    Misdeed misdeed;
    const char* line;  // what the client says of the end of the hostile link
  };
  const Case cases[] = {
      {"ping flood, pongs never read", Misdeed::kPingFlood, "of output unread by"},
      {"a frame of 2^62 bytes", Misdeed::kHugeFrame, "a frame over 1048576 bytes ended the link"},
      {"garbage after the upgrade", Misdeed::kGarbage, "the server closed the link"},
      {"open, then drop", Misdeed::kOpenAndDrop, "dropped"},
      {"pingInterval and pingTimeout of 2^32-1 ms, then silence", Misdeed::kExtremeTimings,
       "no ping within the ping interval and timeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartServer(ServerOptions());
    HostilePushServer::Options hostile_options;
    hostile_options.misdeed = c.misdeed;
    hostile_options.hostile_connections = 1;
    hostile_options.upstream_port = server_->port();
    HostilePushServer hostile(hostile_options);
    ASSERT_TRUE(hostile.Start());
    SioLogCapture log;
    Recorder recorder;
    sio::Client client(ClientOptions());
    sio::Socket* socket = client.socket("/client");
    recorder.Attach(&client, socket, {"push_event"});
    ASSERT_TRUE(client.Connect(hostile.BaseUrl(), {{"userId", "MQ=="}}));
    if (c.misdeed == Misdeed::kExtremeTimings) {
      // Once the client has read the open packet it asks for its namespaces; from then on the
      // silence counts. The bounds make it at most twice the longest figure.
      ASSERT_TRUE(Eventually([&] { return hostile.BytesRead() > 0; }));
      clock_.Advance(2 * sio::Client::kMaxPingMs);
    }
    ASSERT_TRUE(Eventually([&] { return log.Contains("reconnecting in"); })) << log.Joined();
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    // The hostile link is gone at the server's end too: a connection left behind would keep
    // its queued output.
    EXPECT_TRUE(Eventually([&] { return hostile.HostileEnded() == 1; }));
    EXPECT_EQ(server_->HandshakeCount(), 0);
    // The first wait is at most 750 ms.
    clock_.Advance(750);
    ASSERT_TRUE(server_->WaitForNamespace(1, "/client"));
    ASSERT_TRUE(recorder.WaitUntil([&] { return socket->connected(); }));
    ASSERT_EQ(server_->Push("/client", "push_event", "sound"), 1);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    EXPECT_EQ(recorder.Events().at(0).text, "sound");
    EXPECT_EQ(hostile.Connections(), 2u);  // the hostile link and the tunnel to the sound server
    client.Close();
    hostile.Stop();
    server_->Stop();
  }
}

// The server opens every link and cuts it at once: each wait is longer than the one before, up
// to the cap, instead of starting again from the first wait at every open packet.
TEST_F(PushLinkBoundsTest, AServerThatOpensAndDropsIsRedialledEverMoreSlowly) {
  HostilePushServer::Options hostile_options;
  hostile_options.misdeed = Misdeed::kOpenAndDrop;
  HostilePushServer hostile(hostile_options);
  ASSERT_TRUE(hostile.Start());
  SioLogCapture log;
  client_ = std::make_unique<sio::Client>(ClientOptions());
  recorder_.Attach(client_.get(), client_->socket("/client"), {"push_event"});
  ASSERT_TRUE(client_->Connect(hostile.BaseUrl(), {}));
  sio::Backoff expected(SeededRandom(kSeed));
  constexpr size_t kDrops = 8;
  std::vector<uint32_t> waits;
  for (size_t i = 1; i <= kDrops; ++i) {
    ASSERT_TRUE(Eventually([&] { return LoggedWaits(log).size() >= i; })) << i;
    ASSERT_EQ(hostile.Connections(), i);
    waits.push_back(expected.NextDelayMs());
    clock_.Advance(waits.back());
    ASSERT_TRUE(Eventually([&] { return hostile.Connections() >= i + 1; })) << i;
  }
  std::vector<uint32_t> logged = LoggedWaits(log);
  logged.resize(kDrops);  // the next drop may have been logged already
  EXPECT_EQ(logged, waits);
  EXPECT_LE(waits.back(), sio::Backoff::kMaxMs);
  EXPECT_GE(waits.back(), sio::Backoff::kMaxMs / 2);  // the cap's spread: the waits grew all the way
}

// A link that stayed open for the stable period earns the first wait again; one that dropped
// sooner does not.
TEST_F(PushLinkBoundsTest, OnlyALinkThatStayedUpResetsTheBackoff) {
  StartServer(ServerOptions());
  SioLogCapture log;
  ConnectAndOpen();
  sio::Backoff expected(SeededRandom(kSeed));
  std::vector<uint32_t> waits;
  // Dropped at once, twice: the waits grow.
  for (int i = 1; i <= 2; ++i) {
    ASSERT_EQ(server_->DropAll(), 1);
    ASSERT_TRUE(Eventually([&] { return LoggedWaits(log).size() >= static_cast<size_t>(i); }));
    waits.push_back(expected.NextDelayMs());
    clock_.Advance(waits.back());
    ASSERT_TRUE(server_->WaitForNamespace(i + 1, "/client"));
  }
  // Up for the stable period, kept alive by pings.
  for (uint64_t up = 0; up < sio::Client::kStableLinkMs; up += kPingIntervalMs) {
    clock_.Advance(kPingIntervalMs);
    ASSERT_EQ(server_->Ping(), 1);
    ASSERT_TRUE(server_->WaitForPongs(3, static_cast<int>(up / kPingIntervalMs) + 1));
  }
  ASSERT_EQ(server_->DropAll(), 1);
  ASSERT_TRUE(Eventually([&] { return LoggedWaits(log).size() >= 3; }));
  expected.Reset();
  waits.push_back(expected.NextDelayMs());
  EXPECT_EQ(LoggedWaits(log), waits);
  EXPECT_LT(waits[2], sio::Backoff::kFirstMs * 3 / 2);  // the first wait's spread again
}

// The server's ping figures are taken within 5 s..120 s each: 1 ms would drop a sound link
// at once, 2^32-1 ms keep a dead one for 99 days. One millisecond short of the bounded window
// the link still carries events; at the window it is dropped.
TEST_F(PushLinkBoundsTest, PingIntervalAndTimeoutAreTakenWithinBounds) {
  struct Case {
    uint32_t interval_ms;
    uint32_t timeout_ms;
    uint64_t window_ms;
  };
  const Case cases[] = {
      {1, 1, 2 * uint64_t{sio::Client::kMinPingMs}},
      {0, 0, 2 * uint64_t{sio::Client::kMinPingMs}},
      {UINT32_MAX, UINT32_MAX, 2 * uint64_t{sio::Client::kMaxPingMs}},
      {25000, 20000, 45000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.interval_ms) + "/" + std::to_string(c.timeout_ms));
    auto options = ServerOptions();
    options.ping_interval_ms = c.interval_ms;
    options.ping_timeout_ms = c.timeout_ms;
    StartServer(options);
    Recorder recorder;
    sio::Client client(ClientOptions());
    sio::Socket* socket = client.socket("/client");
    recorder.Attach(&client, socket, {"push_event"});
    ASSERT_TRUE(client.Connect(server_->BaseUrl(), {}));
    ASSERT_TRUE(server_->WaitForNamespace(1, "/client"));
    ASSERT_TRUE(recorder.WaitUntil([&] { return socket->connected(); }));
    clock_.Advance(c.window_ms - 1);
    ASSERT_EQ(server_->Push("/client", "push_event", "still here"), 1);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    EXPECT_TRUE(recorder.Closes().empty());
    clock_.Advance(1);
    ASSERT_TRUE(recorder.WaitForCloses(1));
    EXPECT_EQ(recorder.Closes().at(0), sio::CloseReason::kDrop);
    client.Close();
    server_->Stop();
  }
}

}  // namespace
}  // namespace sio_test
