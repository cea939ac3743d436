// GraphicsPath: figures of lines and cubic Béziers; arcs and cardinal splines become Béziers,
// strings become glyph outlines.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

#include <gdiplus.h>

#include "platform/gdi.h"
#include "platform/win32/gdi/gdi_internal.h"
#include "platform/win32/gdiplus/gp_internal.h"

namespace Gdiplus {
namespace internal {

// Builds paths as a flat list of move, line, cubic and close operations, and replays that list
// into cairo. Points go through LineTo, which turns the first point of a figure into a move and
// later ones into lines, guided by figure_open_. Arcs and splines are first cut into cubics; only
// the first start point is added, since each later cubic begins where the one before it ended.
// Text is laid out into lines, and each line is traced as glyph outlines or plain boxes through
// the public adders.
std::vector<std::array<PointF, 4>> ArcBeziers(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  std::vector<std::array<PointF, 4>> out;
  const double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
  sweep = std::clamp<REAL>(sweep, -360.0f, 360.0f);
  // One cubic covers at most 90 degrees: a sweep of 100 makes two of 50, a full circle four of 90.
  // The minimum of 1 gives even a zero sweep a segment, which AddArc needs for its call to
  // front().
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
  double step = sweep / n * M_PI / 180.0;
  double a = start * M_PI / 180.0;
  // Handle length for a unit circle, about 0.5523 for a quarter turn. It turns negative with the
  // step, so the same formulas also draw counter-clockwise arcs.
  double k = 4.0 / 3.0 * std::tan(step / 4.0);
  for (int i = 0; i < n; ++i, a += step) {
    double b = a + step;
    double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    out.push_back({PointF(static_cast<REAL>(cx + rx * ca), static_cast<REAL>(cy + ry * sa)),
                   PointF(static_cast<REAL>(cx + rx * (ca - k * sa)), static_cast<REAL>(cy + ry * (sa + k * ca))),
                   PointF(static_cast<REAL>(cx + rx * (cb + k * sb)), static_cast<REAL>(cy + ry * (sb - k * cb))),
                   PointF(static_cast<REAL>(cx + rx * cb), static_cast<REAL>(cy + ry * sb))});
  }
  return out;
}

std::vector<std::array<PointF, 4>> CardinalBeziers(const PointF* pts, INT count, REAL tension) {
  std::vector<std::array<PointF, 4>> out;
  const REAL t = tension / 3.0f;
  for (INT i = 0; i + 1 < count; ++i) {
    // A missing neighbour at either end is replaced by the end point itself. With tension 0.5, t
    // is 1/6, so x values 0, 6, 12 give the first segment control points at 1 and 4. Tension 0
    // puts them on the end points, which makes straight lines.
    const PointF& p0 = pts[i > 0 ? i - 1 : 0];
    const PointF& p1 = pts[i];
    const PointF& p2 = pts[i + 1];
    const PointF& p3 = pts[i + 2 < count ? i + 2 : count - 1];
    out.push_back({p1, PointF(p1.X + t * (p2.X - p0.X), p1.Y + t * (p2.Y - p0.Y)),
                   PointF(p2.X - t * (p3.X - p1.X), p2.Y - t * (p3.Y - p1.Y)), p2});
  }
  return out;
}

void AppendPath(cairo_t* cr, const GraphicsPath& path) {
  for (const GraphicsPath::Op& op : path.ops()) {
    switch (op.kind) {
      case GraphicsPath::OpKind::kMove: cairo_move_to(cr, op.p[0].X, op.p[0].Y); break;
      case GraphicsPath::OpKind::kLine: cairo_line_to(cr, op.p[0].X, op.p[0].Y); break;
      case GraphicsPath::OpKind::kCurve:
        cairo_curve_to(cr, op.p[0].X, op.p[0].Y, op.p[1].X, op.p[1].Y, op.p[2].X, op.p[2].Y);
        break;
      case GraphicsPath::OpKind::kClose: cairo_close_path(cr); break;
    }
  }
}

}  // namespace internal

void GraphicsPath::LineTo(const PointF& p) {
  if (!figure_open_) {
    ops_.push_back({OpKind::kMove, {p}});
    figure_open_ = true;
  } else {
    ops_.push_back({OpKind::kLine, {p}});
  }
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  LineTo(PointF(x1, y1));
  LineTo(PointF(x2, y2));
  return Ok;
}

Status GraphicsPath::AddLines(const PointF* pts, INT count) {
  if (!pts || count < 1) return InvalidParameter;
  for (INT i = 0; i < count; ++i) LineTo(pts[i]);
  return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
  StartFigure();
  LineTo(PointF(r.X, r.Y));
  LineTo(PointF(r.X + r.Width, r.Y));
  LineTo(PointF(r.X + r.Width, r.Y + r.Height));
  LineTo(PointF(r.X, r.Y + r.Height));
  return CloseFigure();
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
  StartFigure();
  // On a bad size AddArc adds nothing, so CloseFigure finds no open figure and no operation is
  // recorded.
  Status s = AddArc(x, y, w, h, 0, 360);
  CloseFigure();
  return s;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (w <= 0 || h <= 0) return InvalidParameter;
  auto segs = internal::ArcBeziers(x, y, w, h, start, sweep);
  // Joins an open figure to the arc with a straight line, or starts a new figure at the arc.
  LineTo(segs.front()[0]);
  for (auto& s : segs) ops_.push_back({OpKind::kCurve, {s[1], s[2], s[3]}});
  return Ok;
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  // Tested before StartFigure, so a refused call does not end the caller's open figure.
  if (w <= 0 || h <= 0) return InvalidParameter;
  StartFigure();
  LineTo(PointF(x + w / 2, y + h / 2));
  // The centre is already in the figure, so AddArc draws the first radius and the close draws the
  // second.
  AddArc(x, y, w, h, start, sweep);
  return CloseFigure();
}

Status GraphicsPath::AddPolygon(const PointF* pts, INT count) {
  if (!pts || count < 3) return InvalidParameter;
  StartFigure();
  for (INT i = 0; i < count; ++i) LineTo(pts[i]);
  return CloseFigure();
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& c1, const PointF& c2, const PointF& p2) {
  LineTo(p1);
  ops_.push_back({OpKind::kCurve, {c1, c2, p2}});
  return Ok;
}

Status GraphicsPath::AddCurve(const PointF* pts, INT count, REAL tension) {
  if (!pts || count < 2) return InvalidParameter;
  auto segs = internal::CardinalBeziers(pts, count, tension);
  LineTo(pts[0]);
  for (auto& s : segs) ops_.push_back({OpKind::kCurve, {s[1], s[2], s[3]}});
  return Ok;
}

void GraphicsPath::CurveTo(const PointF& c1, const PointF& c2, const PointF& end) {
  // Without an open figure there is no current point, so the curve starts at its own first control
  // point.
  if (!figure_open_) LineTo(c1);
  ops_.push_back({OpKind::kCurve, {c1, c2, end}});
}

Status GraphicsPath::StartFigure() {
  figure_open_ = false;
  return Ok;
}

Status GraphicsPath::CloseFigure() {
  // Recorded only for an open figure, so calling this twice adds a single close.
  if (figure_open_) ops_.push_back({OpKind::kClose, {}});
  figure_open_ = false;
  return Ok;
}

Status GraphicsPath::Reset() {
  ops_.clear();
  figure_open_ = false;
  return Ok;
}

INT GraphicsPath::GetPointCount() const {
  INT n = 0;
  // A rectangle counts 4 points, and an ellipse 1 + 4 * 3 = 13.
  for (const Op& op : ops_) n += op.kind == OpKind::kCurve ? 3 : op.kind == OpKind::kClose ? 0 : 1;
  return n;
}

Status GraphicsPath::GetBounds(RectF* bounds, const void*, const Pen* pen) const {
  if (!bounds) return InvalidParameter;
  if (ops_.empty()) {
    *bounds = RectF();
    return Ok;
  }
  // The context only collects the path. Path extents ignore the surface size, so one pixel is
  // enough.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  internal::AppendPath(cr, *this);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  // Half the pen lies outside the path: width 4 turns extents of 10 to 30 into X 8 and Width 24.
  double grow = pen ? pen->GetWidth() / 2.0 : 0.0;
  *bounds = RectF(static_cast<REAL>(x1 - grow), static_cast<REAL>(y1 - grow),
                  static_cast<REAL>(x2 - x1 + 2 * grow), static_cast<REAL>(y2 - y1 + 2 * grow));
  return Ok;
}

namespace {

// Glyph outlines of one line of text with its top-left at (x, y).
void AddTextLine(GraphicsPath* path, const platform::gdi::internal::Font& font, const std::wstring& text,
             REAL x, REAL y) {
  if (platform::gdi::BoxFontMode()) {
    auto m = platform::gdi::internal::MetricsOf(font);
    REAL pen_x = x;
    for (wchar_t c : text) {
      // Each character is measured alone. An advance of 12 and an ascent of 10 give a box 11 wide
      // and 9 high, starting at y + 1 and ending on the baseline at y + 10. Whitespace only
      // advances.
      int adv = platform::gdi::internal::MeasureText(font, std::wstring(1, c));
      if (!iswspace(static_cast<wint_t>(c))) {
        path->AddRectangle(RectF(pen_x, y + 1, static_cast<REAL>(std::max(1, adv - 1)), static_cast<REAL>(m.ascent - 1)));
      }
      pen_x += static_cast<REAL>(adv);
    }
    return;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, font.family.c_str());
  pango_font_description_set_absolute_size(d, font.em * PANGO_SCALE);
  pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, d);
  std::string utf8 = internal::Utf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  auto m = platform::gdi::internal::MetricsOf(font);
  int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  // Pango places the layout by its top, so the shift makes its baseline land on y + ascent: with y
  // 20, ascent 13 and a Pango baseline of 15 the top goes to 18.
  cairo_move_to(cr, x, y + m.ascent - baseline);
  pango_cairo_layout_path(cr, layout);
  cairo_path_t* p = cairo_copy_path(cr);
  // The length counts the header element too, so it leads to the next header, and the points of an
  // element start at index 1.
  for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
    cairo_path_data_t* d2 = &p->data[i];
    auto pt = [&](int k) { return PointF(static_cast<REAL>(d2[k].point.x), static_cast<REAL>(d2[k].point.y)); };
    switch (d2->header.type) {
      case CAIRO_PATH_MOVE_TO: {
        PointF q = pt(1);
        // Ending the figure first makes the next point a move. AddLines with one point then does
        // the work of LineTo, which is private to the path.
        path->StartFigure();
        path->AddLines(&q, 1);
        break;
      }
      case CAIRO_PATH_LINE_TO: {
        PointF q = pt(1);
        path->AddLines(&q, 1);
        break;
      }
      case CAIRO_PATH_CURVE_TO:
        path->CurveTo(pt(1), pt(2), pt(3));
        break;
      case CAIRO_PATH_CLOSE_PATH: path->CloseFigure(); break;
    }
  }
  cairo_path_destroy(p);
  pango_font_description_free(d);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style,
                               REAL em_size, const RectF& layout, const StringFormat* format) {
  if (!text || !family) return InvalidParameter;
  std::wstring s(text, length < 0 ? wcslen(text) : static_cast<size_t>(length));
  // The em size of AddString is in world units (pixels).
  Font f(family, em_size, style, UnitPixel);
  platform::gdi::internal::Font font;
  // ToLogFont rounds the em to whole pixels, so a size of 12.4 is outlined at 12.
  platform::gdi::internal::InitFont(&font, f.ToLogFont());
  auto lines = internal::LayoutLines(font, s, layout, format);
  for (const internal::TextLine& l : lines) AddTextLine(this, font, l.text, l.x, l.y);
  return Ok;
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style,
                               REAL em_size, const PointF& origin, const StringFormat* format) {
  return AddString(text, length, family, style, em_size, RectF(origin.X, origin.Y, 0, 0), format);
}

}  // namespace Gdiplus
