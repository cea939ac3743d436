// The day popup: what each row shows, which column the years and summaries stand in, and the
// mouse moves it hands on to the chart.
#include "panels/market/picking/seasonal/season_line_chart_frame.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "panels/market/picking/seasonal/season_palette.h"
#include "panels/market/picking/seasonal/tests/seasonal_frames_host.h"
#include "platform/testing/ui_test.h"

namespace {

// Drives a real popup window built on the handle of a host chart window, and reads the results
// back from the popup's controls by name instead of from its internal state. Tests put one day
// into the popup with Fill, then compare the texts returned by RowsOf; the mouse test looks at the
// moves the host has recorded.
class SeasonLineChartFrameTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    host_ = std::make_unique<seasonal_test::ChartWindow>();
    PumpUntilIdle();
    frame_ = std::make_unique<SeasonLineChartFrame>(host_->GetHWND());
  }
  void TearDown() override {
    // The popup was built on the host's window handle, so it goes while that handle is still
    // valid; the base class is torn down last.
    frame_.reset();
    host_.reset();
    UiTest::TearDown();
  }
  DuiLib::CContainerUI* Column(int n) {
    const std::wstring name = L"vlayout_season_column_" + std::to_wstring(n);
    return Find<DuiLib::CContainerUI>(frame_->GetHWND(), name.c_str());
  }
  // "year value" of each row of column `n`, or "label value" for a summary.
  std::vector<std::wstring> RowsOf(int n) {
    // A column that isn't found gives an empty list, so a test fails on the comparison rather than
    // on a null pointer.
    std::vector<std::wstring> rows;
    DuiLib::CContainerUI* column = Column(n);
    for (int i = 0; column && i < column->GetCount(); ++i) {
      auto* row = static_cast<DuiLib::CContainerUI*>(column->GetItemAt(i)->GetInterface(L"Container"));
      rows.push_back(std::wstring(row->FindSubControl(L"lbl_year")->GetText().GetData()) + L" " +
                     row->FindSubControl(L"lbl_value")->GetText().GetData());
    }
    return rows;
  }
  // The page's order for one day: clear, date, the years newest first, the three summaries.
  void Fill(int month_day, const std::vector<double>& closes, double avg, double high, double low) {
    frame_->ClearRows();
    frame_->SetDate(month_day);
    // The position in closes sets both year and colour: the third close belongs to 2025 - 2 = 2023
    // and takes colour index 2.
    for (size_t i = 0; i < closes.size(); ++i) frame_->AddYearRow(closes[i], 2025 - static_cast<int>(i), static_cast<int>(i));
    frame_->AddSummaryRow(avg, L"平均");
    frame_->AddSummaryRow(high, L"最高");
    frame_->AddSummaryRow(low, L"最低");
  }

  std::unique_ptr<seasonal_test::ChartWindow> host_;
  std::unique_ptr<SeasonLineChartFrame> frame_;
};

