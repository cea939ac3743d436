// Scroll bar layout, track clicks, thumb drags and arrow auto-repeat.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "ui/grid/mf_grid_base.h"
#include "ui/grid/tests/grid_test_host.h"

namespace {

// Stands in for the owner grid. It logs each row or x offset the bar asks for and, when move_bar
// is set, writes that position back to the bar, so a scroll goes from bar to grid and back with no
// real rows.
class StubGrid : public CMFGridBase {
 public:
  std::vector<int> rows, xs;
  MFScrollBarEx* bar = nullptr;
  int GetRowCount() override { return 1000; }
  void ScrollToRow(int row, bool move_bar) override {
    rows.push_back(row);
    if (move_bar && bar) bar->SetPos(row);
  }
  void ScrollToX(int x, bool move_bar) override {
    xs.push_back(x);
    if (move_bar && bar) bar->SetPos(x);
  }
};

class ScrollBarTest : public grid_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    grid_.Create(0, 0, 400, 300, host_, false);
    grid_.bar = &bar_;
    // The arguments are x, y, width and height, so the bar covers x 300 to 308 and y 0 to 208. The
    // mouse points in the tests depend on this.
    bar_.CMFBase::Create(300, 0, 8, 208, host_);
    bar_.SetOwnerGrid(&grid_);
  }
  void Configure(int range, int page, int pos) {
    bar_.SetRange(range);
    bar_.SetPage(page);
    bar_.SetPos(pos);
  }
  StubGrid grid_;
  MFScrollBarEx bar_;
};

TEST_F(ScrollBarTest, ThumbLayout) {
  struct Case {
    const char* name;
    bool horizontal;
    int range, page, pos;
    int start, length;  // along the bar; length 0 = empty thumb
  };
  // Page 20 of 1000 would give a 4 px thumb on the 208 px track, so it is held at 20 px and the
  // position spreads over the other 188: 490 * 188 / 980 = 94. Page 50 of 100 gives 104 px, and
  // position 1 falls at 2.08, cut to 2. On the 203 px horizontal bar 2.03 becomes 3.
  const Case cases[] = {
      {"page covers the range", false, 10, 20, 0, 0, 0},
      {"page equals the range", false, 20, 20, 0, 0, 0},
      {"long range: 20 px thumb at the top", false, 1000, 20, 0, 0, 20},
      {"long range: flush at the end", false, 1000, 20, 980, 188, 20},
      {"long range: middle over the shortened track", false, 1000, 20, 490, 94, 20},
      {"proportional thumb", false, 100, 50, 25, 52, 104},
      {"vertical offsets truncate", false, 100, 50, 1, 2, 104},
      {"horizontal offsets round up", true, 100, 50, 1, 3, 101},
      {"horizontal at the end", true, 100, 50, 50, 203 - 101, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar_.SetHorizontal(c.horizontal);
    bar_.SetRect(c.horizontal ? RECT{0, 0, 203, 8} : RECT{300, 0, 308, 208});
    // Drops the position left by the case before, so it plays no part while the range and page
    // change.
    bar_.SetPos(0);
    Configure(c.range, c.page, c.pos);
    const RECT t = bar_.ThumbRect();
    if (c.length == 0) {
      EXPECT_TRUE(IsRectEmpty(&t));
      continue;
    }
    EXPECT_EQ(c.horizontal ? t.left : t.top, c.start);
    EXPECT_EQ(c.horizontal ? t.right - t.left : t.bottom - t.top, c.length);
  }
}

TEST_F(ScrollBarTest, ATrackClickCentresTheThumbUnlessThereIsNone) {
  Configure(100, 50, 0);
  // The thumb is 104 px long, so centring it on y 150 puts its top at 98, and 98 * 100 / 208 is 47
  // after truncation.
  bar_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(304, 150));
  ASSERT_EQ(grid_.rows.size(), 1u);
  EXPECT_EQ(grid_.rows[0], 47);
  EXPECT_EQ(bar_.GetPos(), 47);
  const RECT t = bar_.ThumbRect();
  EXPECT_NEAR((t.top + t.bottom) / 2, 150, 1);
  bar_.ProcessMsg(WM_LBUTTONUP, 0, At(304, 150));
  // The page now covers the range, so there is no thumb to centre and the click must add no row.
  Configure(10, 20, 0);
  bar_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(304, 150));
  EXPECT_EQ(grid_.rows.size(), 1u);
}

TEST_F(ScrollBarTest, ADragPastTheEndStopsAtRangeLessPage) {
  Configure(1000, 20, 0);
  // The press lands 5 px below the top of the thumb. The drag keeps that distance, so a pointer at
  // 105 means a thumb edge at 100.
  bar_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(304, 5));
  EXPECT_TRUE(bar_.IsDragging());
  bar_.ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(304, 105));
  EXPECT_EQ(grid_.rows.back(), 521);  // thumb edge 100 of 188: 100 * 980 / 188
  bar_.ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(304, 5000));
  EXPECT_EQ(grid_.rows.back(), 980);
  EXPECT_EQ(bar_.GetPos(), 980);
  EXPECT_EQ(bar_.ProcessMsg(WM_LBUTTONUP, 0, At(304, 5000)), 1);
  EXPECT_FALSE(bar_.IsDragging());
}

TEST_F(ScrollBarTest, AHeldArrowScrollsEvery100msUntilReleased) {
  bar_.SetArrowSize(10);
  Configure(1000, 20, 100);
  bar_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(304, 203));  // second arrow
  EXPECT_EQ(CMFScrollBar::HeldBar(), &bar_);
  // The press itself scrolls nothing; the first step comes at 100 ms, between this check and the
  // next, at 110 ms.
  Advance(90);
  EXPECT_TRUE(grid_.rows.empty());
  Advance(20);
  EXPECT_EQ(grid_.rows, (std::vector<int>{101}));
  Advance(200);
  EXPECT_EQ(grid_.rows, (std::vector<int>{101, 102, 103}));
  bar_.ProcessMsg(WM_LBUTTONUP, 0, At(304, 203));
  EXPECT_EQ(CMFScrollBar::HeldBar(), nullptr);
  Advance(300);
  EXPECT_EQ(grid_.rows.size(), 3u);
}

TEST_F(ScrollBarTest, DestroyingABarWhileItsArrowIsHeldForgetsItAndStopsItsTimer) {
  auto* held = new MFScrollBarEx;
  held->CMFBase::Create(200, 0, 8, 208, host_);
  held->SetOwnerGrid(&grid_);
  held->SetArrowSize(10);
  held->SetRange(1000);
  held->SetPage(20);
  // grid_.bar still names bar_, so the row is logged by the shared grid without the stub touching
  // this second bar.
  held->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(204, 5));  // first arrow
  Advance(110);
  ASSERT_EQ(grid_.rows.size(), 1u);
  delete held;
  EXPECT_EQ(CMFScrollBar::HeldBar(), nullptr);
  Advance(500);  // ASan: no timer reaches the freed bar
  EXPECT_EQ(grid_.rows.size(), 1u);
}

}  // namespace
