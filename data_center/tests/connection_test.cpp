/*
 * Runs a real HqConnection against local quote servers, in one suite through a scripted proxy, and
 * checks the frames the servers receive and the statuses the connection reports. The fixture
 * supplies the connection, the data worker and the recorders; a test starts its servers, calls
 * Start and then waits for a status or a frame before checking results, because dialling and
 * decoding go on in other threads. Login answers land in a recorder shared by the whole process,
 * so tests compare its count with one taken earlier instead of expecting it to be empty. Where a
 * late frame could still change a count, DrainWorker is called first.
 */
#include "data_center/net/hq_connection.h"

#include <gtest/gtest.h>

#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/security_id.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/tests/log_lines.h"
#include "testing/proxies/scripted_proxy.h"
#include "testing/quote_server/quote_server.h"

namespace data_center::net {
namespace {

using data_center_testing::ConnectionFixture;
using data_center_testing::LoginRecorder;
using qrvl_testing::quote::FrameMatch;
using qrvl_testing::quote::QuoteServer;
using structs::NetStatus;

// The key under which the pair {1, "600000"} of TradeRecords shows up in subscription frames and
// in the builder's counts.
constexpr int32_t kStock = 100600000;

// Builds the one request these tests use to hold or release quote type 130. Flag 1 adds a holder
// and flag 2 gives one back, so two calls with 1 need two calls with 2 before the server is told
// to stop.
structs::RegStockHq_req TradeRecords(int32_t flag) {
  structs::RegStockHq_req r;
  r.vStock = {{1, "600000"}};
  r.eStockDataEnv = 8;  // quote type 130 alone
  r.ePushFlag = flag;
  return r;
}

using QuoteConnectionTest = ConnectionFixture;

TEST_F(QuoteConnectionTest, LogsInThenAsksForGlobalInfoThenReportsConnected) {
  QuoteServer server;
  ASSERT_TRUE(server.Start());
  // The recorder outlives the tests, so the login of this connection is recognised by the count
  // growing from here.
  const size_t logins_before = LoginRecorder::Get().Count();
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  const NetStatus up = WaitForStatus(structs::kNetConnected);
  ASSERT_EQ(structs::kNetConnected, up.eNetStatusCode);
  EXPECT_EQ(server.Address(), up.sAddress);
  EXPECT_EQ("BJ1", up.sServerName);
  EXPECT_TRUE(conn_->connected());
  // Comparing the whole list also rules out a loss or a repeated report on the way up.
  EXPECT_EQ((std::vector<int32_t>{structs::kNetConnecting, structs::kNetConnected}), Codes());

  // Once the 77 query has arrived, the login sent before it has arrived too, so the snapshot below
  // can be indexed from 0.
  ASSERT_TRUE(server.WaitForFrame(FrameMatch{HQ_MSG_COMMAND, 77, ""}));
  const auto frames = server.Frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(HQ_MSG_LOGIN, frames[0].type);
  EXPECT_TRUE(frames[0].well_formed);
  EXPECT_TRUE(frames[0].trailer_ok);
  EXPECT_EQ(1, frames[0].req_id);
  EXPECT_EQ(0, frames[0].command);
  EXPECT_EQ("Version=1.20\nUserName=olh_qhamqp\nPassword=sek_tandor_qlm", frames[0].text);
  EXPECT_EQ(HQ_MSG_COMMAND, frames[1].type);
  EXPECT_EQ(0, frames[1].req_id);
  EXPECT_EQ("GlobalInfo.dat=?", frames[1].text);

  // The server accepts the login; its reply is decoded on the worker and reported.
  ASSERT_TRUE(LoginRecorder::Get().WaitForCount(logins_before + 1));
  const auto seen = LoginRecorder::Get().answers.back();
  EXPECT_EQ(0, seen.status);
  // The answer is reported under id -1, not under the 1 that the login frame carried.
  EXPECT_EQ(-1, seen.req_id);
  EXPECT_EQ(100, seen.version);

  // A second Start to the same address does nothing.
  const long id = conn_->conn_id();
  // The call still returns true; the unchanged connection id is what proves that nothing was
  // redialled.
  EXPECT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  EXPECT_EQ(id, conn_->conn_id());
}

TEST_F(QuoteConnectionTest, RegistrationsAndReleasesReachTheServerByTheCountsRule) {
  QuoteServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  ASSERT_TRUE(conn_->builder().RegStockHq(TradeRecords(1), NextRequestId()));
  ASSERT_TRUE(conn_->builder().RegStockHq(TradeRecords(1), NextRequestId()));
  ASSERT_TRUE(server.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "\\+130"}, 3));
  ASSERT_TRUE(server.WaitForConnections(1));
  const uint64_t connection = server.Connections().at(0);
  EXPECT_EQ((std::set<int32_t>{130}), server.Subscriptions(connection)[kStock]);
  // Two holders were registered, so the first release takes the count from 2 to 1 and sends
  // nothing; the second takes it to 0 and sends the "-130" frame.
  conn_->builder().RegStockHq(TradeRecords(2), 0);
  conn_->builder().RegStockHq(TradeRecords(2), 0);
  ASSERT_TRUE(server.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "^100600000=-130$"}));
  // The wait above is met by one matching frame. Counting them shows that the first release did
  // not send one as well.
  size_t unsubscribes = 0;
  for (const auto& f : server.Frames())
    if (f.type == HQ_MSG_SUBSCRIBE && f.text.find("=-") != std::string::npos) ++unsubscribes;
  EXPECT_EQ(1u, unsubscribes);
}

