// The K-line chart's viewport without a window: zoom, scroll, zoom to a dragged range and the
// cursor key's step move the window as the chart's keys and drags expect, asking for older bars
// only where the window reaches the oldest; the slots fit the plot and bars map to pixels and
// back at the plot's edges; the date axis groups the window's bars from their slots.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/kline/viewport.h"

namespace {

using kline::Viewport;

enum class Move {
  kZoomIn,
  kZoomOut,
  kScroll,
  kZoomToRange,
  // the cursor key's steps, last
  kStepLeft,
  kStepRight,
  kStepRightFromMouse,
  kStepLeftFromMouse
};

struct MoveCase {
  const char* name;
  Move move;
  int n, first, last;
  int arg1, arg2;  // cursor (INT_MAX none) | pixels | range a, b | start bar
  bool moved;
  int wantFirst, wantLast;
  int wantFetches;
  int wantBar;  // the cursor step's bar; ignored for the others
};

TEST(KLineViewportTest, MovesChangeTheWindowAndFetchOlderBarsOnlyAtTheOldest) {
  const MoveCase cases[] = {
      // Zoom in: 120 bars lose 40; without a cursor the newest stay, with one the cut falls
      // on the longer side first, then on both.
      {"zoom in, no cursor", Move::kZoomIn, 1000, 880, 999, INT_MAX, 0, true, 920, 999, 0, 0},
      {"zoom in, cursor near the left", Move::kZoomIn, 1000, 880, 999, 900, 0, true, 880, 959, 0, 0},
      {"zoom in, cursor in the middle", Move::kZoomIn, 1000, 0, 119, 60, 0, true, 20, 100, 0, 0},
      {"zoom in stops at 35 bars", Move::kZoomIn, 1000, 100, 139, INT_MAX, 0, true, 105, 139, 0, 0},
      {"zoom in at 35 bars", Move::kZoomIn, 1000, 0, 34, INT_MAX, 0, false, 0, 34, 0, 0},
      // Zoom out: 120 bars gain 50, to the right while there is room, else to the left.
      {"zoom out, room right", Move::kZoomOut, 1000, 500, 619, INT_MAX, 0, true, 500, 669, 0, 0},
      {"zoom out at the newest", Move::kZoomOut, 1000, 880, 999, INT_MAX, 0, true, 830, 999, 0, 0},
      {"zoom out near the oldest fetches", Move::kZoomOut, 100, 10, 99, INT_MAX, 0, true, 0, 99, 1, 0},
      {"zoom out showing every bar fetches", Move::kZoomOut, 100, 0, 99, INT_MAX, 0, false, 0, 99, 1, 0},
      {"zoom out, cursor near the right", Move::kZoomOut, 1000, 500, 619, 600, 0, true, 500, 669, 0, 0},
      {"zoom out, cursor at the newest", Move::kZoomOut, 1000, 880, 999, 990, 0, true, 830, 999, 0, 0},
      {"zoom out, no bars", Move::kZoomOut, 0, 0, 0, INT_MAX, 0, false, 0, 0, 0, 0},
      // Scroll by whole 10-pixel slots.
      {"scroll right at the newest", Move::kScroll, 1000, 880, 999, 100, 0, false, 880, 999, 0, 0},
      {"scroll left by whole slots", Move::kScroll, 1000, 500, 619, -35, 0, true, 497, 616, 0, 0},
      {"scroll left past the oldest fetches", Move::kScroll, 1000, 50, 169, -1000, 0, true, 0, 119, 1, 0},
      {"scroll right stops at the newest", Move::kScroll, 1000, 500, 619, 5000, 0, true, 880, 999, 0, 0},
      // Zoom to a dragged range: at least 35 bars, inside the window.
      {"range widened to 35 bars", Move::kZoomToRange, 1000, 500, 619, 560, 540, true, 540, 574, 0, 0},
      {"range near the right edge", Move::kZoomToRange, 1000, 500, 619, 610, 615, true, 585, 619, 0, 0},
      {"range wider than 35 bars", Move::kZoomToRange, 1000, 500, 619, 510, 600, true, 510, 600, 0, 0},
      {"range outside the window", Move::kZoomToRange, 1000, 500, 619, 400, 550, false, 500, 619, 0, 0},
      {"range is the window", Move::kZoomToRange, 1000, 500, 619, 500, 619, false, 500, 619, 0, 0},
      {"window of 35 bars", Move::kZoomToRange, 1000, 500, 534, 510, 520, false, 500, 534, 0, 0},
      {"range off the map", Move::kZoomToRange, 1000, 500, 619, -1, 510, false, 500, 619, 0, 0},
      // The cursor key's step.
      {"step left past the edge", Move::kStepLeft, 1000, 500, 619, 500, 0, true, 499, 618, 0, 499},
      {"step left from the key", Move::kStepLeft, 1000, 500, 619, 620, 0, false, 500, 619, 0, 619},
      {"step left at the oldest", Move::kStepLeft, 1000, 0, 119, 0, 0, false, 0, 119, 0, 0},
      {"step right past the edge", Move::kStepRight, 1000, 500, 619, 619, 0, true, 501, 620, 0, 620},
      {"step right at the newest", Move::kStepRight, 1000, 880, 999, 999, 0, false, 880, 999, 0, 999},
      {"step right from the mouse", Move::kStepRightFromMouse, 1000, 500, 619, 619, 0, false, 500, 619, 0, 620},
      {"step left from the mouse", Move::kStepLeftFromMouse, 1000, 500, 619, 500, 0, false, 500, 619, 0, 500},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Viewport view;
    view.SetSlotWidth(10);
    view.SetRange(c.first, c.last);
    int fetches = 0;
    const Viewport::FetchOlder fetch = [&] { ++fetches; };
    bool moved = false;
    int bar = 0;
    switch (c.move) {
      case Move::kZoomIn: moved = view.ZoomIn(c.arg1); break;
      case Move::kZoomOut: moved = view.ZoomOut(c.n, c.arg1, fetch); break;
      case Move::kScroll: moved = view.ScrollByPixels(c.arg1, c.n, fetch); break;
      case Move::kZoomToRange: moved = view.ZoomToRange(c.arg1, c.arg2, c.n); break;
      case Move::kStepLeft: bar = view.StepCursor(c.arg1, true, false, c.n, &moved); break;
      case Move::kStepRight: bar = view.StepCursor(c.arg1, false, false, c.n, &moved); break;
      case Move::kStepRightFromMouse: bar = view.StepCursor(c.arg1, false, true, c.n, &moved); break;
      case Move::kStepLeftFromMouse: bar = view.StepCursor(c.arg1, true, true, c.n, &moved); break;
    }
    EXPECT_EQ(c.moved, moved);
    EXPECT_EQ(c.wantFirst, view.First());
    EXPECT_EQ(c.wantLast, view.Last());
    EXPECT_EQ(c.wantFetches, fetches);
    if (c.move >= Move::kStepLeft) {
      EXPECT_EQ(c.wantBar, bar);
    }
  }
}

// A synchronous answer (the disk cache) moves the window inside the move: the move goes on
// from the window the answer left, as the chart's answer handling expects.
TEST(KLineViewportTest, AnAnswerInsideTheFetchMovesTheWindowFirst) {
  Viewport view;
  view.SetSlotWidth(10);
  view.SetRange(50, 169);
  // 500 older bars came in front: the window keeps its bars at their new positions.
  view.ScrollByPixels(-200, 1500, [&] { view.SetRange(550, 669); });
  EXPECT_EQ(530, view.First());
  EXPECT_EQ(649, view.Last());
}

TEST(KLineViewportTest, ScrollWithoutSlotsStays) {
  Viewport view;
  view.SetRange(500, 619);
  int fetches = 0;
  EXPECT_FALSE(view.ScrollByPixels(-1000, 1000, [&] { ++fetches; }));
  EXPECT_EQ(500, view.First());
  EXPECT_EQ(0, fetches);
}

TEST(KLineViewportTest, SlotsFitThePlotAndBarsMapToPixels) {
  Viewport view;
  view.SetPlot(70, 740);  // 665 pixels of slots
  view.SetRange(880, 999);
  view.FitSlots();
  EXPECT_DOUBLE_EQ(static_cast<float>(665.0 / 120), view.SlotWidth());
  EXPECT_DOUBLE_EQ(view.SlotWidth() * 4 / 5, view.BodyWidth());
  // Fewer than 35 bars (one bar too) take a 35-bar window's slots.
  for (int last : {880, 889}) {
    view.SetRange(880, last);
    view.FitSlots();
    EXPECT_DOUBLE_EQ(19.0, view.SlotWidth()) << last;
  }

  view.SetRange(165, 199);
  view.FitSlots();
  ASSERT_DOUBLE_EQ(19.0, view.SlotWidth());
  struct {
    int x;
    int index;
  } const xs[] = {{69, INT_MAX}, {70, 165}, {88, 165}, {89, 166}, {127, 168}, {740, 199}, {741, INT_MAX}};
  for (const auto& c : xs) EXPECT_EQ(c.index, view.XToIndex(c.x)) << c.x;
  EXPECT_EQ(INT_MAX, view.IndexToX(164));
  EXPECT_EQ(70, view.IndexToX(165));
  EXPECT_EQ(89, view.IndexToX(166));
  EXPECT_EQ(INT_MAX, view.IndexToX(200));
  EXPECT_EQ(70 + 7, view.IndexToCenterX(165));  // two fifths of 19, whole pixels
  EXPECT_EQ(INT_MAX, view.IndexToCenterX(200));
  EXPECT_EQ(79, view.SlotMiddle(165));
  EXPECT_EQ(-1, view.SlotMiddle(164));
  // The date strip excludes its right edge.
  EXPECT_EQ(165, view.StripXToIndex(70, 740, 70));
  EXPECT_EQ(199, view.StripXToIndex(70, 740, 739));
  EXPECT_EQ(INT_MAX, view.StripXToIndex(70, 740, 740));
  // Narrow bars keep a centre line one pixel right of the slot's edge.
  view.SetSlotWidth(2);
  EXPECT_EQ(71, view.IndexToCenterX(165));
}

TEST(KLineViewportTest, DateGroupsStartAtTheirFirstBarsSlot) {
  Viewport view;
  view.SetPlot(70, 740);
  view.SetRange(10, 14);
  view.SetSlotWidth(20);
  view.StartDateGroups(20240100);
  const int32_t months[] = {20240100, 20240200, 20240200, 20240300};
  for (int i = 11; i <= 14; ++i) view.AddDateGroupBar(i, months[i - 11]);
  const std::vector<DateGroup>& groups = view.DateGroups();
  ASSERT_EQ(3u, groups.size());
  const DateGroup want[] = {{20240100, 10, 70, 2}, {20240200, 12, 110, 2}, {20240300, 14, 150, 1}};
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(want[i].key, groups[i].key) << i;
    EXPECT_EQ(want[i].first, groups[i].first) << i;
    EXPECT_EQ(want[i].x, groups[i].x) << i;
    EXPECT_EQ(want[i].count, groups[i].count) << i;
  }
  // A new walk starts afresh.
  view.StartDateGroups(20240400);
  ASSERT_EQ(1u, view.DateGroups().size());
  EXPECT_EQ(20240400, view.DateGroups()[0].key);
}

