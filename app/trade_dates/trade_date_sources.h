// The sources of the exchange's trading dates (TradeDayMgr::m_tradeDates), which nothing below the
// application can wire:
//   - InstallTradeDaysProvider: the date picker reads its trading days from that list;
//   - LoginTradeDates: after a login, the trade-date list is asked once and merged, without a
//     last date later than the store's trading date (the service may already list a day the
//     quote service has not opened yet);
//   - ClockTradeDates: each current-minute answer of a trading session (non-zero sequence) adds
//     its date when it is later than the last known one, so a program left running over night
//     learns the new day. An empty list stays empty: the login's list comes first.
//
// Thread safety: UI thread only, checked in debug builds; the web client's reply, emitted on the
// logic thread, is posted to the UI thread before anything is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/threading/thread_checker.h"
#include "shell/ui_data/subscription.h"

class DataWeb;

namespace trade_dates {

inline constexpr int kLoginTradeDateCount = 500;

void InstallTradeDaysProvider();

// The merge of a login-time reply: |dates| without a last date later than |store_date|.
void MergeLoginTradeDates(std::vector<int32_t> dates, int32_t store_date);
// The merge of a current-minute answer.
void MergeClockTradeDate(const data_center::structs::RegCPTMin_ans& answer);

class LoginTradeDates {
 public:
  // |store_date| reads the store's trading date when the reply is merged; empty: the store's own
  // (data_center::CurrentTradeDate).
  explicit LoginTradeDates(std::function<int32_t()> store_date = {});
  ~LoginTradeDates();
  LoginTradeDates(const LoginTradeDates&) = delete;
  LoginTradeDates& operator=(const LoginTradeDates&) = delete;

  // Sends the request once; later calls do nothing. False when it could not be sent.
  bool Ask(DataWeb* web);
  // Runs after each merge (tests).
  void SetMergedHook(std::function<void()> hook) { merged_ = std::move(hook); }

 private:
  struct Receiver;
  void OnDayList(bool ok, const std::vector<int32_t>& dates);

  std::unique_ptr<Receiver> receiver_;
  int64_t request_id_ = 0;
  bool asked_ = false;
  std::function<void()> merged_;
  std::function<int32_t()> store_date_;
  platform::ThreadChecker thread_checker_;
};

class ClockTradeDates {
 public:
  ClockTradeDates();

 private:
  void OnClock(const data_center::structs::RegCPTMin_ans& answer, const data_center::structs::RegCPTMin_req& request,
               const data_center::structs::ResultMsg& result);

  ui_data::Subscription<data_center::answers::RegCPTMin> clock_;
};

}  // namespace trade_dates
