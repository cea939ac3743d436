// Dialling the framed server through scripted SOCKS4, SOCKS5 and HTTP CONNECT proxies: the
// bytes of each handshake, granted and refused tunnels, and a proxy that never answers.

#include <gtest/gtest.h>

#include "src/netfw/proxy/proxy_base.h"
#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/framed_server.h"
#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"
#include "testing/proxies/scripted_proxy.h"
#include "testing/framed_server/scripted_resolver.h"

namespace netfw::proxy {
namespace {

using qrvl_testing::FramedServer;
using qrvl_testing::ProxyScript;
using qrvl_testing::ScriptedProxy;

// Builds the string byte by byte so that zeros are kept; a string literal converted to std::string
// would stop at its first zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Each test gets its own echo server and client. Members are destroyed in reverse order, so the
// client goes first, while the server and the log capture still exist.
class ProxyHandshakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    server_.SetScript(FramedServer::Echo(20001));
  }

  // Opens a connection through `proxy` and returns its id once the dial has ended.
  long DialThrough(const std::string& proxy_addr, enum_ProxyType type, const std::string& user = "",
                   const std::string& pwd = "") {
    const long id = client_.Open();
    // Set before Connected, because the connection chooses between the proxy's and the server's
    // address when the dial starts.
    client_.manager().SetProxyInfo(id, type, proxy_addr.c_str(), user.c_str(), pwd.c_str());
    EXPECT_TRUE(client_.manager().Connected(id, server_.Address().c_str()));
    return id;
  }

  // A frame goes through the tunnel and its echo comes back whole.
  void ExpectTunnelCarriesFrames(long id) {
    // The request carries type 10020 and the expected echo 20001, so bytes merely reflected by the
    // proxy would not pass the comparison.
    const std::string frame = frame::BuildFrame(10020, "through the tunnel");
    ASSERT_GE(client_.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size())), 0);
    ASSERT_TRUE(client_.WaitForFrames(1)) << logs_.Joined();
    EXPECT_EQ(client_.Frames()[0], frame::BuildFrame(20001, "through the tunnel"));
  }

  // High byte first, as SOCKS4 and SOCKS5 both send it: port 8080 is 0x1F90 and gives 0x1F, 0x90.
  std::string ServerPortBytes() const {
    return Bytes({server_.port() >> 8, server_.port() & 0xFF});
  }

  qrvl_testing::LogCapture logs_;
  FramedServer server_;
  qrvl_testing::NetfwClientHarness client_;
};

TEST_F(ProxyHandshakeTest, Socks5WithoutAuthentication) {
  ProxyScript script;
  script.kind = ProxyScript::Kind::kSocks5;
  ScriptedProxy proxy(script);
  ASSERT_TRUE(proxy.Start());
  const long id = DialThrough(proxy.Address(), PROXY_TYPE_SOCKS5);
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
  ExpectTunnelCarriesFrames(id);
  // The proxy picks "no authentication", so the connect request follows the greeting directly,
  // with no user/password request between them.
  EXPECT_EQ(proxy.Handshakes()[0],
            Bytes({5, 2, 0, 2}) + Bytes({5, 1, 0, 1, 127, 0, 0, 1}) + ServerPortBytes());
  // The handshake stages add no status of their own: the connection stays CONNECTING until the
  // tunnel is granted.
  EXPECT_EQ(client_.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_CONNECTED}));
}

TEST_F(ProxyHandshakeTest, Socks5WithUserAndPassword) {
  ProxyScript script;
  script.kind = ProxyScript::Kind::kSocks5;
  script.user = "trader";
  script.password = "s3cret";
  ScriptedProxy proxy(script);
  ASSERT_TRUE(proxy.Start());
  const long id = DialThrough(proxy.Address(), PROXY_TYPE_SOCKS5, "trader", "s3cret");
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
  ExpectTunnelCarriesFrames(id);
  // The middle request is version 1, then length 6 and "trader", then length 6 and "s3cret".
  EXPECT_EQ(proxy.Handshakes()[0], Bytes({5, 2, 0, 2}) + Bytes({1, 6}) + "trader" + Bytes({6}) + "s3cret" +
                                       Bytes({5, 1, 0, 1, 127, 0, 0, 1}) + ServerPortBytes());
  // The proxy's address and user are logged when they are set; the password must stay out of that
  // line and all the others.
  EXPECT_FALSE(logs_.Contains("s3cret")) << "the password reached a log line";
}

