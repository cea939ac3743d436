// The quote-grid-like scene that the GDI and the grid benchmarks share as their anchor: 40
// columns x 15 visible rows with CJK names, painted by the GDI stand-in into a memory bitmap
// (Grid) and by raw pango on one cairo context from layouts it keeps itself (PangoGrid).
// Header only: each bench program includes it.
#pragma once

#include <pango/pangocairo.h>

#include "bench/common/pango_context.h"

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/gdi.h"
#include "platform/utf8.h"

namespace grid_scene {


// Both painters take their geometry from these: 40 x 64 by 15 x 24 makes a picture of 2560 x 360
// pixels with 600 cells.
constexpr int kCols = 40;
constexpr int kRows = 15;
constexpr int kCellW = 64;
constexpr int kCellH = 24;

// FillTexts picks names modulo 12, so the length of this list and that number have to change
// together.
const wchar_t* const kNames[] = {L"浦发银行", L"平安银行", L"万科Ａ", L"贵州茅台", L"中国石化", L"招商银行",
                                 L"宁德时代", L"比亚迪", L"五粮液", L"中信证券", L"东方财富", L"隆基绿能"};

const COLORREF kBg = RGB(0x10, 0x10, 0x18);
const COLORREF kAlt = RGB(0x18, 0x18, 0x22);
const COLORREF kLine = RGB(0x30, 0x30, 0x40);
const COLORREF kDown = RGB(0, 0xC0, 0);
const COLORREF kUp = RGB(0xFF, 0x40, 0x40);

// Cell texts for a "tick": names in column 0, codes in column 1, percentages elsewhere.
inline void FillTexts(int rows, int tick, std::vector<std::wstring>* texts) {
  // Cells are stored row by row, cell (r, c) at r * kCols + c; both painters index by the same
  // rule.
  texts->resize(static_cast<size_t>(kCols) * rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      wchar_t buf[32];
      if (c == 0) {
        // A tick moves the names up one row. With 15 rows, the last three repeat the names of the
        // first three.
        swprintf(buf, 32, L"%ls", kNames[(r + tick) % 12]);
      } else if (c == 1) {
        swprintf(buf, 32, L"%06d", 600000 + r * 7 + tick);
      } else {
        // Distinct for ~25 ticks, longer than the layout cache keeps 600 texts a tick.
        swprintf(buf, 32, L"%.2f%%", ((r * 131 + c * 17 + tick * 7919) % 200000) / 100.0 - 1000.0);
      }
      (*texts)[r * kCols + c] = buf;
    }
  }
}

// Keeps its device context, bitmap, font, brushes and pen for its whole life, so Paint creates
// none of them. Fill replaces the texts and Paint draws whatever they hold, which lets a caller
// repaint unchanged texts or change them between paints.
class Grid {
 public:
  explicit Grid(int rows = kRows) : rows_(rows) {
    platform::gdi::SetBoxFontMode(false);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, kCols * kCellW, rows_ * kCellH);
    old_bmp_ = SelectObject(dc_, bmp_);
    // A negative height asks for a character height of 12 pixels rather than a cell height,
    // matching the absolute size that PangoGrid sets.
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    old_font_ = SelectObject(dc_, font_);
    bg_ = CreateSolidBrush(kBg);
    alt_ = CreateSolidBrush(kAlt);
    line_ = CreatePen(PS_SOLID, 1, kLine);
    old_pen_ = SelectObject(dc_, line_);
    SetBkMode(dc_, TRANSPARENT);
    // Paint reads the first character of each cell, so the texts must exist before the first call.
    Fill(0);
  }
  ~Grid() {
    // The original objects go back into the context first, because a GDI object should not be
    // deleted while it is still selected.
    SelectObject(dc_, old_font_);
    SelectObject(dc_, old_pen_);
    SelectObject(dc_, old_bmp_);
    DeleteObject(font_);
    DeleteObject(bg_);
    DeleteObject(alt_);
    DeleteObject(line_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }

  void Fill(int tick) { FillTexts(rows_, tick, &texts_); }

  void Paint() {
    RECT all{0, 0, kCols * kCellW, rows_ * kCellH};
    FillRect(dc_, &all, bg_);
    for (int r = 0; r < rows_; ++r) {
      if (r % 2) {
        RECT row{0, r * kCellH, kCols * kCellW, (r + 1) * kCellH};
        FillRect(dc_, &row, alt_);
      }
      // The line lies on the last pixel row of the grid row, y = 23 for row 0. LineTo leaves out
      // its end point, so it stops at the picture's right edge.
      MoveToEx(dc_, 0, (r + 1) * kCellH - 1, nullptr);
      LineTo(dc_, kCols * kCellW, (r + 1) * kCellH - 1);
      for (int c = 0; c < kCols; ++c) {
        const std::wstring& t = texts_[r * kCols + c];
        SetTextColor(dc_, t[0] == L'-' ? kDown : kUp);
        RECT cell{c * kCellW + 2, r * kCellH, (c + 1) * kCellW - 2, (r + 1) * kCellH};
        // Names and codes are aligned left, percentages right. The cell is inset by 2 pixels on
        // each side, so text wider than 60 pixels ends in an ellipsis.
        DrawTextW(dc_, t.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | (c < 2 ? DT_LEFT : DT_RIGHT) | DT_END_ELLIPSIS);
      }
    }
  }

 private:
  int rows_;
  HDC dc_;
  HBITMAP bmp_;
  HFONT font_;
  HBRUSH bg_, alt_;
  HPEN line_;
  HGDIOBJ old_bmp_, old_font_, old_pen_;
  std::vector<std::wstring> texts_;
};

