// The Shanghai-Shenzhen quote list against the local quote server and the real store: the rows
// of a category, a block's members and an index's components; what starting and stopping send;
// a code-table reload; and the sort that gathers a multi-selection at the top.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

namespace structs = data_center::structs;
using grid_model_tests::FullMarketFrames;
using Strings = std::vector<std::string>;

// The type decides where a code is listed along with its market: 900901 gets type 3 and stays out
// of the Shanghai A rows, which show the type 2 codes.
data_center::MarketCodeInfo HshqEntry(const std::string& code, int16_t type) {
  data_center::MarketCodeInfo info;
  info.sCode = code;
  info.sName = "N" + code;
  info.shtType = type;
  info.cDecimals = 2;
  return info;
}

// Gives each test a connected client, block and index files in a folder of its own, and a small
// code table for both markets. The store reads block members through a pointer to blocks_, so that
// object has to stay alive while the store holds it.
class GridModelHshqTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The walk counts frames at the server, so the link must be up before a model subscribes.
    ASSERT_TRUE(WaitForLinkUp());
    folder_.WriteCache("sector_SecuritySample.xml", data_center_testing::SecuritySampleXml());
    // The members are 600036 of market 1 and 000002 of market 0. Both files must be written before
    // LoadData reads the folder.
    folder_.WriteCache("sh_index_sample.xml",
                       "<SecurityBlocks><SecurityBlock BlockId=\"100000300\" BlockName=\"x\">"
                       "<Security>100600036</Security><Security>200000002</Security>"
                       "</SecurityBlock></SecurityBlocks>");
    blocks_.Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_.LoadData();
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->SetBlockFileData(&blocks_);
    store->UpdateMarketCodes(1, 1, "", {HshqEntry("600000", 2), HshqEntry("600030", 2), HshqEntry("600036", 2),
                                        HshqEntry("900901", 3)});
    store->UpdateMarketCodes(0, 1, "", {HshqEntry("000001", 9), HshqEntry("000002", 9)});
  }
  void TearDown() override {
    // The store is a singleton that outlives this fixture, so it must let go of blocks_ before
    // that member is destroyed.
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    AppFixture::TearDown();
  }
  // Keeps the model's own row order, unlike a sorted list, because the sort test checks exactly
  // that order.
  static Strings Rows(GridModelHSHQ& model) {
    std::vector<StockCodeItem> codes;
    model.GetRowCodes(codes, 0);
    Strings out;
    for (const StockCodeItem& c : codes) out.push_back(std::to_string(c.market) + ":" + WideToAnsi(c.code));
    return out;
  }

  // Declared before blocks_, so the folder is destroyed after the object that loads from it.
  data_center_testing::BlockFolder folder_;
  data_center::BlockFileData blocks_;
};

// One model goes through all the steps, each starting from the state the last one left. Moving or
// removing a step therefore changes what the later ones should see.
TEST_F(GridModelHshqTest, RowsSubscriptionsReloadAndSortAsOneWalk) {
  auto* store = data_center::CPTDBEngine::GetInstance();
  GridModelHSHQ model;
  structs::RegCodes_ans whole;
  whole.shtMarket = 1;
  whole.shtFlag = 1;
  structs::RegCodes_ans part = whole;
  part.shtFlag = 0;

  struct Step {
    const char* what;
    std::function<void()> act;
    Strings rows;
    // Counts run from the start and do not fall after a stop. Two means one frame for each A-share
    // market, so an unchanged 2 in a later step says that nothing new was sent.
    size_t subscribes;  // A-share full-market frames sent so far
    size_t releases;
  } steps[] = {
      {"category 8: no rows", [&] { model.SetParam(8, ""); }, {}, 0, 0},
      {"and no subscription when started", [&] { model.StartGetData(); }, {}, 0, 0},
      {"a stop with nothing registered", [&] { model.StopGetData(); }, {}, 0, 0},
      {"the members of block 880301 the code table knows", [&] { model.SetParam(9, "880301"); },
       {"1:600000", "0:000001"}, 0, 0},
      {"started: both A-share kinds", [&] { model.StartGetData(); }, {"1:600000", "0:000001"}, 2, 0},
      {"a second start sends nothing", [&] { model.StartGetData(); }, {"1:600000", "0:000001"}, 2, 0},
      {"another block on the live model keeps the kinds", [&] { model.SetParam(9, "880302"); }, {"1:600030"}, 2, 0},
      {"the components of index 100000300", [&] { model.SetParam(10, "100000300"); }, {"1:600036", "0:000002"}, 2, 0},
      {"a stop releases each kind once", [&] { model.StopGetData(); }, {"1:600036", "0:000002"}, 2, 2},
      {"a second stop sends nothing", [&] { model.StopGetData(); }, {"1:600036", "0:000002"}, 2, 2},
      {"Shanghai A shares", [&] { model.SetParam(1, ""); }, {"1:600000", "1:600030", "1:600036"}, 2, 2},
      {"a partial code table keeps the rows",
       [&] {
         // The store learns 601318 here, but the signal carries flag 0 and the rows stay. The next
         // step changes nothing in the store and sends flag 1, so the new row there comes from the
         // flag alone.
         store->UpdateMarketCodes(1, 1, "", {HshqEntry("600000", 2), HshqEntry("600030", 2), HshqEntry("600036", 2),
                                             HshqEntry("601318", 2)});
         data_center::GetMarketCodesSignal()(part, {}, {});
       },
       {"1:600000", "1:600030", "1:600036"}, 2, 2},
      {"a whole code table rebuilds them", [&] { data_center::GetMarketCodesSignal()(whole, {}, {}); },
       {"1:600000", "1:600030", "1:600036", "1:601318"}, 2, 2},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(step.rows, Rows(model)) << step.what;
    // Waits until at least the expected frames have arrived. Where a step should send nothing,
    // this holds at once and proves little by itself.
    ASSERT_TRUE(RunUntil([&] {
      return FullMarketFrames(quote_server(), '+') >= step.subscribes && FullMarketFrames(quote_server(), '-') >= step.releases;
    })) << step.what;
    // The condition is never true, so this just lets the program run on; a surplus frame gets time
    // to arrive before the exact counts are compared.
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(step.subscribes, FullMarketFrames(quote_server(), '+')) << step.what;
    EXPECT_EQ(step.releases, FullMarketFrames(quote_server(), '-')) << step.what;
  }
  EXPECT_EQ(18, model.GetColumnCount());
  // After the stops no registration may remain, even though the category changed and the code
  // table was reloaded since.
  EXPECT_TRUE(model.Registrations().empty());
}

