// Dialling by host name: the lookup runs off the I/O thread, every address is tried in order,
// DisConn does not wait for a lookup, and whatever completes for a link that a later dial
// replaced changes nothing.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/blocking_socket.h"
#include "testing/framed_server/framed_server.h"
#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"
#include "testing/framed_server/scripted_resolver.h"

namespace netfw::connection {
namespace {

using qrvl_testing::FramedServer;
using qrvl_testing::ScriptedResolver;

constexpr char kDialLine[] = "Connection::Connect|ip=";

// A loopback listener nobody accepts from. With `backlog_full`, one client already fills its
// queue, so the kernel drops further handshakes and a connect to it stays pending.
class IdleListener {
 public:
  explicit IdleListener(bool backlog_full) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::listen(fd_, backlog_full ? 0 : 16) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port_ = ntohs(addr.sin_port);
    }
    if (backlog_full && port_ != 0) filler_ = qrvl_testing::ConnectTo("127.0.0.1", port_);
  }
  ~IdleListener() {
    if (filler_ >= 0) ::close(filler_);
    if (fd_ >= 0) ::close(fd_);
  }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  int filler_ = -1;
  uint16_t port_ = 0;
};

// Runs `call` on a thread of its own; false when it has not returned within ten seconds (the
// thread is then left behind, and the test has failed).
bool ReturnsPromptly(std::function<void()> call) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> returned = done->get_future();
  std::thread([call = std::move(call), done] {
    call();
    done->set_value();
  }).detach();
  return returned.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

class NameLookupTest : public ::testing::Test {
 protected:
  static ConnectionSettings WithResolver(ScriptedResolver& resolver) {
    ConnectionSettings settings;
    settings.resolver = resolver.Factory();
    return settings;
  }

  qrvl_testing::LogCapture logs_;
  FramedServer server_;
};

TEST_F(NameLookupTest, EveryAddressIsTriedInOrder) {
  ScriptedResolver resolver;
  qrvl_testing::NetfwClientHarness client(WithResolver(resolver));
  ASSERT_TRUE(server_.Start());
  // Nothing listens on the first address; the second is the server.
  uint16_t dead_port = 0;
  {
    FramedServer gone;
    ASSERT_TRUE(gone.Start());
    dead_port = gone.port();
  }
  const long id = client.Open();
  ASSERT_TRUE(client.manager().Connected(id, ("quotes.test:" + std::to_string(server_.port())).c_str()));
  ASSERT_TRUE(resolver.WaitForLookups(1));
  EXPECT_EQ(resolver.Lookups()[0].host, "quotes.test");
  EXPECT_EQ(resolver.Lookups()[0].port, server_.port());
  HostResolver::Endpoints endpoints = ScriptedResolver::Loopback(dead_port);
  endpoints.push_back(ScriptedResolver::Loopback(server_.port())[0]);
  resolver.Answer(0, endpoints);
  ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
  EXPECT_EQ(client.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_CONNECTED}));
  EXPECT_EQ(logs_.Count(kDialLine), 2u);
  EXPECT_TRUE(server_.WaitForAccepts(1));
}

TEST_F(NameLookupTest, UnresolvableHostFailsTheDialOnceAndIsRedialledByTheRules) {
  qrvl_testing::NetfwClientHarness client;
  const long id = client.Open();
  ASSERT_TRUE(client.manager().Connected(id, "quotes.invalid:443"));
  ASSERT_TRUE(client.WaitForStatusCount(id, 2)) << logs_.Joined();
  EXPECT_EQ(client.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_DISCONNECTED}));
  EXPECT_EQ(logs_.Count("Connection::Connect|connection exception. addr=quotes.invalid:443"), 1u);
  EXPECT_EQ(logs_.Count(kDialLine), 0u);
  // A failed dial switches auto-reconnect on; the check then redials four times at most.
  EXPECT_TRUE(client.manager().GetConnection(id)->IsAutoReconnect());
  for (size_t tick = 1; tick <= 6; ++tick) {
    client.Tick();
    const size_t dials = std::min<size_t>(tick, 4) + 1;
    ASSERT_TRUE(client.WaitForStatusCount(id, 2 * dials)) << tick;
  }
  client.Drain();
  EXPECT_EQ(logs_.Count("ConnectionManager::CheckConnection|reconnect, conn_id="), 6u);
  EXPECT_EQ(logs_.Count("Connection::ReConnect|"), 4u);
  EXPECT_EQ(logs_.Count("|connection exception. addr=quotes.invalid:443"), 5u);
  EXPECT_EQ(client.Statuses(id).size(), 10u);
  EXPECT_EQ(client.Statuses(id).back(), CONN_STATUS_DISCONNECTED);
}

