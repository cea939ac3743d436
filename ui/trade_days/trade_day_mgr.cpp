/*
 * Merges lists of trading days and steps through one of them. The class's methods only pick the
 * member list; the work is done by two stateless functions, one rebuilding a list through an
 * ordered set, the other moving by index. The registered reset empties the same static object, so
 * pointers from GetInstance stay valid.
 */
#include "ui/trade_days/trade_day_mgr.h"

#include <algorithm>
#include <set>

#include "platform/singletons/singleton_resets.h"

namespace trade_days {

void MergeDays(std::vector<int>& target, const std::vector<int>& days) {
  // Both inputs are copied into the set before |target| is written, so |days| may even be |target|
  // itself.
  std::set<int> merged(target.begin(), target.end());
  merged.insert(days.begin(), days.end());
  target.assign(merged.begin(), merged.end());
}

int OffsetDay(const std::vector<int>& days, int date, int n) {
  const auto found = std::find(days.begin(), days.end(), date);
  if (found == days.end() || n == 0) return date;
  // Both in long long: a step near INT_MAX must clamp, not wrap.
  const long long index = static_cast<long long>(found - days.begin()) + n;
  // |found| is a real element here, so the list is not empty and front() and back() are valid.
  if (index < 0) return days.front();
  if (index >= static_cast<long long>(days.size())) return days.back();
  return days[static_cast<size_t>(index)];
}

}  // namespace trade_days

TradeDayMgr* TradeDayMgr::GetInstance() {
  static TradeDayMgr instance;
  return &instance;
}

void TradeDayMgr::MergeSearchServerDays(const std::vector<int>& days) { trade_days::MergeDays(m_searchServerDays, days); }

void TradeDayMgr::MergeMFlowDays(const std::vector<int>& days) { trade_days::MergeDays(m_mflowDays, days); }

void TradeDayMgr::MergeTradeDates(const std::vector<int>& days) { trade_days::MergeDays(m_tradeDates, days); }

int TradeDayMgr::OffsetTradeDay(const int& date, const int& n) const { return trade_days::OffsetDay(m_dayList, date, n); }

void TradeDayMgr::Clear() {
  m_dayList.clear();
  m_searchServerDays.clear();
  m_mflowDays.clear();
  m_tradeDates.clear();
}

QRVL_SINGLETON_RESET("TradeDayMgr", platform::ResetLayer::kApplication, [] { TradeDayMgr::GetInstance()->Clear(); });
