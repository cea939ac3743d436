// The month-curve frame: its scale over the odd months real data gives, what it paints, where
// the day chart opens it, its keys, and who frees it.
#include "panels/market/picking/seasonal/seasonal_floating_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "panels/market/picking/seasonal/tests/seasonal_frames_host.h"
#include "platform/testing/ui_test.h"

namespace {

using seasonal::kNoValue;
using seasonal::LayOutCurves;

constexpr DWORD kYearA = 0xFF00C7FF;  // the map draws the smaller colour first
constexpr DWORD kYearB = 0xFFB463FF;

// A series whose largest move is `max_abs` (and its negative), `days` long.
std::vector<double> Month(double max_abs, size_t days = 5) {
  std::vector<double> v(days, 0.5 * max_abs);
  v[0] = max_abs;
  if (days > 1) v[1] = -max_abs;
  return v;
}

TEST(SeasonalScaleTest, GridRowsLabelsAndPointsFollowTheLargestMove) {
  const struct Case {
    const char* name;
    charts::LineChartSeries curves;
    int rows, row_height;
    double step;
    int bottom_y;
    std::vector<std::wstring> labels;
    int first_y;
  } cases[] = {
      {"3.2", {{kYearA, Month(3.2)}}, 8, 26, 1, 230, {L"4%", L"3%", L"2%", L"1%", L"0", L"-1%", L"-2%", L"-3%", L"-4%"}, 22},
      {"12.5 has no zero line", {{kYearA, Month(12.5)}, {kYearB, Month(1)}}, 7, 29, 4, 225,
       {L"14%", L"10%", L"6%", L"2%", L"-2%", L"-6%", L"-10%", L"-14%"}, 22},
      {"0.4", {{kYearA, Month(0.4)}}, 4, 52, 1, 230, {L"2%", L"1%", L"0", L"-1%", L"-2%"}, 22},
      // A flat month, a month of days without values and no month at all would divide by zero
      // rows: they are drawn on the small move's scale.
      {"all zero", {{kYearA, std::vector<double>(6, 0.0)}}, 4, 52, 1, 230, {L"2%", L"1%", L"0", L"-1%", L"-2%"}, 22},
      {"no value", {{kYearA, std::vector<double>(6, kNoValue)}}, 4, 52, 1, 230, {L"2%", L"1%", L"0", L"-1%", L"-2%"}, 22},
      {"empty", {}, 4, 52, 1, 230, {L"2%", L"1%", L"0", L"-1%", L"-2%"}, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const seasonal::CurveLayout layout = LayOutCurves(c.curves);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.row_height, c.row_height);
    EXPECT_DOUBLE_EQ(layout.step, c.step);
    EXPECT_EQ(layout.bottom_y, c.bottom_y);
    EXPECT_EQ(layout.labels, c.labels);
    ASSERT_EQ(layout.line_ys.size(), c.labels.size());
    EXPECT_EQ(layout.line_ys.front(), c.first_y);
    EXPECT_EQ(layout.line_ys.back(), c.bottom_y);
  }
}

TEST(SeasonalScaleTest, PointsSpreadOverTheLongestSeriesAndSkipDaysWithoutValue) {
  std::vector<double> long_month(22, 1.0);
  long_month[3] = kNoValue;
  std::vector<double> short_month = {2.0, -2.0};
  const seasonal::CurveLayout layout = LayOutCurves({{kYearA, long_month}, {kYearB, short_month}});
  ASSERT_EQ(layout.curves.size(), 2u);
  // 391 / 21 = 18 px a day: the 22nd day stands at 21 x 18 + 45.
  ASSERT_EQ(layout.curves[0].size(), 21u);
  EXPECT_EQ(layout.curves[0].back().x, 423);
  EXPECT_EQ(layout.curves[0][3].x, 4 * 18 + 45);  // the day without a value leaves a gap
  // A largest move of 2 % makes the scale +-2 %: the moves stand on the top and bottom lines.
  EXPECT_EQ(layout.curves[1][0].y, 22);
  EXPECT_EQ(layout.curves[1][1].y, 230);
  // One day alone stands at the left margin.
  const seasonal::CurveLayout one = LayOutCurves({{kYearA, {1.5}}});
  ASSERT_EQ(one.curves[0].size(), 1u);
  EXPECT_EQ(one.curves[0][0].x, 45);
}

class SeasonalFloatingFrameTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    host_ = std::make_unique<seasonal_test::ChartWindow>();
    PumpUntilIdle();
  }
  void TearDown() override {
    CLineChartExUI::SetFloatingWindowCreator(nullptr);
    host_.reset();
    UiTest::TearDown();
  }
  // The start-up's creator, remembering each frame it made.
  void InstallCreator() {
    CLineChartExUI::SetFloatingWindowCreator([this](HWND parent) {
      auto window = MakeSeasonalFloatingWindow(parent);
      made_.push_back(static_cast<SeasonalFloatingWindow*>(window.get())->frame());
      return window;
    });
  }
  // Selects day `index` of a 15-day chart (50 px apart from x 50) with `curves` for the frame.
  void Select(int index, const charts::LineChartSeries& curves) {
    CLineChartExUI* chart = host_->chart();
    charts::LineChartCategoryAxis axis;
    axis.labels.resize(15);
    chart->SetData(axis, charts::LineChartSeries{{kYearA, std::vector<double>(15, 10.0)}}, {});
    chart->SetPointValues({}, host_->GetHWND());
    chart->ShowSelection(index, curves);
    Repaint(host_->GetHWND());
  }
  // The frame's place in the host's client area.
  RECT PlaceOf(MarketSeasonalFloatingFrame* frame) {
    RECT rc{};
    GetWindowRect(frame->GetHWND(), &rc);
    POINT tl{rc.left, rc.top};
    ScreenToClient(host_->GetHWND(), &tl);
    return RECT{tl.x, tl.y, tl.x + rc.right - rc.left, tl.y + rc.bottom - rc.top};
  }

  std::unique_ptr<seasonal_test::ChartWindow> host_;
  std::vector<MarketSeasonalFloatingFrame*> made_;
};

