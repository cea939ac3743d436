// Frames over a real loopback link: round trips, the Send header, and every injected fault.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <map>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/framed_server.h"
#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"

namespace netfw::connection {
namespace {

using qrvl_testing::FramedServer;

// On Linux ru_maxrss is in kilobytes. It is a high-water mark that does not fall when memory is
// freed, so a brief large allocation still shows if its pages were touched.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class FramedConnectionTest : public ::testing::Test {
 protected:
  // The accept count is read before dialling, so the wait is for this connection and not an
  // earlier one. That matters where a test connects to the same server repeatedly.
  long ConnectTo(FramedServer& server) {
    const size_t accepted = server.AcceptCount();
    const long id = client_.Open();
    EXPECT_TRUE(client_.manager().Connected(id, server.Address().c_str()));
    EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_CONNECTED)) << logs_.Joined();
    // Pushes need the server side of the link too.
    EXPECT_TRUE(server.WaitForAccepts(accepted + 1));
    return id;
  }

  qrvl_testing::LogCapture logs_;
  FramedServer server_;
  qrvl_testing::NetfwClientHarness client_;
};

TEST_F(FramedConnectionTest, QuoteFramesRoundTripWhole) {
  ASSERT_TRUE(server_.Start());
  server_.SetScript(FramedServer::Echo(20001));
  const long id = ConnectTo(server_);
  EXPECT_EQ(client_.Statuses(id), (std::vector<int>{CONN_STATUS_CONNECTING, CONN_STATUS_CONNECTED}));

  std::string big(1024 * 1024, '\0');
  // Because 7 is odd, the pattern runs through all 256 byte values, zero included, before it
  // repeats. Text handling or a shifted copy would show up in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  const std::string payloads[] = {std::string(), std::string(100, 'x'), big};
  for (const std::string& payload : payloads) {
    const std::string frame = frame::BuildFrame(10020, payload);
    // DirectSend puts the bytes on the wire as given, so the caller builds the complete frame.
    EXPECT_GE(client_.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size())), 0);
  }
  ASSERT_TRUE(client_.WaitForFrames(3)) << logs_.Joined();
  const auto received = client_.Frames();
  const auto sent = server_.Frames();
  ASSERT_EQ(sent.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].type, 10020);
    EXPECT_TRUE(sent[i].trailer_ok);
    EXPECT_EQ(sent[i].payload, payloads[i]);
    // The receive callback gets the whole frame, head included.
    EXPECT_EQ(received[i], frame::BuildFrame(20001, payloads[i])) << "frame " << i;
  }
  // An echo can arrive before the completion of its own send is reported, so the results need a
  // separate wait.
  ASSERT_TRUE(client_.WaitForSendResults(3));
  for (const auto& result : client_.SendResults()) EXPECT_TRUE(result.second);
}

// Send returns a request id and writes the same id into the header, which the server here is set
// to parse. Consecutive sends get consecutive ids, and the completions report them in that order.
TEST_F(FramedConnectionTest, SendPrefixesTheFrameworkHeader) {
  FramedServer server(FramedServer::InboundFormat::kSendHeader);
  ASSERT_TRUE(server.Start());
  const long id = ConnectTo(server);
  const long first = client_.manager().Send(id, "ping", 4);
  // The temporary string dies at the end of this statement, so the payload check below relies on
  // Send having finished with the caller's buffer when it returns.
  const long second = client_.manager().Send(id, std::string(1500, 'p').data(), 1500);
  ASSERT_GE(first, 0);
  EXPECT_EQ(second, first + 1);
  ASSERT_TRUE(server.WaitForFrames(2));
  const auto frames = server.Frames();
  EXPECT_EQ(frames[0].req_id, first);
  EXPECT_EQ(frames[0].payload, "ping");
  EXPECT_EQ(frames[1].req_id, second);
  EXPECT_EQ(frames[1].payload, std::string(1500, 'p'));
  ASSERT_TRUE(client_.WaitForSendResults(2));
  EXPECT_EQ(client_.SendResults(), (std::vector<std::pair<long, bool>>{{first, true}, {second, true}}));
}

