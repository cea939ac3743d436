/*
 * Checks what CBarChartUI paints by recording its drawing calls and looking at their texts,
 * brushes, pens and rectangles. A test opens a chart, usually gives it data, and calls Paint,
 * which returns the recorded operations. Expected positions are worked out from the window size
 * and the inner padding.
 */
#include "ui/controls/bar_chart_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/controls/chart_text.h"
#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;
using charts_test::Ref;

namespace {

using charts_test::kRed;
constexpr DWORD kGreen = 0xFF26DE5B;

class BarChartTest : public charts_test::ControlTest {
 protected:
  // A chart filling a w x h window; the plot is inset 50, 20, 40, 50 (30 less at the bottom
  // without a legend).
  CBarChartUI* Open(int w, int h, const std::wstring& attrs = L"") {
    // Does not paint by itself: a test has to call Paint before it reads the plot or the tick
    // count.
    win_ = std::make_unique<HostWindow>(L"<BarChart name=\"c\" " + attrs + L"/>", w, h);
    PumpUntilIdle();
    return win_->Get<CBarChartUI>();
  }
};

// The map key is the segment's value, so an item holds one segment per value. The map sorts its
// keys, so the order in which a test writes the segments has no influence on the drawing order.
charts::BarChartItem Item(std::map<int, DWORD> segments, const std::wstring& label = L"", const std::wstring& value = L"") {
  charts::BarChartItem item;
  item.label = label;
  item.valueText = value;
  for (auto [key, color] : segments) item.segments[key].fillColor = color;
  return item;
}

TEST_F(BarChartTest, RowsFollowThePlotHeight) {
  const struct {
    int plot_height;
    int rows;
  } cases[] = {{39, 1}, {80, 4}, {250, 10}};
  for (const auto& c : cases) {
    // innerpadding 0 at the top and 30 at the bottom: without a legend the plot is the full height.
    CBarChartUI* chart = Open(400, c.plot_height, L"innerpadding=\"50,0,40,30\"");
    Paint();
    EXPECT_EQ(chart->plotRect().bottom - chart->plotRect().top, c.plot_height);
    EXPECT_EQ(chart->tickCount(), c.rows) << c.plot_height;
  }
}

TEST_F(BarChartTest, DefaultDataShowsTheAxisAndTheEmptyText) {
  CBarChartUI* chart = Open(400, 300);
  chart->SetData(charts::BarChartData());
  const auto texts = Paint().Of("text").Texts();
  // Plot 230 px high: 10 rows of 100 from 0 to 1000.
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"0"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"500"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"1000"), texts.end());
  // The text has to come last, after the axis labels, which are drawn even when there are no
  // items.
  EXPECT_EQ(texts.back(), L"暂无数据");
}

TEST_F(BarChartTest, AnEmptyLegendLowersThePlotBy30) {
  CBarChartUI* chart = Open(400, 300);
  charts::BarChartData data;
  data.items.push_back(Item({{10, kRed}}));
  chart->SetData(data);
  Paint();
  const LONG without = chart->plotRect().bottom;
  data.legend.push_back(charts::BarChartLegendItem{5, L"上涨", kRed, L"3", L"#BCBFC4", L"#EA2827"});
  chart->SetData(data);
  Paint();
  EXPECT_EQ(without - chart->plotRect().bottom, 30);
  // The default bottom padding is 50, of which 30 are given back without a legend: the plot ends
  // at 280, and at 250 once the legend is there.
  EXPECT_EQ(without, 300 - 50 + 30);
}

TEST_F(BarChartTest, LongerBarIsDrawnFirstAndTheValueTextSitsAboveTheShorter) {
  // Plot 100..300 high (200 px, 10 rows of 20 px), values 0..100: 10 units a row, so a value
  // of 30 is 60 px and 10 is 20 px above the zero line at 299.
  CBarChartUI* chart = Open(300, 320, L"innerpadding=\"50,100,50,50\" barfont=\"0\"");
  // The bottom padding of 50 shrinks to 20 because there is no legend, so the plot ends at 320 -
  // 20 = 300.
  charts::BarChartData data;
  data.minValue = 0;
  data.maxValue = 100;
  data.items.push_back(Item({{30, kRed}, {10, kGreen}}, L"a", L"+30"));
  chart->SetData(data);
  const auto ops = Paint();
  std::vector<platform::gdi::DrawOp> bars;
  const auto fills = ops.Of("gp_fill_path");
  for (const auto& op : fills.ops()) bars.push_back(op);
  ASSERT_EQ(bars.size(), 2u);
  // Both bars start at the zero line, so the 60 px bar would cover the 20 px one if it were drawn
  // second.
  EXPECT_EQ(bars[0].brush, Ref(kRed));
  EXPECT_EQ(bars[1].brush, Ref(kGreen));
  EXPECT_NEAR(bars[0].rect.top, 299 - 60, 1);
  EXPECT_NEAR(bars[1].rect.top, 299 - 20, 1);
  const auto texts = ops.Of("text");
  for (const auto& op : texts.ops()) {
    if (op.text != L"+30") continue;
    // The text stands on the shorter bar, with its bottom at 279, although the longer bar reaches
    // up to about 239.
    EXPECT_EQ(op.rect.bottom, 299 - 20);
    return;
  }
  // Reached only if the value text was never drawn; without this the loop would end and the test
  // would pass unchecked.
  FAIL() << "no value text";
}