TEST_F(ProxyHandshakeTest, Socks5AuthChosenWithEmptyCredentialsSendsEmptyFields) {
  ProxyScript script;
  script.kind = ProxyScript::Kind::kSocks5;
  // Makes the proxy choose user/password although it has no credentials to compare, which brings
  // the client to the authentication stage with nothing configured.
  script.socks5_require_auth = true;
  ScriptedProxy proxy(script);
  ASSERT_TRUE(proxy.Start());
  const long id = DialThrough(proxy.Address(), PROXY_TYPE_SOCKS5);
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
  // The authentication request shrinks to three bytes: version 1, user length 0 and password
  // length 0.
  EXPECT_EQ(proxy.Handshakes()[0],
            Bytes({5, 2, 0, 2}) + Bytes({1, 0, 0}) + Bytes({5, 1, 0, 1, 127, 0, 0, 1}) + ServerPortBytes());
}

TEST_F(ProxyHandshakeTest, Socks5ReplyIsReadByItsAddressType) {
  // A bound address given as a name or as IPv6 makes the reply longer than ten bytes; the
  // first frame after it must still arrive whole.
  for (uint8_t address_type : {3, 4}) {
    ProxyScript script;
    script.kind = ProxyScript::Kind::kSocks5;
    // Type 4 makes the reply 4 + 16 + 2 = 22 bytes. A fixed read of 10 would leave 12 in the
    // stream, where the frame reader would take them for the start of a frame.
    script.socks5_bound_address_type = address_type;
    ScriptedProxy proxy(script);
    ASSERT_TRUE(proxy.Start());
    // A client for each pass, since a frame left over from the first pass would satisfy
    // WaitForFrames(1) and Frames()[0] in the second.
    qrvl_testing::NetfwClientHarness client;
    const long id = client.Open();
    client.manager().SetProxyInfo(id, PROXY_TYPE_SOCKS5, proxy.Address().c_str(), "", "");
    client.manager().Connected(id, server_.Address().c_str());
    ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED)) << int(address_type);
    const std::string frame = frame::BuildFrame(10020, "x");
    client.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size()));
    ASSERT_TRUE(client.WaitForFrames(1)) << int(address_type);
    EXPECT_EQ(client.Frames()[0], frame::BuildFrame(20001, "x"));
  }
}

// One refused dial: what the proxy is scripted to do, what the client is given, and a piece of the
// log line that shows where the handshake ended. The pointers are borrowed, so their strings must
// outlive the case.
struct RefusalCase {
  const char* name;
  ProxyScript script;
  enum_ProxyType type;
  const char* user;
  const char* pwd;
  const char* log_line;
};

// Credentials set here are the ones the proxy demands; with both empty and no other flag a SOCKS5
// proxy picks "no authentication".
ProxyScript Script(ProxyScript::Kind kind, const char* user, const char* pwd, bool refuse) {
  ProxyScript s;
  s.kind = kind;
  s.user = user;
  s.password = pwd;
  s.refuse = refuse;
  return s;
}

