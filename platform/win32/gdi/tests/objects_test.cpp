/*
 * Checks the lifetime rules of GDI handles, what a DC saves and restores, how calls treat bad
 * arguments, and region arithmetic. The lifetime tests share one pattern: delete an object while a
 * DC holds it, see through GetObjectType that it is still alive, then release it and see the type
 * become 0. Several also compare LiveObjects before and after, which catches an object that was
 * leaked or destroyed twice. Region results are probed point by point, by bounding box, or by
 * drawing on a gdi_test::Canvas.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

TEST(GdiObjects, DeleteWhileSelectedIsDeferredUntilDeselected) {
  const int before = platform::gdi::LiveObjects();
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  // The previous pen is kept, since selecting it back is what releases the deleted one.
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));  // still alive: selected
  EXPECT_EQ(SelectObject(dc, pen), nullptr);                    // but no longer selectable
  SelectObject(dc, old);
  EXPECT_EQ(GetObjectType(pen), 0u);  // gone once deselected; the handle is now stale
  EXPECT_FALSE(DeleteObject(pen));
  DeleteDC(dc);
  EXPECT_EQ(platform::gdi::LiveObjects(), before);
}

TEST(GdiObjects, DeletingADcReleasesWhatItHeldAndSavedStates) {
  const int before = platform::gdi::LiveObjects();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 8, 8);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  SelectObject(dc, bmp);
  SelectObject(dc, brush);
  // The saved state holds the bitmap, the brush and the earlier font; the new font is selected
  // only in the current state. DeleteDC must therefore release both levels.
  SaveDC(dc);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  SelectObject(dc, font);
  DeleteObject(bmp);
  DeleteObject(brush);
  DeleteObject(font);
  EXPECT_NE(GetObjectType(bmp), 0u);
  DeleteDC(dc);
  EXPECT_EQ(GetObjectType(bmp), 0u);
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_EQ(platform::gdi::LiveObjects(), before);
}

TEST(GdiObjects, AFontSharedByThreadsIsDestroyedOnceAfterItsLastDeselection) {
  const int before = platform::gdi::LiveObjects();
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  HDC held = CreateCompatibleDC(nullptr);
  HGDIOBJ held_old = SelectObject(held, font);  // keeps the font alive while the threads run
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([font, &ready] {
      HDC dc = CreateCompatibleDC(nullptr);
      ready.fetch_add(1);
      while (ready.load() < 4) std::this_thread::yield();  // all select at the same time
      // Four threads make 20000 select and deselect pairs on one font. A lost update to its use
      // count could destroy it early or keep it forever.
      for (int i = 0; i < 5000; ++i) {
        HGDIOBJ old = SelectObject(dc, font);
        SelectObject(dc, old);
      }
      DeleteDC(dc);
    });
  }
  // Joined before the delete, so that `held` is the only DC left with the font.
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));  // still selected into `held`
  SelectObject(held, held_old);
  EXPECT_EQ(GetObjectType(font), 0u);
  DeleteDC(held);
  EXPECT_EQ(platform::gdi::LiveObjects(), before);
}

TEST(GdiObjects, RestoreDcBringsBackSelectionsAndAttributes) {
  gdi_test::Canvas c(4, 4);
  HDC dc = c.dc();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SetTextColor(dc, RGB(1, 1, 1));
  int saved = SaveDC(dc);
  // Three kinds of state change after the save: a selected object, an attribute and the clip.
  SelectObject(dc, red);
  SetTextColor(dc, RGB(2, 2, 2));
  IntersectClipRect(dc, 0, 0, 1, 1);
  EXPECT_TRUE(RestoreDC(dc, saved));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), static_cast<HGDIOBJ>(red));
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(gdi_test::Str(box), "(0,0,4,4)");
  EXPECT_FALSE(RestoreDC(dc, saved));  // popped already
  // The restore deselected the brush, so this delete takes effect at once.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(a, 2, 2);
  HGDIOBJ old_a = SelectObject(a, bmp);
  EXPECT_NE(old_a, nullptr);
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  // The bitmap has to leave the first DC before the second may take it.
  SelectObject(a, old_a);
  HGDIOBJ old_b = SelectObject(b, bmp);
  EXPECT_NE(old_b, nullptr);
  SelectObject(b, old_b);
  DeleteObject(bmp);
  DeleteDC(a);
  DeleteDC(b);
}

TEST(GdiObjects, BadArgumentsFailWithoutCrashing) {
  BITMAPINFO bi{};
  // 100000 * 100000 pixels of 4 bytes are 40 billion bytes, more than 32 bits can count.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 100000, -100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Starts non-null to show that the failing call resets it.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(0x7fffffff), 1, 1));
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects ignore deletes
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(GdiObjects, FontHeightsFromOutsideGiveBoundedMetrics) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A negative height asks for a character height and a positive one for a cell height, so both
  // ends of the range are tried. INT32_MIN has no positive counterpart in 32 bits.
  for (LONG height : {LONG{INT32_MIN}, LONG{-2000000000}, LONG{1183856192}, LONG{INT32_MAX}}) {
    SCOPED_TRACE(height);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_LT(tm.tmHeight, 100000);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, L"abc", 3, &size));
    EXPECT_GT(size.cx, 0);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}

TEST(Regions, CombineTable) {
  struct Case {
    const char* name;
    int mode;
    // The overlap is a single rectangle and so simple; the other three results cannot be described
    // by one.
    int expected_kind;
    // Regions leave out their right and bottom edges. The first covers 0 to 9 and the second 5 to
    // 14 on both axes, so (9,9) is in both while (10,10) is in the second alone.
    std::vector<POINT> inside, outside;
  } cases[] = {
      {"and", RGN_AND, SIMPLEREGION, {{5, 5}, {9, 9}}, {{0, 0}, {10, 10}, {12, 12}}},
      {"or", RGN_OR, COMPLEXREGION, {{0, 0}, {12, 12}, {9, 9}}, {{14, 0}, {0, 14}}},
      {"xor", RGN_XOR, COMPLEXREGION, {{0, 0}, {12, 12}}, {{5, 5}, {9, 9}}},
      {"diff", RGN_DIFF, COMPLEXREGION, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {12, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so an empty one is made first.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.expected_kind);
    for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(d, p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(d, p.x, p.y)) << p.x << "," << p.y;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

TEST(Regions, EqualityIgnoresHowARegionWasBuilt) {
  HRGN whole = CreateRectRgn(0, 0, 10, 10);
  HRGN left = CreateRectRgn(0, 0, 4, 10);
  HRGN right = CreateRectRgn(4, 0, 10, 10);
  HRGN joined = CreateRectRgn(0, 0, 0, 0);
  // The halves meet at x = 4 and merge into one rectangle, so the result is simple.
  EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(whole, joined));
  OffsetRgn(joined, 1, 0);
  EXPECT_FALSE(EqualRgn(whole, joined));
  RECT box;
  EXPECT_EQ(GetRgnBox(joined, &box), SIMPLEREGION);
  EXPECT_EQ(gdi_test::Str(box), "(1,0,11,10)");
  for (HRGN r : {whole, left, right, joined}) DeleteObject(r);
}

TEST(Regions, EllipticRegionClipsDrawing) {
  gdi_test::Canvas c(20, 20);
  HRGN rgn = CreateEllipticRgn(0, 0, 20, 20);
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  // The ellipse reaches the middle of the top edge but not the corner.
  EXPECT_TRUE(PtInRegion(rgn, 10, 0));
  EXPECT_TRUE(PtInRegion(rgn, 10, 10));
  SelectClipRgn(c.dc(), rgn);
  DeleteObject(rgn);  // the DC keeps its own copy
  RECT all{0, 0, 20, 20};
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.At(0, 0), CLR_INVALID);  // outside the clip
  // The clip has to go before pixels outside it can be read, since GetPixel reports CLR_INVALID
  // for them.
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(19, 19), RGB(255, 255, 255));
  EXPECT_EQ(c.At(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(c.At(0, 10), RGB(0, 0, 0));
}

}  // namespace