// Covers three refusals, each returning -1: a connection that was opened but not dialled, a length
// of zero, and an unknown id.
TEST_F(FramedConnectionTest, SendsAreRefusedWithoutDataOrLink) {
  ASSERT_TRUE(server_.Start());
  const long id = client_.Open();
  EXPECT_EQ(client_.manager().DirectSend(id, "abc", 3), -1);
  EXPECT_TRUE(logs_.Contains("Connection::DirectSend|invalid send,conn is not connected!"));
  EXPECT_EQ(client_.manager().Send(id, "abc", 0), -1);
  EXPECT_TRUE(logs_.Contains("ConnectionManager::Send|invalid args. conn_id="));
  EXPECT_EQ(client_.manager().Send(id + 1000, "abc", 3), -1);
  EXPECT_TRUE(logs_.Contains("ConnectionManager::Send|not found. conn_id="));
  // A refused send gets no completion. The drain gives a stray one time to arrive before the list
  // is checked.
  client_.Drain();
  EXPECT_TRUE(client_.SendResults().empty());
}

struct FaultCase {
  FramedServer::Fault fault;
  const char* log_line;
};

// Each case has its own server and connection while the client is shared, so a fault must end one
// link without harming the next. The log line is matched as a substring, which allows for changing
// parts such as the address.
TEST_F(FramedConnectionTest, EveryInjectedFaultDisconnectsWithALogLine) {
  const FaultCase cases[] = {
      {FramedServer::Fault::kBadFlag, "HandleHeadData|read msg content error. flag=0, body_len=9,type=10020"},
      {FramedServer::Fault::kShortBody, "HandleHeadData|read buff length error. trans=12, body_len=3"},
      {FramedServer::Fault::kBadTrailer, "HandleBodyData|check the msg error. tail length = "},
      {FramedServer::Fault::kHugeLength, "HandleHeadData|body length over cap. body_len=2147483632"},
      {FramedServer::Fault::kClose, "HandleHeadData|read fail. addr="},
      {FramedServer::Fault::kCloseMidFrame, "HandleHeadData|read fail. addr="},
      {FramedServer::Fault::kReset, "error=Connection reset by peer"},
  };
  const long peak_before = PeakRssKb();
  for (const auto& c : cases) {
    FramedServer server;
    ASSERT_TRUE(server.Start());
    const long id = ConnectTo(server);
    // The fault is set only once the link is up, so the disconnect comes from the fault and not
    // from a failed dial.
    server.InjectFault(c.fault);
    EXPECT_TRUE(client_.WaitForStatus(id, CONN_STATUS_DISCONNECTED)) << c.log_line;
    EXPECT_TRUE(logs_.WaitFor(c.log_line)) << c.log_line << "\n" << logs_.Joined();
    EXPECT_FALSE(client_.manager().IsConnConnected(id));
    // No fault may make the client allocate what the peer announces.
    EXPECT_LT(PeakRssKb() - peak_before, 64 * 1024) << c.log_line;
  }
  EXPECT_TRUE(client_.Frames().empty());
}

// The cap applies to the body length, which counts the 4-byte trailer. A payload of 1020 gives
// 1024 and passes; 1021 gives 1025, so the link is dropped and the frame count stays at one.
TEST_F(FramedConnectionTest, BodyAboveTheConfiguredCapIsNotRead) {
  ConnectionSettings settings;
  settings.max_body_length = 1024;
  qrvl_testing::NetfwClientHarness client(settings);
  ASSERT_TRUE(server_.Start());
  const long id = client.Open();
  client.manager().Connected(id, server_.Address().c_str());
  ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED));
  ASSERT_TRUE(server_.WaitForAccepts(1));
  ASSERT_TRUE(server_.Push(frame::BuildFrame(1, std::string(1020, 'a'))));  // body 1024: allowed
  ASSERT_TRUE(client.WaitForFrames(1));
  ASSERT_TRUE(server_.Push(frame::BuildFrame(1, std::string(1021, 'a'))));
  EXPECT_TRUE(client.WaitForStatus(id, CONN_STATUS_DISCONNECTED));
  EXPECT_TRUE(logs_.Contains("body length over cap. body_len=1025, cap=1024")) << logs_.Joined();
  EXPECT_EQ(client.Frames().size(), 1u);
}

