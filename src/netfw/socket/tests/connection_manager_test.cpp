// The manager's check with an injected clock: heartbeat requests, the silence rule and the
// reconnect rule, plus the manager's argument checks.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/framed_server.h"
#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"

namespace netfw::connection {
namespace {

using qrvl_testing::FramedServer;

// logs_ is declared first and so destroyed last, which lets it capture what the client and server
// log while shutting down. The server is not started here: a test that needs it calls Start before
// Connect.
class ConnectionManagerTest : public ::testing::Test {
 protected:
  // Dials the server and waits for the connected status. The checks are EXPECT because ASSERT only
  // compiles in functions returning void, so after a failure the id is still returned and the test
  // goes on.
  long Connect() {
    const long id = client_.Open();
    EXPECT_TRUE(client_.manager().Connected(id, server_.Address().c_str()));
    EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
    return id;
  }
  // An address where nothing listens.
  static std::string DeadAddress() {
    // The short-lived server picks a port that was just free; once it has stopped, a dial to that
    // port should fail.
    FramedServer gone;
    gone.Start();
    const std::string addr = gone.Address();
    gone.Stop();
    return addr;
  }

  qrvl_testing::LogCapture logs_;
  FramedServer server_;
  qrvl_testing::NetfwClientHarness client_;
};

// The limit is strict: at 30 s without sending the tick asks for nothing, at 31 s it asks for a
// heartbeat. The test sends no answer, so the idle time is still 31 s at the last tick.
TEST_F(ConnectionManagerTest, HeartbeatIsRequestedAfterMoreThanThirtySecondsWithoutSending) {
  ASSERT_TRUE(server_.Start());
  Connect();
  client_.AdvanceClock(30);
  client_.Tick();
  EXPECT_EQ(client_.HeartbeatRequests(), 0u);
  client_.AdvanceClock(1);
  client_.Tick();
  EXPECT_EQ(client_.HeartbeatRequests(), 1u);
  // While the owner sends nothing the request repeats on every tick.
  client_.Tick();
  EXPECT_EQ(client_.HeartbeatRequests(), 2u);
}

// The interval counts from the owner's send at 31 s. The second advance brings the clock to 61 s,
// only 30 s after that send, so no second request is due.
TEST_F(ConnectionManagerTest, HeartbeatSentByTheOwnerResetsTheInterval) {
  ASSERT_TRUE(server_.Start());
  client_.AnswerHeartbeats(true);
  const long id = Connect();
  client_.AdvanceClock(31);
  client_.Tick();
  ASSERT_EQ(client_.HeartbeatRequests(), 1u);
  ASSERT_TRUE(server_.WaitForFrames(1));
  EXPECT_EQ(server_.Frames()[0].type, 10000);
  // Let the send complete before the clock moves, or a late heartbeat could be counted from the
  // later time.
  ASSERT_TRUE(client_.WaitForSendResults(1));
  client_.AdvanceClock(30);
  client_.Tick();
  EXPECT_EQ(client_.HeartbeatRequests(), 1u);
  EXPECT_TRUE(client_.manager().IsConnConnected(id));
}

// A send moves the last activity but not the last receive, and the silence rule looks at the gap
// between them. Nine rounds end at 279 s and the link must hold. The tenth heartbeat goes out at
// 310 s, making the gap 310 s, so the extra tick after the loop drops the link.
TEST_F(ConnectionManagerTest, SilentServerIsDroppedAfterThreeHundredSeconds) {
  ASSERT_TRUE(server_.Start());
  server_.InjectFault(FramedServer::Fault::kSilence);
  client_.AnswerHeartbeats(true);
  const long id = Connect();
  // Heartbeats keep going out every 31 s; nothing comes back.
  for (int t = 31; t <= 310; t += 31) {
    client_.AdvanceClock(31);
    client_.Tick();
    ASSERT_TRUE(client_.WaitForSendResults(static_cast<size_t>(t / 31)));
    if (t <= 300) {
      EXPECT_TRUE(client_.manager().IsConnConnected(id)) << "at " << t << " s";
    }
  }
  client_.Tick();
  EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED));
  EXPECT_TRUE(logs_.Contains("CheckServerStatus|no data recevied from the server in 300s,addr=" + server_.Address()))
      << logs_.Joined();
  // The drop leaves the reconnect counter at 3, where this query answers true; at 4 it answers
  // false, as the redial test shows.
  EXPECT_TRUE(client_.manager().IsMaxReconnectTimes(id));
}

