// Graphics: GDI+ drawing on a DC or an image through cairo, with clipping, transforms, text
// layout and recording.
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include <gdiplus.h>

#include "platform/utf8.h"
#include "platform/gdi.h"
#include "platform/win32/gdi/gdi_internal.h"
#include "platform/win32/gdiplus/gp_internal.h"

namespace gdi = platform::gdi::internal;

namespace Gdiplus {
namespace internal {

std::string Utf8(const std::wstring& w) { return platform::kernel_text::ToUtf8(w); }

namespace {
// Recognises a typographic format by its settings: no trimming together with the line limit flag.
// Another format with the same two settings is treated alike and also loses its side padding.
bool Typographic(const StringFormat* f) {
  return f && f->GetTrimming() == StringTrimmingNone && (f->GetFormatFlags() & StringFormatFlagsLineLimit);
}
}  // namespace

// Turns text into positioned lines in five steps: split at line feeds, wrap, drop lines that do
// not fit, shorten with an ellipsis, then align. DrawString and MeasureString both rely on it, so
// measured and drawn text agree. Coordinates are in the caller's space, before the transform.
std::vector<TextLine> LayoutLines(const gdi::Font& font, const std::wstring& text, const RectF& layout,
                                  const StringFormat* format) {
  const INT flags = format ? format->GetFormatFlags() : 0;
  const StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
  const StringAlignment valign = format ? format->GetLineAlignment() : StringAlignmentNear;
  // A zero width comes from the overloads that take just an origin, and means there is no edge to
  // wrap at.
  const bool wrap = layout.Width > 0 && !(flags & StringFormatFlagsNoWrap);
  const int max_w = wrap ? static_cast<int>(std::floor(layout.Width)) : INT_MAX;
  const auto m = gdi::MetricsOf(font);
  const int lh = m.ascent + m.descent;
  // Side padding of a sixth of the em size, so a 12 unit font gets 2 units. Typographic formats
  // get none.
  const REAL pad = Typographic(format) ? 0.0f : font.em / 6.0f;

  std::vector<TextLine> lines;
  std::wstring para;
  // Ends the current paragraph. Without wrapping it adds one line even when the paragraph is
  // empty, so blank lines keep their height.
  auto flush = [&] {
    if (wrap) {
      for (std::wstring& l : gdi::WrapText(font, para, max_w, true)) lines.push_back({l});
    } else {
      lines.push_back({para});
    }
    para.clear();
  };
  for (wchar_t c : text) {
    // Dropped so that a carriage return and line feed pair counts as one break.
    if (c == L'\r') continue;
    if (c == L'\n') {
      flush();
    } else {
      para += c;
    }
  }
  // The last paragraph has no line feed after it and would be lost without this call.
  flush();
  if ((flags & StringFormatFlagsLineLimit) && layout.Height > 0) {
    // Counts whole lines: a height of 40 with 15 unit lines keeps 2 and drops the partly visible
    // third.
    size_t fit = static_cast<size_t>(std::max(0.0f, std::floor(layout.Height / lh)));
    if (lines.size() > fit) lines.resize(fit);
  }
  // Ellipsis trimming cuts lines that are still wider than the layout.
  const StringTrimming trim = format ? format->GetTrimming() : StringTrimmingCharacter;
  if (layout.Width > 0 && (trim == StringTrimmingEllipsisCharacter || trim == StringTrimmingEllipsisWord ||
                           trim == StringTrimmingEllipsisPath)) {
    UINT rule = trim == StringTrimmingEllipsisWord   ? DT_WORD_ELLIPSIS
                : trim == StringTrimmingEllipsisPath ? DT_PATH_ELLIPSIS
                                                     : DT_END_ELLIPSIS;
    for (TextLine& l : lines) l.text = gdi::FitWithEllipsis(font, l.text, static_cast<int>(std::floor(layout.Width)), rule);
  }
  // Taken after lines have been dropped, so that vertical alignment places what is really left.
  const REAL total = static_cast<REAL>(lh * static_cast<int>(lines.size()));
  REAL y = layout.Y;
  if (layout.Height > 0) {
    // In a layout 50 high, two lines of 15 start 10 below the top. Text taller than the layout
    // gets a negative shift and sticks out equally at both ends.
    if (valign == StringAlignmentCenter) y += (layout.Height - total) / 2;
    else if (valign == StringAlignmentFar) y += layout.Height - total;
  }
  for (TextLine& l : lines) {
    // Measured after the ellipsis step, because the shortened text is what gets aligned.
    l.width = gdi::MeasureText(font, l.text);
    REAL w = static_cast<REAL>(l.width);
    if (align == StringAlignmentCenter) {
      // With no layout width the text is centred on the origin itself.
      l.x = layout.Width > 0 ? layout.X + (layout.Width - w) / 2 : layout.X - w / 2;
    } else if (align == StringAlignmentFar) {
      // In a layout from 0 to 100, a 40 wide line with padding 2 starts at 58. With no width the
      // line ends just left of the origin.
      l.x = (layout.Width > 0 ? layout.X + layout.Width - w : layout.X - w) - pad;
    } else {
      l.x = layout.X + pad;
    }
    l.y = y;
    y += static_cast<REAL>(lh);
  }
  return lines;
}

}  // namespace internal

// Clip paths are kept in the target's logical coordinates (after the transform of the moment
// they were set), with their bounding boxes for rect-only consumers such as text.
struct Graphics::State {
  cairo_matrix_t transform;
  // Kept apart from clip_box, since an empty box list can also mean that the clips do not overlap
  // and nothing may be drawn.
  bool has_clip = false;
  // Owned here and freed by ResetClips. The effective clip is the intersection of these paths.
  std::vector<cairo_path_t*> clips;
  std::vector<RECT> clip_box;  // intersection of the clip bounds, logical coordinates
  State() { cairo_matrix_init_identity(&transform); }
  ~State() { ResetClips(); }
  void ResetClips() {
    for (cairo_path_t* p : clips) cairo_path_destroy(p);
    clips.clear();
    clip_box.clear();
    has_clip = false;
  }
};

namespace {

// The place a call draws to. dc stays null when the target is an image, and the recording code
// uses that to tell the two apart.
struct Target {
  gdi::Canvas canvas;
  gdi::DC* dc = nullptr;
};

void SetSource(cairo_t* cr, const Brush* brush) {
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush)) {
    Color c;
    solid->GetColor(&c);
    cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
  } else if (auto* grad = dynamic_cast<const LinearGradientBrush*>(brush)) {
    Color cs[2];
    grad->GetLinearColors(cs);
    // Gradient points are in user space. Cairo ties a pattern to the matrix in force when it is
    // set, so the transform has to be in place by then.
    cairo_pattern_t* p = cairo_pattern_create_linear(grad->start().X, grad->start().Y, grad->end().X, grad->end().Y);
    for (int i = 0; i < 2; ++i) {
      // The index doubles as the stop position: the first colour sits at 0 and the second at 1.
      cairo_pattern_add_color_stop_rgba(p, i, cs[i].GetR() / 255.0, cs[i].GetG() / 255.0, cs[i].GetB() / 255.0,
                                        cs[i].GetA() / 255.0);
    }
    // Beyond its two end points the gradient continues in the nearer end colour.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    // The context holds its own reference, so the local one can be dropped at once.
    cairo_pattern_destroy(p);
  }
}

