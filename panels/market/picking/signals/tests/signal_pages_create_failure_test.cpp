// Both signal pickers on a layout that cannot be built: the create fails with the page's own
// line, the one their log readers search for, and leaves nothing in the parent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "panels/market/picking/signals/indicator_picker_page.h"
#include "panels/market/picking/signals/tactics_picker_page.h"
#include "platform/testing/test_window.h"
#include "ui/controls/tests/log_capture.h"

namespace picking_signals {
namespace {

TEST(SignalPagesCreateFailure, ALayoutThatCannotBeBuiltFailsTheCreateWithThePagesOwnLine) {
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout name=\"parent\"/>"));
  other.Open(0, 0, 400, 300);
  auto* parent = static_cast<DuiLib::CContainerUI*>(other.pm().FindControl(L"parent"));
  ASSERT_NE(nullptr, parent);
  const std::wstring missing = L"panel_layout\\market_hushenpanel\\no_such_signal_panel.xml";
  PageCreateContext context;
  context.manager = &other.pm();
  const struct {
    const char* line;
    std::function<bool()> create;
  } cases[] = {
      {"[MarketHuShenToolStockPickFundPanel] 创建“资金选股”窗格失败！！！",
       [&] {
         MarketHuShenToolStockPickIndicatorPanel page(context, missing);
         return page.CreatePage(parent, nullptr);
       }},
      {"[MarketHuShenToolStockPickConditionPanel] 创建“条件选股”窗格失败！！！",
       [&] {
         MarketHuShenToolStockPickZhanfaPanel page(context, missing);
         return page.CreatePage(parent, nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ui_controls_test::ClientLogCapture log;
    EXPECT_FALSE(c.create());
    EXPECT_EQ(0, parent->GetCount());
    EXPECT_EQ(1u, log.HoldingAt(40000, c.line)) << log.Joined();
  }
  other.Destroy();
}

}  // namespace
}  // namespace picking_signals
