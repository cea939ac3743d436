// Device contexts: creation, saved states, attributes, bitmaps, and resolving a DC to pixels.
#include <algorithm>
#include <cstring>

#include "platform/win32/gdi/gdi_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gdi::internal {


namespace {
// Resolves DCs to pixels and manages their state and bitmaps. MakeCanvas turns a memory DC's
// bitmap, or the surface a window provider reports, into a Canvas, and the plot, fill and cairo
// helpers then work in that surface's coordinates within its clip. Raw pixel access belongs
// between BeginPixels and EndPixels, which the drawing helpers leave to their callers. SaveDC and
// RestoreDC copy the whole state and keep the selection counts of its objects in step. This
// pointer is shared by all window DCs, and until a provider is set they have no canvas.
WindowSurfaceFn g_surface_fn = nullptr;

// Surfaces are capped so a bad size cannot exhaust memory.
constexpr int64_t kMaxPixels = 16384LL * 16384LL;

// Shared by the bitmap creation calls below; returns null for an empty or oversized bitmap. The
// product is taken in 64 bits so that large sizes cannot wrap past the cap.
HBITMAP NewBitmap(int w, int h, bool dib) {
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxPixels) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // On failure cairo returns an error surface and not null, so the status has to be tested.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto* b = new Bitmap;
  b->surface = s;
  b->width = w;
  b->height = h;
  b->is_dib = dib;
  b->tag = dib ? "dib" : "bitmap";
  return static_cast<HBITMAP>(HandleOf(Register(b)));
}
}  // namespace

void SetWindowSurfaceProvider(WindowSurfaceFn fn) { g_surface_fn = fn; }

bool GetWindowSurface(HWND hwnd, WindowSurface* out) {
  return g_surface_fn && g_surface_fn(hwnd, out);
}

RECT Canvas::ClipBox() const { return BoundsOf(clip); }

namespace {
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Order matters: the same rectangles in another order count as different, which only costs a
// rebuild of the clip. The size test also keeps std::equal from reading past the end of `b`.
bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameRect);
}
}  // namespace

// Fails when the DC has no surface or its area lies wholly outside it. An empty clip is not a
// failure: the canvas is valid and loops over its rectangles draw nothing. `out` may be partly
// written on failure.
bool MakeCanvas(DC* dc, Canvas* out) {
  cairo_surface_t* s = nullptr;
  RECT area{};
  if (dc->target == Target::kMemory) {
    Bitmap* b = BitmapOf(dc);
    if (!b || !b->surface) return false;
    s = b->surface;
    area = {0, 0, b->width, b->height};
    out->offset = dc->st.viewport;
  } else if (dc->target == Target::kWindow) {
    // The provider is asked on each call, so a replaced, moved or resized window surface is picked
    // up by the next drawing operation.
    WindowSurface ws;
    if (!GetWindowSurface(dc->hwnd, &ws) || !ws.surface) return false;
    dc->window_surface = ws.surface;
    dc->origin = ws.origin;
    dc->size = ws.size;
    s = ws.surface;
    area = {ws.origin.x, ws.origin.y, ws.origin.x + ws.size.cx, ws.origin.y + ws.size.cy};
    // Maps logical to surface coordinates: with viewport (5, 0) and a window at (100, 50), logical
    // (0, 0) is surface (105, 50).
    out->offset = {dc->st.viewport.x + ws.origin.x, dc->st.viewport.y + ws.origin.y};
  } else {
    return false;
  }
  out->dc = dc;
  out->surface = s;
  out->data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // Cairo counts the stride in bytes; here it is in pixels, to match the uint32_t data pointer.
  out->stride = cairo_image_surface_get_stride(s) / 4;
  out->width = cairo_image_surface_get_width(s);
  out->height = cairo_image_surface_get_height(s);
  // Keeps raw writes inside the surface: a window at x = -20 that is 100 wide keeps columns 0 to
  // 79.
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, out->width);
  area.bottom = std::min<LONG>(area.bottom, out->height);
  if (area.right <= area.left || area.bottom <= area.top) return false;
  const POINT o = dc->target == Target::kWindow ? dc->origin : POINT{0, 0};
  DC::ClipMemo& memo = dc->clip_memo;
  // Combining rectangles on each draw call is costly, so the last result is reused while
  // everything it depends on is equal. Any new input to the clip must be added to this test and to
  // the memo, or stale clips would be used.
  if (!memo.valid || !SameRect(memo.area, area) || memo.origin.x != o.x || memo.origin.y != o.y ||
      memo.has_system_clip != dc->has_system_clip || memo.has_clip != dc->st.has_clip ||
      (dc->has_system_clip && !SameRects(memo.system_clip, dc->system_clip)) ||
      (dc->st.has_clip && !SameRects(memo.clip, dc->st.clip))) {
    std::vector<RECT> clip{area};
    // Both clips are relative to the window origin and unaffected by the viewport, so they are
    // shifted by `o` and not by the canvas offset.
    if (dc->has_system_clip) clip = CombineRects(clip, OffsetRects(dc->system_clip, o.x, o.y), RGN_AND);
    if (dc->st.has_clip) clip = CombineRects(clip, OffsetRects(dc->st.clip, o.x, o.y), RGN_AND);
    memo.valid = true;
    memo.area = area;
    memo.origin = o;
    memo.has_system_clip = dc->has_system_clip;
    // The unshifted list is stored, because that is what the next call compares with.
    memo.system_clip = dc->has_system_clip ? dc->system_clip : std::vector<RECT>{};
    memo.has_clip = dc->st.has_clip;
    memo.clip = dc->st.has_clip ? dc->st.clip : std::vector<RECT>{};
    memo.result = std::move(clip);
  }
  out->clip = memo.result;
  return true;
}