// Reduces a brush to one colour for places that cannot take a gradient, such as text and recorded
// operations. A gradient gives its start colour.
Color BrushColor(const Brush* brush) {
  Color c;
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush)) {
    solid->GetColor(&c);
  } else if (auto* grad = dynamic_cast<const LinearGradientBrush*>(brush)) {
    Color cs[2];
    grad->GetLinearColors(cs);
    c = cs[0];
  }
  return c;
}

void SetPen(cairo_t* cr, const Pen* pen) {
  Color c;
  pen->GetColor(&c);
  cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
  // Pens thinner than one unit are widened to 1, so that a zero width pen still draws a line.
  double w = std::max<double>(pen->GetWidth(), 1.0);
  cairo_set_line_width(cr, w);
  std::vector<double> dashes;
  // Dash lengths are multiples of the pen width, while cairo wants them in user units: a dash of 3
  // with a pen of width 2 becomes 6.
  for (REAL d : pen->DashLengths()) dashes.push_back(d * w);
  // An empty list turns dashing off.
  cairo_set_dash(cr, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), 0);
  cairo_set_line_cap(cr, pen->cap() == LineCapRound    ? CAIRO_LINE_CAP_ROUND
                         : pen->cap() == LineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, pen->join() == LineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                          : pen->join() == LineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                         : CAIRO_LINE_JOIN_MITER);
}

COLORREF Ref(const Color& c) { return RGB(c.GetR(), c.GetG(), c.GetB()); }

}  // namespace

Graphics::Graphics(HDC dc) : dc_(dc), state_(new State) {
  // A bad handle is reported through the status. The state is created regardless, so transform and
  // clip calls still have something to work on.
  if (!gdi::DcOf(dc)) status_ = InvalidParameter;
}

