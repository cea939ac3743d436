// Regions as banded integer rectangles, region set operations and DC clipping.
#include <algorithm>
#include <cmath>

#include "platform/win32/gdi/gdi_internal.h"

namespace platform::gdi::internal {
namespace {

using Spans = std::vector<std::pair<int, int>>;  // sorted, disjoint [x0, x1)

// The x-spans of a banded rect list inside the band [y0, y1); each rect either covers the band
// fully or misses it, because band edges include every rect edge.
Spans SpansIn(const std::vector<RECT>& rects, int y0, int y1) {
  Spans s;
  for (const RECT& r : rects) {
    // An inverted rect can't pass this test, because its top would have to lie at or above y0 and
    // its bottom at or below y1.
    if (r.top <= y0 && r.bottom >= y1) s.push_back({r.left, r.right});
  }
  std::sort(s.begin(), s.end());
  Spans merged;
  for (auto& p : s) {
    // Spans that only touch are joined as well as overlapping ones, so [0, 5) and [5, 9) become
    // [0, 9). Sweep relies on this single form when it compares two bands with ==.
    if (!merged.empty() && p.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, p.second);
    } else {
      merged.push_back(p);
    }
  }
  return merged;
}

bool In(const Spans& s, int x) {
  for (auto& p : s) {
    if (x >= p.first && x < p.second) return true;
  }
  return false;
}

// Cuts the x axis at every span edge of both inputs. Between two neighbouring cuts membership in a
// and b can't change, so testing the left cut decides the whole piece. For a = [0, 10), b = [4, 6)
// and RGN_DIFF the cuts are 0, 4, 6, 10 and the result is [0, 4), [6, 10).
Spans Combine(const Spans& a, const Spans& b, int mode) {
  std::vector<int> xs;
  for (auto& p : a) xs.insert(xs.end(), {p.first, p.second});
  for (auto& p : b) xs.insert(xs.end(), {p.first, p.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Spans out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = In(a, xs[i]), ib = In(b, xs[i]);
    bool on = false;
    switch (mode) {
      case RGN_AND: on = ia && ib; break;
      case RGN_OR: on = ia || ib; break;
      case RGN_XOR: on = ia != ib; break;
      case RGN_DIFF: on = ia && !ib; break;
      // Any other mode, RGN_COPY included, keeps a and ignores b.
      default: on = ia; break;
    }
    if (!on) continue;
    // Joins a piece to the one before it when they touch, so the output is again sorted, disjoint
    // and without needless cuts.
    if (!out.empty() && out.back().second == xs[i]) {
      out.back().second = xs[i + 1];
    } else {
      out.push_back({xs[i], xs[i + 1]});
    }
  }
  return out;
}

// Band-sweeps arbitrary rect lists (each list may overlap itself) into a banded result.
std::vector<RECT> Sweep(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  std::vector<int> ys;
  for (const RECT& r : a) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
  for (const RECT& r : b) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
  // Every top and bottom becomes a band edge, which is what lets SpansIn treat a rect as covering
  // a band fully or not at all.
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  Spans prev;
  // Index in out of the first rect of the latest band; the rects from there to the end are that
  // band's spans.
  size_t prev_start = 0;
  int prev_bottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    Spans s = Combine(SpansIn(a, y0, y1), SpansIn(b, y0, y1), mode);
    // Merge with the band above when it is adjacent and has the same spans.
    if (!s.empty() && s == prev && prev_bottom == y0) {
      // The whole band grows, not just its last rect. Bands y 0..2 and 2..5 that both hold x 0..4
      // end up as the single rect (0, 0, 4, 5).
      for (size_t k = prev_start; k < out.size(); ++k) out[k].bottom = y1;
      prev_bottom = y1;
      continue;
    }
    prev_start = out.size();
    for (auto& p : s) out.push_back({p.first, y0, p.second, y1});
    // An empty band is stored too, so equal bands on either side of a gap stay apart.
    prev = s;
    prev_bottom = y1;
  }
  return out;
}

// Zero-sized and inverted rects both count as empty.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  // Fast path for the common single-rect intersection (clip of a clip).
  if (mode == RGN_AND && a.size() == 1 && b.size() == 1) {
    RECT r{std::max(a[0].left, b[0].left), std::max(a[0].top, b[0].top),
           std::min(a[0].right, b[0].right), std::min(a[0].bottom, b[0].bottom)};
    if (Empty(r)) return {};
    return {r};
  }
  return Sweep(a, b, mode);
}

// Drops empty rects, then ORs the rest with nothing, which turns overlapping input into disjoint
// bands.
std::vector<RECT> NormalizeRects(const std::vector<RECT>& rects) {
  std::vector<RECT> valid;
  for (const RECT& r : rects) {
    if (!Empty(r)) valid.push_back(r);
  }
  return Sweep(valid, {}, RGN_OR);
}

