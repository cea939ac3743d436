// The client against the test push server: what each end sends arrives exactly, the heartbeat on
// a manual clock, drops and reconnection, and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "push/sio/backoff.h"
#include "push/sio/sio_wire.h"
#include "push/sio/tests/sio_fixture.h"

namespace sio_test {
namespace {

using qrvl_testing::PushServer;

class SioRoundTripTest : public SioFixture {};

struct PayloadCase {
  const char* what;
  std::string payload;
  bool with_ack;
  uint64_t ack_id;
};

std::vector<PayloadCase> PayloadCases() {
  std::string big(100 * 1024, 'x');
  for (size_t i = 0; i < big.size(); i += 97) big[i] = "+/=\"\\"[i % 5];
  return {
      {"plain Base64", "eyJib2R5Ijp7fX0=", false, 0},
      {"100 KB with quotes and backslashes", big, false, 0},
      {"UTF-8 and control characters", "\xE4\xB8\xAD\xE6\x96\x87 \t\n\x01", false, 0},
      {"ack id", "ack me", true, 7},
      {"largest ack id", "ack me too", true, 4294967295u},
  };
}

TEST_F(SioRoundTripTest, ServerToClientEventsArriveExactly) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  const auto cases = PayloadCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const PayloadCase& c = cases[i];
    ASSERT_EQ(server_->Push("/client", "push_event", c.payload, c.with_ack ? &c.ack_id : nullptr), 1) << c.what;
    ASSERT_TRUE(recorder_.WaitForEvents(i + 1)) << c.what;
    const sio::Event e = recorder_.Events()[i];
    EXPECT_EQ(e.nsp, "/client") << c.what;
    EXPECT_EQ(e.name, "push_event") << c.what;
    EXPECT_TRUE(e.is_string) << c.what;
    EXPECT_EQ(e.text, c.payload) << c.what;
    EXPECT_EQ(e.needs_ack, c.with_ack) << c.what;
    if (c.with_ack) {
      EXPECT_EQ(e.ack_id, c.ack_id) << c.what;
      // The answer carries the same id back.
      const size_t before = server_->Events().size();
      ASSERT_TRUE(socket_->Ack(e.ack_id, "done")) << c.what;
      ASSERT_TRUE(server_->WaitForEvents(before + 1)) << c.what;
      const auto ack = server_->Events().back();
      EXPECT_TRUE(ack.is_ack) << c.what;
      EXPECT_EQ(ack.ack_id, c.ack_id) << c.what;
      EXPECT_EQ(ack.args, std::vector<std::string>{"\"done\""}) << c.what;
    }
  }
  // An event nobody listens to, or in a namespace the client did not join, reaches no one.
  EXPECT_EQ(server_->Push("/client", "other_event", "x"), 1);
  EXPECT_EQ(server_->Push("/elsewhere", "push_event", "x"), 0);
  ASSERT_EQ(server_->Push("/client", "push_event", "last"), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(cases.size() + 1));
  EXPECT_EQ(recorder_.Events().size(), cases.size() + 1);
  EXPECT_EQ(recorder_.Events().back().text, "last");
}

