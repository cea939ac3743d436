// The adapter's table: every name of the quote service's registry registered once, in the
// registry's order, and every three-record kind carried to the UI thread and emitted on its
// own hub signal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
#include "data_center/store/ptdb_engine.h"
#include "data_center/tests/answer_kind_order.h"

namespace data_center {
namespace {

using structs::ResultMsg;

class AdapterTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWithFreshAdapter();
  }
  void TearDown() override {
    DropAdapter();
    // The store is shared by the whole process and would carry what those rows wrote into later
    // tests.
    CPTDBEngine::GetInstance()->ResetForTesting();  // the two store rows ran with empty answers
  }
};

// Comparing the whole list of names catches a missing, added or moved row at once.
TEST_F(AdapterTableTest, RegistersEveryNameOnceInTheRegistryOrder) {
  const std::vector<DataCenterAdapter::CallbackRow> rows = DataCenterAdapter::CallbackTable();
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.name);
  EXPECT_EQ(data_center_testing::AnswerKindOrder(), names);

  // What the constructor registered is the table's own callback under each name, each a
  // callback of its own.
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].callback, DataCenterManager::GetInstance()->GetCallback(rows[i].name)) << rows[i].name;
    // Starting j below i compares each pair once: row 2 is checked against rows 0 and 1. Twin
    // kinds take the same records, but their callbacks are instantiated with different emit
    // methods and so must have different addresses.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(rows[i].callback, rows[j].callback) << rows[i].name << " " << rows[j].name;
  }
}

// What one emission left behind: the signal it arrived on, the id and text of its result message,
// and the thread the slot ran on. All four count in the comparison.
struct Heard {
  std::string signal;
  int32_t request_id;
  std::string desc;
  std::thread::id thread;
  bool operator==(const Heard& o) const {
    return signal == o.signal && request_id == o.request_id && desc == o.desc && thread == o.thread;
  }
};

// Gives gtest a readable form such as "StockHq#3:stockHq". The thread is not printed, so a
// mismatch in which both sides read the same means that the emission ran on the wrong thread.
void PrintTo(const Heard& h, std::ostream* os) { *os << h.signal << "#" << h.request_id << ":" << h.desc; }

// A listener typed to one pair of records. The label names the signal it is connected to, while
// the text in the result message names the callback that was called, so an answer on the wrong
// signal shows as a pair that does not match. The list belongs to the test and must outlive the
// probe.
template <class Ans, class Req>
struct Probe : sigslot::has_slots<sigslot::multi_threaded_local> {
  Probe(std::string label, std::vector<Heard>* heard) : label(std::move(label)), heard(heard) {}
  void On(const Ans&, const Req&, const ResultMsg& r) {
    heard->push_back({label, r.nReqId, r.desc, std::this_thread::get_id()});
  }
  std::string label;
  std::vector<Heard>* heard;
};

// One kind of the table: its callback name, the hub signal it must arrive on, a listener on that
// signal and a way to call its callback as the quote service does.
struct Kind {
  std::string name;
  std::string signal;
  // The signal keeps a plain pointer to the probe, so the probe must stay alive while answers can
  // arrive. Holding it through the common base lets probes of different record types share one
  // vector; the shared_ptr still destroys the real type.
  std::shared_ptr<sigslot::has_slots<sigslot::multi_threaded_local>> probe;
  std::function<void(const ResultMsg&)> deliver;
};

// Ans and Req are deduced from the signal, and only Key is named by the caller. A signal whose
// records do not fit the key's callback fails to compile at the call in the lambda; for twins with
// equal records the check falls to the labels.
template <class Key, class Ans, class Req>
Kind MakeKind(const char* name, const char* label, AnswerSignal<Ans, Req>& signal, std::vector<Heard>* heard) {
  auto probe = std::make_shared<Probe<Ans, Req>>(label, heard);
  signal.connect(probe.get(), &Probe<Ans, Req>::On);
  // Captures only the pointer to the name, which the callers pass as a string literal, so it stays
  // valid for as long as the lambda does.
  auto deliver = [name](const ResultMsg& r) {
    // Found by its name, the callback must be one of the kind the name belongs to.
    auto* callback = DataCenterManager::GetInstance()->GetCallback(name).As<Key>();
    ASSERT_NE(callback, nullptr) << name;
    callback(Ans(), Req(), r);
  };
  return {name, label, probe, deliver};
}