// Builds a round rect one pixel row at a time and lets Sweep merge equal rows. Corner ellipses as
// large as the box give a full ellipse; a zero ew or eh gives a plain rectangle. Only rows in
// [row_min, row_max) are produced, so the result may be a slice of the shape.
std::vector<RECT> ShapeRects(int l, int t, int r, int b, int ew, int eh, int row_min, int row_max) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  int w = r - l, h = b - t;
  if (w <= 0 || h <= 0) return {};
  // Corner sizes are clamped to the box so that opposite corners can't overlap.
  ew = std::min(std::abs(ew), w);
  eh = std::min(std::abs(eh), h);
  double rx = ew / 2.0, ry = eh / 2.0;
  std::vector<RECT> rows;
  const int y_end = std::min(b, row_max);
  for (int y = std::max(t, row_min); y < y_end; ++y) {
    double cy = y + 0.5;
    // Distance of the row centre into the top or bottom corner band.
    double dy = 0;
    if (cy < t + ry) dy = t + ry - cy;
    else if (cy > b - ry) dy = cy - (b - ry);
    double inset = 0;
    // Solves the corner ellipse for this row. In a 4 x 4 circle row 0 has dy 1.5, k 0.4375 and
    // inset about 0.68, giving x 1..3; row 1 has dy 0.5 and inset about 0.06, giving x 0..4. The
    // four rows merge into three rects.
    if (dy > 0 && ry > 0) {
      double k = 1.0 - (dy * dy) / (ry * ry);
      if (k < 0) continue;
      inset = rx - rx * std::sqrt(k);
    }
    // Pixel x is inside when its centre lies inside the shape.
    int x0 = l + static_cast<int>(std::ceil(inset - 0.5));
    int x1 = r - static_cast<int>(std::ceil(inset - 0.5));
    if (x1 > x0) rows.push_back({x0, y, x1, y + 1});
  }
  return Sweep(rows, {}, RGN_OR);
}

// An empty list gives the zero rect, so callers needing to tell it from a real box must look at
// the list.
RECT BoundsOf(const std::vector<RECT>& rects) {
  if (rects.empty()) return {0, 0, 0, 0};
  RECT b = rects[0];
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

std::vector<RECT> OffsetRects(const std::vector<RECT>& rects, int dx, int dy) {
  std::vector<RECT> out(rects);
  for (RECT& r : out) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  return out;
}

std::vector<RECT> IntersectRects(const std::vector<RECT>& rects, const RECT& r) {
  return CombineRects(rects, {r}, RGN_AND);
}

namespace {
Region* RgnOf(HRGN h) { return LookupAs<Region>(h, Kind::kRegion); }

// The new Region is handed to Register and reached through its handle from then on. The rects
// should already be banded, since Complexity judges a region by their number.
HRGN NewRegion(std::vector<RECT> rects) {
  auto* r = new Region;
  r->rects = std::move(rects);
  return static_cast<HRGN>(HandleOf(Register(r)));
}

// Counts rects, so an area that is really one rectangle reports SIMPLEREGION only if it is stored
// as one rect. Sweep's merging sees to that.
int Complexity(const std::vector<RECT>& rects) {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The DC's clip in DC coordinates as a region: the explicit clip, else everything.
int ClipResult(DC* dc) {
  // No clip and an empty clip are different states: without has_clip everything shows, while
  // has_clip with an empty list shows nothing and yields NULLREGION.
  if (!dc->st.has_clip) return SIMPLEREGION;
  return Complexity(dc->st.clip);
}

// Stands for an unlimited clip when a set operation needs a rect to start from. Each bound is
// about half the int range, so even right - left (0x7FFFFFFE) still fits in an int.
constexpr RECT kEverything{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};
}  // namespace

}  // namespace platform::gdi::internal

using namespace platform::gdi::internal;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  RECT r{left, top, right, bottom};
  // An empty rectangle still yields a valid handle, to a region with no rects.
  return NewRegion(Empty(r) ? std::vector<RECT>{} : std::vector<RECT>{r});
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // The extents may be negative when the corners come swapped; ShapeRects takes their absolute
  // value.
  return NewRegion(ShapeRects(left, top, right, bottom, right - left, bottom - top));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
  return NewRegion(ShapeRects(left, top, right, bottom, ew, eh));
}

BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom) {
  Region* r = RgnOf(h);
  if (!r) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  RECT rc{left, top, right, bottom};
  r->rects = Empty(rc) ? std::vector<RECT>{} : std::vector<RECT>{rc};
  return TRUE;
}

