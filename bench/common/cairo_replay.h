// The anchor of the chart benches: a plain cairo and pango program drawing what one repaint of
// a chart drew. The chart's repaint is recorded once (outside the timing); the anchor then
// draws its rectangles, lines, polygons, pixels and texts straight onto one image surface of
// the chart's size, with the texts' layouts made once beforehand, as a program of its own
// would keep them. Lines the chart draws through the GDI+ layer are recorded without their
// points, so the bench hands their points over from the chart's own geometry (`Polyline`) or,
// where it has none to hand, asks for `vertices_per_pixel`: each such line is then stroked as a
// walk of that many vertices a pixel of its width, inside the bounds and with the pen recorded.
// Blits are the chart's own layer cache and are not drawn: the anchor has no layers.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include "bench/common/pango_context.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/gdi_recorder.h"

namespace cairo_replay {

struct Polyline {
  std::vector<POINT> points;
  COLORREF colour = 0;
  int width = 1;
};

class Replay {
 public:
  Replay(int width, int height, const std::vector<platform::gdi::DrawOp>& ops, std::vector<Polyline> lines,
         double vertices_per_pixel = 0)
      : lines_(std::move(lines)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    ctx_ = qrvl_bench::NewScreenPangoContext();
    for (const platform::gdi::DrawOp& op : ops) {
      if (op.kind == "text" || op.kind == "gp_string") {
        if (op.text.empty()) continue;
        PangoLayout* layout = pango_layout_new(ctx_);
        PangoFontDescription* desc = Font(op.font);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        const std::string utf8 = WideToUtf8(op.text);
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        texts_.push_back(Text{layout, op.rect.left, op.rect.top, op.text_color});
      } else if (op.kind == "gp_draw_path" && vertices_per_pixel > 0) {
        lines_.push_back(Walk(op, vertices_per_pixel));
        ++walked_;
      } else if (op.kind == "gp_draw_path" || op.kind == "blt" || op.kind == "begin_control" ||
                 op.kind == "end_control") {
        ++not_drawn_[op.kind];
      } else if (Drawable(op)) {
        shapes_.push_back(op);
      } else {
        ++not_drawn_[op.kind];
      }
      ++recorded_[op.kind];
    }
  }
  ~Replay() {
    for (Text& t : texts_) g_object_unref(t.layout);
    g_object_unref(ctx_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  void Paint() {
    cairo_t* cr = cr_;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    // Runs of one-pixel lines or filled rectangles of one colour go out as one path, as a
    // program drawing bars and sticks of its own would send them.
    const platform::gdi::DrawOp* run = nullptr;
    const auto flush = [&] {
      if (!run) return;
      if (IsLine(*run)) cairo_stroke(cr);
      else cairo_fill(cr);
      run = nullptr;
    };
    for (const platform::gdi::DrawOp& op : shapes_) {
      if (IsLine(op) || IsPlainFill(op)) {
        if (run && (IsLine(*run) != IsLine(op) || Ink(*run) != Ink(op) || run->alpha != op.alpha)) flush();
        if (!run) Colour(cr, Ink(op), op.alpha);
        run = &op;
        AddPath(cr, op);
        continue;
      }
      flush();
      DrawShape(cr, op);
    }
    flush();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    for (const Polyline& l : lines_) {
      if (l.points.size() < 2) continue;
      Colour(cr, l.colour);
      cairo_set_line_width(cr, l.width);
      cairo_move_to(cr, l.points[0].x, l.points[0].y);
      for (size_t i = 1; i < l.points.size(); ++i) cairo_line_to(cr, l.points[i].x, l.points[i].y);
      cairo_stroke(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    for (const Text& t : texts_) {
      Colour(cr, t.colour);
      cairo_move_to(cr, t.x, t.y);
      pango_cairo_show_layout(cr, t.layout);
    }
    cairo_surface_flush(surface_);
  }

  // For a person to compare the anchor's picture with the chart's.
  void SavePng(const std::string& path) const { cairo_surface_write_to_png(surface_, path.c_str()); }

  // What was recorded and what the anchor draws of it, one "kind count" pair each.
  std::string Summary() const {
    std::ostringstream s;
    s << "recorded";
    for (const auto& [kind, n] : recorded_) s << ' ' << kind << ' ' << n;
    s << "; not drawn by the anchor";
    for (const auto& [kind, n] : not_drawn_) s << ' ' << kind << ' ' << n;
    s << "; lines from the chart's geometry " << lines_.size() - walked_ << ", walked in recorded bounds "
      << walked_;
    return s.str();
  }

 private:
  struct Text {
    PangoLayout* layout;
    int x, y;
    COLORREF colour;
  };

  static Polyline Walk(const platform::gdi::DrawOp& op, double per_pixel) {
    Polyline l;
    l.colour = op.pen;
    l.width = op.pen_width > 0 ? op.pen_width : 1;
    const int w = op.rect.right - op.rect.left, h = op.rect.bottom - op.rect.top;
    const int n = std::max(2, static_cast<int>(w * per_pixel));
    for (int i = 0; i < n; ++i) {
      const double shape = 0.5 + 0.45 * std::sin(i / 37.0);  // a price-like swing, not a zigzag
      l.points.push_back(POINT{op.rect.left + static_cast<LONG>(static_cast<double>(i) * w / (n - 1)),
                               op.rect.top + static_cast<LONG>(shape * h)});
    }
    return l;
  }

  static bool IsLine(const platform::gdi::DrawOp& op) {
    return (op.kind == "line" || op.kind == "polyline") && op.points.size() >= 2 && op.pen != platform::gdi::kNoColor &&
           op.pen_width <= 1;
  }
  static bool IsPlainFill(const platform::gdi::DrawOp& op) {
    return (op.kind == "fill_rect" || op.kind == "pat_blt" || (op.kind == "gp_fill_path" && op.points.empty())) &&
           op.brush != platform::gdi::kNoColor;
  }
  static COLORREF Ink(const platform::gdi::DrawOp& op) { return IsLine(op) ? op.pen : op.brush; }
  static void AddPath(cairo_t* cr, const platform::gdi::DrawOp& op) {
    if (IsLine(op)) {
      cairo_move_to(cr, op.points[0].x + 0.5, op.points[0].y + 0.5);
      for (size_t i = 1; i < op.points.size(); ++i) cairo_line_to(cr, op.points[i].x + 0.5, op.points[i].y + 0.5);
    } else {
      cairo_rectangle(cr, op.rect.left, op.rect.top, op.rect.right - op.rect.left, op.rect.bottom - op.rect.top);
    }
  }

  static bool Drawable(const platform::gdi::DrawOp& op) {
    static const char* const kinds[] = {"fill_rect", "frame_rect", "pat_blt", "line", "polyline", "polygon",
                                        "pixel", "rectangle", "ellipse", "round_rect", "gp_fill_path"};
    for (const char* k : kinds)
      if (op.kind == k) return true;
    return false;
  }

  // "Family Name 12px bold" as the recorder writes it.
  static PangoFontDescription* Font(const std::string& recorded) {
    std::istringstream words(recorded);
    std::string word, family, styles, size = "12px";
    while (words >> word) {
      if (word.size() > 2 && word.compare(word.size() - 2, 2, "px") == 0) size = word;
      else if (word == "bold" || word == "italic") styles += " " + word;
      else family += (family.empty() ? "" : " ") + word;
    }
    return pango_font_description_from_string((family + "," + styles + " " + size).c_str());
  }

  static void Colour(cairo_t* cr, COLORREF c, int alpha = 255) {
    cairo_set_source_rgba(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                          alpha / 255.0);
  }

  // The current path's interior with the op's brush and its outline with its pen.
  static void FillAndStroke(cairo_t* cr, const platform::gdi::DrawOp& op) {
    if (op.brush != platform::gdi::kNoColor) {
      Colour(cr, op.brush);
      cairo_fill_preserve(cr);
    }
    if (op.pen != platform::gdi::kNoColor) {
      Colour(cr, op.pen);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
  }

  static void DrawShape(cairo_t* cr, const platform::gdi::DrawOp& op) {
    using platform::gdi::kNoColor;
    const RECT& r = op.rect;
    const double w = r.right - r.left, h = r.bottom - r.top;
    if (op.kind == "fill_rect" || op.kind == "pat_blt" || (op.kind == "gp_fill_path" && op.points.empty())) {
      if (op.brush == kNoColor) return;
      Colour(cr, op.brush);
      cairo_rectangle(cr, r.left, r.top, w, h);
      cairo_fill(cr);
    } else if (op.kind == "frame_rect") {
      Colour(cr, op.brush == kNoColor ? op.pen : op.brush);
      cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, w - 1, h - 1);
      cairo_stroke(cr);
    } else if (op.kind == "pixel") {
      Colour(cr, op.pen == kNoColor ? op.brush : op.pen);
      cairo_rectangle(cr, r.left, r.top, 1, 1);
      cairo_fill(cr);
    } else if (op.kind == "line" || op.kind == "polyline") {
      if (op.points.size() < 2 || op.pen == kNoColor) return;
      Colour(cr, op.pen);
      cairo_move_to(cr, op.points[0].x + 0.5, op.points[0].y + 0.5);
      for (size_t i = 1; i < op.points.size(); ++i) cairo_line_to(cr, op.points[i].x + 0.5, op.points[i].y + 0.5);
      cairo_stroke(cr);
    } else if (op.kind == "polygon" || op.kind == "gp_fill_path") {
      if (op.points.size() < 3) return;
      cairo_move_to(cr, op.points[0].x, op.points[0].y);
      for (size_t i = 1; i < op.points.size(); ++i) cairo_line_to(cr, op.points[i].x, op.points[i].y);
      cairo_close_path(cr);
      FillAndStroke(cr, op);
    } else {  // rectangle, ellipse, round_rect: interior with the brush, outline with the pen
      if (op.kind == "rectangle") {
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, w - 1, h - 1);
      } else {
        cairo_save(cr);
        cairo_translate(cr, r.left + w / 2, r.top + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
        cairo_restore(cr);
      }
      FillAndStroke(cr, op);
    }
  }

  std::vector<Polyline> lines_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  PangoContext* ctx_;
  std::vector<platform::gdi::DrawOp> shapes_;
  std::vector<Text> texts_;
  std::map<std::string, int> recorded_, not_drawn_;
  size_t walked_ = 0;
};

}  // namespace cairo_replay
