/*
 * Checks window painting by driving real window messages and then reading pixels back. The tests
 * create windows whose procedure fills the client area with a colour held in user data, pump the
 * message queue so that pending paints run, and compare a display snapshot with the expected
 * colours. Changing the colour after a first paint is the main device: old colour marks pixels
 * that were left alone, new colour marks repainted ones. The paint counter and last paint
 * rectangle are globals shared between tests, so a test must pump before it reads them. Later
 * tests cover layered windows, PNG output and window regions.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>

#include "platform/display.h"
#include "platform/gdi_recorder.h"
#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

// Each window paints its whole client area in the colour stored in its user data, through a
// brush, a pen and a font it creates and deletes, and remembers the last rcPaint.
RECT g_last_paint;
// Runs on across tests and is not reset, so a test compares it with a value saved beforehand.
int g_paints = 0;

LRESULT CALLBACK ColourProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    g_last_paint = ps.rcPaint;
    ++g_paints;
    auto colour = static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    // The old pen and font go back into the DC before the new ones are deleted, because a GDI
    // object must not be deleted while a DC has it selected.
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_font = SelectObject(dc, font);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Asks for the whole client area even when rcPaint is smaller. The DC's clip has to keep the
    // fill inside the update region, which is what the tests observe.
    FillRect(dc, &rc, brush);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_font);
    DeleteObject(brush);
    DeleteObject(pen);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Runs until the queue is empty. WM_PAINT keeps being reported while a window is invalid, so the
// loop ends because BeginPaint validates the window.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class WindowPaintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ColourProc;
    wc.lpszClassName = L"qrvl_colour_window";
    RegisterClassExW(&wc);
  }
  // The colour is stored after creation, so messages sent from inside CreateWindowExW still see
  // zero user data. Paints dispatched by a later Pump see the colour.
  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent, COLORREF colour) {
    HWND hwnd = CreateWindowExW(0, L"qrvl_colour_window", L"", style, x, y, w, h, parent, nullptr,
                                nullptr, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, colour);
    return hwnd;
  }
  // Pixels hold alpha, red, green and blue from the top byte down, while COLORREF keeps red in the
  // low byte, so the channels are repacked: 0xFF0AC81E becomes RGB(10, 200, 30). Rows follow each
  // other without padding, and x and y must lie inside the image.
  static COLORREF PixelOf(const platform::image::Image& img, int x, int y) {
    uint32_t p = img.pixels[y * img.width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

TEST_F(WindowPaintTest, WindowTreePaintsIntoItsTopLevelSurface) {
  // Baseline for the leak check at the end: the brushes, pens, fonts and DCs made while painting
  // must be gone again.
  const int before = platform::gdi::LiveObjects();
  HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 60, 40, nullptr, RGB(255, 0, 0));
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 5, 20, 10, top, RGB(0, 0, 255));
  ASSERT_TRUE(top && child);
  Pump();
  platform::image::Image img = platform::display::Snapshot(top);
  ASSERT_EQ(img.width, 60);
  ASSERT_EQ(img.height, 40);
  EXPECT_EQ(PixelOf(img, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(img, 10, 5), RGB(0, 0, 255));
  // The child starts at (10,5) and is 20 by 10, so its last pixel is (10+20-1, 5+10-1) = (29,14).
  // Column 30 already belongs to the parent.
  EXPECT_EQ(PixelOf(img, 29, 14), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(img, 30, 14), RGB(255, 0, 0));
  platform::image::Image child_img = platform::display::Snapshot(child);
  // A child's snapshot has the child's own size and origin, although its pixels live in the
  // top-level surface.
  EXPECT_EQ(child_img.width, 20);
  EXPECT_EQ(PixelOf(child_img, 0, 0), RGB(0, 0, 255));

  // The parent clips its child: repainting it leaves the child's pixels alone.
  SetWindowLongPtrW(top, GWLP_USERDATA, RGB(0, 255, 0));
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  img = platform::display::Snapshot(top);
  EXPECT_EQ(PixelOf(img, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(img, 15, 8), RGB(0, 0, 255));

  DestroyWindow(top);
  EXPECT_EQ(platform::gdi::LiveObjects(), before);
  EXPECT_TRUE(platform::display::Snapshot(top).pixels.empty());
}

TEST_F(WindowPaintTest, UpdateRegionLimitsThePaint) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, RGB(255, 0, 0));
  Pump();
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
  SetWindowLongPtrW(top, GWLP_USERDATA, RGB(0, 0, 0));
  // Two separate rectangles, whose bounding box is (5,5,30,10): smallest left and top, largest
  // right and bottom.
  RECT a{5, 5, 10, 10}, b{20, 5, 30, 8};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, FALSE);
  EXPECT_TRUE(GetUpdateRect(top, nullptr, FALSE));  // asked without a rectangle, as the paint manager asks
  RECT u;
  ASSERT_TRUE(GetUpdateRect(top, &u, FALSE));
  EXPECT_EQ(gdi_test::Str(u), "(5,5,30,10)");
  // The same area as the second rectangle, so validating it leaves just (5,5,10,10) to paint.
  RECT v{20, 5, 30, 8};
  ValidateRect(top, &v);
  int paints = g_paints;
  Pump();
  EXPECT_EQ(g_paints, paints + 1);
  EXPECT_EQ(gdi_test::Str(g_last_paint), "(5,5,10,10)");
  platform::image::Image img = platform::display::Snapshot(top);
  EXPECT_EQ(PixelOf(img, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(img, 10, 10), RGB(255, 0, 0));  // outside the update region: untouched
  EXPECT_EQ(PixelOf(img, 25, 6), RGB(255, 0, 0));   // validated before the paint
  ValidateRect(top, nullptr);
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
  DestroyWindow(top);
}

TEST_F(WindowPaintTest, RecorderNamesWindowTargets) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 30, 20, nullptr, RGB(1, 2, 3));
  Pump();
  // Created after the first paint, so the one fill expected below comes from the update that
  // follows.
  platform::gdi::Recorder rec;
  InvalidateRect(top, nullptr, FALSE);
  UpdateWindow(top);  // paints synchronously
  auto fills = rec.ops().Of("fill_rect");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].target, "hwnd#1");
  EXPECT_EQ(fills[0].hwnd, top);
  EXPECT_EQ(gdi_test::Str(fills[0].clip), "(0,0,30,20)");
  DestroyWindow(top);
}

TEST_F(WindowPaintTest, GetDcDrawsOutsidePaintAndScreenDcMeasures) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 30, 20, nullptr, RGB(255, 255, 255));
  Pump();
  HDC dc = GetDC(top);
  ASSERT_NE(dc, nullptr);
  SetPixel(dc, 3, 4, RGB(9, 8, 7));
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(9, 8, 7));
  EXPECT_EQ(ReleaseDC(top, dc), 1);
  EXPECT_EQ(PixelOf(platform::display::Snapshot(top), 3, 4), RGB(9, 8, 7));
  // A screen DC has no window behind it, but measuring text needs just a font.
  HDC screen = GetDC(nullptr);
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32W(screen, L"ab", 2, &sz));
  EXPECT_GT(sz.cx, 0);
  ReleaseDC(nullptr, screen);
  DestroyWindow(top);
}

}  // namespace

namespace {

TEST(LayeredWindow, UpdateLayeredWindowCopiesPixelsWithAlphaAndMoves) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"qrvl_layered";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(WS_EX_LAYERED, L"qrvl_layered", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  // The negative height makes the bitmap top-down, so px[0] is the top left pixel. At 32 bits per
  // pixel the rows need no padding.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, -12, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 20 * 12; ++i) px[i] = 0x80400000u;  // half-transparent dark red, premultiplied
  // One opaque green corner pixel shows that the copy starts at the right place and is not upside
  // down.
  px[0] = 0xFF00FF00u;
  HGDIOBJ old = SelectObject(mem, bmp);
  POINT pos{30, 40}, src{0, 0};
  SIZE size{20, 12};
  // A constant alpha of 255 leaves the source pixels unscaled, so they can be compared exactly.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &pos, &size, mem, &src, 0, &bf, ULW_ALPHA));
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 20);
  platform::image::Image img = platform::display::Snapshot(hwnd);
  ASSERT_EQ(img.width, 20);
  ASSERT_EQ(img.height, 12);
  EXPECT_EQ(img.pixels[0], 0xFF00FF00u);
  EXPECT_EQ(img.pixels[5 * 20 + 7], 0x80400000u);  // alpha kept, not made opaque
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  DestroyWindow(hwnd);
}

}  // namespace

namespace {

// Returns an empty vector when the file cannot be opened. The character is kept as an int so that
// a 0xFF byte is not taken for EOF.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  std::vector<uint8_t> out;
  if (!f) return out;
  int c;
  while ((c = fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
  fclose(f);
  return out;
}

TEST_F(WindowPaintTest, SavePngAndSnapshotDirWriteTheWindowPixels) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir_template[] = "/tmp/qrvl_png_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 12, 8, nullptr, RGB(10, 200, 30));
  Pump();
  const std::string path = dir + "/saved.png";
  ASSERT_TRUE(platform::display::SavePng(top, path));
  std::vector<uint8_t> png = ReadBytes(path);
  platform::image::Image img;
  std::string error;
  ASSERT_TRUE(platform::image::Decode(png.data(), png.size(), &img, &error)) << error;
  EXPECT_EQ(img.width, 12);
  EXPECT_EQ(img.pixels, platform::display::Snapshot(top).pixels);

  // Set just around DestroyWindow, so that this window's destruction writes a snapshot and later
  // ones do not.
  setenv("QRVL_SNAPSHOT_DIR", dir.c_str(), 1);
  DestroyWindow(top);
  unsetenv("QRVL_SNAPSHOT_DIR");
  std::string snapshot;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // The snapshot's full name is not known here, so it is found as the file that is not
    // saved.png.
    if (entry.path().filename() != "saved.png") snapshot = entry.path().string();
  }
  ASSERT_NE(snapshot.find("qrvl_colour_window"), std::string::npos) << snapshot;
  std::vector<uint8_t> on_destroy = ReadBytes(snapshot);
  ASSERT_FALSE(on_destroy.empty());
  ASSERT_TRUE(platform::image::Decode(on_destroy.data(), on_destroy.size(), &img, &error)) << error;
  EXPECT_EQ(PixelOf(img, 5, 5), RGB(10, 200, 30));
  remove(path.c_str());
  remove(snapshot.c_str());
  rmdir(dir.c_str());
}

}  // namespace

namespace {

TEST_F(WindowPaintTest, WindowRegionClipsPaintingAndHitTests) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, RGB(255, 0, 0));
  Pump();
  // The first paint was red, so blue now marks what the repaint reached.
  SetWindowLongPtrW(top, GWLP_USERDATA, RGB(0, 0, 255));
  // The window takes ownership of the region, so the test does not delete it.
  SetWindowRgn(top, CreateEllipticRgn(0, 0, 20, 20), TRUE);
  Pump();
  platform::image::Image img = platform::display::Snapshot(top);
  EXPECT_EQ(PixelOf(img, 10, 10), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(img, 0, 0), RGB(255, 0, 0));  // shaped out: not repainted
  EXPECT_TRUE(platform::display::InsideWindowRegion(top, POINT{10, 10}));
  EXPECT_FALSE(platform::display::InsideWindowRegion(top, POINT{0, 0}));
  // GetWindowRgn fills an existing region, so an empty one is made first and stays the caller's to
  // delete.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(top, copy), COMPLEXREGION);
  DeleteObject(copy);
  DestroyWindow(top);
}

}  // namespace
