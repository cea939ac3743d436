// Every tool-page model with a live feed, in a real grid wrapper against the local quote
// server: it goes live when shown, comes back after a reconnect with one subscription per
// board on the new connection, and releases when hidden.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/board_subscriptions.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid_models/tool_pages/block_models.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "ui/grid_models/tool_pages/gene_position_models.h"
#include "ui/grid_models/tool_pages/holder_models.h"
#include "ui/grid_models/tool_pages/star_chart_model.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "ui/grid_models/tool_pages/stock_radar_model.h"
#include "ui/grid_models/tool_pages/three_star_model.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

namespace wire = qrvl_testing::quote;

// The model comes from a factory, not from a stored pointer, so it is created inside the test
// body, after the fixture has set up the server and the store. The name ends up in the test's name
// and in the picture's file name.
struct FedCase {
  const char* name;
  std::function<grid_models::AShareFedModel*()> make;  // a filled model
};

// A model of |Model| filled by |fill|, as the fed-model table hands it out.
template <class Model, class Fill>
FedCase Fed(const char* name, Fill fill) {
  // fill is captured by value because the factory is called long after Fed has returned. The cast
  // makes the lambda return the base pointer, and it compiles only for models derived from
  // AShareFedModel.
  return {name, [fill] {
            auto* model = new Model;
            fill(*model);
            return static_cast<grid_models::AShareFedModel*>(model);
          }};
}

// The executives' statistics of 600000 for one month.
template <class Model>
FedCase ExecStat(const char* name) {
  // The map key joins market and code in one number: 100000000 for market 1 plus 600000 gives
  // 100600000. It has to name the same stock as the market and stockCode fields.
  return Fed<Model>(name, [](auto& m) {
    TopManagerTradeStockStat stat;
    stat.market = 1;
    stat.stockCode = "600000";
    int period = 2;
    m.SetData({{100600000, stat}}, period);
  });
}

// Counts the data-changed notifications a model sends.
class ChangeCounter {
 public:
  // The row range is ignored, as the tests only compare the count before and after a tick.
  void OnChanged(INT_PTR, INT_PTR) { ++changes; }
  int changes = 0;
};

class ToolFeedTest : public grid_model_tests::GridWindowTest, public ::testing::WithParamInterface<FedCase> {
 protected:
  // A-share board subscribe ('+') or release ('-') frames a server received.
  static size_t BoardFrames(wire::QuoteServer& server, char sign) {
    // The pattern accepts one whole frame text per board, such as "100000000=+536870912" or
    // "200000000=+536870912". The backslash is needed because a bare '+' is a repeat operator in a
    // regex. One subscription of both boards therefore counts as 2.
    const std::regex board(std::string("^[12]00000000=\\") + sign + "536870912$");
    size_t n = 0;
    for (const wire::ClientMessage& frame : server.Frames()) n += frame.type == 10010 && std::regex_search(frame.text, board);
    return n;
  }

  // The handler added to the model points here. As a fixture member the counter outlives the test
  // body, just as the window holding the grid does.
  ChangeCounter counter_;
};

// The test takes one model through shown, cut off, reconnected and hidden. Frames arrive
// asynchronously, so each stage waits with RunUntil for the server's state before it counts
// anything.
TEST_P(ToolFeedTest, LiveAgainAfterAReconnectAndHidingReleases) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  // The second server is already listening and is the only address in the list, so the link has
  // somewhere to go once the first server stops.
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  grid_models::AShareFedModel* model = GetParam().make();
  model->AddDataChangedHandler(new MemHandler<ChangeCounter>(&counter_, &ChangeCounter::OnChanged));
  window_ = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 600, 300));
  HWND hwnd = window_->Open(0, 0, 600, 300);
  // Giving the model to a visible grid is what starts its feed; the test makes no start call of
  // its own.
  Find<CGridCtrlUI>(hwnd, L"grid")->SetDataModel(model, -1);
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(quote_server()) == 1; }));
  SavePng(hwnd, std::string("tool_grid_") + GetParam().name);  // only with QRVL_TEST_PNG_DIR

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(second) == 1; }));
  // The baseline is taken after the subscriptions are back, so changes caused by the reconnect
  // itself do not pass for the effect of the tick.
  const int before = counter_.changes;
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return counter_.changes > before; }));
  // Lets late frames arrive first, so that a doubled subscription would show in the counts below.
  PumpUntilIdle();
  // Two frames are one per board. A higher number would mean that the model subscribed again on
  // the same connection.
  EXPECT_EQ(2u, BoardFrames(second, '+'));
  EXPECT_EQ(0u, BoardFrames(second, '-'));

  model->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return BoardFrames(second, '-') == 2; }));
  EXPECT_EQ(0u, HoldingBoth(second));
  // Taken only after the server has both releases. If the feed were still live, the next tick
  // would move the counter past this value.
  const int hidden_at = counter_.changes;
  second.Tick();
  PumpUntilIdle();
  EXPECT_EQ(hidden_at, counter_.changes);
}

