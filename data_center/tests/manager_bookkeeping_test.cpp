/*
 * Checks how the manager keeps track of which request ids hold which stocks and blocks, with no
 * connection involved. Each call hands in a request and gets back what should be sent on: one
 * combined watch list, or a get part and a push part for blocks. Flag 1 registers, 2 cancels and,
 * for blocks, 0 asks once. The manager is a single shared object, so the fixture resets it around
 * each test, while the steps inside a test build on one another and cannot be reordered.
 */
#include <gtest/gtest.h>

#include "data_center/datacenter_manager.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/shared_registry.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using structs::RegBlock2Stock_req;
using structs::RegOptStockHq_req;

class ManagerBookkeepingTest : public ::testing::Test {
 protected:
  void SetUp() override { m()->ResetForTesting(); }
  void TearDown() override { m()->ResetForTesting(); }
  static DataCenterManager* m() { return DataCenterManager::GetInstance(); }

  // A cancel passes no stocks, because the request id alone names the record to drop.
  static RegOptStockHq_req Watch(int32_t flag, std::vector<structs::StkInfo> stocks = {}) {
    RegOptStockHq_req r;
    r.vStock = std::move(stocks);
    r.ePushFlag = flag;
    return r;
  }
  // Sets only market, codes and flag. The block keys and log lines expected below also show other
  // fields, which keep their defaults.
  static RegBlock2Stock_req Block(int32_t flag, std::vector<std::string> codes) {
    RegBlock2Stock_req r;
    r.market = 1;
    r.vBlockCode = std::move(codes);
    r.ePushFlag = flag;
    return r;
  }
  static std::vector<std::string> Codes(const std::vector<structs::StkInfo>& v) {
    std::vector<std::string> out;
    for (const auto& s : v) out.push_back(std::to_string(s.market) + ":" + s.code);
    return out;
  }
};

