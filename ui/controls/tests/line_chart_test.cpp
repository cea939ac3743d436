/*
 * Checks the plain line chart: bridging of missing values, the value range, labels, the zero line
 * and the cross notifications. Each test opens a chart of fixed size, so the expected pixels
 * follow from the plot rectangle. Most tests read the recorded drawing operations after Paint,
 * while the cross test sends mouse events and watches notifications through a spy.
 */
#include "ui/controls/line_chart_ui.h"

#include <gtest/gtest.h>

#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;
using charts_test::kBlue;
using charts_test::Ref;

namespace {


// A 400 x 240 chart: plot from (50, 10) to (390, 210), 10 rows of 20 px.
class LineChartTest : public charts_test::ControlTest {
 protected:
  // Replaces the host window, so a chart pointer from an earlier call is no longer valid.
  CLineChartUI* Open(const std::wstring& attrs = L"") {
    win_ = std::make_unique<HostWindow>(
        L"<LineChart name=\"c\" yscalewidth=\"50\" xscaleheight=\"30\" bordercolor=\"#FF1E2127\" " + attrs + L"/>", 400, 240);
    PumpUntilIdle();
    return win_->Get<CLineChartUI>();
  }
  CLineChartUI* OpenWith(const std::vector<double>& values, const std::wstring& attrs = L"") {
    CLineChartUI* chart = Open(attrs);
    charts::LineChartCategoryAxis axis;
    // The labels P0, P1 and so on let a test find the text of one point among the drawn ones. Tips
    // are given one per value as well.
    for (size_t i = 0; i < values.size(); ++i) axis.labels.push_back(L"P" + std::to_wstring(i));
    chart->SetData(axis, charts::LineChartSeries{{kBlue, values}}, charts::LineChartTips(values.size(), L"tip"));
    return chart;
  }
  // The "mousemove_when_drawcross" notifications seen so far (the base also sends "dbclick").
  static std::vector<platform::testing::NotifySpy::Entry> Cross(const platform::testing::NotifySpy& spy) {
    std::vector<platform::testing::NotifySpy::Entry> out;
    for (const auto& e : spy.entries())
      if (e.type == L"mousemove_when_drawcross") out.push_back(e);
    return out;
  }
  std::vector<platform::gdi::DrawOp> Curves() {
    const auto ops = Paint().Of("gp_draw_path");
    return ops.ops();
  }
};

TEST_F(LineChartTest, MissingValuesAreBridged) {
  CLineChartUI* chart = OpenWith({10, charts::kMissingValue, 30});
  const auto curves = Curves();
  // A gap that was not bridged would leave more than one path, or one that stops short of an edge
  // of the plot.
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].pen, Ref(kBlue));
  EXPECT_NEAR(curves[0].rect.left, chart->plotRect().left, 2);
  EXPECT_NEAR(curves[0].rect.right, chart->plotRect().right, 2);
}

TEST_F(LineChartTest, RangeKeepsEveryPointInsideThePlot) {
  const struct {
    std::vector<double> values;
    // The bound is the largest magnitude plus a tenth: 380 gives 418. Below 1 it is first raised
    // to 1, so 0.7 gives 1.1. With a negative value present the range is symmetric, so -40 gives
    // -44 to 44 although the maximum is 25; without one it starts at 0.
    double min, max;
  } cases[] = {
      {{-40, 25, -10, 12}, -44, 44},
      {{0.2, -0.5, 0.7}, -1.1, 1.1},  // below 1 in magnitude: rounded away from 0
      {{0.2, 0.5}, 0, 1.1},
      {{5, 380, 120}, 0, 418},
  };
  for (const auto& c : cases) {
    CLineChartUI* chart = OpenWith(c.values);
    const auto curves = Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(chart->minValue(), c.min, 1e-9);
    EXPECT_NEAR(chart->maxValue(), c.max, 1e-9);
    const RECT& plot = chart->plotRect();
    // The spline may overshoot a little between points; the points themselves lie inside.
    EXPECT_GE(curves[0].rect.top, plot.top - 2);
    EXPECT_LE(curves[0].rect.bottom, plot.bottom + 2);
  }
}

TEST_F(LineChartTest, OnePointIsDrawnAtThePlotsLeft) {
  CLineChartUI* chart = OpenWith({7});
  // A single point has no curve to stroke, so it shows up as a filled shape.
  const auto fills = Paint().Of("gp_fill_path");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_NEAR((fills[0].rect.left + fills[0].rect.right) / 2.0, chart->plotRect().left, 2);
  // With one point there is no distance between neighbours, and the step stays 0 instead of being
  // divided by a count of zero.
  EXPECT_EQ(chart->xStep(), 0);
}

TEST_F(LineChartTest, LastLabelEndsAtThePlotsRightEdgeAndTheZeroLineIsWider) {
  // -50..40: the range -55..55 in 10 rows of 11, so row 5 is exactly 0.
  CLineChartUI* chart = OpenWith({-50, 40, 10});
  const auto ops = Paint();
  const auto texts = ops.Of("text");
  bool last = false;
  for (const auto& op : texts.ops())
    if (op.text == L"P2") last = op.rect.right == chart->plotRect().right;
  EXPECT_TRUE(last);
  const auto lines = ops.Of("line");
  int wide = 0;
  for (const auto& op : lines.ops())
    if (op.pen_width == 2) {
      ++wide;
      // Rows are counted upwards from the plot's bottom at 210, which puts the zero line at y 110.
      EXPECT_EQ(op.rect.top, 210 - 5 * 20);
    }
  EXPECT_EQ(wide, 1);
}

TEST_F(LineChartTest, CrossNotificationSyncOnDoubleClickQueuedOnMoves) {
  CLineChartUI* chart = OpenWith({1, 2, 3, 4, 5}, L"enablecross=\"true\"");
  Paint();
  platform::testing::NotifySpy spy(&win_->pm());
  // The first double click switches the cross on, reported by lParam 1; the second one further
  // down switches it off with lParam 0.
  charts_test::SendMouse(chart, DuiLib::UIEVENT_DBLCLICK, 60, 100);
  ASSERT_EQ(spy.Count(L"mousemove_when_drawcross"), 1u);  // delivered before returning
  EXPECT_EQ(Cross(spy)[0].lParam, 1);
  spy.Clear();
  // Points every 85 px from x = 50: x 230 is past point 2.
  charts_test::SendMouse(chart, DuiLib::UIEVENT_MOUSEMOVE, 230, 100);
  // A move only queues its notification, so nothing has arrived before the pump.
  EXPECT_EQ(spy.Count(L"mousemove_when_drawcross"), 0u);
  PumpUntilIdle();
  ASSERT_EQ(spy.Count(L"mousemove_when_drawcross"), 1u);
  // wParam is the point index. The points lie at 50, 135, 220, 305 and 390, and 230 belongs to the
  // one at 220.
  EXPECT_EQ(Cross(spy)[0].wParam, 2u);
  EXPECT_EQ(Cross(spy)[0].lParam, 1);
  spy.Clear();
  charts_test::SendMouse(chart, DuiLib::UIEVENT_DBLCLICK, 230, 100);
  ASSERT_EQ(spy.Count(L"mousemove_when_drawcross"), 1u);
  EXPECT_EQ(Cross(spy)[0].lParam, 0);
}

}  // namespace
