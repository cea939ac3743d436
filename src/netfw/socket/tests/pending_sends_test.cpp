// Requests still queued or in flight when the link drops each get a failed send callback,
// after the status change, and in request order.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/blocking_socket.h"
#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"

namespace netfw::connection {
namespace {

TEST(PendingSendsTest, DroppedLinkFailsEveryUnfinishedRequest) {
  qrvl_testing::LogCapture logs;
  ConnectionSettings settings;
  settings.max_queued_send_bytes = 64 * 1024 * 1024;  // this test wants the backlog
  qrvl_testing::NetfwClientHarness client(settings);
  // A peer that accepts and never reads, so that writes back up.
  int peer = -1;
  const long id = client.OpenToRawPeer(&peer);
  ASSERT_GE(id, 0);

  const std::string frame = frame::BuildFrame(10020, std::string(1024 * 1024, 'w'));
  std::vector<long> ids;
  for (int i = 0; i < 24; ++i) {
    ids.push_back(client.manager().DirectSend(id, frame.data(), static_cast<unsigned int>(frame.size())));
    ASSERT_GE(ids.back(), 0);
  }
  client.Drain();
  client.manager().DisConn(id);
  ASSERT_TRUE(client.WaitForSendResults(ids.size())) << logs.Joined();

  const auto results = client.SendResults();
  ASSERT_EQ(results.size(), ids.size());
  size_t failed = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].first, ids[i]) << "completions out of request order";
    if (!results[i].second) ++failed;
    // Once one failed, every later one failed too.
    if (i > 0 && !results[i - 1].second) {
      EXPECT_FALSE(results[i].second) << i;
    }
  }
  EXPECT_GT(failed, 0u) << "24 MiB cannot all fit into the socket buffers of a peer that never reads";
  EXPECT_EQ(client.Statuses(id).back(), CONN_STATUS_DISCONNECTED);
  ::close(peer);
}

// A peer that never reads holds the client's send backlog at the limit: Send and DirectSend
// refuse past it with one log line per episode, and accept again once the peer reads the
// backlog below half of the limit.
TEST(PendingSendsTest, BacklogPastTheLimitIsRefusedUntilItDrainsBelowHalf) {
  // Well above what the kernel can take off the backlog on loopback (the send buffer grows to
  // 4 MiB with the window there), so only the peer's reading can bring it below half.
  ConnectionSettings settings;
  settings.max_queued_send_bytes = 16 * 1024 * 1024;
  const std::size_t limit = settings.max_queued_send_bytes;
  const std::string payload(64 * 1024, 'q');
  const std::string quote_frame = frame::BuildFrame(10020, payload);
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "DirectSend" : "Send");
    qrvl_testing::LogCapture logs;
    qrvl_testing::NetfwClientHarness client(settings);
    int peer = -1;
    const long id = client.OpenToRawPeer(&peer);
    ASSERT_GE(id, 0);
    std::shared_ptr<Connection> conn = client.manager().GetConnection(id);
    ASSERT_TRUE(conn);
    auto send = [&] {
      return direct ? client.manager().DirectSend(id, quote_frame.data(),
                                                  static_cast<unsigned int>(quote_frame.size()))
                    : client.manager().Send(id, payload.data(),
                                            static_cast<unsigned int>(payload.size()));
    };
    const std::size_t frame_bytes = direct ? quote_frame.size() : payload.size() + 12;

    // Far more than the socket buffers and the limit together could take.
    size_t accepted = 0, refused = 0;
    std::size_t peak = 0;
    for (int i = 0; i < 4096; ++i) {
      if (send() >= 0) {
        ASSERT_EQ(0u, refused) << "accepted again while the peer reads nothing";
        ++accepted;
      } else {
        ++refused;
      }
      peak = std::max(peak, conn->QueuedSendBytes());
    }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(accepted, 0u);
    EXPECT_LE(peak, limit + frame_bytes);
    EXPECT_GT(conn->QueuedSendBytes(), limit / 2);
    EXPECT_EQ(1u, logs.Count("send queue full")) << logs.Joined();

    // The peer reads everything; the backlog drains and sends are taken again.
    std::thread reader([peer] {
      char buf[65536];
      while (::read(peer, buf, sizeof buf) > 0) {
      }
    });
    ASSERT_TRUE(client.WaitForSendResults(accepted, std::chrono::seconds(30)));
    EXPECT_EQ(0u, conn->QueuedSendBytes());
    EXPECT_GE(send(), 0);
    EXPECT_TRUE(logs.Contains("accepting again")) << logs.Joined();
    EXPECT_EQ(1u, logs.Count("send queue full"));

    client.manager().DisConn(id);
    ::shutdown(peer, SHUT_RDWR);
    reader.join();
    ::close(peer);
  }
}

}  // namespace
}  // namespace netfw::connection
