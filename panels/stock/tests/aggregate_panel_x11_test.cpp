// The block and index panels with live quotes on a real X server: the presenter shows the
// window, the screen holds exactly the pixels each panel painted, and with QRVL_TEST_PNG_DIR
// set the pictures are saved for a person to look at. Skipped, saying so, where Xvfb is not
// installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "panels/stock/single/quote_texts.h"
#include "panels/stock/tests/aggregate_panel_fixture.h"
// Last: Xlib's macros (RootWindow, Status, None...) would rename the program's own names.
#include "platform/testing/presented_as_painted.h"

namespace aggregate_panel_test {
namespace {

class AggregatePanelX11Test : public AggregatePanelTest {
 protected:
  // The test display's screen is 640 by 480.
  SIZE FrameSize() const override { return SIZE{640, 480}; }
  HubQuotes quotes_;
};

TEST_F(AggregatePanelX11Test, BothPanelsOnAnXServer) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: the panels are not shown on an X server";
  qrvl_test::PresentedDisplay x;
  ASSERT_TRUE(x.Start()) << "Xvfb or the presenter did not start";
  const struct {
    bool block;
    int16_t market;
    const char* code;
    int decimals;
    const char* picture;
  } panels[] = {{true, 8, "880301", 2, "block_stock_panel_x11"}, {false, 1, "000300", 3, "index_stock_panel_x11"}};
  for (const auto& p : panels) {
    AggregateDetailPanel* panel = p.block ? static_cast<AggregateDetailPanel*>(OpenBlock(Utf8ToWide(p.code)))
                                          : static_cast<AggregateDetailPanel*>(OpenIndex(p.market, Utf8ToWide(p.code)));
    ASSERT_NE(nullptr, panel) << p.code;
    ASSERT_TRUE(RunUntil([&] {
      const structs::HStockHq* q = quotes_.Last(p.market, p.code);
      return q && Text(panel, L"stockPrice") == Narrow(FormatQuotePrice(q->dNowPrice, p.decimals));
    })) << p.code;
    std::string seen;
    ASSERT_TRUE(RunUntil([&] { return qrvl_test::PresentedAsPainted(x, hwnd_, &seen); }, 20000))
        << p.code << ": " << seen;
    if (std::getenv("QRVL_TEST_PNG_DIR")) SavePng(hwnd_, p.picture);
  }
}

}  // namespace
}  // namespace aggregate_panel_test
