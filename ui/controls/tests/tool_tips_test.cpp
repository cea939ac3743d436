// The tip windows: repaint only on change, the sizes of a wrapped text and of coloured pieces,
// how the pieces are drawn, and the one process-wide window per kind.
#include "ui/controls/tool_tips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tests/test_frame.h"
#include "platform/testing/ui_test.h"

namespace {

// The process-wide tips outlive every test, so their owner does too.
HWND ProcessOwner() {
  // Created on the first call and then reused, so all the tests pass the same owner.
  static HWND owner = shell_test::MakePlainWindow(L"tip owner");
  return owner;
}

// Counts its paints.
class CountingTip : public CKToolTip {
 public:
  // An instance member is enough here, since the test creates the tip itself.
  int paints = 0;

 protected:
  void DrawContent(HDC dc) override {
    ++paints;
    CKToolTip::DrawContent(dc);
  }
};

class ToolTipsTest : public platform::testing::UiTest {
 protected:
  static int ClientWidth(HWND h) {
    RECT rc{};
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    GetClientRect(h, &rc);
    return rc.right;
  }
  static int ClientHeight(HWND h) {
    RECT rc{};
    GetClientRect(h, &rc);
    return rc.bottom;
  }
  // The tip font's line height and a text's width in it.
  static SIZE Extent(const std::wstring& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    // This has to be the same font as the tip's, or the expected sizes below would be off. The
    // negative height asks for a character height of 13.
    HFONT font = CreateFontW(-13, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, L"微软雅黑");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE sz{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return sz;
  }
};

TEST_F(ToolTipsTest, TheSameTextTwicePaintsOnce) {
  CountingTip tip;
  ASSERT_TRUE(tip.CreateTipWindow(ProcessOwner(), L"counting"));
  PumpUntilIdle();
  // Creating the window may already have painted, so the counts are taken relative to this.
  const int base = tip.paints;
  tip.SetTipText(L"开 10.00");
  // There is no pumping in between: a changed text must be painted before SetTipText returns.
  EXPECT_EQ(base + 1, tip.paints);
  tip.SetTipText(L"开 10.00");
  EXPECT_EQ(base + 1, tip.paints);
  tip.SetTipText(L"收 10.20");
  EXPECT_EQ(base + 2, tip.paints);
  EXPECT_FALSE(IsWindowVisible(tip.GetHWND()));  // filling never shows it
}

TEST_F(ToolTipsTest, ThreeLinesGiveTheFixedWidthAndThreeLineHeights) {
  CKToolTip* tip = GetKToolTip(ProcessOwner());
  ASSERT_TRUE(IsWindow(tip->GetHWND()));
  tip->SetTipText(L"时间 2026-12-18\n开盘 10.00\n收盘 10.20");
  const int line = Extent(L"开").cy;
  // The width is fixed at 220 whatever the text, while the height grows by one line height per
  // line plus 8.
  EXPECT_EQ(220, ClientWidth(tip->GetHWND()));
  EXPECT_EQ(3 * line + 8, ClientHeight(tip->GetHWND()));
  ShowWindow(tip->GetHWND(), SW_SHOWNOACTIVATE);
  SavePng(tip->GetHWND(), "tip_ktooltip");
  // The tip is shared by the whole process, so it is hidden again for the tests that follow.
  ShowWindow(tip->GetHWND(), SW_HIDE);
}

TEST_F(ToolTipsTest, ColourPiecesAreSpacedAndColoured) {
  CColorToolTip* tip = GetColorToolTip(ProcessOwner());
  ASSERT_TRUE(IsWindow(tip->GetHWND()));
  // Colours are given as 0xRRGGBB, while a COLORREF keeps red in the lowest byte, so the expected
  // values are built with RGB. A colour of -1 is drawn in white.
  tip->SetColorItems({{L"A", 0xEA2827}, {L"B", 0x31ED24}, {L"C", -1}});
  // Three pieces need four gaps of 5: one before each piece and one after the last.
  EXPECT_EQ(5 * 4 + Extent(L"ABC").cx, ClientWidth(tip->GetHWND()));
  EXPECT_EQ(Extent(L"ABC").cy + 8, ClientHeight(tip->GetHWND()));

  const auto texts = Repaint(tip->GetHWND()).Of("text");
  ASSERT_EQ(3u, texts.size());
  struct Piece {
    const wchar_t* text;
    int x;
    COLORREF color;
  };
  const Piece pieces[] = {
      {L"A", 5, RGB(0xEA, 0x28, 0x27)},
      {L"B", 5 + Extent(L"A").cx + 5, RGB(0x31, 0xED, 0x24)},
      {L"C", 5 + Extent(L"A").cx + 5 + Extent(L"B").cx + 5, RGB(255, 255, 255)},
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pieces[i].text, texts[i].text);
    EXPECT_EQ(pieces[i].x, texts[i].rect.left) << i;
    EXPECT_EQ(4, texts[i].rect.top) << i;
    EXPECT_EQ(pieces[i].color, texts[i].text_color) << i;
  }
  ShowWindow(tip->GetHWND(), SW_SHOWNOACTIVATE);
  SavePng(tip->GetHWND(), "tip_colortooltip");
  ShowWindow(tip->GetHWND(), SW_HIDE);
}

TEST_F(ToolTipsTest, OneWindowPerKindKeepsItsFirstOwner) {
  CKToolTip* first = GetKToolTip(ProcessOwner());
  HWND other = shell_test::MakePlainWindow(L"other owner");
  EXPECT_EQ(first, GetKToolTip(other));
  // The second call with another owner must not have moved the window to that owner.
  EXPECT_EQ(ProcessOwner(), GetWindow(first->GetHWND(), GW_OWNER));
  CColorToolTip* color = GetColorToolTip(ProcessOwner());
  EXPECT_EQ(color, GetColorToolTip(other));
  // The colour tip is also a CKToolTip, so the cast compares both as the same type: each kind has
  // its own window.
  EXPECT_NE(static_cast<CKToolTip*>(color), first);
  CCustomMarketTrendToolTip* market = GetCustomMarketTrendToolTip(ProcessOwner());
  ASSERT_TRUE(IsWindow(market->GetHWND()));
  EXPECT_EQ(market, GetCustomMarketTrendToolTip(other));
  EXPECT_NE(nullptr, market->GetPaintManager().FindControl(L"tip_title"));
  EXPECT_TRUE(GetWindowLongW(first->GetHWND(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // Windows destroys owned windows along with their owner. The shared tips outlast this call
  // because they kept the first owner.
  DestroyWindow(other);
}

}  // namespace