// Each entry fills its model with at least one A-share, in the record type that model takes.
// googletest requires the names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    FedModels, ToolFeedTest,
    ::testing::Values(
        Fed<GridModelKaWeiStock>("KaWei", [](auto& m) { m.SetData({{1, "600000", {"QFII"}}, {0, "000001", {"MSCI"}}}); }),
        Fed<GridModelStockRadar>("Radar", [](auto& m) { m.SetData({{1, "a", 1, "600000"}, {0, "", 0, "000001"}}); }),
        Fed<GridModelForeignPoolStock>("ForeignPool", [](auto& m) {
          ForeignStockPoolItem item;
          item.market = 1;
          item.code = "600000";
          m.SetData({item}, 0);
        }),
        Fed<GridModelSmPoolStock>("FundPool", [](auto& m) {
          SmPoolStockItem item;
          item.market = 1;
          item.code = "600000";
          m.SetData({item}, 1);
        }),
        Fed<GridModelSmHookStock>("FundHook", [](auto& m) { m.SetData({{1, "600000", "2024-06-30", 11, 1000, 2}}); }),
        Fed<GridModelStaffStock>("Staff", [](auto& m) {
          data_web_signal::StaffStockItem item;
          item.security = {1, "600000"};
          m.SetData({item});
        }),
        ExecStat<GridModelExecAddStock>("ExecAdd"), ExecStat<GridModelExecDecStock>("ExecDec"),
        ExecStat<GridModelExecHoldStock>("ExecHold"), Fed<GridModelExecLikeStock>("ExecLike", [](auto& m) {
          // The followed stock is identified by its joined number as text, and the same string
          // serves as the map key.
          data_web_signal::LikeItem like;
          like.followContent = "100600000";
          like.hasNew = true;
          m.SetData({{like.followContent, like}});
        }),
        Fed<GridModelCirHolderPositionStock>("HolderPositions", [](auto& m) {
          data_web_signal::CirHolderLastPositionItem item;
          item.market = 1;
          item.code = "600000";
          m.SetData({item}, false);
        }),
        Fed<GridModelCirHolderTradeRecord>("HolderTrades", [](auto& m) {
          data_web_signal::CirHolderTradeRecordItem item;
          item.market = 1;
          item.code = "600000";
          m.SetData({item}, false);
        })),
    [](const ::testing::TestParamInfo<FedCase>& info) { return std::string(info.param.name); });

}  // namespace

// Models fed by their own full-market types (the stock-picking family and blocks, the pioneer
// models, the blocks of a stock, the three-star and star-chart stocks).
namespace {


// The (market base, kind) a server holds for a full-market type.
std::pair<int32_t, int32_t> HeldKindOf(int32_t type) {
  // 0x20000000 is the 536870912 that appears in the frame text, and 0x19000000 is 419430400. A
  // type other than 0 or 2 falls through to the blocks entry, so a further type in the table needs
  // its own case here.
  switch (type) {
    case 0: return {100000000, 0x20000000};
    case 2: return {200000000, 0x20000000};
    default: return {800000000, 0x19000000};  // 30, all blocks
  }
}

// types lists the full-market types that the model has to hold together on one connection.
struct TypedFedCase {
  const char* name;
  std::vector<int32_t> types;
  std::function<GridModelHQBase*()> make;  // a filled model
};

template <class Model, class Fill>
TypedFedCase Typed(const char* name, std::vector<int32_t> types, Fill fill) {
  // The list is moved into the case and fill is copied into the factory. The result is a
  // GridModelHQBase, the base these models are used through in this test.
  return {name, std::move(types), [fill] {
            auto* model = new Model;
            fill(*model);
            return static_cast<GridModelHQBase*>(model);
          }};
}

class TypedFeedTest : public grid_model_tests::GridWindowTest, public ::testing::WithParamInterface<TypedFedCase> {
 protected:
  // Subscribe ('+') or release ('-') frames of one type a server received.
  static size_t TypeFrames(wire::QuoteServer& server, int32_t type, char sign) {
    const std::pair<int32_t, int32_t> kind = HeldKindOf(type);
    const std::string text = std::to_string(kind.first) + "=" + sign + std::to_string(kind.second);
    size_t n = 0;
    // The whole text has to match, for example "100000000=+536870912" for type 0, so a frame that
    // names several securities or kinds is not counted.
    for (const wire::ClientMessage& frame : server.Frames()) n += frame.type == 10010 && frame.text == text;
    return n;
  }
  // The number of connections of the server that hold every type of the case.
  static size_t HoldingAll(wire::QuoteServer& server, const std::vector<int32_t>& types) {
    // Types spread over two connections do not count: all starts true for each connection and
    // turns false at the first type it lacks. A result of 1 thus means one connection carries the
    // complete set.
    size_t n = 0;
    for (uint64_t connection : server.Connections()) {
      const auto held = server.FullMarketSubscriptions(connection);
      bool all = true;
      for (int32_t type : types) all = all && held.count(HeldKindOf(type)) > 0;
      n += all;
    }
    return n;
  }