TEST_F(BarChartTest, LabelsAreThinnedOutByTheWidestLabel) {
  // A 600 px plot of 50 items: 12 px slots. A label whose outline is 120..131 px wide (121..132
  // with the added pixel) no longer fits 10 slots and needs 11.
  CBarChartUI* chart = Open(690, 300);
  HDC dc = GetDC(win_->GetHWND());
  const Gdiplus::Font font = charts::MakeGdipFont(dc, &win_->pm(), 0);
  std::wstring wide;
  while (charts::MeasureStringByPath(font, nullptr, wide).Width + 1 <= 120) wide += L"8";
  const float width = charts::MeasureStringByPath(font, nullptr, wide).Width + 1;
  ReleaseDC(win_->GetHWND(), dc);
  // Guards the numbers below: the step of 11 holds only for a width above 10 slots (120 px) and
  // within 11 (132 px), and the font decides how far one more digit overshoots.
  ASSERT_GT(width, 120);
  ASSERT_LE(width, 132);
  charts::BarChartData data;
  // The wide label sits at index 7, which is not a multiple of 11 and so is not drawn itself. The
  // spacing must therefore come from the widest of all labels, not just of those shown.
  for (int i = 0; i < 50; ++i) data.items.push_back(Item({{10, kRed}}, i == 7 ? wide : L"L" + std::to_wstring(i)));
  chart->SetData(data);
  const auto ops = Paint();
  std::vector<std::wstring> labels;
  const auto texts = ops.Of("text");
  // Labels under the bars are told from the other texts by their top edge, which lies exactly on
  // the bottom of the plot.
  for (const auto& op : texts.ops())
    if (op.rect.top == chart->plotRect().bottom) labels.push_back(op.text);
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"L0", L"L11", L"L22", L"L33", L"L44"}));
}

TEST_F(BarChartTest, DoubleClickTogglesTheCrossOnlyWhenEnabled) {
  const struct {
    const wchar_t* attrs;
    bool drawn;
  } cases[] = {{L"enablecross=\"TRUE\"", true}, {L"", false}};
  for (const auto& c : cases) {
    CBarChartUI* chart = Open(400, 300, c.attrs);
    charts::BarChartData data;
    data.items.push_back(Item({{100, kRed}}));
    data.items[0].tipText = L"tip";
    chart->SetData(data);
    Paint();
    // Paints anew on each call, so the count shows the state after the latest double click.
    auto dotted = [&] {
      int n = 0;
      const auto lines = Paint().Of("line");
      for (const auto& op : lines.ops()) n += op.pen_style == PS_DOT;
      return n;
    };
    charts_test::SendMouse(chart, DuiLib::UIEVENT_DBLCLICK, 150, 100);
    // The state toggles even without enablecross; the attribute only decides whether the two
    // dotted lines and the tip are drawn.
    EXPECT_TRUE(chart->crossOn());
    EXPECT_EQ(dotted(), c.drawn ? 2 : 0) << c.attrs;
    const auto texts = Paint().Of("text").Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"tip"), c.drawn ? 1 : 0);
    charts_test::SendMouse(chart, DuiLib::UIEVENT_DBLCLICK, 150, 100);
    EXPECT_FALSE(chart->crossOn());
    EXPECT_EQ(dotted(), 0);
  }
}

TEST_F(BarChartTest, EqualBoundsDrawTheAxisWithoutBars) {
  CBarChartUI* chart = Open(400, 300);
  charts::BarChartData data;
  // A span of 0 leaves nothing to divide by when a value is scaled to a height, so no bar may be
  // drawn while the axis still shows its label 50.
  data.minValue = data.maxValue = 50;
  data.items.push_back(Item({{10, kRed}, {-5, kGreen}}, L"a", L"x"));
  chart->SetData(data);
  const auto ops = Paint();
  EXPECT_TRUE(ops.Of("gp_fill_path").empty());
  const auto texts = ops.Of("text").Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"50"), texts.end());
}

}  // namespace