Graphics::Graphics(Image* image) : image_(image), state_(new State) {
  if (!image || !image->surface()) status_ = InvalidParameter;
}

// Defined here because State is a complete type in this file, which the owning pointer needs in
// order to delete it.
Graphics::~Graphics() = default;

namespace {

// Prepares the pixels to draw on. An image takes precedence over the DC, is addressed from its own
// origin and is clipped to its full size. For a DC, t->dc is set even when no canvas can be made,
// so the call can still be recorded.
bool Acquire(HDC dc, Image* image, Target* t) {
  if (image) {
    auto* s = static_cast<cairo_surface_t*>(image->surface());
    if (!s) return false;
    gdi::Canvas& c = t->canvas;
    c.surface = s;
    c.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    c.stride = cairo_image_surface_get_stride(s) / 4;
    c.width = cairo_image_surface_get_width(s);
    c.height = cairo_image_surface_get_height(s);
    c.offset = {0, 0};
    c.clip = {{0, 0, c.width, c.height}};
    return true;
  }
  t->dc = gdi::DcOf(dc);
  return t->dc && gdi::MakeCanvas(t->dc, &t->canvas);
}

}  // namespace

// One drawing call: sets up cairo on the target with clips, transform and antialiasing, lets
// `build` make the path, records the op and fills and/or strokes it.
static Status Paint(HDC dc, Image* image, Graphics::State* st, SmoothingMode smoothing, PixelOffsetMode offset_mode,
                    const char* kind, const Brush* brush, const Pen* pen, const std::function<void(cairo_t*)>& build,
                    FillMode fill_mode = FillModeAlternate, const Image* source_image = nullptr,
                    const std::vector<PointF>* vertices = nullptr) {
  if ((!brush && !pen)) return InvalidParameter;
  Target t;
  bool drawable = Acquire(dc, image, &t);
  // With nothing to draw on and nobody recording, the call succeeds without doing anything.
  if (!drawable && !gdi::Recording()) return Ok;
  cairo_surface_t* scratch = nullptr;
  cairo_t* cr;
  if (drawable) {
    cr = gdi::MakeCairo(t.canvas);
  } else {
    // A one pixel surface is enough to carry a path, so its extents can be recorded although
    // nothing is drawn.
    scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cr = cairo_create(scratch);
  }
  cairo_translate(cr, t.canvas.offset.x, t.canvas.offset.y);
  // Clip paths already contain the transform of the time they were set. They are therefore applied
  // after the surface offset but before the half-pixel shift and the current transform, and
  // repeated cairo_clip calls intersect them.
  for (cairo_path_t* p : st->clips) {
    cairo_new_path(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
  }
  // Whole numbers are pixel edges in cairo but pixel centres in the default GDI+ mode. With the
  // shift, a vertical line of width 1 at x = 3 covers exactly column 3 instead of half of columns
  // 2 and 3. Fills subtract the half pixel again in their own path.
  if (offset_mode != PixelOffsetModeHalf && offset_mode != PixelOffsetModeHighQuality) cairo_translate(cr, 0.5, 0.5);
  cairo_transform(cr, &st->transform);
  const bool aa = smoothing == SmoothingModeAntiAlias || smoothing == SmoothingModeHighQuality;
  cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, fill_mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_path(cr);
  build(cr);
  // Recording comes before drawing because cairo_fill and cairo_stroke consume the path.
  if (gdi::Recording()) {
    double x1, y1, x2, y2;
    if (pen) {
      // The pen must be set before the extents are asked for, since width, caps and joins all
      // enlarge them.
      SetPen(cr, pen);
      cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    } else {
      cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    }
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    platform::gdi::DrawOp op;
    if (t.dc) {
      op = gdi::MakeOp(t.dc, kind);
    } else {
      op.kind = kind;
      op.target = "image:" + (image ? image->tag() : std::string());
    }
    // Takes the surface offset out of the recorded coordinates but leaves the DC's viewport origin
    // in. With an offset of 110 and a viewport of 10, surface x 115 is recorded as 15.
    POINT shift{t.canvas.offset.x - (t.dc ? t.dc->st.viewport.x : 0), t.canvas.offset.y - (t.dc ? t.dc->st.viewport.y : 0)};
    // A transform may mirror the box, so the corners are put in order first and then rounded
    // outwards to whole pixels.
    op.rect = {static_cast<LONG>(std::floor(std::min(x1, x2))) - shift.x, static_cast<LONG>(std::floor(std::min(y1, y2))) - shift.y,
               static_cast<LONG>(std::ceil(std::max(x1, x2))) - shift.x, static_cast<LONG>(std::ceil(std::max(y1, y2))) - shift.y};
    op.pen = op.brush = platform::gdi::kNoColor;
    if (pen) {
      Color c;
      pen->GetColor(&c);
      op.pen = Ref(c);
      op.pen_width = static_cast<int>(std::lround(pen->GetWidth()));
      op.pen_style = pen->GetDashStyle();
      op.alpha = c.GetA();
    }
    if (brush && !source_image) {
      Color c = BrushColor(brush);
      op.brush = Ref(c);
      op.alpha = c.GetA();
    }
    if (source_image) op.image = source_image->tag();
    // A polygon's corners, where the path put them, so that tests can check a shape's outline.
    if (vertices) {
      for (const PointF& v : *vertices) {
        // Repeats the half-pixel correction that FillPolygon applies to its path, so the recorded
        // corners match the filled shape.
        double vx = v.X - 0.5, vy = v.Y - 0.5;
        cairo_user_to_device(cr, &vx, &vy);
        op.points.push_back(POINT{static_cast<LONG>(std::lround(vx)) - shift.x, static_cast<LONG>(std::lround(vy)) - shift.y});
      }
    }
    gdi::Record(std::move(op));
  }
  if (drawable) {
    if (brush) {
      if (!source_image) SetSource(cr, brush);  // an image source was set by `build`
      // Keeps the path alive for the stroke that follows.
      if (pen) cairo_fill_preserve(cr);
      else cairo_fill(cr);
    }
    if (pen) {
      SetPen(cr, pen);
      cairo_stroke(cr);
    }
    cairo_surface_mark_dirty(t.canvas.surface);
  }
  cairo_destroy(cr);
  if (scratch) cairo_surface_destroy(scratch);
  return Ok;
}

// Passes the members shared by the drawing calls and wraps the last argument in a lambda that
// builds the path on `cr`. The body is variadic because commas inside braces would otherwise split
// it into several macro arguments.
#define QRVL_PAINT(kind, brush, pen, ...) \
  Paint(dc_, image_, state_.get(), smoothing_, pixel_offset_, kind, brush, pen, [&](cairo_t* cr) __VA_ARGS__)

Status Graphics::TranslateTransform(REAL dx, REAL dy) {
  // The new step acts on points before the steps already set. After scaling by 2, a translation by
  // 10 moves the origin to 20.
  cairo_matrix_translate(&state_->transform, dx, dy);
  return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy) {
  // A zero factor would make the matrix impossible to invert, which cairo treats as an error.
  if (sx == 0 || sy == 0) return InvalidParameter;
  cairo_matrix_scale(&state_->transform, sx, sy);
  return Ok;
}

Status Graphics::RotateTransform(REAL degrees) {
  // Cairo expects radians. With y pointing down, a positive angle turns clockwise on the screen.
  cairo_matrix_rotate(&state_->transform, degrees * M_PI / 180.0);
  return Ok;
}

Status Graphics::ResetTransform() {
  // Clips set earlier stay where they are, since they are stored already transformed.
  cairo_matrix_init_identity(&state_->transform);
  return Ok;
}

namespace {

// Builds `build`'s path under the transform and returns it in logical coordinates.
cairo_path_t* LogicalPath(const cairo_matrix_t& transform, PixelOffsetMode mode, const std::function<void(cairo_t*)>& build,
                          RECT* box) {
  // Just a carrier for the path. Nothing is drawn on it, so one pixel will do.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  if (mode != PixelOffsetModeHalf && mode != PixelOffsetModeHighQuality) cairo_translate(cr, 0.5, 0.5);
  cairo_transform(cr, &transform);
  build(cr);
  // Cairo keeps the built path in device space. Going back to the identity matrix before reading
  // it makes the extents and the copy come out with the transform already applied.
  cairo_identity_matrix(cr);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  *box = {static_cast<LONG>(std::floor(x1)), static_cast<LONG>(std::floor(y1)), static_cast<LONG>(std::ceil(x2)),
          static_cast<LONG>(std::ceil(y2))};
  // The caller owns the copy and must free it with cairo_path_destroy, as ResetClips does.
  cairo_path_t* p = cairo_copy_path(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return p;
}

}  // namespace

// Adds one clip path and narrows the list of bounding boxes to match. Modes other than replace and
// intersect are rejected before anything changes.
static Status ClipWith(Graphics::State* st, PixelOffsetMode mode, CombineMode combine,
                       const std::function<void(cairo_t*)>& build) {
  if (combine != CombineModeReplace && combine != CombineModeIntersect) return NotImplemented;
  if (combine == CombineModeReplace) st->ResetClips();
  RECT box;
  cairo_path_t* p = LogicalPath(st->transform, mode, build, &box);
  st->clips.push_back(p);
  // The first clip sets the box and later ones intersect it. For a shape that is not a rectangle
  // the box is larger than the clip itself.
  st->clip_box = st->has_clip ? gdi::CombineRects(st->clip_box, {box}, RGN_AND) : std::vector<RECT>{box};
  st->has_clip = true;
  return Ok;
}

Status Graphics::SetClip(const RectF& r, CombineMode mode) {
  // Clip rectangles cover whole pixels, with no half-pixel shift.
  return ClipWith(state_.get(), PixelOffsetModeHalf, mode, [&](cairo_t* cr) { cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height); });
}

Status Graphics::SetClip(const Rect& r, CombineMode mode) {
  return SetClip(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width), static_cast<REAL>(r.Height)), mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
  if (!path) return InvalidParameter;
  // Uses the current pixel offset mode, so the clip lines up with outlines drawn from the same
  // path.
  return ClipWith(state_.get(), pixel_offset_, mode, [&](cairo_t* cr) { internal::AppendPath(cr, *path); });
}

