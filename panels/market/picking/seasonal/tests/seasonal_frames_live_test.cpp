// Both seasonality frames filled as the page fills them, from the local quote server's day bars
// of 000001: the month curves of March in the last five complete years, and the closes of one
// March day.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "data_center/hq_request.h"
#include "data_center/structs/kline_records.h"
#include "panels/market/picking/seasonal/season_line_chart_frame.h"
#include "panels/market/picking/seasonal/season_palette.h"
#include "panels/market/picking/seasonal/seasonal_floating_frame.h"
#include "panels/market/picking/seasonal/tests/seasonal_frames_host.h"
#include "shell/ui_data/answer_receiver.h"
#include "testing/page_fixture/page_fixture.h"

namespace {

namespace structs = data_center::structs;

// Fetches served day bars, derives each year's March moves and closes from them, and checks that
// both frames draw those numbers. The moves go through the chart, whose hook makes the curve
// frame; the closes go straight into the popup, row by row. The fixture owns the host window and
// the popup, while the curve frame is only borrowed from the window the hook returned.
constexpr int kMonth = 3;
constexpr int kYears = 5;

// Formats a close the way the popup is expected to draw it, so that 9.5 is looked for as "9.50".
std::wstring TwoDecimals(double v) {
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%.2f", v);
  return buf;
}

class SeasonalFramesLiveTest : public qrvl_testing::PageFixture {
 protected:
  // The hook goes first because it refers to a local of the test body. The popup goes before the
  // host, whose window is its parent and whose chart it was given.
  void TearDown() override {
    CLineChartExUI::SetFloatingWindowCreator(nullptr);
    popup_.reset();
    host_.reset();
    PageFixture::TearDown();
  }
  // The day bars of 000001 as a chart would ask for them, oldest first.
  std::vector<structs::KLineBar> DayBars() {
    std::optional<structs::RegKLine_ans> got;
    // The callback writes to a local, which is why the wait below happens before this function
    // returns.
    ui_data::AnswerReceiver<structs::RegKLine_ans, structs::RegKLine_req> receiver(
        data_center::answers::RegKLine{},
        [&](const structs::RegKLine_ans& ans, const structs::RegKLine_req&, const structs::ResultMsg&) { got = ans; });
    EXPECT_TRUE(receiver.Ask([](int32_t* id) {
      structs::RegKLine_req req;
      req.market = 0;
      req.code = "000001";
      req.eLineType = 0;  // day bars
      req.iWantNum = 2500;
      return data_center::net::HQ_RegKLine(req, id);
    }));
    // A missing answer is reported without leaving the function, since a fatal assertion cannot be
    // used where a value is returned. The caller then gets an empty list and stops at its size
    // check.
    EXPECT_TRUE(RunUntil([&] { return got.has_value(); })) << "no day bars came";
    std::vector<structs::KLineBar> bars;
    if (got)
      for (const auto& [key, bar] : got->mapBars) bars.push_back(bar);
    return bars;
  }

