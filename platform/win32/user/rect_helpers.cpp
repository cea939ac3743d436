// Rectangle arithmetic (half-open rectangles: right and bottom are outside).
#include <algorithm>

#include <windows.h>

// Fills, tests and combines RECT values with plain integer arithmetic and no shared state. A null
// pointer makes a call return FALSE, except that IsRectEmpty counts it as empty. The functions
// that combine two rectangles leave emptiness to IsRectEmpty, and for an empty result they write
// zeros and return FALSE.
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? TRUE
             : FALSE;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Opposite sides move apart, so the width grows by 2 * dx; negative values shrink the rectangle.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Worked out in a local first, so dst may be the same rectangle as a or b, as
  // EnumDisplayMonitors passes it.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  bool a_empty = IsRectEmpty(a), b_empty = IsRectEmpty(b);
  if (a_empty && b_empty) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty rectangle is left out, so its position does not stretch the result.
  if (a_empty) {
    *dst = *b;
    return TRUE;
  }
  if (b_empty) {
    *dst = *a;
    return TRUE;
  }
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  // Compares coordinates, so two empty rectangles at different places differ, and two null
  // pointers are not equal.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
                 a->bottom == b->bottom
             ? TRUE
             : FALSE;
}

BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT overlap;
  if (IntersectRect(&overlap, a, b)) {
    // Only a full-width or full-height cut leaves a rectangle.
    if (overlap.left == a->left && overlap.right == a->right) {
      // Taking 0,0,100,30 from 0,0,100,100 leaves 0,30,100,100. A band cut from the middle leaves
      // the rectangle whole, and a full cover makes top equal bottom, which the check below turns
      // into zeros and FALSE.
      if (overlap.top == a->top) r.top = overlap.bottom;
      else if (overlap.bottom == a->bottom) r.bottom = overlap.top;
    } else if (overlap.top == a->top && overlap.bottom == a->bottom) {
      if (overlap.left == a->left) r.left = overlap.right;
      else if (overlap.right == a->right) r.right = overlap.left;
    }
  }
  *dst = r;
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  return TRUE;
}
