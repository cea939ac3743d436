/*
 * Checks where steps run on the I/O worker: on its thread while it is started, and inline on the
 * caller's thread before Start or after Stop. It also covers a step that throws and a second
 * start.
 */
#include "src/netfw/socket/io_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include <boost/asio/post.hpp>

#include "testing/framed_server/log_capture.h"

namespace netfw {
namespace {

TEST(IoWorkerTest, RunAndWaitRunsOnTheWorkerAndInlineWhenStopped) {
  IoWorker worker;
  std::thread::id ran_on;
  worker.RunAndWait([&] { ran_on = std::this_thread::get_id(); });
  EXPECT_EQ(ran_on, std::this_thread::get_id()) << "not started: inline";

  ASSERT_TRUE(worker.Start());
  EXPECT_FALSE(worker.Start());
  worker.RunAndWait([&] {
    ran_on = std::this_thread::get_id();
    EXPECT_TRUE(worker.IsCurrentThread());
    bool nested = false;
    worker.RunAndWait([&] { nested = true; });  // on the worker: inline, no deadlock
    EXPECT_TRUE(nested);
  });
  EXPECT_NE(ran_on, std::this_thread::get_id());

  worker.Stop();
  EXPECT_FALSE(worker.IsRunning());
  worker.RunAndWait([&] { ran_on = std::this_thread::get_id(); });
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(IoWorkerTest, AThrowingStepDoesNotEndTheThread) {
  qrvl_testing::LogCapture logs;
  IoWorker worker;
  ASSERT_TRUE(worker.Start());
  // This step is queued before the RunAndWait step, so the later one can only run on the worker if
  // the thread survived the exception.
  boost::asio::post(worker.context(), [] { throw std::runtime_error("boom"); });
  std::atomic<bool> later{false};
  worker.RunAndWait([&] { later = true; });
  EXPECT_TRUE(later);
  EXPECT_TRUE(logs.Contains("netfw::IoWorker::Run|exp:boom"));
}

TEST(IoWorkerTest, StartsAgainAfterStop) {
  IoWorker worker;
  ASSERT_TRUE(worker.Start());
  worker.Stop();
  ASSERT_TRUE(worker.Start());
  bool on_worker = false;
  // IsCurrentThread tells a real restart from the inline fallback, which would also run the step.
  worker.RunAndWait([&] { on_worker = worker.IsCurrentThread(); });
  EXPECT_TRUE(on_worker);
  worker.Stop();
}

}  // namespace
}  // namespace netfw