  ChangeCounter typed_counter_;
};

// This follows the same stages as the board test, but checks the frames type by type, because the
// cases differ in what they subscribe.
TEST_P(TypedFeedTest, LiveAgainAfterAReconnectAndHidingReleases) {
  const std::vector<int32_t>& types = GetParam().types;
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  GridModelHQBase* model = GetParam().make();
  model->AddDataChangedHandler(new MemHandler<ChangeCounter>(&typed_counter_, &ChangeCounter::OnChanged));
  window_ = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 600, 300));
  HWND hwnd = window_->Open(0, 0, 600, 300);
  Find<CGridCtrlUI>(hwnd, L"grid")->SetDataModel(model, -1);
  ASSERT_TRUE(RunUntil([&] { return HoldingAll(quote_server(), types) == 1; }));
  SavePng(hwnd, std::string("tool_grid_") + GetParam().name);  // only with QRVL_TEST_PNG_DIR

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return HoldingAll(second, types) == 1; }));
  const int before = typed_counter_.changes;
  // The tick is inside the condition, so it is sent again on each try until one of them changes
  // the model. A tick that brings this model nothing new does not fail the test.
  ASSERT_TRUE(RunUntil([&] {
    second.Tick();
    PumpUntilIdle();
    return typed_counter_.changes > before;
  }));
  // However many ticks were sent, each type must have been subscribed once and not released.
  for (int32_t type : types) {
    SCOPED_TRACE(type);
    EXPECT_EQ(1u, TypeFrames(second, type, '+'));
    EXPECT_EQ(0u, TypeFrames(second, type, '-'));
  }

  model->SetVisible(false);
  // The count has to be exactly 1 for each type, so both a missing and a repeated release keep the
  // condition false.
  ASSERT_TRUE(RunUntil([&] {
    for (int32_t type : types)
      if (TypeFrames(second, type, '-') != 1) return false;
    return true;
  }));
  EXPECT_EQ(0u, HoldingAll(second, types));
  // Read after the releases have arrived, so the tick below must leave it unchanged.
  const int hidden_at = typed_counter_.changes;
  second.Tick();
  PumpUntilIdle();
  EXPECT_EQ(hidden_at, typed_counter_.changes);
}

// stockId and the market and code pair name the same stock: 100000000 + 600000 for market 1.
data_web_signal::MultiSignalStockItem FedSignals() {
  data_web_signal::MultiSignalStockItem item;
  item.stockId = 100600000;
  item.market = 1;
  item.code = "600000";
  item.patternNames = {"A", "B"};
  return item;
}

// The type lists follow what the models show: 0 and 2 for plain stock lists, 30 for lists of
// blocks, and all three for the picking models. A model that starts to need another market has to
// change its list here, or the checks will not cover it.
INSTANTIATE_TEST_SUITE_P(
    TypedFedModels, TypedFeedTest,
    ::testing::Values(
        Typed<GridModelMutilSignal>("MultiSignal", {0, 2, 30}, [](auto& m) { m.SetData({FedSignals()}, 1); }),
        Typed<GridModelPickFormList>("PickForms", {0, 2, 30}, [](auto& m) {
          data_web_signal::ShapeStockItem item;
          item.market = 1;
          item.code = "600000";
          m.SetData({item});
        }),
        Typed<GridModelPickStockList>("PickPool", {0, 2, 30},
                                      [](auto& m) { m.SetData({{{1, "600000"}, "", 20240105}}); }),
        Typed<GridModelPickZhanFaList>("PickTactics", {0, 2, 30},
                                       [](auto& m) { m.SetData({{{1, "600000"}, "", 20240105, {"A"}}}, 2, 1); }),
        Typed<GridModelGGBK>("BlocksOfAStock", {30}, [](auto& m) { m.SetStock(1, L"600000"); }),
        Typed<GridModelPioneerBlock>("PioneerBlocks", {30}, [](auto& m) { m.SetData({{{8, "880301"}, 1}}); }),
        Typed<GridModelPioneerStock>("PioneerStocks", {0, 2}, [](auto& m) { m.SetData({{1, "600000"}, {0, "000001"}}); }),
        Typed<GridModelStockThreeStart>("ThreeStar", {0, 2}, [](auto& m) { m.SetData({{1, "600000"}, {0, "000001"}}); }),
        Typed<GridModelThmr>("StarChart", {0, 2}, [](auto& m) {
          // This model takes ready grid rows instead of web records, so market and code are set on
          // the row itself.
          HQGridRow row;
          row.shtMarket = 1;
          row.sCode = "600000";
          m.SetData({row});
        })),
    [](const ::testing::TestParamInfo<TypedFedCase>& info) { return std::string(info.param.name); });

}  // namespace
