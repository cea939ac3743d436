// For tests of a chart that draws its moving parts straight onto the paint target: the texts
// it leaves there, a DC left in another state by earlier painting, and the check that a chart
// placed elsewhere draws the same texts moved with it and clipped to itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/gdi_recorder.h"
#include "win32/wingdi.h"

namespace chart_tests {

struct TargetText {
  std::wstring text;
  RECT rect;
  RECT clip;
  COLORREF colour;
};

// The texts drawn on `target` ("bitmap:<tag>"), in order.
inline std::vector<TargetText> TextsOn(const platform::gdi::DrawOps& ops, const std::string& target) {
  std::vector<TargetText> texts;
  const platform::gdi::DrawOps drawn = ops.Of("text");  // ops() refers into it: keep it alive
  for (const platform::gdi::DrawOp& op : drawn.ops()) {
    if (op.target == target) texts.push_back(TargetText{op.text, op.rect, op.clip, op.text_color});
  }
  return texts;
}

// What earlier painting may leave selected: another text colour, alignment and pen.
inline void LeaveOtherState(HDC dc) {
  SetTextColor(dc, RGB(1, 2, 3));
  SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
  SelectObject(dc, GetStockObject(WHITE_PEN));
}

// `got` is `expected` (a chart at the origin) moved by `shift`, each text in its colour and
// clipped to the chart of `size` there.
inline void ExpectMovedTexts(const std::vector<TargetText>& expected, const std::vector<TargetText>& got, POINT shift,
                             SIZE size) {
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(expected.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(WideToUtf8(got[i].text));
    EXPECT_EQ(expected[i].text, got[i].text);
    EXPECT_EQ(expected[i].colour, got[i].colour);
    EXPECT_EQ(expected[i].rect.left + shift.x, got[i].rect.left);
    EXPECT_EQ(expected[i].rect.top + shift.y, got[i].rect.top);
    EXPECT_GE(got[i].clip.left, shift.x);
    EXPECT_GE(got[i].clip.top, shift.y);
    EXPECT_LE(got[i].clip.right, size.cx + shift.x);
    EXPECT_LE(got[i].clip.bottom, size.cy + shift.y);
  }
}

}  // namespace chart_tests
