// A DC keeps the clip it last drew through; every change to its clip, its saved states or its
// bitmap must still cut the next drawing as a fresh DC with the same history would.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi.h"
#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

constexpr int kClipSide = 60;

void FillAllWith(HDC dc, int step) {
  HBRUSH brush = CreateSolidBrush(RGB(20 * step, 255 - 20 * step, 7 * step));
  RECT all{-10, -10, kClipSide + 10, kClipSide + 10};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

TEST(ClipMemo, EachClipChangeCutsTheNextDrawingAsAFreshDcWould) {
  HRGN two = CreateRectRgn(0, 0, 10, 10);
  HRGN second = CreateRectRgn(30, 30, 50, 55);
  CombineRgn(two, two, second, RGN_OR);
  DeleteObject(second);
  const std::vector<std::function<void(HDC)>> steps = {
      [](HDC) {},
      [](HDC dc) { IntersectClipRect(dc, 5, 5, 50, 40); },
      [](HDC dc) { ExcludeClipRect(dc, 10, 10, 20, 30); },  // several rectangles now
      [](HDC dc) { SaveDC(dc); },
      [](HDC dc) { IntersectClipRect(dc, 0, 0, 25, 60); },
      [](HDC dc) { RestoreDC(dc, -1); },
      [](HDC dc) { SetViewportOrgEx(dc, 3, 4, nullptr); },
      [](HDC dc) { SelectClipRgn(dc, nullptr); },
      [two](HDC dc) { SelectClipRgn(dc, two); },
      [](HDC dc) { ExcludeClipRect(dc, 35, 35, 40, 40); },
      [](HDC dc) { SetViewportOrgEx(dc, 0, 0, nullptr); },
      [](HDC dc) { SelectClipRgn(dc, nullptr); },
  };
  gdi_test::Canvas kept(kClipSide, kClipSide);
  // The reference bitmap is in no DC between steps: each step draws on it through a new one.
  void* bits = nullptr;
  HBITMAP fresh = platform::gdi::CreateTopDownBitmap32(kept.dc(), kClipSide, kClipSide, &bits);
  ASSERT_NE(nullptr, fresh);
  const auto* fresh_pixels = static_cast<const uint32_t*>(bits);
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "step " << k);
    steps[k](kept.dc());
    FillAllWith(kept.dc(), static_cast<int>(k));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fresh);
    if (k == 0) {
      RECT all{0, 0, kClipSide, kClipSide};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    for (size_t j = 0; j <= k; ++j) steps[j](dc);
    FillAllWith(dc, static_cast<int>(k));
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_EQ(std::vector<uint32_t>(kept.bits(), kept.bits() + kClipSide * kClipSide),
              std::vector<uint32_t>(fresh_pixels, fresh_pixels + kClipSide * kClipSide));
  }
  DeleteObject(fresh);
  DeleteObject(two);
}

// Another bitmap of another size selected into the DC bounds the next drawing by its own size.
TEST(ClipMemo, ASmallerBitmapSelectedIsFilledToItsOwnEdges) {
  gdi_test::Canvas canvas(kClipSide, kClipSide);
  FillAllWith(canvas.dc(), 1);
  void* bits = nullptr;
  HBITMAP small = platform::gdi::CreateTopDownBitmap32(canvas.dc(), 7, 5, &bits);
  ASSERT_NE(nullptr, small);
  HGDIOBJ big = SelectObject(canvas.dc(), small);
  FillAllWith(canvas.dc(), 2);
  const auto* pixels = static_cast<const uint32_t*>(bits);
  const COLORREF two = RGB(40, 215, 14);
  for (int i = 0; i < 7 * 5; ++i) {
    ASSERT_EQ(pixels[i] & 0xFFFFFFu, static_cast<uint32_t>(GetBValue(two) | GetGValue(two) << 8 | GetRValue(two) << 16))
        << i;
  }
  SelectObject(canvas.dc(), big);
  DeleteObject(small);
}

}  // namespace
