// Internal object model of the GDI stand-in, shared by its source files only.
#pragma once

#include <cairo.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi_recorder.h"
#include "win32/wingdi.h"

namespace platform::gdi::internal {

enum class Kind { kPen, kBrush, kFont, kBitmap, kRegion, kDC, kIcon };

// Base of every GDI object. Objects live in one process-wide table keyed by never-reused ids;
// the table is guarded by a mutex, the objects themselves are used by one thread at a time.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int select_count = 0;         // DCs that have it selected
  bool delete_pending = false;  // DeleteObject while selected: destroyed on deselection
};

struct Pen : Object {
  Pen() : Object(Kind::kPen) {}
  int style = PS_SOLID;  // PS_* style bits (the style field only)
  int width = 1;
  COLORREF color = 0;
  bool geometric = false;
  int endcap = PS_ENDCAP_ROUND;
  std::vector<int> user_dashes;  // PS_USERSTYLE
  bool dc_pen = false;           // DC_PEN stock: colour comes from the DC
};

struct Brush : Object {
  Brush() : Object(Kind::kBrush) {}
  bool null_brush = false;
  COLORREF color = 0;
  bool dc_brush = false;
};

struct Font : Object {
  Font() : Object(Kind::kFont) {}
  LOGFONTW lf{};
  std::string family;  // mapped family
  int em = 12;         // em size in px
  bool bold = false;
  std::string key;     // cache key: family, size, style
  std::string Describe() const;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::kBitmap) {}
  ~Bitmap() override;
  cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied
  int width = 0;
  int height = 0;
  std::string tag;
  bool is_dib = false;
  bool selected = false;  // a bitmap is selected into at most one DC
};

// An icon: colour with alpha, as loaded from an .ico file. Not selectable into a DC.
struct Icon : Object {
  Icon() : Object(Kind::kIcon) {}
  ~Icon() override {
    if (surface) cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied
  int width = 0;
  int height = 0;
  std::string tag;
};

struct Region : Object {
  Region() : Object(Kind::kRegion) {}
  std::vector<RECT> rects;  // banded, non-overlapping, sorted by (top, left)
};

// What a DC draws on. Window DCs get their surface from the display.
enum class Target { kMemory, kWindow, kNone };

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF text_color = 0;
  COLORREF bk_color = 0xFFFFFF;
  COLORREF dc_brush_color = 0xFFFFFF;
  COLORREF dc_pen_color = 0;
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretch_mode = BLACKONWHITE;
  UINT text_align = TA_LEFT | TA_TOP;
  POINT pos{0, 0};
  POINT viewport{0, 0};
  bool has_clip = false;
  std::vector<RECT> clip;  // DC coordinates (before viewport), banded
};

struct DC : Object {
  DC() : Object(Kind::kDC) {}
  ~DC() override { DropTextCairo(); }
  // The cairo context text is drawn with, kept across calls for the surface it was made on.
  void DropTextCairo() {
    if (text_cairo) cairo_destroy(text_cairo);
    text_cairo = nullptr;
  }
  cairo_t* text_cairo = nullptr;
  Target target = Target::kMemory;
  HWND hwnd = nullptr;
  bool window_dc = false;      // from GetDC/BeginPaint (released, not deleted)
  cairo_surface_t* window_surface = nullptr;  // not owned
  POINT origin{0, 0};          // DC origin inside the surface
  SIZE size{0, 0};             // DC area size (window DCs)
  bool has_system_clip = false;
  std::vector<RECT> system_clip;  // DC coordinates (update region of BeginPaint)
  DcState st;
  std::vector<DcState> saved;
  // The canvas clip last made from the clips below and the area they cut: every draw call
  // needs it, and a paint with an update region of several rectangles would band-sweep it
  // again for each text and fill.
  struct ClipMemo {
    bool valid = false;
    RECT area{};
    POINT origin{};
    bool has_system_clip = false;
    std::vector<RECT> system_clip;
    bool has_clip = false;
    std::vector<RECT> clip;
    std::vector<RECT> result;
  };
  ClipMemo clip_memo;
};

