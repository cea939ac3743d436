// The adapter's road of an answer: registered by name, copied, posted to the UI loop and
// emitted there on its own hub signal, or emitted at once while no UI loop is published.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/fresh_adapter.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/thread.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"

namespace data_center {
namespace {

using structs::ResultMsg;

// Each slot appends a label to one shared list, so the list shows both which signal fired and in
// what order. It has no lock of its own: the tests read it only after the emitting worker has been
// joined or after the loop has run on the test's own thread.
struct Listener : sigslot::has_slots<sigslot::multi_threaded_local> {
  void OnStockHq(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&, const ResultMsg& r) {
    // A quote for 600000 with result code 7 becomes "stockHq:600000:7". An empty answer leaves the
    // middle part blank instead of reading a first element that is not there.
    heard.push_back("stockHq:" + (ans.empty() ? std::string() : ans[0].sCode) + ":" + std::to_string(r.code));
    thread = std::this_thread::get_id();
  }
  void OnKLine(const structs::RegKLine_ans&, const structs::RegKLine_req& req, const ResultMsg&) {
    heard.push_back("regKLine:" + req.code);
  }
  void OnKLineOverlay(const structs::RegKLine_ans&, const structs::RegKLine_req& req, const ResultMsg&) {
    // The signature equals that of OnKLine, so the compiler would accept the two slots or signals
    // swapped; only the label tells them apart. The same holds for the money flow slots and their
    // Ex twins.
    heard.push_back("regKLineOverlay:" + req.code);
  }
  void OnMFlow(const structs::GetStockMFlow_ans&, const structs::GetStockMFlow_req&, const ResultMsg&) {
    heard.push_back("stockMFlow");
  }
  void OnMFlowEx(const structs::GetStockMFlow_ans&, const structs::GetStockMFlow_req&, const ResultMsg&) {
    heard.push_back("stockMFlowEx");
  }
  void OnByDay(const structs::GetStockMFlowByDay_ans&, const structs::GetStockMFlowByDay_req&, const ResultMsg&) {
    heard.push_back("stockMFlowByDay");
  }
  void OnByDayEx(const structs::GetStockMFlowByDay_ans&, const structs::GetStockMFlowByDay_req&,
                 const ResultMsg&) {
    heard.push_back("stockMFlowByDayEx");
  }
  void OnNetStatus(const structs::NetStatus& s) { heard.push_back("netStatus:" + std::to_string(s.eNetStatusCode)); }
  // Connected so that a stray emission would show up in the list; no test here expects this label.
  void OnReloaded(const ResultMsg&) { heard.push_back("BlockFilesReloaded"); }

  std::vector<std::string> heard;
  std::thread::id thread;
};

class AdapterDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWithFreshAdapter();
    DataCenterSignal& hub = *DataCenterSignal::GetInstance();
    // Signals left out of this list go unheard: an answer emitted on Type2StockSimple or File adds
    // nothing to the listener.
    hub.StockHq.connect(&listener_, &Listener::OnStockHq);
    hub.RegKLine.connect(&listener_, &Listener::OnKLine);
    hub.RegKLineOverlay.connect(&listener_, &Listener::OnKLineOverlay);
    hub.StockMFlow.connect(&listener_, &Listener::OnMFlow);
    hub.StockMFlowEx.connect(&listener_, &Listener::OnMFlowEx);
    hub.StockMFlowByDay.connect(&listener_, &Listener::OnByDay);
    hub.StockMFlowByDayEx.connect(&listener_, &Listener::OnByDayEx);
    hub.NetStatus.connect(&listener_, &Listener::OnNetStatus);
    hub.BlockFilesReloaded.connect(&listener_, &Listener::OnReloaded);
  }
  void TearDown() override {
    // The hub is shared by the whole process, so this listener comes off it before the next test
    // connects its own.
    listener_.disconnect_all();
    DropAdapter();
  }

  // Calls the kind's registered callback as the quote service does.
  template <class Kind, class Ans, class Req>
  static void Deliver(const Ans& ans, const Req& req, const ResultMsg& result) {
    // Looked up by kind, which also fixes the record types the callback takes. A failed ASSERT
    // leaves only this helper, so the null pointer is not called but the test itself goes on.
    auto* callback = DataCenterManager::GetInstance()->GetCallback<Kind>();
    ASSERT_NE(callback, nullptr) << Kind::kName;
    callback(ans, req, result);
  }

