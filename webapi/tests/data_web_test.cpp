// The client object: identifiers, the worker pool's stop and teardown, and delivery to the
// application's loops.

#include "webapi/data_web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/thread.h"

namespace {

using namespace std::chrono_literals;

// A gate a step waits on, with a mark that the step has reached it.
class Gate {
 public:
  // Marks the gate as reached under the mutex before sleeping, so a WaitEntered call that starts
  // later still sees the mark. The wait has no time limit: the calling step holds its pool thread
  // until Open is called.
  void Enter() {
    std::unique_lock<std::mutex> lock(m_);
    entered_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return open_; });
  }
  // Gives up after 10 s and returns false, so a step that was not started fails the test instead
  // of hanging it.
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, 10s, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false;
  // Nothing sets this back to false, so a step entering after Open passes straight through.
  bool open_ = false;
};

// A client of the test's own, ended the way the process ends its client.
struct Client {
  DataWebHolder holder;
  // Must stay declared below holder, because members are initialised in declaration order and this
  // one reads holder.
  DataWeb* web = holder.get();
};

TEST(DataWebIdTest, TwoThreadsDrawDistinctIdentifiersStartingAtOne) {
  Client client;
  // Uses up identifier 1, so the 200000 draws of the two threads below start at 2.
  EXPECT_EQ(1, client.web->NextRequestId());
  constexpr int kEach = 100000;
  std::vector<int64_t> a(kEach), b(kEach);
  std::thread ta([&] {
    for (auto& id : a) id = client.web->NextRequestId();
  });
  std::thread tb([&] {
    for (auto& id : b) id = client.web->NextRequestId();
  });
  ta.join();
  tb.join();
  std::vector<int64_t> all(a);
  all.insert(all.end(), b.begin(), b.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
  // With no duplicates among 200000 values, a smallest of 2 and a largest of 200001 also prove
  // that no number was skipped.
  EXPECT_EQ(2, all.front());
  EXPECT_EQ(2 * kEach + 1, all.back());
}

TEST(DataWebStopTest, StopDiscardsQueuedStepsWaitsForTheRunningOnesAndLaterWorkStillRuns) {
  Client client;
  Gate gate1, gate2;
  std::atomic<int> finished{0}, queued_ran{0};
  // Both gated steps have to be inside their gates at the same time, which occupies two pool
  // threads. The five steps queued afterwards can then only wait.
  client.web->Schedule([&] {
    gate1.Enter();
    ++finished;
  });
  client.web->Schedule([&] {
    gate2.Enter();
    ++finished;
  });
  ASSERT_TRUE(gate1.WaitEntered());
  ASSERT_TRUE(gate2.WaitEntered());
  // Each queued step holds a copy of this pointer, so the count falls back to 1 once the queued
  // steps have been destroyed. That makes their removal visible from outside the pool.
  auto witness = std::make_shared<int>(0);
  for (int i = 0; i < 5; ++i) client.web->Schedule([&queued_ran, witness] { ++queued_ran; });
  // Lets the running steps end once Stop has dropped the queued ones (their captures are gone).
  std::atomic<bool> stopped_early{false};
  // Stop blocks the test's thread until the gated steps end, so a second thread has to open the
  // gates. The 10 s deadline opens them even when the queue is not dropped, which lets the test
  // fail rather than hang.
  std::thread opener([&] {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (witness.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    // Sampled while both gates are still closed, when Stop cannot have finished.
    stopped_early = client.web->stopped();
    gate1.Open();
    gate2.Open();
  });
  client.web->Stop();
  opener.join();
  EXPECT_FALSE(stopped_early) << "marked stopped while steps were still running";
  EXPECT_TRUE(client.web->stopped());
  EXPECT_EQ(2, finished) << "Stop returned before the running steps ended";
  EXPECT_EQ(0, queued_ran);
  EXPECT_EQ(1, witness.use_count());

  std::promise<std::thread::id> after;
  client.web->Schedule([&] { after.set_value(std::this_thread::get_id()); });
  auto ran = after.get_future();
  ASSERT_EQ(std::future_status::ready, ran.wait_for(10s));
  // A different thread identifier shows that the step went through a pool thread and was not run
  // inline by Schedule.
  EXPECT_NE(std::this_thread::get_id(), ran.get());
}

TEST(DataWebStopTest, TeardownWithStepsQueuedRunsNoneOfThem) {
  // Held through a unique_ptr so the test can end the client at a chosen moment, while the steps
  // are blocked.
  auto holder = std::make_unique<DataWebHolder>();
  DataWeb* web = holder->get();
  Gate gate1, gate2;
  std::atomic<int> queued_ran{0};
  web->Schedule([&] { gate1.Enter(); });
  web->Schedule([&] { gate2.Enter(); });
  ASSERT_TRUE(gate1.WaitEntered());
  ASSERT_TRUE(gate2.WaitEntered());
  for (int i = 0; i < 5; ++i) web->Schedule([&] { ++queued_ran; });
  // Teardown blocks until the gates open, so it runs on a helper thread while this one watches
  // that it has not returned after 50 ms.
  auto releasing = std::async(std::launch::async, [&holder] { holder.reset(); });
  EXPECT_EQ(std::future_status::timeout, releasing.wait_for(50ms))
      << "teardown did not wait for the running steps";
  gate1.Open();
  gate2.Open();
  // Waits for teardown to end, after which no step can still change queued_ran.
  releasing.get();
  EXPECT_EQ(0, queued_ran);
}

class DataWebDeliveryTest : public ::testing::Test {
 protected:
  // The registered loops are static state shared between tests, so they are cleared on both sides
  // of each test.
  void SetUp() override { async_task::AppLoops::ResetForTesting(); }
  void TearDown() override { async_task::AppLoops::ResetForTesting(); }
};

TEST_F(DataWebDeliveryTest, RecordsReachTheirThreadOrTheWorkerBeforeTheLoopsExist) {
  Client client;
  // Not published: emitted at once on the delivering thread.
  std::thread::id early;
  // Runs inline, so early is already set when Deliver returns and needs no synchronisation.
  client.web->Deliver(DataWeb::Receiver::kUIThread, [&] { early = std::this_thread::get_id(); });
  EXPECT_EQ(std::this_thread::get_id(), early);

  async_task::MessageLoop ui_loop;
  async_task::Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  async_task::AppLoops::Register(&ui_loop, &logic);

  std::promise<bool> on_logic;
  std::vector<int> ui_order;
  std::promise<void> posted;
  client.web->Schedule([&] {
    client.web->Deliver(DataWeb::Receiver::kLogicThread,
                        [&] {
      on_logic.set_value(async_task::MessageLoop::Current() == logic.message_loop());
    });
    for (int i = 0; i < 3; ++i)
      client.web->Deliver(DataWeb::Receiver::kUIThread, [&ui_order, i] { ui_order.push_back(i); });
    // Fulfilled after the three UI records are posted; this thread has not run the UI loop yet, so
    // ui_order must still be empty.
    posted.set_value();
  });
  auto on_logic_loop = on_logic.get_future();
  ASSERT_EQ(std::future_status::ready, on_logic_loop.wait_for(10s));
  EXPECT_TRUE(on_logic_loop.get()) << "the logic record ran off the logic thread";
  posted.get_future().wait();
  EXPECT_TRUE(ui_order.empty()) << "a UI record ran before the UI loop did";
  // Queued behind the three records, so Run handles them in posting order and then returns.
  ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  ui_loop.Run();
  EXPECT_EQ((std::vector<int>{0, 1, 2}), ui_order);
  // Unregisters the loops before the logic thread stops and ui_loop goes out of scope, so no
  // registered pointer outlives its object.
  async_task::AppLoops::ClearLoops();
  logic.Stop();
}

TEST_F(DataWebDeliveryTest, NothingIsEmittedOnceTheClientIsTornDown) {
  async_task::MessageLoop ui_loop;
  async_task::Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  async_task::AppLoops::Register(&ui_loop, &logic);
  bool emitted = false;
  {
    // The inner scope ends the client while its record is still waiting on the UI loop, which has
    // not run yet.
    Client client;
    client.web->Deliver(DataWeb::Receiver::kUIThread, [&] { emitted = true; });
  }  // the posted task still holds a reference; the client's end revoked it
  ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  ui_loop.Run();
  EXPECT_FALSE(emitted);
  async_task::AppLoops::ClearLoops();
  logic.Stop();
}

}  // namespace
