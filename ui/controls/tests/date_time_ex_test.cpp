/*
 * Drives the date button and its popup calendar with window input, and checks the date helpers
 * they share directly. A test opens a host window holding one button, sets the button's date,
 * presses it and reads the calendar that GetPopup hands back, cell by cell. Dates are compared as
 * yyyymmdd integers, which Ymd and Day convert from and to SYSTEMTIME. The trade-day provider is
 * set through a free function and outlives any one window, so the fixture resets it after each
 * test.
 */
#include "ui/controls/date_time_ex_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls/control_registration.h"
#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tests/common_control_test.h"

using DuiLib::CDateTimeExUI;
using DuiLib::CDateTimeWndEx;

namespace {

// Packs a date so that comparing two integers compares the days: 10 February 2015 becomes
// 20150210.
int Ymd(const SYSTEMTIME& st) { return st.wYear * 10000 + st.wMonth * 100 + st.wDay; }

// The inverse of Ymd. For 20210115 the month is 202101 % 100 = 1 and the day is 15. Weekday and
// time of day stay zero.
SYSTEMTIME Day(int ymd) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(ymd / 10000);
  st.wMonth = static_cast<WORD>(ymd / 100 % 100);
  st.wDay = static_cast<WORD>(ymd % 100);
  return st;
}

