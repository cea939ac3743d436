// Image decoding for the GDI stand-in: PNG, JPEG, BMP and ICO from memory. Decoding checks
// every size and offset against the input and fails with an error text on bad data; it never
// reads out of bounds, and images above kMaxPixels are refused before any allocation.
// All functions are safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win32/types.h"

namespace platform::image {

constexpr int64_t kMaxPixels = 4096LL * 4096LL;

enum class Format { kUnknown, kPng, kJpeg, kBmp, kIco };

// Pixels are premultiplied ARGB32, one uint32_t per pixel, rows top-down (cairo's layout).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

Format Sniff(const uint8_t* data, size_t size);

// Decodes any supported format. For ICO, `desired_size` picks the entry nearest that size
// (0 = the largest). Returns false and sets `error` on failure.
bool Decode(const uint8_t* data, size_t size, Image* out, std::string* error, int desired_size = 0);

// A 32-bpp DIB section holding the image, tagged with `tag` (e.g. "common/grid_arrow.png").
HBITMAP ToBitmap(const Image& image, const std::string& tag);

}  // namespace platform::image
