#pragma once
// Two top-down 32-bit pictures of one size, for tests that draw or copy into both and count the
// pixels where they differ (a partial repaint against a full one, a window against a fresh pass).

#include <windows.h>

#include <cstdint>

#include "platform/gdi.h"

namespace platform::testing {

class PicturePair {
 public:
  PicturePair(int w, int h) : w_(w), h_(h) {
    for (int i = 0; i < 2; ++i) {
      dc_[i] = CreateCompatibleDC(nullptr);
      bitmap_[i] = platform::gdi::CreateTopDownBitmap32(dc_[i], w, h, &bits_[i]);
      old_[i] = SelectObject(dc_[i], bitmap_[i]);
    }
  }
  ~PicturePair() {
    for (int i = 0; i < 2; ++i) {
      SelectObject(dc_[i], old_[i]);
      DeleteObject(bitmap_[i]);
      DeleteDC(dc_[i]);
    }
  }
  PicturePair(const PicturePair&) = delete;
  PicturePair& operator=(const PicturePair&) = delete;

  HDC dc(int i) const { return dc_[i]; }
  // Copies |source|'s pixels from (x, y) on into picture |i|.
  void CopyFrom(int i, HDC source, int x, int y) const { BitBlt(dc_[i], 0, 0, w_, h_, source, x, y, SRCCOPY); }
  void CopyFrom(int i, HWND window, int x, int y) const {
    HDC screen = GetDC(window);
    CopyFrom(i, screen, x, y);
    ReleaseDC(window, screen);
  }
  int DifferingPixels() const {
    const auto* a = static_cast<const uint32_t*>(bits_[0]);
    const auto* b = static_cast<const uint32_t*>(bits_[1]);
    int diff = 0;
    for (int i = 0; i < w_ * h_; ++i) diff += a[i] != b[i];
    return diff;
  }

 private:
  int w_, h_;
  HDC dc_[2]{};
  HBITMAP bitmap_[2]{};
  HGDIOBJ old_[2]{};
  void* bits_[2]{};
};

}  // namespace platform::testing