// The destination must already be a region and may also be one of the sources, because Sweep
// builds a fresh list before the old one is replaced. RGN_COPY returns before b is looked up, so b
// may be null there.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Region* d = RgnOf(dst);
  Region* ra = RgnOf(a);
  if (!d || !ra) return ERROR;
  if (mode == RGN_COPY) {
    d->rects = ra->rects;
    return Complexity(d->rects);
  }
  Region* rb = RgnOf(b);
  if (!rb || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  d->rects = Sweep(ra->rects, rb->rects, mode);
  return Complexity(d->rects);
}

int OffsetRgn(HRGN h, int dx, int dy) {
  Region* r = RgnOf(h);
  if (!r) return ERROR;
  r->rects = OffsetRects(r->rects, dx, dy);
  return Complexity(r->rects);
}

int GetRgnBox(HRGN h, LPRECT out) {
  Region* r = RgnOf(h);
  if (!r || !out) return ERROR;
  *out = BoundsOf(r->rects);
  return Complexity(r->rects);
}

BOOL PtInRegion(HRGN h, int x, int y) {
  Region* r = RgnOf(h);
  if (!r) return FALSE;
  for (const RECT& rc : r->rects) {
    // Left and top edges belong to the region, right and bottom edges don't.
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return TRUE;
  }
  return FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
  Region* r = RgnOf(h);
  if (!r || !rc) return FALSE;
  // A rect that merely touches the region's edge shares no pixel with it and gives FALSE.
  return IntersectRects(r->rects, *rc).empty() ? FALSE : TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = RgnOf(a);
  Region* rb = RgnOf(b);
  if (!ra || !rb) return FALSE;
  // Two regions are equal when no point lies in just one of them, however each is cut into rects.
  return Sweep(ra->rects, rb->rects, RGN_XOR).empty() ? TRUE : FALSE;
}

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  DC* dc = DcOf(h);
  if (!dc) return ERROR;
  Region* r = RgnOf(rgn);
  if (!r) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.has_clip = false;  // a null region removes the clip
    dc->st.clip.clear();
    return SIMPLEREGION;
  }
  // Clip regions are given in device units, so the viewport does not move them.
  std::vector<RECT> current = dc->st.has_clip ? dc->st.clip : std::vector<RECT>{kEverything};
  if (mode == RGN_COPY) {
    dc->st.clip = r->rects;
  } else if (mode >= RGN_AND && mode <= RGN_DIFF) {
    // The mode is checked before anything is stored, so an unknown mode leaves the clip as it was.
    // The region's rects are copied, so later changes to the region don't reach the DC.
    dc->st.clip = Sweep(current, r->rects, mode);
  } else {
    return ERROR;
  }
  dc->st.has_clip = true;
  return ClipResult(dc);
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
  DC* dc = DcOf(h);
  if (!dc) return ERROR;
  // Unlike a clip region, this rectangle is in logical units and has to be converted before it
  // meets the stored clip.
  RECT rc = ToDevice(dc, RECT{left, top, right, bottom});
  std::vector<RECT> current = dc->st.has_clip ? dc->st.clip : std::vector<RECT>{kEverything};
  dc->st.clip = Empty(rc) ? std::vector<RECT>{} : CombineRects(current, {rc}, RGN_AND);
  dc->st.has_clip = true;
  return ClipResult(dc);
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
  DC* dc = DcOf(h);
  if (!dc) return ERROR;
  RECT rc = ToDevice(dc, RECT{left, top, right, bottom});
  std::vector<RECT> current = dc->st.has_clip ? dc->st.clip : std::vector<RECT>{kEverything};
  // Cutting a hole out of the unlimited clip leaves four rects: above, left, right and below.
  dc->st.clip = Empty(rc) ? current : Sweep(current, {rc}, RGN_DIFF);
  dc->st.has_clip = true;
  return ClipResult(dc);
}

// Reports the canvas's clip, not just the one selected by the caller, and shifts its box back by
// the canvas offset. With no canvas to draw on, the box is zero and the result NULLREGION.
int GetClipBox(HDC h, LPRECT out) {
  DC* dc = DcOf(h);
  if (!dc || !out) return ERROR;
  Canvas c;
  if (!MakeCanvas(dc, &c)) {
    *out = {0, 0, 0, 0};
    return NULLREGION;
  }
  RECT b = c.ClipBox();
  // Back to logical coordinates.
  *out = {b.left - c.offset.x, b.top - c.offset.y, b.right - c.offset.x, b.bottom - c.offset.y};
  return Complexity(c.clip);
}

// Returns -1 for a bad handle, 0 when no clip is set, leaving the region untouched, and 1 after
// copying the clip. The copy stays in device units.
int GetClipRgn(HDC h, HRGN out) {
  DC* dc = DcOf(h);
  Region* r = RgnOf(out);
  if (!dc || !r) return -1;
  if (!dc->st.has_clip) return 0;
  r->rects = dc->st.clip;
  return 1;
}