Status Graphics::ResetClip() {
  state_->ResetClips();
  return Ok;
}

Status Graphics::GetClipBounds(RectF* out) const {
  if (!out) return InvalidParameter;
  // Without a clip the answer is a very large rectangle centred on the origin, reaching from
  // -4194304 to 4194304 in both directions.
  if (!state_->has_clip) {
    *out = RectF(-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f);
    return Ok;
  }
  RECT b = gdi::BoundsOf(state_->clip_box);
  *out = RectF(static_cast<REAL>(b.left), static_cast<REAL>(b.top), static_cast<REAL>(b.right - b.left),
               static_cast<REAL>(b.bottom - b.top));
  return Ok;
}

// Fills the clipped area with one colour. The transform is left out on purpose of the setup, so
// scaling or rotation does not change what is cleared.
Status Graphics::Clear(const Color& c) {
  SolidBrush brush(c);
  Target t;
  if (!Acquire(dc_, image_, &t)) return Ok;
  cairo_t* cr = gdi::MakeCairo(t.canvas);
  // Replaces pixels instead of blending, so clearing with a transparent colour really makes the
  // target transparent.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_translate(cr, t.canvas.offset.x, t.canvas.offset.y);
  for (cairo_path_t* p : state_->clips) {
    cairo_new_path(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
  }
  SetSource(cr, &brush);
  cairo_paint(cr);
  cairo_destroy(cr);
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  // The half pixel taken off cancels the one Paint adds, so edges fall on pixel borders: a fill at
  // x = 2 with width 4 covers columns 2 to 5.
  return QRVL_PAINT("gp_fill_path", brush, nullptr, { cairo_rectangle(cr, x - 0.5, y - 0.5, w, h); });
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& r) {
  return FillRectangle(brush, static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                       static_cast<REAL>(r.Height));
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  // No correction here, so the outline runs through pixel centres. A width of 10 with a one unit
  // pen touches 11 columns, from x to x + 10.
  return QRVL_PAINT("gp_draw_path", nullptr, pen, { cairo_rectangle(cr, x, y, w, h); });
}

Status Graphics::DrawRectangle(const Pen* pen, const Rect& r) {
  return DrawRectangle(pen, static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                       static_cast<REAL>(r.Height));
}

namespace {
// Adds an elliptical arc as Bezier segments. Each segment's first point is where the previous one
// ended, so just the three following points are added. A pie starts at the ellipse's centre and is
// closed back to it.
void ArcPath(cairo_t* cr, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep, bool pie) {
  auto segs = internal::ArcBeziers(x, y, w, h, start, sweep);
  if (pie) {
    cairo_move_to(cr, x + w / 2, y + h / 2);
    cairo_line_to(cr, segs.front()[0].X, segs.front()[0].Y);
  } else {
    cairo_move_to(cr, segs.front()[0].X, segs.front()[0].Y);
  }
  for (auto& s : segs) cairo_curve_to(cr, s[1].X, s[1].Y, s[2].X, s[2].Y, s[3].X, s[3].Y);
  if (pie) cairo_close_path(cr);
}

// Gives an empty list for a count of zero or less. The overload called next then rejects that
// count.
std::vector<PointF> ToF(const Point* pts, INT count) {
  std::vector<PointF> out;
  for (INT i = 0; i < count; ++i) out.emplace_back(static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y));
  return out;
}
}  // namespace

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  // An ellipse without area is an error here, not an empty drawing. The pie and arc calls follow
  // the same rule.
  if (w <= 0 || h <= 0) return InvalidParameter;
  return QRVL_PAINT("gp_fill_path", brush, nullptr, {
    ArcPath(cr, x - 0.5f, y - 0.5f, w, h, 0, 360, false);
    cairo_close_path(cr);
  });
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  if (w <= 0 || h <= 0) return InvalidParameter;
  return QRVL_PAINT("gp_draw_path", nullptr, pen, {
    ArcPath(cr, x, y, w, h, 0, 360, false);
    cairo_close_path(cr);
  });
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (w <= 0 || h <= 0) return InvalidParameter;
  return QRVL_PAINT("gp_fill_path", brush, nullptr, { ArcPath(cr, x - 0.5f, y - 0.5f, w, h, start, sweep, true); });
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (w <= 0 || h <= 0) return InvalidParameter;
  return QRVL_PAINT("gp_draw_path", nullptr, pen, { ArcPath(cr, x, y, w, h, start, sweep, true); });
}