// Twelve rounds of 31 s make 372 s, well past the 300 s limit, so the link holds only because the
// echoes renew the receive time.
TEST_F(ConnectionManagerTest, ReceivedFramesKeepTheLinkAlive) {
  ASSERT_TRUE(server_.Start());
  server_.SetScript(FramedServer::Echo(10000));
  client_.AnswerHeartbeats(true);
  const long id = Connect();
  for (int i = 1; i <= 12; ++i) {
    client_.AdvanceClock(31);
    client_.Tick();
    ASSERT_TRUE(client_.WaitForFrames(static_cast<size_t>(i)));
  }
  client_.Tick();
  EXPECT_TRUE(client_.manager().IsConnConnected(id));
  EXPECT_FALSE(logs_.Contains("no data recevied"));
}

// The manager logs its reconnect line on every tick, whether or not a dial follows. Six ticks
// therefore give six manager lines but only four ReConnect lines.
TEST_F(ConnectionManagerTest, ClosedConnectionIsRedialledOncePerTickAtMostFourTimes) {
  const long id = client_.Open();
  ASSERT_TRUE(client_.manager().Connected(id, DeadAddress().c_str()));
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED));
  client_.manager().SetAutoReconnect(id, true);
  for (int tick = 1; tick <= 6; ++tick) {
    client_.Tick();
    ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED));
  }
  EXPECT_EQ(logs_.Count("ConnectionManager::CheckConnection|reconnect, conn_id="), 6u);
  EXPECT_EQ(logs_.Count("Connection::ReConnect|"), 4u);
  EXPECT_EQ(logs_.Count("ConnectCallback|connect fail. addr="), 5u);  // the first dial and four redials
  EXPECT_FALSE(client_.manager().IsMaxReconnectTimes(id));            // counter is 4

  // A new address resets the counter; the next tick dials it.
  ASSERT_TRUE(server_.Start());
  ASSERT_TRUE(client_.manager().RefreshConnect(id, server_.Address().c_str()));
  client_.Tick();
  EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED));
  ASSERT_TRUE(client_.manager().SetReconnectTimes(id, 3));
  EXPECT_TRUE(client_.manager().IsMaxReconnectTimes(id));
}

// A silence drop sets the counter to 3 rather than 0, which leaves a single redial before the
// limit of four. The silent server still accepts connections, so that redial succeeds.
TEST_F(ConnectionManagerTest, ReconnectCounterRefreshAndSilenceRuleTogether) {
  ASSERT_TRUE(server_.Start());
  server_.InjectFault(FramedServer::Fault::kSilence);
  client_.AnswerHeartbeats(true);
  const long id = Connect();
  client_.manager().SetAutoReconnect(id, true);
  // One jump passes both the 30 s and the 300 s limit, yet the drop takes two ticks: when the
  // first one starts, the last activity still dates from the connect.
  client_.AdvanceClock(301);
  client_.Tick();  // heartbeat goes out: activity moves 301 s past the last receive
  ASSERT_TRUE(client_.WaitForSendResults(1));
  client_.Tick();  // silence rule: drop, counter 3
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED));
  ASSERT_TRUE(client_.manager().IsMaxReconnectTimes(id));
  client_.Tick();  // counter 3 still allows one dial
  EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED));
  EXPECT_FALSE(client_.manager().IsMaxReconnectTimes(id));
}

TEST_F(ConnectionManagerTest, DisabledAutoReconnectOnlyLogs) {
  const long id = client_.Open();
  ASSERT_TRUE(client_.manager().Connected(id, DeadAddress().c_str()));
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED));
  // A failed dial switches auto-reconnect on, so it has to be switched off after the disconnect
  // has been reported.
  client_.manager().SetAutoReconnect(id, false);
  client_.Tick();
  client_.Tick();
  EXPECT_EQ(logs_.Count("|reconnect Disable, conn_id="), 2u);
  EXPECT_EQ(client_.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_DISCONNECTED}));
}

