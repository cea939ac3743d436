// The quote connection against servers that attack it: a flood of pushes for ever new
// securities, a link that dies with frames still queued, a server that never answers the login
// and one that trickles a frame that never completes, before the login or after it. Each must end with the client logged in
// on the next server, with its memory bounded on the way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "data_center/async_task_manager.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/tests/log_lines.h"
#include "data_center/tests/worker_hold.h"
#include "testing/quote_server/hostile_quote_server.h"
#include "testing/quote_server/quote_server.h"
#include "src/netfw/socket/frame_format.h"

namespace data_center::net {
namespace {

using data_center_testing::ConnectionFixture;
using data_center_testing::LoginRecorder;
using data_center_testing::WorkerHold;
using qrvl_testing::quote::HostileQuoteServer;
using qrvl_testing::quote::QuoteServer;
using Clock = std::chrono::steady_clock;

constexpr size_t kBudget = size_t{8} << 20;
constexpr int64_t kDeadlineMs = 400;
// Counted per queued frame beside its bytes (the budget's own figure).
constexpr size_t kFrameCost = 256;
constexpr size_t kSnapshotFrame = 12 + 52 + 4;

// A frame type no server sends, decoded by counting it.
constexpr int32_t kMarkerType = 4343;
std::atomic<int> g_markers_decoded{0};
void CountMarker(int32_t, int32_t, const uint8_t*, int32_t) { g_markers_decoded.fetch_add(1); }
RecvHandlerNode g_marker_node{kMarkerType, &CountMarker, nullptr, nullptr};

template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class HostileServerTest : public ConnectionFixture {
 protected:
  void AdjustHooks(HqConnection::Hooks& hooks) override {
    hooks.backlog_budget = kBudget;
    hooks.login_deadline = [] { return std::chrono::milliseconds(kDeadlineMs); };
  }
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(b_.Start());
    conn_->SetReconnectAddrList({{"127.0.0.1", b_.port(), "B", 1}}, {});
  }
  // Waits for the next server's login answer to be decoded.
  bool LoggedInOnB(size_t logins_before) {
    return LoginRecorder::Get().WaitForCount(logins_before + 1) && b_.WaitForConnections(1);
  }
  QuoteServer b_;
};

// Bound: with an 8 MiB budget the backlog never passes it, the link is closed with one log line
// and the client logs in on the next server. What the flood costs the process in resident memory
// is measured by bench/data_center (flood_bench.cpp): a whole-process figure, not for a test.
TEST_F(HostileServerTest, AFloodPastTheBacklogBudgetClosesTheLinkWithMemoryBounded) {
  // Enough frames to pass the budget three times over; the flood stops there on a client that
  // would take them all.
  HostileQuoteServer a(HostileQuoteServer::Behaviour::kFlood, 3 * kBudget / (kSnapshotFrame + kFrameCost));
  ASSERT_TRUE(a.Start());
  data_center_testing::LogLines log;
  ASSERT_TRUE(conn_->Start(a.Address(), "A", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  ASSERT_TRUE(LoginRecorder::Get().WaitForCount(1));
  const size_t logins = LoginRecorder::Get().Count();
  {
    WorkerHold hold;
    ASSERT_TRUE(hold.Hold());
    ASSERT_TRUE(a.WaitForFloodEnd(std::chrono::seconds(20)));
    EXPECT_LE(conn_->backlog_bytes(), kBudget);
    const structs::NetStatus lost = WaitForStatus(structs::kNetLost);
    ASSERT_EQ(structs::kNetLost, lost.eNetStatusCode);
    EXPECT_EQ(b_.Address(), lost.sAddress);
  }
  ASSERT_TRUE(LoggedInOnB(logins));
  EXPECT_EQ(b_.Address(), conn_->current_address());
  // One line for the flooding link. (The next server's first frames may find the worker still
  // behind on the dead link's frames, and be turned away once too before it catches up.)
  size_t flooded = 0;
  for (const std::string& line : log.Lines())
    flooded += line.find("HqConnection::RecvDataCallback|worker backlog over budget, closing the link.") !=
                       std::string::npos &&
               line.find("addr=" + a.Address()) != std::string::npos;
  EXPECT_EQ(1u, flooded);
  // What the next server sent is decoded and given back.
  EXPECT_TRUE(WaitUntil([&] { return conn_->backlog_bytes() == 0; }, std::chrono::seconds(10)));
}

// The old server floods below the budget, sends a marker and closes. Its queued frames, the
// marker last, are dropped unread once the link is gone: the next server's login answer is
// decoded within 2 s of the close and the marker never reaches its decoder.
TEST_F(HostileServerTest, AfterARedialNoFrameOfTheOldLinkIsDecoded) {
  static const bool registered = RegisterMsgTypeHandler(&g_marker_node);
  ASSERT_TRUE(registered);
  g_markers_decoded.store(0);
  constexpr size_t kFrames = 10000;
  static_assert(kFrames * (kSnapshotFrame + kFrameCost) < kBudget, "the flood stays below the budget");
  HostileQuoteServer a(HostileQuoteServer::Behaviour::kFlood, kFrames, /*held=*/true);
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(conn_->Start(a.Address(), "A", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  ASSERT_TRUE(LoginRecorder::Get().WaitForCount(1));
  // From here the old server sends nothing but the flood and the marker, so that the worker's
  // queue can be counted exactly.
  a.server().InjectFault(QuoteServer::Fault::kSilence);
  DrainWorker();
  ASSERT_TRUE(WaitUntil([&] { return conn_->backlog_bytes() == 0; }, std::chrono::seconds(10)));
  const size_t logins = LoginRecorder::Get().Count();
  Clock::time_point closed_at;
  {
    WorkerHold hold;
    ASSERT_TRUE(hold.Hold());
    a.ReleaseFlood();
    ASSERT_TRUE(a.WaitForFloodEnd(std::chrono::seconds(20)));
    ASSERT_EQ(kFrames, a.frames_sent());
    const std::string marker = netfw::frame::BuildFrame(kMarkerType, std::string(8, 'm'));
    ASSERT_TRUE(a.server().PushRaw(a.server().Connections().at(0), marker));
    // Every frame, the marker last, is in the worker's queue before the server closes. (A reply
    // the server still had in hand when it fell silent may queue too: the count then has to
    // reach at least the flood and the marker and stay put.)
    const size_t queued = kFrames * (kSnapshotFrame + kFrameCost) + marker.size() + kFrameCost;
    ASSERT_TRUE(WaitUntil([&] { return conn_->backlog_bytes() >= queued; }, std::chrono::seconds(10)))
        << conn_->backlog_bytes() << " of " << queued;
    size_t seen = conn_->backlog_bytes();
    Clock::time_point still_since = Clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] {
          if (conn_->backlog_bytes() != seen) {
            seen = conn_->backlog_bytes();
            still_since = Clock::now();
          }
          return Clock::now() - still_since > std::chrono::milliseconds(300);
        },
        std::chrono::seconds(10)));
    closed_at = Clock::now();
    a.Stop();
    ASSERT_EQ(structs::kNetLost, WaitForStatus(structs::kNetLost).eNetStatusCode);
  }
  ASSERT_TRUE(LoggedInOnB(logins));
  EXPECT_LT(Clock::now() - closed_at, std::chrono::seconds(2));
  DrainWorker();
  EXPECT_EQ(0, g_markers_decoded.load());
  EXPECT_TRUE(WaitUntil([&] { return conn_->backlog_bytes() == 0; }, std::chrono::seconds(10)));
}

class LoginDeadlineTest : public HostileServerTest,
                          public ::testing::WithParamInterface<HostileQuoteServer::Behaviour> {};

// A server that never answers the login, silent or trickling a frame that never completes,
// is left for the next server once the login deadline has passed, with one log line.
TEST_P(LoginDeadlineTest, TheClientMovesOnAfterTheLoginDeadline) {
  HostileQuoteServer a(GetParam());
  ASSERT_TRUE(a.Start());
  data_center_testing::LogLines log;
  const size_t logins = LoginRecorder::Get().Count();
  // The deadline runs from the client's own connect report, which this thread sees only a
  // little later: the lower bound counts from before the start, the upper one from the report.
  const Clock::time_point started_at = Clock::now();
  ASSERT_TRUE(conn_->Start(a.Address(), "A", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  const Clock::time_point connected_at = Clock::now();
  const structs::NetStatus lost = WaitForStatus(structs::kNetLost);
  ASSERT_EQ(structs::kNetLost, lost.eNetStatusCode);
  const Clock::time_point lost_at = Clock::now();
  // The worker's delayed tasks keep time in whole milliseconds of the tick clock, so the deadline
  // may end up to one millisecond before its length on this finer clock.
  EXPECT_GE(lost_at - started_at, std::chrono::milliseconds(kDeadlineMs - 1));
  EXPECT_LT(lost_at - connected_at, std::chrono::milliseconds(kDeadlineMs + 2000));
  EXPECT_EQ(b_.Address(), lost.sAddress);
  ASSERT_TRUE(LoggedInOnB(logins));
  EXPECT_EQ(1u, log.Count("HqConnection::CheckLoginDeadline|no login answer in 400 ms, closing the link."));
  if (GetParam() == HostileQuoteServer::Behaviour::kTrickleHead) {
    EXPECT_GT(a.bytes_sent(), netfw::frame::kHeadLength);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, LoginDeadlineTest,
                         ::testing::Values(HostileQuoteServer::Behaviour::kSilent,
                                           HostileQuoteServer::Behaviour::kTrickleHead));

constexpr int64_t kProgressMs = 600;

class ProgressDeadlineTest : public HostileServerTest {
 protected:
  void AdjustHooks(HqConnection::Hooks& hooks) override {
    HostileServerTest::AdjustHooks(hooks);
    // The sound server sends nothing after its login answer in these tests: it gets the
    // program's own deadline.
    hooks.progress_deadline = [this] {
      const bool on_b = conn_ && conn_->current_address() == b_.Address();
      return std::chrono::milliseconds(on_b ? 60000 : kProgressMs);
    };
  }
};

// A server that answers the login and then trickles a frame that never completes keeps bytes
// coming, so no silence rule sees it: without a whole frame for the progress deadline the link
// is left for the next server, with one log line.
TEST_F(ProgressDeadlineTest, ALoggedInServerThatDeliversNoWholeFrameIsLeftAtTheDeadline) {
  HostileQuoteServer a(HostileQuoteServer::Behaviour::kTrickleAfterLogin);
  ASSERT_TRUE(a.Start());
  data_center_testing::LogLines log;
  const size_t logins = LoginRecorder::Get().Count();
  ASSERT_TRUE(conn_->Start(a.Address(), "A", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  ASSERT_TRUE(LoginRecorder::Get().WaitForCount(logins + 1));  // logged in on A
  const Clock::time_point logged_in_at = Clock::now();
  const structs::NetStatus lost = WaitForStatus(structs::kNetLost);
  ASSERT_EQ(structs::kNetLost, lost.eNetStatusCode);
  EXPECT_LT(Clock::now() - logged_in_at, std::chrono::milliseconds(kProgressMs + 2000));
  EXPECT_EQ(b_.Address(), lost.sAddress);
  ASSERT_TRUE(LoggedInOnB(logins + 1));
  EXPECT_EQ(1u, log.Count("HqConnection::CheckProgress|no whole frame in 600 ms after the login, closing the link."));
  EXPECT_EQ(0u, log.Count("HqConnection::CheckLoginDeadline"));
  EXPECT_GT(a.bytes_sent(), netfw::frame::kHeadLength + 1);  // it was still trickling
}

}  // namespace
}  // namespace data_center::net
