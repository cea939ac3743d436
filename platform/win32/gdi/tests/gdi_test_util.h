// A white memory canvas for pixel tests, with readers for pixels and drawn bounds.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/gdi.h"

namespace gdi_test {

// Owns a memory DC with a top-down 32-bit bitmap selected into it. Tests draw through dc() and
// read back through At, Drawn and Row, which go by GetPixel, or straight from the pixel memory
// through Raw and bits.
class Canvas {
 public:
  Canvas(int w, int h, const char* tag = "canvas") : w_(w), h_(h) {
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bmp_ = platform::gdi::CreateTopDownBitmap32(dc_, w, h, &bits);
    bits_ = static_cast<uint32_t*>(bits);
    platform::gdi::SetBitmapTag(bmp_, tag);
    old_ = SelectObject(dc_, bmp_);
    Clear(RGB(255, 255, 255));
  }
  ~Canvas() {
    // The old bitmap goes back first, so that bmp_ is no longer selected when it is deleted.
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  void Clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  // Rows lie w_ pixels apart with no padding, top row first; x and y must be inside the canvas.
  uint32_t Raw(int x, int y) const { return bits_[y * w_ + x]; }
  uint32_t* bits() { return bits_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Bounds (exclusive right/bottom) of pixels that differ from `bg`; empty when none.
  RECT Drawn(COLORREF bg = RGB(255, 255, 255)) const {
    // Starts inverted so that the first differing pixel sets all four sides: one at (2,3) gives
    // (2,3,3,4).
    RECT r{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        if (At(x, y) == bg) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    }
    // A hit makes right at least 1, so 0 means that no pixel differed.
    if (r.right == 0) return {0, 0, 0, 0};
    return r;
  }
  // A row of pixels as '#' (== c) and '.' (anything else).
  std::string Row(int y, int x0, int x1, COLORREF c) const {
    std::string s;
    for (int x = x0; x < x1; ++x) s += At(x, y) == c ? '#' : '.';
    return s;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

inline std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom) + ")";
}

}  // namespace gdi_test
