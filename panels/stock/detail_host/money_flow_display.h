// MoneyFlowDisplay: the money-flow summary by order size that the single-stock, block and index
// detail panels show in their analysis area: a pie of eight slices (four order sizes in and
// out), sixteen amount and share labels, the main-force totals, a bar chart of the four net
// flows and one of the main-force net of the last five days. The user picks the window: today
// alone, or the sum of the newest 3, 5, 10 or 20 records (the day records followed by today's).
//
// Each panel owns one, built with its own policy (how a day answer replaces the stored days,
// when the display stays blank, which day buttons it takes) and bound to the controls of
// panel_layout/money_flow_view.xml, which each panel's layout includes. Controls that are
// missing are skipped.
//
// The panel's market controller delivers only its own security's records; the display does not
// check market or code.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "UIlib.h"
#include "data_center/structs/money_flow_records.h"
#include "platform/threading/thread_checker.h"

class CBarChartExUI;
class CChartPieUI;

// Where the three panels differ.
struct MoneyFlowPolicy {
  // How a non-empty day answer replaces the stored day records: always, or (the single-stock
  // panel) only when none are stored or the answer's last date is later than the first stored
  // one, so that an older answer arriving late never replaces newer days.
  enum class DayReplace { kAlways, kWhenNewer };
  DayReplace dayReplace = DayReplace::kAlways;
  // A window of several days stays blank while no day record is held (the single-stock panel).
  bool blankWithoutDays = false;
  // The largest window the panel's day buttons select; a button of a larger window does
  // nothing (the index panel stops at 10).
  int32_t largestWindow = 20;

  static MoneyFlowPolicy SingleStock() { return {DayReplace::kWhenNewer, true, 20}; }
  static MoneyFlowPolicy Block() { return {DayReplace::kAlways, false, 20}; }
  static MoneyFlowPolicy Index() { return {DayReplace::kAlways, false, 10}; }
};

// The sums of one window, before they are drawn.
struct MoneyFlowSums {
  // Order sizes 0 super-large, 1 large, 2 medium, 3 small.
  std::array<double, 4> in{};
  std::array<double, 4> out{};
  std::array<double, 4> net{};
  double mainIn = 0;
  double mainOut = 0;
  double mainNet = 0;
};

class MoneyFlowDisplay {
 public:
  // The day buttons and the window each selects.
  static constexpr const wchar_t* kDayButtons[5] = {L"fundflowonedayBtn", L"fundflowthreedayBtn",
                                                    L"fundflowfivedayBtn", L"fundflowtendayBtn",
                                                    L"fundflowtwentydayBtn"};
  static constexpr int32_t kDayWindows[5] = {1, 3, 5, 10, 20};
  static constexpr double kBlankSlice = 12.5;
  static constexpr const wchar_t* kBlankText = L"---";

  explicit MoneyFlowDisplay(MoneyFlowPolicy policy);
  MoneyFlowDisplay(const MoneyFlowDisplay&) = delete;
  MoneyFlowDisplay& operator=(const MoneyFlowDisplay&) = delete;

  // Finds the display's controls under |root| (the panel) by name; null |manager| or |root|
  // binds none. Does not draw.
  void BindControls(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root);

  // Today's record: copied, then the display is redrawn.
  void PushToday(const data_center::structs::GetStockMFlow_ans& today);
  // Day records, oldest first. An empty answer changes nothing; otherwise the policy decides
  // whether it replaces the stored days. True when it did (the display is then redrawn).
  bool PushDays(const data_center::structs::GetStockMFlowByDay_ans& days);
  // The window of a day button's name (compared without regard to case); 0 for any other name
  // and for a window larger than the policy's.
  int32_t WindowOfButton(const std::wstring& name) const;
  // Sets the window and redraws; false (nothing changes) for a window the policy does not take.
  bool SelectWindow(int32_t days);
  // Back to the no-data record and no day records, window kept; redraws (the display is blank).
  void Reset();
  // Draws the current window, or the blank display.
  void UpdateMoneyFlowDisplay();

  // The sums of the current window; false when the display is blank.
  bool ComputeSums(MoneyFlowSums* sums) const;
  // Half of an amount's percentage of its side, rounded; 0 for a side total of 0.
  static int32_t ShareOf(double amount, double sideTotal);
  // "20%" of share 20: "%0.2f" without its trailing zeros and point.
  static std::wstring RateText(int32_t share);
  // The record that stands for "nothing arrived": date and market 87654321, code zero, every
  // value 7654321.0.
  static data_center::structs::GetStockMFlow_ans NoDataRecord();
  static bool IsNoDataRecord(const data_center::structs::GetStockMFlow_ans& record);

  const data_center::structs::GetStockMFlow_ans& Today() const { return today_; }
  const data_center::structs::GetStockMFlowByDay_ans& Days() const { return days_; }
  int32_t Window() const { return window_; }
  const MoneyFlowPolicy& Policy() const { return policy_; }

 private:
  void DrawBlank();
  void DrawSums(const MoneyFlowSums& sums);
  void DrawRecentDays();
  void SetLabel(size_t index, const std::wstring& text);

  MoneyFlowPolicy policy_;
  data_center::structs::GetStockMFlow_ans today_;
  data_center::structs::GetStockMFlowByDay_ans days_;
  int32_t window_ = 1;

  CChartPieUI* pie_ = nullptr;
  // The sixteen amount and share labels, then totalmainin, totalmainout and totalmainnetin.
  std::array<DuiLib::CControlUI*, 19> labels_{};
  CBarChartExUI* netBars_ = nullptr;
  CBarChartExUI* recentBars_ = nullptr;
  platform::ThreadChecker threadChecker_;
};
