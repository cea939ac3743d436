/*
 * Checks a pie chart and a dial gauge through the drawing operations recorded while they paint,
 * rather than by comparing pixels. Each case opens a new control in a window of known size, sets
 * its data, paints, and compares the bounding boxes, colours or texts of the operations with
 * values worked out from that size. The pie tests also depend on the order of the fills: border
 * circles first, then slices, then the hole.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;
using charts_test::Ref;

namespace {

class PieGaugeTest : public charts_test::ControlTest {
 protected:
  std::vector<platform::gdi::DrawOp> Fills() {
    const auto ops = Paint().Of("gp_fill_path");
    return ops.ops();
  }
};

// Accepts one pixel of difference on each edge.
void ExpectBox(const RECT& r, int l, int t, int rt, int b) {
  EXPECT_NEAR(r.left, l, 1);
  EXPECT_NEAR(r.top, t, 1);
  EXPECT_NEAR(r.right, rt, 1);
  EXPECT_NEAR(r.bottom, b, 1);
}

// 200 x 200: the border circles at (0,0) 200 and (1,1) 198, slices at (2,2) 196.
TEST_F(PieGaugeTest, SlicesSweepTheirSharesClockwiseFromTwelve) {
  // The values 1, 1, 2 add up to 4, so they sweep 90, 90 and 180 degrees: the upper right quarter,
  // the lower right quarter and the left half. A single value takes the whole circle whatever its
  // size.
  const struct {
    std::vector<double> values;
    std::vector<RECT> boxes;
  } cases[] = {
      {{5}, {RECT{2, 2, 198, 198}}},
      {{1, 1, 2}, {RECT{100, 2, 198, 100}, RECT{100, 100, 198, 198}, RECT{2, 2, 100, 198}}},
  };
  for (const auto& c : cases) {
    auto* pie = Open<CChartPieUI>(L"<ChartPie name=\"c\" bordercolor1=\"#FF010203\" bordercolor2=\"#FF040506\"/>", 200, 200);
    for (double v : c.values) pie->AddItem(v, L"x", 0xFF00FF00);
    const auto fills = Fills();
    ASSERT_EQ(fills.size(), 2 + c.values.size());
    ExpectBox(fills[0].rect, 0, 0, 200, 200);
    ExpectBox(fills[1].rect, 1, 1, 199, 199);
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectBox(fills[2 + i].rect, c.boxes[i].left, c.boxes[i].top, c.boxes[i].right, c.boxes[i].bottom);
    }
  }
}

TEST_F(PieGaugeTest, PieAttributesAndDegenerateData) {
  // One slice gives 2 + 1 = 3 fills, and the hole adds two more only when a radius is set as well
  // as the hollow flag. The data {0, 0} and {-3, 1} leave just the two border circles.
  const struct {
    const wchar_t* attrs;
    std::vector<double> values;
    size_t fills;      // border 2 + slices + hole 2
    int first_alpha;   // of the outer border
  } cases[] = {
      {L"hollow=\"TRUE\" hollowradius=\"30\" bordercolor1=\"#FF111111\"", {1}, 5, 255},
      {L"hollow=\"TRUE\" bordercolor1=\"#FF111111\"", {1}, 3, 255},
      {L"borderColor1=\"#FF111111\"", {1}, 3, 0},  // another case reaches only the base control
      {L"bordercolor1=\"#FF111111\"", {0, 0}, 2, 255},
      {L"bordercolor1=\"#FF111111\"", {-3, 1}, 2, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.attrs)));
    auto* pie = Open<CChartPieUI>(L"<ChartPie name=\"c\" " + std::wstring(c.attrs) + L"/>", 200, 200);
    for (double v : c.values) pie->AddItem(v, L"", 0xFF00FF00);
    const auto fills = Fills();
    ASSERT_EQ(fills.size(), c.fills);
    EXPECT_EQ(fills[0].alpha, c.first_alpha);
    // A hole of radius 30 around the centre (100, 100) spans 70 to 130.
    if (c.fills == 5) ExpectBox(fills[4].rect, 70, 70, 130, 130);
  }
}

TEST_F(PieGaugeTest, NarrowPieIsSizedByItsWidthAndCentredVertically) {
  auto* pie = Open<CChartPieUI>(L"<ChartPie name=\"c\" bordercolor1=\"#FF111111\"/>", 100, 200);
  pie->AddItem(1, L"", 0xFF00FF00);
  const auto fills = Fills();
  ASSERT_EQ(fills.size(), 3u);
  // The diameter is the width, 100, which leaves (200 - 100) / 2 = 50 px above and below.
  ExpectBox(fills[0].rect, 0, 50, 100, 150);
}

TEST_F(PieGaugeTest, GaugeFaceNumbersAndNeedle) {
  // The radius follows the shorter side, so 300 x 200 gives the same face as 200 x 200. On the
  // small face only every second number is drawn, starting at 10.
  const struct {
    int w, h;
    int face_radius;
    std::vector<std::wstring> numbers;
  } cases[] = {
      {200, 200, 67, {L"0", L"10", L"20", L"30", L"40", L"50", L"60", L"70", L"80", L"90", L"100"}},
      {120, 120, 27, {L"10", L"30", L"50", L"70", L"90"}},
      {300, 200, 67, {L"0", L"10", L"20", L"30", L"40", L"50", L"60", L"70", L"80", L"90", L"100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    auto* gauge = Open<CDashboardUI>(
        L"<Dashboard name=\"c\" bkcolor=\"#FF16171B\" height=\"" + std::to_wstring(c.h) + L"\"/>", c.w, c.h);
    gauge->SetValue(50);
    const auto ops = Repaint(win_->GetHWND()).In("c");
    EXPECT_EQ(gauge->faceRadius(), c.face_radius);
    const auto strings = ops.Of("gp_string");
    std::vector<std::wstring> numbers;
    for (const auto& op : strings.ops()) numbers.push_back(op.text);
    EXPECT_EQ(numbers, c.numbers);
    // 50 is the middle of the 0 to 100 scale. Angles grow clockwise from the right, so 270 points
    // up.
    EXPECT_FLOAT_EQ(gauge->needleAngle(), 270.0f);
    // The needle (the only polygon of the needle colour) points straight up from the centre.
    const float cx = c.w / 2.0f, cy = c.h / 2.0f;
    // Both casts drop the fraction in turn: 67 gives 60, then 48; 27 gives 24, then 19. The
    // needle's top is thus expected near 100 - 48 = 52 and 60 - 19 = 41.
    const int tip = static_cast<int>(static_cast<int>(0.9 * c.face_radius) * 0.8);
    const auto fills = ops.Of("gp_fill_path");
    const platform::gdi::DrawOp* needle = nullptr;
    for (const auto& op : fills.ops())
      if (op.brush == Ref(0xFFF26134) && !needle) needle = &op;
    ASSERT_NE(needle, nullptr);
    EXPECT_NEAR(needle->rect.top, cy - tip, 1.5);
    EXPECT_NEAR((needle->rect.left + needle->rect.right) / 2.0, cx, 1.0);
    // The face is a circle of the face radius around the control's centre.
    bool face = false;
    // The face is recognised by its size and centre alone, so neither its colour nor its place in
    // the drawing order matters.
    for (const auto& op : fills.ops())
      face |= std::abs(op.rect.right - op.rect.left - 2 * c.face_radius) <= 2 &&
              std::abs((op.rect.left + op.rect.right) / 2.0 - cx) <= 1 && std::abs((op.rect.top + op.rect.bottom) / 2.0 - cy) <= 1;
    EXPECT_TRUE(face);
  }
}

}  // namespace
