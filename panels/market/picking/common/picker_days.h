// PickerDays: the day-list part of a stock-picking page. At creation InitDatePicker takes the
// days the stock-search service gave before, disables the picker and asks for the day list
// (500 days when none are known, else the last few); the answer is merged into the trade-day
// calendar's search-server days and the whole merged list fills the picker, whose last day
// becomes the chosen one and is announced with "data_time_ex_notify_set_time", on which the
// page asks for that day's data. The part keeps its own copy of the merged days, over which a
// page's previous and next buttons step (StepDay); the calendar's stepping list of the
// executive pages is not touched. A failed or empty answer, or one to an older request,
// changes nothing: the picker stays disabled and the loading tab stays shown (unless the
// record fills on any answer).
//
// Thread safety: UI thread only. The day lists are emitted on the web client's logic thread;
// they reach this part through LastRequest, on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_record.h"
#include "platform/threading/thread_checker.h"

namespace DuiLib {
class CDateTimeExUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace picker {

// The tab pages of a picker page's states.
enum TabPage : int { kContentPage = 0, kLoadingPage = 1, kNoDataPage = 2, kFailedPage = 3 };

class PickerDays {
 public:
  // REQUIRES: |record| outlives this part.
  explicit PickerDays(const PickerRecord& record);
  PickerDays(const PickerDays&) = delete;
  PickerDays& operator=(const PickerDays&) = delete;

  // |picker| and |loading_tab| may be null (a page without them); neither is owned.
  void InitDatePicker(DuiLib::CDateTimeExUI* picker, DuiLib::CTabLayoutUI* loading_tab);
  // Shows the loading tab and asks for the day list: the record's full size or short size.
  void RequestDayList(bool full);
  void OnGetDayListRsp(bool ok, const data_web_signal::GetDayListRsp& rsp);
  // The picker's day as yyyymmdd, or empty unless its text has exactly three parts.
  std::string GetSelectDateString() const;

  // The merged days as the last filled answer left them, ascending; empty before one.
  const std::vector<int>& days() const { return days_; }
  // The day |n| trading days from |date| over days(), clamped to its ends; |date| itself when
  // it is not one of them.
  int StepDay(int date, int n) const;

  int64_t day_list_id() const;
  // The answers to the kept day-list requests taken so far, filled or not.
  int32_t answers() const { return answers_; }

 private:
  void FillPicker(const std::vector<int>& days);

  const PickerRecord& record_;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  DuiLib::CTabLayoutUI* loading_tab_ = nullptr;
  LastRequest<ui_data::web_answers::DayList> day_list_;
  LastRequest<ui_data::web_answers::GetSpecifiedSizeSearchServerDayList> sized_day_list_;
  int32_t answers_ = 0;
  std::vector<int> days_;
  platform::ThreadChecker thread_checker_;
};

}  // namespace picker
