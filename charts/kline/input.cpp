/*
 * Tracks mouse gestures as a few points and flags, with INT_MAX standing for no point or no bar,
 * and answers what each move amounts to. A press records the start, moves are measured against it,
 * and a release or Leave clears it. An interval drag has its own state: LeftRelease does not touch
 * it, so EndIntervalDrag has to be called as well.
 */
#include "charts/kline/input.h"

#include <algorithm>
#include <cstdlib>

namespace kline {

namespace {

// Right and bottom edges are outside, as in Win32 rectangles.
bool In(const RECT& rc, POINT pt) { return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom; }

}  // namespace

Input::KeyAction Input::ForKey(UINT vk) {
  switch (vk) {
    case VK_LEFT: return KeyAction::kCursorLeft;
    case VK_RIGHT: return KeyAction::kCursorRight;
    case VK_UP: return KeyAction::kZoomIn;
    case VK_DOWN: return KeyAction::kZoomOut;
    default: return KeyAction::kNone;
  }
}

Input::IntervalPart Input::IntervalPartAt(POINT pt, int x1, int x2, const RECT& grab1, const RECT& grab2) {
  if (x1 == INT_MAX || x2 == INT_MAX) return IntervalPart::kNone;
  // The handles are tested before the band because they can overlap it. The band takes its height
  // from the first handle and sorts the x values, as the ends may be crossed.
  if (In(grab1, pt)) return IntervalPart::kStartHandle;
  if (In(grab2, pt)) return IntervalPart::kEndHandle;
  const RECT band{std::min(x1, x2), grab1.top, std::max(x1, x2), grab1.bottom};
  return In(band, pt) ? IntervalPart::kBody : IntervalPart::kNone;
}

void Input::LeftPress(POINT pt) {
  leftDown_ = true;
  dragAccum_ = 0;
  press_ = pt;
}

void Input::GrabInterval(IntervalPart part, int barAtPoint) {
  if (part == IntervalPart::kNone) return;
  if (part == IntervalPart::kBody) bodyBar_ = barAtPoint;
  // A handle still held (its release came outside the chart) goes before a new grab: the start
  // before the end before the body.
  if (drag_ == IntervalPart::kNone || static_cast<int>(part) < static_cast<int>(drag_)) drag_ = part;
}

bool Input::IsLeftDragging(POINT mouse, int showMode) const {
  return showMode != 1 && press_.x != INT_MAX && mouse.x != INT_MAX && (press_.x != mouse.x || press_.y != mouse.y) &&
         leftDown_;
}

int Input::DragDateAxis(int dx, double slotWidth) {
  // With a slot of 8, moves of 5 and 3 give 0 because 8 does not exceed the slot; one more pixel
  // returns all 9 and starts again. Moves in opposite directions cancel out.
  dragAccum_ += dx;
  if (std::abs(dragAccum_) <= slotWidth) return 0;
  const int pixels = dragAccum_;
  dragAccum_ = 0;
  return pixels;
}

bool Input::ZoomBox(POINT mouse, double slotWidth, int* left, int* right) const {
  const int l = std::min(press_.x, mouse.x), r = std::max(press_.x, mouse.x);
  const int h = std::abs(press_.y - mouse.y);
  // A slot of 8.6 is cut to 8, so the box must be at least 10 pixels wide and 16 high.
  if (r - l <= static_cast<int>(slotWidth) + 1 || h <= 15) return false;
  *left = l;
  *right = r;
  return true;
}

void Input::LeftRelease() {
  leftDown_ = false;
  dragAccum_ = 0;
  press_ = POINT{INT_MAX, INT_MAX};
}

bool Input::DragBody(int bar, int start, int end, int first, int last, int* newStart, int* newEnd) {
  if (bar == INT_MAX || bodyBar_ == INT_MAX || bar == bodyBar_ || start == INT_MAX || end == INT_MAX) return false;
  const int s = bar - bodyBar_;
  const int width = end - start;
  int a = start + s, b = end + s;
  // The width is kept at the edge: [10, 20] dragged by -13 with first 0 would start at -3, so it
  // becomes [0, 10].
  if (s < 0 && a < first) a = first, b = a + width;
  if (s > 0 && b > last) b = last, a = b - width;
  // Updated even when the interval is stuck at the edge, so that dragging back moves it at once.
  bodyBar_ = bar;
  if (a == start) return false;
  *newStart = a;
  *newEnd = b;
  return true;
}

void Input::EndIntervalDrag() {
  drag_ = IntervalPart::kNone;
  bodyBar_ = INT_MAX;
}

void Input::RightPress(POINT snapped) {
  rightStart_ = rightEnd_ = snapped;
  rightDragging_ = true;
}

void Input::RightMove(POINT snapped) {
  if (rightDragging_) rightEnd_ = snapped;
}

bool Input::RightRelease(POINT snapped, POINT* start, POINT* end) {
  rightDragging_ = false;
  rightEnd_ = snapped;
  bool made = false;
  // Only x counts, so a click or a purely vertical drag selects nothing.
  if (rightStart_.x != INT_MAX && rightStart_.x != rightEnd_.x) {
    const bool ordered = rightStart_.x < rightEnd_.x;
    *start = ordered ? rightStart_ : rightEnd_;
    *end = ordered ? rightEnd_ : rightStart_;
    made = true;
  }
  rightStart_ = rightEnd_ = POINT{INT_MAX, INT_MAX};
  return made;
}

void Input::Leave() {
  dragAccum_ = 0;
  leftDown_ = false;
  press_ = rightStart_ = rightEnd_ = POINT{INT_MAX, INT_MAX};
  rightDragging_ = false;
  // A held handle outlives leaving the chart; the body drag does not.
  if (drag_ == IntervalPart::kBody) drag_ = IntervalPart::kNone;
}

}  // namespace kline