// Lets cairo finish pending drawing before the pixels are accessed directly.
void BeginPixels(Canvas& c) { cairo_surface_flush(c.surface); }
// Tells cairo that the pixels changed behind its back, so it drops anything cached from them.
void EndPixels(Canvas& c) { cairo_surface_mark_dirty(c.surface); }

// Returns a new context that the caller must destroy. With no clip rectangles the path is empty,
// and clipping to it shuts out all drawing.
cairo_t* MakeCairo(const Canvas& c) {
  cairo_t* cr = cairo_create(c.surface);
  for (const RECT& r : c.clip) {
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  cairo_clip(cr);
  return cr;
}

cairo_t* TextCairo(Canvas& c) {
  // A grid draws hundreds of texts per paint; a context made and destroyed for each costs more
  // than the drawing of a cached layout. Only the clip and antialiasing change between calls.
  DC* dc = c.dc;
  if (!dc) return MakeCairo(c);
  // A context is tied to one surface, so selecting another bitmap or getting a new window surface
  // needs a new one. The context holds a reference to its surface, so this address cannot have
  // been reused by another.
  if (dc->text_cairo && cairo_get_target(dc->text_cairo) != c.surface) dc->DropTextCairo();
  if (!dc->text_cairo) dc->text_cairo = cairo_create(c.surface);
  cairo_t* cr = dc->text_cairo;
  // cairo_clip intersects with the clip already set, so without the reset each call could only
  // shrink it. A path left from earlier drawing would likewise become part of the clip.
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  for (const RECT& r : c.clip) {
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  return cr;
}

// Takes surface coordinates and drops points outside the clip. It stops at the first matching
// rectangle, so overlapping ones cannot invert a pixel twice.
void Plot(Canvas& c, int x, int y, uint32_t argb, int rop2) {
  for (const RECT& r : c.clip) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      uint32_t* p = c.data + static_cast<ptrdiff_t>(y) * c.stride + x;
      switch (rop2) {
        // Inverts colour only and sets alpha to opaque: 0xFF102030 becomes 0xFFEFDFCF.
        case R2_NOT: *p = (~*p & 0xFFFFFFu) | 0xFF000000u; break;
        // Applying the same colour twice restores an opaque pixel.
        case R2_XORPEN: *p = ((*p ^ argb) & 0xFFFFFFu) | 0xFF000000u; break;
        default: *p = argb; break;
      }
      return;
    }
  }
}

namespace {

// Background fills cover whole windows; four pixels per store where the target has SSE2.
void FillPixels(uint32_t* p, int n, uint32_t argb) {
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(argb));
  int i = 0;
  // Uses unaligned stores because a span may start at any column. For n = 10, two stores cover
  // eight pixels and the loop below writes the last two.
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
  for (; i < n; ++i) p[i] = argb;
#else
  std::fill(p, p + n, argb);
#endif
}

}  // namespace

