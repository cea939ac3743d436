// The connection's worker-only methods check their thread in debug builds: a call from any
// other thread aborts, a restarted worker takes the checks over, and a task that RunAndWait runs
// inline (worker stopped) counts as on the worker.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/threading/thread_checker.h"
#include "src/netfw/socket/connection.h"
#include "src/netfw/socket/io_worker.h"

namespace netfw::connection {
namespace {

TEST(WorkerThreadChecksTest, TheCheckerFollowsTheWorkerThread) {
  IoWorker worker;
  ASSERT_TRUE(worker.Start());
  bool on_worker = false;
  worker.RunAndWait([&] { on_worker = worker.thread_checker().CalledOnValidThread(); });
  EXPECT_TRUE(on_worker);
  EXPECT_FALSE(worker.thread_checker().CalledOnValidThread());

  worker.Stop();
  bool inline_task = false;
  worker.RunAndWait([&] { inline_task = worker.thread_checker().CalledOnValidThread(); });
  EXPECT_TRUE(inline_task) << "a task run inline stands in for the stopped worker";
  bool other = true;
  std::thread([&] { worker.RunAndWait([&] { other = worker.thread_checker().CalledOnValidThread(); }); }).join();
  EXPECT_TRUE(other) << "the next inline task, from another thread, too";

  ASSERT_TRUE(worker.Start());
  on_worker = false;
  worker.RunAndWait([&] { on_worker = worker.thread_checker().CalledOnValidThread(); });
  EXPECT_TRUE(on_worker) << "the restarted worker is a new thread";
  EXPECT_FALSE(worker.thread_checker().CalledOnValidThread());
  worker.Stop();
}

TEST(WorkerThreadChecksDeathTest, WorkerOnlyCallsFromAnotherThreadAbort) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  IoWorker worker;
  ASSERT_TRUE(worker.Start());
  std::shared_ptr<Connection> connection = Connection::Create(&worker, ConnectionSettings());
  char byte = 0;
  // On the worker the calls are allowed (and refused for want of a socket).
  bool accepted = true;
  worker.RunAndWait([&] {
    accepted = connection->AsyncReadExactly(&byte, 1, nullptr) || connection->AsyncWriteAll(&byte, 1, nullptr) ||
               connection->AsyncResolveIpv4("quotes.test", nullptr);
  });
  EXPECT_FALSE(accepted);
  EXPECT_DEATH(connection->AsyncReadExactly(&byte, 1, nullptr), "called on the wrong thread");
  EXPECT_DEATH(connection->AsyncWriteAll(&byte, 1, nullptr), "called on the wrong thread");
  EXPECT_DEATH(connection->AsyncResolveIpv4("quotes.test", nullptr), "called on the wrong thread");

  worker.Stop();
  ASSERT_TRUE(worker.Start());
  worker.RunAndWait([&] { accepted = connection->AsyncReadExactly(&byte, 1, nullptr); });
  EXPECT_FALSE(accepted);
  EXPECT_DEATH(connection->AsyncReadExactly(&byte, 1, nullptr), "called on the wrong thread");
  worker.Stop();
#endif
}

}  // namespace
}  // namespace netfw::connection
