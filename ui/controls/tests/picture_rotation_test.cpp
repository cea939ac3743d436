/*
 * Checks a picture carousel by its current index, the rectangles of its dots, the images it paints
 * and the clicks it reports. Open builds the window, sets the pictures, paints once and only then
 * attaches a spy that records notifications. Tests then advance the clock or send mouse events
 * straight to the control.
 */
#include "ui/controls/picture_rotation_ui.h"

#include <gtest/gtest.h>

#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;

namespace {

// A 200 x 100 carousel with 10 x 6 dots 8 px apart, 5 px above the bottom, turning every second.
class CarouselTest : public charts_test::ControlTest {
 protected:
  CPictureRotationUI* Open(const std::vector<DuiLib::CDuiString>& pictures) {
    win_ = std::make_unique<HostWindow>(
        L"<PictureRotation name=\"c\" normalpointimage=\"common/dot.png\" selectedpointimage=\"common/button_bg.png\" "
        L"pointwidth=\"10\" pointheight=\"6\" pointspace=\"8\" pointtobottomspace=\"5\" timeinterval=\"1000\"/>",
        200, 100);
    PumpUntilIdle();
    auto* c = win_->Get<CPictureRotationUI>();
    c->SetImages(pictures);
    Paint();
    spy_ = std::make_unique<platform::testing::NotifySpy>(&win_->pm());
    return c;
  }
  void Release(CPictureRotationUI* c, POINT p) { charts_test::SendMouse(c, DuiLib::UIEVENT_BUTTONUP, p.x, p.y); }
  std::vector<WPARAM> Clicks() {
    std::vector<WPARAM> out;
    for (const auto& e : spy_->entries())
      if (e.type == L"click") out.push_back(e.wParam);
    return out;
  }
  void TearDown() override {
    // The spy was given the window's paint manager, so it goes first, before the base class tears
    // down.
    spy_.reset();
    ControlTest::TearDown();
  }
  std::unique_ptr<platform::testing::NotifySpy> spy_;
};

TEST_F(CarouselTest, OnePictureHasNoDotsNoRotationAndReportsZero) {
  CPictureRotationUI* c = Open({L"a.png"});
  EXPECT_TRUE(Paint().Of("gp_image").empty());
  Advance(5000);
  EXPECT_EQ(c->currentIndex(), 0);
  Release(c, POINT{100, 50});
  EXPECT_EQ(Clicks(), (std::vector<WPARAM>{0}));
}

TEST_F(CarouselTest, DotsJumpWithoutClickAndOtherPlacesReport) {
  CPictureRotationUI* c = Open({L"a.png", L"b.png", L"c.png"});
  // Row of 3 x 10 + 2 x 8 = 46 px centred: dots at x 77, 95 and 113.
  ASSERT_EQ(c->dotRects().size(), 3u);
  // The third dot starts at 77 + 2 x (10 + 8) = 113. Its bottom is 100 - 5 = 95 and its top 95 - 6
  // = 89.
  EXPECT_TRUE(charts_test::SameRect(c->dotRects()[2], RECT{113, 89, 123, 95}));
  EXPECT_EQ(Paint().Of("gp_image").size(), 3u);
  Release(c, POINT{118, 92});
  EXPECT_EQ(c->currentIndex(), 2);
  EXPECT_TRUE(Clicks().empty());
  Paint();
  EXPECT_EQ(std::wstring(c->GetBkImage()), L"c.png");
  Release(c, POINT{50, 30});
  EXPECT_EQ(Clicks(), (std::vector<WPARAM>{2}));
}

TEST_F(CarouselTest, HoveringPausesTheRotation) {
  CPictureRotationUI* c = Open({L"a.png", L"b.png", L"c.png"});
  Advance(1000);
  EXPECT_EQ(c->currentIndex(), 1);
  charts_test::SendMouse(c, DuiLib::UIEVENT_MOUSEENTER, 50, 50);
  Advance(3000);
  EXPECT_EQ(c->currentIndex(), 1);
  // x = 300 lies outside the 200 px window. After it, a full interval passes before the next turn.
  charts_test::SendMouse(c, DuiLib::UIEVENT_MOUSELEAVE, 300, 50);
  Advance(1000);
  EXPECT_EQ(c->currentIndex(), 2);
  Advance(1000);
  EXPECT_EQ(c->currentIndex(), 0);
}

TEST_F(CarouselTest, EmptyEntryTakesNoDotButCountsInTheCentring) {
  CPictureRotationUI* c = Open({L"a.png", L"", L"c.png"});
  ASSERT_EQ(c->dotRects().size(), 2u);
  // Three entries still give (200 - 46) / 2 = 77; centring two dots alone would start at (200 -
  // 28) / 2 = 86.
  EXPECT_EQ(c->dotRects()[0].left, 77);
  EXPECT_EQ(c->dotRects()[1].left, 95);
  Advance(1000);
  EXPECT_EQ(c->currentIndex(), 1);
  Advance(1000);
  EXPECT_EQ(c->currentIndex(), 0);  // two real pictures: 0, 1, 0
}

}  // namespace
