// wss: the server's certificate must chain to the given CA and name the host in the URL.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "push/sio/tests/sio_fixture.h"
#include "testing/http_server/test_ca.h"

namespace sio_test {
namespace {

class SioTlsTest : public SioFixture {
 protected:
  std::string WriteCa(const std::string& pem) {
    char path[] = "/tmp/sio_tls_ca_XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << pem;
    files_.push_back(path);
    return path;
  }
  void TearDown() override {
    SioFixture::TearDown();
    for (const auto& f : files_) std::remove(f.c_str());
  }
  std::vector<std::string> files_;
};

TEST_F(SioTlsTest, ConnectsOnlyToACertificateOfTheGivenCaForTheUrlsHost) {
  const qrvl_testing::TestCa other_ca = qrvl_testing::MakeTestCa();
  ASSERT_TRUE(other_ca.ok);
  struct Case {
    const char* what;
    const char* server_names;
    bool right_ca;
    const char* host;
    bool connects;
  };
  const Case cases[] = {
      {"address in the certificate", qrvl_testing::kTestServerNames, true, "127.0.0.1", true},
      {"name in the certificate", qrvl_testing::kTestServerNames, true, "localhost", true},
      {"certificate for another host", "DNS:push.example.test", true, "127.0.0.1", false},
      {"unknown CA", qrvl_testing::kTestServerNames, false, "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto options = ServerOptions();
    options.tls = true;
    options.server_names = c.server_names;
    qrvl_testing::PushServer server(options);
    ASSERT_TRUE(server.Start());
    auto client_options = ClientOptions();
    client_options.ca_file = WriteCa(c.right_ca ? server.CaPem() : other_ca.ca_cert_pem);
    Recorder recorder;  // outlives the client, whose listeners write to it
    sio::Client client(client_options);
    recorder.Attach(&client, client.socket("/client"), {"push_event"});
    const std::string url = "https://" + std::string(c.host) + ":" + std::to_string(server.port());
    ASSERT_TRUE(client.Connect(url, {{"userId", "MQ=="}}));
    if (c.connects) {
      ASSERT_TRUE(server.WaitForNamespace(1, "/client"));
      ASSERT_TRUE(recorder.WaitForOpens(2));
      ASSERT_EQ(server.Push("/client", "push_event", "over tls"), 1);
      ASSERT_TRUE(recorder.WaitForEvents(1));
      EXPECT_EQ(recorder.Events().at(0).text, "over tls");
      EXPECT_EQ(recorder.Fails(), 0);
    } else {
      ASSERT_TRUE(recorder.WaitForFails(1));
      EXPECT_TRUE(recorder.Opens().empty());
      EXPECT_TRUE(server.Clients().empty());
    }
  }
}

}  // namespace
}  // namespace sio_test
