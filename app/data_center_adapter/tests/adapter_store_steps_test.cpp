// The two answers that update the market data store before their signal: a slot finds the
// code table and the market statuses already current.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data_center_adapter/data_center_adapter.h"
#include "base/task/app_loops.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using structs::ResultMsg;

// Fields not set here keep the defaults of MarketCodeInfo.
MarketCodeInfo Entry(const char* code, int16_t type, const char* name = "") {
  MarketCodeInfo e;
  e.sCode = code;
  e.shtType = type;
  e.sName = name;
  return e;
}

// What a slot reads from the store while the signal runs.
struct StoreReader : sigslot::has_slots<sigslot::multi_threaded_local> {
  void OnCodes(const structs::RegCodes_ans& ans, const structs::RegCodes_req&, const ResultMsg&) {
    CPTDBEngine* engine = CPTDBEngine::GetInstance();
    std::string check_code;
    // Asked of the store, not taken from the answer, so the check code is current only if the
    // store step ran before the signal.
    engine->GetCheckCode(ans.shtMarket, check_code);
    std::string seen = check_code + ":";
    // Each code the store knows adds its name and an unknown one adds nothing: with check code C1
    // and only 600000 known as PFYH, the text is "C1: 600000=PFYH". Other codes, such as 600016 in
    // the first case, are not looked up; they show only in the logged count.
    for (const char* code : {"600000", "600001"}) {
      MarketCodeInfo entry;
      if (engine->GetMarketCodeInfo(ans.shtMarket, code, entry)) seen += " " + entry.sCode + "=" + entry.sName;
    }
    seen_codes.push_back(seen);
  }
  void OnStatus(const structs::RegMarketStatus_ans&, const structs::RegMarketStatus_req&, const ResultMsg&) {
    // Starts at -1 so that a lookup that writes nothing stays visible in the recorded pair.
    int32_t sh = -1;
    int32_t sz = -1;
    CPTDBEngine::GetInstance()->GetMarketStatus(1, "000001", sh);  // Shanghai index: status type 2
    CPTDBEngine::GetInstance()->GetMarketStatus(0, "399001", sz);  // Shenzhen index: status type 2
    seen_status.push_back({sh, sz});
  }
  std::vector<std::string> seen_codes;
  std::vector<std::pair<int32_t, int32_t>> seen_status;
};

class AdapterStoreStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    async_task::AppLoops::ResetForTesting();  // no UI loop: emitted on this thread
    DataCenterManager::GetInstance()->ResetForTesting();
    // Callbacks are registered only by the adapter's constructor. After the manager was reset, the
    // old instance has to go as well, so that GetInstance builds a new one and fills the registry
    // again.
    DataCenterAdapter::SetInstance(nullptr);
    DataCenterAdapter::GetInstance();
    CPTDBEngine* engine = CPTDBEngine::GetInstance();
    engine->ResetForTesting();
    // No name-history file where the keyboard index build looks for one.
    engine->SetRoots(std::filesystem::temp_directory_path() / "no_such_qrvl_home",
                     std::filesystem::temp_directory_path() / "no_such_qrvl_cache");
    DataCenterSignal::GetInstance()->RegCodes.connect(&reader_, &StoreReader::OnCodes);
    DataCenterSignal::GetInstance()->RegMarketStatus.connect(&reader_, &StoreReader::OnStatus);
  }
  void TearDown() override {
    reader_.disconnect_all();
    CPTDBEngine::GetInstance()->ResetForTesting();
    DataCenterAdapter::SetInstance(nullptr);
    DataCenterManager::GetInstance()->ResetForTesting();
  }
  template <class Kind, class Ans, class Req>
  static void Deliver(const Ans& ans, const Req& req) {
    auto* callback = DataCenterManager::GetInstance()->GetCallback<Kind>();
    ASSERT_NE(callback, nullptr) << Kind::kName;
    callback(ans, req, ResultMsg());
  }

  StoreReader reader_;
};

// The cases share one store and build on each other, so their order matters. The first loads
// 600000; the second, with flag 0, moves the check code to C2 but still finds 600000 and not
// 600001; the third, with flag 1, brings 600001 and 600000 is gone.
TEST_F(AdapterStoreStepsTest, CodeTableAnswerUpdatesTheStoreBeforeItsSignal) {
  struct Case {
    int16_t flag;
    const char* check_code;
    std::vector<MarketCodeInfo> codes;
    const char* seen;  // check code and the codes the store holds, read by the slot
    const char* line;
  };
  const Case cases[] = {
      // A whole table replaces the market's code table.
      {1, "C1", {Entry("600000", 2, "PFYH"), Entry("600016", 2)}, "C1: 600000=PFYH",
       "[DataCenterAdapter::RegCodesSignalEmit] UpdateMarketCodes,market:1,flage:1,code count:2"},
      // Anything else sets the check code only.
      {0, "C2", {Entry("600001", 2, "HDGS")}, "C2: 600000=PFYH",
       "[DataCenterAdapter::RegCodesSignalEmit] UpdateMarketCodes,market:1,flage:0,code count:1"},
      {1, "C3", {Entry("600001", 2, "HDGS")}, "C3: 600001=HDGS",
       "[DataCenterAdapter::RegCodesSignalEmit] UpdateMarketCodes,market:1,flage:1,code count:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    data_center_testing::LogLines log;
    structs::RegCodes_ans ans;
    ans.shtMarket = 1;
    ans.shtFlag = c.flag;
    ans.sCheckCode = c.check_code;
    ans.vCodes = c.codes;
    structs::RegCodes_req req;
    req.market = 1;
    // The reader lives across the cases. Emptied here, it must hold exactly one entry afterwards,
    // which also shows that the signal fired once.
    reader_.seen_codes.clear();
    Deliver<answers::RegCodes>(ans, req);
    EXPECT_EQ(std::vector<std::string>{c.seen}, reader_.seen_codes);
    EXPECT_TRUE(log.Contains(c.line));
  }
}

TEST_F(AdapterStoreStepsTest, StatusAnswerUpdatesTheRequestsMarketBeforeItsSignal) {
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  // Both index codes have to be in the store before their status can be looked up; the flag 1
  // loads each list as a whole table.
  engine->UpdateMarketCodes(1, 1, "", {Entry("000001", 1)});
  engine->UpdateMarketCodes(0, 1, "", {Entry("399001", 6)});
  int32_t sz_before = -1;
  ASSERT_TRUE(engine->GetMarketStatus(0, "399001", sz_before));
  // Needed for the final check to mean something: if Shenzhen already stood at 5, a status wrongly
  // written to both markets would look the same as a correct one.
  ASSERT_NE(5, sz_before);

  structs::RegMarketStatus_ans ans;
  // Status type 2 becomes 5. The store step takes the market from the request, here 1, so the slot
  // must read 5 for Shanghai and the old value for Shenzhen; an update of the wrong market would
  // change the second number.
  ans.vTypeStatus = {{2, 5}};
  structs::RegMarketStatus_req req;
  req.market = 1;
  Deliver<answers::RegStatus>(ans, req);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{5, sz_before}}), reader_.seen_status);
}

}  // namespace
}  // namespace data_center