  std::unique_ptr<seasonal_test::ChartWindow> host_;
  std::unique_ptr<SeasonLineChartFrame> popup_;
};

TEST_F(SeasonalFramesLiveTest, TheMonthCurvesAndADaysClosesOfTheServedBarsAreShown) {
  ASSERT_TRUE(WaitForLinkUp());
  const std::vector<structs::KLineBar> bars = DayBars();
  // Six years of about 250 trading days, 1500 bars: the five compared and the newest one, which is
  // left out. Passing this also makes bars.back() below valid.
  ASSERT_GT(bars.size(), 250u * (kYears + 1));
  // The newest bar's year may still be running, so the year before it is the last one used: a
  // newest bar of 20261217 gives 2025, and the years 2021 to 2025.
  const int last_year = bars.back().iDate / 10000 - 1;
  // Per year, oldest first: March's month-to-date change from February's last close, and the
  // close of each March day.
  std::map<int, std::vector<double>> moves;
  std::map<int, std::map<int, double>> closes;
  std::map<int, double> base;
  // Starts at 1 because each bar looks back at the one before it.
  for (size_t i = 1; i < bars.size(); ++i) {
    const int year = bars[i].iDate / 10000;
    // Dividing by 100 drops the day and the remainder keeps the month: 20250314 gives 202503, then
    // 3.
    if (year <= last_year - kYears || year > last_year || bars[i].iDate / 100 % 100 != kMonth) continue;
    // Only the first March bar of a year follows a bar of another month, so the base is set once
    // per year and before the division that uses it. With a base of 10.00, a close of 10.25 is a
    // move of 2.5.
    if (bars[i - 1].iDate / 100 % 100 != kMonth) base[year] = bars[i - 1].dClose;
    moves[year].push_back((bars[i].dClose / base[year] - 1) * 100);
    // The key is month and day without the year, 20250314 becoming 314, so the same date can be
    // looked up in every year.
    closes[year][bars[i].iDate % 10000] = bars[i].dClose;
  }
  ASSERT_EQ(moves.size(), static_cast<size_t>(kYears));
  charts::LineChartSeries curves;
  int i = 0;
  // The years come oldest first but the palette starts at the newest: with five years the oldest
  // takes entry 4 and the newest entry 0.
  for (const auto& [year, values] : moves) curves[seasonal::kSeasonPalette[kYears - 1 - i++]] = values;

  // The day chart opens the frame through the start-up's hook.
  MarketSeasonalFloatingFrame* frame = nullptr;
  // Has to be installed before the chart shows its first selection. The window is handed on to the
  // chart, and only a plain pointer to its frame is kept here.
  CLineChartExUI::SetFloatingWindowCreator([&frame](HWND parent) {
    auto window = MakeSeasonalFloatingWindow(parent);
    frame = static_cast<SeasonalFloatingWindow*>(window.get())->frame();
    return window;
  });
  host_ = std::make_unique<seasonal_test::ChartWindow>();
  PumpUntilIdle();
  CLineChartExUI* chart = host_->chart();
  charts::LineChartCategoryAxis axis;
  axis.labels.resize(12);
  // The chart's own flat line merely gives it days to select; the curves under test are passed
  // with the selection.
  chart->SetData(axis, charts::LineChartSeries{{seasonal::kSeasonPalette[0], std::vector<double>(12, 5.0)}}, {});
  chart->SetPointValues({}, host_->GetHWND());
  chart->ShowSelection(2, curves);
  Repaint(host_->GetHWND());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->IsShown());
  const platform::gdi::DrawOps ops = Repaint(frame->GetHWND());
  // One curve per year in the year's colour, each inside the grid the labels mark.
  const platform::gdi::DrawOps lines = ops.Of("line");
  // Start values beyond any real position, so the first line replaces both; with no grid lines at
  // all the bounds checks below would fail.
  int top = 1 << 30, bottom = -1;
  for (const platform::gdi::DrawOp& op : lines.ops()) {
    top = std::min<int>(top, op.rect.top);
    bottom = std::max<int>(bottom, op.rect.bottom);
  }
  const platform::gdi::DrawOps paths = ops.Of("gp_draw_path");
  ASSERT_EQ(paths.size(), static_cast<size_t>(kYears));
  std::vector<COLORREF> pens;
  for (const platform::gdi::DrawOp& op : paths.ops()) {
    pens.push_back(op.pen);
    // The smoothing may swing a pixel or two past a point.
    EXPECT_GE(op.rect.top, top - 3);
    EXPECT_LE(op.rect.bottom, bottom + 3);
  }
  std::vector<COLORREF> expected_pens;
  // The series are keyed by colour, so the curves are drawn in order of colour value, not of year,
  // and the expected pens are collected by walking the same map.
  for (const auto& [color, values] : curves) expected_pens.push_back(DuiLib::CRenderEngine::ToColorRef(color));
  EXPECT_EQ(pens, expected_pens);
  const std::vector<std::wstring> labels = ops.Of("text").Texts();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front().back(), L'%');
  EXPECT_EQ(labels.back().front(), L'-');
  SaveWindowPng(host_->GetHWND(), "seasonal_month_curves");

  // The popup for a March day that some year traded on, filled in the page's order.
  const int day = closes.rbegin()->second.begin()->first;
  popup_ = std::make_unique<SeasonLineChartFrame>(host_->GetHWND());
  popup_->SetChart(chart);
  popup_->ClearRows();
  popup_->SetDate(day);
  double sum = 0, high = -1e300, low = 1e300;
  int counted = 0, colour = 0;
  std::vector<std::wstring> shown;
  // Newest year first. The colour index advances in the loop header, so a year skipped by the
  // continue below still uses up its colour.
  for (auto it = closes.rbegin(); it != closes.rend(); ++it, ++colour) {
    const auto close = it->second.find(day);
    const double value = close == it->second.end() ? SeasonLineChartFrame::kNoClose : close->second;
    popup_->AddYearRow(value, it->first, colour);
    shown.push_back(value == SeasonLineChartFrame::kNoClose ? L"-" : TwoDecimals(value));
    // A year without a close keeps its row, drawn as "-", but must not reach the sum, the highest
    // or the lowest.
    if (value == SeasonLineChartFrame::kNoClose) continue;
    sum += value;
    high = std::max(high, value);
    low = std::min(low, value);
    ++counted;
  }
  // The labels count the rows, while the average divides by the closes found: five rows with three
  // closes are labelled 5 and divided by 3.
  const int rows = popup_->RowCount();
  popup_->AddSummaryRow(sum / counted, std::to_wstring(rows) + L"年平均");
  popup_->AddSummaryRow(high, std::to_wstring(rows) + L"年最高");
  popup_->AddSummaryRow(low, std::to_wstring(rows) + L"年最低");
  SetWindowPos(popup_->GetHWND(), nullptr, 420, 80, 276, 272, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(popup_->GetHWND(), SW_SHOWNOACTIVATE);
  PumpUntilIdle();
  const std::vector<std::wstring> texts = Repaint(popup_->GetHWND()).Of("text").Texts();
  // Looks for a whole drawn text, wherever it stands in the popup; a text that merely contains the
  // wanted one does not count.
  auto drawn = [&](const std::wstring& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  wchar_t date[8];
  // Day 303 is looked for as "03-03", five characters and the terminator in a buffer of eight.
  std::swprintf(date, 8, L"%02d-%02d", day / 100, day % 100);
  EXPECT_TRUE(drawn(date));
  for (const auto& [year, days] : closes) EXPECT_TRUE(drawn(std::to_wstring(year))) << year;
  for (const std::wstring& close : shown) EXPECT_TRUE(drawn(close)) << WideToUtf8(close);
  EXPECT_TRUE(drawn(TwoDecimals(high)));
  EXPECT_TRUE(drawn(TwoDecimals(low)));
  EXPECT_TRUE(drawn(std::to_wstring(rows) + L"年平均"));
  SaveWindowPng(popup_->GetHWND(), "seasonal_day_popup");
}

}  // namespace
