/*
 * Feeds one shared list of trading days, which the date picker reads through the installed
 * provider. Ask sends a web request whose reply comes back through Receiver to OnDayList and on to
 * MergeLoginTradeDates; market clock answers pass through OnClock to MergeClockTradeDate. Both
 * paths end in TradeDayMgr's merge, and the clock path compares with the list's last date, so it
 * relies on ascending order.
 */
#include "app/trade_dates/trade_date_sources.h"

#include <utility>

#include "data_center/structs/file_records.h"
#include "data_center/trade_date.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace trade_dates {

void InstallTradeDaysProvider() {
  // The list is copied on each call, so a picker gets the dates merged up to that moment.
  DuiLib::SetTradeDaysProvider([] {
    const std::vector<int>& dates = TradeDayMgr::GetInstance()->m_tradeDates;
    return std::vector<int32_t>(dates.begin(), dates.end());
  });
}

void MergeLoginTradeDates(std::vector<int32_t> dates, int32_t store_date) {
  // Looks at the last date alone: with a store date of 20261216, a list ending in 20261216,
  // 20261217 loses 20261217.
  if (!dates.empty() && dates.back() > store_date) dates.pop_back();
  TradeDayMgr::GetInstance()->MergeTradeDates(std::vector<int>(dates.begin(), dates.end()));
}

void MergeClockTradeDate(const data_center::structs::RegCPTMin_ans& answer) {
  if (answer.dwTradeSequence == 0) return;
  TradeDayMgr* mgr = TradeDayMgr::GetInstance();
  const int64_t date = answer.dwTradeDate;
  if (mgr->m_tradeDates.empty() || date <= mgr->m_tradeDates.back()) return;
  mgr->MergeTradeDates({static_cast<int>(date)});
}

struct LoginTradeDates::Receiver {
  explicit Receiver(LoginTradeDates* owner)
      : days(ui_data::web_answers::DayList{},
             [owner](bool ok, const data_web_signal::GetDayListRsp& r) { owner->OnDayList(ok, r.dateList); }) {}
  ui_data::WebAnswerReceiver<data_web_signal::GetDayListRsp> days;
};

LoginTradeDates::LoginTradeDates(std::function<int32_t()> store_date)
    : receiver_(std::make_unique<Receiver>(this)), store_date_(std::move(store_date)) {}

LoginTradeDates::~LoginTradeDates() = default;

bool LoginTradeDates::Ask(DataWeb* web) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (asked_ || !web) return false;
  // Stays set when the request fails, so it is not repeated; a null |web| returns earlier and
  // leaves Ask usable.
  asked_ = true;
  CParamTemplate params;
  params.SetParam(L"SIZE", std::to_wstring(kLoginTradeDateCount).c_str());
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_TRADE_DATE_LIST", params);
  request_id_ = request.id;
  // Kept before the request goes out, since the receiver drops a record whose identifier it does
  // not hold.
  receiver_->days.Expect(request_id_);
  web->GetSearchServerDayList(request);
  return true;
}

void LoginTradeDates::OnDayList(bool ok, const std::vector<int32_t>& dates) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Forgotten whatever the outcome, so a second record with this identifier is not merged.
  receiver_->days.Forget(request_id_);
  if (!ok || dates.empty()) {
    fw::log::LogError(L"[LoginTradeDates] 登录后的交易日列表请求失败");
    return;
  }
  MergeLoginTradeDates(dates, store_date_ ? store_date_() : data_center::CurrentTradeDate());
  if (merged_) merged_();
}

ClockTradeDates::ClockTradeDates() : clock_(ui_data::DeliverTo<data_center::answers::RegCPTMin>(this, &ClockTradeDates::OnClock), nullptr) {
  // The market clock is shared: its answers count whoever registered it.
  clock_.TakeEveryAnswer();
}

void ClockTradeDates::OnClock(const data_center::structs::RegCPTMin_ans& answer,
                              const data_center::structs::RegCPTMin_req&, const data_center::structs::ResultMsg&) {
  MergeClockTradeDate(answer);
}

}  // namespace trade_dates