// Server A dies; the connection reports the loss naming the next address of its lists, redials
// there, logs in afresh (counts from zero) and only then says "connected", so a listener that
// subscribes on "connected" is counted once on the new connection.
TEST_F(QuoteConnectionTest, KilledServerMovesToTheNextAddressAndListenersResubscribeOnce) {
  QuoteServer a, b;
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  structs::ServerAddrInfo second{"127.0.0.1", b.port(), "B", 1};
  // Set before Start, so the list is in place when A goes away. A itself is not in it, which
  // leaves B as the sole candidate for the redial.
  conn_->SetReconnectAddrList({second}, {});
  std::atomic<int> refs_seen_at_connect{-1};
  // The fixture calls this after recording the status and releasing its lock. It may run outside
  // the test's thread, hence the atomic. It registers on each "connected", first on A and later on
  // B.
  SetListener([&](const NetStatus& s) {
    if (s.eNetStatusCode != structs::kNetConnected) return;
    refs_seen_at_connect.store(conn_->builder().HqRef(kStock, 130));
    conn_->builder().RegStockHq(TradeRecords(1), NextRequestId());
  });
  ASSERT_TRUE(conn_->Start(a.Address(), "A", {}));
  ASSERT_TRUE(a.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "\\+130"}));
  conn_->builder().RegStockHq(TradeRecords(1), NextRequestId());  // a second holder
  ASSERT_TRUE(a.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "\\+130"}, 3));
  EXPECT_EQ(2, conn_->builder().HqRef(kStock, 130));

  a.Stop();
  const NetStatus lost = WaitForStatus(structs::kNetLost);
  ASSERT_EQ(structs::kNetLost, lost.eNetStatusCode);
  EXPECT_EQ(b.Address(), lost.sAddress);
  EXPECT_EQ("B", lost.sServerName);

  // The second report is asked for because the first "connected" came from A and is still in the
  // list; with the default of 1 this would return at once with A's address.
  const NetStatus again = WaitForStatus(structs::kNetConnected, 2);
  ASSERT_EQ(structs::kNetConnected, again.eNetStatusCode);
  EXPECT_EQ(b.Address(), again.sAddress);
  EXPECT_EQ(0, refs_seen_at_connect.load());  // the login emptied the counts before listeners
  ASSERT_TRUE(b.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "\\+130"}));
  // The two holders counted on A do not carry over: 0 after the login plus the listener's one
  // registration gives 1. A leftover count would keep the single release below from reaching zero.
  EXPECT_EQ(1, conn_->builder().HqRef(kStock, 130));
  const auto frames = b.Frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(HQ_MSG_LOGIN, frames[0].type);
  EXPECT_EQ("GlobalInfo.dat=?", frames[1].text);
  // The count shows that the connection does not replay the old subscriptions by itself; the one
  // frame is the listener's.
  size_t subscribes = 0;
  for (const auto& f : frames) subscribes += f.type == HQ_MSG_SUBSCRIBE;
  EXPECT_EQ(1u, subscribes);
  // One release now reaches zero on the new connection.
  conn_->builder().RegStockHq(TradeRecords(2), 0);
  EXPECT_TRUE(b.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "^100600000=-130$"}));
}

