/*
 * Writes small icon files into a temporary directory, loads them through LoadImageW and checks
 * what gets drawn on a gdi_test::Canvas; a separate test checks gradient fills at their edge
 * pixels. IcoOf assembles the file bytes with Put16 and Put32, and the fixture's Write saves them
 * and returns the path to load. The icon tests also compare the live object count before and
 * after, so a handle left behind by a load or a failure shows up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "platform/gdi_recorder.h"
#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as the icon format stores its numbers: 0x0120 becomes 20 01.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An .ico with one 32-bpp entry per size; each entry is opaque `argb` except a transparent
// top-left pixel.
Bytes IcoOf(const std::vector<std::pair<int, uint32_t>>& entries) {
  std::vector<Bytes> dibs;
  for (auto [size, argb] : entries) {
    Bytes d;
    Put32(d, 40);
    Put32(d, size);
    Put32(d, size * 2);  // colour and mask heights together
    Put16(d, 1);
    Put16(d, 32);
    // Six zero fields complete the 40-byte header: 16 bytes come before them and 24 here.
    for (int i = 0; i < 6; ++i) Put32(d, 0);
    for (int y = size - 1; y >= 0; --y)  // bottom-up
      for (int x = 0; x < size; ++x) Put32(d, (x == 0 && y == 0) ? 0u : argb);
    // One mask bit per pixel, with rows padded to 32 bits: size 16 takes 16 * 1 * 4 = 64 bytes.
    d.insert(d.end(), static_cast<size_t>(size) * ((size + 31) / 32) * 4, 0);  // AND mask
    dibs.push_back(d);
  }
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(entries.size()));
  // Images follow the 6-byte header and the 16-byte entries. With two entries the first starts at
  // 38; a 16-pixel image takes 40 + 1024 + 64 = 1128 bytes, so the second starts at 1166.
  uint32_t at = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    b.insert(b.end(), {static_cast<uint8_t>(entries[i].first), static_cast<uint8_t>(entries[i].first), 0, 0});
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, static_cast<uint32_t>(dibs[i].size()));
    Put32(b, at);
    at += static_cast<uint32_t>(dibs[i].size());
  }
  for (const Bytes& d : dibs) b.insert(b.end(), d.begin(), d.end());
  return b;
}

class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gdi::SetBoxFontMode(true);
    char tmpl[] = "/tmp/qrvl_icons_XXXXXX";
    // mkdtemp rewrites the X's in place, so it needs a writable array and not a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the files go first.
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(dir_.c_str());
  }
  std::wstring Write(const std::string& name, const Bytes& bytes) {
    std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    files_.push_back(path);
    return std::wstring(path.begin(), path.end());
  }
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(IconTest, IconsOf16And32PixelsDrawAtSizeWithTheirAlpha) {
  const int live_before = platform::gdi::LiveObjects();
  std::wstring path = Write("quote.ico", IcoOf({{16, 0xFF00FF00u}, {32, 0xFF0000FFu}}));
  struct Case {
    int size;
    COLORREF color;  // the entry chosen for that size
  } cases[] = {{16, RGB(0, 255, 0)}, {32, RGB(0, 0, 255)}};
  for (const Case& c : cases) {
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, c.size, c.size, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr) << c.size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, c.size);
    EXPECT_EQ(bm.bmHeight, c.size);
    // GetIconInfo hands the caller its own two bitmaps; kept, they would upset the final object
    // count.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    gdi_test::Canvas canvas(64, 64);
    platform::gdi::Recorder rec;
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 10, 20, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // The bounds still start at (10,20) although that pixel is transparent, since its row and
    // column hold painted pixels.
    EXPECT_EQ(gdi_test::Str(canvas.Drawn()), gdi_test::Str(RECT{10, 20, 10 + c.size, 20 + c.size}));
    EXPECT_EQ(canvas.At(10, 20), RGB(255, 255, 255)) << "the transparent pixel keeps the background";
    EXPECT_EQ(canvas.At(11, 21), c.color);
    EXPECT_EQ(canvas.At(10 + c.size - 1, 20 + c.size - 1), c.color);
    auto icons = rec.ops().Of("icon");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].image, "quote.ico");
    // Stretched on request.
    canvas.Clear(RGB(255, 255, 255));
    DrawIconEx(canvas.dc(), 0, 0, icon, 48, 48, 0, nullptr, DI_NORMAL);
    // Pixel (40,40) lies outside both unstretched sizes, so only the 48-pixel stretch can colour
    // it.
    EXPECT_EQ(canvas.At(40, 40), c.color);
    EXPECT_FALSE(DeleteObject(icon)) << "icons have their own destroy call";
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  }
  EXPECT_EQ(platform::gdi::LiveObjects(), live_before);
}

TEST_F(IconTest, MissingCorruptAndForeignFilesFailCleanly) {
  Bytes good = IcoOf({{16, 0xFF00FF00u}});
  // Header and directory take 22 bytes, so the cut falls 38 bytes into the 40-byte image header.
  Bytes truncated(good.begin(), good.begin() + 60);
  Bytes bad_offset = good;
  // The offset sits at bytes 12 to 15 of the entry, which follows the 6-byte header; it becomes
  // 65535 in a file of 1150 bytes.
  bad_offset[6 + 12] = 0xFF;  // entry offset far past the end
  bad_offset[6 + 13] = 0xFF;
  Bytes not_icon = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
  struct Case {
    const char* what;
    std::wstring path;
  } cases[] = {
      {"missing", std::wstring(dir_.begin(), dir_.end()) + L"/none.ico"},
      {"truncated", Write("cut.ico", truncated)},
      {"entry past the end", Write("far.ico", bad_offset)},
      {"not an icon", Write("bitmap.ico", not_icon)},
      {"empty", Write("empty.ico", {})},
  };
  const int live_before = platform::gdi::LiveObjects();
  for (const Case& c : cases) {
    EXPECT_EQ(LoadImageW(nullptr, c.path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr) << c.what;
  }
  // The file is a valid icon, so the requested image type alone must cause the failure.
  EXPECT_EQ(LoadImageW(nullptr, Write("ok.ico", good).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr)
      << "only icons load from files";
  EXPECT_EQ(platform::gdi::LiveObjects(), live_before);
}

TEST(GradientFillTest, EdgePixelsOfHorizontalAndVerticalFills) {
  gdi_test::Canvas canvas(120, 60);
  // Red 0x00 -> 0xFF from the vertex nearer the origin, whichever order they are given in.
  struct Case {
    const char* what;
    ULONG mode;
    TRIVERTEX v[2];
    POINT first, last;  // first and last pixel along the axis
    // The far vertex lies one pixel beyond the fill, so the end colour is not reached: over 100
    // columns the last gets 255 * 99 / 100 = 252, and over 40 rows 255 * 39 / 40 = 248.
    int first_red, last_red;
  } cases[] = {
      {"horizontal", GRADIENT_FILL_RECT_H, {{10, 5, 0x0000, 0, 0, 0}, {110, 15, 0xFF00, 0, 0, 0}}, {10, 10}, {109, 10}, 0, 252},
      {"horizontal, vertices swapped", GRADIENT_FILL_RECT_H, {{110, 15, 0xFF00, 0, 0, 0}, {10, 5, 0x0000, 0, 0, 0}},
       {10, 10}, {109, 10}, 0, 252},
      {"vertical", GRADIENT_FILL_RECT_V, {{0, 20, 0x0000, 0, 0, 0}, {4, 60, 0xFF00, 0, 0, 0}}, {2, 20}, {2, 59}, 0, 248},
  };
  for (const Case& c : cases) {
    canvas.Clear(RGB(255, 255, 255));
    TRIVERTEX v[2] = {c.v[0], c.v[1]};
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc(), v, 2, &mesh, 1, c.mode)) << c.what;
    EXPECT_EQ(canvas.At(c.first.x, c.first.y), RGB(c.first_red, 0, 0)) << c.what;
    EXPECT_EQ(canvas.At(c.last.x, c.last.y), RGB(c.last_red, 0, 0)) << c.what;
    const RECT want{std::min(c.v[0].x, c.v[1].x), std::min(c.v[0].y, c.v[1].y), std::max(c.v[0].x, c.v[1].x),
                    std::max(c.v[0].y, c.v[1].y)};
    EXPECT_EQ(gdi_test::Str(canvas.Drawn()), gdi_test::Str(want)) << c.what;
  }
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0}};
  GRADIENT_RECT bad{0, 2};
  EXPECT_FALSE(GradientFill(canvas.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H)) << "vertex index out of range";
  GRADIENT_RECT ok{0, 1};
  EXPECT_FALSE(GradientFill(canvas.dc(), v, 2, &ok, 1, GRADIENT_FILL_TRIANGLE)) << "triangles are not drawn";
}

}  // namespace
