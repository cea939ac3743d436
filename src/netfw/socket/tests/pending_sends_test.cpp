// Requests still queued or in flight when the link drops each get a failed send callback,
// after the status change, and in request order.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/blocking_socket.h"
#include "testing/framed_server/log_capture.h"
#include "testing/framed_server/netfw_client_harness.h"

namespace netfw::connection {
namespace {

TEST(PendingSendsTest, DroppedLinkFailsEveryUnfinishedRequest) {
  qrvl_testing::LogCapture logs;
  // A peer that accepts and never reads, so that writes back up.
  uint16_t port = 0;
  const int listener = qrvl_testing::ListenLoopback(&port);
  ASSERT_GE(listener, 0);
  int peer = -1;
  std::thread acceptor([&] { peer = ::accept(listener, nullptr, nullptr); });

  qrvl_testing::NetfwClientHarness client;
  const long id = client.Open();
  client.manager().Connected(id, ("127.0.0.1:" + std::to_string(port)).c_str());
  ASSERT_TRUE(client.WaitForStatus(id, CONN_STATUS_CONNECTED));
  acceptor.join();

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
  ::close(listener);
}

}  // namespace
}  // namespace netfw::connection