TEST_F(SeasonalFloatingFrameTest, PaintsTheBackgroundGridLabelsOnBothSidesAndOneCurvePerYearWithValues) {
  const struct Case {
    const char* name;
    charts::LineChartSeries curves;
    size_t curves_drawn;
    size_t dots;
  } cases[] = {
      {"two years", {{kYearA, Month(3.2, 20)}, {kYearB, Month(1.0, 18)}}, 2, 0},
      {"a year without values draws no curve", {{kYearA, Month(3.2, 20)}, {kYearB, std::vector<double>(20, kNoValue)}}, 1, 0},
      {"all zero", {{kYearA, std::vector<double>(20, 0.0)}}, 1, 0},
      {"one day", {{kYearA, {1.25}}}, 0, 1},
      {"empty", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarketSeasonalFloatingFrame frame(host_->GetHWND());
    frame.ShowData(10, 20, c.curves);
    const platform::gdi::DrawOps ops = Repaint(frame.GetHWND());
    const seasonal::CurveLayout layout = LayOutCurves(c.curves);
    // Background first, in the frame's fill and border colours.
    const platform::gdi::DrawOps boxes = ops.Of("rectangle");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].brush, RGB(29, 32, 44));
    EXPECT_EQ(boxes[0].pen, RGB(65, 70, 99));
    // Each label twice, left of the plot and right of it.
    std::vector<std::wstring> expected;
    for (const std::wstring& label : layout.labels) {
      expected.push_back(label);
      expected.push_back(label);
    }
    const platform::gdi::DrawOps texts = ops.Of("text");
    EXPECT_EQ(texts.Texts(), expected);
    for (const platform::gdi::DrawOp& op : texts.ops()) EXPECT_EQ(op.text_color, RGB(0xBC, 0xBF, 0xC4));
    // rows + 1 level lines and 14 upright ones.
    size_t level = 0, upright = 0;
    const platform::gdi::DrawOps lines = ops.Of("line");
    for (const platform::gdi::DrawOp& op : lines.ops()) {
      EXPECT_EQ(op.pen, RGB(0x29, 0x2C, 0x3F));
      level += op.points.size() == 2 && op.points[0].y == op.points[1].y;
      upright += op.points.size() == 2 && op.points[0].x == op.points[1].x;
    }
    EXPECT_EQ(level, layout.line_ys.size());
    EXPECT_EQ(upright, 14u);
    size_t curves = 0;
    const platform::gdi::DrawOps paths = ops.Of("gp_draw_path");
    for (const platform::gdi::DrawOp& op : paths.ops()) {
      ++curves;
      EXPECT_TRUE(op.pen == DuiLib::CRenderEngine::ToColorRef(kYearA) || op.pen == DuiLib::CRenderEngine::ToColorRef(kYearB));
    }
    EXPECT_EQ(curves, c.curves_drawn);
    EXPECT_EQ(ops.Of("gp_fill_path").size(), c.dots);
  }
}