TEST_F(GridModelHshqTest, ASortWithThreeRowsSelectedGathersThemAtTheTop) {
  GridModelHSHQ model;
  model.SetParam(1, "");
  model.SetMultiSelect(true);
  ASSERT_EQ((Strings{"1:600000", "1:600030", "1:600036"}), Rows(model));
  auto* store = data_center::CPTDBEngine::GetInstance();
  // Grows the list from three rows to five. The model takes up the new codes on the whole-table
  // signal below, so the store update alone is not enough.
  store->UpdateMarketCodes(1, 1, "", {HshqEntry("600000", 2), HshqEntry("600030", 2), HshqEntry("600036", 2),
                                      HshqEntry("601318", 2), HshqEntry("601398", 2)});
  structs::RegCodes_ans whole;
  whole.shtMarket = 1;
  whole.shtFlag = 1;
  data_center::GetMarketCodesSignal()(whole, {}, {});
  ASSERT_EQ(5, model.GetRowCount());

  // Rows 0, 2 and 4 selected, sorted by code (column 0) descending: they come first in that
  // order, the others follow in their order, and the selection follows them.
  std::vector<int> selection{0, 2, 4};
  int current = 4;
  ASSERT_EQ(0, model.Sort(0, false, current, selection));
  EXPECT_EQ((Strings{"1:601398", "1:600036", "1:600000", "1:600030", "1:601318"}), Rows(model));
  EXPECT_EQ((std::vector<int>{0, 1, 2}), selection);
  EXPECT_EQ(2, current);

  // Bad columns change nothing.
  for (int column : {-2, 18}) {
    std::vector<int> again{0, 1};
    EXPECT_EQ(-1, model.Sort(column, true, current, again)) << column;
  }
  EXPECT_EQ((Strings{"1:601398", "1:600036", "1:600000", "1:600030", "1:601318"}), Rows(model));

  // One selected row: the plain sort of the whole list.
  std::vector<int> one{1};
  ASSERT_EQ(0, model.Sort(0, true, current, one));
  EXPECT_EQ((Strings{"1:600000", "1:600030", "1:600036", "1:601318", "1:601398"}), Rows(model));
}

// Both rules are static functions of the category, so this needs no model, store or server.
TEST(GridModelHshqRulesTest, WholeMarketKindsAndAcceptedMarkets) {
  struct Case {
    int category;
    std::vector<int32_t> kinds;
    bool market0, market1, market3;
  } cases[] = {
      {0, {0, 2}, true, true, false},  {1, {0}, false, true, false},  {2, {2}, true, false, false},
      {3, {0}, false, true, false},    {4, {2}, true, false, false},  {5, {2}, true, false, false},
      {6, {10}, false, false, true},    {7, {1, 3}, true, true, false}, {8, {}, false, false, false},
      {9, {0, 2}, true, true, false},  {10, {0, 2}, true, true, false}, {11, {}, false, false, false},
  };
  // Categories 9 and 10, blocks and indexes, need the same kinds {0, 2}, which is why a started
  // model can switch between them without sending a frame. Categories 8 and 11 have no kinds and
  // accept none of the markets, matching the empty, unsubscribed list at the start of the walk.
  // Market 3 belongs to category 6 alone.
  for (const Case& c : cases) {
    EXPECT_EQ(c.kinds, GridModelHSHQ::FullMarketTypesOf(c.category)) << c.category;
    EXPECT_EQ(c.market0, GridModelHSHQ::AcceptsMarket(c.category, 0)) << c.category;
    EXPECT_EQ(c.market1, GridModelHSHQ::AcceptsMarket(c.category, 1)) << c.category;
    EXPECT_EQ(c.market3, GridModelHSHQ::AcceptsMarket(c.category, 3)) << c.category;
  }
}

}  // namespace
