// The money-flow models against the local quote server through the whole application road:
// fund-ranking models sharing the full-market subscriptions, and a selection board and a live
// price-limit list that stay live across a reconnect.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid_models/grid_model_monitor_ceiling.h"
#include "ui/grid_models/grid_model_money_flow.h"
#include "ui/grid_models/grid_model_zjph.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

namespace flow_wire = qrvl_testing::quote;
using grid_model_tests::BothAShareKindsHeld;
using grid_model_tests::FullMarketFrames;
using grid_model_tests::NoFullMarketKindHeld;

// A board that counts the refreshes the feed's answers cause.
class CountedZJXG : public GridModelZJXG {
 public:
  void RefreshData() override {
    ++refreshes;
    GridModelZJXG::RefreshData();
  }
  int refreshes = 0;
};

// A live price-limit list that counts its refreshes.
class CountedCeiling : public GridModelMonitorCeiling {
 public:
  void RefreshData() override {
    ++refreshes;
    GridModelMonitorCeiling::RefreshData();
  }
  int refreshes = 0;
};

class FlowModelsServerTest : public grid_model_tests::GridWindowTest {
 protected:
  // A window with |count| grids named g0, g1, ...
  void OpenGrids(int count) {
    std::wstring markup = L"<VerticalLayout>";
    for (int i = 0; i < count; ++i) markup += L"<GridCtrl name=\"g" + std::to_wstring(i) + L"\"/>";
    markup += L"</VerticalLayout>";
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(markup, 400, 600));
    hwnd_ = window_->Open(0, 0, 400, 600);
  }
  CGridCtrlUI* Grid(int i) {
    const std::wstring name = L"g" + std::to_wstring(i);
    return Find<CGridCtrlUI>(hwnd_, name.c_str());
  }
  HWND hwnd_ = nullptr;
};

TEST_F(FlowModelsServerTest, ThreeFundRankingModelsShareOneSubscriptionPerType) {
  OpenGrids(3);
  std::map<int, std::vector<FundRankItem>> lists;
  std::vector<GridModelZJPH*> models;
  const int day_types[3] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    auto* model = new GridModelZJPH;
    model->SetData(day_types[i], false, lists);
    Grid(i)->SetDataModel(model, -1);
    models.push_back(model);
  }
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(quote_server()); }));
  PumpUntilIdle();
  EXPECT_EQ(2u, FullMarketFrames(quote_server(), '+'));
  for (GridModelZJPH* model : models) {
    ASSERT_NE(nullptr, model->feed());
    EXPECT_TRUE(model->feed()->registered(0) && model->feed()->registered(2));
  }
  // Hiding two leaves the subscriptions of the third in place.
  models[0]->SetVisible(false);
  models[1]->SetVisible(false);
  PumpUntilIdle();
  EXPECT_EQ(0u, FullMarketFrames(quote_server(), '-'));
  EXPECT_TRUE(BothAShareKindsHeld(quote_server()));
  models[2]->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return FullMarketFrames(quote_server(), '-') == 2; }));
  EXPECT_TRUE(NoFullMarketKindHeld(quote_server()));
  // Destroying the hidden models releases nothing more.
  window_.reset();
  PumpUntilIdle();
  EXPECT_EQ(2u, FullMarketFrames(quote_server(), '-'));
}

TEST_F(FlowModelsServerTest, SelectionBoardAndPriceLimitListUpdateAgainAfterAReconnect) {
  flow_wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  data_center::structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  OpenGrids(2);
  auto* board = new CountedZJXG;
  board->SetData(0, 0, "");
  Grid(0)->SetDataModel(board, -1);
  auto* limits = new CountedCeiling;
  CeilingStockItem item;
  item.market = 1;
  item.code = "600000";
  limits->SetData(0, true, {item});
  Grid(1)->SetDataModel(limits, -1);
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(quote_server()); }));

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(second); }));
  const int board_before = board->refreshes;
  const int limits_before = limits->refreshes;
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return board->refreshes > board_before && limits->refreshes > limits_before; }));
  PumpUntilIdle();
  EXPECT_EQ(2u, FullMarketFrames(second, '+'));  // one per type for both models
  EXPECT_EQ(0u, FullMarketFrames(second, '-'));
  window_.reset();
  ASSERT_TRUE(RunUntil([&] { return FullMarketFrames(second, '-') == 2; }));
  EXPECT_TRUE(NoFullMarketKindHeld(second));
}

}  // namespace