TEST_F(SioRoundTripTest, ClientToServerEventsAndQueryArriveExactly) {
  StartServer(ServerOptions());
  const std::map<std::string, std::string> query = {
      {"userToken", "dG9r+ZW4/=="}, {"accessKeyID", ""}, {"clientVersion", "Myw1LDUsMA=="}, {"a b&c", "x=y"}};
  ConnectClient(query);
  ASSERT_TRUE(server_->WaitForNamespace(1, "/client"));
  ASSERT_TRUE(recorder_.WaitUntil([&] { return socket_->connected(); }));
  const auto client = server_->Clients().at(0);
  auto expected = query;
  expected["EIO"] = "4";
  expected["transport"] = "websocket";
  EXPECT_EQ(client.query, expected);
  EXPECT_EQ(client.resource.rfind("/socket.io/?EIO=4&transport=websocket&", 0), 0u) << client.resource;
  EXPECT_NE(client.resource.find("dG9r%2BZW4%2F%3D%3D"), std::string::npos) << client.resource;
  // The default namespace is joined too, then the named one.
  EXPECT_EQ(client.namespaces, (std::vector<std::string>{"/", "/client"}));
  // The server has both namespaces before the client's second open is reported.
  ASSERT_TRUE(recorder_.WaitForOpens(2));
  EXPECT_EQ(recorder_.Opens(), (std::vector<std::string>{"/", "/client"}));

  const auto cases = PayloadCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const PayloadCase& c = cases[i];
    ASSERT_TRUE(socket_->Emit("report", c.payload, c.with_ack ? &c.ack_id : nullptr)) << c.what;
    ASSERT_TRUE(server_->WaitForEvents(i + 1)) << c.what;
    const auto e = server_->Events()[i];
    EXPECT_EQ(e.nsp, "/client") << c.what;
    EXPECT_EQ(e.name, "report") << c.what;
    ASSERT_EQ(e.args.size(), 1u) << c.what;
    std::string text;
    ASSERT_TRUE(sio::JsonStringValue(e.args[0], &text)) << c.what;
    EXPECT_EQ(text, c.payload) << c.what;
    EXPECT_EQ(e.has_ack_id, c.with_ack) << c.what;
    if (c.with_ack) {
      EXPECT_EQ(e.ack_id, c.ack_id) << c.what;
    }
  }
}

TEST_F(SioRoundTripTest, APushForOneQueryValueReachesOnlyTheClientsThatGaveIt) {
  StartServer(ServerOptions());
  ConnectAndOpen();  // userId "MQ=="
  Recorder other_recorder;
  sio::Client other(ClientOptions());
  other_recorder.Attach(&other, other.socket("/client"), {"push_event"});
  ASSERT_TRUE(other.Connect(server_->BaseUrl(), {{"userId", "Mg=="}}));
  ASSERT_TRUE(server_->WaitForNamespace(2, "/client"));
  ASSERT_TRUE(other_recorder.WaitForOpens(2));

  EXPECT_EQ(server_->Push("/client", "push_event", "for 2", nullptr, "userId", "Mg=="), 1);
  EXPECT_EQ(server_->Push("/client", "push_event", "for nobody", nullptr, "userId", "Mw=="), 0);
  EXPECT_EQ(server_->Push("/client", "push_event", "for all"), 2);
  ASSERT_TRUE(other_recorder.WaitForEvents(2));
  ASSERT_TRUE(recorder_.WaitForEvents(1));
  EXPECT_EQ(other_recorder.Events().at(0).text, "for 2");
  EXPECT_EQ(other_recorder.Events().at(1).text, "for all");
  ASSERT_EQ(recorder_.Events().size(), 1u);  // "for all" came after "for 2" on the server thread
  EXPECT_EQ(recorder_.Events().at(0).text, "for all");
}

// The way a session subscribes: from the socket-open listener of the default namespace, on the
// client's own thread, it asks for its namespace socket, which then connects by itself.
TEST_F(SioRoundTripTest, ASocketAskedForInsideTheOpenListenerConnectsAndHearsItsEvents) {
  StartServer(ServerOptions());
  client_ = std::make_unique<sio::Client>(ClientOptions());
  client_->SetOpenListener([this](const std::string& nsp) {
    if (nsp == "/") recorder_.AttachSocket(client_->socket("/client"), {"push_event"});
  });
  ASSERT_TRUE(client_->Connect(server_->BaseUrl(), {}));
  ASSERT_TRUE(server_->WaitForNamespace(1, "/client"));
  // The server answered the connect before it pushes: the client reads the two in that order.
  ASSERT_EQ(server_->Push("/client", "push_event", "subscribed"), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(1));
  EXPECT_EQ(recorder_.Events().at(0).text, "subscribed");
  EXPECT_EQ(server_->Clients().at(0).namespaces, (std::vector<std::string>{"/", "/client"}));
  EXPECT_TRUE(client_->socket("/client")->connected());
  EXPECT_FALSE(client_->socket("/client")->Emit("big", std::string(sio::kMaxFrameBytes, 'x')));
}

