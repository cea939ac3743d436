// The tool pages' opener through the windows' own page-tag handlers, the main window's and a
// secondary window's, over the seeded market's code table: a sector, an index and a stock each
// open their detail panel in the window they were given, bound to the security, and the other
// window stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window/main_panel.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "app/windows/secondary/sub_main_frame.h"
#include "app/windows/secondary/sub_main_panel.h"
#include "app/windows/secondary/sub_main_panel_controller.h"
#include "base/text/encoding.h"
#include "app/windows/secondary/tests/seeded_market_page_fixture.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "panels/stock/detail_host/aggregate_detail_panel.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"

namespace {

using market_tools::OpenToolStock;
using market_tools::SectorPageOpenerRules;

class ToolOpenerWindowsTest : public market_tools_test::SeededMarketPageTest {
 protected:
  void TearDown() override {
    if (sub_ && IsWindow(sub_->WindowHandle())) DestroyWindow(sub_->WindowHandle());
    sub_ = nullptr;
    SeededMarketPageTest::TearDown();
  }
  // The visible detail panel of |kind| as "market:code", or empty.
  template <class Controller>
  static std::string Shown(const Controller* controller, int32_t kind) {
    SingleDetailPanelBase* panel = controller->GetDetailPanel(kind);
    if (!panel || !panel->IsPanelVisible() || !panel->IsBound()) return "";
    return std::to_string(panel->GetStockSetcode()) + ":" + WideToUtf8(panel->GetStockCode());
  }
  // The name the visible detail panel of |kind| shows in its header.
  template <class Controller>
  static std::string ShownName(const Controller* controller, int32_t kind) {
    auto* panel = dynamic_cast<AggregateDetailPanel*>(controller->GetDetailPanel(kind));
    DuiLib::CControlUI* label = panel ? panel->FindPanelControl(L"stockName") : nullptr;
    return label ? WideToUtf8(label->GetText().GetData()) : "";
  }
  SubMainFrame* sub_ = nullptr;
};

TEST_F(ToolOpenerWindowsTest, EachKindOpensItsDetailPanelInTheWindowGiven) {
  ASSERT_TRUE(OpenMainWindow());
  Settle();
  multi_screen::ISubWindow* window = CreateSubMainWindow(L"sub", SubMainFrame::Services{});
  ASSERT_NE(nullptr, window);
  sub_ = static_cast<SubMainFrame*>(window);
  // The start the multi-screen manager sends a new window: the market page of window 2.
  multi_screen::StartCmd start;
  start.panel_type = 2;
  start.window_number = 2;
  multi_screen::MultiScreenCommand command = multi_screen::MultiScreenCommand::Start(start);
  sub_->panel()->OnCommand(0, &command);
  Settle();

  const qrvl_testing::market::Block& sector = Sector();
  const qrvl_testing::market::Security* stock = Member(sector.members.front());
  ASSERT_NE(nullptr, stock);
  const qrvl_testing::market::Index& index = Model()->indexes().front();
  const int16_t indexMarket = index.id / 100000000 == 1 ? 1 : 0;
  const struct Case {
    int16_t market;
    std::string code;
    int32_t kind;
    std::string name;  // the header's name, for the sector and index panels
  } cases[] = {
      {8, Code(sector.id), kDetailBlock, sector.name},
      {indexMarket, Code(index.id), kDetailIndex, index.name},
      {static_cast<int16_t>(stock->market), stock->CodeText(), kDetailSingleStock, ""},
  };
  const MainPanelController* mainController = panel()->controller();
  const SubMainPanelController* subController = sub_->panel()->controller();
  for (const bool toMain : {true, false}) {
    for (const Case& c : cases) {
      const std::string expected = std::to_string(c.market) + ":" + c.code;
      SCOPED_TRACE((toMain ? "main " : "secondary ") + expected);
      const std::string otherBefore =
          toMain ? Shown(subController, c.kind) : Shown(mainController, c.kind);
      global::IPageTagHandler* handler = toMain ? static_cast<global::IPageTagHandler*>(panel())
                                                : static_cast<global::IPageTagHandler*>(sub_->panel());
      ASSERT_TRUE(OpenToolStock(handler, SectorPageOpenerRules(), c.market, c.code));
      Settle();
      EXPECT_EQ(expected, toMain ? Shown(mainController, c.kind) : Shown(subController, c.kind));
      if (!c.name.empty()) {
        EXPECT_EQ(c.name, toMain ? ShownName(mainController, c.kind) : ShownName(subController, c.kind));
      }
      EXPECT_EQ(otherBefore, toMain ? Shown(subController, c.kind) : Shown(mainController, c.kind))
          << "the other window changed";
    }
  }
}

}  // namespace
