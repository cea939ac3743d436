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
#include "platform/display.h"
#include "platform/testing/x11_test_support.h"

// Last: Xlib's macros (RootWindow, Status, None...) would rename the program's own names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace single_panel_test {
namespace {

// Pixels where the X screen differs from the window's own surface; -1 when either is missing.
int ScreenDiffOf(Display* dpy, HWND hwnd) {
  const platform::image::Image img = platform::display::Snapshot(hwnd);
  if (img.pixels.empty()) return -1;
  RECT r{};
  GetWindowRect(hwnd, &r);
  XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), r.left, r.top, static_cast<unsigned>(img.width),
                           static_cast<unsigned>(img.height), AllPlanes, ZPixmap);
  if (!shot) return -1;
  int diff = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      diff += (XGetPixel(shot, x, y) & 0xFFFFFF) != (img.pixels[y * img.width + x] & 0xFFFFFF);
    }
  }
  XDestroyImage(shot);
  return diff;
}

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
  Display* dpy = x.display();
  int diff = -1;
  unsigned long shown = 0;
  int mapState = -1;
  ASSERT_TRUE(RunUntil([&] {
    qrvl_test::PumpBoth(x.presenter());
    XWindowAttributes a;
    ::Window xw = x.presenter().XWindowOf(hwnd_);
    shown = xw;
    if (!xw || !XGetWindowAttributes(dpy, xw, &a)) return false;
    mapState = a.map_state;
    if (a.map_state != IsViewable) return false;
    diff = ScreenDiffOf(dpy, hwnd_);
    return diff == 0;
  }, 20000)) << "window " << shown << " map state " << mapState << ", the screen differs by " << diff << " pixels";
  if (std::getenv("QRVL_TEST_PNG_DIR")) SavePng(hwnd_, "single_stock_panel_x11");
  data_center::GetStockHqSignal().disconnect(&watch);
}

}  // namespace
}  // namespace single_panel_test