// Takes the proxy kind as its parameter, so the same scenario runs once for SOCKS5 and once for
// HTTP.
class ProxiedConnectionTest : public ConnectionFixture,
                              public ::testing::WithParamInterface<qrvl_testing::ProxyScript::Kind> {};

// Login, loss, redial and re-subscription, all through the proxy.
TEST_P(ProxiedConnectionTest, LogsInAndReconnectsThroughTheProxy) {
  QuoteServer a, b;
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  qrvl_testing::ProxyScript script;
  script.kind = GetParam();
  script.user = "puser";
  script.password = "ppass";
  qrvl_testing::ScriptedProxy proxy(script);
  ASSERT_TRUE(proxy.Start());
  structs::ProxyInfo info;
  // The connection's own codes for the proxy kinds: 1 selects HTTP and 3 selects SOCKS5.
  info.type = GetParam() == qrvl_testing::ProxyScript::Kind::kHttp ? 1 : 3;
  info.ip = "127.0.0.1";
  // The proxy reports its address as host and port in one string, while ProxyInfo wants the port
  // as a number, so the text after the first colon is converted.
  info.port = std::stoi(proxy.Address().substr(proxy.Address().find(':') + 1));
  info.user = "puser";
  info.pwd = "ppass";
  conn_->SetReconnectAddrList({{"127.0.0.1", b.port(), "B", 1}}, {});
  SetListener([&](const NetStatus& s) {
    if (s.eNetStatusCode == structs::kNetConnected)
      conn_->builder().RegStockHq(TradeRecords(1), NextRequestId());
  });
  // Created before Start so that it covers the lines written while the proxy is being set up,
  // which the two log checks at the end depend on.
  data_center_testing::LogLines log;
  ASSERT_TRUE(conn_->Start(a.Address(), "A", info));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  ASSERT_TRUE(a.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "\\+130"}));
  EXPECT_EQ(HQ_MSG_LOGIN, a.Frames().at(0).type);
  EXPECT_EQ(1u, proxy.Tunnels());

  a.Stop();
  const NetStatus again = WaitForStatus(structs::kNetConnected, 2);
  ASSERT_EQ(structs::kNetConnected, again.eNetStatusCode);
  EXPECT_EQ(b.Address(), again.sAddress);
  ASSERT_TRUE(b.WaitForFrame(FrameMatch{HQ_MSG_SUBSCRIBE, -1, "\\+130"}));
  // One tunnel was counted for A. The second shows that the redial to B went through the proxy
  // again and did not fall back to a direct connection.
  EXPECT_EQ(2u, proxy.Tunnels());
  EXPECT_EQ(HQ_MSG_LOGIN, b.Frames().at(0).type);
  size_t subscribes = 0;
  for (const auto& f : b.Frames()) subscribes += f.type == HQ_MSG_SUBSCRIBE;
  EXPECT_EQ(1u, subscribes);
  EXPECT_EQ(1, conn_->builder().HqRef(kStock, 130));
  // This line must be found first: it proves that the proxy settings were logged and captured,
  // without which the missing password below would mean nothing.
  EXPECT_TRUE(log.Contains("proxyUser=puser"));
  EXPECT_FALSE(log.Contains("ppass"));  // the proxy password never reaches the log
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProxiedConnectionTest,
                         ::testing::Values(qrvl_testing::ProxyScript::Kind::kSocks5,
                                           qrvl_testing::ProxyScript::Kind::kHttp));

// A decoder of its own for message type 4242 that always throws.
void ThrowingDecoder(int32_t, int32_t, const uint8_t*, int32_t) { throw std::runtime_error("bad"); }
// Registered by address, so it is a namespace-scope object that lives as long as the process and
// not just for one test.
RecvHandlerNode g_throwing{4242, &ThrowingDecoder, nullptr, nullptr};