// The day after `ymd`, by the calendar's own month lengths.
int NextDay(int ymd) {
  int y = ymd / 10000, m = ymd / 100 % 100, d = ymd % 100;
  // The day is raised first and then checked. 20231231 gives day 32, which becomes day 1 of month
  // 13, and that carries on to 20240101.
  if (++d > DuiLib::DaysInMonth(y, m)) {
    d = 1;
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  return y * 10000 + m * 100 + d;
}

class DateTimeExTest : public controls_test::CommonControlTest {
 protected:
  void TearDown() override {
    // The provider would otherwise stay in place and disable days in the tests that follow.
    DuiLib::SetTradeDaysProvider(nullptr);
    CommonControlTest::TearDown();
  }
  CDateTimeExUI* OpenButton() {
    // The empty Control takes the width left over and pushes the 100 px button to the right end of
    // the row, which leaves the calendar room to extend to the left of it.
    return Open<CDateTimeExUI>(L"<HorizontalLayout height=\"30\"><Control/><DateTimeEx name=\"c\" width=\"100\"/></HorizontalLayout>",
                               400, 300);
  }
  // A button showing `ymd` with future days allowed, pressed: the calendar it opened.
  CDateTimeWndEx* OpenAt(CDateTimeExUI* button, int ymd) {
    // Date and flag are written before the press, so the calendar opens on them. Writing the field
    // sends no set-time notification, which the navigation test relies on when it expects a count
    // of 0.
    button->selectedDate = Day(ymd);
    button->futureDisabled = false;
    return Press(button);
  }
  // Presses the button and returns the calendar it opened.
  CDateTimeWndEx* Press(CDateTimeExUI* button) {
    // EXPECT, because ASSERT cannot be used in a function that returns a value. Callers therefore
    // check the returned pointer against null themselves.
    EXPECT_TRUE(Click(win_->GetHWND(), L"c"));
    return button->GetPopup();
  }
  // The grid also holds days of the neighbouring months, so a date outside the shown month can
  // still be found. The result is -1 when the grid does not reach the date.
  static int CellOf(CDateTimeWndEx* cal, int ymd) {
    for (int i = 0; i < CDateTimeWndEx::kCells; ++i)
      if (cal->CellDate(i) == ymd) return i;
    return -1;
  }
  void ClickCell(CDateTimeWndEx* cal, int i) {
    // Cell positions are relative to the calendar's own window, so the click goes to that window
    // and not to the button's host.
    const RECT r = cal->Cell(i)->GetPos();
    ASSERT_TRUE(ClickAt(cal->GetHWND(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  }
};

TEST(DateMathTest, WeekdaysAndMonthLengths) {
  EXPECT_EQ(DuiLib::DayOfWeek(2015, 2, 1), 0);  // a Sunday
  EXPECT_EQ(DuiLib::DayOfWeek(2024, 1, 1), 1);
  EXPECT_EQ(DuiLib::DayOfWeek(2021, 7, 10), 6);
  // A month or day out of range gives -1 rather than carrying over into the next year or month.
  EXPECT_EQ(DuiLib::DayOfWeek(2021, 13, 1), -1);
  EXPECT_EQ(DuiLib::DayOfWeek(2021, 1, 32), -1);
  EXPECT_EQ(DuiLib::DaysInMonth(2024, 2), 29);
  // Century years are leap years only when divisible by 400, so 1900 has 28 days in February and
  // 2000 has 29.
  EXPECT_EQ(DuiLib::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DuiLib::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DuiLib::DaysInMonth(2021, 9), 30);
}

TEST_F(DateTimeExTest, SelectDateParsesOnlyThreeParts) {
  CDateTimeExUI* button = OpenButton();
  // The expected numbers are the digits of the three parts joined together, not a padded date:
  // 2023-3-9 gives 202339, and an empty middle part adds nothing. The text needs exactly two
  // dashes. 2147483647 still fits an int, while one more gives 0, as does the ten-digit
  // 99999-999-99.
  const std::vector<std::pair<const wchar_t*, int>> cases = {
      {L"2021-07", 0},           {L"2021-07-09", 20210709}, {L"2021-07-09-01", 0}, {L"", 0},
      {L"2023-3-9", 202339},     {L"20230309", 0},          {L"2023--09", 202309},
      {L"99999-99-99", 999999999}, {L"99999-999-99", 0},
      {L"21474-836-47", 2147483647}, {L"21474-836-48", 0}};
  for (const auto& c : cases) {
    button->SetText(c.first);
    EXPECT_EQ(button->GetSelectDate(), c.second) << DuiLib::WideToUtf8(c.first);
  }
}

TEST_F(DateTimeExTest, FebruaryStartingOnSundayOpensWithAWeekOfJanuary) {
  CDateTimeExUI* button = OpenButton();
  // February 2015 has 28 days and starts on a Sunday, so it would fill four rows exactly. The
  // calendar still puts a full row of January first, which moves 1 February to cell 7.
  CDateTimeWndEx* cal = OpenAt(button, 20150210);
  ASSERT_NE(cal, nullptr);
  std::vector<int> firstRow;
  for (int i = 0; i < 7; ++i) firstRow.push_back(cal->CellDate(i));
  EXPECT_EQ(firstRow, (std::vector<int>{20150125, 20150126, 20150127, 20150128, 20150129, 20150130, 20150131}));
  EXPECT_EQ(cal->CellDate(7), 20150201);
  // 28 days from cell 7 end at cell 34, and the remaining seven cells, 35 to 41, show March.
  EXPECT_EQ(cal->CellDate(34), 20150228);
  EXPECT_EQ(cal->CellDate(35), 20150301);
  EXPECT_EQ(cal->CellDate(41), 20150307);
  EXPECT_TRUE(cal->Cell(CellOf(cal, 20150210))->IsSelected());
}

TEST_F(DateTimeExTest, TradeDaysSelectTheLastAndDisableHolidaysAndWeekends) {
  // Five days go in, but with the argument true the last one, 5 January, is left out: four days
  // stay enabled and the 4th becomes the selected date.
  DuiLib::SetTradeDaysProvider([] {
    return std::vector<int32_t>{20231229, 20240102, 20240103, 20240104, 20240105};
  });
  CDateTimeExUI* button = OpenButton();
  platform::testing::NotifySpy spy(&win_->pm());
  // Disabled beforehand, so that the later check shows InitTradeDays enabling the button.
  button->SetEnabled(false);
  button->InitTradeDays(true);
  EXPECT_EQ(Ymd(button->selectedDate), 20240104);
  EXPECT_EQ(button->GetSelectDate(), 20240104);
  EXPECT_EQ(spy.Count(CDateTimeExUI::kSetTimeNotify), 1u);
  EXPECT_TRUE(button->IsEnabled());
  EXPECT_EQ(button->enabledDays.size(), 4u);

  CDateTimeWndEx* cal = Press(button);
  ASSERT_NE(cal, nullptr);
  // 1 January is a Monday holiday, 6 January a Saturday and 31 December a Sunday;
  // weekendsDisabled is off.
  for (const auto& [day, enabled] : std::vector<std::pair<int, bool>>{
           {20240101, false}, {20240102, true}, {20240104, true}, {20240105, false}, {20240106, false}, {20231231, false}}) {
    int i = CellOf(cal, day);
    // All six days are in the January 2024 grid: the 1st is a Monday, so Sunday 31 December takes
    // cell 0 and Saturday the 6th cell 6.
    ASSERT_GE(i, 0) << day;
    EXPECT_EQ(cal->Cell(i)->IsEnabled(), enabled) << day;
  }
}

TEST_F(DateTimeExTest, FutureDaysAreDisabledFromTomorrow) {
  CDateTimeExUI* button = OpenButton();
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Pressed directly and not through OpenAt, which would switch futureDisabled off.
  CDateTimeWndEx* cal = Press(button);
  ASSERT_NE(cal, nullptr);
  int today = CellOf(cal, Ymd(now));
  // Tomorrow is on the grid even on the last day of a month: at most 7 leading cells and 31 days
  // use 38 of the 42 cells.
  int tomorrow = CellOf(cal, NextDay(Ymd(now)));
  ASSERT_GE(today, 0);
  ASSERT_GE(tomorrow, 0);
  EXPECT_TRUE(cal->Cell(today)->IsEnabled());
  EXPECT_FALSE(cal->Cell(tomorrow)->IsEnabled());
}

TEST_F(DateTimeExTest, NavigatingAwayAndBackKeepsThePick) {
  CDateTimeExUI* button = OpenButton();
  platform::testing::NotifySpy spy(&win_->pm());
  CDateTimeWndEx* cal = OpenAt(button, 20210115);
  ASSERT_NE(cal, nullptr);
  HWND calHwnd = cal->GetHWND();
  // Going back from January also has to lower the year, hence December 2020.
  ASSERT_TRUE(Click(calHwnd, L"date_time_pre_month"));
  EXPECT_EQ(cal->ShownYear(), 2020);
  EXPECT_EQ(cal->ShownMonth(), 12);
  // 1 December 2020 is a Tuesday, so the grid runs from 29 November to 9 January and stops short
  // of the 15th.
  EXPECT_EQ(CellOf(cal, 20210115), -1);  // not shown in December
  for (int i = 0; i < CDateTimeWndEx::kCells; ++i) EXPECT_FALSE(cal->Cell(i)->IsSelected()) << i;
  ASSERT_TRUE(Click(calHwnd, L"date_time_post_month"));
  EXPECT_EQ(cal->ShownMonth(), 1);
  EXPECT_TRUE(cal->Cell(CellOf(cal, 20210115))->IsSelected());
  // Changing the month is not a pick, so nothing has been announced.
  EXPECT_EQ(spy.Count(CDateTimeExUI::kSetTimeNotify), 0u);
  EXPECT_EQ(button->GetPopup(), cal);  // still open
}

TEST_F(DateTimeExTest, APickAnnouncesOnceAndClosesAFocusLossClosesSilently) {
  CDateTimeExUI* button = OpenButton();
  platform::testing::NotifySpy spy(&win_->pm());
  CDateTimeWndEx* cal = OpenAt(button, 20210115);
  ASSERT_NE(cal, nullptr);
  ClickCell(cal, CellOf(cal, 20210120));
  // The checks wait until the queued work of the click is done, the closing of the calendar
  // included.
  PumpUntilIdle();
  EXPECT_EQ(spy.Count(CDateTimeExUI::kSetTimeNotify), 1u);
  EXPECT_EQ(button->GetText().str(), L"2021-01-20");
  EXPECT_EQ(button->GetPopup(), nullptr);

  cal = Press(button);
  ASSERT_NE(cal, nullptr);
  // The handle is taken while the calendar is alive. After the focus loss cal may no longer be
  // used, but IsWindow can still be asked about the handle.
  HWND calHwnd = cal->GetHWND();
  SetFocus(win_->GetHWND());
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(calHwnd));
  EXPECT_EQ(button->GetPopup(), nullptr);
  // Still the one notification from the first pick; the closing added none.
  EXPECT_EQ(spy.Count(CDateTimeExUI::kSetTimeNotify), 1u);
}

TEST_F(DateTimeExTest, OpensBelowTheButtonOrAboveItNearTheBottom) {
  CDateTimeExUI* button = OpenButton();
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(win_->GetHWND(), MONITOR_DEFAULTTOPRIMARY), &info);
  const RECT work = info.rcWork;
  // The first position leaves room below the button. The second puts the window 40 px above the
  // end of the work area, too little for the calendar, which then has to open upwards.
  for (int top : {static_cast<int>(work.top) + 10, static_cast<int>(work.bottom) - 40}) {
    SCOPED_TRACE(top);
    SetWindowPos(win_->GetHWND(), nullptr, 100, top, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpUntilIdle();
    CDateTimeWndEx* cal = Press(button);
    ASSERT_NE(cal, nullptr);
    RECT rc{};
    GetWindowRect(cal->GetHWND(), &rc);
    POINT buttonTopRight{button->GetPos().right, button->GetPos().top};
    // The button's position is in client coordinates and GetWindowRect gives screen coordinates,
    // so the corner is converted before the two are compared.
    ClientToScreen(win_->GetHWND(), &buttonTopRight);
    const int buttonBottom = buttonTopRight.y + button->GetHeight();
    EXPECT_EQ(rc.right, buttonTopRight.x);
    if (top < work.bottom - 300) EXPECT_EQ(rc.top, buttonBottom);
    else EXPECT_EQ(rc.bottom, buttonTopRight.y);
    // Closed before the next round, so that the press there opens a new calendar at the new place.
    DestroyWindow(cal->GetHWND());
    PumpUntilIdle();
  }
}

}  // namespace