// A connection that was never dialled has auto-reconnect off, so the walk logs its Disable line.
// The sink uses that line as a hook to call Open from inside the walk, which would block if the
// walk held the table's lock.
TEST_F(ConnectionManagerTest, CheckCallsConnectionsWithoutHoldingTheTable) {
  // The walk's log lines reach the sink from inside the walk, on the walking thread: a sink
  // that opens a connection there must find the table free.
  const long id = client_.Open();
  std::atomic<long> opened{-1};
  std::atomic<bool> once{false};
  const std::string walked_line = "|reconnect Disable, conn_id=" + std::to_string(id);
  // SetLogSink returns the sink it replaces. Taking it out first lets the new sink capture it by
  // value and pass every line on to it.
  util::LogSink previous = util::SetLogSink(nullptr);
  util::SetLogSink([&, previous](util::LogLevel level, const std::string& line) {
    if (previous) previous(level, line);
    // The match is on a substring, so a walk line for id 12 would also match id 1; the flag keeps
    // the hook to a single Open.
    if (line.find(walked_line) == std::string::npos || once.exchange(true)) return;
    long other = -1;
    if (client_.manager().Open(&other)) opened.store(other);
  });
  std::promise<void> walked;
  std::future<void> done = walked.get_future();
  // The walk has its own thread so that a deadlock shows up as a timeout and does not hang the
  // suite. An exception is caught here because it would otherwise terminate the process, and the
  // promise is still set.
  std::thread check([&] {
    try {
      client_.manager().RunCheckOnce();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the walk threw: " << e.what();
    }
    walked.set_value();
  });
  const bool finished = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  util::SetLogSink(previous);
  if (!finished) {
    check.detach();
    FAIL() << "the walk deadlocked against the table";
  }
  check.join();
  ASSERT_GE(opened.load(), 0);
  EXPECT_NE(client_.manager().GetConnection(opened.load()), nullptr);
}

// Bad arguments are tried on a known id, then acceptable ones on an unknown id. The addresses in
// the second group contain a colon, so the missing id is what gets those calls refused.
TEST_F(ConnectionManagerTest, UnknownIdsAndBadArgumentsAreRefused) {
  auto& manager = client_.manager();
  EXPECT_FALSE(manager.Open(nullptr));
  EXPECT_TRUE(logs_.Contains("ConnectionManager::Open|invalid args"));
  const long id = client_.Open();
  EXPECT_FALSE(manager.Connected(id, "10.0.0.1"));
  EXPECT_TRUE(logs_.Contains("IsAddrValid|wrong addr format. addr=10.0.0.1"));
  EXPECT_TRUE(logs_.Contains("Connected|invalid args, conn_id="));
  EXPECT_FALSE(manager.Connected(id, nullptr));
  const long unknown = id + 5000;
  EXPECT_FALSE(manager.Connected(unknown, "127.0.0.1:1"));
  EXPECT_TRUE(logs_.Contains("Connected|get connection fail. conn_id=" + std::to_string(unknown)));
  EXPECT_FALSE(manager.SetAutoReconnect(unknown, true));
  EXPECT_FALSE(manager.IsConnConnected(unknown));
  EXPECT_FALSE(manager.RefreshConnect(unknown, "a:1"));
  EXPECT_FALSE(manager.SetReconnectTimes(unknown, 0));
  EXPECT_FALSE(manager.IsMaxReconnectTimes(unknown));
  manager.SetProxyInfo(unknown, PROXY_TYPE_SOCKS5, "127.0.0.1:1080", "", "");
  EXPECT_TRUE(logs_.Contains("SetProxyInfo|get connection fail. conn_id=" + std::to_string(unknown)));
  EXPECT_EQ(manager.GetConnection(unknown), nullptr);
}

