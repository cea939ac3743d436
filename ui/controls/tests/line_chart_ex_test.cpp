/*
 * Checks the extended line chart: rounding of the axis bounds, labels, pen widths, and the
 * selection line with its dots and floating window. The chart gets its data through OpenWith and
 * is painted into a list of drawing operations. The floating window is replaced by a recorder,
 * installed through a static creator hook, which writes each call into a log owned by the test.
 * ShowSelection takes effect in the checks after the next Paint.
 */
#include "ui/controls/line_chart_ex_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;
using charts_test::kBlue;
using charts_test::Ref;

namespace {

using charts_test::kRed;

// Records what the chart asks of its floating window.
struct FloatingLog {
  int created = 0;
  int hidden = 0;
  std::vector<POINT> shown_at;
  size_t series = 0;
};

class RecordingWindow : public ILineChartFloatingWindow {
 public:
  explicit RecordingWindow(FloatingLog* log) : log_(log) {}
  void ShowData(int x, int y, const charts::LineChartSeries& values) override {
    log_->shown_at.push_back(POINT{x, y});
    // Overwritten on each call, so it tells the series count of the latest ShowData only.
    log_->series = values.size();
  }
  void Hide() override { ++log_->hidden; }

 private:
  // Not owned. The log has to outlive the chart's use of the window.
  FloatingLog* log_;
};

// An 800 x 300 chart: the plot runs from x 50 to 750 and y 10 to 270.
class LineChartExTest : public charts_test::ControlTest {
 protected:
  void TearDown() override {
    // The hook is static and may capture a local variable of the test, so it must not stay set for
    // the next one.
    CLineChartExUI::SetFloatingWindowCreator(nullptr);
    ControlTest::TearDown();
  }
  CLineChartExUI* OpenWith(const std::vector<double>& values) {
    win_ = std::make_unique<HostWindow>(
        L"<LineChartEx name=\"c\" yscalewidth=\"50\" xscaleheight=\"30\" bordercolor=\"#FF1E2127\"/>", 800, 300);
    PumpUntilIdle();
    auto* chart = win_->Get<CLineChartExUI>();
    charts::LineChartCategoryAxis axis;
    axis.labels.resize(values.size());
    // Both series get the same values, so the curves differ only in colour and pen. Only blue
    // receives point values below.
    chart->SetData(axis, charts::LineChartSeries{{kBlue, values}, {kRed, values}}, {});
    charts::LineChartPointValues points;
    // The keys run 0, 7, 14 and so on, so a key differs from the index of its point.
    for (size_t i = 0; i < values.size(); ++i) points[kBlue][static_cast<int>(i) * 7] = values[i];
    chart->SetPointValues(points, win_->GetHWND());
    // A width of 0 is not drawn as such: the blue curve is expected with a pen of 1.
    chart->SetPenWidths({{kRed, 2}, {kBlue, 0}});
    return chart;
  }
};

TEST_F(LineChartExTest, BoundsRoundAwayFromZero) {
  // The step grows with the number: 379.5 goes to the next hundred, 34567 to the next thousand.
  // Negative values move down, -379 to -400. Exact multiples such as 300 stay, and so do values
  // below 100 in magnitude.
  const struct {
    double in, out;
  } cases[] = {{379.5, 400}, {-379, -400}, {3801, 3900}, {34567, 35000}, {300, 300}, {99.5, 99.5}, {-44, -44}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CLineChartExUI::RoundBoundAwayFromZero(c.in), c.out) << c.in;
}

TEST_F(LineChartExTest, MaximumOf345IsLabelled400OnBothSidesAndPensFollowTheirWidths) {
  CLineChartExUI* chart = OpenWith({345, 100, 200});
  const auto ops = Paint();
  EXPECT_DOUBLE_EQ(chart->maxValue(), 400);
  const auto texts = ops.Of("text").Texts();
  // One label on the left scale and one on the right.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"400"), 2);
  const auto curves = ops.Of("gp_draw_path");
  ASSERT_EQ(curves.size(), 2u);
  for (const auto& op : curves.ops()) EXPECT_EQ(op.pen_width, op.pen == Ref(kRed) ? 2 : 1);
}

TEST_F(LineChartExTest, SelectionDrawsALineAndDotsAndPlacesTheFloatingWindow) {
  FloatingLog log;
  CLineChartExUI::SetFloatingWindowCreator([&log](HWND) {
    ++log.created;
    return std::make_unique<RecordingWindow>(&log);
  });
  // 15 points: 50 px apart from x 50. Point 8 is at 450, 300 px from the plot's right edge: too
  // close for the 484 px window, which opens on the line's left. Point 2 leaves room on the right.
  const struct {
    int index;
    // The window is 484 px wide and stands 10 px off the line. On the right of point 2 that is 150
    // + 10 = 160; on the left of point 8 its left edge is 450 - 484 - 10 = -44.
    int window_x;
  } cases[] = {{8, 450 - 494}, {2, 160}};
  for (const auto& c : cases) {
    // Reset in place, because the creator holds a reference to this very object.
    log = FloatingLog();
    CLineChartExUI* chart = OpenWith(std::vector<double>(15, 120.0));
    chart->ShowSelection(c.index, {{kBlue, {1, 2}}});
    const auto ops = Paint();
    EXPECT_EQ(chart->selectionLine().left, 50 + 50 * c.index);
    const auto lines = ops.Of("line");
    bool line = false;
    for (const auto& op : lines.ops()) line |= op.pen_width == 2 && op.pen == Ref(0xFFBCBFC4) && op.rect.left <= 50 + 50 * c.index;
    EXPECT_TRUE(line);
    const auto circles = ops.Of("gp_draw_path");
    // Curves are recorded as paths too. A dot is told apart by being at most 10 px wide and
    // centred on the selected point.
    int dots = 0;
    for (const auto& op : circles.ops())
      dots += op.rect.right - op.rect.left <= 10 && std::abs((op.rect.left + op.rect.right) / 2 - (50 + 50 * c.index)) <= 1;
    EXPECT_EQ(dots, 1);  // only the blue series has point values
    ASSERT_EQ(log.shown_at.size(), 1u);
    EXPECT_EQ(log.shown_at[0].x, c.window_x);
    // The 254 px high window is centred on the 260 px high plot: 10 + 3 = 13.
    EXPECT_EQ(log.shown_at[0].y, 10 + (260 - 254) / 2);
    EXPECT_EQ(log.series, 1u);
    // The same selection again changes nothing; hiding hides the window.
    chart->ShowSelection(c.index, {});
    Paint();
    EXPECT_EQ(log.shown_at.size(), 1u);
    chart->HideSelection();
    EXPECT_EQ(log.hidden, 1);
    EXPECT_EQ(log.created, 1);
  }
}

TEST_F(LineChartExTest, WithoutAHookThereIsNoWindow) {
  CLineChartExUI* chart = OpenWith(std::vector<double>(5, 10.0));
  // The fixture leaves no creator set, so showing and hiding must both work without a window.
  chart->ShowSelection(1, {{kBlue, {1}}});
  Paint();
  chart->HideSelection();
  EXPECT_FALSE(chart->selectionShown());
}

}  // namespace