// The path stays open, so no line joins the two ends of the arc.
Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (w <= 0 || h <= 0) return InvalidParameter;
  return QRVL_PAINT("gp_draw_path", nullptr, pen, { ArcPath(cr, x, y, w, h, start, sweep, false); });
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* pts, INT count, FillMode mode) {
  if (!pts || count < 3) return InvalidParameter;
  // A copy in the caller's coordinates, handed to Paint so that the recorded operation can list
  // the corners.
  const std::vector<PointF> vertices(pts, pts + count);
  return Paint(dc_, image_, state_.get(), smoothing_, pixel_offset_, "gp_fill_path", brush, nullptr,
               [&](cairo_t* cr) {
                 // The path is empty at first, and cairo_line_to without a current point acts as a
                 // move, so the first point needs no special case.
                 for (INT i = 0; i < count; ++i) cairo_line_to(cr, pts[i].X - 0.5, pts[i].Y - 0.5);
                 cairo_close_path(cr);
               },
               mode, nullptr, &vertices);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* pts, INT count, FillMode mode) {
  if (!pts) return InvalidParameter;
  auto f = ToF(pts, count);
  return FillPolygon(brush, f.data(), count, mode);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* pts, INT count) {
  // Two points are enough for an outline, which then runs there and back. A fill needs three.
  if (!pts || count < 2) return InvalidParameter;
  return QRVL_PAINT("gp_draw_path", nullptr, pen, {
    for (INT i = 0; i < count; ++i) cairo_line_to(cr, pts[i].X, pts[i].Y);
    cairo_close_path(cr);
  });
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* pts, INT count) {
  if (!pts) return InvalidParameter;
  auto f = ToF(pts, count);
  return DrawPolygon(pen, f.data(), count);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  return QRVL_PAINT("gp_draw_path", nullptr, pen, {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  });
}

