// Dialling through real proxy programs from the system: tinyproxy for HTTP CONNECT and
// microsocks for SOCKS5 with a password.

#include <gtest/gtest.h>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/framed_server.h"
#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"
#include "testing/proxies/external_proxy.h"

namespace netfw::proxy {
namespace {

using qrvl_testing::ExternalProxy;

// Same arrangement as the scripted tests, but the handshake has to satisfy independent proxy
// programs. Each test is skipped where its program is not installed.
class SystemProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    server_.SetScript(qrvl_testing::FramedServer::Echo(20001));
  }

  // A failed ASSERT in here returns from this helper alone; the calling test carries on after it.
  void ExpectRoundTripThrough(uint16_t proxy_port, enum_ProxyType type, const char* user, const char* pwd) {
    const std::string proxy_addr = "127.0.0.1:" + std::to_string(proxy_port);
    const long id = client_.Open();
    client_.manager().SetProxyInfo(id, type, proxy_addr.c_str(), user, pwd);
    client_.manager().Connected(id, server_.Address().c_str());
    ASSERT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
    // 70000 is above 65535, so the body length needs more than 16 bits and the tunnel has to carry
    // a frame far larger than any handshake message.
    const std::string frame = frame::BuildFrame(10020, std::string(70000, 'q'));
    ASSERT_GE(client_.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size())), 0);
    ASSERT_TRUE(client_.WaitForFrames(1)) << logs_.Joined();
    EXPECT_EQ(client_.Frames()[0], frame::BuildFrame(20001, std::string(70000, 'q')));
  }

  qrvl_testing::LogCapture logs_;
  qrvl_testing::FramedServer server_;
  qrvl_testing::NetfwClientHarness client_;
};

TEST_F(SystemProxyTest, TinyproxyHttpConnect) {
  const std::string program = ExternalProxy::FindProgram("tinyproxy");
  if (program.empty()) GTEST_SKIP() << "tinyproxy is not installed; skipping the real HTTP CONNECT proxy";
  // Holds the configuration and the log file. It is declared before the proxy and so outlives the
  // process that uses them.
  qrvl_testing::TempDir dir;
  // Chosen before the program starts, because the port has to be written into its configuration.
  const uint16_t port = ExternalProxy::FreePort();
  // No ConnectPort line: CONNECT is allowed to every port.
  const std::string config = dir.Write("tinyproxy.conf", "Port " + std::to_string(port) +
                                                             "\nListen 127.0.0.1\nTimeout 60\nAllow 127.0.0.1\n"
                                                             "MaxClients 10\nLogLevel Critical\n"
                                                             "LogFile \"" + dir.path() + "/tinyproxy.log\"\n");
  ExternalProxy proxy;
  // The -d option keeps tinyproxy in the foreground, so the process started here is the proxy
  // itself and not a parent that exits at once.
  ASSERT_TRUE(proxy.Start(program, {"-d", "-c", config}, port)) << "tinyproxy did not start";
  ExpectRoundTripThrough(port, PROXY_TYPE_HTTP, "", "");
}

TEST_F(SystemProxyTest, MicrosocksSocks5WithPassword) {
  const std::string program = ExternalProxy::FindProgram("microsocks");
  if (program.empty()) GTEST_SKIP() << "microsocks is not installed; skipping the real SOCKS5 proxy";
  const uint16_t port = ExternalProxy::FreePort();
  ExternalProxy proxy;
  ASSERT_TRUE(proxy.Start(program, {"-i", "127.0.0.1", "-p", std::to_string(port), "-u", "trader", "-P", "s3cret"},
                          port))
      << "microsocks did not start";
  ExpectRoundTripThrough(port, PROXY_TYPE_SOCKS5, "trader", "s3cret");

  // The same proxy refuses a wrong password.
  const std::string proxy_addr = "127.0.0.1:" + std::to_string(port);
  // A second connection on the same client; statuses are kept by id, so the first one's CONNECTED
  // does not disturb the wait below.
  const long id = client_.Open();
  client_.manager().SetProxyInfo(id, PROXY_TYPE_SOCKS5, proxy_addr.c_str(), "trader", "wrong");
  client_.manager().Connected(id, server_.Address().c_str());
  EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED));
  // The successful dial logged a different text for this address, so this line can come only from
  // the wrong password.
  EXPECT_TRUE(logs_.Contains("OnProxyStageChanged|proxy connect fail. addr=" + proxy_addr));
}

}  // namespace
}  // namespace netfw::proxy
