/*
 * Checks the bar geometry and the click reports of CBarChartExUI in a host window. The fixture's
 * Open sets the data and repaints, after which the tests compare the bar rectangles with values
 * worked out from the plot. Clicks are sent to the control as mouse events and read back from a
 * spy on the window's notifications, which has to exist before the first click.
 */
#include "ui/controls/bar_chart_ex_ui.h"

#include <gtest/gtest.h>

#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;

namespace {

class BarChartExTest : public charts_test::ControlTest {
 protected:
  // Every value becomes a rising bar of one colour, so only the sizes differ between tests. Each
  // call replaces the window in win_; use only the chart returned by the latest call.
  CBarChartExUI* Open(int w, int h, const std::vector<double>& values, const std::wstring& attrs = L"clickenable=\"true\"") {
    win_ = std::make_unique<HostWindow>(L"<BarChartEx name=\"c\" " + attrs + L"/>", w, h);
    PumpUntilIdle();
    auto* chart = win_->Get<CBarChartExUI>();
    charts::BarChartExData data;
    for (double v : values) {
      charts::BarChartExItem item;
      item.value = v;
      item.rising = true;
      item.color = 0xFF993333;
      data.items.push_back(item);
    }
    chart->SetData(data);
    EXPECT_EQ(data.maxValue, chart->maxValue());  // the caller's record gets the bounds too
    Repaint(win_->GetHWND());
    return chart;
  }
  // The point lies 5 px below the top of the plot, above the bars of the click test, which reach
  // at most half its height. The hit therefore depends on x alone.
  void ClickAt(CBarChartExUI* chart, int x) {
    charts_test::SendMouse(chart, DuiLib::UIEVENT_BUTTONDOWN, x, chart->plotRect().top + 5);
    charts_test::SendMouse(chart, DuiLib::UIEVENT_BUTTONUP, x, chart->plotRect().top + 5);
  }
  std::vector<WPARAM> Clicks(const platform::testing::NotifySpy& spy) {
    std::vector<WPARAM> out;
    for (const auto& e : spy.entries())
      if (e.type == L"click") out.push_back(e.wParam);
    return out;
  }
};

TEST_F(BarChartExTest, LargestValueFillsHalfThePlotAndTinyValuesShowOnePixel) {
  CBarChartExUI* chart = Open(400, 400, {3, 8, 5, 0.0001});
  EXPECT_EQ(chart->maxValue(), 8);
  const RECT& plot = chart->plotRect();
  const int half = (plot.bottom - plot.top) / 2;
  const int band = plot.top + (plot.bottom - plot.top) / 2;
  ASSERT_EQ(chart->barRects().size(), 4u);
  EXPECT_EQ(chart->barRects()[1].top, band - half);
  EXPECT_EQ(chart->barRects()[1].bottom, band);
  // 0.0001 / 8 of at most 200 px is 0.0025 px or less, which would vanish without the one-pixel
  // minimum.
  EXPECT_EQ(chart->barRects()[3].bottom - chart->barRects()[3].top, 1);
}

TEST_F(BarChartExTest, SlotsShareTheRemainderFromTheLeft) {
  // A 120 px control has a 100 px plot from x 10: slots of 33, the first shifted by the
  // remainder pixel, bars inset by a 6 px gap.
  CBarChartExUI* chart = Open(120, 300, {1, 2, 3});
  ASSERT_EQ(chart->barRects().size(), 3u);
  // 100 - 3 * 33 leaves 1 px, so the slots start at 10 + 1 and the last one ends at 77 + 33 = 110,
  // the right edge of the plot.
  const int lefts[] = {11, 44, 77};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chart->barRects()[i].left, lefts[i] + 6);
    EXPECT_EQ(chart->barRects()[i].right, lefts[i] + 33 - 6);
  }
}

TEST_F(BarChartExTest, ZeroValuesAndFewRowsDrawNoHeight) {
  const struct {
    const wchar_t* attrs;
    int h;
  } cases[] = {{L"clickenable=\"true\"", 300}, {L"clickenable=\"true\" drawrule=\"true\"", 300},
               {L"clickenable=\"true\" drawrule=\"true\"", 70}};
  for (const auto& c : cases) {
    CBarChartExUI* chart = Open(300, c.h, {0, 0});
    ASSERT_EQ(chart->barRects().size(), 2u);
    // The one-pixel minimum for tiny values must not apply to zero, and a largest value of 0 must
    // not upset the scaling, with or without rules.
    for (const RECT& r : chart->barRects()) EXPECT_EQ(r.bottom - r.top, 0) << c.attrs;
  }
  CBarChartExUI* chart = Open(300, 70, {2, 4}, L"clickenable=\"true\" drawrule=\"true\"");
  EXPECT_LT(chart->rowCount(), 3);
  const RECT& plot = chart->plotRect();
  // With fewer than three rows the plain scale applies: the largest bar fills half the plot.
  EXPECT_EQ(chart->barRects()[1].bottom - chart->barRects()[1].top, (plot.bottom - plot.top) / 2);
}

TEST_F(BarChartExTest, ClicksReportOnlyANewBar) {
  CBarChartExUI* chart = Open(320, 300, {1, 2, 3, 4, 5});
  platform::testing::NotifySpy spy(&win_->pm());
  auto centre = [&](int i) { return (chart->barRects()[i].left + chart->barRects()[i].right) / 2; };
  ClickAt(chart, centre(4));
  ClickAt(chart, centre(4));                            // the highlighted bar again
  ClickAt(chart, chart->barRects()[1].right + 2);       // between two bars
  EXPECT_EQ(Clicks(spy), (std::vector<WPARAM>{4}));
  EXPECT_EQ(chart->highlightIndex(), 4);
  chart->ApplyClickedItem();
  EXPECT_EQ(chart->highlightIndex(), 0);
  ClickAt(chart, centre(4));  // the page shows bar 0's data now: bar 4 reports again
  ClickAt(chart, centre(0));
  // The second 4 comes from the click after ApplyClickedItem, which moved the highlight to bar 0
  // without a click report of its own. The last click counts because bar 4 had the highlight again
  // by then.
  EXPECT_EQ(Clicks(spy), (std::vector<WPARAM>{4, 4, 0}));
}

}  // namespace
