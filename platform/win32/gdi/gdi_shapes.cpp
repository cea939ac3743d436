// Aliased shapes and lines: rect fills, rectangles, ellipses, round rects, polygons, 1-px styled
// lines by our own Bresenham, wider lines through cairo, single pixels and region fills.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/win32/gdi/gdi_internal.h"

namespace platform::gdi::internal {
namespace {

// Run lengths in pixels, alternating on and off and starting with on. An empty list means a solid
// line, which is what PS_SOLID and PS_INSIDEFRAME get.
std::vector<int> DashPattern(const Pen& pen) {
  switch (pen.style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      std::vector<int> p = pen.user_dashes;
      // An even count keeps the on and off roles fixed from one repeat to the next: {4} becomes
      // {4, 4}. An empty list has even size, so back() isn't reached for it.
      if (p.size() % 2) p.push_back(p.back());
      bool any = false;
      for (int v : p) any = any || v > 0;
      // A pattern of zeros would give a total of 0 and a division by zero in DashOn, so it is
      // turned into a solid line.
      return any ? p : std::vector<int>{};
    }
    default: return {};
  }
}

// Whether pixel number `i` along a styled line is an "on" pixel.
bool DashOn(const std::vector<int>& pattern, int total, long i) {
  // Needs a total above 0, so ThinLine tests for a solid line first. With {18, 6} and a total of
  // 24, pixel 20 passes the 18-long dash with 2 left and lands in the gap, while pixel 24 wraps to
  // 0 and is on.
  long pos = i % total;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (pos < pattern[k]) return k % 2 == 0;
    pos -= pattern[k];
  }
  return true;
}

// What ThinLine needs to know about a pen, worked out once per segment or outline instead of once
// per pixel.
struct LineStyle {
  uint32_t color;
  uint32_t gap_color;
  // Gaps are painted in gap_color when this is set and left untouched otherwise.
  bool opaque_gaps;
  int rop2;
  std::vector<int> pattern;
  // Sum of the pattern, the length of one repeat; 0 marks a solid line.
  int total = 0;
};

LineStyle StyleFor(DC* dc, const Pen& pen) {
  LineStyle s;
  s.color = ToArgb(PenColor(dc, &pen));
  s.gap_color = ToArgb(dc->st.bk_color);
  s.opaque_gaps = dc->st.bk_mode == OPAQUE;
  s.rop2 = dc->st.rop2;
  s.pattern = DashPattern(pen);
  for (int v : s.pattern) s.total += v;
  return s;
}