// The same scene drawn straight with cairo and pango: one context for the whole repaint and a
// shaped layout per cell made once, as a hand-written renderer that caches everything would.
class PangoGrid {
 public:
  // The texts are those of tick 0 and stay so: this class has no Fill, and Paint only places
  // layouts made here.
  explicit PangoGrid(int rows = kRows) : rows_(rows) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCols * kCellW, rows_ * kCellH);
    ctx_ = qrvl_bench::NewScreenPangoContext();
    desc_ = pango_font_description_new();
    pango_font_description_set_family(desc_, platform::gdi::MappedFamily(L"微软雅黑").c_str());
    pango_font_description_set_absolute_size(desc_, 12 * PANGO_SCALE);
    PangoFontMetrics* pm = pango_context_get_metrics(ctx_, desc_, nullptr);
    // Pango units are rounded up to whole pixels: an ascent of 11.3 pixels becomes 12, so the line
    // height is not cut short.
    ascent_ = (pango_font_metrics_get_ascent(pm) + PANGO_SCALE - 1) / PANGO_SCALE;
    line_h_ = ascent_ + (pango_font_metrics_get_descent(pm) + PANGO_SCALE - 1) / PANGO_SCALE;
    pango_font_metrics_unref(pm);
    std::vector<std::wstring> texts;
    FillTexts(rows_, 0, &texts);
    for (const std::wstring& t : texts) {
      PangoLayout* layout = pango_layout_new(ctx_);
      pango_layout_set_single_paragraph_mode(layout, TRUE);
      pango_layout_set_font_description(layout, desc_);
      const std::string utf8 = platform::kernel_text::ToUtf8(t);
      pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
      layouts_.push_back(layout);
      // Kept beside the layouts under the same index, so Paint can choose a colour without going
      // back to the text.
      down_.push_back(t[0] == L'-');
    }
  }
  ~PangoGrid() {
    for (PangoLayout* l : layouts_) g_object_unref(l);
    pango_font_description_free(desc_);
    g_object_unref(ctx_);
    cairo_surface_destroy(surface_);
  }

  void Paint() {
    cairo_t* cr = cairo_create(surface_);
    SetColor(cr, kBg);
    cairo_rectangle(cr, 0, 0, kCols * kCellW, rows_ * kCellH);
    cairo_fill(cr);
    for (int r = 0; r < rows_; ++r) {
      if (r % 2) {
        SetColor(cr, kAlt);
        cairo_rectangle(cr, 0, r * kCellH, kCols * kCellW, kCellH);
        cairo_fill(cr);
      }
      SetColor(cr, kLine);
      // A filled rectangle one pixel high on whole coordinates covers exactly one pixel row, where
      // a stroke at a whole y would straddle two.
      cairo_rectangle(cr, 0, (r + 1) * kCellH - 1, kCols * kCellW, 1);
      cairo_fill(cr);
      for (int c = 0; c < kCols; ++c) {
        const size_t i = static_cast<size_t>(r) * kCols + c;
        PangoLayout* layout = layouts_[i];
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        const int left = c * kCellW + 2, right = (c + 1) * kCellW - 2;
        // In column 2 the cell runs from 130 to 190, so a text 50 wide starts at 140. One wider
        // than 60 starts left of the cell and is cut by the clip, without an ellipsis.
        const int x = c < 2 ? left : right - w;
        const int y = r * kCellH + (kCellH - line_h_) / 2;
        // Clips only ever shrink by intersection, so without this save and its restore the second
        // cell would already have an empty clip and draw nothing.
        cairo_save(cr);
        cairo_rectangle(cr, left, r * kCellH, right - left, kCellH);
        cairo_clip(cr);
        SetColor(cr, down_[i] ? kDown : kUp);
        // The move sets the layout's top, so its own baseline is subtracted to put the text on a
        // common line at y + ascent_. With an ascent of 13 and a layout baseline of 15, drawing
        // starts 2 pixels higher.
        cairo_move_to(cr, x, y + ascent_ - pango_layout_get_baseline(layout) / PANGO_SCALE);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
      }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
  }

 private:
  static void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  }

  int rows_;
  cairo_surface_t* surface_;
  PangoContext* ctx_;
  PangoFontDescription* desc_;
  int ascent_ = 0;
  int line_h_ = 0;
  std::vector<PangoLayout*> layouts_;
  std::vector<bool> down_;
};

}  // namespace grid_scene