  static structs::RegStockHq_ans Quote(const char* code) {
    structs::RegStockHq_ans ans;
    ans.emplace_back();
    ans.back().sCode = code;
    return ans;
  }

  Listener listener_;
};

// Asking twice must give the same pointer, as a second adapter would register the callbacks again.
// The names are a selection; the table test compares the whole registry.
TEST_F(AdapterDeliveryTest, OneInstanceRegistersEveryCarriedName) {
  DataCenterAdapter* first = DataCenterAdapter::GetInstance();
  EXPECT_EQ(first, DataCenterAdapter::GetInstance());
  const char* carried[] = {"netStatus", "serverInfo", "regCPTMin", "stockHq", "type2StockSimple",
                           "regKLine", "regKLineOverlay", "tickData", "rtMinData", "hisRtMinute",
                           "hisMinBatch", "stockMFlow", "stockMFlowEx", "stockMFlowByDay",
                           "stockMFlowByDayEx", "zhRank", "getFile", "userLogin", "stockHqSnap",
                           "nmx", "getChip"};
  for (const char* name : carried) EXPECT_NE(DataCenterManager::GetInstance()->GetCallback(name), nullptr) << name;
}

// Twin kinds carry the same record types, so a crossed row would compile and can only be caught
// here. No loop is run, so each Deliver has emitted before it returns and the list follows the
// order of the calls. The Ex kinds go first, so a pair with its signals crossed yields the two
// labels in the wrong order.
TEST_F(AdapterDeliveryTest, TwinKindsArriveOnTheirOwnSignals) {
  structs::RegKLine_req req;
  req.code = "600000";
  Deliver<answers::RegKLine>(structs::RegKLine_ans(), req, ResultMsg());
  // The request is reused with another code, so each label also proves which request came with it:
  // 600000 on RegKLine, 000001 on RegKLineOverlay.
  req.code = "000001";
  Deliver<answers::RegKLineOverlay>(structs::RegKLine_ans(), req, ResultMsg());
  Deliver<answers::StockMFlowEx>(structs::GetStockMFlow_ans(), structs::GetStockMFlow_req(), ResultMsg());
  Deliver<answers::StockMFlow>(structs::GetStockMFlow_ans(), structs::GetStockMFlow_req(), ResultMsg());
  Deliver<answers::StockMFlowByDayEx>(structs::GetStockMFlowByDay_ans(), structs::GetStockMFlowByDay_req(), ResultMsg());
  Deliver<answers::StockMFlowByDay>(structs::GetStockMFlowByDay_ans(), structs::GetStockMFlowByDay_req(), ResultMsg());
  EXPECT_EQ((std::vector<std::string>{"regKLine:600000", "regKLineOverlay:000001", "stockMFlowEx", "stockMFlow",
                                      "stockMFlowByDayEx", "stockMFlowByDay"}),
            listener_.heard);
}

TEST_F(AdapterDeliveryTest, WithoutAUILoopTheAnswerIsEmittedOnTheCallingThread) {
  // Written by the worker and read after join, which makes the comparison with the slot's thread
  // free of a race.
  std::thread::id caller;
  std::thread worker([&] {
    caller = std::this_thread::get_id();
    ResultMsg failed;
    failed.code = 7;  // a failed answer is emitted all the same
    Deliver<answers::StockHq>(Quote("600000"), structs::RegStockHq_req(), failed);
  });
  worker.join();
  EXPECT_EQ(std::vector<std::string>{"stockHq:600000:7"}, listener_.heard);
  EXPECT_EQ(caller, listener_.thread);
}

TEST_F(AdapterDeliveryTest, AnAnswerAfterTheAdapterWentIsDroppedWithoutMakingAnother) {
  // Fetched while the adapter is alive, like a plain function pointer the quote service still
  // holds. After SetInstance(nullptr) the pointer can still be called, since Carry is static; it
  // finds no instance and returns.
  auto* callback = DataCenterManager::GetInstance()->GetCallback<answers::StockHq>();
  ASSERT_NE(callback, nullptr);
  DataCenterAdapter::SetInstance(nullptr);
  std::thread worker([&] { callback(Quote("600000"), structs::RegStockHq_req(), ResultMsg()); });
  worker.join();
  EXPECT_TRUE(listener_.heard.empty());
}

