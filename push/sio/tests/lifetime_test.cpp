// Ending the client at awkward moments: it always ends its link and thread, waits for a listener
// that is running, and no listener runs once Close has returned.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "push/sio/tests/sio_fixture.h"
#include "testing/thread_snapshot.h"

namespace sio_test {
namespace {

class SioLifetimeTest : public SioFixture {};

TEST_F(SioLifetimeTest, DeletingTheClientEndsTheLinkInEveryState) {
  enum class Moment { kHandshake, kAwaitingOpen, kOpen, kReconnectWait };
  struct Case {
    const char* what;
    Moment moment;
  };
  const Case cases[] = {
      {"during the handshake", Moment::kHandshake},
      {"waiting for the open packet", Moment::kAwaitingOpen},
      {"with the link open", Moment::kOpen},
      {"waiting to reconnect", Moment::kReconnectWait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qrvl_testing::PushServer server(ServerOptions());
    ASSERT_TRUE(server.Start());
    if (c.moment == Moment::kAwaitingOpen) server.SetFaults({false, true, false, false});
    auto client = std::make_unique<sio::Client>(ClientOptions());
    Recorder recorder;
    recorder.Attach(client.get(), client->socket("/client"), {"push_event"});
    ASSERT_TRUE(client->Connect(server.BaseUrl(), {}));
    if (c.moment == Moment::kAwaitingOpen) {
      ASSERT_TRUE(server.WaitForClients(1));
    }
    if (c.moment == Moment::kOpen || c.moment == Moment::kReconnectWait) {
      ASSERT_TRUE(recorder.WaitForOpens(2));
    }
    if (c.moment == Moment::kReconnectWait) {
      ASSERT_EQ(server.DropAll(), 1);
      ASSERT_TRUE(recorder.WaitForCloses(1));
    }
    client.reset();
    // Whatever had reached the server is gone from it.
    for (const auto& r : server.Clients()) {
      EXPECT_TRUE(server.WaitForDisconnect(r.id));
    }
    if (c.moment == Moment::kOpen) {
      EXPECT_EQ(recorder.Closes(), std::vector<sio::CloseReason>{sio::CloseReason::kNormal});
    }
  }
}

TEST_F(SioLifetimeTest, DeletingFromAnotherThreadWaitsForARunningListener) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> listener_done{false};
  recorder_.SetOnEvent([&](const sio::Event&) {
    entered.set_value();
    released.wait();
    listener_done = true;
  });
  ASSERT_EQ(server_->Push("/client", "push_event", "hold"), 1);
  ASSERT_EQ(entered.get_future().wait_for(kWait), std::future_status::ready);

  std::atomic<bool> done_when_deleted{false};
  std::thread deleter([&] {
    client_.reset();
    done_when_deleted = listener_done.load();
  });
  release.set_value();
  deleter.join();
  EXPECT_TRUE(done_when_deleted);
}

TEST_F(SioLifetimeTest, AListenerMayDeleteItsOwnClient) {
  StartServer(ServerOptions());
  const qrvl_testing::ThreadSnapshot before_client;
  ConnectAndOpen();
  // Its own listener, touching nothing of the fixture once the client is gone: the test may end
  // while the listener returns.
  auto deleted = std::make_shared<std::promise<void>>();
  std::future<void> done = deleted->get_future();
  socket_->On("push_event", [this, deleted](const sio::Event&) {
    client_.reset();  // on the client's own thread: must neither deadlock nor crash
    deleted->set_value();
  });
  ASSERT_EQ(server_->Push("/client", "push_event", "bye"), 1);
  ASSERT_EQ(done.wait_for(kWait), std::future_status::ready);
  EXPECT_TRUE(server_->WaitForDisconnect(1));
  // The client's thread, let go to end by itself, does end: one still running when the program
  // exits holds its logging's per-thread data, which the leak check reports.
  const std::vector<pid_t> left = before_client.WaitUntilStartedThreadsGone();
  EXPECT_TRUE(left.empty()) << "still running: " << qrvl_testing::ThreadList(left);
}

TEST_F(SioLifetimeTest, NoListenerRunsAfterCloseReturns) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  std::atomic<bool> closed{false};
  std::atomic<int> late{0};
  std::atomic<int> heard{0};
  recorder_.SetOnEvent([&](const sio::Event&) {
    if (closed) ++late;
    ++heard;
  });
  client_->SetCloseListener([&](sio::CloseReason) {
    if (closed) ++late;
  });
  // Events stream in while Close runs on this thread.
  std::thread pusher([&] {
    for (int i = 0; i < 2000 && server_->Push("/client", "push_event", "x") == 1; ++i) {
    }
  });
  ASSERT_TRUE(recorder_.WaitUntil([&] { return heard > 100; }));
  client_->Close();
  closed = true;
  pusher.join();
  EXPECT_EQ(late, 0);
}

TEST_F(SioLifetimeTest, AClosedClientConnectsAgainWithItsSockets) {
  StartServer(ServerOptions());
  ConnectAndOpen();
  client_->Close();
  ASSERT_TRUE(server_->WaitForDisconnect(1));
  recorder_.Attach(client_.get(), socket_, {"push_event"});  // Close removed the listeners
  ASSERT_TRUE(client_->Connect(server_->BaseUrl(), {{"userId", "MQ=="}}));
  EXPECT_FALSE(client_->Connect(server_->BaseUrl(), {}));  // one link at a time
  ASSERT_TRUE(server_->WaitForNamespace(2, "/client"));
  ASSERT_EQ(server_->Push("/client", "push_event", "again"), 1);
  ASSERT_TRUE(recorder_.WaitForEvents(1));
  EXPECT_EQ(recorder_.Events().at(0).text, "again");
}

}  // namespace
}  // namespace sio_test
