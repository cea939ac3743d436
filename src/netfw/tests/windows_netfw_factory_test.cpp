/*
 * Walks one framework root through its whole life: creation, Init, UnInit, destruction and a fresh
 * start. The connection and HTTP managers exist only between Init and UnInit, while the
 * configuration manager is there from creation. Log lines captured on the way prove the shut-down
 * order, and a thread snapshot proves that nothing keeps running.
 */
#include "src/netfw/windows_netfw_factory.h"

#include "src/netfw/http/http_interfaces.h"
#include "src/netfw/socket/connection_manager_interface.h"
#include "src/netfw/tests/root_test_env.h"
#include "testing/framed_server/log_capture.h"
#include "testing/thread_snapshot.h"

namespace netfw {
namespace {

using RootTest = RootEnv;

TEST_F(RootTest, StartsAndShutsDownInOrderWithNoThreadLeft) {
  // Removes a root left by an earlier test, so that the snapshot is taken before this root starts
  // any thread.
  DestoryFactory();
  const qrvl_testing::ThreadSnapshot threads;
  qrvl_testing::LogCapture capture;
  auto* root = static_cast<WindowsNetfwFactory*>(GetNetfwFactory());
  EXPECT_EQ(root, GetNetfwFactory());
  EXPECT_NE(nullptr, root->GetConfigManager());
  EXPECT_EQ(nullptr, root->GetConnectionManager());
  EXPECT_EQ(nullptr, root->GetHttpManager());
  EXPECT_TRUE(root->UnInit());  // before Init: nothing happens
  EXPECT_FALSE(capture.Contains("UnInit|beg"));

  ASSERT_TRUE(root->Init());
  EXPECT_TRUE(root->initialised());
  EXPECT_TRUE(root->worker_running());
  ASSERT_NE(nullptr, root->GetConnectionManager());
  ASSERT_NE(nullptr, root->GetHttpManager());
  EXPECT_EQ(nullptr, root->GetService3());
  EXPECT_FALSE(threads.Started().empty());
  // The connection is never closed here, so UnInit has to cope with one that is still open.
  long id = -1;
  EXPECT_TRUE(root->GetConnectionManager()->Open(&id));
  // A repeated Init succeeds without starting again, hence the single beg line.
  EXPECT_TRUE(root->Init());
  EXPECT_EQ(1u, capture.Count("netfw::WindowsNetfwFactory::Init|beg"));

  ASSERT_TRUE(root->UnInit());
  EXPECT_FALSE(root->worker_running());
  EXPECT_EQ(nullptr, root->GetConnectionManager());
  EXPECT_EQ(nullptr, root->GetHttpManager());
  const std::vector<pid_t> left = threads.WaitUntilStartedThreadsGone();
  EXPECT_TRUE(left.empty()) << "threads left: " << qrvl_testing::ThreadList(left);
  // The order of the shut-down: connections, HTTP queues, then the I/O thread.
  const auto lines = capture.Lines();
  auto index = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
    return -1L;
  };
  const long http = index("netfw::http::HttpManager::UnInit|end");
  const long worker = index("|uninit work service");
  const long end = index("netfw::WindowsNetfwFactory::UnInit|end");
  // A missing line has index -1 and would pass as earlier than the others. Requiring the first to
  // be at least 0 makes the two comparisons below prove that the later lines exist as well.
  ASSERT_GE(http, 0) << capture.Joined();
  EXPECT_LT(http, worker);
  EXPECT_LT(worker, end);

  DestoryFactory();
  EXPECT_TRUE(capture.Contains("netfw::DestoryFactory|destroy"));
  DestoryFactory();  // no root: nothing
  NetfwFactory* fresh = GetNetfwFactory();
  EXPECT_EQ(nullptr, fresh->GetHttpManager());
  DestoryFactory();
}

}  // namespace
}  // namespace netfw
