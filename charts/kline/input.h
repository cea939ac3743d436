// kline::Input: the K-line chart's gesture state and the rules that turn the mouse and the keys
// into moves of the viewport and the cursor: the cursor and zoom keys, the date axis drag that
// scrolls once it passes a bar's slot, the left-drag box that zooms to its bars, the handles
// and body of the selected interval, and the right-button drag that selects an interval. No
// window: the control hands it points, the interval's place as last painted and the slot width,
// and carries out what it answers (scroll, zoom, set the interval's ends, open the menu).
//
// Thread safety: UI thread only (the chart's).
#pragma once

#include <windows.h>

#include <climits>

namespace kline {

class Input {
 public:
  // What a key asks for.
  enum class KeyAction { kNone, kCursorLeft, kCursorRight, kZoomIn, kZoomOut };
  static KeyAction ForKey(UINT vk);

  // The part of the selected interval under a point: its start and end lines' grab
  // rectangles (the start's first), the band between its lines, or nothing.
  enum class IntervalPart { kNone = 0, kStartHandle = 1, kEndHandle = 2, kBody = 3 };
  // x1 or x2 INT_MAX: no interval is drawn.
  static IntervalPart IntervalPartAt(POINT pt, int x1, int x2, const RECT& grab1, const RECT& grab2);

  // ---- the left button
  void LeftPress(POINT pt);
  // Takes hold of the interval's part at the point (a body drag remembers the bar under it).
  // A handle held from an earlier press stays held.
  void GrabInterval(IntervalPart part, int barAtPoint);
  bool LeftDown() const { return leftDown_; }
  POINT Pressed() const { return press_; }
  // A left drag in full mode: the pointer moved off the press with the button down.
  bool IsLeftDragging(POINT mouse, int showMode) const;
  // The date axis drag: the pixels to scroll by now (the moves held since the last scroll once
  // they pass a slot), 0 while they stay within one.
  int DragDateAxis(int dx, double slotWidth);
  int HeldDragPixels() const { return dragAccum_; }
  // The box of a left drag ending at `mouse` zooms to its x range when it is wider than a
  // slot and a pixel and higher than 15 pixels.
  bool ZoomBox(POINT mouse, double slotWidth, int* left, int* right) const;
  void LeftRelease();

  // ---- dragging the interval
  IntervalPart Dragging() const { return drag_; }
  // The ends of an interval [start, end] whose body is dragged onto `bar`, both moving by as
  // much and the leading one stopping at the window's edge [first, last]; false when they do not
  // move. The bar becomes the drag's reference either way.
  bool DragBody(int bar, int start, int end, int first, int last, int* newStart, int* newEnd);
  void EndIntervalDrag();

  // ---- the right button (full mode): a drag between bar centres selects an interval
  void RightPress(POINT snapped);
  void RightMove(POINT snapped);
  bool RightDragging() const { return rightDragging_; }
  POINT RightStart() const { return rightStart_; }
  // Ends the drag at `snapped`; true with its ends ordered by x when it spans more than its
  // first point.
  bool RightRelease(POINT snapped, POINT* start, POINT* end);

  // The pointer left the chart: no button, no drag but the handles' (which the release ends).
  void Leave();

 private:
  bool leftDown_ = false;
  POINT press_{INT_MAX, INT_MAX};
  int dragAccum_ = 0;
  IntervalPart drag_ = IntervalPart::kNone;
  int bodyBar_ = INT_MAX;
  bool rightDragging_ = false;
  POINT rightStart_{INT_MAX, INT_MAX}, rightEnd_{INT_MAX, INT_MAX};
};

}  // namespace kline