TEST_F(SioRoundTripTest, PingsAreAnsweredAndSilenceDropsTheLinkAfterIntervalPlusTimeout) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  for (int i = 1; i <= 3; ++i) {
    clock_.Advance(kPingIntervalMs);
    ASSERT_EQ(server_->Ping(), 1);
    ASSERT_TRUE(server_->WaitForPongs(1, i)) << "interval " << i;
  }
  EXPECT_TRUE(recorder_.Closes().empty());

  // The server goes quiet after its last ping. One millisecond short of interval + timeout the
  // link still carries events (the client checks its deadline before each frame it reads).
  server_->SetFaults({false, false, true, false});
  clock_.Advance(kPingIntervalMs + kPingTimeoutMs - 1);
  ASSERT_EQ(server_->Push("/client", "push_event", "still here"), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(1));
  EXPECT_TRUE(recorder_.Closes().empty());

  clock_.Advance(1);
  ASSERT_TRUE(recorder_.WaitForCloses(1));
  EXPECT_EQ(recorder_.Closes(), std::vector<sio::CloseReason>{sio::CloseReason::kDrop});
  EXPECT_EQ(recorder_.Fails(), 0);
  EXPECT_FALSE(socket_->connected());
  EXPECT_TRUE(server_->WaitForDisconnect(1));
}

TEST_F(SioRoundTripTest, ADroppedLinkReconnectsAfterTheBackoffAndRejoinsItsNamespaces) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  ASSERT_TRUE(recorder_.WaitForOpens(2));

  // The client's first wait, as its seeded random source makes it.
  sio::Backoff expected(SeededRandom(kSeed));
  const uint32_t wait = expected.NextDelayMs();
  ASSERT_GE(wait, 250u);
  ASSERT_LT(wait, 750u);

  ASSERT_EQ(server_->DropAll(), 1);
  ASSERT_TRUE(recorder_.WaitForCloses(1));
  EXPECT_EQ(recorder_.Closes(), std::vector<sio::CloseReason>{sio::CloseReason::kDrop});
  EXPECT_EQ(server_->HandshakeCount(), 1);  // the clock has not moved: no attempt yet

  clock_.Advance(wait);
  ASSERT_TRUE(server_->WaitForClients(2));
  ASSERT_TRUE(server_->WaitForNamespace(2, "/client"));
  ASSERT_TRUE(recorder_.WaitForOpens(4));
  EXPECT_EQ(recorder_.Opens(), (std::vector<std::string>{"/", "/client", "/", "/client"}));
  EXPECT_EQ(server_->HandshakeCount(), 2);
  EXPECT_EQ(server_->Clients().at(1).query.at("userId"), "MQ==");

  // The listeners registered before the drop still hear the new link.
  ASSERT_EQ(server_->Push("/client", "push_event", "after reconnect"), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(1));
  EXPECT_EQ(recorder_.Events().at(0).text, "after reconnect");
}