TEST_F(ManagerBookkeepingTest, WatchListCombinesAllHeldStocks) {
  // The id is both input and output: the manager may replace it with the one the combined request
  // is to be sent under, given here as idAfter.
  struct Step {
    const char* what;
    int32_t id;
    RegOptStockHq_req req;
    int32_t idAfter;
    std::vector<std::string> combined;
    int32_t combinedFlag;
  };
  net::SetRequestIdCounterForTesting(6);  // the next id the bookkeeping takes is 7
  // Cancelling 5 while 6 still holds a stock sends the remaining list under a new id, 7.
  // Cancelling 6 leaves nothing, so the result is an empty list with flag 2 under the caller's own
  // id. An unknown id succeeds but changes nothing, and its flag stays 0.
  const std::vector<Step> steps = {
      {"register 5", 5, Watch(1, {{1, "600000"}}), 5, {"1:600000"}, 1},
      // market 0's key (a blank, 0, code) sorts before market 1's
      {"register 6", 6, Watch(1, {{0, "000001"}}), 6, {"0:000001", "1:600000"}, 1},
      {"unregister 5", 5, Watch(2), 7, {"0:000001"}, 1},
      {"unregister 6", 6, Watch(2), 6, {}, 2},
      {"unregister unknown", 42, Watch(2), 42, {}, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    int32_t id = s.id;
    // Fresh for each step, so a result left from the step before cannot satisfy the checks.
    RegOptStockHq_req combined;
    ASSERT_TRUE(m()->ManagerReq_optStockHq(&id, s.req, &combined));
    EXPECT_EQ(id, s.idAfter);
    EXPECT_EQ(Codes(combined.vStock), s.combined);
    EXPECT_EQ(combined.ePushFlag, s.combinedFlag);
  }
  EXPECT_TRUE(m()->optStockIndex().empty());
  // Still 6 from the last real cancel; the unknown id 42 did not replace it.
  EXPECT_EQ(m()->optCurrentReqId(), 6);
  int32_t id = 1;
  RegOptStockHq_req combined;
  // A flag outside the known ones is refused and leaves no stock behind in the index.
  EXPECT_FALSE(m()->ManagerReq_optStockHq(&id, Watch(3, {{1, "600000"}}), &combined));
  EXPECT_TRUE(m()->optStockIndex().empty());
}

TEST_F(ManagerBookkeepingTest, BlocksSplitIntoHeldAndNew) {
  data_center_testing::LogLines log;
  int32_t other = 3, mine = 4;
  RegBlock2Stock_req get, push;
  ASSERT_TRUE(m()->ManagerReq_block2Stock(&other, Block(1, {"A"}), &get, &push));
  EXPECT_EQ(push.vBlockCode, std::vector<std::string>{"A"});

  // Both outputs are emptied before each call, so that codes from the previous one cannot pass for
  // new results.
  get = {}, push = {};
  // A is already held by id 3, so id 4 only needs its present data and A goes to get with flag 0.
  // B is new and goes to push with flag 1. Id 4 joins the holders of A, but the owner remains 3.
  ASSERT_TRUE(m()->ManagerReq_block2Stock(&mine, Block(1, {"A", "B"}), &get, &push));
  EXPECT_EQ(get.vBlockCode, std::vector<std::string>{"A"});
  EXPECT_EQ(get.ePushFlag, 0);
  EXPECT_EQ(get.market, 1);
  EXPECT_EQ(push.vBlockCode, std::vector<std::string>{"B"});
  EXPECT_EQ(push.ePushFlag, 1);
  const std::string keyA = "01A482";
  EXPECT_EQ(DataCenterManager::BlockKeyOf(Block(1, {"A"}), 0), keyA);
  EXPECT_EQ(m()->blockKeyHolders().at(keyA), (std::set<int32_t>{3, 4}));
  EXPECT_EQ(m()->blockKeyOwner().at(keyA), 3);
  EXPECT_TRUE(log.Contains("RegBlock2Stock->Reg,reqid:4,vBlockCode:A,E_STOCK_HQ_DATA:48,"
                           "E_STOCK_DATA_ENV:2,COUNT:2,--Reg"));

  // The second holder cancels A: A stays registered for the first.
  get = {}, push = {};
  ASSERT_TRUE(m()->ManagerReq_block2Stock(&mine, Block(2, {"A"}), &get, &push));
  EXPECT_TRUE(push.vBlockCode.empty());
  EXPECT_EQ(m()->blockKeyHolders().at(keyA), (std::set<int32_t>{3}));
  EXPECT_TRUE(log.Contains("reqid:4,vBlockCode:A,E_STOCK_HQ_DATA:48,E_STOCK_DATA_ENV:2,COUNT:1,--UnReg"));
  // The last holder cancels A: the cancel goes into push and A is forgotten.
  get = {}, push = {};
  // Z was never registered. It is logged and left out of push, yet the call succeeds because A is
  // handled normally.
  ASSERT_TRUE(m()->ManagerReq_block2Stock(&other, Block(2, {"A", "Z"}), &get, &push));
  EXPECT_EQ(push.vBlockCode, std::vector<std::string>{"A"});
  EXPECT_EQ(push.ePushFlag, 2);
  EXPECT_EQ(m()->blockKeyHolders().count(keyA), 0u);
  EXPECT_EQ(m()->blockKeyOwner().count(keyA), 0u);
  // A was the only block of id 3, so the request record goes with it.
  EXPECT_EQ(m()->blockReqMap().count(3), 0u);
  EXPECT_TRUE(log.Contains("reqid:3,vBlockCode:Z,E_STOCK_HQ_DATA:48,E_STOCK_DATA_ENV:2,"
                           "--cancel fail,no reqinfo"));

  // A get copies the whole request and touches no holder.
  get = {}, push = {};
  int32_t once = 9;
  RegBlock2Stock_req g = Block(0, {"C"});
  // A value in a field that has no part in the split, to show that the whole request is copied.
  g.iCarried4 = 77;
  ASSERT_TRUE(m()->ManagerReq_block2Stock(&once, g, &get, &push));
  EXPECT_EQ(get.vBlockCode, std::vector<std::string>{"C"});
  EXPECT_EQ(get.iCarried4, 77);
  EXPECT_EQ(m()->blockKeyOwner().size(), 1u);  // only B
  // A one-time get owns no key, but its request is still recorded under its id.
  EXPECT_EQ(m()->blockReqMap().count(9), 1u);

  EXPECT_FALSE(m()->ManagerReq_block2Stock(&once, Block(5, {"C"}), &get, &push));
  EXPECT_TRUE(log.Contains("push_flag error,reqid:9,vBlockCode:C,E_STOCK_HQ_DATA:48,"
                           "E_STOCK_DATA_ENV:2,E_HQ_PUSH_REG:5"));
}

TEST_F(ManagerBookkeepingTest, ClearAllReqInfoKeepsTheWatchListRecords) {
  int32_t id = 5;
  RegOptStockHq_req combined;
  ASSERT_TRUE(m()->ManagerReq_optStockHq(&id, Watch(1, {{1, "600000"}}), &combined));
  int32_t block = 8;
  RegBlock2Stock_req get, push;
  ASSERT_TRUE(m()->ManagerReq_block2Stock(&block, Block(1, {"A"}), &get, &push));
  int32_t k = 11;
  structs::RegKLine_req kline;
  kline.ePushFlag = 1;
  structs::RegKLine_req send;
  bool noSend = false;
  // The k-line requests live in a singleton of their own. One is added to show that the clearing
  // below reaches it as well.
  ASSERT_TRUE(requst::RegKLineRequst::GetInstance().ManagerReq(&k, kline, &send, &noSend));

  m()->ClearAllReqInfo();
  EXPECT_TRUE(m()->optStockIndex().empty());
  EXPECT_EQ(m()->optCurrentReqId(), -1);
  EXPECT_TRUE(m()->blockReqMap().empty());
  EXPECT_TRUE(m()->blockKeyHolders().empty());
  EXPECT_TRUE(m()->blockKeyOwner().empty());
  EXPECT_TRUE(requst::RegKLineRequst::GetInstance().ReqInfoMapForTesting().empty());
  // Only the watch list records survive the clearing; the index built from them is gone and the
  // current id is back to -1.
  ASSERT_EQ(m()->optReqMap().count(5), 1u);
  // The earlier id is still found; the index is empty, so everything is cancelled.
  combined = {};
  // Flag 2 shows that the record was found: an id without one gives flag 0, as 42 does in the
  // watch list test.
  ASSERT_TRUE(m()->ManagerReq_optStockHq(&id, Watch(2), &combined));
  EXPECT_EQ(id, 5);
  EXPECT_EQ(combined.ePushFlag, 2);
  EXPECT_TRUE(combined.vStock.empty());
}

// The market always takes two characters, so a key can be split without a separator: "12000001" is
// market 12 with code 000001, and " 1600000" is market 1 with code 600000.
TEST(StockKeys, BlankBeforeAOneDigitMarketAndBack) {
  EXPECT_EQ(DataCenterManager::StockKeyOf(1, "600000"), " 1600000");
  EXPECT_EQ(DataCenterManager::StockKeyOf(12, "000001"), "12000001");
  structs::StkInfo s = DataCenterManager::StockFromKey(" 1600000");
  EXPECT_EQ(s.market, 1);
  EXPECT_EQ(s.code, "600000");
}

}  // namespace
}  // namespace data_center