// Bresenham from (x0, y0) towards (x1, y1), omitting the end pixel. `counter` carries the
// style position so a polyline's pattern runs on across its vertices.
void ThinLine(Canvas& c, int x0, int y0, int x1, int y1, const LineStyle& s, long* counter) {
  // 64-bit error terms: spans of a billion pixels would overflow 2 * err.
  const int64_t dx = std::llabs(int64_t{x1} - x0), dy = -std::llabs(int64_t{y1} - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // dy is stored negated, so this sum is the usual starting error of the all-direction form of
  // Bresenham.
  int64_t err = dx + dy;
  int x = x0, y = y0;
  // Both coordinates move monotonically, so once the point has passed the clip box in its
  // direction of travel nothing more can be drawn: far-away end points cost nothing. The style
  // position still runs on over the skipped pixels (one per step, max(dx, -dy) steps in all).
  const RECT box = c.ClipBox();
  // The longer axis moves on every step, so this is also the number of pixels in the line without
  // its end pixel.
  const int64_t steps = std::max(dx, -dy);
  // Volume sticks and grid rules are solid upright or level lines drawn by the thousand: a
  // copying pen writes each clip rectangle's share of them directly.
  if (s.total == 0 && s.rop2 != R2_NOT && s.rop2 != R2_XORPEN && (dx == 0 || dy == 0)) {
    *counter += static_cast<long>(steps);
    // The pixels run from the start towards the end, which is left out.
    if (dy == 0) {
      // Turns the run into a half-open span that holds the start and omits the end. From x 10 to x
      // 4 the pixels are 10 down to 5, so left is 5 and right is 11. A zero-length line gives an
      // empty span. The sums are 64-bit so that adding 1 can't overflow.
      const int64_t left = sx > 0 ? x0 : int64_t{x1} + 1, right = sx > 0 ? x1 : int64_t{x0} + 1;
      // Clamping to the clip box brings the 64-bit ends back into int range before the cast.
      FillSpan(c, y0, static_cast<int>(std::clamp<int64_t>(left, box.left, box.right)),
               static_cast<int>(std::clamp<int64_t>(right, box.left, box.right)), s.color, s.rop2);
      return;
    }
    const int64_t top = sy > 0 ? y0 : int64_t{y1} + 1, bottom = sy > 0 ? y1 : int64_t{y0} + 1;
    for (const RECT& r : c.clip) {
      // The write below goes straight to the pixel buffer, so column and rows must both be limited
      // to this clip rectangle first.
      if (x0 < r.left || x0 >= r.right) continue;
      const int a = static_cast<int>(std::max<int64_t>(top, r.top));
      const int b = static_cast<int>(std::min<int64_t>(bottom, r.bottom));
      for (int y = a; y < b; ++y) c.data[static_cast<ptrdiff_t>(y) * c.stride + x0] = s.color;
    }
    return;
  }
  // Stops on reaching the end point without drawing it, so segments that share a vertex don't
  // paint it twice. That matters for XOR and NOT pens, where a second write would undo the first.
  for (int64_t done = 0; x != x1 || y != y1; ++done) {
    // Tests only the side the line is heading for. A start point before the box is still walked
    // through pixel by pixel.
    if ((sx > 0 ? x >= box.right : x < box.left) || (sy > 0 ? y >= box.bottom : y < box.top)) {
      *counter += static_cast<long>(steps - done);
      break;
    }
    // The solid test comes first and guards the modulo in DashOn.
    if (s.total == 0 || DashOn(s.pattern, s.total, *counter)) {
      Plot(c, x, y, s.color, s.rop2);
    } else if (s.opaque_gaps) {
      Plot(c, x, y, s.gap_color, s.rop2);
    }
    // Advances for gaps and clipped pixels too, so the pattern depends on the position along the
    // line and not on what is visible.
    ++*counter;
    // Both tests use the error from before either update, so one step can move x and y together.
    // From (0, 0) to (3, 1) the error starts at 2: e2 is 4 and only x moves, then e2 is 2 and both
    // move, then e2 is 6 and x moves. The pixels are (0, 0), (1, 0) and (2, 1).
    int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void WideLine(Canvas& c, DC* dc, const Pen& pen, int x0, int y0, int x1, int y1) {
  cairo_t* cr = MakeCairo(c);
  // Keeps edges hard, to match the aliased look of the thin lines.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  COLORREF col = PenColor(dc, &pen);
  cairo_set_source_rgb(cr, GetRValue(col) / 255.0, GetGValue(col) / 255.0, GetBValue(col) / 255.0);
  cairo_set_line_width(cr, pen.width);
  cairo_set_line_cap(cr, pen.endcap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                         : pen.endcap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_ROUND);
  // Cairo's whole coordinates lie on pixel edges. An odd width has to be centred on a pixel to
  // cover whole ones: width 3 at y 10 spans 10.5 - 1.5 to 10.5 + 1.5, rows 9 to 11. An even width
  // is centred on the edge itself.
  double off = (pen.width % 2) ? 0.5 : 0.0;
  cairo_move_to(cr, x0 + off, y0 + off);
  cairo_line_to(cr, x1 + off, y1 + off);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

// Needs at least one point. Right and bottom are the largest coordinates themselves, not one past
// them as in the half-open fill rects.
RECT PointBounds(const std::vector<POINT>& pts) {
  RECT r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const POINT& q : pts) {
    r.left = std::min(r.left, q.x);
    r.top = std::min(r.top, q.y);
    r.right = std::max(r.right, q.x);
    r.bottom = std::max(r.bottom, q.y);
  }
  return r;
}

bool DrawsPen(const Pen* pen) { return pen && pen->style != PS_NULL; }

// Draws one segment in surface coordinates with the DC's pen.
void Segment(Canvas& c, DC* dc, const Pen& pen, POINT a, POINT b, long* counter) {
  // Widths of 0 and 1 both take the pixel-exact path. Only this branch writes the buffer directly
  // and so is bracketed by BeginPixels and EndPixels; callers of Segment must not add their own
  // pair.
  if (pen.width <= 1) {
    BeginPixels(c);
    ThinLine(c, a.x, a.y, b.x, b.y, StyleFor(dc, pen), counter);
    EndPixels(c);
  } else {
    WideLine(c, dc, pen, a.x, a.y, b.x, b.y);
  }
}

void FillRows(Canvas& c, const std::vector<RECT>& rows, uint32_t argb, int rop2) {
  for (const RECT& r : rows) FillBox(c, r, argb, rop2);
}

// The outer box without the inner one, as disjoint bands: what a region difference of the two
// gives, for at most one box each with the inner one inside the outer.
std::vector<RECT> RectFrame(const std::vector<RECT>& outer, const std::vector<RECT>& inner) {
  // With no inner box the outline takes up the whole outer one.
  if (outer.empty() || inner.empty()) return outer;
  const RECT& o = outer.front();
  const RECT& i = inner.front();
  std::vector<RECT> bands;
  bands.reserve(4);
  // Top and bottom bands take the full width and the side bands only the rows between, so no
  // corner is covered twice. Outer (0, 0, 10, 6) with inner (1, 1, 9, 5) gives (0, 0, 10, 1), (0,
  // 1, 1, 5), (9, 1, 10, 5) and (0, 5, 10, 6). Disjoint bands keep XOR drawing from cancelling
  // itself at the corners.
  for (const RECT& r : {RECT{o.left, o.top, o.right, i.top}, RECT{o.left, i.top, i.left, i.bottom},
                        RECT{i.right, i.top, o.right, i.bottom}, RECT{o.left, i.bottom, o.right, o.bottom}}) {
    if (r.right > r.left && r.bottom > r.top) bands.push_back(r);
  }
  return bands;
}

// Rectangle, Ellipse and RoundRect: outline with the pen, interior with the brush, every pixel
// inside [l, r) x [t, b).
void Shape(HDC h, const char* kind, int l, int t, int r, int b, int ew, int eh, bool is_rect) {
  DC* dc = DcOf(h);
  if (!dc) return;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  Pen* pen = PenOf(dc);
  Brush* brush = BrushOf(dc);
  // Recording comes before the canvas is made, so the operation is logged even when there is
  // nothing to draw on.
  if (Recording()) {
    DrawOp op = MakeOp(dc, kind);
    op.rect = ToDevice(dc, RECT{l, t, r, b});
    Record(std::move(op));
  }
  Canvas c;
  if (!MakeCanvas(dc, &c)) return;
  // From here on the edges are in surface coordinates; the recorded rect above had to be taken
  // from the logical ones.
  l += c.offset.x, r += c.offset.x, t += c.offset.y, b += c.offset.y;
  int rop2 = dc->st.rop2;
  const RECT visible = c.ClipBox();
  auto shape = [&](int sl, int st, int sr, int sb, int inset) {
    if (is_rect) {
      RECT rc{sl, st, sr, sb};
      return (sr > sl && sb > st) ? std::vector<RECT>{rc} : std::vector<RECT>{};
    }
    // An outline inset on both sides shrinks the corner ellipse by twice the inset. Passing the
    // visible rows keeps the work bounded by the clip box, however tall the shape is.
    return ShapeRects(sl, st, sr, sb, std::max(0, ew - 2 * inset), std::max(0, eh - 2 * inset),
                      visible.top, visible.bottom);
  };
  BeginPixels(c);
  if (!DrawsPen(pen)) {
    // Without a pen the interior grows to the outline's place, still one pixel short of r, b.
    if (brush && !brush->null_brush) {
      FillRows(c, shape(l, t, r - 1, b - 1, 0), ToArgb(BrushColor(dc, brush)), rop2);
    }
    EndPixels(c);
    return;
  }
  // A pen width of 0 still draws one pixel.
  int w = std::max(1, pen->width);
  std::vector<RECT> outer = shape(l, t, r, b, 0);
  // The interior, inset by the pen width on each side. For a rectangle too small to have one this
  // list is empty, and the outline fills the box.
  std::vector<RECT> inner = shape(l + w, t + w, r - w, b - w, w);
  if (brush && !brush->null_brush) FillRows(c, inner, ToArgb(BrushColor(dc, brush)), rop2);
  // Only a one-pixel rectangle outline follows the dash pattern here; the solid styles go through
  // the cheaper band fill.
  if (is_rect && w == 1 && pen->style != PS_SOLID && pen->style != PS_INSIDEFRAME) {
    long counter = 0;
    LineStyle s = StyleFor(dc, *pen);
    // Goes once round the edge clockwise. Each side omits its end pixel, which the next side draws
    // as its start, and the shared counter carries the pattern round the corners. A 10 x 6 box
    // takes 9 + 5 + 9 + 5 = 28 pixels.
    ThinLine(c, l, t, r - 1, t, s, &counter);
    ThinLine(c, r - 1, t, r - 1, b - 1, s, &counter);
    ThinLine(c, r - 1, b - 1, l, b - 1, s, &counter);
    ThinLine(c, l, b - 1, l, t, s, &counter);
  } else if (is_rect) {
    // A rectangle's outline is four bands; candle charts draw hundreds a paint, and the general
    // region difference costs more than the filling.
    FillRows(c, RectFrame(outer, inner), ToArgb(PenColor(dc, pen)), rop2);
  } else {
    // Both lists were limited to the same visible rows, so the difference is right for the rows
    // that can be seen. Taking the interior out also keeps the outline from being combined with
    // the brush's pixels under a mixing raster operation.
    FillRows(c, CombineRects(outer, inner, RGN_DIFF), ToArgb(PenColor(dc, pen)), rop2);
  }
  EndPixels(c);
}

}  // namespace
}  // namespace platform::gdi::internal

using namespace platform::gdi::internal;
using platform::gdi::DrawOp;

int FillRect(HDC h, const RECT* rc, HBRUSH hb) {
  DC* dc = DcOf(h);
  if (!dc || !rc) return 0;
  // Only real brushes are accepted; a system colour index + 1 in place of a brush is refused.
  Brush* brush = LookupAs<Brush>(hb, Kind::kBrush);
  if (!brush) return 0;
  if (Recording()) {
    DrawOp op = MakeOp(dc, "fill_rect");
    op.rect = ToDevice(dc, *rc);
    op.brush = brush->null_brush ? platform::gdi::kNoColor : BrushColor(dc, brush);
    op.pen = platform::gdi::kNoColor;
    Record(std::move(op));
  }
  // A null brush counts as success: the call is recorded without a colour and paints nothing.
  if (brush->null_brush) return 1;
  Canvas c;
  if (!MakeCanvas(dc, &c)) return 1;
  RECT r{rc->left + c.offset.x, rc->top + c.offset.y, rc->right + c.offset.x,
         rc->bottom + c.offset.y};
  BeginPixels(c);
  // The DC's rop2 isn't passed on, unlike in Shape.
  FillBox(c, r, ToArgb(BrushColor(dc, brush)));
  EndPixels(c);
  return 1;
}

int FrameRect(HDC h, const RECT* rc, HBRUSH hb) {
  DC* dc = DcOf(h);
  Brush* brush = LookupAs<Brush>(hb, Kind::kBrush);
  if (!dc || !rc || !brush) return 0;
  if (Recording()) {
    DrawOp op = MakeOp(dc, "frame_rect");
    op.rect = ToDevice(dc, *rc);
    op.brush = BrushColor(dc, brush);
    op.pen = platform::gdi::kNoColor;
    Record(std::move(op));
  }
  // The edges aren't swapped into order here, so an empty or inverted rect succeeds without
  // drawing.
  if (brush->null_brush || rc->right <= rc->left || rc->bottom <= rc->top) return 1;
  Canvas c;
  if (!MakeCanvas(dc, &c)) return 1;
  RECT r{rc->left + c.offset.x, rc->top + c.offset.y, rc->right + c.offset.x,
         rc->bottom + c.offset.y};
  uint32_t col = ToArgb(BrushColor(dc, brush));
  BeginPixels(c);
  // Four one-pixel strips just inside the rect; the brush supplies the colour and the DC's pen
  // plays no part.
  FillBox(c, {r.left, r.top, r.right, r.top + 1}, col);
  FillBox(c, {r.left, r.bottom - 1, r.right, r.bottom}, col);
  FillBox(c, {r.left, r.top, r.left + 1, r.bottom}, col);
  FillBox(c, {r.right - 1, r.top, r.right, r.bottom}, col);
  EndPixels(c);
  return 1;
}

BOOL PatBlt(HDC h, int x, int y, int cx, int cy, DWORD rop) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  // Moves the origin first, while cx is still negative, then flips the sign: x 10 with cx -4
  // becomes x 6 with cx 4.
  if (cx < 0) x += cx, cx = -cx;
  if (cy < 0) y += cy, cy = -cy;
  if (Recording()) {
    DrawOp op = MakeOp(dc, "pat_blt");
    op.rect = ToDevice(dc, RECT{x, y, x + cx, y + cy});
    op.flags = rop;
    Record(std::move(op));
  }
  Canvas c;
  if (!MakeCanvas(dc, &c)) return TRUE;
  RECT r{x + c.offset.x, y + c.offset.y, x + cx + c.offset.x, y + cy + c.offset.y};
  Brush* brush = BrushOf(dc);
  // Without a usable brush the colour falls back to black. PATCOPY tests the brush again and skips
  // the fill; for PATINVERT, XOR with black leaves the colour channels as they are.
  uint32_t col = (brush && !brush->null_brush) ? ToArgb(BrushColor(dc, brush)) : 0xFF000000u;
  BeginPixels(c);
  switch (rop) {
    case PATCOPY:
      if (brush && !brush->null_brush) FillBox(c, r, col);
      break;
    case PATINVERT: FillBox(c, r, col, R2_XORPEN); break;
    case DSTINVERT: FillBox(c, r, 0, R2_NOT); break;
    case BLACKNESS: FillBox(c, r, 0xFF000000u); break;
    case WHITENESS: FillBox(c, r, 0xFFFFFFFFu); break;
    // Closes the pixel access before leaving, so that BeginPixels stays paired on this path as
    // well.
    default: EndPixels(c); return FALSE;
  }
  EndPixels(c);
  return TRUE;
}

BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  // The old position is copied out before it is overwritten. Positions are kept in logical units,
  // and the viewport or canvas offset is added only at drawing time.
  if (old) *old = dc->st.pos;
  dc->st.pos = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, LPPOINT out) {
  DC* dc = DcOf(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.pos;
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  POINT from = dc->st.pos;
  // Updated ahead of the early returns below, so the position moves even with a null pen or no
  // canvas.
  dc->st.pos = {x, y};
  Pen* pen = PenOf(dc);
  if (Recording()) {
    DrawOp op = MakeOp(dc, "line");
    POINT a = from, b{x, y};
    // The recorded points are in device units, while the drawing below uses the canvas offset
    // instead.
    a.x += dc->st.viewport.x, a.y += dc->st.viewport.y;
    b.x += dc->st.viewport.x, b.y += dc->st.viewport.y;
    op.points = {a, b};
    op.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    op.brush = platform::gdi::kNoColor;
    Record(std::move(op));
  }
  if (!DrawsPen(pen)) return TRUE;
  Canvas c;
  if (!MakeCanvas(dc, &c)) return TRUE;
  // Starts at zero on each call, so a dash pattern begins afresh with every LineTo; Polyline is
  // the way to carry it across vertices.
  long counter = 0;
  Segment(c, dc, *pen, {from.x + c.offset.x, from.y + c.offset.y},
          {x + c.offset.x, y + c.offset.y}, &counter);
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  DC* dc = DcOf(h);
  // Fewer than two points is refused, which also means PointBounds gets the non-empty list it
  // needs.
  if (!dc || !pts || count < 2) return FALSE;
  Pen* pen = PenOf(dc);
  if (Recording()) {
    DrawOp op = MakeOp(dc, "polyline");
    for (int i = 0; i < count; ++i) {
      op.points.push_back({pts[i].x + dc->st.viewport.x, pts[i].y + dc->st.viewport.y});
    }
    op.rect = PointBounds(op.points);
    op.brush = platform::gdi::kNoColor;
    Record(std::move(op));
  }
  if (!DrawsPen(pen)) return TRUE;
  Canvas c;
  if (!MakeCanvas(dc, &c)) return TRUE;
  // Shared by all segments, so thin dashes run on across the vertices. The DC's current position
  // is neither read nor changed.
  long counter = 0;
  for (int i = 0; i + 1 < count; ++i) {
    Segment(c, dc, *pen, {pts[i].x + c.offset.x, pts[i].y + c.offset.y},
            {pts[i + 1].x + c.offset.x, pts[i + 1].y + c.offset.y}, &counter);
  }
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* pts, int count) {
  DC* dc = DcOf(h);
  if (!dc || !pts || count < 2) return FALSE;
  Pen* pen = PenOf(dc);
  Brush* brush = BrushOf(dc);
  if (Recording()) {
    DrawOp op = MakeOp(dc, "polygon");
    for (int i = 0; i < count; ++i) {
      op.points.push_back({pts[i].x + dc->st.viewport.x, pts[i].y + dc->st.viewport.y});
    }
    op.rect = PointBounds(op.points);
    Record(std::move(op));
  }
  Canvas c;
  if (!MakeCanvas(dc, &c)) return TRUE;
  // A shifted copy in surface coordinates, used by both the fill and the outline; the caller's
  // array stays as it is.
  std::vector<POINT> p(pts, pts + count);
  for (POINT& q : p) q.x += c.offset.x, q.y += c.offset.y;
  if (brush && !brush->null_brush) {
    // Even-odd scanline fill sampled at pixel centres.
    int y0 = p[0].y, y1 = p[0].y;
    for (const POINT& q : p) y0 = std::min<int>(y0, q.y), y1 = std::max<int>(y1, q.y);
    // Only rows that can be seen are scanned, however far the vertices reach.
    const RECT box = c.ClipBox();
    // Limited after the full vertex range is known. A polygon wholly above or below the clip box
    // ends with y0 >= y1 and scans no rows.
    y0 = std::max<int>(y0, box.top);
    y1 = std::min<int>(y1, box.bottom);
    uint32_t col = ToArgb(BrushColor(dc, brush));
    BeginPixels(c);
    std::vector<double> xs;
    for (int y = y0; y < y1; ++y) {
      double yc = y + 0.5;
      xs.clear();
      for (int i = 0; i < count; ++i) {
        POINT a = p[i], b = p[(i + 1) % count];
        // Level edges can't cross a row centre, and the division below would be by zero.
        if (a.y == b.y) continue;
        // Vertices have whole coordinates and row centres end in .5, so a centre can't hit a
        // vertex. Each edge is clearly crossed or missed, and a closed outline gives an even
        // number of crossings.
        if (yc < std::min(a.y, b.y) || yc >= std::max(a.y, b.y)) continue;
        // Where the edge meets the row centre. The edge (0, 0) to (4, 8) in row 1 gives 0 + 1.5 *
        // 4 / 8 = 0.75.
        xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings are taken in pairs: inside from the first to the second, outside until
      // the third. This is the even-odd rule, so doubly enclosed parts stay unfilled.
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        // Picks the first pixel whose centre is at or right of the crossing: 0.75 gives 1, since
        // pixel 0 has its centre at 0.5. Using the same rounding for both ends makes the span
        // half-open, so polygons sharing an edge neither overlap nor leave a gap there.
        int xa = static_cast<int>(std::ceil(xs[k] - 0.5));
        int xb = static_cast<int>(std::ceil(xs[k + 1] - 0.5));
        FillSpan(c, y, xa, xb, col, dc->st.rop2);
      }
    }
    EndPixels(c);
  }
  if (DrawsPen(pen)) {
    long counter = 0;
    // The modulo adds the closing edge back to the first point. Drawn after the fill, so the
    // outline lies on top of it.
    for (int i = 0; i < count; ++i) Segment(c, dc, *pen, p[i], p[(i + 1) % count], &counter);
  }
  return TRUE;
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
  // Shape returns nothing, so the handle is checked here to be able to report failure.
  if (!DcOf(h)) return FALSE;
  Shape(h, "rectangle", left, top, right, bottom, 0, 0, true);
  return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
  if (!DcOf(h)) return FALSE;
  // Corner ellipses as large as the whole box leave no straight edges. The absolute values are
  // needed because Shape puts swapped edges in order but takes these sizes as given.
  Shape(h, "ellipse", left, top, right, bottom, std::abs(right - left), std::abs(bottom - top),
        false);
  return TRUE;
}

BOOL RoundRect(HDC h, int left, int top, int right, int bottom, int ew, int eh) {
  if (!DcOf(h)) return FALSE;
  Shape(h, "round_rect", left, top, right, bottom, ew, eh, false);
  return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  // The top byte is masked off, so a successful result can't be mistaken for CLR_INVALID.
  return SetPixelV(h, x, y, color) ? (color & 0xFFFFFF) : CLR_INVALID;
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  if (Recording()) {
    DrawOp op = MakeOp(dc, "pixel");
    op.rect = ToDevice(dc, RECT{x, y, x + 1, y + 1});
    op.pen = color & 0xFFFFFF;
    op.brush = platform::gdi::kNoColor;
    Record(std::move(op));
  }
  Canvas c;
  // Unlike the shape calls, having no canvas counts as failure here. Plot's outcome isn't looked
  // at, so TRUE doesn't promise that the pixel was visible.
  if (!MakeCanvas(dc, &c)) return FALSE;
  BeginPixels(c);
  Plot(c, x + c.offset.x, y + c.offset.y, ToArgb(color));
  EndPixels(c);
  return TRUE;
}

COLORREF GetPixel(HDC h, int x, int y) {
  DC* dc = DcOf(h);
  if (!dc) return CLR_INVALID;
  Canvas c;
  if (!MakeCanvas(dc, &c)) return CLR_INVALID;
  x += c.offset.x, y += c.offset.y;
  for (const RECT& r : c.clip) {
    // The position must lie in a clip rectangle before the buffer is indexed. Pixels outside the
    // clip therefore read as CLR_INVALID, even if the surface has them.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      BeginPixels(c);
      return FromArgb(c.data[static_cast<ptrdiff_t>(y) * c.stride + x]);
    }
  }
  return CLR_INVALID;
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH hb) {
  DC* dc = DcOf(h);
  Region* r = LookupAs<Region>(rgn, Kind::kRegion);
  Brush* brush = LookupAs<Brush>(hb, Kind::kBrush);
  if (!dc || !r || !brush) return FALSE;
  if (Recording()) {
    DrawOp op = MakeOp(dc, "fill_rgn");
    // Only the region's bounding box is recorded, not its separate rects.
    op.rect = ToDevice(dc, BoundsOf(r->rects));
    op.brush = BrushColor(dc, brush);
    op.pen = platform::gdi::kNoColor;
    Record(std::move(op));
  }
  if (brush->null_brush) return TRUE;
  Canvas c;
  if (!MakeCanvas(dc, &c)) return TRUE;
  BeginPixels(c);
  // The region is read as logical coordinates, and a shifted copy is filled, so the region itself
  // doesn't move. R2_COPYPEN is passed explicitly, so the DC's rop2 has no effect.
  FillRows(c, OffsetRects(r->rects, c.offset.x, c.offset.y), ToArgb(BrushColor(dc, brush)),
           R2_COPYPEN);
  EndPixels(c);
  return TRUE;
}
