/*
 * Checks text measuring and drawing through exact pixel bounds, recorded strings and rewritten
 * buffers. Most tests use the box font, whose fixed advances let each expected number be worked
 * out by hand. The RealFontText tests turn that mode off, compare within tolerances or against a
 * reference canvas, and turn it on again at the end. The mode outlives a single test, so tests
 * that depend on it set it before they create their font.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

using gdi_test::Canvas;
using gdi_test::Str;

// Box font at em 12: half-width advance 6, full-width 12, ascent 11, descent 3, line 14.
// A glyph box covers [x, x + advance - 1) x [top + 1, top + 11); the & underline is row top + 12.
class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gdi::SetBoxFontMode(true);
    // A negative height asks for an em of 12 px; a positive one would ask for the height of the
    // whole cell.
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"微软雅黑");
  }
  // Canvases are locals of the test bodies, so they are gone before the font is deleted.
  void TearDown() override { DeleteObject(font_); }
  HFONT font_;
};

TEST_F(DrawTextTest, MetricsOfTheBoxFont) {
  Canvas c(10, 10);
  SelectObject(c.dc(), font_);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmAscent, 11);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmHeight, 14);
  SIZE sz;
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), L"ab中ｱ", 4, &sz));
  EXPECT_EQ(sz.cx, 6 + 6 + 12 + 6);  // halfwidth katakana is half width
  EXPECT_EQ(sz.cy, 14);
}

// Expected bounds follow from the box font. "ab" is 12 px wide, so centred in 100 it starts at
// (100 - 12) / 2 = 44 and its ink ends at 44 + 12 - 1 = 55. A default tab stop is 8 * 6 = 48, so
// the b after it covers 48 to 53; with a tab length of 3 it covers 18 to 23. In word breaking at
// width 40, "aa bb" takes 30 and adding " cc" would take 48, which gives two lines.
TEST_F(DrawTextTest, FlagTable) {
  struct Case {
    const wchar_t* text;
    UINT format;
    RECT rc;
    const char* drawn;     // bounds of drawn pixels, or of the rect after DT_CALCRECT
    // Distance from the top of the given rect to the bottom of the text. Centred in a height of
    // 40, a line starts at (40 - 14) / 2 = 13 and the result is 13 + 14 = 27; at the bottom it is
    // 40.
    int ret;
  } cases[] = {
      // Alignments.
      {L"ab", DT_LEFT | DT_TOP, {0, 0, 100, 40}, "(0,1,11,11)", 14},
      {L"ab", DT_CENTER, {0, 0, 100, 40}, "(44,1,55,11)", 14},
      {L"ab", DT_RIGHT, {0, 0, 100, 40}, "(88,1,99,11)", 14},
      {L"ab", DT_SINGLELINE | DT_VCENTER, {0, 0, 100, 40}, "(0,14,11,24)", 27},
      {L"ab", DT_SINGLELINE | DT_BOTTOM, {0, 0, 100, 40}, "(0,27,11,37)", 40},
      {L"ab", DT_SINGLELINE | DT_CENTER | DT_VCENTER, {10, 10, 50, 30}, "(24,14,35,24)", 17},
      // Lines.
      {L"a\nb", DT_LEFT, {0, 0, 100, 40}, "(0,1,5,25)", 28},
      {L"a\r\nbb", DT_RIGHT, {0, 0, 100, 40}, "(88,1,99,25)", 28},
      {L"a\nb", DT_SINGLELINE, {0, 0, 100, 40}, "(0,1,11,11)", 14},
      // Clipping to the rect unless DT_NOCLIP.
      {L"abcdef", DT_SINGLELINE, {0, 0, 20, 40}, "(0,1,20,11)", 14},
      {L"abcdef", DT_SINGLELINE | DT_NOCLIP, {0, 0, 20, 40}, "(0,1,35,11)", 14},
      // Tabs expand to 8 average characters.
      {L"a\tb", DT_EXPANDTABS, {0, 0, 100, 40}, "(0,1,53,11)", 14},
      {L"a\tb", DT_EXPANDTABS | DT_TABSTOP | (3 << 8), {0, 0, 100, 40}, "(0,1,23,11)", 14},
      // A tab length of 8 shares DT_NOPREFIX's bit, yet & still marks a prefix.
      {L"&a\tb", DT_EXPANDTABS | DT_TABSTOP | (8 << 8), {0, 0, 100, 40}, "(0,1,53,13)", 14},
      // Prefixes.
      {L"&File", DT_LEFT, {0, 0, 100, 40}, "(0,1,23,13)", 14},
      {L"&File", DT_NOPREFIX, {0, 0, 100, 40}, "(0,1,29,11)", 14},
      {L"&File", DT_HIDEPREFIX, {0, 0, 100, 40}, "(0,1,23,11)", 14},
      {L"&File", DT_PREFIXONLY, {0, 0, 100, 40}, "(0,12,6,13)", 14},
      {L"a&&b", DT_LEFT, {0, 0, 100, 40}, "(0,1,17,11)", 14},
      // DT_CALCRECT: the rect grows or shrinks to the text.
      {L"abc", DT_CALCRECT | DT_SINGLELINE, {5, 5, 100, 100}, "(5,5,23,19)", 14},
      {L"", DT_CALCRECT | DT_SINGLELINE, {5, 5, 100, 100}, "(5,5,5,19)", 14},
      {L"aa bb cc", DT_CALCRECT | DT_WORDBREAK, {0, 0, 40, 0}, "(0,0,30,28)", 28},
      {L"中文字符", DT_CALCRECT | DT_WORDBREAK, {0, 0, 30, 0}, "(0,0,24,28)", 28},
      {L"abcdefgh", DT_CALCRECT | DT_WORDBREAK, {0, 0, 30, 0}, "(0,0,48,14)", 14},
      {L"abcdefgh", DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL, {0, 0, 30, 0}, "(0,0,30,28)", 28},
      {L"x\n\ny", DT_CALCRECT, {0, 0, 0, 0}, "(0,0,6,42)", 42},
      {L"&&a&b", DT_CALCRECT | DT_SINGLELINE, {0, 0, 0, 0}, "(0,0,18,14)", 14},
      // Word break draws each line.
      {L"aa bb cc", DT_WORDBREAK, {0, 0, 40, 40}, "(0,1,29,25)", 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << std::hex << c.format);
    // A new canvas per case keeps earlier ink out of the bounds, and it is larger than the rects
    // so that ink outside them is seen.
    Canvas canvas(120, 60);
    SelectObject(canvas.dc(), font_);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    // DT_CALCRECT writes its result into the rect, so the call gets a copy of the table entry.
    RECT rc = c.rc;
    EXPECT_EQ(DrawTextW(canvas.dc(), c.text, -1, &rc, c.format), c.ret);
    if (c.format & DT_CALCRECT) {
      EXPECT_EQ(Str(rc), c.drawn);
      EXPECT_EQ(Str(canvas.Drawn()), "(0,0,0,0)");  // measuring draws nothing
    } else {
      EXPECT_EQ(Str(canvas.Drawn()), c.drawn);
    }
  }
}

// The dots take 18 px, and the text before them gets what is left. At width 40 that is 22 px, room
// for three letters of 6 or one wide character of 12. DT_WORD_ELLIPSIS goes back to the end of a
// whole word. DT_PATH_ELLIPSIS keeps the last path part: "c:...\file.txt" is 14 characters and
// fills 84 px exactly, while at 48 px the last part is cut as well.
TEST_F(DrawTextTest, EllipsesFitAndModifyString) {
  struct Case {
    const wchar_t* text;
    UINT format;
    int width;
    const wchar_t* shown;
  } cases[] = {
      {L"abcdefghij", DT_END_ELLIPSIS, 40, L"abc..."},
      {L"abcdefghij", DT_END_ELLIPSIS, 60, L"abcdefghij"},  // fits: unchanged
      {L"aaa bbb ccc", DT_WORD_ELLIPSIS, 50, L"aaa..."},
      {L"c:\\dir\\file.txt", DT_PATH_ELLIPSIS, 84, L"c:...\\file.txt"},
      {L"c:\\dir\\file.txt", DT_PATH_ELLIPSIS, 48, L"...\\f..."},
      {L"中文字符串", DT_END_ELLIPSIS, 40, L"中..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Canvas canvas(120, 30);
    SelectObject(canvas.dc(), font_);
    wchar_t buf[64];
    // DT_MODIFYSTRING writes into the text, so the literal is copied to a buffer with room to
    // spare.
    wcscpy(buf, c.text);
    RECT rc{0, 0, c.width, 20};
    // Lives for one iteration, so it holds only the ops of this case's call.
    platform::gdi::Recorder rec;
    DrawTextW(canvas.dc(), buf, -1, &rc, c.format | DT_SINGLELINE | DT_MODIFYSTRING);
    ASSERT_EQ(rec.ops().Texts().size(), 1u);
    EXPECT_EQ(rec.ops().Texts()[0], c.shown);
    EXPECT_STREQ(buf, c.shown);
    EXPECT_LE(canvas.Drawn().right, c.width);
  }
}

TEST_F(DrawTextTest, DrawTextExAppliesMargins) {
  Canvas canvas(100, 20);
  SelectObject(canvas.dc(), font_);
  SetBkMode(canvas.dc(), TRANSPARENT);
  wchar_t text[] = L"ab";
  // The fields are the structure size, a tab length of 0, the left margin 10, the right margin 20
  // and the drawn length, which the call fills in.
  DRAWTEXTPARAMS p{sizeof(DRAWTEXTPARAMS), 0, 10, 20, 0};
  RECT rc{0, 0, 100, 20};
  // The right margin moves the edge to 80, so the 12 px of text start at 68 and their ink ends at
  // 79.
  DrawTextExW(canvas.dc(), text, -1, &rc, DT_SINGLELINE | DT_RIGHT, &p);
  EXPECT_EQ(Str(canvas.Drawn()), "(68,1,79,11)");  // right edge at 100 - 20
  EXPECT_EQ(p.uiLengthDrawn, 2u);
  RECT calc{0, 0, 0, 0};
  DrawTextExW(canvas.dc(), text, -1, &calc, DT_SINGLELINE | DT_CALCRECT, &p);
  EXPECT_EQ(Str(calc), "(0,0,42,14)");  // 10 + 12 + 20
}

TEST_F(DrawTextTest, ModifyStringNeverWritesPastTheGivenCount) {
  Canvas canvas(60, 20);
  SelectObject(canvas.dc(), font_);
  // "ab" does not fit in 6 px; "..." is longer than the two counted characters.
  wchar_t buf[] = {L'a', L'b', L'#', L'#', L'#', L'#', 0};
  RECT rc{0, 0, 6, 20};
  DrawTextW(canvas.dc(), buf, 2, &rc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  // Two of the three dots take the counted places; the # characters after them show that nothing
  // beyond the count was written.
  EXPECT_EQ(std::wstring(buf), L"..####");
}

TEST_F(DrawTextTest, ModifyStringKeepsTheLinesAfterTheFirst) {
  Canvas canvas(60, 40);
  SelectObject(canvas.dc(), font_);
  wchar_t buf[32];
  wcscpy(buf, L"ab\nabcdefghij");
  RECT rc{0, 0, 40, 40};
  // Without DT_SINGLELINE the newline splits the text. The first line is 12 px and fits in 40, the
  // second is cut to three letters and dots, and both must end up in buf.
  DrawTextW(canvas.dc(), buf, -1, &rc, DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(buf, L"ab\nabc...");
}

TEST_F(DrawTextTest, OpaqueModePaintsTheTextBackground) {
  Canvas canvas(60, 20);
  SelectObject(canvas.dc(), font_);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(255, 0, 0));
  RECT rc{0, 0, 60, 20};
  DrawTextW(canvas.dc(), L"ab", -1, &rc, DT_SINGLELINE);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));   // cell top, above the glyph box
  EXPECT_EQ(canvas.At(11, 13), RGB(255, 0, 0));  // last cell pixel
  // The background covers exactly the text cell, x 0 to 11 and y 0 to 13, so the next column and
  // the next row stay white.
  EXPECT_EQ(canvas.At(12, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(0, 14), RGB(255, 255, 255));
}

// The point (20, 20) is the reference that the alignment refers to. TA_RIGHT starts the 12 px of
// text at 8 and TA_CENTER at 14. TA_BASELINE puts the cell top at 20 - 11 = 9 and TA_BOTTOM at 20
// - 14 = 6, with the ink starting one row lower.
TEST_F(DrawTextTest, TextOutHonoursTextAlign) {
  struct Case {
    UINT align;
    const char* drawn;
  } cases[] = {
      {TA_LEFT | TA_TOP, "(20,21,31,31)"},
      {TA_RIGHT | TA_TOP, "(8,21,19,31)"},
      {TA_CENTER | TA_TOP, "(14,21,25,31)"},
      {TA_LEFT | TA_BASELINE, "(20,10,31,20)"},
      {TA_LEFT | TA_BOTTOM, "(20,7,31,17)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    Canvas canvas(60, 40);
    SelectObject(canvas.dc(), font_);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextAlign(canvas.dc(), c.align);
    TextOutW(canvas.dc(), 20, 20, L"ab", 2);
    EXPECT_EQ(Str(canvas.Drawn()), c.drawn);
  }
}

}  // namespace

namespace {

// With real fonts (Noto CJK through pango) text still measures and draws sensibly.
TEST(RealFontText, CjkTextMeasuresAboutAnEmPerCharacterAndDraws) {
  platform::gdi::SetBoxFontMode(false);
  gdi_test::Canvas canvas(120, 30);
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"微软雅黑");
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SIZE cjk{}, latin{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"浦发银行", 4, &cjk));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"iiii", 4, &latin));
  // Four characters at an em of 16 make 64, give or take the font's own rounding.
  EXPECT_NEAR(cjk.cx, 64, 4);
  // Four half-width cells would come to about half the CJK width, so less than that shows
  // proportional spacing.
  EXPECT_LT(latin.cx, cjk.cx / 2);
  EXPECT_GE(cjk.cy, 16);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT rc{0, 0, 120, 30};
  DrawTextW(canvas.dc(), L"浦发银行", -1, &rc, DT_SINGLELINE | DT_VCENTER);
  RECT drawn = canvas.Drawn();
  EXPECT_GE(drawn.left, 0);
  EXPECT_LE(drawn.right, 66);
  // More than 40 px of ink cannot come from one or two glyphs of 16 px.
  EXPECT_GT(drawn.right - drawn.left, 40);
  // The font must leave the DC before it is deleted.
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
  platform::gdi::SetBoxFontMode(true);
}

// A DC draws text through one cairo context across calls: each call must still clip to its
// own rectangle, antialias by its own font and land on the bitmap selected at the time.
TEST(RealFontText, EachCallClipsAntialiasesAndTargetsAnew) {
  platform::gdi::SetBoxFontMode(false);
  HFONT smooth = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"微软雅黑");
  HFONT sharp = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 3 /* NONANTIALIASED_QUALITY */, 0, L"微软雅黑");
  const UINT format = DT_SINGLELINE | DT_VCENTER;

  // The same text drawn by a fresh DC: what every later call must give.
  gdi_test::Canvas fresh(200, 30);
  SetBkMode(fresh.dc(), TRANSPARENT);
  HGDIOBJ fresh_old = SelectObject(fresh.dc(), smooth);
  // Starts at 100, well clear of the 20 px strip that the other canvas draws into first.
  RECT right_half{100, 0, 200, 30};
  DrawTextW(fresh.dc(), L"浦发银行", -1, &right_half, format);
  SelectObject(fresh.dc(), fresh_old);

  gdi_test::Canvas canvas(200, 30);
  SetBkMode(canvas.dc(), TRANSPARENT);
  // The unsmoothed font and the narrow rect come first, so a clip or antialias setting kept from
  // that call would spoil the next one.
  HGDIOBJ old = SelectObject(canvas.dc(), sharp);
  RECT narrow{0, 0, 20, 30};
  DrawTextW(canvas.dc(), L"浦发银行", -1, &narrow, format);
  EXPECT_LE(canvas.Drawn().right, 20);
  SelectObject(canvas.dc(), smooth);
  DrawTextW(canvas.dc(), L"浦发银行", -1, &right_half, format);
  // Only the right half is compared, because the left still holds the text of the narrow call.
  for (int y = 0; y < 30; ++y) {
    for (int x = 100; x < 200; ++x) ASSERT_EQ(canvas.Raw(x, y), fresh.Raw(x, y)) << x << "," << y;
  }

  // Another bitmap in the same DC receives the next text; the first one no longer changes.
  void* bits = nullptr;
  HBITMAP second = platform::gdi::CreateTopDownBitmap32(canvas.dc(), 200, 30, &bits);
  ASSERT_NE(second, nullptr);
  // Copied before the switch, so that ink landing on the old bitmap shows as a difference.
  std::vector<uint32_t> first_before(canvas.bits(), canvas.bits() + 200 * 30);
  HGDIOBJ first = SelectObject(canvas.dc(), second);
  DrawTextW(canvas.dc(), L"浦发银行", -1, &right_half, format);
  const uint32_t* second_bits = static_cast<const uint32_t*>(bits);
  int inked = 0;
  for (int i = 0; i < 200 * 30; ++i) inked += second_bits[i] != 0;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(std::vector<uint32_t>(canvas.bits(), canvas.bits() + 200 * 30), first_before);
  // Puts the first bitmap back, since a bitmap should not be deleted while a DC has it selected.
  SelectObject(canvas.dc(), first);
  DeleteObject(second);

  SelectObject(canvas.dc(), old);
  DeleteObject(smooth);
  DeleteObject(sharp);
  platform::gdi::SetBoxFontMode(true);
}

}  // namespace

namespace {

TEST(AnsiText, GbkTextMeasuresAndModifiesLikeWide) {
  platform::gdi::SetBoxFontMode(true);
  gdi_test::Canvas canvas(100, 20);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"SimSun");
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  // "浦发银行" in GBK.
  char gbk[] = "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0";
  SIZE sz{};
  // The count is in bytes: the 8 bytes are four characters of 12 px, 48 in all.
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), gbk, 8, &sz));
  EXPECT_EQ(sz.cx, 48);
  RECT rc{0, 0, 40, 20};
  // The result is five bytes and a terminator, shorter than the eight bytes it replaces.
  DrawTextA(canvas.dc(), gbk, -1, &rc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(gbk, "\xc6\xd6...");  // "浦..." (12 + 18 px fit in 40, 24 + 18 do not)
  // Text that fits is left alone, even bytes that do not convert cleanly.
  char odd[] = "a\xff\xff" "b";
  RECT wide{0, 0, 100, 20};
  DrawTextA(canvas.dc(), odd, -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(odd, "a\xff\xff" "b");
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

}  // namespace
