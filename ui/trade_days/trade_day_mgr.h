// TradeDayMgr: the process-wide calendar of trading days, each day an int yyyymmdd. Every
// source of days keeps its own list, since the services do not answer the same span:
//   m_dayList           the executive-trade and three-star pages' stepping list, replaced whole;
//   m_searchServerDays  the stock-search service's days (MergeSearchServerDays);
//   m_mflowDays         the sector money-flow history service's days (MergeMFlowDays);
//   m_tradeDates        the exchange's trading dates known at login, extended while the program
//                       runs (MergeTradeDates).
// A merge leaves its list strictly ascending (the union, without duplicates, also those that
// were in the list before). Callers read a list by copying it.
//
// Thread safety: the first GetInstance is safe from any thread; everything else runs on the UI
// thread (the reply handlers, the login, the main window), without a lock.
#pragma once

#include <vector>

class TradeDayMgr {
 public:
  static TradeDayMgr* GetInstance();

  void MergeSearchServerDays(const std::vector<int>& days);
  void MergeMFlowDays(const std::vector<int>& days);
  void MergeTradeDates(const std::vector<int>& days);
  // The day |n| trading days from |date| in m_dayList, clamped to its first and last day;
  // |date| itself when it is not in the list.
  int OffsetTradeDay(const int& date, const int& n) const;

  // Empties the four lists (the process-start state).
  void Clear();

  std::vector<int> m_dayList;
  std::vector<int> m_searchServerDays;
  std::vector<int> m_mflowDays;
  std::vector<int> m_tradeDates;

 private:
  TradeDayMgr() = default;
};

namespace trade_days {

// Merges |days| into |target|: afterwards |target| is the ascending union of both, each day once.
void MergeDays(std::vector<int>& target, const std::vector<int>& days);
// The stepping rule of TradeDayMgr::OffsetTradeDay over |days|.
int OffsetDay(const std::vector<int>& days, int date, int n);

}  // namespace trade_days