TEST_F(SeasonalFloatingFrameTest, TheChartOpensItBesideTheCursorOnceAndReusesIt) {
  InstallCreator();
  const charts::LineChartSeries curves = {{kYearA, Month(2.0, 20)}};
  // Day 2 stands at x 150 with room on its right; day 8 (x 450) is 300 px from the plot's edge.
  Select(2, curves);
  ASSERT_EQ(made_.size(), 1u);
  MarketSeasonalFloatingFrame* frame = made_[0];
  EXPECT_TRUE(frame->IsShown());
  RECT place = PlaceOf(frame);
  EXPECT_EQ(place.left, 160);
  EXPECT_EQ(place.top, 10 + (260 - 254) / 2);
  EXPECT_EQ(place.right - place.left, 484);
  EXPECT_EQ(place.bottom - place.top, 254);
  Select(8, curves);
  EXPECT_EQ(made_.size(), 1u) << "a second selection makes no second frame";
  EXPECT_EQ(PlaceOf(frame).left, 450 - 494);
  host_->chart()->HideSelection();
  EXPECT_FALSE(frame->IsShown());
}

TEST_F(SeasonalFloatingFrameTest, EscapeHidesOnReleaseAndTypedCharactersGoToTheParent) {
  MarketSeasonalFloatingFrame frame(host_->GetHWND());
  frame.ShowData(0, 0, {{kYearA, Month(1.0)}});
  EXPECT_EQ(SendMessageW(frame.GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0), 1);
  EXPECT_TRUE(frame.IsShown()) << "a press alone leaves it shown";
  EXPECT_EQ(SendMessageW(frame.GetHWND(), WM_KEYUP, VK_ESCAPE, 0), 1);
  EXPECT_FALSE(frame.IsShown());
  frame.ShowData(0, 0, {{kYearA, Month(1.0)}});
  SendMessageW(frame.GetHWND(), WM_KEYUP, 'A', 0);
  EXPECT_TRUE(frame.IsShown()) << "another key does not hide it";
  EXPECT_EQ(SendMessageW(frame.GetHWND(), WM_CHAR, L'6', 0), 1);
  PumpUntilIdle();
  EXPECT_EQ(host_->chars(), std::vector<wchar_t>{L'6'});
}

// Under ASan a frame freed twice, or used after its owner went, fails these.
TEST_F(SeasonalFloatingFrameTest, TheChartFreesTheFrameOnceWhicheverGoesFirst) {
  InstallCreator();
  // The chart goes first, with the frame shown: the frame's window goes with it.
  Select(2, {{kYearA, Month(2.0)}});
  ASSERT_EQ(made_.size(), 1u);
  const HWND first = made_[0]->GetHWND();
  ASSERT_TRUE(IsWindow(first));
  host_->root()->Remove(host_->chart());
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(host_->GetHWND()));

  // The parent window goes first: the frame forgets its window and the chart, freed with the
  // layout afterwards, frees the frame.
  host_ = std::make_unique<seasonal_test::ChartWindow>();
  PumpUntilIdle();
  Select(3, {{kYearA, Month(2.0)}});
  ASSERT_EQ(made_.size(), 2u);
  const HWND second = made_[1]->GetHWND();
  ASSERT_TRUE(IsWindow(second));
  DestroyWindow(host_->GetHWND());
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(second));
  host_.reset();
}

}  // namespace
