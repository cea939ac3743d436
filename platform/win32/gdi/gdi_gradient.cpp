// GradientFill for horizontal and vertical rectangles. GDI writes opaque pixels, so the
// vertices' alpha is ignored.
#include <algorithm>

#include <windows.h>

#include "platform/win32/gdi/gdi_internal.h"

using namespace platform::gdi::internal;

namespace {

// The 8-bit value at step i of n from a to b (COLOR16 channels carry it in the high byte).
uint32_t Channel(COLOR16 a, COLOR16 b, int64_t i, int64_t n) {
  const int64_t from = a >> 8, to = b >> 8;
  // The division truncates toward a, and b itself is reached only at i = n: from 0 to 255 over n =
  // 4, steps 0 to 3 give 0, 63, 127 and 191. n must not be zero.
  return static_cast<uint32_t>(from + (to - from) * i / n);
}

uint32_t ArgbAt(const TRIVERTEX& a, const TRIVERTEX& b, int64_t i, int64_t n) {
  return 0xFF000000u | (Channel(a.Red, b.Red, i, n) << 16) | (Channel(a.Green, b.Green, i, n) << 8) |
         Channel(a.Blue, b.Blue, i, n);
}

}  // namespace

BOOL GradientFill(HDC h, PTRIVERTEX vertices, ULONG vertex_count, PVOID mesh, ULONG mesh_count, ULONG mode) {
  DC* dc = DcOf(h);
  if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  // Every index is checked before the first pixel is written, so a bad mesh entry fails the call
  // without a partly drawn result.
  for (ULONG m = 0; m < mesh_count; ++m) {
    if (rects[m].UpperLeft >= vertex_count || rects[m].LowerRight >= vertex_count) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  const bool horizontal = mode == GRADIENT_FILL_RECT_H;
  Canvas c;
  const bool canvas = MakeCanvas(dc, &c);
  if (canvas) BeginPixels(c);
  for (ULONG m = 0; m < mesh_count; ++m) {
    TRIVERTEX a = vertices[rects[m].UpperLeft], b = vertices[rects[m].LowerRight];
    // The colour runs from the vertex nearer the origin along the axis.
    if (horizontal ? a.x > b.x : a.y > b.y) std::swap(a, b);
    // The swap orders the corners along one axis only, so the other may still run backwards; min
    // and max give a proper rectangle either way.
    const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // An empty rectangle is skipped, which also keeps n above zero for the divisions in Channel.
    if (r.left >= r.right || r.top >= r.bottom) continue;
    if (Recording()) {
      platform::gdi::DrawOp op = MakeOp(dc, "gradient_fill");
      op.rect = ToDevice(dc, r);
      op.pen = platform::gdi::kNoColor;
      // With n = 1, steps 0 and 1 yield the exact end colours, not the last colour drawn.
      op.brush = FromArgb(ArgbAt(a, b, 0, 1));
      op.text_color = FromArgb(ArgbAt(a, b, 1, 1));
      op.flags = mode;
      Record(std::move(op));
    }
    // Recording comes first, so a DC with no pixels behind it still logs its operations.
    if (!canvas) continue;
    const int64_t n = horizontal ? r.right - r.left : r.bottom - r.top;
    const int ox = c.offset.x, oy = c.offset.y;
    if (horizontal) {
      for (int64_t i = 0; i < n; ++i) {
        const int x = static_cast<int>(r.left + i) + ox;
        FillBox(c, RECT{x, r.top + oy, x + 1, r.bottom + oy}, ArgbAt(a, b, i, n));
      }
    } else {
      for (int64_t i = 0; i < n; ++i) {
        const int y = static_cast<int>(r.top + i) + oy;
        FillSpan(c, y, r.left + ox, r.right + ox, ArgbAt(a, b, i, n));
      }
    }
  }
  if (canvas) EndPixels(c);
  return TRUE;
}
