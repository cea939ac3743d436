// DuiLib::CDateTimeExUI: a button showing a date as yyyy-mm-dd that opens the popup calendar
// CDateTimeWndEx under it when pressed. The calendar shows six weeks of one month with year
// and month navigation and a "today" button; days can be restricted to the exchange trading
// days, and weekends and future days switched off. A pick writes the date into the button,
// sends "data_time_ex_notify_set_time" from it (synchronously) and closes the calendar; a
// focus loss closes it without one. Pages write the public flags and lists directly; the
// calendar reads them when it fills a month.
//
// The exchange trading days come from a provider the market tool layer installs at start-up
// (SetTradeDaysProvider), since that layer sits above this one.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "UIlib.h"

namespace DuiLib {

class CDateTimeWndEx;

// Ascending yyyymmdd trading days.
using TradeDaysProvider = std::function<std::vector<int32_t>()>;
void SetTradeDaysProvider(TradeDaysProvider provider);

// 0 Sunday .. 6 Saturday; -1 for a month outside 1-12 or a day outside 1-31.
int DayOfWeek(int year, int month, int day);
int DaysInMonth(int year, int month);

class CDateTimeExUI : public CButtonUI {
 public:
  static constexpr const wchar_t* kSetTimeNotify = L"data_time_ex_notify_set_time";

  CDateTimeExUI();
  ~CDateTimeExUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoEvent(TEventUI& event) override;

  void UpdateDateText();
  // The shown date as yyyymmdd; 0 unless the text has exactly three parts.
  int GetSelectDate() const;
  // Appends the trading days (less the last one with `dropLast`) to enabledDays, selects the
  // last appended day, announces it and enables the button.
  void InitTradeDays(bool dropLast);
  bool IsPickable(const SYSTEMTIME& day) const;
  // Sets selectedDate, shows it and announces it.
  void PickDate(int year, int month, int day);

  // The open calendar, or null; it deletes itself when it closes.
  CDateTimeWndEx* GetPopup() const { return popup; }

  CDateTimeWndEx* popup = nullptr;
  SYSTEMTIME selectedDate{};
  CDuiString popupLayout = L"control_layout/date_time_ex_wnd.xml";
  CDuiString cellLayout = L"control_layout/date_time_tile_item.xml";
  bool selectLocked = false;
  bool weekendsDisabled = false;
  bool futureDisabled = true;
  bool todayDisabled = false;
  std::vector<SYSTEMTIME> disabledDays;
  std::vector<SYSTEMTIME> enabledDays;
};

class CDateTimeWndEx : public WindowImplBase {
 public:
  static constexpr int kCells = 42;

  // Creates and shows the calendar for `owner`, below it (above when it would leave the work
  // area), with the keyboard focus.
  void Attach(CDateTimeExUI* owner);
  // The owner is going away: the calendar closes without touching it again.
  void DetachOwner() { m_pOwner = nullptr; }

  int ShownYear() const { return m_year; }
  int ShownMonth() const { return m_month; }
  // The cell options in order, and their dates (year * 10000 + month * 100 + day).
  COptionUI* Cell(int i) const;
  int CellDate(int i) const;

  DUI_DECLARE_MESSAGE_MAP()

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DateTimeEx"; }
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  CDuiString GetSkinFile() override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct CellDateRecord {
    SYSTEMTIME date{};
    int year = 0, month = 0, day = 0;
  };

  void OnPreYear(TNotifyUI& msg);
  void OnPostYear(TNotifyUI& msg);
  void OnPreMonth(TNotifyUI& msg);
  void OnPostMonth(TNotifyUI& msg);
  void OnToday(TNotifyUI& msg);
  void Navigate(int year, int month, bool monthFlag);
  void FillMonth(int year, int month, int day);
  void CheckDate(int year, int month, int day);
  bool OnCellNotify(COptionUI* cell, void* param);
  CellDateRecord* RecordOf(COptionUI* cell) const;

  CDateTimeExUI* m_pOwner = nullptr;
  CContainerUI* m_pTile = nullptr;
  CLabelUI* m_pYear = nullptr;
  CLabelUI* m_pMonth = nullptr;
  CButtonUI* m_pToday = nullptr;
  std::vector<COptionUI*> m_cells;
  std::vector<std::unique_ptr<CellDateRecord>> m_records;
  int m_year = 0, m_month = 0, m_day = 0;
  bool m_bSettingSelection = false;
  bool m_bNavigating = false;
  bool m_bInitialised = false;
  std::vector<SYSTEMTIME> m_saved;
};

}  // namespace DuiLib