TEST_F(ProxyHandshakeTest, RefusedHandshakesEndDisconnected) {
  // One byte more than a length byte can hold. It is declared before the table because a case
  // keeps its c_str().
  const std::string long_name(256, 'u');
  // The case with the long name still gives the proxy credentials of its own: the client checks
  // lengths only when it builds the user/password request, so the proxy has to choose that method
  // first.
  const RefusalCase cases[] = {
      {"socks5 wrong password", Script(ProxyScript::Kind::kSocks5, "trader", "right", false), PROXY_TYPE_SOCKS5,
       "trader", "wrong", "proxy_socks5::RecvProxyPacket|proxy disconnected"},
      {"socks5 auth demanded, none offered", Script(ProxyScript::Kind::kSocks5, "trader", "pw", false),
       PROXY_TYPE_SOCKS5, "", "", "proxy_socks5::RecvProxyPacket|proxy disconnected"},
      {"socks5 connect refused", Script(ProxyScript::Kind::kSocks5, "", "", true), PROXY_TYPE_SOCKS5, "", "",
       "proxy_socks5::RecvProxyPacket|proxy disconnected"},
      {"socks5 user name over 255 bytes", Script(ProxyScript::Kind::kSocks5, "x", "y", false), PROXY_TYPE_SOCKS5,
       long_name.c_str(), "pw", "proxy_socks5::SendProxyPacket|credentials too long. user_len=256"},
      {"socks4 refused", Script(ProxyScript::Kind::kSocks4, "", "", true), PROXY_TYPE_SOCKS4, "", "",
       "proxy_socks4::RecvProxyPacket|proxy disconnected"},
      {"http 407", Script(ProxyScript::Kind::kHttp, "trader", "right", false), PROXY_TYPE_HTTP, "trader",
       "wrong", "proxy_http::RecvProxyPacket|proxy disconnected"},
      {"http 403", Script(ProxyScript::Kind::kHttp, "", "", true), PROXY_TYPE_HTTP, "", "",
       "proxy_http::RecvProxyPacket|proxy disconnected"},
  };
  for (const auto& c : cases) {
    ScriptedProxy proxy(c.script);
    ASSERT_TRUE(proxy.Start());
    const long id = DialThrough(proxy.Address(), c.type, c.user, c.pwd);
    EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED)) << c.name;
    EXPECT_TRUE(logs_.WaitFor(c.log_line)) << c.name << "\n" << logs_.Joined();
    // The connection logs this line before it changes the status, so it is present once
    // DISCONNECTED has been seen. The proxy's address ties it to this case, as logs_ collects over
    // the whole loop.
    EXPECT_TRUE(logs_.Contains("OnProxyStageChanged|proxy connect fail. addr=" + proxy.Address())) << c.name;
    EXPECT_EQ(client_.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_DISCONNECTED})) << c.name;
    // A refusal must leave no tunnel behind, and after the loop the server's accept count shows
    // that no case fell back to dialling it directly.
    EXPECT_EQ(proxy.Tunnels(), 0u) << c.name;
  }
  EXPECT_EQ(server_.AcceptCount(), 0u);
}

TEST_F(ProxyHandshakeTest, Socks4Granted) {
  ScriptedProxy proxy(Script(ProxyScript::Kind::kSocks4, "", "", false));
  ASSERT_TRUE(proxy.Start());
  const long id = DialThrough(proxy.Address(), PROXY_TYPE_SOCKS4, "ignored", "ignored");
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
  ExpectTunnelCarriesFrames(id);
  // SOCKS4 puts the port before the address. The single zero at the end closes an empty user id,
  // so the user given to DialThrough is not sent.
  EXPECT_EQ(proxy.Handshakes()[0], Bytes({4, 1}) + ServerPortBytes() + Bytes({127, 0, 0, 1, 0}));
}