TEST(KLineViewportTest, TheWindowFollowsTheMap) {
  Viewport view;
  view.ShowNewest(50, 120);
  EXPECT_EQ(0, view.First());
  EXPECT_EQ(49, view.Last());
  view.ShowNewest(1000, 120);
  EXPECT_EQ(880, view.First());
  EXPECT_EQ(999, view.Last());
  // A new bar: a window inside the map moves with it; an empty window shows the newest.
  view.SetRange(500, 619);
  view.FollowGrowth(1000, 1001, 120);
  EXPECT_EQ(501, view.First());
  EXPECT_EQ(620, view.Last());
  view.SetRange(0, 0);
  view.FollowGrowth(1000, 1001, 120);
  EXPECT_EQ(881, view.First());
  EXPECT_EQ(1000, view.Last());
  view.ClampTo(900);
  EXPECT_EQ(881, view.First());
  EXPECT_EQ(900, view.Last());
}

TEST(KLineViewportTest, TheRememberedKeyFollowsANewFirstKey) {
  Viewport view;
  view.SetKeys(100, 200);
  EXPECT_EQ(100, view.RememberedFirstKey());
  // A base chosen on the chart holds while the first bar stays.
  view.RememberFirstKey(150);
  view.SetKeys(100, 200);
  EXPECT_EQ(150, view.RememberedFirstKey());
  view.SetKeys(110, 210);
  EXPECT_EQ(110, view.RememberedFirstKey());
  EXPECT_EQ(210, view.EndKey());
  view.Reset();
  EXPECT_EQ(0, view.FirstKey());
  EXPECT_EQ(0, view.EndKey());
  EXPECT_EQ(0, view.RememberedFirstKey());
  EXPECT_EQ(0, view.First());
  EXPECT_EQ(0, view.Last());
}

}  // namespace
