// Block transfers between DCs: BitBlt, StretchBlt (nearest or bilinear), AlphaBlend and
// TransparentBlt, all on premultiplied ARGB32 pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win32/gdi/gdi_internal.h"

namespace platform::gdi::internal {
namespace {

// Copies pixels between DCs by pulling the source rectangle into a Source, resolving the target DC
// to a Canvas, and letting ForEachTarget map target pixels back to that copy for a per-operation
// lambda to combine. BitBlt is StretchBlt with equal sizes, and an unscaled SRCCOPY between two
// different surfaces skips the copy and moves rows directly. An operation is passed to RecordBlt
// before its canvases are made, so it can be recorded even when no pixel changes. An unreadable
// source returns FALSE, while a target without a canvas returns TRUE with nothing drawn.
struct Source {
  std::vector<uint32_t> pixels;  // a copy, so source and target may be the same surface
  int width = 0;
  int height = 0;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Copies the source rectangle (logical coordinates of `src`) out of its surface; pixels outside
// the source surface read as transparent.
bool ReadSource(DC* src, int sx, int sy, int w, int h, Source* out) {
  // Only the DC's offset and surface size are used here; its clip does not limit what can be read.
  Canvas c;
  if (!MakeCanvas(src, &c)) return false;
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > 16384LL * 16384LL) return false;
  // Flushes pending cairo drawing to memory before the raw reads below.
  BeginPixels(c);
  out->width = w;
  out->height = h;
  // The zero fill is what makes skipped rows and columns transparent.
  out->pixels.assign(static_cast<size_t>(w) * h, 0);
  // Row by row, the part of each row inside the surface in one copy.
  const int x0 = sx + c.offset.x;
  // With x0 = -3, w = 10 and a surface 100 wide, first is 3 and last is 10, so seven pixels from
  // surface column 0 land at column 3 of the copy. A rectangle wholly beside the surface gives
  // first >= last and stays transparent.
  const int first = std::max(0, -x0), last = std::min(w, c.width - x0);
  for (int y = 0; y < h && first < last; ++y) {
    int yy = sy + y + c.offset.y;
    if (yy < 0 || yy >= c.height) continue;
    std::memcpy(&out->pixels[static_cast<size_t>(y) * w + first],
                c.data + static_cast<ptrdiff_t>(yy) * c.stride + x0 + first,
                static_cast<size_t>(last - first) * sizeof(uint32_t));
  }
  return true;
}

uint32_t Bilinear(const Source& s, double fx, double fy) {
  // Pixel centres lie at .5, so half a pixel is subtracted before choosing neighbours. Doubling a
  // source 2 wide, target column 1 arrives as 0.75 and becomes 0.25: three quarters of pixel 0 and
  // one quarter of pixel 1. Clamping repeats the edge pixels.
  fx = std::clamp(fx - 0.5, 0.0, s.width - 1.0);
  fy = std::clamp(fy - 0.5, 0.0, s.height - 1.0);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
  double ax = fx - x0, ay = fy - y0;
  uint32_t p00 = s.At(x0, y0), p10 = s.At(x1, y0), p01 = s.At(x0, y1), p11 = s.At(x1, y1);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    double v = ((p00 >> shift) & 0xFF) * (1 - ax) * (1 - ay) + ((p10 >> shift) & 0xFF) * ax * (1 - ay) +
               ((p01 >> shift) & 0xFF) * (1 - ax) * ay + ((p11 >> shift) & 0xFF) * ax * ay;
    // The four weights add up to 1, so the rounded value fits its byte and cannot spill into the
    // next channel. Premultiplied channels can be mixed independently like this.
    out |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

// The logical operations would also combine the alpha bytes, so alpha is forced to opaque; SRCCOPY
// takes the default and keeps the source alpha.
uint32_t Rop(uint32_t src, uint32_t dst, DWORD rop) {
  switch (rop) {
    case SRCAND: return (src & dst) | 0xFF000000u;
    case SRCPAINT: return (src | dst) | 0xFF000000u;
    case SRCINVERT: return ((src ^ dst) & 0xFFFFFFu) | 0xFF000000u;
    default: return src;
  }
}

// Maps each target pixel of [x, x+cx) x [y, y+cy) to the source and writes it through `put`.
template <typename Put>
void ForEachTarget(Canvas& c, int x, int y, int cx, int cy, const Source& s, bool bilinear, Put put) {
  BeginPixels(c);
  // Callers have already turned away zero and negative sizes, so these divisions are defined.
  double kx = static_cast<double>(s.width) / cx, ky = static_cast<double>(s.height) / cy;
  // Overlapping clip rectangles would call `put` twice for a shared pixel, undoing a SRCINVERT or
  // blending twice, so this relies on them being disjoint.
  for (const RECT& r : c.clip) {
    int l = std::max<int>(r.left, x), t = std::max<int>(r.top, y);
    int ri = std::min<int>(r.right, x + cx), b = std::min<int>(r.bottom, y + cy);
    for (int py = t; py < b; ++py) {
      uint32_t* row = c.data + static_cast<ptrdiff_t>(py) * c.stride;
      // Samples at the centre of the target pixel. Shrinking 4 rows to 2 gives ky = 2, so target
      // rows 0 and 1 read source rows 1 and 3.
      double fy = (py - y + 0.5) * ky;
      int sy = std::min(s.height - 1, static_cast<int>(fy));
      for (int px = l; px < ri; ++px) {
        double fx = (px - x + 0.5) * kx;
        uint32_t sp = bilinear ? Bilinear(s, fx, fy) : s.At(std::min(s.width - 1, static_cast<int>(fx)), sy);
        put(&row[px], sp);
      }
    }
  }
  EndPixels(c);
}

void RecordBlt(DC* dst, DC* src, const char* kind, int x, int y, int cx, int cy, DWORD flags, int alpha) {
  if (!Recording()) return;
  DrawOp op = MakeOp(dst, kind);
  // Only the viewport is added, so a window's recorded rectangle is relative to the window and not
  // to its surface.
  op.rect = ToDevice(dst, RECT{x, y, x + cx, y + cy});
  op.pen = op.brush = platform::gdi::kNoColor;
  op.flags = flags;
  op.alpha = alpha;
  if (src) {
    if (src->target == Target::kMemory) {
      Bitmap* b = BitmapOf(src);
      op.image = b ? b->tag : "none";
    } else {
      op.image = "window";
    }
  }
  Record(std::move(op));
}

// Turns a negative extent into a positive one over the same span: x = 10, cx = -4 becomes x = 6,
// cx = 4. Returns false for an empty extent.
bool Normalize(int* x, int* cx) {
  if (*cx < 0) {
    *x += *cx;
    *cx = -*cx;
  }
  return *cx > 0;
}

}  // namespace
}  // namespace platform::gdi::internal

using namespace platform::gdi::internal;
using platform::gdi::DrawOp;

BOOL StretchBlt(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int sx, int sy, int scx, int scy,
                DWORD rop) {
  DC* dst = DcOf(hdst);
  if (!dst) return FALSE;
  // These operations need no source, so they are handed over before hsrc is looked up and work
  // with a null one.
  if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATINVERT) {
    return PatBlt(hdst, x, y, cx, cy, rop);
  }
  DC* src = DcOf(hsrc);
  if (!src) return FALSE;
  if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT && rop != SRCINVERT) return FALSE;
  // Mirroring blits are not supported; sizes must agree in sign.
  if ((cx < 0) != (scx < 0) || (cy < 0) != (scy < 0)) return FALSE;
  // Must follow the sign comparison, because it removes the signs. An empty rectangle succeeds
  // without being recorded.
  if (!Normalize(&x, &cx) || !Normalize(&y, &cy) || !Normalize(&sx, &scx) || !Normalize(&sy, &scy)) {
    return TRUE;
  }
  RecordBlt(dst, src, "blt", x, y, cx, cy, rop, 255);
  if (rop == SRCCOPY && cx == scx && cy == scy) {
    // A plain copy between two surfaces: each clipped row straight across, without the
    // intermediate copy that overlapping blits need (the grids copy their back buffers so).
    Canvas from, c;
    if (!MakeCanvas(src, &from)) return FALSE;
    if (!MakeCanvas(dst, &c)) return TRUE;
    // Within one surface a direct copy could overwrite source rows before they are read, so that
    // case falls through to the Source copy.
    if (from.surface != c.surface) {
      BeginPixels(from);
      BeginPixels(c);
      const int ox = x + c.offset.x, oy = y + c.offset.y;  // target surface
      const int fx = sx + from.offset.x, fy = sy + from.offset.y;  // source surface
      for (const RECT& r : c.clip) {
        int l = std::max<int>(r.left, ox), t = std::max<int>(r.top, oy);
        int ri = std::min<int>(r.right, ox + cx), b = std::min<int>(r.bottom, oy + cy);
        // Source pixels outside the source surface read as transparent.
        for (int py = t; py < b && l < ri; ++py) {
          uint32_t* row = c.data + static_cast<ptrdiff_t>(py) * c.stride;
          const int syy = py - oy + fy;
          if (syy < 0 || syy >= from.height) {
            std::fill(row + l, row + ri, 0u);
            continue;
          }
          const uint32_t* src_row = from.data + static_cast<ptrdiff_t>(syy) * from.stride;
          // Columns outside the source are cleared one at a time, and the part inside is copied as
          // one run. With fx = -2, ox = 0, a source 5 wide and a span of 0 to 10, columns 0 and 1
          // are cleared, 2 to 6 copied and 7 to 9 cleared.
          for (int px = l; px < ri;) {
            const int sxx = px - ox + fx;
            if (sxx < 0 || sxx >= from.width) {
              row[px++] = 0;
              continue;
            }
            const int run = std::min(ri - px, from.width - sxx);
            std::memcpy(row + px, src_row + sxx, static_cast<size_t>(run) * sizeof(uint32_t));
            px += run;
          }
        }
      }
      EndPixels(c);
      return TRUE;
    }
  }
  Source s;
  if (!ReadSource(src, sx, sy, scx, scy, &s)) return FALSE;
  Canvas c;
  if (!MakeCanvas(dst, &c)) return TRUE;
  // HALFTONE smooths only when the size changes; at equal sizes nearest sampling is exact and
  // cheaper.
  bool bilinear = dst->st.stretch_mode == HALFTONE && (cx != scx || cy != scy);
  ForEachTarget(c, x + c.offset.x, y + c.offset.y, cx, cy, s, bilinear,
                [rop](uint32_t* d, uint32_t sp) { *d = Rop(sp, *d, rop); });
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, cx, cy, src, sx, sy, cx, cy, rop);
}