TEST_F(ConnectionManagerTest, DialAddressRefusedByTheStrictCheckChangesNothing) {
  const long id = client_.Open();
  // The manager only wants a colon; the dial itself refuses a port above 65535.
  ASSERT_TRUE(client_.manager().Connected(id, "10.0.0.1:70000"));
  ASSERT_TRUE(logs_.WaitFor("Connection::Connect|wrong addr format. addr=10.0.0.1:70000"));
  // Connected has already returned true, so the refusal shows only in the log. After the drain, an
  // empty list means that not even CONNECTING was reported.
  client_.Drain();
  EXPECT_TRUE(client_.Statuses(id).empty());
}

TEST_F(ConnectionManagerTest, UnInitClosesEveryConnectionOnce) {
  ASSERT_TRUE(server_.Start());
  const long a = Connect(), b = Connect();
  // UnInit reports the disconnects before it returns, which is why the statuses are read without
  // waiting. It also empties the table, so the old id finds nothing.
  EXPECT_TRUE(client_.manager().UnInit());
  EXPECT_EQ(client_.Statuses(a).back(), CONN_STATUS_DISCONNECTED);
  EXPECT_EQ(client_.Statuses(b).back(), CONN_STATUS_DISCONNECTED);
  EXPECT_EQ(logs_.Count("Clear|close conn. id="), 2u);
  EXPECT_EQ(client_.manager().GetConnection(a), nullptr);
}

// Uses a manager and worker of its own so that the real 10 ms timer drives the walks. The worker
// is declared before the manager and so outlives it; Init receives only a pointer.
TEST(ConnectionManagerTimerTest, PeriodicCheckRunsUntilUnInit) {
  qrvl_testing::LogCapture logs(netfw::util::LogLevel::kDebug);
  IoWorker worker;
  ASSERT_TRUE(worker.Start());
  ConnectionManagerOptions options;
  options.check_interval = std::chrono::milliseconds(10);
  ConnectionManager manager(options);
  ASSERT_TRUE(manager.Init(&worker));
  long id = -1;
  ASSERT_TRUE(manager.Open(&id));
  // The connection is opened after Init's own walk, so each line is a walk of the timer.
  const std::string walk = "|reconnect Disable, conn_id=" + std::to_string(id);
  // One line would show that the timer fired; the second shows that it was armed again.
  ASSERT_TRUE(logs.WaitForCount(walk, 2)) << "the check did not repeat";
  EXPECT_TRUE(manager.UnInit());
  // Stopping is checked over several intervals: a re-armed timer would walk again meanwhile.
  const size_t after = logs.Count(walk);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(logs.Count(walk), after);
  // UnInit may find the wait pending (cancelled: one error line at each level) or already
  // fired (its handler then finds the manager inactive and says nothing).
  const size_t cancelled = logs.Count("ConnectionManager::CheckConnection|error=Operation canceled");
  EXPECT_LE(cancelled, 1u) << logs.Joined();
  EXPECT_EQ(logs.Count("ConnectionManager::CheckConnectionOperation canceled"), cancelled);
  worker.Stop();
}

// A one-hour wait cannot expire during the test, so UnInit must find it pending. The count is
// therefore exactly one, where the 10 ms test has to accept none.
TEST(ConnectionManagerTimerTest, UnInitCancelsThePendingWaitAndReportsItOnce) {
  qrvl_testing::LogCapture logs(netfw::util::LogLevel::kDebug);
  IoWorker worker;
  ASSERT_TRUE(worker.Start());
  ConnectionManagerOptions options;
  options.check_interval = std::chrono::hours(1);  // pending for the whole test
  ConnectionManager manager(options);
  ASSERT_TRUE(manager.Init(&worker));
  EXPECT_TRUE(manager.UnInit());
  ASSERT_TRUE(logs.WaitFor("ConnectionManager::CheckConnectionOperation canceled")) << logs.Joined();
  worker.Stop();  // runs whatever the worker still had: nothing more may be reported
  EXPECT_EQ(logs.Count("ConnectionManager::CheckConnection|error=Operation canceled"), 1u) << logs.Joined();
  EXPECT_EQ(logs.Count("ConnectionManager::CheckConnectionOperation canceled"), 1u);
}

}  // namespace
}  // namespace netfw::connection
