// GetTextExtentExPointW reads every prefix's extent off one layout of the whole text; each
// must still be what that prefix measures alone (GetTextExtentPoint32W), and the fit the
// longest prefix within the limit, with real fonts where shaping joins characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

struct ExtentFont {
  const wchar_t* face;
  int em;
  int weight;
  BYTE italic, underline;
};

// What the extents were before: each prefix measured as a text of its own.
struct PrefixReference {
  std::vector<int> widths;
  int whole = 0;
};

PrefixReference MeasureEachPrefix(HDC dc, const std::wstring& text) {
  PrefixReference ref;
  SIZE sz{};
  for (size_t i = 1; i <= text.size(); ++i) {
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(i), &sz));
    ref.widths.push_back(sz.cx);
  }
  EXPECT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz));
  ref.whole = sz.cx;
  return ref;
}

int LongestWithin(const std::vector<int>& widths, int limit) {
  int fit = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] <= limit) fit = static_cast<int>(i) + 1;
  }
  return fit;
}

class TextExtentTest : public ::testing::TestWithParam<bool /* box fonts */> {
 protected:
  void SetUp() override { platform::gdi::SetBoxFontMode(GetParam()); }
  void TearDown() override { platform::gdi::SetBoxFontMode(true); }
};

TEST_P(TextExtentTest, EveryPrefixAndTheFitMatchMeasuringEachPrefixAlone) {
  const ExtentFont fonts[] = {
      {L"微软雅黑", 12, FW_NORMAL, 0, 0}, {L"微软雅黑", 14, FW_BOLD, 0, 0}, {L"宋体", 16, FW_NORMAL, 1, 0},
      {L"Arial", 20, FW_NORMAL, 0, 1},    {L"DejaVu Serif", 27, FW_BOLD, 1, 0},
  };
  // Mixed scripts, digits and signs as the status bar and grids show them, kerning pairs,
  // ligatures, spaces, and characters no font here has.
  const std::wstring texts[] = {
      L"浦发银行",
      L"上证指数: 3245.67  +12.34  +0.38%",
      L"平安银行(000001) 12.05亿",
      L"1中A",
      L"AVAWAY To. Wa Ty, LT Yo",
      L"office flow affine ffi",
      L"  空格  and tabs\tend ",
      L"e\u0301te\u0301 na\u0308ive",
      L"\U0001F600 ok \u2603",
      L"x",
  };
  const int limits[] = {-1, 0, 5, 37, 100, 1 << 28};
  gdi_test::Canvas canvas(10, 10);
  for (const ExtentFont& f : fonts) {
    HFONT font = CreateFontW(-f.em, 0, 0, 0, f.weight, f.italic, f.underline, 0, 0, 0, 0, 0, 0, f.face);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    for (const std::wstring& text : texts) {
      SCOPED_TRACE(testing::Message() << "font " << f.em << " text #" << (&text - texts));
      const PrefixReference ref = MeasureEachPrefix(canvas.dc(), text);
      for (int limit : limits) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        const int n = static_cast<int>(text.size());
        std::vector<int> dx(text.size(), -7);
        int fit = -7;
        SIZE sz{};
        ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), text.c_str(), n, limit, &fit, dx.data(), &sz));
        EXPECT_EQ(dx, ref.widths);
        EXPECT_EQ(fit, LongestWithin(ref.widths, limit));
        EXPECT_EQ(sz.cx, ref.whole);
        // Without the extents asked for, the fit alone is the same.
        int fit_only = -7;
        ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), text.c_str(), n, limit, &fit_only, nullptr, &sz));
        EXPECT_EQ(fit_only, fit);
        EXPECT_EQ(sz.cx, ref.whole);
      }
    }
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextExtentTest, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Box" : "Pango"; });

}  // namespace