// Frame a is 12 + 5 + 4 = 21 bytes. The first write ends inside its head; the second carries the
// other 16 bytes plus 15 of frame b, which is its head and 3 payload bytes. The third write holds
// the rest.
TEST_F(FramedConnectionTest, FramesSplitAcrossWritesAreDeliveredWhole) {
  ASSERT_TRUE(server_.Start());
  const long id = ConnectTo(server_);
  const std::string a = frame::BuildFrame(7, "first"), b = frame::BuildFrame(8, std::string(5000, 'b'));
  const std::string stream = a + b;
  ASSERT_TRUE(server_.Push(stream.substr(0, 5)));
  ASSERT_TRUE(server_.Push(stream.substr(5, a.size() + 10)));
  ASSERT_TRUE(server_.Push(stream.substr(5 + a.size() + 10)));
  ASSERT_TRUE(client_.WaitForFrames(2));
  EXPECT_EQ(client_.Frames(), (std::vector<std::string>{a, b}));
  EXPECT_TRUE(client_.manager().IsConnConnected(id));
}

TEST_F(FramedConnectionTest, DisConnFromAnotherThreadReportsBeforeReturning) {
  ASSERT_TRUE(server_.Start());
  const long id = ConnectTo(server_);
  // DisConn ends the link but keeps the connection in the table, so the first Close still succeeds
  // and only the second one fails.
  client_.manager().DisConn(id);
  EXPECT_EQ(client_.Statuses(id).back(), CONN_STATUS_DISCONNECTED);
  EXPECT_EQ(client_.manager().DirectSend(id, "abc", 3), -1);
  EXPECT_TRUE(client_.manager().Close(id));
  EXPECT_FALSE(client_.manager().Close(id));
  EXPECT_TRUE(logs_.Contains("ConnectionManager::Close|release connection. conn_id=")) << logs_.Joined();
}

TEST_F(FramedConnectionTest, CloseDuringTrafficLeavesNothingBehind) {
  // Close from the test thread while the I/O thread is reading, writing and calling back; the
  // sanitizer passes of this suite catch a step that outlives its connection.
  ASSERT_TRUE(server_.Start());
  server_.SetScript(FramedServer::Echo(20001));
  const std::string frame = frame::BuildFrame(10020, std::string(30000, 'c'));
  for (int round = 0; round < 20; ++round) {
    const long id = ConnectTo(server_);
    for (int i = 0; i < 10; ++i) {
      client_.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size()));
    }
    // An unrequested frame gives the client something to read while its own sends are still being
    // written.
    server_.Push(frame::BuildFrame(7, std::string(50000, 'p')));
    EXPECT_TRUE(client_.manager().Close(id));
    EXPECT_EQ(client_.Statuses(id).back(), CONN_STATUS_DISCONNECTED) << round;
    EXPECT_EQ(client_.manager().DirectSend(id, frame.data(), 10), -1);
  }
  client_.Drain();
  // Every request accepted got exactly one completion.
  std::map<long, int> completions;
  for (const auto& result : client_.SendResults()) ++completions[result.first];
  // 20 rounds of 10 sends make 200 ids. Reaching that number shows that every send was accepted
  // and that ids do not repeat across connections.
  EXPECT_EQ(completions.size(), 200u);
  for (const auto& entry : completions) EXPECT_EQ(entry.second, 1) << entry.first;
}

}  // namespace
}  // namespace netfw::connection
