/*
 * Builds small BMP, PNG, JPEG and icon files in memory and runs them through
 * platform::image::Decode. Samples() is the common table: one test checks sizes and exact pixels,
 * one cuts the files short, and one damages random bytes. JPEG is lossy, so it stays out of the
 * table; it has its own test with a tolerance, and the cutting and damaging tests append it
 * themselves. The remaining tests check the error text for bad headers and the step from a decoded
 * image to an HBITMAP.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <jpeglib.h>

#include <random>

#include "platform/image.h"
#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::image::Decode;
using platform::image::Image;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A DIB header (40 bytes).
void PutInfo(Bytes& b, int32_t w, int32_t h, int bpp, uint32_t compression, uint32_t colors) {
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  // A negative height marks a top-down image; the cast keeps its bits, so -1 is stored as
  // 0xFFFFFFFF.
  Put32(b, static_cast<uint32_t>(h));
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, compression);
  for (int i = 0; i < 3; ++i) Put32(b, 0);
  Put32(b, colors);
  Put32(b, 0);
}

// Takes 14 bytes in all. The file size field stays 0, and pixel_offset counts from the start of
// the file, so 54 means right after the 40-byte DIB header.
void PutFileHeader(Bytes& b, uint32_t pixel_offset) {
  b.push_back('B');
  b.push_back('M');
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, pixel_offset);
}

// 3x2 24-bit bottom-up: top row red green blue, bottom row white black grey.
Bytes Bmp24() {
  Bytes b;
  PutFileHeader(b, 54);
  PutInfo(b, 3, 2, 24, BI_RGB, 0);
  // Three pixels take 9 bytes and rows are padded to a multiple of 4, hence 12. The bottom row is
  // stored first.
  const uint8_t bottom[] = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};  // BGR + pad
  const uint8_t top[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
  b.insert(b.end(), bottom, bottom + 12);
  b.insert(b.end(), top, top + 12);
  return b;
}

// 4x1 8-bit palette, top-down.
Bytes Bmp8() {
  Bytes b;
  // Two 4-byte palette entries lie between the headers and the pixels.
  PutFileHeader(b, 54 + 8);
  PutInfo(b, 4, -1, 8, BI_RGB, 2);
  Put32(b, 0x000000FF);  // blue
  Put32(b, 0x00FFFF00);  // yellow
  const uint8_t row[] = {0, 1, 1, 0};
  b.insert(b.end(), row, row + 4);
  return b;
}

// The colour must be premultiplied, as cairo stores it. Plain indexing by i works because an
// ARGB32 row is w * 4 bytes with no padding.
Bytes PngOf(int w, int h, uint32_t argb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  for (int i = 0; i < w * h; ++i) px[i] = argb;
  px[0] = 0;  // one transparent pixel
  cairo_surface_mark_dirty(s);
  Bytes out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int len) {
        // cairo may call this several times for one file, so it appends.
        auto* o = static_cast<Bytes*>(closure);
        o->insert(o->end(), data, data + len);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

Bytes JpegOf(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // With a null buffer and size 0, libjpeg allocates the output itself and the caller frees it.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(w * 3);
  for (int x = 0; x < w; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  // mem and size hold their final values only after jpeg_finish_compress.
  Bytes out(mem, mem + size);
  free(mem);
  jpeg_destroy_compress(&c);
  return out;
}

// An icon with a 16x16 32-bpp DIB entry and a 32x32 PNG entry.
Bytes Ico() {
  Bytes dib;
  // Height 32 covers 16 colour rows and 16 mask rows.
  PutInfo(dib, 16, 32, 32, BI_RGB, 0);
  for (int i = 0; i < 16 * 16; ++i) Put32(dib, 0xFF00FF00u);  // opaque green
  for (int i = 0; i < 16 * 4; ++i) dib.push_back(0);          // AND mask
  Bytes png = PngOf(32, 32, 0xFF0000FFu);
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 2);
  // The DIB starts at 38 and takes 40 + 1024 + 64 = 1128 bytes, so the PNG starts at 1166.
  uint32_t at = 6 + 2 * 16;
  b.insert(b.end(), {16, 16, 0, 0});
  Put16(b, 1);
  Put16(b, 32);
  Put32(b, dib.size());
  Put32(b, at);
  b.insert(b.end(), {32, 32, 0, 0});
  Put16(b, 1);
  Put16(b, 32);
  Put32(b, png.size());
  Put32(b, at + dib.size());
  b.insert(b.end(), dib.begin(), dib.end());
  b.insert(b.end(), png.begin(), png.end());
  return b;
}

struct Sample {
  const char* name;
  Bytes bytes;
  // Icon size to ask Decode for; 0 picks the largest entry, and 30 picks 32 over 16 as the nearer.
  int desired;
  int width, height;
  std::vector<std::tuple<int, int, uint32_t>> pixels;  // exact premultiplied ARGB
};

std::vector<Sample> Samples() {
  return {
      {"bmp24", Bmp24(), 0, 3, 2,
       {{0, 0, 0xFFFF0000u}, {1, 0, 0xFF00FF00u}, {2, 0, 0xFF0000FFu}, {0, 1, 0xFFFFFFFFu},
        {2, 1, 0xFF808080u}}},
      {"bmp8 top-down palette", Bmp8(), 0, 4, 1, {{0, 0, 0xFF0000FFu}, {1, 0, 0xFFFFFF00u}}},
      {"png", PngOf(5, 3, 0xFF102030u), 0, 5, 3, {{0, 0, 0u}, {4, 2, 0xFF102030u}}},
      {"ico nearest 16", Ico(), 16, 16, 16, {{3, 3, 0xFF00FF00u}}},
      {"ico nearest 30", Ico(), 30, 32, 32, {{3, 3, 0xFF0000FFu}}},
      {"ico largest", Ico(), 0, 32, 32, {{0, 0, 0u}}},
  };
}

TEST(ImageDecode, EachFormatDecodes) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    Image img;
    std::string error;
    ASSERT_TRUE(Decode(s.bytes.data(), s.bytes.size(), &img, &error, s.desired)) << error;
    EXPECT_EQ(img.width, s.width);
    EXPECT_EQ(img.height, s.height);
    for (auto [x, y, argb] : s.pixels) {
      EXPECT_EQ(img.pixels[y * img.width + x], argb) << x << "," << y;
    }
  }
}

TEST(ImageDecode, JpegDecodesNearItsColour) {
  Bytes jpg = JpegOf(16, 8, 200, 40, 10);
  Image img;
  std::string error;
  ASSERT_TRUE(Decode(jpg.data(), jpg.size(), &img, &error)) << error;
  ASSERT_EQ(img.width, 16);
  ASSERT_EQ(img.height, 8);
  // Index 35 is column 3 of row 2 in a 16-wide image. The source is one flat colour, so the choice
  // of pixel does not matter.
  uint32_t p = img.pixels[8 * 4 + 3];
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 4);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 40, 4);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 10, 4);
  EXPECT_EQ(p >> 24, 0xFFu);
}

// Even a file that lacks just its last byte must fail, although in bmp24 that byte is only row
// padding. A failed decode must set the error text and leave the pixels empty.
TEST(ImageDecode, TruncatedFilesFailCleanly) {
  std::vector<Sample> samples = Samples();
  samples.push_back({"jpeg", JpegOf(16, 16, 1, 2, 3), 0, 16, 16, {}});
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.name);
    // Its chosen entry comes first, so cuts in the later entry leave a valid icon.
    if (std::string(s.name) == "ico nearest 16") continue;
    for (size_t len = 0; len < s.bytes.size(); ++len) {
      Image img;
      std::string error;
      // A copy of exactly `len` bytes, so ASan sees any read past the cut.
      Bytes cut(s.bytes.begin(), s.bytes.begin() + len);
      EXPECT_FALSE(Decode(cut.data(), cut.size(), &img, &error, s.desired)) << "length " << len;
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(img.pixels.empty());
    }
  }
}

TEST(ImageDecode, HostileHeadersAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  Bytes huge;
  PutFileHeader(huge, 54);
  // These 54 bytes claim 100000 * 100000 pixels. The size check must come before the check for
  // missing pixel data, or the error would differ.
  PutInfo(huge, 100000, 100000, 24, BI_RGB, 0);
  Bytes offset = Bmp24();
  // Sets the low three bytes of the pixel offset, giving 16777215 in a 78-byte file.
  offset[10] = 0xFF, offset[11] = 0xFF, offset[12] = 0xFF;
  Bytes rle = Bmp24();
  // Byte 30 is 14 bytes of file header plus 16 into the DIB header, where the compression field
  // starts.
  rle[30] = 1;  // BI_RLE8
  Bytes ico = Ico();
  // The 16-pixel entry is the one damaged, and the call below asks for size 16, so the bad offset
  // is reached.
  ico[6 + 12 + 3] = 0x7F;  // first entry's offset far past the end
  Case cases[] = {
      {"bmp too large", huge, "image too large"},
      {"bmp pixel offset past end", offset, "truncated pixel data"},
      {"bmp rle", rle, "unsupported compression"},
      {"ico entry past end", ico, "icon entry out of bounds"},
      {"unknown", Bytes{'G', 'I', 'F', '8'}, "unknown image format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img;
    std::string error;
    EXPECT_FALSE(Decode(c.bytes.data(), c.bytes.size(), &img, &error, 16));
    EXPECT_EQ(error, c.error);
  }
}

// Random byte damage must never crash or over-read (this suite also runs under ASan), and a
// successful decode must still be self-consistent.
TEST(ImageDecode, SeededMutationsNeverCrash) {
  std::vector<Sample> samples = Samples();
  samples.push_back({"jpeg", JpegOf(16, 16, 1, 2, 3), 0, 16, 16, {}});
  // mt19937 gives the same sequence for the same seed, so a failing iteration can be repeated.
  std::mt19937 rng(20261217);
  for (int iter = 0; iter < 3000; ++iter) {
    const Sample& s = samples[iter % samples.size()];
    Bytes b = s.bytes;
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    // About a quarter of the inputs are also cut short, possibly to nothing.
    if (rng() % 4 == 0) b.resize(rng() % b.size());
    Image img;
    std::string error;
    if (Decode(b.data(), b.size(), &img, &error, s.desired)) {
      ASSERT_GT(img.width, 0);
      ASSERT_GT(img.height, 0);
      ASSERT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * img.height);
    } else {
      ASSERT_FALSE(error.empty());
    }
  }
}

TEST(ImageDecode, ToBitmapKeepsPixelsAndTag) {
  Bytes bmp = Bmp24();
  Image img;
  ASSERT_TRUE(Decode(bmp.data(), bmp.size(), &img, nullptr));
  HBITMAP h = platform::image::ToBitmap(img, "common/grid_arrow.png");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(platform::gdi::BitmapTag(h), "common/grid_arrow.png");
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, h);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(128, 128, 128));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(h);
}

}  // namespace