TEST_F(NameLookupTest, SilentLookupDoesNotHoldUpDisConn) {
  ScriptedResolver resolver;
  qrvl_testing::NetfwClientHarness client(WithResolver(resolver));
  ASSERT_TRUE(server_.Start());
  const long id = client.Open();
  ASSERT_TRUE(client.manager().Connected(id, ("quotes.test:" + std::to_string(server_.port())).c_str()));
  ASSERT_TRUE(resolver.WaitForLookups(1));
  ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTING));
  // While the lookup hangs the I/O thread still runs other steps, and DisConn is one of them.
  ASSERT_TRUE(ReturnsPromptly([&] { client.worker().RunAndWait([] {}); })) << "the lookup holds the I/O thread";
  ASSERT_TRUE(ReturnsPromptly([&] { client.manager().DisConn(id); })) << "DisConn waited for the lookup";
  EXPECT_EQ(client.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_DISCONNECTED}));
  EXPECT_GE(resolver.Cancels(), 1u);
  EXPECT_FALSE(client.manager().GetConnection(id)->IsSocketOpen());

  // The answer arrives anyway: the abandoned dial stays abandoned.
  resolver.Answer(0, ScriptedResolver::Loopback(server_.port()));
  client.Drain();
  EXPECT_EQ(logs_.Count(kDialLine), 0u);
  EXPECT_EQ(client.Statuses(id).size(), 2u);
}

enum class Completion { kResolve, kConnect, kRead, kWrite };

TEST_F(NameLookupTest, CompletionsOfAReplacedLinkAreIgnored) {
  // Each case leaves one operation of the first link pending, replaces the link by a second
  // dial whose lookup is held open, lets the first link's completion arrive, then answers the
  // second lookup. A completion that acted on the live link would drop the second dial.
  const Completion kinds[] = {Completion::kResolve, Completion::kConnect, Completion::kRead, Completion::kWrite};
  ASSERT_TRUE(server_.Start());
  const std::string addr = "quotes.test:" + std::to_string(server_.port());
  for (Completion kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    ScriptedResolver resolver;
    qrvl_testing::NetfwClientHarness client(WithResolver(resolver));
    IdleListener idle(/*backlog_full=*/kind == Completion::kConnect);
    ASSERT_NE(idle.port(), 0);
    const size_t dials_before = logs_.Count(kDialLine);
    const long id = client.Open();
    ASSERT_TRUE(client.manager().Connected(id, addr.c_str()));
    ASSERT_TRUE(resolver.WaitForLookups(1));
    std::vector<int> expected = {CONN_STATUS_CONNECTING};
    size_t first_link_dials = 0;
    if (kind != Completion::kResolve) {
      resolver.Answer(0, ScriptedResolver::Loopback(idle.port()));
      first_link_dials = 1;
      if (kind == Completion::kConnect) {
        client.Drain();
        ASSERT_EQ(client.Statuses(id), expected) << "the connect was meant to hang";
      } else {
        ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED));
        expected.push_back(CONN_STATUS_CONNECTED);
        expected.push_back(CONN_STATUS_CONNECTING);
      }
    }
    if (kind == Completion::kWrite) {
      // More than the socket buffers hold for a peer that never reads: the write stays pending.
      const std::string frame = frame::BuildFrame(10020, std::string(16 * 1024 * 1024, 'w'));
      ASSERT_GE(client.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size())), 0);
      client.Drain();
      ASSERT_TRUE(client.SendResults().empty()) << "the write was meant to hang";
    }

    ASSERT_TRUE(client.manager().Connected(id, addr.c_str()));  // the second dial
    ASSERT_TRUE(resolver.WaitForLookups(2));
    if (kind == Completion::kResolve) resolver.Answer(0, ScriptedResolver::Loopback(server_.port()));
    client.Drain();  // the first link's completion has run
    EXPECT_EQ(client.Statuses(id), expected);
    EXPECT_EQ(logs_.Count(kDialLine) - dials_before, first_link_dials);

    resolver.Answer(1, ScriptedResolver::Loopback(server_.port()));
    ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
    expected.push_back(CONN_STATUS_CONNECTED);
    EXPECT_EQ(client.Statuses(id), expected);
    EXPECT_EQ(logs_.Count(kDialLine) - dials_before, first_link_dials + 1);
    if (kind == Completion::kWrite) {
      ASSERT_TRUE(client.WaitForSendResults(1));
      EXPECT_FALSE(client.SendResults()[0].second);
    }
    client.manager().Close(id);
  }
}

}  // namespace
}  // namespace netfw::connection
