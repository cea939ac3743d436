#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/testing/ui_test.h"
#include "tests/shared_control/swatch_control.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class SharedControlTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SwatchRegisterControls();
  }
};

uint32_t PixelAt(HWND hwnd, int x, int y) {
  const platform::image::Image img = platform::display::Snapshot(hwnd);
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
  return img.pixels[static_cast<size_t>(y) * img.width + x] & 0xFFFFFFu;
}

// The control's code sits in a shared library that links nothing of the platform: building it
// from markup goes through the program's factory, its paint draws with DCs from the program's
// handle table onto the program's window DC, and its click reaches the program's receivers.
TEST_F(SharedControlTest, AControlFromASharedLibraryBuildsPaintsAndClicksInTheProgram) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
      L"<Control height=\"20\"/>"
      L"<Swatch name=\"sw\" height=\"40\" swatch=\"#2080C0\"/>"
      L"<Control/>"
      L"</VerticalLayout>",
      200, 100));
  HWND hwnd = w.Open(50, 50, 200, 100);
  platform::testing::NotifySpy spy(&w.pm());

  auto* sw = Find<swatch::CSwatchUI>(hwnd, L"sw");
  ASSERT_NE(sw, nullptr) << "the markup element did not reach the library's class";
  EXPECT_EQ(sw->GetSwatchColor(), RGB(0x20, 0x80, 0xC0));

  const int before = platform::gdi::LiveObjects();
  const platform::gdi::DrawOps ops = Repaint(hwnd);
  EXPECT_EQ(platform::gdi::LiveObjects(), before) << "the control's own DC, bitmap or brush leaked";
  // Its DC, bitmap and brush were counted by the program's table while it painted.
  EXPECT_GE(sw->GetObjectsDuringPaint(), before + 3);

  // Recorded by the program's recorder: the fill into its own bitmap, then the copy onto the window.
  const platform::gdi::DrawOps mine = ops.In("sw");
  ASSERT_FALSE(mine.Of("fill_rect").empty());
  EXPECT_EQ(mine.Of("fill_rect")[0].brush, RGB(0x20, 0x80, 0xC0));
  EXPECT_EQ(mine.Of("fill_rect")[0].target.rfind("bitmap:", 0), 0u);
  ASSERT_FALSE(mine.Of("blt").empty());
  EXPECT_EQ(mine.Of("blt")[0].hwnd, hwnd);

  const RECT rc = sw->GetPos();
  EXPECT_EQ(PixelAt(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), 0x2080C0u);
  EXPECT_EQ(PixelAt(hwnd, (rc.left + rc.right) / 2, rc.top - 5), 0xFFFFFFu);

  ASSERT_TRUE(Click(hwnd, L"sw"));
  EXPECT_EQ(sw->GetClickCount(), 1);
  EXPECT_EQ(spy.Seen(L"click"), std::vector<std::wstring>{L"click:sw"});
}

}  // namespace
