/*
 * Gives a page's date picker its selectable days. A request leaves through one of two LastRequest
 * members, chosen by the record, and both lead back to OnGetDayListRsp, which merges the reply
 * into the calendar and copies the result into days_. FillPicker shows that copy and StepDay walks
 * it, so the picker and the stepping buttons agree. InitDatePicker comes first: until then there
 * is no control to fill.
 */
#include "panels/market/picking/common/picker_days.h"

#include <vector>

#include "UIlib.h"
#include "base/util/param_template.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace picker {
namespace {

// Splits a yyyymmdd number by decimal places: 20240315 gives 2024, then 202403 % 100 = 3, then 15.
// The other fields, wDayOfWeek included, stay zero.
SYSTEMTIME DayOf(int day) {
  SYSTEMTIME time{};
  time.wYear = static_cast<uint16_t>(day / 10000);
  time.wMonth = static_cast<uint16_t>(day / 100 % 100);
  time.wDay = static_cast<uint16_t>(day % 100);
  return time;
}

}  // namespace

PickerDays::PickerDays(const PickerRecord& record)
    : record_(record),
      day_list_([this](bool ok, const data_web_signal::GetDayListRsp& rsp) { OnGetDayListRsp(ok, rsp); }),
      sized_day_list_([this](bool ok, const data_web_signal::GetDayListRsp& rsp) { OnGetDayListRsp(ok, rsp); }) {}

void PickerDays::InitDatePicker(DuiLib::CDateTimeExUI* picker, DuiLib::CTabLayoutUI* loading_tab) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  picker_ = picker;
  loading_tab_ = loading_tab;
  const std::vector<int> known = TradeDayMgr::GetInstance()->m_searchServerDays;
  if (!picker_) return;
  picker_->futureDisabled = false;
  picker_->todayDisabled = true;
  picker_->SetEnabled(false);
  RequestDayList(known.empty());
}

void PickerDays::RequestDayList(bool full) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (loading_tab_) loading_tab_->SelectItem(kLoadingPage);
  const int32_t size = full ? record_.full_size : record_.short_size;
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  if (record_.days == PickerRecord::DaySource::kSpecifiedSize) {
    sized_day_list_.Keep(web->GetSpecifiedSizeSearchServerDayList(size));
    return;
  }
  CParamTemplate params;
  params.SetParam(L"SIZE", std::to_wstring(size).c_str());
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", params);
  // The identifier is kept before the request goes out, so the receiver already expects the answer
  // when it comes.
  day_list_.Keep(request.id);
  web->GetSearchServerDayList(request);
}

void PickerDays::OnGetDayListRsp(bool ok, const data_web_signal::GetDayListRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ++answers_;
  if (!ok || rsp.dateList.empty()) {
    if (!record_.fill_on_any_day_list) return;
    days_ = TradeDayMgr::GetInstance()->m_searchServerDays;
    FillPicker(days_);
    // FillPicker returns early when no day is known, so the picker is enabled here for that case
    // too.
    if (picker_) picker_->SetEnabled(true);
    return;
  }
  const std::vector<int> reply(rsp.dateList.begin(), rsp.dateList.end());
  TradeDayMgr* days = TradeDayMgr::GetInstance();
  days->MergeSearchServerDays(reply);
  // The merged list is taken, not the reply, because a short request brings just the last few
  // days.
  days_ = days->m_searchServerDays;
  FillPicker(days_);
}

int PickerDays::StepDay(int date, int n) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  return trade_days::OffsetDay(days_, date, n);
}

void PickerDays::FillPicker(const std::vector<int>& days) {
  if (!picker_ || days.empty()) return;
  for (int day : days) picker_->enabledDays.push_back(DayOf(day));
  picker_->selectedDate = DayOf(days.back());
  picker_->UpdateDateText();
  picker_->Invalidate();
  // Sent at once, not queued, and after the date and its text are set, so a handler that asks for
  // the chosen day gets the new one.
  if (DuiLib::CPaintManagerUI* manager = picker_->GetManager())
    manager->SendNotify(picker_, DuiLib::CDateTimeExUI::kSetTimeNotify, 0, 0, false);
  picker_->SetEnabled(true);
}

std::string PickerDays::GetSelectDateString() const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const int day = picker_ ? picker_->GetSelectDate() : 0;
  return day > 0 ? std::to_string(day) : std::string();
}

int64_t PickerDays::day_list_id() const {
  return record_.days == PickerRecord::DaySource::kSpecifiedSize ? sized_day_list_.id() : day_list_.id();
}

}  // namespace picker