TEST_F(AdapterDeliveryTest, PostedAnswersAreCopiedAndEmittedInOrderOnTheUIThread) {
  async_task::Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  // Constructed on the test's thread, which thereby plays the UI thread. Once it is registered
  // below, Carry finds a proxy and posts instead of emitting directly.
  async_task::MessageLoop ui_loop;
  async_task::AppLoops::Register(&ui_loop, &logic);
  std::thread worker([&] {
    // The records die before the UI loop runs: the tasks must hold copies.
    for (const char* code : {"600000", "000001"}) Deliver<answers::StockHq>(Quote(code), structs::RegStockHq_req(), ResultMsg());
    structs::NetStatus status;
    status.eNetStatusCode = structs::kNetConnecting;
    auto* callback = DataCenterManager::GetInstance()->GetCallback<answers::NetStatus>();
    ASSERT_NE(callback, nullptr);
    callback(status);
  });
  worker.join();
  EXPECT_TRUE(listener_.heard.empty()) << "nothing is emitted off the UI thread";
  // Queued behind the three answers, so Run works through them first and then returns.
  ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  ui_loop.Run();
  EXPECT_EQ((std::vector<std::string>{"stockHq:600000:0", "stockHq:000001:0",
                                      "netStatus:" + std::to_string(structs::kNetConnecting)}),
            listener_.heard);
  // The slot noted the thread of the last quote; it must be this one although the worker made the
  // calls.
  EXPECT_EQ(std::this_thread::get_id(), listener_.thread);
  async_task::AppLoops::ClearLoops();
  logic.Stop();
}

// Follows three answers through the stages of a shutdown. 600000 is queued on a loop that never
// enters Run, so if the ending loop still executes the task, run_depth is 0 and EmitWhileLoopRuns
// returns. 000001 comes when the loop is gone but still registered, so it is posted to a proxy
// without a loop. 600036 comes after ClearLoops: there is no proxy, yet the loops had been
// published, so Carry returns before its direct call.
TEST_F(AdapterDeliveryTest, AnswerQueuedWhenTheUILoopEndsIsNeverEmitted) {
  async_task::Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  {
    async_task::MessageLoop ui_loop;
    async_task::AppLoops::Register(&ui_loop, &logic);
    Deliver<answers::StockHq>(Quote("600000"), structs::RegStockHq_req(), ResultMsg());
  }  // the loop ends with the task still queued
  Deliver<answers::StockHq>(Quote("000001"), structs::RegStockHq_req(), ResultMsg());  // proxy of an ended loop
  async_task::AppLoops::ClearLoops();
  // Shut-down cleared the loops: an answer the logic thread still finishes reaches nobody,
  // rather than windows being taken down, on its own thread.
  std::thread([&] { Deliver<answers::StockHq>(Quote("600036"), structs::RegStockHq_req(), ResultMsg()); }).join();
  logic.Stop();
  EXPECT_TRUE(listener_.heard.empty()) << ::testing::PrintToString(listener_.heard);
  // The dropped tasks gave their references back: the process-wide one is the last.
  EXPECT_TRUE(DataCenterAdapter::GetInstance()->HasOneRef());
}

// All three kinds are delivered, but only StockHq has a slot here. The exact match of the list
// therefore shows that neither the file answer nor the other two also fired BlockFilesReloaded.
TEST_F(AdapterDeliveryTest, NoAnswerIsEmittedAsABlockFileReload) {
  Deliver<answers::StockHq>(Quote("600000"), structs::RegStockHq_req(), ResultMsg());
  Deliver<answers::Type2StockSimple>(structs::RegType2StockSimple_ans(), structs::RegType2StockSimple_req(), ResultMsg());
  Deliver<answers::GetFile>(structs::GetFile_ans(), structs::GetFile_req(), ResultMsg());
  EXPECT_EQ(std::vector<std::string>{"stockHq:600000:0"}, listener_.heard);
}

}  // namespace
}  // namespace data_center
