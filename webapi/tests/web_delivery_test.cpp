// The delivery table against the hubs, and typed replies travelling from a worker thread to the
// loop of their row.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/logic_thread.h"
#include "base/task/message_loop.h"
#include "base/task/message_loop_ui.h"
#include "platform/sigslot/sigslot.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;

// The declaration position of |signal| inside |hub|: every signal has the same size whatever it
// carries, and a hub holds nothing but its signals in declaration order.
template <class Hub, class Signal>
int PositionIn(const Hub* hub, const Signal& signal) {
  const auto offset = reinterpret_cast<const char*>(&signal) - reinterpret_cast<const char*>(hub);
  return static_cast<int>(offset / sizeof(Signal));
}

template <class Signal, class Record, bool kByValue>
constexpr bool CarriesRecord() {
  if constexpr (std::is_same_v<Record, FileResultMap>) {
    return std::is_same_v<Signal, sigslot::signal2<int, FileResultMap>>;
  } else if constexpr (kByValue) {
    // By-value rows own their copy, so their signals may hand out a modifiable record; the
    // watch-list move reply is the one read-only signal among them.
    return std::is_same_v<Signal, sigslot::signal2<int, Record&>> ||
           std::is_same_v<Signal, sigslot::signal2<int, const Record&>>;
  } else {
    return std::is_same_v<Signal, sigslot::signal2<int, const Record&>>;
  }
}

struct Row {
  std::string hub;
  int position;
  int declared_position;
  bool logic;
};