BOOL AlphaBlend(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int sx, int sy, int scx, int scy,
                BLENDFUNCTION blend) {
  DC* dst = DcOf(hdst);
  DC* src = DcOf(hsrc);
  if (!dst || !src || blend.BlendOp != AC_SRC_OVER) return FALSE;
  // Unlike StretchBlt, negative sizes are refused even when the signs agree.
  if (cx < 0 || cy < 0 || scx < 0 || scy < 0) return FALSE;
  if (cx == 0 || cy == 0 || scx == 0 || scy == 0) return TRUE;
  RecordBlt(dst, src, "alpha_blend", x, y, cx, cy, blend.AlphaFormat, blend.SourceConstantAlpha);
  Source s;
  if (!ReadSource(src, sx, sy, scx, scy, &s)) return FALSE;
  Canvas c;
  if (!MakeCanvas(dst, &c)) return TRUE;
  const uint32_t ca = blend.SourceConstantAlpha;
  const bool per_pixel = blend.AlphaFormat & AC_SRC_ALPHA;
  bool bilinear = dst->st.stretch_mode == HALFTONE && (cx != scx || cy != scy);
  ForEachTarget(c, x + c.offset.x, y + c.offset.y, cx, cy, s, bilinear, [&](uint32_t* d, uint32_t sp) {
    // Source channels scaled by the constant alpha; the source alpha is 255 without AC_SRC_ALPHA.
    uint32_t sa = per_pixel ? (sp >> 24) : 255u;
    // Adding 127 rounds to nearest: sa = 255 with ca = 128 gives 128.
    sa = (sa * ca + 127) / 255;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t sc = ((sp >> shift) & 0xFF) * ca / 255;
      uint32_t dc = (*d >> shift) & 0xFF;
      // Source-over on premultiplied values: a source channel of 200 at ca = 128 gives sc = 100,
      // an opaque source leaves 127/255 of a target value of 50, which is 25, and v is 125. The
      // cap below stops a source channel larger than its alpha from carrying into the next
      // channel.
      uint32_t v = sc + (dc * (255 - sa) + 127) / 255;
      out |= std::min<uint32_t>(v, 255) << shift;
    }
    uint32_t da = *d >> 24;
    // An opaque target stays opaque: sa = 128 and da = 255 give 128 + 127 = 255.
    uint32_t oa = sa + (da * (255 - sa) + 127) / 255;
    *d = out | (std::min<uint32_t>(oa, 255) << 24);
  });
  return TRUE;
}

BOOL TransparentBlt(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int sx, int sy, int scx, int scy,
                    UINT transparent) {
  DC* dst = DcOf(hdst);
  DC* src = DcOf(hsrc);
  if (!dst || !src || cx < 0 || cy < 0 || scx < 0 || scy < 0) return FALSE;
  if (cx == 0 || cy == 0 || scx == 0 || scy == 0) return TRUE;
  RecordBlt(dst, src, "transparent_blt", x, y, cx, cy, transparent, 255);
  Source s;
  if (!ReadSource(src, sx, sy, scx, scy, &s)) return FALSE;
  Canvas c;
  if (!MakeCanvas(dst, &c)) return TRUE;
  // Alpha is masked off on both sides, so the key matches on colour alone.
  uint32_t key = ToArgb(transparent) & 0xFFFFFFu;
  // Never bilinear, since mixing key pixels with their neighbours would make colours that no
  // longer match the key and leave a fringe.
  ForEachTarget(c, x + c.offset.x, y + c.offset.y, cx, cy, s, false, [key](uint32_t* d, uint32_t sp) {
    if ((sp & 0xFFFFFFu) != key) *d = sp | 0xFF000000u;
  });
  return TRUE;
}