TEST_F(ProxyHandshakeTest, SocksDestinationNameIsLookedUpThroughTheConnectionsResolver) {
  const std::string dst = "quotes.test:" + std::to_string(server_.port());
  // With answered false the lookup is made to fail, and request stays empty because that branch
  // does not compare it.
  struct Case {
    ProxyScript::Kind kind;
    enum_ProxyType type;
    bool answered;
    std::string request;  // the destination request as the proxy receives it
  };
  const Case cases[] = {
      {ProxyScript::Kind::kSocks4, PROXY_TYPE_SOCKS4, true, Bytes({4, 1}) + ServerPortBytes() + Bytes({127, 0, 0, 1, 0})},
      {ProxyScript::Kind::kSocks5, PROXY_TYPE_SOCKS5, true,
       Bytes({5, 2, 0, 2}) + Bytes({5, 1, 0, 1, 127, 0, 0, 1}) + ServerPortBytes()},
      {ProxyScript::Kind::kSocks5, PROXY_TYPE_SOCKS5, false, ""},
  };
  for (const Case& c : cases) {
    // Gives each case its own number: 21 for SOCKS4 answered, 31 for SOCKS5 answered and 30 for
    // SOCKS5 failed.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.answered);
    ScriptedProxy proxy(Script(c.kind, "", "", false));
    ASSERT_TRUE(proxy.Start());
    // Declared before the client whose connections use it, so it is destroyed after them.
    qrvl_testing::ScriptedResolver resolver;
    connection::ConnectionSettings settings;
    settings.resolver = resolver.Factory();
    qrvl_testing::NetfwClientHarness client(settings);
    const long id = client.Open();
    client.manager().SetProxyInfo(id, c.type, proxy.Address().c_str(), "", "");
    ASSERT_TRUE(client.manager().Connected(id, dst.c_str()));
    // The proxy itself is dialled by number; the lookup is the destination's, IPv4 only.
    ASSERT_TRUE(resolver.WaitForLookups(1));
    EXPECT_EQ(resolver.Lookups()[0].host, "quotes.test");
    EXPECT_TRUE(resolver.Lookups()[0].ipv4_only);
    if (c.answered) {
      // Port 0 is enough: the handshake takes just the address from the lookup, and the port in
      // the request comes from the destination string.
      resolver.Answer(0, qrvl_testing::ScriptedResolver::Loopback(0));
      ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
      EXPECT_EQ(proxy.Handshakes()[0], c.request);
    } else {
      // By now the connection to the proxy is up, so the failed lookup has to close an open link
      // and not just end a dial.
      resolver.Fail(0, boost::asio::error::host_not_found);
      ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_DISCONNECTED)) << logs_.Joined();
      EXPECT_EQ(client.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_DISCONNECTED}));
      EXPECT_TRUE(logs_.Contains("SendProxyPacket|proxy invalid dst addr=" + dst)) << logs_.Joined();
    }
    // Neither outcome may start a second lookup by itself.
    EXPECT_EQ(resolver.Lookups().size(), 1u);
  }
}

// Without a user the request is HTTP/1.1 with a User-Agent line; with one it is HTTP/1.0 with the
// Proxy-Authorization line instead. The comparison is exact, down to the blank line at the end.
TEST_F(ProxyHandshakeTest, HttpConnectWithAndWithoutCredentials) {
  struct Case {
    const char* user;
    const char* pwd;
    std::string request;
  } cases[] = {
      {"", "", "CONNECT " + server_.Address() + " HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n"},
      // base64("trader:") -- an empty password still sends the colon
      {"trader", "", "CONNECT " + server_.Address() + " HTTP/1.0\r\nProxy-Authorization:Basic dHJhZGVyOg==\r\n\r\n"},
  };
  for (const auto& c : cases) {
    ScriptedProxy proxy(Script(ProxyScript::Kind::kHttp, c.user, c.pwd, false));
    ASSERT_TRUE(proxy.Start());
    qrvl_testing::NetfwClientHarness client;
    const long id = client.Open();
    client.manager().SetProxyInfo(id, PROXY_TYPE_HTTP, proxy.Address().c_str(), c.user, c.pwd);
    client.manager().Connected(id, server_.Address().c_str());
    ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
    EXPECT_EQ(proxy.Handshakes()[0], c.request);
  }
}

TEST_F(ProxyHandshakeTest, HttpAcceptsAnySuccessStatusAndLeavesTunnelBytesAlone) {
  ProxyScript script = Script(ProxyScript::Kind::kHttp, "", "", false);
  // The additional header line lengthens the reply. Header bytes left unread would reach the frame
  // reader and spoil the echo below.
  script.http_success_line = "HTTP/1.1 200 OK\r\nProxy-agent: scripted/1.0";
  ScriptedProxy proxy(script);
  ASSERT_TRUE(proxy.Start());
  const long id = DialThrough(proxy.Address(), PROXY_TYPE_HTTP);
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
  ExpectTunnelCarriesFrames(id);
}