// Like DrawPolygon but left open: no line leads from the last point back to the first.
Status Graphics::DrawLines(const Pen* pen, const PointF* pts, INT count) {
  if (!pts || count < 2) return InvalidParameter;
  return QRVL_PAINT("gp_draw_path", nullptr, pen, {
    for (INT i = 0; i < count; ++i) cairo_line_to(cr, pts[i].X, pts[i].Y);
  });
}

Status Graphics::DrawLines(const Pen* pen, const Point* pts, INT count) {
  if (!pts) return InvalidParameter;
  auto f = ToF(pts, count);
  return DrawLines(pen, f.data(), count);
}

// Draws a smooth curve through the points, built from Bezier segments that take their shape from
// the tension.
Status Graphics::DrawCurve(const Pen* pen, const PointF* pts, INT count, REAL tension) {
  if (!pts || count < 2) return InvalidParameter;
  return QRVL_PAINT("gp_draw_path", nullptr, pen, {
    auto segs = internal::CardinalBeziers(pts, count, tension);
    cairo_move_to(cr, pts[0].X, pts[0].Y);
    for (auto& s : segs) cairo_curve_to(cr, s[1].X, s[1].Y, s[2].X, s[2].Y, s[3].X, s[3].Y);
  });
}

Status Graphics::DrawCurve(const Pen* pen, const Point* pts, INT count, REAL tension) {
  if (!pts) return InvalidParameter;
  auto f = ToF(pts, count);
  return DrawCurve(pen, f.data(), count, tension);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& p1, const PointF& c1, const PointF& c2, const PointF& p2) {
  return QRVL_PAINT("gp_draw_path", nullptr, pen, {
    cairo_move_to(cr, p1.X, p1.Y);
    cairo_curve_to(cr, c1.X, c1.Y, c2.X, c2.Y, p2.X, p2.Y);
  });
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!path) return InvalidParameter;
  return Paint(dc_, image_, state_.get(), smoothing_, pixel_offset_, "gp_fill_path", brush, nullptr,
               [&](cairo_t* cr) {
                 // Shifts just the path by half a pixel to cancel Paint's own shift. Moving back
                 // afterwards does not disturb the points already added, and it leaves user space
                 // unchanged for a gradient brush.
                 cairo_translate(cr, -0.5, -0.5);
                 internal::AppendPath(cr, *path);
                 cairo_translate(cr, 0.5, 0.5);
               },
               path->GetFillMode());
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!path) return InvalidParameter;
  return QRVL_PAINT("gp_draw_path", nullptr, pen, { internal::AppendPath(cr, *path); });
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image) return InvalidParameter;
  // Draws at natural size, one image pixel to one unit.
  return DrawImage(image, x, y, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
  if (!image) return InvalidParameter;
  return DrawImage(image, RectF(x, y, w, h), 0, 0, static_cast<REAL>(image->GetWidth()),
                   static_cast<REAL>(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT sx, INT sy, INT sw, INT sh, Unit unit, const void* attr) {
  return DrawImage(image,
                   RectF(static_cast<REAL>(dest.X), static_cast<REAL>(dest.Y), static_cast<REAL>(dest.Width),
                         static_cast<REAL>(dest.Height)),
                   static_cast<REAL>(sx), static_cast<REAL>(sy), static_cast<REAL>(sw), static_cast<REAL>(sh), unit, attr);
}

// The other overloads end up here. The source rectangle is stretched over the destination by a
// pattern matrix, and the destination rectangle is then filled with that pattern.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL sx, REAL sy, REAL sw, REAL sh, Unit, const void*) {
  if (!image || !image->surface() || sw <= 0 || sh <= 0) return InvalidParameter;
  // There is nothing to draw, and the scale factors below would divide by zero.
  if (dest.Width == 0 || dest.Height == 0) return Ok;
  auto* src = static_cast<cairo_surface_t*>(image->surface());
  const bool nearest = interpolation_ == InterpolationModeNearestNeighbor;
  // Paint wants a brush before it fills. This one satisfies that check, and its colour is not used
  // because the path builder sets the image as source.
  SolidBrush marker(Color(255, 0, 0, 0));
  // Images are placed on whole pixels: no half-pixel shift.
  return Paint(dc_, image_, state_.get(), smoothing_, PixelOffsetModeHalf, "gp_image", &marker, nullptr,
               [&](cairo_t* cr) {
                 cairo_rectangle(cr, dest.X, dest.Y, dest.Width, dest.Height);
                 // Pattern space: source pixel = (user - dest origin) * (source size / dest size) + source origin.
                 cairo_matrix_t m;
                 // The steps act on a point in reverse order of these calls. With a destination at
                 // 10 of width 40 and a source at 5 of width 20, user x 30 becomes 20, then 10,
                 // then source column 15.
                 cairo_matrix_init_translate(&m, sx, sy);
                 cairo_matrix_scale(&m, sw / dest.Width, sh / dest.Height);
                 cairo_matrix_translate(&m, -dest.X, -dest.Y);
                 cairo_pattern_t* pat = cairo_pattern_create_for_surface(src);
                 cairo_pattern_set_matrix(pat, &m);
                 cairo_pattern_set_filter(pat, nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
                 // Smooth scaling looks at neighbours beyond the image's border. Repeating the
                 // edge pixels keeps the rim from fading into transparency.
                 cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
                 cairo_set_source(cr, pat);
                 cairo_pattern_destroy(pat);
               },
               FillModeAlternate, image);
}

namespace {
// Goes through the logical font description, so that GDI+ text uses the same font and metrics code
// as GDI text.
gdi::Font ToGdiFont(const Font* font) {
  gdi::Font f;
  gdi::InitFont(&f, font->ToLogFont());
  return f;
}
}  // namespace

// Lays the text out, records the call if a recorder is active, then paints line by line through
// the GDI text painter. A gradient brush is reduced to its start colour.
Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  if (!text || !font || !brush) return InvalidParameter;
  // A negative length means that the text ends at its terminating null.
  std::wstring s(text, length < 0 ? wcslen(text) : static_cast<size_t>(length));
  gdi::Font f = ToGdiFont(font);
  auto lines = internal::LayoutLines(f, s, layout, format);
  Color colour = BrushColor(brush);
  Target t;
  bool drawable = Acquire(dc_, image_, &t);
  if (gdi::Recording()) {
    platform::gdi::DrawOp op;
    if (t.dc) {
      op = gdi::MakeOp(t.dc, "gp_string");
    } else if (gdi::DcOf(dc_)) {
      op = gdi::MakeOp(gdi::DcOf(dc_), "gp_string");
    } else {
      op.kind = "gp_string";
      op.target = "image:" + (image_ ? image_->tag() : std::string());
    }
    op.pen = op.brush = platform::gdi::kNoColor;
    op.rect = {static_cast<LONG>(std::floor(layout.X)), static_cast<LONG>(std::floor(layout.Y)),
               static_cast<LONG>(std::ceil(layout.X + layout.Width)), static_cast<LONG>(std::ceil(layout.Y + layout.Height))};
    // Records the lines after wrapping and trimming, joined by line feeds, so a recording shows
    // the text that appears and not just what was passed in.
    for (size_t i = 0; i < lines.size(); ++i) op.text += (i ? L"\n" : L"") + lines[i].text;
    op.font = f.Describe();
    op.text_color = Ref(colour);
    op.alpha = colour.GetA();
    if (format) op.flags = static_cast<unsigned>(format->GetFormatFlags());
    gdi::Record(std::move(op));
  }
  if (!drawable) return Ok;
  gdi::Canvas& c = t.canvas;
  // Transforms a layout point, rounds it to a whole pixel and adds the surface offset.
  auto to_surface = [&](double x, double y) {
    cairo_matrix_transform_point(&state_->transform, &x, &y);
    return POINT{static_cast<LONG>(std::lround(x)) + c.offset.x, static_cast<LONG>(std::lround(y)) + c.offset.y};
  };
  // The text painter takes rectangles and not cairo paths, so the clip's bounding boxes are used,
  // moved to surface coordinates.
  if (state_->has_clip) c.clip = gdi::CombineRects(c.clip, gdi::OffsetRects(state_->clip_box, c.offset.x, c.offset.y), RGN_AND);
  const INT flags = format ? format->GetFormatFlags() : 0;
  // An origin without a size gives no box to clip to, so such text is limited just by the target
  // and the clip.
  if (!(flags & StringFormatFlagsNoClip) && layout.Width > 0 && layout.Height > 0) {
    POINT a = to_surface(layout.X, layout.Y), b = to_surface(layout.X + layout.Width, layout.Y + layout.Height);
    // A mirroring transform can swap the corners, so they are put in order before intersecting.
    c.clip = gdi::IntersectRects(c.clip, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
  }
  for (const internal::TextLine& l : lines) {
    POINT p = to_surface(l.x, l.y);
    gdi::PaintText(c, f, p.x, p.y, l.text, Ref(colour), -1);
  }
  return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush) {
  // A layout of zero size places the text at the origin without wrapping or clipping to a box.
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds, INT* chars_fitted, INT* lines_filled) const {
  if (!text || !font || !bounds) return InvalidParameter;
  std::wstring s(text, length < 0 ? wcslen(text) : static_cast<size_t>(length));
  gdi::Font f = ToGdiFont(font);
  auto lines = internal::LayoutLines(f, s, layout, format);
  const auto m = gdi::MetricsOf(f);
  // The padding on each side, whatever the alignment (a far-aligned line sits `pad` inside the
  // right edge, a centred one has it on both sides).
  const REAL pad = internal::Typographic(format) ? 0.0f : f.em / 6.0f;
  // Both edges start at the first line, so the loop widens the range from a real position and not
  // from zero.
  REAL left = lines.empty() ? layout.X : lines[0].x, right = left;
  INT chars = 0;
  for (const internal::TextLine& l : lines) {
    // Centred and far-aligned lines start at different places, so the left edge has to be searched
    // for as well as the right.
    left = std::min(left, l.x);
    right = std::max(right, l.x + static_cast<REAL>(l.width));
    chars += static_cast<INT>(l.text.size());
  }
  *bounds = RectF(left - pad, lines.empty() ? layout.Y : lines[0].y, right - left + 2 * pad,
                  static_cast<REAL>((m.ascent + m.descent) * static_cast<int>(lines.size())));
  // An ellipsis adds characters that are not in the input, so the count is capped at the input's
  // length.
  if (chars_fitted) *chars_fitted = std::min<INT>(chars, static_cast<INT>(s.size()));
  if (lines_filled) *lines_filled = static_cast<INT>(lines.size());
  return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) const {
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounds);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) const {
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, bounds);
}

}  // namespace Gdiplus
