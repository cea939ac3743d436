#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

// A toolkit window that records its end and deletes itself, as info windows over a chart do.
class ChildWindow : public duitest::MarkupWindow {
 public:
  ChildWindow(std::wstring xml, std::vector<std::string>* log) : MarkupWindow(std::move(xml)), log_(log) {}
  void OnFinalMessage(HWND hwnd) override {
    log_->push_back("final");
    MarkupWindow::OnFinalMessage(hwnd);
    delete this;
  }

 private:
  std::vector<std::string>* log_;
};

class ChildWindowTest : public platform::testing::UiTest {};

TEST_F(ChildWindowTest, AChildOverAChartPaintsTakesItsOwnInputAndDiesWithItsParent) {
  auto parent = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><Control name=\"chart\" bkcolor=\"#FFC81E28\"/></VerticalLayout>"));
  HWND ph = parent->Open(100, 100, 400, 300);
  std::vector<std::string> log;
  auto* child = new ChildWindow(
      L"<Window><VerticalLayout><Control name=\"info\" bkcolor=\"#FF1428DC\"/></VerticalLayout></Window>", &log);
  HWND ch = child->Create(ph, L"info", WS_CHILD | WS_VISIBLE, 0, 50, 40, 150, 100);
  ASSERT_NE(ch, nullptr);
  PumpUntilIdle();

  // Painted at its offset; the parent's own repaint leaves the child's pixels alone.
  auto pixel = [&](int x, int y) {
    platform::image::Image img = platform::display::Snapshot(ph);
    return img.pixels[static_cast<size_t>(y) * img.width + x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(60, 50), 0x1428DCu);
  EXPECT_EQ(pixel(10, 10), 0xC81E28u);
  InvalidateRect(ph, nullptr, FALSE);
  PumpUntilIdle();
  EXPECT_EQ(pixel(60, 50), 0x1428DCu) << "the parent paints around its child";
  // Moved, it paints at its new place.
  MoveWindow(ch, 200, 150, 150, 100, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(pixel(210, 160), 0x1428DCu);
  EXPECT_EQ(pixel(60, 50), 0xC81E28u);

  // Hover and leave cross the boundary both ways.
  MoveTo(ph, POINT{20, 20});
  EXPECT_EQ(parent->pm().GetHoverControl(), parent->pm().FindControl(L"chart"));
  MoveTo(ph, POINT{250, 200});
  EXPECT_EQ(child->pm().GetHoverControl(), child->pm().FindControl(L"info"));
  EXPECT_EQ(parent->pm().GetHoverControl(), nullptr) << "the parent saw the pointer leave";
  MoveTo(ph, POINT{20, 20});
  EXPECT_EQ(child->pm().GetHoverControl(), nullptr);
  EXPECT_EQ(parent->pm().GetHoverControl(), parent->pm().FindControl(L"chart"));

  parent.reset();  // destroys the parent window, and the child with it
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(ch));
  EXPECT_EQ(log, (std::vector<std::string>{"final"}));
}

}  // namespace