TEST_F(QuoteConnectionTest, UnknownFramesAreDroppedAndAThrowingDecoderDoesNotStopTheNext) {
  // A function-local static registers the node once per process, even if the test is repeated in
  // the same run.
  static const bool registered = RegisterMsgTypeHandler(&g_throwing);
  ASSERT_TRUE(registered);
  QuoteServer server;
  ASSERT_TRUE(server.Start());
  const size_t base = LoginRecorder::Get().Count();
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  // The accepted login of this connection must be counted before the baseline is taken; arriving
  // later, it would pass for the answer to the pushed login below.
  ASSERT_TRUE(LoginRecorder::Get().WaitForCount(base + 1));  // this connection's own login
  DrainWorker();
  const size_t before = LoginRecorder::Get().Count();
  data_center_testing::LogLines log;
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_EQ(1u, server.Connections().size());
  const uint64_t connection = server.Connections()[0];
  using namespace qrvl_testing::quote;
  // Five frames go out in order: a type without a decoder, a command reply, a keep-alive, the type
  // whose decoder throws, and a refused login. The last is the probe: its report shows that the
  // worker got past the four before it.
  ASSERT_TRUE(server.PushRaw(connection, netfw::frame::BuildFrame(999, std::string(20, 'x'))));
  ASSERT_TRUE(server.PushRaw(connection, CommandReply(5, 0, 93000, 72, std::string(8, '\0'))));
  ASSERT_TRUE(server.PushRaw(connection, KeepAlive(93000)));
  ASSERT_TRUE(server.PushRaw(connection, netfw::frame::BuildFrame(4242, std::string(4, 'y'))));
  ASSERT_TRUE(server.PushRaw(connection, LoginReply(401, 93000)));
  ASSERT_TRUE(LoginRecorder::Get().WaitForCount(before + 1));
  DrainWorker();
  // Exactly one more answer: none of the first four frames was taken for a login.
  EXPECT_EQ(before + 1, LoginRecorder::Get().Count());
  // The refusal code 401 is reported as status 1, where an accepted login gives 0, so this entry
  // is the pushed one.
  EXPECT_EQ(1, LoginRecorder::Get().answers.back().status);
  // One exception line for this connection, which belongs to the throwing decoder; the other odd
  // frames must not cause exceptions.
  EXPECT_EQ(1u, log.Count("data_center::net::HqConnection::HandleRecvDataWrapper||exp. conn_id=" +
                          std::to_string(conn_->conn_id())));
}

TEST_F(QuoteConnectionTest, FramesOfAReplacedConnectionAreDroppedOnTheWorker) {
  data_center_testing::LogLines log;
  QuoteServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  // Both ids are saved before Stop, because the next Start replaces them and the late frame has to
  // carry the old ones.
  const long old_id = conn_->conn_id();
  const uint64_t old_link = conn_->link_id();
  // A frame the I/O thread handed over just before the switch reaches the worker afterwards.
  // (A refused login is the one reply no live server sends here.)
  const std::string frame = qrvl_testing::quote::LoginReply(401, 93000);
  DrainWorker();
  const size_t from = LoginRecorder::Get().Count();
  // Stop is what makes the next Start dial again: a Start to the address already in use does
  // nothing.
  conn_->Stop();
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  // Calls the receive entry point directly with the old ids, which fixes the order that a real
  // race between the threads would leave to chance.
  conn_->HandleRecvDataWrapper(old_id, old_link, frame);
  DrainWorker();
  {
    // The new connection's own login may be recorded by the worker at this moment, so the list is
    // read under the recorder's lock.
    std::lock_guard<std::mutex> lock(LoginRecorder::Get().mutex);
    const auto& answers = LoginRecorder::Get().answers;
    // Status 0 is allowed, since it comes from the new connection's accepted login. The stale
    // frame, had it been decoded, would have added a status 1.
    for (size_t i = from; i < answers.size(); ++i) EXPECT_EQ(0, answers[i].status);
  }
  // Shows that the frame did reach the worker and was dropped for its id; without this the loop
  // above would also pass if the frame had got lost earlier.
  EXPECT_TRUE(log.Contains("conn_id unmatch. new_conn_id=" + std::to_string(old_id) +
                           ", curr_conn_id=" + std::to_string(conn_->conn_id())));
}