// Fills the half-open range [x0, x1) of one row, so adjoining spans share no pixel, which matters
// for the inverting modes.
void FillSpan(Canvas& c, int y, int x0, int x1, uint32_t argb, int rop2) {
  if (x1 <= x0) return;
  for (const RECT& r : c.clip) {
    if (y < r.top || y >= r.bottom) continue;
    int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
    if (a >= b) continue;
    uint32_t* p = c.data + static_cast<ptrdiff_t>(y) * c.stride;
    switch (rop2) {
      case R2_NOT:
        for (int x = a; x < b; ++x) p[x] = (~p[x] & 0xFFFFFFu) | 0xFF000000u;
        break;
      case R2_XORPEN:
        for (int x = a; x < b; ++x) p[x] = ((p[x] ^ argb) & 0xFFFFFFu) | 0xFF000000u;
        break;
      default: FillPixels(p + a, b - a, argb); break;
    }
  }
}

// `box` is in surface coordinates and half-open. One that is inverted or outside the clip leaves
// the loops empty.
void FillBox(Canvas& c, const RECT& box, uint32_t argb, int rop2) {
  for (const RECT& r : c.clip) {
    int l = std::max(box.left, r.left), t = std::max(box.top, r.top);
    int ri = std::min(box.right, r.right), b = std::min(box.bottom, r.bottom);
    for (int y = t; y < b; ++y) {
      uint32_t* p = c.data + static_cast<ptrdiff_t>(y) * c.stride;
      switch (rop2) {
        case R2_NOT:
          for (int x = l; x < ri; ++x) p[x] = (~p[x] & 0xFFFFFFu) | 0xFF000000u;
          break;
        case R2_XORPEN:
          for (int x = l; x < ri; ++x) p[x] = ((p[x] ^ argb) & 0xFFFFFFu) | 0xFF000000u;
          break;
        default:
          // The loops above end by themselves when the width is negative, but std::fill needs a
          // valid range.
          if (ri > l) FillPixels(p + l, ri - l, argb);
          break;
      }
    }
  }
}

RECT ToDevice(DC* dc, const RECT& r) {
  POINT o = dc->st.viewport;
  return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

}  // namespace platform::gdi::internal

using namespace platform::gdi::internal;

// The DC argument is ignored; the result is always a memory DC.
HDC CreateCompatibleDC(HDC) { return NewDC(Target::kMemory, nullptr); }

BOOL DeleteDC(HDC h) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  FreeDC(h);
  return TRUE;
}

// Returns the new stack depth, which RestoreDC accepts as a positive level, or 0 for a bad handle.
int SaveDC(HDC h) {
  DC* dc = DcOf(h);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  const DcState& s = dc->saved.back();
  // The saved copy refers to the same objects as the live state, so each gets one more selection
  // count; an object replaced in the DC later is still held by the stack.
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(s.pen), static_cast<HGDIOBJ>(s.brush),
                    static_cast<HGDIOBJ>(s.font), static_cast<HGDIOBJ>(s.bitmap)}) {
    if (o) AddSelection(o);
  }
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int saved) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  // With three saved states, -1 gives index 2 and 1 gives index 0. Zero gives -1 and is refused.
  int index = saved < 0 ? n + saved : saved - 1;  // -1 = the most recent
  if (index < 0 || index >= n) return FALSE;
  // Kept because its selections are released below, after the DC has taken over the restored
  // state.
  DcState old = dc->st;
  dc->st = dc->saved[index];
  // States above `index` are dropped; the restored one moves from the stack into the DC, so
  // it keeps its selection counts. Everything else releases its selections.
  std::vector<DcState> dropped(dc->saved.begin() + index + 1, dc->saved.end());
  // Removes the restored level as well, so it cannot be restored twice.
  dc->saved.resize(index);
  dropped.push_back(old);
  for (const DcState& s : dropped) {
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(s.pen), static_cast<HGDIOBJ>(s.brush),
                      static_cast<HGDIOBJ>(s.font), static_cast<HGDIOBJ>(s.bitmap)}) {
      if (o) RemoveSelection(o);
    }
  }
  // Done after the releases, so that the bitmap now in the DC ends up flagged as selected; stock
  // bitmaps are left alone.
  if (Bitmap* b = BitmapOf(dc); b && !b->stock) b->selected = true;
  return TRUE;
}

int GetDeviceCaps(HDC h, int index) {
  DC* dc = DcOf(h);
  // The fixed answers do not need a valid DC; the resolution queries do, and return 0 when no
  // canvas can be made.
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case HORZRES:
    case VERTRES: {
      if (!dc) return 0;
      Canvas c;
      if (!MakeCanvas(dc, &c)) return 0;
      return index == HORZRES ? c.width : c.height;
    }
    default: return 0;
  }
}