// ---- object table ----
uint32_t Register(Object* obj);  // takes ownership; returns the handle id
Object* Lookup(const void* handle);
template <typename T>
T* LookupAs(const void* handle, Kind kind) {
  Object* o = Lookup(handle);
  return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
inline DC* DcOf(HDC dc) { return LookupAs<DC>(dc, Kind::kDC); }
void Destroy(const void* handle);  // removes and frees
void* HandleOf(uint32_t id);

// Selection bookkeeping: a deselected object with a pending delete is destroyed.
void AddSelection(const void* handle);
void RemoveSelection(const void* handle);

Pen* PenOf(DC* dc);
Brush* BrushOf(DC* dc);
Font* FontOf(DC* dc);
Bitmap* BitmapOf(DC* dc);
COLORREF PenColor(DC* dc, const Pen* pen);
COLORREF BrushColor(DC* dc, const Brush* brush);

// ---- canvas: a DC resolved to pixels for one drawing call ----
struct Canvas {
  DC* dc = nullptr;  // the DC resolved, whose cached text context the canvas may use
  cairo_surface_t* surface = nullptr;
  uint32_t* data = nullptr;
  int stride = 0;  // in pixels
  int width = 0;
  int height = 0;
  POINT offset{0, 0};       // logical -> surface
  std::vector<RECT> clip;   // surface coordinates
  RECT ClipBox() const;
};

// Resolves the DC's target and clip; false when there is nothing to draw on.
bool MakeCanvas(DC* dc, Canvas* out);
// Flushes pending cairo drawing before direct pixel access / marks the surface changed after.
void BeginPixels(Canvas& c);
void EndPixels(Canvas& c);
// A cairo context on the canvas surface, clipped to the canvas clip (surface coordinates).
cairo_t* MakeCairo(const Canvas& c);
// The DC's own text context on the canvas surface (made on first use, or again when the surface
// changed), clipped to the canvas clip, default antialiasing; the DC keeps it, callers do not
// destroy it.
cairo_t* TextCairo(Canvas& c);

inline uint32_t ToArgb(COLORREF c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF FromArgb(uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// Writes opaque colour to [x0, x1) of row y (surface coordinates) inside the clip.
void FillSpan(Canvas& c, int y, int x0, int x1, uint32_t argb, int rop2 = R2_COPYPEN);
void FillBox(Canvas& c, const RECT& r, uint32_t argb, int rop2 = R2_COPYPEN);
void Plot(Canvas& c, int x, int y, uint32_t argb, int rop2 = R2_COPYPEN);

// ---- regions ----
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
std::vector<RECT> NormalizeRects(const std::vector<RECT>& rects);  // union of arbitrary rects
// Ellipse/round rect rows; only rows in [row_min, row_max) are produced, so drawing a huge
// shape costs only its visible rows.
std::vector<RECT> ShapeRects(int l, int t, int r, int b, int ew, int eh, int row_min = INT_MIN,
                             int row_max = INT_MAX);
RECT BoundsOf(const std::vector<RECT>& rects);
std::vector<RECT> OffsetRects(const std::vector<RECT>& rects, int dx, int dy);
std::vector<RECT> IntersectRects(const std::vector<RECT>& rects, const RECT& r);

// ---- text engine ----
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int ave_width = 0;
  int max_width = 0;
  int internal_leading = 0;
};
FontMetrics MetricsOf(const Font& font);
int MeasureText(const Font& font, const std::wstring& text);
// widths[i] = MeasureText(font, text.substr(0, i + 1)) for every i, from one layout of the whole
// text wherever its glyph clusters allow.
void MeasurePrefixes(const Font& font, const std::wstring& text, std::vector<int>* widths);
// Draws `text` with its top-left at (x, y) in surface coordinates; underline_index underlines
// one character (the & prefix), -1 for none.
void PaintText(Canvas& c, const Font& font, int x, int y, const std::wstring& text,
               COLORREF color, int underline_index, bool draw_glyphs = true);
Font* DefaultFont();

// ---- window surfaces (the display installs this) ----
struct WindowSurface {
  cairo_surface_t* surface = nullptr;
  POINT origin{0, 0};  // window client origin inside the surface
  SIZE size{0, 0};
};
using WindowSurfaceFn = bool (*)(HWND hwnd, WindowSurface* out);
void SetWindowSurfaceProvider(WindowSurfaceFn fn);
bool GetWindowSurface(HWND hwnd, WindowSurface* out);

// ---- recorder ----
bool Recording();
// Fills target, clip, pen/brush/font/colours from the DC.
DrawOp MakeOp(DC* dc, const char* kind);
void Record(DrawOp op);
RECT ToDevice(DC* dc, const RECT& r);

}  // namespace platform::gdi::internal

namespace platform::gdi::internal {
// Fills a font from a LOGFONT (face mapping, em size) without registering a handle.
void InitFont(Font* f, const LOGFONTW& lf);
// Greedy wrap of one paragraph into lines no wider than max_w (words may overflow unless
// break_words).
std::vector<std::wstring> WrapText(const Font& font, const std::wstring& paragraph, int max_w,
                                   bool break_words);
// The text cut to max_w with "..." by DrawText's DT_END_ELLIPSIS, DT_WORD_ELLIPSIS or
// DT_PATH_ELLIPSIS rule; unchanged when it fits.
std::wstring FitWithEllipsis(const Font& font, const std::wstring& text, int max_w, UINT rule);
// DC creation and release used by memory and window DCs.
HDC NewDC(Target target, HWND hwnd);
void FreeDC(HDC h);
}  // namespace platform::gdi::internal