TEST_F(QuoteConnectionTest, PickIsWeightedAmongUntriedAddressesThenTheSecondList) {
  // Nothing listens on these ports: every dial fails and the next address is chosen.
  std::vector<structs::ServerAddrInfo> first = {{"127.0.0.1", 1, "a", 5}, {"127.0.0.1", 2, "b", 1}};
  std::vector<structs::ServerAddrInfo> second = {{"127.0.0.1", 3, "c", 1}};
  conn_->SetReconnectAddrList(first, second);
  ASSERT_TRUE(conn_->Start("127.0.0.1:4", "start", {}));
  std::vector<std::string> names;
  // Each failed dial reports a loss naming the address chosen next, so the n-th loss gives the
  // n-th pick. The start address is in neither list and cannot appear.
  for (size_t n = 1; n <= 4; ++n) {
    const NetStatus lost = WaitForStatus(structs::kNetLost, n);
    ASSERT_EQ(structs::kNetLost, lost.eNetStatusCode) << n;
    names.push_back(lost.sServerName);
  }
  // a and b in some order (each at most once), then c, then c again and again.
  EXPECT_TRUE((names[0] == "a" && names[1] == "b") || (names[0] == "b" && names[1] == "a"));
  EXPECT_EQ("c", names[2]);
  EXPECT_EQ("c", names[3]);
}

}  // namespace
}  // namespace data_center::net

namespace data_center::net {
namespace {

TEST_F(QuoteConnectionTest, HeartbeatCarriesAFreshRequestIdOnlyForTheCurrentConnection) {
  qrvl_testing::quote::QuoteServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  conn_->HeartbeatCallback(conn_->conn_id() + 1000);  // another connection's: nothing
  // With the counter at 41 the next id handed out is 42, so the check below can tell a fresh id
  // from a fixed or reused one.
  SetRequestIdCounterForTesting(41);
  conn_->HeartbeatCallback(conn_->conn_id());
  auto beat = server.WaitForFrame(qrvl_testing::quote::FrameMatch{HQ_MSG_HEARTBEAT, -1, ""});
  ASSERT_TRUE(beat);
  EXPECT_EQ(42, beat->req_id);
  EXPECT_EQ("", beat->text);
  // One heartbeat in total, so the call with the foreign connection id sent nothing.
  size_t beats = 0;
  for (const auto& f : server.Frames()) beats += f.type == HQ_MSG_HEARTBEAT;
  EXPECT_EQ(1u, beats);
}

// Weights 5 and 1 give running totals 5 and 6: a draw of 5 still picks the first address.
TEST_F(QuoteConnectionTest, WeightedPickTakesTheFirstRunningTotalNotBelowTheDraw) {
  // The fixture's connection is stopped before it is replaced, because TearDown will stop only the
  // one that conn_ holds by then.
  conn_->Stop();
  HqConnection::Hooks hooks;
  hooks.connection_manager = [this]() -> netfw::IConnectionManager* { return &manager_; };
  hooks.on_status = [this](const NetStatus& s) { OnStatus(s); };
  // A fixed draw in place of a random one puts the pick exactly on the boundary between the two
  // weights.
  hooks.random = [] { return 5; };
  conn_ = HqConnection::Create(std::move(hooks));
  conn_->SetReconnectAddrList({{"127.0.0.1", 1, "a", 5}, {"127.0.0.1", 2, "b", 1}}, {});
  ASSERT_TRUE(conn_->Start("127.0.0.1:4", "start", {}));
  const NetStatus first = WaitForStatus(structs::kNetLost, 1);
  // The running total of "a" is 5 and the draw is 5: not below, so "a" wins. A strict comparison
  // would have gone on to "b", whose total is 6.
  EXPECT_EQ("a", first.sServerName);
  EXPECT_EQ("127.0.0.1:1", first.sAddress);
  // "a" has been tried, so "b" is the one candidate left and is picked although its weight of 1 is
  // below the fixed 5.
  EXPECT_EQ("b", WaitForStatus(structs::kNetLost, 2).sServerName);
}

}  // namespace
}  // namespace data_center::net