TEST_F(AdapterTableTest, EveryKindIsEmittedOnItsOwnSignalOnTheUIThread) {
  // Declared before kinds and so destroyed after it: the probes hold this vector's address.
  std::vector<Heard> heard;
  DataCenterSignal& hub = *DataCenterSignal::GetInstance();
  // The kinds with three records; netStatus and serverInfo carry a single record and do not fit
  // the probe. The second argument is the hub signal, which is not always named like the callback:
  // regStatus must arrive on RegMarketStatus, getPeriod on TradePeriod and nmx on MarketNMX.
  const std::vector<Kind> kinds = {
      MakeKind<answers::RegCodes>("regCodes", "RegCodes", hub.RegCodes, &heard),
      MakeKind<answers::RegCPTMin>("regCPTMin", "RegCPTMin", hub.RegCPTMin, &heard),
      MakeKind<answers::StockHq>("stockHq", "StockHq", hub.StockHq, &heard),
      MakeKind<answers::OptStockHq>("optStockHq", "OptStockHq", hub.OptStockHq, &heard),
      MakeKind<answers::Type2Stock>("type2Stock", "Type2Stock", hub.Type2Stock, &heard),
      MakeKind<answers::Type2StockSimple>("type2StockSimple", "Type2StockSimple", hub.Type2StockSimple, &heard),
      MakeKind<answers::Block2Stock>("block2Stock", "Block2Stock", hub.Block2Stock, &heard),
      MakeKind<answers::Stock2Block>("stock2Block", "Stock2Block", hub.Stock2Block, &heard),
      MakeKind<answers::RegKLine>("regKLine", "RegKLine", hub.RegKLine, &heard),
      MakeKind<answers::RegKLineOverlay>("regKLineOverlay", "RegKLineOverlay", hub.RegKLineOverlay, &heard),
      MakeKind<answers::RegStatus>("regStatus", "RegMarketStatus", hub.RegMarketStatus, &heard),
      MakeKind<answers::TransData>("transData", "TransData", hub.TransData, &heard),
      MakeKind<answers::OrderQueue>("orderQueue", "OrderQueue", hub.OrderQueue, &heard),
      MakeKind<answers::GetPeriod>("getPeriod", "TradePeriod", hub.TradePeriod, &heard),
      MakeKind<answers::StockBaseBatch>("stockBaseBatch", "StockBaseBatch", hub.StockBaseBatch, &heard),
      MakeKind<answers::TickData>("tickData", "TickData", hub.TickData, &heard),
      MakeKind<answers::HisTick>("hisTick", "HisTick", hub.HisTick, &heard),
      MakeKind<answers::RtMinData>("rtMinData", "RtMinData", hub.RtMinData, &heard),
      MakeKind<answers::OverlayMinData>("overlayMinData", "OverlayMinData", hub.OverlayMinData, &heard),
      MakeKind<answers::HisRtMinute>("hisRtMinute", "HisRtMinute", hub.HisRtMinute, &heard),
      MakeKind<answers::HisMinBatch>("hisMinBatch", "HisMinBatch", hub.HisMinBatch, &heard),
      MakeKind<answers::KLineData>("kLineData", "KLineData", hub.KLineData, &heard),
      MakeKind<answers::StockMFlow>("stockMFlow", "StockMFlow", hub.StockMFlow, &heard),
      MakeKind<answers::StockMFlowEx>("stockMFlowEx", "StockMFlowEx", hub.StockMFlowEx, &heard),
      MakeKind<answers::StockMFlowBatch>("stockMFlowBatch", "StockMFlowBatch", hub.StockMFlowBatch, &heard),
      MakeKind<answers::StockMFlowByDay>("stockMFlowByDay", "StockMFlowByDay", hub.StockMFlowByDay, &heard),
      MakeKind<answers::StockMFlowByDayEx>("stockMFlowByDayEx", "StockMFlowByDayEx", hub.StockMFlowByDayEx, &heard),
      MakeKind<answers::MfByTrade>("mfByTrade", "MFlowByTrade", hub.MFlowByTrade, &heard),
      MakeKind<answers::GetQXInfo>("getQXInfo", "QXInfo", hub.QXInfo, &heard),
      MakeKind<answers::GetCWData>("getCWData", "CWData", hub.CWData, &heard),
      MakeKind<answers::GetCWVer>("getCWVer", "CWVer", hub.CWVer, &heard),
      MakeKind<answers::ZhRank>("zhRank", "ZhRank", hub.ZhRank, &heard),
      MakeKind<answers::MfRankSimp>("mfRankSimp", "MfRankSimp", hub.MfRankSimp, &heard),
      MakeKind<answers::BkLed>("bkLed", "BkLed", hub.BkLed, &heard),
      MakeKind<answers::GetFile>("getFile", "File", hub.File, &heard),
      MakeKind<answers::StockAHList>("stockAHList", "StockAHList", hub.StockAHList, &heard),
      MakeKind<answers::UserLogin>("userLogin", "UserLogin", hub.UserLogin, &heard),
      MakeKind<answers::StockHqSnap>("stockHqSnap", "StockHqSnap", hub.StockHqSnap, &heard),
      MakeKind<answers::Nmx>("nmx", "MarketNMX", hub.MarketNMX, &heard),
      MakeKind<answers::GetChip>("getChip", "Chip", hub.Chip, &heard),
  };

  async_task::Thread logic("logic_thread");
  ASSERT_TRUE(logic.Start());
  async_task::MessageLoop ui_loop;
  async_task::AppLoops::Register(&ui_loop, &logic);
  // A single worker delivers the kinds one after another, so the order of the queued tasks is the
  // order of the list.
  std::thread worker([&] {
    for (size_t i = 0; i < kinds.size(); ++i) {
      ResultMsg result;
      // Ids count from 1 in list order: regCodes carries 1 and getChip, the fortieth, carries 40.
      // The id ties each emission to its delivery even when two kinds share their record types.
      result.nReqId = static_cast<int32_t>(i + 1);
      result.code = 3;  // a failed answer travels like any other
      result.desc = kinds[i].name;
      kinds[i].deliver(result);  // the result dies here: the task holds a copy
    }
  });
  worker.join();
  EXPECT_TRUE(heard.empty()) << "nothing is emitted off the UI thread";
  // Posted after the answers, so the loop emits all forty before it quits.
  ui_loop.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  ui_loop.Run();
  // Unregistered while ui_loop and logic still exist, so no registered pointer outlives its
  // object.
  async_task::AppLoops::ClearLoops();
  logic.Stop();

  std::vector<Heard> expected;
  for (size_t i = 0; i < kinds.size(); ++i)
    expected.push_back({kinds[i].signal, static_cast<int32_t>(i + 1), kinds[i].name, std::this_thread::get_id()});
  // An exact comparison: an answer lost, emitted twice, out of order, on another signal or on
  // another thread makes the lists differ.
  EXPECT_EQ(expected, heard);
}

}  // namespace
}  // namespace data_center