TEST_F(ProxyHandshakeTest, StalledProxyHitsTheDeadline) {
  ProxyScript script;
  // The proxy accepts the connection and then stays silent, so the TCP connect succeeds and it is
  // the handshake that has to run out of time.
  script.stall = true;
  ScriptedProxy proxy(script);
  ASSERT_TRUE(proxy.Start());
  netfw::connection::ConnectionSettings settings;
  settings.connect_deadline = std::chrono::milliseconds(200);
  qrvl_testing::NetfwClientHarness client(settings);
  const long id = client.Open();
  client.manager().SetProxyInfo(id, PROXY_TYPE_SOCKS5, proxy.Address().c_str(), "", "");
  // Set explicitly, because the rule that switches auto-reconnect on at the first connect
  // completion works once per process and an earlier test may have used it up.
  client.manager().SetAutoReconnect(id, true);
  client.manager().Connected(id, server_.Address().c_str());
  ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_DISCONNECTED, std::chrono::seconds(5)));
  EXPECT_TRUE(logs_.Contains("Connection::OnDeadline|connect deadline passed. addr=" + proxy.Address()))
      << logs_.Joined();
  // The normal reconnect rule follows: the next check dials again.
  client.Tick();
  // The first accept belongs to the stalled dial, so a second one proves the redial.
  ASSERT_TRUE(proxy.WaitForAccepts(2));
}

TEST_F(ProxyHandshakeTest, ProxyTypeNoneDialsTheServerDirectly) {
  const long id = client_.Open();
  // The address is well formed, so it is the type alone that keeps it from being dialled. Both log
  // lines come from the SetProxyInfo call itself, which is why they are checked without waiting.
  client_.manager().SetProxyInfo(id, PROXY_TYPE_NONE, "127.0.0.1:1", "", "");
  EXPECT_TRUE(logs_.Contains("ReCreateProxyPtr|create proxy_ptr  fail. "));
  EXPECT_TRUE(logs_.Contains("UpdateProxyInfo|invalid proxy_ptr null. "));
  client_.manager().Connected(id, server_.Address().c_str());
  ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED));
  ExpectTunnelCarriesFrames(id);
}

TEST(CreateProxyTest, KnownTypesOnly) {
  EXPECT_EQ(CreateProxy(PROXY_TYPE_NONE), nullptr);
  // 4 is one past PROXY_TYPE_SOCKS5, the highest type defined.
  EXPECT_EQ(CreateProxy(static_cast<enum_ProxyType>(4)), nullptr);
  for (enum_ProxyType type : {PROXY_TYPE_HTTP, PROXY_TYPE_SOCKS4, PROXY_TYPE_SOCKS5}) {
    auto proxy = CreateProxy(type);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetProxyType(), type);
    EXPECT_EQ(proxy->GetStage(), proxy_struct::PROXY_STAGE_NEW);
  }
}

// Uses a proxy object with no connection attached, so each failure has to come from the checks
// made before any byte is sent.
TEST(ConnectProxyTest, RefusesBeforeSendingAnything) {
  qrvl_testing::LogCapture logs;
  auto proxy = CreateProxy(PROXY_TYPE_SOCKS5);
  std::vector<int> stages;
  // Stages are recorded while ConnectProxy runs, so the vector can be compared as soon as the call
  // returns.
  proxy->SetStageCallback([&](proxy_struct::enum_ProxyStageType s) { stages.push_back(s); });
  proxy->SetProxyInfo("127.0.0.1:1080", "", "");
  proxy->SetDstAddr("10.0.0.1");  // no port
  EXPECT_FALSE(proxy->ConnectProxy());
  EXPECT_TRUE(logs.Contains("netfw::proxy::proxy_base::ConnectProxy|invalid addr. 10.0.0.1| proxy addr127.0.0.1:1080"));
  EXPECT_EQ(stages, std::vector<int>{proxy_struct::PROXY_STAGE_FAILED});

  // No connection to read and write on.
  proxy->SetDstAddr("10.0.0.1:443");
  EXPECT_FALSE(proxy->ConnectProxy());
  EXPECT_TRUE(logs.Contains("netfw::proxy::proxy_base::GetSocket|invalid connection ."));
  EXPECT_TRUE(logs.Contains("netfw::proxy::proxy_base::ConnectProxy|invalid socket. "));
  EXPECT_EQ(stages.size(), 1u) << "stage 5 is reported once";
}

}  // namespace
}  // namespace netfw::proxy
