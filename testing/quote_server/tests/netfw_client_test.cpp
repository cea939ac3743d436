// The framework's own connection against the quote server: the two sides agree on the frame
// head and trailer in both directions, and a fault the server injects ends the link.

#include <gtest/gtest.h>

#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/tests/wire_reader.h"

namespace qrvl_testing::quote {
namespace {

TEST(QuoteServerNetfwClientTest, FrameworkConnectionTalksToTheServer) {
  LogCapture logs;
  QuoteServer server;
  ASSERT_TRUE(server.Start());
  NetfwClientHarness client;
  const long id = client.Open();
  ASSERT_TRUE(client.manager().Connected(id, server.Address().c_str()));
  // The frames below are sent only once the link is up.
  ASSERT_TRUE(client.WaitForStatus(id, netfw::CONN_STATUS_CONNECTED)) << logs.Joined();

  const std::string sends[] = {
      ClientFrame(kMsgLogin, 1, 0, 93000, 0, "Version=1.20\nUserName=olh_qhamqp\nPassword=sek_tandor_qlm"),
      ClientFrame(kMsgCommand, 0, 0, 93000, kCmdFileInfo, "GlobalInfo.dat=?"),
      ClientFrame(kMsgSubscribe, 5, 0, 93000, 0, "100600000=+100"),
  };
  // ClientFrame has already added head and trailer, so the bytes go out as they are.
  for (const std::string& frame : sends) {
    ASSERT_GE(client.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size())), 0);
  }
  // One answer is expected per request, in the order sent. The subscription is answered with a
  // snapshot at once, as no Tick has run yet.
  ASSERT_TRUE(client.WaitForFrames(3)) << logs.Joined();
  const std::vector<std::string> received = client.Frames();
  const test::WireFrame login = test::ReadWireFrame(received[0]);
  ASSERT_TRUE(login.ok);
  EXPECT_EQ(login.type, kMsgLogin);
  EXPECT_EQ(login.I32(12), kLoginAccepted);
  const test::WireFrame info = test::ReadWireFrame(received[1]);
  EXPECT_EQ(info.I32(12), kCmdFileInfo);
  // The size follows the 16-byte reply head and the 64-byte name field, hence offset 80.
  EXPECT_EQ(info.I32(80), 16);
  EXPECT_EQ(test::ReadWireFrame(received[2]).type, 100);
  // The replies showed the server-to-client direction; this checks the other one, as the server
  // parsed it.
  for (const ClientMessage& m : server.Frames()) {
    EXPECT_TRUE(m.trailer_ok);
    EXPECT_TRUE(m.well_formed);
  }

  server.Tick();
  // A fourth frame shows that the link still works just before the fault, so the disconnect can be
  // put down to the bad trailer.
  ASSERT_TRUE(client.WaitForFrames(4));
  server.InjectFault(QuoteServer::Fault::kBadTrailer);
  EXPECT_TRUE(client.WaitForStatus(id, netfw::CONN_STATUS_DISCONNECTED));
  // The log line ties the disconnect to the framework's own check of the frame's tail.
  EXPECT_TRUE(logs.WaitFor("HandleBodyData|check the msg error. tail length = ")) << logs.Joined();
}

}  // namespace
}  // namespace qrvl_testing::quote