TEST_F(SeasonLineChartFrameTest, DatesValuesAndColumnsAsTheUserReadsThem) {
  const struct Case {
    const char* name;
    int month_day;
    std::vector<double> closes;
    double avg, high, low;
    std::wstring date;
    size_t column_1, column_2;
    std::vector<std::wstring> summaries;  // where they stand: column 2 or 3
    bool summaries_in_3;
  } cases[] = {
      {"ten years keep the summaries in column 2", 305, std::vector<double>(10, 12.345), 12.345, 12.345, 12.345, L"03-05", 10, 3,
       {L"平均 12.35", L"最高 12.35", L"最低 12.35"}, false},
      {"twelve years move them to column 3", 1231, std::vector<double>(12, 8.0), 8, 8, 8, L"12-31", 10, 2,
       {L"平均 8.00", L"最高 8.00", L"最低 8.00"}, true},
      {"no year has a value", 101, std::vector<double>(3, -1.0), DBL_MAX, DBL_MIN, DBL_MAX, L"01-01", 3, 3,
       {L"平均 -", L"最高 -", L"最低 -"}, false},
  };
  // All cases share one popup, so the last one also checks that column 3 is hidden again after
  // twelve years had shown it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.month_day, c.closes, c.avg, c.high, c.low);
    EXPECT_EQ(Find<DuiLib::CLabelUI>(frame_->GetHWND(), L"lbl_date")->GetText().GetData(), c.date);
    EXPECT_EQ(RowsOf(1).size(), c.column_1);
    // Only year rows count: twelve closes give 12, although fifteen rows stand in the columns.
    EXPECT_EQ(frame_->RowCount(), static_cast<int>(c.closes.size()));
    std::vector<std::wstring> col2 = RowsOf(2);
    EXPECT_EQ(col2.size(), c.column_2);
    // The summaries are the last three rows of column 2. The size check above doesn't stop the
    // test, so the min keeps the iterator inside a shorter column.
    const std::vector<std::wstring> summaries =
        c.summaries_in_3 ? RowsOf(3) : std::vector<std::wstring>(col2.end() - std::min<size_t>(3, col2.size()), col2.end());
    EXPECT_EQ(summaries, c.summaries);
    EXPECT_EQ(Column(3)->IsVisible(), c.summaries_in_3);
  }
}

TEST_F(SeasonLineChartFrameTest, AYearWithoutACloseReadsADashAndEachYearWearsItsColour) {
  // The average leaves out the year marked -1: (10.5 + 9.25) / 2 = 9.875.
  Fill(305, {10.5, -1.0, 9.25}, 9.875, 10.5, 9.25);
  EXPECT_EQ(RowsOf(1), (std::vector<std::wstring>{L"2025 10.50", L"2024 -", L"2023 9.25"}));
  DuiLib::CContainerUI* column = Column(1);
  for (int i = 0; i < 3; ++i) {
    auto* row = static_cast<DuiLib::CContainerUI*>(column->GetItemAt(i)->GetInterface(L"Container"));
    // 2024 has no close but still uses up colour 1, so 2023 keeps colour 2.
    EXPECT_EQ(row->FindSubControl(L"lbl_color_tag")->GetBkColor(), seasonal::kSeasonPalette[i]);
  }
  // The summaries show no colour key.
  auto* summary = static_cast<DuiLib::CContainerUI*>(Column(2)->GetItemAt(0)->GetInterface(L"Container"));
  EXPECT_FALSE(summary->FindSubControl(L"lbl_color_tag")->IsVisible());
  // A new day starts from nothing.
  Fill(306, {1.0}, 1, 1, 1);
  EXPECT_EQ(RowsOf(1), std::vector<std::wstring>{L"2025 1.00"});
  EXPECT_EQ(RowsOf(2).size(), 3u);
}

TEST_F(SeasonLineChartFrameTest, MouseMovesOverThePopupReachTheChartInItsOwnCoordinates) {
  SetWindowPos(frame_->GetHWND(), nullptr, 300, 120, 276, 272, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(frame_->GetHWND(), SW_SHOWNOACTIVATE);
  SendMessageW(frame_->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 7));
  PumpUntilIdle();
  EXPECT_TRUE(host_->moves().empty()) << "without a chart nothing is handed on";
  frame_->SetChart(host_->chart());
  SendMessageW(frame_->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 7));
  PumpUntilIdle();
  // The point goes through screen coordinates: if the popup's client area starts 40 right of and
  // 30 below the host's, (5, 7) must arrive as (45, 37).
  POINT expected{5, 7};
  ClientToScreen(frame_->GetHWND(), &expected);
  ScreenToClient(host_->GetHWND(), &expected);
  // Stops the test here when no move arrived, since back() on an empty vector is undefined.
  ASSERT_FALSE(host_->moves().empty());
  EXPECT_EQ(host_->moves().back().x, expected.x);
  EXPECT_EQ(host_->moves().back().y, expected.y);
}

}  // namespace
