// Every tool-page model with a live feed, in a real grid wrapper against the local quote
// server: it goes live when shown, comes back after a reconnect with one subscription per
// board on the new connection, and releases when hidden.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "data_center/datacenter_manager.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "ui/grid_models/tool_pages/gene_position_models.h"
#include "ui/grid_models/tool_pages/holder_models.h"
#include "ui/grid_models/tool_pages/stock_radar_model.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

namespace wire = qrvl_testing::quote;

struct FedCase {
  const char* name;
  std::function<grid_models::AShareFedModel*()> make;  // a filled model
};

// A model of |Model| filled by |fill|, as the fed-model table hands it out.
template <class Model, class Fill>
FedCase Fed(const char* name, Fill fill) {
  return {name, [fill] {
            auto* model = new Model;
            fill(*model);
            return static_cast<grid_models::AShareFedModel*>(model);
          }};
}

// The executives' statistics of 600000 for one month.
template <class Model>
FedCase ExecStat(const char* name) {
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
  void OnChanged(INT_PTR, INT_PTR) { ++changes; }
  int changes = 0;
};

class ToolFeedTest : public grid_model_tests::GridWindowTest, public ::testing::WithParamInterface<FedCase> {
 protected:
  // A-share board subscribe ('+') or release ('-') frames a server received.
  static size_t BoardFrames(wire::QuoteServer& server, char sign) {
    const std::regex board(std::string("^[12]00000000=\\") + sign + "536870912$");
    size_t n = 0;
    for (const wire::ClientMessage& frame : server.Frames()) n += frame.type == 10010 && std::regex_search(frame.text, board);
    return n;
  }
  // The number of connections of the server that hold both A-share boards.
  static size_t HoldingBoth(wire::QuoteServer& server) {
    size_t n = 0;
    for (uint64_t connection : server.Connections()) {
      const auto boards = server.FullMarketSubscriptions(connection);
      n += boards.count({100000000, 0x20000000}) && boards.count({200000000, 0x20000000});
    }
    return n;
  }

  ChangeCounter counter_;
};

TEST_P(ToolFeedTest, LiveAgainAfterAReconnectAndHidingReleases) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  grid_models::AShareFedModel* model = GetParam().make();
  model->AddDataChangedHandler(new MemHandler<ChangeCounter>(&counter_, &ChangeCounter::OnChanged));
  window_ = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 600, 300));
  HWND hwnd = window_->Open(0, 0, 600, 300);
  Find<CGridCtrlUI>(hwnd, L"grid")->SetDataModel(model, -1);
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(quote_server()) == 1; }));
  SavePng(hwnd, std::string("tool_grid_") + GetParam().name);  // only with QRVL_TEST_PNG_DIR

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(second) == 1; }));
  const int before = counter_.changes;
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return counter_.changes > before; }));
  PumpUntilIdle();
  EXPECT_EQ(2u, BoardFrames(second, '+'));
  EXPECT_EQ(0u, BoardFrames(second, '-'));

  model->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return BoardFrames(second, '-') == 2; }));
  EXPECT_EQ(0u, HoldingBoth(second));
  const int hidden_at = counter_.changes;
  second.Tick();
  PumpUntilIdle();
  EXPECT_EQ(hidden_at, counter_.changes);
}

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

// Models fed by another full-market type than the A-share boards, in the same real grid
// wrapper: one subscription of their type on the new connection after a reconnect, live again,
// released when hidden.
#include "ui/grid_models/tool_pages/block_models.h"

namespace {

struct KindFedCase {
  const char* name;
  int32_t base;  // the full-market key the server holds: base and kind
  int32_t kind;
  std::function<GridModelHQBase*()> make;  // a filled model
};

class KindFeedTest : public grid_model_tests::GridWindowTest, public ::testing::WithParamInterface<KindFedCase> {
 protected:
  // Subscribe ('+') or release ('-') frames of the case's key.
  static size_t KindFrames(wire::QuoteServer& server, char sign) {
    const std::string text = std::to_string(GetParam().base) + "=" + sign + std::to_string(GetParam().kind);
    size_t n = 0;
    for (const wire::ClientMessage& frame : server.Frames()) n += frame.type == 10010 && frame.text == text;
    return n;
  }
  static size_t HoldingKind(wire::QuoteServer& server) {
    size_t n = 0;
    for (uint64_t connection : server.Connections())
      n += server.FullMarketSubscriptions(connection).count({GetParam().base, GetParam().kind});
    return n;
  }

  ChangeCounter counter_;
};

TEST_P(KindFeedTest, LiveAgainAfterAReconnectAndHidingReleases) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  GridModelHQBase* model = GetParam().make();
  model->AddDataChangedHandler(new MemHandler<ChangeCounter>(&counter_, &ChangeCounter::OnChanged));
  window_ = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 600, 300));
  HWND hwnd = window_->Open(0, 0, 600, 300);
  Find<CGridCtrlUI>(hwnd, L"grid")->SetDataModel(model, -1);
  ASSERT_TRUE(RunUntil([&] { return HoldingKind(quote_server()) == 1; }));

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return HoldingKind(second) == 1; }));
  const int before = counter_.changes;
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return counter_.changes > before; }));
  PumpUntilIdle();
  EXPECT_EQ(1u, KindFrames(second, '+'));
  EXPECT_EQ(0u, KindFrames(second, '-'));

  model->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return KindFrames(second, '-') == 1; }));
  EXPECT_EQ(0u, HoldingKind(second));
  const int hidden_at = counter_.changes;
  second.Tick();
  PumpUntilIdle();
  EXPECT_EQ(hidden_at, counter_.changes);
}

INSTANTIATE_TEST_SUITE_P(
    KindFedModels, KindFeedTest,
    ::testing::Values(KindFedCase{"BlocksOfAStock", 800000000, 0x19000000,
                                  [] {
                                    auto* model = new GridModelGGBK;
                                    model->SetStock(1, L"600000");
                                    return static_cast<GridModelHQBase*>(model);
                                  }}),
    [](const ::testing::TestParamInfo<KindFedCase>& info) { return std::string(info.param.name); });

}  // namespace
