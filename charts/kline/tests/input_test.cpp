// The K-line chart's gestures without a window: the keys' moves, what lies under the pointer of
// a drawn interval, the date axis drag that scrolls once past a slot, the left-drag box that
// zooms, the interval body dragged against the window's edges, the right-drag interval and what
// a pointer leaving the chart ends.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "charts/kline/input.h"

namespace {

using kline::Input;
using Part = Input::IntervalPart;

TEST(KLineGesturesTest, KeysMoveTheCursorOrZoom) {
  struct Case {
    UINT vk;
    Input::KeyAction action;
  } const cases[] = {
      {VK_LEFT, Input::KeyAction::kCursorLeft}, {VK_RIGHT, Input::KeyAction::kCursorRight},
      {VK_UP, Input::KeyAction::kZoomIn},       {VK_DOWN, Input::KeyAction::kZoomOut},
      {VK_HOME, Input::KeyAction::kNone},       {VK_RETURN, Input::KeyAction::kNone},
  };
  // The rows cover the four arrow keys and two keys that map to no action. EXPECT_EQ lets the
  // remaining rows run after a failure, and the streamed key code tells which row it was.
  for (const Case& c : cases) EXPECT_EQ(c.action, Input::ForKey(c.vk)) << c.vk;
}

TEST(KLineGesturesTest, ThePartOfTheIntervalUnderThePointer) {
  // Lines at x 100 and 200 over y 20..300, each with a 5-pixel grab rectangle.
  const RECT grab1{98, 20, 103, 300}, grab2{198, 20, 203, 300};
  // The rows fix the order of the tests: a grab rectangle wins over the body, and the start's over
  // the end's. Point x 100 lies in both 98..103 and 99..104 and gives kStartHandle. The right and
  // bottom edges are exclusive as in PtInRect, so y 300 is already outside. x1 may be greater than
  // x2, and INT_MAX in x1 means no interval.
  struct Case {
    const char* name;
    POINT pt;
    int x1, x2;
    RECT g1, g2;
    Part part;
  } const cases[] = {
      {"on the start line", {100, 150}, 100, 200, grab1, grab2, Part::kStartHandle},
      {"on the end line", {202, 150}, 100, 200, grab1, grab2, Part::kEndHandle},
      {"between the lines", {150, 150}, 100, 200, grab1, grab2, Part::kBody},
      {"ends swapped: still between", {150, 150}, 200, 100, grab2, grab1, Part::kBody},
      {"above the lines", {150, 19}, 100, 200, grab1, grab2, Part::kNone},
      {"at the band's bottom edge", {150, 300}, 100, 200, grab1, grab2, Part::kNone},
      {"left of the interval", {90, 150}, 100, 200, grab1, grab2, Part::kNone},
      {"overlapping grabs: the start first", {100, 150}, 100, 101, grab1, RECT{99, 20, 104, 300}, Part::kStartHandle},
      {"no interval drawn", {150, 150}, INT_MAX, 200, grab1, grab2, Part::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(c.part, Input::IntervalPartAt(c.pt, c.x1, c.x2, c.g1, c.g2)) << c.name;
}

TEST(KLineGesturesTest, TheDateAxisDragScrollsOncePastASlot) {
  // Each move adds to a held sum, which is returned whole and cleared once its size exceeds the
  // slot. With a slot of 10, moves of 4 and 4 hold 8 and return 0; the third makes 12, returns 12
  // and holds 0. Exactly 10 is still held, so the comparison is strict, and the sign is kept: -3
  // and -8 return -11.
  struct Case {
    const char* name;
    double slot;
    std::vector<int> moves;
    std::vector<int> scrolls;
    int held;
  } const cases[] = {
      {"small moves add up", 10, {4, 4, 4}, {0, 0, 12}, 0},
      {"one slot exactly is held", 10, {10}, {0}, 10},
      {"leftward past a slot", 10, {-3, -8}, {0, -11}, 0},
      {"back and forth cancels", 10, {6, -6, 6}, {0, 0, 0}, 6},
      {"held again after a scroll", 7.5, {8, 3}, {8, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.LeftPress(POINT{400, 580});
    std::vector<int> scrolls;
    for (int dx : c.moves) scrolls.push_back(input.DragDateAxis(dx, c.slot));
    EXPECT_EQ(c.scrolls, scrolls);
    EXPECT_EQ(c.held, input.HeldDragPixels());
    input.LeftPress(POINT{400, 580});  // a new press holds nothing
    EXPECT_EQ(0, input.HeldDragPixels());
  }
}

TEST(KLineGesturesTest, ALeftDragBoxZoomsWhenWiderThanASlotAndTallerThan15) {
  // With the slot of 10 passed below, 12 pixels of width zoom and 11 do not, so the width has to
  // exceed the slot by more than one pixel. A height of 16 passes and 15 fails. The edges come
  // back sorted: a press at 300 released at 100 gives 100 and 300.
  struct Case {
    const char* name;
    POINT press, mouse;
    bool zooms;
    int left, right;
  } const cases[] = {
      {"wide and 16 high", {100, 100}, {112, 116}, true, 100, 112},
      {"dragged leftward and up", {300, 200}, {100, 150}, true, 100, 300},
      {"one slot and a pixel wide", {100, 100}, {111, 200}, false, 0, 0},
      {"15 high", {100, 100}, {300, 115}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.LeftPress(c.press);
    // Each row counts as a drag, the refused ones too, so a failed zoom below comes from the size
    // of the box and not from a missing press or move.
    EXPECT_TRUE(input.IsLeftDragging(c.mouse, 0));
    int l = 0, r = 0;
    EXPECT_EQ(c.zooms, input.ZoomBox(c.mouse, 10, &l, &r));
    EXPECT_EQ(c.left, l);
    EXPECT_EQ(c.right, r);
  }
}

// One Input runs through the whole sequence, so the order of the lines matters: each expectation
// relies on the press or release before it. A single pixel of vertical movement is enough to count
// as a drag.
TEST(KLineGesturesTest, ALeftDragNeedsTheButtonAMoveAndTheFullChart) {
  Input input;
  EXPECT_FALSE(input.IsLeftDragging(POINT{10, 10}, 0));  // no press
  input.LeftPress(POINT{10, 10});
  EXPECT_FALSE(input.IsLeftDragging(POINT{10, 10}, 0));  // not moved
  EXPECT_TRUE(input.IsLeftDragging(POINT{10, 11}, 0));
  EXPECT_FALSE(input.IsLeftDragging(POINT{10, 11}, 1));  // the compact chart
  EXPECT_FALSE(input.IsLeftDragging(POINT{INT_MAX, INT_MAX}, 0));  // the pointer left
  input.LeftRelease();
  EXPECT_FALSE(input.LeftDown());
  EXPECT_FALSE(input.IsLeftDragging(POINT{10, 11}, 0));
}

// The shift is the pointer's bar minus the last bar, cut so that neither end leaves the window,
// which keeps the interval's length. Dragging 80..90 from bar 15 to bar 30 asks for 15 but gets 9,
// giving 89..99. Dragging 10..20 to bar 0 asks for -15 and gets -10, giving 0..10.
TEST(KLineGesturesTest, TheIntervalBodyMovesBothEndsAndStopsAtTheWindowsEdge) {
  // The window shows bars 0..99; the body is grabbed on bar 15.
  struct Case {
    const char* name;
    int start, end;
    std::vector<int> bars;  // the bars the pointer is dragged onto, in turn
    bool moved;             // by the last drag
    int newStart, newEnd;
  } const cases[] = {
      {"three bars later", 10, 20, {18}, true, 13, 23},
      {"past the left edge", 10, 20, {0}, true, 0, 10},
      {"past the right edge", 80, 90, {30}, true, 89, 99},
      {"onto the same bar", 10, 20, {15}, false, 0, 0},
      {"the second drag moves from the first's bar", 10, 20, {18, 16}, true, 11, 21},
      {"already at the edge", 0, 10, {5}, false, 0, 0},
      {"no bar under the pointer", 10, 20, {INT_MAX}, false, 0, 0},
      {"no interval", INT_MAX, INT_MAX, {18}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.LeftPress(POINT{150, 150});
    input.GrabInterval(Part::kBody, 15);
    ASSERT_EQ(Part::kBody, input.Dragging());
    int start = c.start, end = c.end;
    bool moved = false;
    int a = 0, b = 0;
    for (int bar : c.bars) {
      // Clearing the outputs before each drag keeps an earlier result from passing for the last
      // one; a refused drag has to leave both at 0.
      a = b = 0;
      moved = input.DragBody(bar, start, end, 0, 99, &a, &b);
      // The moved ends feed the next drag, as the interval's owner would do. Bars 18 then 16 turn
      // 10..20 into 13..23 and then, with a shift of -2, into 11..21.
      if (moved) start = a, end = b;
    }
    EXPECT_EQ(c.moved, moved);
    EXPECT_EQ(c.newStart, a);
    EXPECT_EQ(c.newEnd, b);
  }
}

TEST(KLineGesturesTest, ARightDragSelectsBetweenItsEndsInOrder) {
  // The points are ordered by x and each keeps its own y, so a leftward drag from (300, 50) to
  // (100, 80) starts at (100, 80). Equal x makes no interval, even though y differs by 40 in the
  // last row.
  struct Case {
    const char* name;
    POINT press, release;
    bool made;
    POINT start, end;
  } const cases[] = {
      {"rightward", {100, 50}, {300, 80}, true, {100, 50}, {300, 80}},
      {"leftward", {300, 50}, {100, 80}, true, {100, 80}, {300, 50}},
      {"ending on its first bar", {100, 50}, {100, 90}, false, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.RightPress(c.press);
    EXPECT_TRUE(input.RightDragging());
    EXPECT_EQ(c.press.x, input.RightStart().x);
    input.RightMove(POINT{c.release.x + 7, c.release.y});  // the release point is what counts
    POINT start{INT_MAX, INT_MAX}, end{INT_MAX, INT_MAX};
    EXPECT_EQ(c.made, input.RightRelease(c.release, &start, &end));
    EXPECT_EQ(c.start.x, start.x);
    EXPECT_EQ(c.start.y, start.y);
    EXPECT_EQ(c.end.x, end.x);
    EXPECT_EQ(c.end.y, end.y);
    EXPECT_FALSE(input.RightDragging());
    EXPECT_EQ(INT_MAX, input.RightStart().x);
  }
}

TEST(KLineGesturesTest, LeavingEndsTheButtonsAndTheBodyDragButNotAHeldHandle) {
  // Taken together, the rows rank the grabs: start handle, end handle, body. A later grab replaces
  // the held part only if it ranks higher, which is why a body grab cannot displace the end handle
  // but a start handle can.
  struct Case {
    const char* name;
    std::vector<Part> grabs;  // before the pointer leaves
    Part afterLeave;
    std::vector<Part> grabsAfter;  // on the next press
    Part held;
  } const cases[] = {
      {"a body drag ends", {Part::kBody}, Part::kNone, {}, Part::kNone},
      {"a handle stays held", {Part::kEndHandle}, Part::kEndHandle, {}, Part::kEndHandle},
      {"a held handle goes before a new body grab", {Part::kEndHandle}, Part::kEndHandle, {Part::kBody},
       Part::kEndHandle},
      {"the start handle goes before a held end", {Part::kEndHandle}, Part::kEndHandle, {Part::kStartHandle},
       Part::kStartHandle},
      {"nothing under the press keeps nothing", {Part::kNone}, Part::kNone, {Part::kNone}, Part::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.LeftPress(POINT{150, 150});
    input.RightPress(POINT{150, 150});
    for (Part p : c.grabs) input.GrabInterval(p, 15);
    input.Leave();
    EXPECT_EQ(c.afterLeave, input.Dragging());
    EXPECT_FALSE(input.LeftDown());
    EXPECT_FALSE(input.RightDragging());
    EXPECT_EQ(INT_MAX, input.Pressed().x);
    // This press comes without EndIntervalDrag before it, so it also shows that a new press does
    // not drop a handle kept through Leave.
    input.LeftPress(POINT{160, 150});
    for (Part p : c.grabsAfter) input.GrabInterval(p, 16);
    EXPECT_EQ(c.held, input.Dragging());
    input.EndIntervalDrag();
    EXPECT_EQ(Part::kNone, input.Dragging());
  }
}

}  // namespace