std::vector<Row> TableRows() {
  std::vector<Row> rows;
#define ByValue true
#define ByRef false
#define QRVL_ROW(name, hub, position, signal, record, receiver, passing)                    \
  static_assert(CarriesRecord<decltype(hub::signal), record, passing>(),                   \
                #name " is bound to a signal of another record");                          \
  rows.push_back({#hub, position, PositionIn(Get##hub(), Get##hub()->signal),              \
                  DataWeb::Receiver::receiver == DataWeb::Receiver::kLogicThread});
  QRVL_WEB_DELIVERY_ROWS(QRVL_ROW)
#undef QRVL_ROW
#undef ByValue
#undef ByRef
  return rows;
}

TEST(WebDeliveryTableTest, EveryRowNamesTheSignalAtItsPositionAndSilentSignalsHaveNone) {
  const std::map<std::string, std::pair<size_t, std::set<int>>> hubs = {
      // hub: (signal count, positions no worker step delivers on)
      {"LoginSignalHub", {8, {}}},
      {"BannerSignalHub", {3, {}}},
      {"SimulatedTradeSignalHub", {1, {}}},
      {"FileResultSignalHub", {1, {}}},
      {"ZxgSignalHub", {8, {}}},
      {"LhbSignalHub", {7, {}}},
      {"StockSearchSignalHub", {3, {}}},
      // The K-line chart's indicator data other than the turnover file.
      {"DataSignalHub", {87, {52, 53, 55, 56, 57}}},
  };
  EXPECT_EQ(8u * sizeof(sigslot::signal2<int, const PwdLoginRsp&>), sizeof(LoginSignalHub));
  EXPECT_EQ(87u * sizeof(sigslot::signal2<int, const PwdLoginRsp&>), sizeof(DataSignalHub));

  std::map<std::string, std::set<int>> delivered;
  std::set<std::string> logic_rows;
  for (const Row& row : TableRows()) {
    EXPECT_EQ(row.position, row.declared_position) << row.hub << " " << row.position;
    EXPECT_TRUE(delivered[row.hub].insert(row.position).second) << row.hub << " " << row.position;
    if (row.logic) logic_rows.insert(row.hub + " " + std::to_string(row.position));
  }
  // The silent signals are listed in a table of their own, which the kit gives kinds to.
  std::map<std::string, std::set<int>> silent;
#define QRVL_SILENT_ROW(name, hub, position, signal, record)                                    \
  static_assert(std::is_same_v<decltype(hub::signal), sigslot::signal2<int, const record&>>, \
                #name " is bound to a signal of another record");                            \
  EXPECT_EQ(position, PositionIn(Get##hub(), Get##hub()->signal)) << #name;                  \
  silent[#hub].insert(position);
  QRVL_WEB_UNDELIVERED_ROWS(QRVL_SILENT_ROW)
#undef QRVL_SILENT_ROW
  for (const auto& [hub, shape] : hubs) {
    EXPECT_EQ(shape.second, silent[hub]) << hub;
    std::set<int> expected;
    for (int i = 0; i < static_cast<int>(shape.first); ++i)
      if (!shape.second.count(i)) expected.insert(i);
    EXPECT_EQ(expected, delivered[hub]) << hub;
  }
  const std::set<std::string> logic_expected = {
      "LoginSignalHub 0", "LoginSignalHub 1", "LoginSignalHub 2", "LoginSignalHub 3",
      "LoginSignalHub 4", "LoginSignalHub 5", "LoginSignalHub 6", "LoginSignalHub 7",
      "BannerSignalHub 0", "BannerSignalHub 1", "BannerSignalHub 2", "DataSignalHub 46", "DataSignalHub 47",
      "DataSignalHub 86"};
  EXPECT_EQ(logic_expected, logic_rows);
}

TEST(WebSignalHubTest, GettersFromTwoThreadsYieldOneHub) {
  std::promise<DataSignalHub*> other;
  std::thread t([&] { other.set_value(GetDataSignalHub()); });
  DataSignalHub* mine = GetDataSignalHub();
  t.join();
  EXPECT_EQ(mine, other.get_future().get());
}

// A receiver of day lists that keeps only the replies of its own request.
class DayListReceiver : public sigslot::has_slots<> {
 public:
  explicit DayListReceiver(int64_t wanted) : wanted_(wanted) {}
  void OnDayList(int ok, const GetDayListRsp& rsp) {
    if (rsp.id != wanted_) return;
    std::lock_guard<std::mutex> lock(m_);
    flags_.push_back(ok);
    threads_.push_back(std::this_thread::get_id());
    loops_.push_back(async_task::MessageLoop::Current());
    cv_.notify_all();
  }
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, 10s, [&] { return flags_.size() >= n; });
  }
  std::vector<int> flags() {
    std::lock_guard<std::mutex> lock(m_);
    return flags_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard<std::mutex> lock(m_);
    return threads_;
  }
  std::vector<async_task::MessageLoop*> loops() {
    std::lock_guard<std::mutex> lock(m_);
    return loops_;
  }

 private:
  const int64_t wanted_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<int> flags_;
  std::vector<std::thread::id> threads_;
  std::vector<async_task::MessageLoop*> loops_;
};

GetDayListRsp DayList(int64_t id) {
  GetDayListRsp rsp;
  rsp.id = id;
  rsp.url = L"http://127.0.0.1/day";
  return rsp;
}

class WebDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { async_task::AppLoops::ResetForTesting(); }
  void TearDown() override { async_task::AppLoops::ResetForTesting(); }
  DataWebHolder holder_;
  DataWeb* web_ = holder_.get();
};

TEST_F(WebDeliveryTest, BeforePublicationTheWorkerEmitsInsideTheDeliverCall) {
  DayListReceiver mine(41), other(42);
  GetDataSignalHub()->m_sigGetDayList.connect(&mine, &DayListReceiver::OnDayList);
  GetDataSignalHub()->m_sigGetDayList.connect(&other, &DayListReceiver::OnDayList);
  std::thread::id worker;
  std::promise<void> done;
  web_->Schedule([&] {
    worker = std::this_thread::get_id();
    web_->DeliverDayList(0, DayList(41));
    done.set_value();
  });
  done.get_future().wait();
  // Emitted before the deliver call returned, on the worker, flag 0 like any other.
  EXPECT_EQ(std::vector<int>{0}, mine.flags());
  EXPECT_EQ(std::vector<std::thread::id>{worker}, mine.threads());
  EXPECT_TRUE(other.flags().empty());
}

TEST_F(WebDeliveryTest, DayListsTravelOnThreeSignalsTwoOfThemOnTheLogicThread) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  async_task::AppLoops::Register(&ui_loop, &logic);

  DayListReceiver exec(1), sized(2), mflow(3);
  auto gone = std::make_unique<DayListReceiver>(3);
  DataSignalHub* hub = GetDataSignalHub();
  hub->m_sigGetDayList.connect(&exec, &DayListReceiver::OnDayList);
  hub->m_sigGetSpecifiedSizeSearchServerDayList.connect(&sized, &DayListReceiver::OnDayList);
  hub->m_sigGetMFlowDayList.connect(gone.get(), &DayListReceiver::OnDayList);
  std::promise<void> posted;
  web_->Schedule([&] {
    web_->DeliverDayList(1, DayList(1));
    web_->DeliverGetSpecifiedSizeSearchServerDayList(1, DayList(2));
    web_->DeliverGetMFlowDayList(0, DayList(3));
    posted.set_value();
  });
  posted.get_future().wait();
  // The UI row waits for the UI loop: a receiver connected now still hears it, one destroyed
  // now does not.
  gone.reset();
  hub->m_sigGetMFlowDayList.connect(&mflow, &DayListReceiver::OnDayList);
  // The logic rows run although the UI loop has not run yet; the UI row waits for it.
  ASSERT_TRUE(exec.WaitFor(1) && sized.WaitFor(1));
  EXPECT_TRUE(mflow.flags().empty());
  ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  ui_loop.Run();

  EXPECT_EQ(std::vector<async_task::MessageLoop*>{logic.message_loop()}, exec.loops());
  EXPECT_EQ(std::vector<async_task::MessageLoop*>{logic.message_loop()}, sized.loops());
  EXPECT_EQ(std::vector<std::thread::id>{std::this_thread::get_id()}, mflow.threads());
  EXPECT_EQ(std::vector<int>{0}, mflow.flags());
  async_task::AppLoops::ClearLoops();
  logic.Stop();
}

// Records every reply of the money-flow day list in emission order.
class OrderReceiver : public sigslot::has_slots<> {
 public:
  void OnDayList(int, const GetDayListRsp& rsp) { ids.push_back(rsp.id); }
  std::vector<int64_t> ids;
};

TEST_F(WebDeliveryTest, TwoPoolThreadsPostingToOneLoopAreEmittedInPostingOrder) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  async_task::AppLoops::Register(&ui_loop, &logic);
  OrderReceiver receiver;
  GetDataSignalHub()->m_sigGetMFlowDayList.connect(&receiver, &OrderReceiver::OnDayList);
  // The later request posts first: the step of request 2 waits until that of request 1 is
  // running on the other pool thread, posts, and lets it post after.
  std::promise<void> first_running, second_posted, first_posted;
  web_->Schedule([&] {
    first_running.set_value();
    second_posted.get_future().wait();
    web_->DeliverGetMFlowDayList(1, DayList(1));
    first_posted.set_value();
  });
  web_->Schedule([&] {
    first_running.get_future().wait();
    web_->DeliverGetMFlowDayList(1, DayList(2));
    second_posted.set_value();
  });
  first_posted.get_future().wait();
  ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  ui_loop.Run();
  EXPECT_EQ((std::vector<int64_t>{2, 1}), receiver.ids);
  async_task::AppLoops::ClearLoops();
  logic.Stop();
}