TEST_F(SioRoundTripTest, RefusalsReachTheFailureListenerOrCloseOneSocketOnly) {
  struct Case {
    const char* what;
    PushServer::Faults faults;
    uint64_t advance_ms;  // moved on the clock once the server has taken the handshake
  };
  const Case cases[] = {
      {"upgrade refused with 403", {true, false, false, false}, 0},
      {"no open packet", {false, true, false, false}, sio::Client::Options().open_timeout_ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto options = ServerOptions();
    PushServer server(options);
    ASSERT_TRUE(server.Start());
    server.SetFaults(c.faults);
    Recorder recorder;
    sio::Client client(ClientOptions());
    recorder.Attach(&client, client.socket("/client"), {"push_event"});
    ASSERT_TRUE(client.Connect(server.BaseUrl(), {{"userId", "MQ=="}}));
    ASSERT_TRUE(server.WaitUntil([&] { return server.HandshakeCount() >= 1; }, kWait));
    if (c.advance_ms) {
      ASSERT_TRUE(server.WaitForClients(1));
      clock_.Advance(c.advance_ms);
    }
    ASSERT_TRUE(recorder.WaitForFails(1));
    EXPECT_TRUE(recorder.Opens().empty());
    EXPECT_TRUE(recorder.Closes().empty());
  }

  // A "44" refusal of one namespace leaves the link and the other namespace working.
  auto options = ServerOptions();
  options.refused_namespaces = {"/denied"};
  StartServer(options);
  client_ = std::make_unique<sio::Client>(ClientOptions());
  socket_ = client_->socket("/client");
  sio::Socket* denied = client_->socket("/denied");
  recorder_.Attach(client_.get(), socket_, {"push_event"});
  recorder_.AttachSocket(denied, {"push_event"});
  ASSERT_TRUE(client_->Connect(server_->BaseUrl(), {{"userId", "MQ=="}}));
  ASSERT_TRUE(recorder_.WaitUntil([&] { return !recorder_.Errors().empty(); }));
  EXPECT_EQ(recorder_.Errors().at(0), "{\"message\":\"Invalid namespace\"}");
  EXPECT_FALSE(denied->connected());
  EXPECT_FALSE(denied->Emit("report", "x"));  // a namespace that is not connected sends nothing
  ASSERT_TRUE(recorder_.WaitUntil([&] { return socket_->connected(); }));
  ASSERT_EQ(server_->Push("/client", "push_event", "still served"), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(1));
  EXPECT_TRUE(recorder_.Closes().empty());
  EXPECT_EQ(recorder_.Fails(), 0);

  // The server ending a namespace ("41") disconnects that socket and keeps the link.
  // A marker on the default namespace behind the "41" shows when the client has read it.
  recorder_.AttachSocket(client_->socket("/"), {"marker"});
  ASSERT_EQ(server_->CloseNamespace("/client"), 1);
  ASSERT_EQ(server_->Push("/", "marker", "m"), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(2));
  EXPECT_FALSE(socket_->connected());
  EXPECT_TRUE(client_->socket("/")->connected());
  EXPECT_FALSE(socket_->Emit("report", "x"));
  EXPECT_TRUE(recorder_.Closes().empty());
}

TEST_F(SioRoundTripTest, NoValueOfTheHandshakeQueryReachesTheLog) {
  SioLogCapture log;
  StartServer(ServerOptions());
  server_->SetFaults({true, false, false, false});
  const std::map<std::string, std::string> query = {{"userToken", "c2VjcmV0LXRva2Vu+/=="},
                                                    {"userId", "OTg3NjU0MzIx"}};
  ConnectClient(query);
  ASSERT_TRUE(recorder_.WaitForFails(1));  // the refused upgrade is logged with its address
  server_->SetFaults({});
  clock_.Advance(sio::Backoff::kMaxMs);
  ASSERT_TRUE(server_->WaitForNamespace(1, "/client"));
  ASSERT_EQ(server_->DropAll(), 1);
  ASSERT_TRUE(recorder_.WaitForCloses(1));
  ASSERT_FALSE(log.Lines().empty());
  for (const auto& line : log.Lines()) {
    for (const auto& pair : query) {
      EXPECT_EQ(line.find(pair.second), std::string::npos) << line;
      EXPECT_EQ(line.find(sio::PercentEncode(pair.second)), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(log.Contains("connecting to ws://127.0.0.1:" + std::to_string(server_->port()) + "/socket.io/"))
      << log.Joined();
}

}  // namespace
}  // namespace sio_test
