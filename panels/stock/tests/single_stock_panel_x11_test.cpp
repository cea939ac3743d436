// The single-stock panel with a live quote on a real X server: the presenter shows the window,
// the screen holds exactly the pixels the panel painted, and with QRVL_TEST_PNG_DIR set the
// picture is saved for a person to look at. Skipped, saying so, where Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "charts/common/price_color.h"
#include "data_center/datacenter_signal.h"
#include "data_center/structs/quote_push_records.h"
#include "panels/stock/single/quote_texts.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
// Last: Xlib's macros (RootWindow, Status, None...) would rename the program's own names.
#include "platform/testing/presented_as_painted.h"

namespace single_panel_test {
namespace {

class SingleStockPanelX11Test : public SingleStockPanelTest {
 protected:
  // The test display's screen is 640 by 480.
  SIZE FrameSize() const override { return SIZE{640, 480}; }
};

TEST_F(SingleStockPanelX11Test, TheLivePanelOnAnXServer) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: the panel is not shown on an X server";
  qrvl_test::PresentedDisplay x;
  ASSERT_TRUE(x.Start()) << "Xvfb or the presenter did not start";
  int heard = 0;
  double lastPrice = 0;
  struct Watch : sigslot::has_slots<sigslot::multi_threaded_local> {
    int* heard;
    double* price;
    void On(const structs::RegStockHq_ans& a, const structs::RegStockHq_req&, const structs::ResultMsg& r) {
      if (r.code != 0) return;
      for (const auto& q : a) {
        if (q.shtMarket == 1 && q.sCode == "600000") {
          ++*heard;
          *price = q.dNowPrice;
        }
      }
    }
  } watch;
  watch.heard = &heard;
  watch.price = &lastPrice;
  data_center::GetStockHqSignal().connect(&watch, &Watch::On);

  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(RunUntil([&] {
    return heard > 0 && lastPrice != 0 &&
           RoleText(panel, qs::kStockPrice) == Narrow(FormatQuotePrice(lastPrice, 2));
  }));
  std::string seen;
  ASSERT_TRUE(RunUntil([&] { return qrvl_test::PresentedAsPainted(x, hwnd_, &seen); }, 20000)) << seen;
  if (std::getenv("QRVL_TEST_PNG_DIR")) SavePng(hwnd_, "single_stock_panel_x11");
  data_center::GetStockHqSignal().disconnect(&watch);
}

}  // namespace
}  // namespace single_panel_test