TEST_F(WebDeliveryTest, AReplyPostedAsTheUILoopQuitsIsNeverEmitted) {
  DayListReceiver receiver(8);
  GetDataSignalHub()->m_sigGetMFlowDayList.connect(&receiver, &DayListReceiver::OnDayList);
  CLogicThread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  {
    async_task::MessageLoopForUI ui_loop;
    async_task::AppLoops::Register(&ui_loop, &logic);
    ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
    ui_loop.Run();
    // The run has ended but the loop still stands and is registered: the reply is queued.
    std::promise<void> posted;
    web_->Schedule([&] {
      web_->DeliverGetMFlowDayList(1, DayList(8));
      posted.set_value();
    });
    posted.get_future().wait();
  }  // tearing the loop down deletes the queued reply unrun
  EXPECT_TRUE(receiver.flags().empty());
  async_task::AppLoops::ClearLoops();
  logic.Stop();
}

TEST_F(WebDeliveryTest, AReplyForAUILoopThatHasEndedIsNeverEmitted) {
  DayListReceiver receiver(9);
  GetDataSignalHub()->m_sigGetMFlowDayList.connect(&receiver, &DayListReceiver::OnDayList);
  CLogicThread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  {
    async_task::MessageLoop ui_loop;
    async_task::AppLoops::Register(&ui_loop, &logic);
    ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
    ui_loop.Run();
  }  // the UI loop is gone; shut-down has not cleared the registration yet
  std::promise<void> posted;
  web_->Schedule([&] {
    web_->DeliverGetMFlowDayList(1, DayList(9));
    posted.set_value();
  });
  posted.get_future().wait();
  EXPECT_TRUE(receiver.flags().empty());
  async_task::AppLoops::ClearLoops();
  logic.Stop();
}

}  // namespace
