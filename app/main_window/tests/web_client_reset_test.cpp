// The process-wide web client against the reset of every singleton, which a window test's
// teardown runs after its windows asked for version checks, reports and downloads: a step
// still inside an exchange releases its connection into the network framework, so the reset
// must await the client's running steps before the framework's entry runs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/singletons/singleton_resets.h"
#include "src/netfw/netfw_factory.h"
#include "webapi/data_web.h"

namespace {

std::atomic<bool> g_web_reset_framework_begun{false};

// First of the framework layer: the moment the network framework is about to go.
QRVL_SINGLETON_RESET("0 probe: framework layer begins", platform::ResetLayer::kFramework,
                     [] { g_web_reset_framework_begun.store(true); });

struct StepWatch {
  std::promise<void> entered[DataWeb::kWorkerThreads];
  std::atomic<int> framework_seen{0};
  std::atomic<int> finished{0};
};

TEST(WebClientResetTest, ResettingTheSingletonsAwaitsTheProcessWideClientsRunningSteps) {
  ASSERT_TRUE(netfw::GetNetfwFactory()->Init());
  g_web_reset_framework_begun.store(false);
  DataWeb* web = DataWeb::GetInstance();
  auto watch = std::make_shared<StepWatch>();
  // A step queued behind the busy workers: its capture goes when a drain discards it, which is
  // how a running step learns that the reset waits for it.
  auto queued_witness = std::make_shared<int>(0);
  std::weak_ptr<int> queued = queued_witness;
  for (int i = 0; i < DataWeb::kWorkerThreads; ++i) {
    web->Schedule([watch, queued, i] {
      watch->entered[i].set_value();
      // Stands for an exchange in flight: it ends when the client is drained or, the fault,
      // when the framework's reset begins first (bounded either way).
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!queued.expired() && !g_web_reset_framework_begun.load() &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (g_web_reset_framework_begun.load()) ++watch->framework_seen;
      ++watch->finished;
    });
  }
  for (auto& entered : watch->entered) {
    ASSERT_EQ(std::future_status::ready,
              entered.get_future().wait_for(std::chrono::seconds(10)));
  }
  web->Schedule([queued_witness] {});
  queued_witness.reset();

  platform::SingletonResets::ResetAll();

  EXPECT_EQ(0, watch->framework_seen.load()) << "the network framework was reset under a running step";
  EXPECT_EQ(DataWeb::kWorkerThreads, watch->finished.load()) << "the reset returned before the steps ended";
  // Usable again, as at process start.
  EXPECT_FALSE(web->stopped());
  std::promise<void> ran;
  web->Schedule([&ran] { ran.set_value(); });
  EXPECT_EQ(std::future_status::ready, ran.get_future().wait_for(std::chrono::seconds(10)));
  // Whatever the outcome, no step of this test outlives it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (watch->finished.load() < DataWeb::kWorkerThreads && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace
