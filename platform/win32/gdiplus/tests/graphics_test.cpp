/*
 * Draws with the GDI+ API into small off-screen bitmaps and checks the result by reading single
 * pixels, by measuring text, or by inspecting the operations a recorder captured. Shapes, clips
 * and transforms run through a table whose cases pair a draw callback with the pixels it must and
 * must not touch. Text tests switch on box fonts first, which gives glyphs fixed cells and lets
 * positions be checked as exact numbers. The device-context test combines both methods: recorded
 * operations inside a block, then pixels once the Graphics is gone.
 */
#include <gtest/gtest.h>

#include <functional>

#include <gdiplus.h>

#include "platform/gdi.h"
#include "platform/gdi_recorder.h"

namespace {

using namespace Gdiplus;

// Both colours are fully opaque, so a pixel painted without blending reads back as exactly this
// value and can be compared with ==.
constexpr ARGB kRed = 0xFFFF0000u;
constexpr ARGB kBlue = 0xFF0000FFu;

// A failed read is reported without stopping the test, and the caller still gets a colour to
// compare.
ARGB At(Bitmap& b, int x, int y) {
  Color c;
  EXPECT_EQ(b.GetPixel(x, y, &c), Ok);
  return c.GetValue();
}

struct Probe {
  int x, y;
  bool painted;
};

TEST(GdiplusGraphics, ShapeTable) {
  struct Case {
    const char* name;
    std::function<void(Graphics&)> draw;
    std::vector<Probe> probes;
  } cases[] = {
      {"fill rectangle covers [x, x+w)",
       [](Graphics& g) {
         SolidBrush b{Color(kRed)};
         // Covers columns 2..6 and rows 2..5: the far edges 2+5=7 and 2+4=6 are exclusive, so
         // (6,5) is the last painted corner.
         g.FillRectangle(&b, 2, 2, 5, 4);
       },
       {{2, 2, true}, {6, 5, true}, {7, 5, false}, {6, 6, false}, {1, 2, false}}},
      {"1-px line on its row",
       [](Graphics& g) {
         Pen p(Color(kRed), 1);
         // The probes stay clear of both end points, so the case does not depend on how the line's
         // ends are drawn.
         g.DrawLine(&p, 2, 5, 12, 5);
       },
       {{3, 5, true}, {11, 5, true}, {6, 4, false}, {6, 6, false}}},
      {"pie sweeps clockwise from +x",
       [](Graphics& g) {
         SolidBrush b{Color(kRed)};
         // The centre is (10,10) and y grows downwards, so 0 to 90 degrees is the lower right
         // quarter. One probe sits in each quarter, and only (14,14) may be red.
         g.FillPie(&b, 0, 0, 20, 20, 0, 90);
       },
       {{14, 14, true}, {14, 5, false}, {5, 14, false}, {5, 5, false}}},
      {"ellipse inside its bounds",
       [](Graphics& g) {
         SolidBrush b{Color(kRed)};
         g.FillEllipse(&b, 2, 2, 16, 10);
       },
       {{10, 7, true}, {2, 2, false}, {17, 11, false}, {10, 12, false}, {18, 7, false}}},
      {"curve passes through its points",
       [](Graphics& g) {
         Pen p(Color(kRed), 1);
         PointF pts[] = {PointF(2, 10), PointF(10, 3), PointF(18, 10)};
         // The middle point (10,3) is the peak. (10,10) lies on the straight line between the two
         // ends and must stay empty, since the curve is neither closed nor filled.
         g.DrawCurve(&p, pts, 3, 0.5f);
       },
       {{10, 3, true}, {2, 10, true}, {10, 10, false}}},
      {"rect clip limits a fill",
       [](Graphics& g) {
         // Lets through columns and rows 4..6 only, although the fill spans 0..19.
         g.SetClip(RectF(4, 4, 3, 3));
         SolidBrush b{Color(kRed)};
         g.FillRectangle(&b, 0, 0, 20, 20);
       },
       {{4, 4, true}, {6, 6, true}, {7, 7, false}, {3, 4, false}}},
      {"path clip limits a fill",
       [](Graphics& g) {
         GraphicsPath path;
         path.AddEllipse(0.0f, 0.0f, 20.0f, 20.0f);
         g.SetClip(&path);
         SolidBrush b{Color(kRed)};
         g.FillRectangle(&b, 0, 0, 20, 20);
       },
       {{10, 10, true}, {0, 0, false}, {19, 19, false}}},
      {"transform moves drawing",
       [](Graphics& g) {
         // Moves the 2x2 square at the origin to columns 10..11 and rows 5..6.
         g.TranslateTransform(10, 5);
         SolidBrush b{Color(kRed)};
         g.FillRectangle(&b, 0, 0, 2, 2);
       },
       {{10, 5, true}, {11, 6, true}, {0, 0, false}, {12, 5, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bitmap and Graphics for each case keep clips, transforms and pixels from leaking
    // into the next one.
    Bitmap bmp(24, 24);
    Graphics g(&bmp);
    c.draw(g);
    for (const Probe& p : c.probes) {
      // The match is exact, so a partly covered or blended pixel counts as not painted.
      EXPECT_EQ(At(bmp, p.x, p.y) == kRed, p.painted) << p.x << "," << p.y;
    }
  }
}

TEST(GdiplusGraphics, DashStylesScaleWithTheWidth) {
  struct Case {
    // Dash lengths are multiples of the pen width. At width 2 a dash is 3 widths (6 pixels), a dot
    // is 1 (2 pixels) and a gap is 1 (2 pixels), so dash-dot repeats every 12 pixels and fits
    // twice into 24.
    DashStyle style;
    const char* row;
  } cases[] = {
      {DashStyleSolid, "########################"},
      {DashStyleDash, "######..######..######.."},
      {DashStyleDot, "##..##..##..##..##..##.."},
      {DashStyleDashDot, "######..##..######..##.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Bitmap bmp(30, 6);
    Graphics g(&bmp);
    Pen pen(Color(kRed), 2);
    pen.SetDashStyle(c.style);
    // Pixel centres lie on whole coordinates, so starting at -0.5 puts the dash boundaries on
    // pixel edges. A width of 2 around y 2.5 spans 1.5 to 3.5, which fills rows 2 and 3; row 2 is
    // the one sampled.
    g.DrawLine(&pen, -0.5f, 2.5f, 24.0f - 0.5f, 2.5f);
    std::string row;
    for (int x = 0; x < 24; ++x) row += At(bmp, x, 2) == kRed ? '#' : '.';
    EXPECT_EQ(row, c.row);
  }
}

TEST(GdiplusGraphics, SmoothingModeControlsAntialiasing) {
  for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    Bitmap bmp(20, 20);
    Graphics g(&bmp);
    g.SetSmoothingMode(mode);
    SolidBrush b{Color(kRed)};
    g.FillEllipse(&b, 1.0f, 1.0f, 17.0f, 17.0f);
    int partial = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        Color c;
        bmp.GetPixel(x, y, &c);
        // Only edge pixels with partial coverage get an alpha strictly between 0 and 255.
        if (c.GetA() != 0 && c.GetA() != 255) ++partial;
      }
    }
    if (mode == SmoothingModeNone) EXPECT_EQ(partial, 0);
    else EXPECT_GT(partial, 8);
  }
}

TEST(GdiplusGraphics, LinearGradientRunsBetweenItsColours) {
  Bitmap bmp(100, 4);
  Graphics g(&bmp);
  // The gradient spans the same 100 pixels as the fill, so column x is about x/100 of the way to
  // blue: column 50 has roughly 127 of each, and column 99 about 252 blue, hence the limit of 250.
  LinearGradientBrush b(RectF(0, 0, 100, 4), Color(kRed), Color(kBlue), LinearGradientModeHorizontal);
  g.FillRectangle(&b, 0, 0, 100, 4);
  Color left, mid, right;
  bmp.GetPixel(0, 1, &left);
  bmp.GetPixel(50, 1, &mid);
  bmp.GetPixel(99, 1, &right);
  EXPECT_GT(left.GetR(), 250);
  EXPECT_LT(left.GetB(), 5);
  EXPECT_NEAR(mid.GetR(), 127, 4);
  EXPECT_NEAR(mid.GetB(), 127, 4);
  EXPECT_GT(right.GetB(), 250);
}

TEST(GdiplusGraphics, DrawsIntoADcAndIsRecorded) {
  platform::gdi::SetBoxFontMode(true);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 40, 30);
  platform::gdi::SetBitmapTag(bmp, "chart");
  // The previous bitmap is kept because GDI cannot delete a bitmap that is still selected into a
  // DC; it is selected back before DeleteObject.
  HGDIOBJ old = SelectObject(dc, bmp);
  {
    platform::gdi::Recorder rec;
    Graphics g(dc);
    SolidBrush fill(Color(128, 255, 0, 0));
    g.FillRectangle(&fill, 5, 6, 10, 4);
    Font font(L"Arial", 12, FontStyleRegular, UnitPixel);
    SolidBrush text{Color(kBlue)};
    g.DrawString(L"ab", -1, &font, PointF(1, 15), StringFormat::GenericTypographic(), &text);
    // This is a copy, so it stays usable after the recorder is cleared below.
    auto ops = rec.ops();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, "gp_fill_path");
    EXPECT_EQ(ops[0].target, "bitmap:chart");
    EXPECT_EQ(ops[0].rect.left, 5);
    EXPECT_EQ(ops[0].rect.top, 6);
    EXPECT_EQ(ops[0].rect.right, 15);
    EXPECT_EQ(ops[0].rect.bottom, 10);
    EXPECT_EQ(ops[0].alpha, 128);
    EXPECT_EQ(ops[1].kind, "gp_string");
    EXPECT_EQ(ops[1].text, L"ab");
    // A polygon records its corners, moved with the transform, in device pixels.
    rec.Clear();
    g.TranslateTransform(2, 1);
    const PointF corners[] = {PointF(30, 2), PointF(26, 12), PointF(36, 12)};
    g.FillPolygon(&fill, corners, 3);
    // The corners were already converted to device pixels when recorded, so resetting the
    // transform does not change them.
    g.ResetTransform();
    ASSERT_EQ(rec.ops().size(), 1u);
    const std::vector<POINT> want = {POINT{32, 3}, POINT{28, 13}, POINT{38, 13}};
    ASSERT_EQ(rec.ops()[0].points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(rec.ops()[0].points[i].x, want[i].x) << i;
      EXPECT_EQ(rec.ops()[0].points[i].y, want[i].y) << i;
    }
  }
  // Half-transparent red over transparent black, premultiplied: the pixel reads back as red.
  EXPECT_EQ(GetPixel(dc, 5, 6), RGB(128, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 6), RGB(0, 0, 0));
  // Box glyphs: "a" at x = 1..5, rows 16..25.
  EXPECT_EQ(GetPixel(dc, 1, 16), RGB(0, 0, 255));
  // Column 6 is the gap after "a": each cell is 6 wide with 5 painted, so "b" starts at column 7.
  EXPECT_EQ(GetPixel(dc, 6, 16), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(GdiplusText, MeasureStringInBoxMode) {
  platform::gdi::SetBoxFontMode(true);
  Bitmap bmp(10, 10);
  Graphics g(&bmp);
  Font font(L"微软雅黑", 12, FontStyleRegular, UnitPixel);
  StringFormat far_format, centre_format;
  far_format.SetAlignment(StringAlignmentFar);
  centre_format.SetAlignment(StringAlignmentCenter);
  // Box glyphs at 12 pixels advance 6 for a Latin letter and 12 for a Chinese one, and a line is
  // 14 high, so the first text is 6+6+12=24 wide. A zero-sized layout sets no limit. In 40 pixels
  // "aa bb" takes 30, and adding " cc" would need 48, so it wraps. Padding adds 2 on each side:
  // 12+4=16, placed at 40-16=24 for far and 24/2=12 for centre.
  struct Case {
    const wchar_t* text;
    RectF layout;
    const StringFormat* format;
    RectF expected;
    int lines;
  } cases[] = {
      {L"ab中", RectF(0, 0, 0, 0), StringFormat::GenericTypographic(), RectF(0, 0, 24, 14), 1},
      {L"ab\ncd", RectF(3, 4, 0, 0), StringFormat::GenericTypographic(), RectF(3, 4, 12, 28), 2},
      {L"aa bb cc", RectF(0, 0, 40, 100), StringFormat::GenericTypographic(), RectF(0, 0, 30, 28), 2},
      {L"ab", RectF(0, 0, 0, 0), nullptr, RectF(0, 0, 16, 14), 1},  // default format pads em/6
      {L"ab", RectF(0, 0, 40, 20), &far_format, RectF(24, 0, 16, 14), 1},  // padded alike when
      {L"ab", RectF(0, 0, 40, 20), &centre_format, RectF(12, 0, 16, 14), 1},  // aligned elsewhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines);
    RectF out;
    INT lines = 0;
    ASSERT_EQ(g.MeasureString(c.text, -1, &font, c.layout, c.format, &out, nullptr, &lines), Ok);
    EXPECT_FLOAT_EQ(out.X, c.expected.X);
    EXPECT_FLOAT_EQ(out.Y, c.expected.Y);
    EXPECT_FLOAT_EQ(out.Width, c.expected.Width);
    EXPECT_FLOAT_EQ(out.Height, c.expected.Height);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(GdiplusText, EllipsisTrimmingCutsWhatDoesNotFit) {
  platform::gdi::SetBoxFontMode(true);
  Bitmap bmp(80, 20);
  Graphics g(&bmp);
  Font font(L"Arial", 12, FontStyleRegular, UnitPixel);
  StringFormat fmt(StringFormatFlagsNoWrap | StringFormatFlagsLineLimit);
  fmt.SetTrimming(StringTrimmingEllipsisCharacter);
  SolidBrush brush{Color(kRed)};
  platform::gdi::Recorder rec;
  // Six cells of 6 pixels make 36 and a seventh would need 42, so three letters and three dots are
  // what fits into 40.
  g.DrawString(L"abcdefghij", -1, &font, RectF(0, 0, 40, 20), &fmt, &brush);
  ASSERT_EQ(rec.ops().size(), 1u);
  EXPECT_EQ(rec.ops()[0].text, L"abc...");
  fmt.SetTrimming(StringTrimmingNone);
  g.DrawString(L"abcdefghij", -1, &font, RectF(0, 0, 40, 20), &fmt, &brush);
  // Without trimming the whole text is recorded even though it is wider than the layout. The
  // recorder was not cleared, so this draw is the second entry.
  EXPECT_EQ(rec.ops()[1].text, L"abcdefghij");
}

TEST(GdiplusText, CentredStringAndStringPathBounds) {
  platform::gdi::SetBoxFontMode(true);
  Bitmap bmp(40, 20);
  Graphics g(&bmp);
  Font font(L"Arial", 12, FontStyleRegular, UnitPixel);
  StringFormat fmt(StringFormatFlagsLineLimit);
  fmt.SetTrimming(StringTrimmingNone);
  fmt.SetAlignment(StringAlignmentCenter);
  fmt.SetLineAlignment(StringAlignmentCenter);
  SolidBrush brush{Color(kRed)};
  g.DrawString(L"ab", -1, &font, RectF(0, 0, 40, 20), &fmt, &brush);
  // Width 12 centred in 40 -> x 14; height 14 centred in 20 -> y 3; glyph rows 4..13.
  EXPECT_EQ(At(bmp, 14, 4), kRed);
  EXPECT_NE(At(bmp, 13, 4), kRed);
  // The last painted column of "b": 14 + 6 for the first cell + 4.
  EXPECT_EQ(At(bmp, 24, 13), kRed);
  EXPECT_NE(At(bmp, 14, 3), kRed);

  GraphicsPath path;
  FontFamily family(L"Arial");
  // Bounds follow the glyph outlines, not the cells: 6+5=11 wide without the trailing gap, and 10
  // high starting one row down.
  path.AddString(L"ab", -1, &family, FontStyleRegular, 12, PointF(0, 0), StringFormat::GenericTypographic());
  RectF bounds;
  path.GetBounds(&bounds);
  EXPECT_FLOAT_EQ(bounds.X, 0);
  EXPECT_FLOAT_EQ(bounds.Y, 1);
  EXPECT_FLOAT_EQ(bounds.Width, 11);
  EXPECT_FLOAT_EQ(bounds.Height, 10);
}

TEST(GdiplusImage, LoadFailuresAndScaledDraw) {
  EXPECT_EQ(Bitmap(L"/nonexistent/dir/x.png").GetLastStatus(), FileNotFound);
  const char junk[] = "not an image at all";
  // Undecodable data still yields an object, which the caller owns; the failure shows only in its
  // status.
  std::unique_ptr<Bitmap> bad(Bitmap::FromMemory(junk, sizeof junk));
  EXPECT_EQ(bad->GetLastStatus(), UnknownImageFormat);

  Bitmap src(2, 2);
  src.SetPixel(0, 0, Color(kRed));
  src.SetPixel(1, 1, Color(kBlue));
  Bitmap dst(8, 8);
  Graphics g(&dst);
  // Nearest neighbour keeps source colours unmixed. Each source pixel becomes a 2x2 block, so
  // (0,0) fills 2..3 and (1,1) fills 4..5 on both axes.
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  ASSERT_EQ(g.DrawImage(&src, 2, 2, 4, 4), Ok);
  EXPECT_EQ(At(dst, 2, 2), kRed);
  EXPECT_EQ(At(dst, 3, 3), kRed);
  EXPECT_EQ(At(dst, 4, 4), kBlue);
  EXPECT_EQ(At(dst, 5, 5), kBlue);
  EXPECT_EQ(At(dst, 1, 1), 0u);
  EXPECT_EQ(At(dst, 6, 6), 0u);
  HBITMAP h = nullptr;
  // The given background shows through where the bitmap is transparent, so the untouched (0,0)
  // turns white. The handle belongs to the caller and is deleted below, after it has left the DC.
  ASSERT_EQ(dst.GetHBITMAP(Color(255, 255, 255), &h), Ok);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, h);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(h);
}

}  // namespace
