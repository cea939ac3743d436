/*
 * Draws with GDI calls on small canvases and checks the exact pixels they leave, so that edges,
 * dash phase, blending and clipping are held to fixed rules. The shape table gives a draw
 * function, the expected bounds and some probe pixels, and one loop runs it on a fresh white
 * canvas per case. Dash tests compare a row, turned into '#' and '.', with a pattern string built
 * the same way. Blend and blit tests also look at raw ARGB words, since a COLORREF has no alpha to
 * compare.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

using gdi_test::Canvas;
using gdi_test::Str;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

struct Probe {
  int x, y;
  COLORREF color;
};

// Bounds alone would accept a hollow or wrongly coloured shape, so the probes sample corners,
// interior and pixels just outside. The rectangle is half-open in canvas pixels: {2, 3, 6, 7}
// means x 2..5 and y 3..6.
struct ShapeCase {
  const char* name;
  std::function<void(HDC)> draw;
  RECT drawn;  // exact bounds of everything drawn
  std::vector<Probe> probes;
};

// Draws with a black 1-px pen and a red brush selected.
void WithPenAndBrush(HDC dc, const std::function<void(HDC)>& draw) {
  HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ op = SelectObject(dc, pen);
  HGDIOBJ ob = SelectObject(dc, brush);
  draw(dc);
  // The old objects go back before the delete calls, because a pen or brush must not be deleted
  // while a DC still has it selected.
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(PixelRules, ShapesCoverExactlyTheirBounds) {
  const ShapeCase cases[] = {
      {"fill_rect covers [l,r)x[t,b)",
       [](HDC dc) {
         RECT r{2, 3, 6, 7};
         HBRUSH b = CreateSolidBrush(kBlue);
         FillRect(dc, &r, b);
         DeleteObject(b);
       },
       {2, 3, 6, 7},
       {{2, 3, kBlue}, {5, 6, kBlue}, {6, 6, kWhite}, {5, 7, kWhite}}},
      {"rectangle outline at l..r-1, interior brush",
       [](HDC dc) { WithPenAndBrush(dc, [](HDC d) { Rectangle(d, 2, 2, 8, 9); }); },
       {2, 2, 8, 9},
       {{2, 2, kBlack}, {7, 8, kBlack}, {7, 4, kBlack}, {3, 3, kRed}, {6, 7, kRed}}},
      {"rectangle with a 2-px pen: a 2-px frame on every side",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 2, kBlack);
         HGDIOBJ op = SelectObject(dc, pen);
         HGDIOBJ ob = SelectObject(dc, GetStockObject(NULL_BRUSH));
         // The frame takes x 2..3 and 8..9, y 2..3 and 7..8, all inside the given rectangle. The
         // null brush leaves x 4..7, y 4..6 untouched, hence the white probes there.
         Rectangle(dc, 2, 2, 10, 9);
         SelectObject(dc, op);
         SelectObject(dc, ob);
         DeleteObject(pen);
       },
       {2, 2, 10, 9},
       {{2, 2, kBlack}, {3, 5, kBlack}, {4, 5, kWhite}, {7, 5, kWhite}, {8, 5, kBlack}, {9, 8, kBlack},
        {5, 3, kBlack}, {5, 4, kWhite}, {5, 7, kBlack}}},
      {"rectangle narrower than two pen widths is all pen",
       [](HDC dc) { WithPenAndBrush(dc, [](HDC d) { Rectangle(d, 3, 2, 5, 8); }); },
       {3, 2, 5, 8},
       {{3, 2, kBlack}, {4, 4, kBlack}, {3, 7, kBlack}}},
      {"rectangle without pen stays one short",
       [](HDC dc) {
         HBRUSH b = CreateSolidBrush(kRed);
         HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
         HGDIOBJ ob = SelectObject(dc, b);
         // With no pen the fill ends one pixel before the usual outline: x and y run 2..6, not
         // 2..7, so the expected bounds end at 7.
         Rectangle(dc, 2, 2, 8, 8);
         SelectObject(dc, op);
         SelectObject(dc, ob);
         DeleteObject(b);
       },
       {2, 2, 7, 7},
       {{2, 2, kRed}, {6, 6, kRed}}},
      {"ellipse inside its bounds",
       [](HDC dc) { WithPenAndBrush(dc, [](HDC d) { Ellipse(d, 2, 2, 13, 10); }); },
       {2, 2, 13, 10},
       {{7, 2, kBlack}, {2, 5, kBlack}, {12, 5, kBlack}, {7, 9, kBlack}, {7, 5, kRed},
        {2, 2, kWhite}, {12, 9, kWhite}}},
      {"round rect inside its bounds",
       [](HDC dc) { WithPenAndBrush(dc, [](HDC d) { RoundRect(d, 1, 1, 15, 12, 6, 6); }); },
       {1, 1, 15, 12},
       {{7, 1, kBlack}, {1, 6, kBlack}, {14, 6, kBlack}, {7, 11, kBlack}, {7, 6, kRed},
        {1, 1, kWhite}, {14, 11, kWhite}}},
      {"line omits its end pixel",
       [](HDC dc) {
         MoveToEx(dc, 2, 5, nullptr);
         LineTo(dc, 10, 5);
       },
       {2, 5, 10, 6},
       {{2, 5, kBlack}, {9, 5, kBlack}, {10, 5, kWhite}}},
      {"right-to-left line omits its end pixel",
       [](HDC dc) {
         // The start pixel is drawn and the end pixel is not, so going from 10 down to 2 covers x
         // 3..10, where the opposite direction would cover 2..9.
         MoveToEx(dc, 10, 5, nullptr);
         LineTo(dc, 2, 5);
       },
       {3, 5, 11, 6},
       {{10, 5, kBlack}, {3, 5, kBlack}, {2, 5, kWhite}}},
      {"upward and downward lines omit their end pixels",
       [](HDC dc) {
         MoveToEx(dc, 3, 2, nullptr);
         LineTo(dc, 3, 9);
         MoveToEx(dc, 6, 9, nullptr);
         LineTo(dc, 6, 2);
       },
       {3, 2, 7, 10},
       {{3, 2, kBlack}, {3, 8, kBlack}, {3, 9, kWhite}, {6, 9, kBlack}, {6, 3, kBlack}, {6, 2, kWhite}}},
      {"upright and level lines skip an excluded rect and leave the canvas cleanly",
       [](HDC dc) {
         // Rows 6 and 7 are masked across the whole width: the upright line has a gap there, and
         // the level line at y 7 vanishes. The line at y 12 comes in from the right and stops at x
         // 9, short of its end at 8.
         ExcludeClipRect(dc, 0, 6, 40, 8);
         // The distance between these ends is 4,000,000,000, more than a 32-bit signed int holds,
         // so a length worked out in int would overflow.
         MoveToEx(dc, 5, -2000000000, nullptr);
         LineTo(dc, 5, 2000000000);
         MoveToEx(dc, 2000000000, 7, nullptr);
         LineTo(dc, -2000000000, 7);
         MoveToEx(dc, 2000000000, 12, nullptr);
         LineTo(dc, 8, 12);
         SelectClipRgn(dc, nullptr);
       },
       {5, 0, 40, 24},
       {{5, 0, kBlack}, {5, 5, kBlack}, {5, 6, kWhite}, {5, 7, kWhite}, {5, 8, kBlack}, {5, 23, kBlack},
        {20, 7, kWhite}, {9, 12, kBlack}, {39, 12, kBlack}, {8, 12, kWhite}}},
      {"diagonal line omits its end pixel",
       [](HDC dc) {
         MoveToEx(dc, 1, 1, nullptr);
         LineTo(dc, 6, 6);
       },
       {1, 1, 6, 6},
       {{1, 1, kBlack}, {5, 5, kBlack}, {6, 6, kWhite}}},
      {"3-px pen is solid and centred",
       [](HDC dc) {
         // Dashed styles apply to one-pixel pens; at width 3 CreatePen gives a solid line. The
         // probe at x 25 tests this, as an 18/6 dash starting at 4 would have its gap at x 22..27.
         HPEN pen = CreatePen(PS_DASH, 3, kBlue);
         HGDIOBJ old = SelectObject(dc, pen);
         MoveToEx(dc, 4, 10, nullptr);
         // Rows 9..11 are centred on y 10. Round caps reach one pixel past both ends, so the
         // bounds are x 3..31 for a line from 4 to 30.
         LineTo(dc, 30, 10);
         SelectObject(dc, old);
         DeleteObject(pen);
       },
       {3, 9, 32, 12},
       {{15, 9, kBlue}, {15, 10, kBlue}, {15, 11, kBlue}, {15, 8, kWhite}, {15, 12, kWhite},
        {25, 10, kBlue}}},
      {"polygon fills its interior and outlines its edges",
       [](HDC dc) {
         WithPenAndBrush(dc, [](HDC d) {
           // Polygon's outline runs through the vertices themselves, so column and row 12 are
           // drawn and the bounds end at 13. Rectangle with the same corners would stop at 11.
           POINT pts[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
           Polygon(d, pts, 4);
         });
       },
       {2, 2, 13, 13},
       {{2, 2, kBlack}, {12, 12, kBlack}, {7, 7, kRed}}},
      {"far-away vertices draw only what the canvas shows",
       [](HDC dc) {
         WithPenAndBrush(dc, [](HDC d) {
           HGDIOBJ old = SelectObject(d, GetStockObject(NULL_PEN));
           POINT pts[] = {{5, -1000000000}, {20, -1000000000}, {20, 1000000000}, {5, 1000000000}};
           Polygon(d, pts, 4);
           SelectObject(d, old);
           MoveToEx(d, 30, 3, nullptr);
           // The line moves one row over almost two billion columns, so within the canvas it stays
           // on row 3.
           LineTo(d, 2000000000, 4);
         });
       },
       {5, 0, 40, 24},
       {{5, 0, kRed}, {19, 23, kRed}, {20, 10, kWhite}, {30, 3, kBlack}, {39, 3, kBlack}, {39, 4, kWhite}}},
      {"an ellipse far larger than the canvas fills what it covers",
       [](HDC dc) {
         WithPenAndBrush(dc, [](HDC d) { Ellipse(d, -200000000, -100000000, 200000000, 100000000); });
       },
       {0, 0, 40, 24},
       {{0, 0, kRed}, {39, 23, kRed}}},
      {"clip rect limits a fill",
       [](HDC dc) {
         IntersectClipRect(dc, 4, 4, 8, 8);
         RECT r{0, 0, 20, 20};
         HBRUSH b = CreateSolidBrush(kRed);
         FillRect(dc, &r, b);
         DeleteObject(b);
         SelectClipRgn(dc, nullptr);
       },
       {4, 4, 8, 8},
       {{4, 4, kRed}, {7, 7, kRed}}},
      {"excluded rect stays untouched",
       [](HDC dc) {
         // The bounds are the same as for an unclipped fill; the hole shows up in the probe at (5,
         // 5) alone.
         ExcludeClipRect(dc, 4, 4, 8, 8);
         RECT r{2, 2, 10, 10};
         HBRUSH b = CreateSolidBrush(kRed);
         FillRect(dc, &r, b);
         DeleteObject(b);
         SelectClipRgn(dc, nullptr);
       },
       {2, 2, 10, 10},
       {{2, 2, kRed}, {5, 5, kWhite}, {8, 8, kRed}}},
      {"viewport origin moves drawing",
       [](HDC dc) {
         SetViewportOrgEx(dc, 5, 6, nullptr);
         RECT r{0, 0, 2, 2};
         HBRUSH b = CreateSolidBrush(kRed);
         FillRect(dc, &r, b);
         DeleteObject(b);
         SetViewportOrgEx(dc, 0, 0, nullptr);
       },
       {5, 6, 7, 8},
       {{5, 6, kRed}}},
      {"xor pen inverts twice to nothing",
       [](HDC dc) {
         SetROP2(dc, R2_XORPEN);
         HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
         HGDIOBJ old = SelectObject(dc, pen);
         MoveToEx(dc, 0, 3, nullptr);
         // XOR with white turns the white background black over x 0..7; the second line turns x
         // 4..7 white again. The expected bounds end at 4, so Drawn() counts pixels that differ
         // from the background, not pixels that were written.
         LineTo(dc, 8, 3);
         MoveToEx(dc, 4, 3, nullptr);
         LineTo(dc, 8, 3);
         SelectObject(dc, old);
         DeleteObject(pen);
         SetROP2(dc, R2_COPYPEN);
       },
       {0, 3, 4, 4},
       {{0, 3, kBlack}, {3, 3, kBlack}, {4, 3, kWhite}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(40, 24);
    c.draw(canvas.dc());
    EXPECT_EQ(Str(canvas.Drawn()), Str(c.drawn));
    for (const Probe& p : c.probes) {
      EXPECT_EQ(canvas.At(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
    }
  }
}

// Repeats the runs, alternating '#' and '.', and cuts the result to len. Pattern({3, 3}, 8)
// appends six characters twice and returns "###...##". Every repeat starts with '#', so an odd
// number of runs would put two '#' runs side by side. The runs must add up to more than zero, or
// the loop would not end.
std::string Pattern(std::initializer_list<int> runs, int len) {
  std::string s;
  while (static_cast<int>(s.size()) < len) {
    bool on = true;
    for (int r : runs) {
      s.append(r, on ? '#' : '.');
      on = !on;
    }
  }
  return s.substr(0, len);
}

TEST(PixelRules, DashStylesFollowTheirPatterns) {
  const DWORD user[] = {2, 1, 4, 3};
  struct Case {
    const char* name;
    int style;
    std::string expected;
  } cases[] = {
      {"solid", PS_SOLID, std::string(60, '#')},
      {"dash 18/6", PS_DASH, Pattern({18, 6}, 60)},
      {"dot 3/3", PS_DOT, Pattern({3, 3}, 60)},
      {"dashdot 9/6/3/6", PS_DASHDOT, Pattern({9, 6, 3, 6}, 60)},
      {"alternate 1/1", PS_ALTERNATE, Pattern({1, 1}, 60)},
      {"user style", PS_USERSTYLE, Pattern({2, 1, 4, 3}, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(70, 4);
    HPEN pen;
    if (c.style == PS_USERSTYLE) {
      LOGBRUSH lb{BS_SOLID, kBlack, 0};
      pen = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, user);
    } else {
      pen = CreatePen(c.style, 1, kBlack);
    }
    SetBkMode(canvas.dc(), TRANSPARENT);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 60, 1);
    // The line covers x 0..59 and 61 pixels are read: the added '.' checks that the end pixel at
    // 60 is left out for dashed pens too.
    EXPECT_EQ(canvas.Row(1, 0, 61, kBlack), c.expected + ".");
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
  }
}

TEST(PixelRules, DashPatternRunsOnAcrossAPolylineLeavingTheCanvas) {
  Canvas canvas(30, 4);
  HPEN pen = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  SetBkMode(canvas.dc(), TRANSPARENT);
  // Five pixels out of view, then a run along row 1 whose pixel x = 0 is the polyline's
  // eleventh: the dots continue from there, not from the pattern's start.
  POINT pts[] = {{-1, 2}, {-5, 2}, {-5, 1}, {12, 1}};
  Polyline(canvas.dc(), pts, 4);
  // Pixel x = 0 has index 10 along the path, and 10 mod 6 = 4 falls in the gap part of the 3/3
  // pattern. Index 11 is gap as well, so dots resume at x = 2.
  EXPECT_EQ(canvas.Row(1, 0, 12, kBlack), "..###...###.");
  SelectObject(canvas.dc(), old);
  DeleteObject(pen);
}

TEST(PixelRules, OpaqueBackgroundFillsDashGaps) {
  Canvas canvas(30, 4);
  HPEN pen = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), kRed);
  MoveToEx(canvas.dc(), 0, 1, nullptr);
  LineTo(canvas.dc(), 12, 1);
  EXPECT_EQ(canvas.Row(1, 0, 12, kBlack), "###...###...");
  EXPECT_EQ(canvas.Row(1, 0, 12, kRed), "...###...###");
  SelectObject(canvas.dc(), old);
  DeleteObject(pen);
}

// Channel of a premultiplied pixel.
int Ch(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

TEST(PixelRules, AlphaBlendConstantAndPerPixel) {
  struct Case {
    const char* name;
    uint32_t src;  // premultiplied ARGB
    BYTE constant;
    BYTE format;
    int r, g, b;  // expected over white
  } cases[] = {
      {"constant half of opaque red", 0xFFFF0000u, 128, 0, 255, 127, 127},
      {"constant zero leaves target", 0xFFFF0000u, 0, 0, 255, 255, 255},
      {"per-pixel half red", 0x80800000u, 255, AC_SRC_ALPHA, 255, 127, 127},
      {"per-pixel transparent", 0x00000000u, 255, AC_SRC_ALPHA, 255, 255, 255},
      {"per-pixel opaque blue", 0xFF0000FFu, 255, AC_SRC_ALPHA, 0, 0, 255},
      {"both: quarter red", 0x80800000u, 128, AC_SRC_ALPHA, 255, 191, 191},
  };
  // A channel is source times constant/255, plus target times (1 - resulting alpha). For the last
  // row alpha is 128 * 128 / 255, about 64: red gives 64 + 191 = 255, green and blue 0 + 191.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas src(4, 4, "src");
    // Written straight into the bits because GDI colours carry no alpha; 16 is the 4x4 pixel
    // count.
    std::fill(src.bits(), src.bits() + 16, c.src);
    Canvas dst(8, 8);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, c.constant, c.format};
    ASSERT_TRUE(AlphaBlend(dst.dc(), 2, 2, 4, 4, src.dc(), 0, 0, 4, 4, bf));
    uint32_t p = dst.Raw(3, 3);
    EXPECT_NEAR(Ch(p, 16), c.r, 1);
    EXPECT_NEAR(Ch(p, 8), c.g, 1);
    EXPECT_NEAR(Ch(p, 0), c.b, 1);
    EXPECT_EQ(Ch(p, 24), 255);
    EXPECT_EQ(dst.At(1, 1), kWhite);
    EXPECT_EQ(dst.At(6, 6), kWhite);
  }
}

TEST(PixelRules, StretchBltNearestAndBitBltCopy) {
  Canvas src(2, 2, "src");
  SetPixel(src.dc(), 0, 0, kRed);
  SetPixel(src.dc(), 1, 1, kBlue);
  Canvas dst(10, 10);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), kRed);
  EXPECT_EQ(dst.At(1, 1), kRed);
  EXPECT_EQ(dst.At(2, 2), kBlue);
  EXPECT_EQ(dst.At(3, 3), kBlue);
  EXPECT_EQ(dst.At(2, 0), kWhite);
  ASSERT_TRUE(BitBlt(dst.dc(), 6, 6, 2, 2, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(6, 6), kRed);
  EXPECT_EQ(dst.At(7, 7), kBlue);
  // The blue pixel at (7, 7) sets the far corner. White pixels copied from the source do not
  // extend the bounds.
  EXPECT_EQ(Str(dst.Drawn()), "(0,0,8,8)");
}

TEST(PixelRules, BitBltCopiesRowsAcrossSurfacesWithinTheClipAndReadsOutsideAsTransparent) {
  Canvas src(3, 3, "src");
  RECT all{0, 0, 3, 3};
  FillRect(src.dc(), &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  SetPixel(src.dc(), 0, 0, kRed);
  Canvas dst(10, 10);
  // The source rectangle starts one pixel above and left of the source surface.
  ASSERT_TRUE(BitBlt(dst.dc(), 2, 2, 4, 4, src.dc(), -1, -1, SRCCOPY));
  // Destination (x, y) reads source (x - 3, y - 3), so row 2 and column 2 fall outside the source
  // and are overwritten with zero. Raw() is needed here to tell transparent black from opaque
  // black.
  EXPECT_EQ(dst.Raw(2, 2), 0u);
  EXPECT_EQ(dst.Raw(5, 2), 0u);  // the row above the source
  EXPECT_EQ(dst.Raw(2, 5), 0u);  // the column left of it
  EXPECT_EQ(dst.At(3, 3), kRed);
  EXPECT_EQ(dst.At(5, 5), RGB(128, 128, 128));
  EXPECT_EQ(dst.At(6, 6), kWhite);  // beyond the copied rectangle
  // A clip region limits the copy.
  HRGN clip = CreateRectRgn(0, 0, 7, 7);
  SelectClipRgn(dst.dc(), clip);
  // SelectClipRgn copies the region into the DC, so the handle can be deleted at once.
  DeleteObject(clip);
  ASSERT_TRUE(BitBlt(dst.dc(), 6, 6, 3, 3, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(6, 6), kRed);
  EXPECT_EQ(dst.Raw(7, 7), 0xFFFFFFFFu);  // still white: outside the clip
  // Within one surface the copy may overlap itself.
  Canvas same(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(same.dc(), x, 0, RGB(x * 10, 0, 0));
  // The copy moves pixels right by one within the same memory. A plain left-to-right loop would
  // read what it had just written and spread pixel 0 to the end; the expected 40 at x = 5 is the
  // old value of x = 4.
  ASSERT_TRUE(BitBlt(same.dc(), 1, 0, 5, 1, same.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(same.At(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(same.At(5, 0), RGB(40, 0, 0));
}

TEST(PixelRules, GdiWritesOpaquePixels) {
  Canvas c(4, 4);
  BITMAPINFO bi{};
  // The negative height makes the bitmap top-down, so index 0 is the top left pixel and index 3
  // the last one of the first row.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0u);  // a new DIB is transparent black
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT r{0, 0, 2, 2};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0xFF808080u);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[3], 0u);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