// Generates a setter that returns the previous value and a matching getter; both return `bad` for
// an invalid DC. Values are stored unchecked.
#define QRVL_DC_ATTR(Setter, Getter, Type, field, bad)          \
  Type Setter(HDC h, Type v) {                                  \
    DC* dc = DcOf(h);                                          \
    if (!dc) return bad;                                        \
    Type old = dc->st.field;                                    \
    dc->st.field = v;                                           \
    return old;                                                 \
  }                                                             \
  Type Getter(HDC h) {                                          \
    DC* dc = DcOf(h);                                          \
    return dc ? dc->st.field : bad;                             \
  }

QRVL_DC_ATTR(SetTextColor, GetTextColor, COLORREF, text_color, CLR_INVALID)
QRVL_DC_ATTR(SetBkColor, GetBkColor, COLORREF, bk_color, CLR_INVALID)
QRVL_DC_ATTR(SetBkMode, GetBkMode, int, bk_mode, 0)
QRVL_DC_ATTR(SetROP2, GetROP2, int, rop2, 0)
QRVL_DC_ATTR(SetTextAlign, GetTextAlign, UINT, text_align, GDI_ERROR)
QRVL_DC_ATTR(SetStretchBltMode, GetStretchBltMode, int, stretch_mode, 0)
#undef QRVL_DC_ATTR

COLORREF SetDCBrushColor(HDC h, COLORREF color) {
  DC* dc = DcOf(h);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.dc_brush_color;
  // Keeps the three colour bytes and drops the high byte of the COLORREF.
  dc->st.dc_brush_color = color & 0xFFFFFF;
  return old;
}

COLORREF SetDCPenColor(HDC h, COLORREF color) {
  DC* dc = DcOf(h);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.dc_pen_color;
  dc->st.dc_pen_color = color & 0xFFFFFF;
  return old;
}

BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.viewport;
  // Takes effect with the next MakeCanvas or ToDevice; canvases already made keep their old
  // offset.
  dc->st.viewport = {x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC h, LPPOINT out) {
  DC* dc = DcOf(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.viewport;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, LPPOINT old) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.viewport;
  // Shifts add up over calls, whereas SetViewportOrgEx replaces the origin.
  dc->st.viewport.x += dx;
  dc->st.viewport.y += dy;
  return TRUE;
}

// The DC is ignored because all bitmaps here are ARGB32.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return NewBitmap(width, height, false); }

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (planes != 1 || (bits_per_pixel != 32 && bits_per_pixel != 1)) return nullptr;
  HBITMAP h = NewBitmap(width, height, false);
  // Without initial bits the bitmap stays as cairo created it, cleared to zero.
  if (!h || !bits) return h;
  auto* b = LookupAs<Bitmap>(h, Kind::kBitmap);
  cairo_surface_flush(b->surface);
  uint8_t* dst = cairo_image_surface_get_data(b->surface);
  int stride = cairo_image_surface_get_stride(b->surface);
  const auto* src = static_cast<const uint8_t*>(bits);
  if (bits_per_pixel == 32) {
    // Source rows are packed at width * 4 bytes while cairo sets its own stride, so rows are
    // copied singly. Alpha is taken as given.
    for (int y = 0; y < height; ++y) memcpy(dst + y * stride, src + y * width * 4, width * 4);
  } else {
    // A width of 16 needs 2 bytes per row, and 17 to 32 need 4.
    int src_stride = ((width + 15) / 16) * 2;  // monochrome rows are WORD aligned
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(dst + y * stride);
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
        bool on = (src[y * src_stride + x / 8] >> (7 - x % 8)) & 1;
        row[x] = on ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  }
  cairo_surface_mark_dirty(b->surface);
  return h;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  // Cleared first, so the caller gets null and not a stale pointer on any failure.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Only 32 bpp top-down DIBs share cairo's layout; bottom-up ones would need a flipped view.
  if (h.biBitCount != 32 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return nullptr;
  // A positive height means bottom-up rows.
  if (h.biHeight > 0) return nullptr;
  // The height is negative here, so negating it gives the row count; INT32_MIN was refused above
  // because its negation overflows.
  HBITMAP bm = NewBitmap(h.biWidth, -h.biHeight, true);
  if (!bm) return nullptr;
  // The caller gets the surface's own memory, not a copy, so the pointer is valid only as long as
  // the bitmap's surface.
  if (bits) {
    auto* b = LookupAs<Bitmap>(bm, Kind::kBitmap);
    *bits = cairo_image_surface_get_data(b->surface);
  }
  return bm;
}
