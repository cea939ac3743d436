/*
 * Runs a date button and the popup calendar it opens. A press creates the calendar, which attaches
 * itself to the button, builds its 42 cells from a layout and fills them with one month; a picked
 * cell hands its date back through PickDate, and the window then closes and deletes itself. The
 * two point at each other, so whichever goes first must clear the other's pointer. Programmatic
 * selection raises the same notification as a click, and flags tell them apart. A trading-day
 * provider has to be installed before InitTradeDays can append anything.
 */
#include "ui/controls/date_time_ex_ui.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

#include "win32/format.h"

namespace DuiLib {

namespace {

// A function-local static is built on first use, so installing a provider does not depend on the
// initialisation order of other source files.
TradeDaysProvider& Provider() {
  static TradeDaysProvider provider;
  return provider;
}

// Compares the date fields alone, because a value from GetLocalTime carries a time of day and one
// from MakeDay does not.
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// wDayOfWeek stays 0 whatever the date, so weekdays have to come from DayOfWeek.
SYSTEMTIME MakeDay(int year, int month, int day) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  return st;
}

int Ymd(const SYSTEMTIME& st) { return st.wYear * 10000 + st.wMonth * 100 + st.wDay; }

}  // namespace

void SetTradeDaysProvider(TradeDaysProvider provider) { Provider() = std::move(provider); }

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. For 1 March 2024 the sum is 1 + 6 + 2 + 2024 + 506 - 20 + 5 + 1 =
// 2525, and 2525 % 7 = 5, a Friday.
int DayOfWeek(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
  if (month < 3) {
    month += 12;
    --year;
  }
  return (day + 2 * month + 3 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400 + 1) % 7;
}

int DaysInMonth(int year, int month) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    // Century years are leap years only when divisible by 400: 1900 has 28 days here, 2000 has 29.
    case 2: return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default: return 31;
  }
}

// ---- CDateTimeExUI ----------------------------------------------------------------------------

CDateTimeExUI::CDateTimeExUI() {
  GetLocalTime(&selectedDate);
  UpdateDateText();
}

CDateTimeExUI::~CDateTimeExUI() {
  if (popup) {
    CDateTimeWndEx* open = popup;
    // Both links are cut before DestroyWindow, because that call runs OnFinalMessage, which would
    // otherwise write to this half-destroyed control. The calendar deletes itself there, so `open`
    // must not be used afterwards.
    popup = nullptr;
    open->DetachOwner();
    if (IsWindow(open->GetHWND())) DestroyWindow(open->GetHWND());
  }
}

const wchar_t* CDateTimeExUI::GetClass() const { return L"DateTimeExUI"; }

LPVOID CDateTimeExUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"DateTimeEx") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

void CDateTimeExUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_RBUTTONDOWN || event.Type == UIEVENT_DBLCLICK) {
    if (!IsEnabled()) return;
    // Nobody here owns the calendar: it deletes itself, possibly already inside Attach, so the
    // pointer is not touched after that call.
    auto* calendar = new CDateTimeWndEx();
    calendar->Attach(this);
    return;
  }
  CButtonUI::DoEvent(event);
}

void CDateTimeExUI::UpdateDateText() {
  SetText(platform::FormatW(L"%4d-%02d-%02d", selectedDate.wYear, selectedDate.wMonth, selectedDate.wDay).c_str());
}

// Reads the date back from the shown text, not from selectedDate. "2024-03-05" is joined to
// "20240305"; the zero padding matters, since "2024-3-5" would come out as 202435.
int CDateTimeExUI::GetSelectDate() const {
  std::wstring text = GetText().str();
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    size_t dash = text.find(L'-', start);
    parts.push_back(text.substr(start, dash == std::wstring::npos ? std::wstring::npos : dash - start));
    if (dash == std::wstring::npos) break;
    start = dash + 1;
  }
  if (parts.size() != 3) return 0;
  // A number past int's range is no date: 0, not its low bits.
  errno = 0;
  const long date = wcstol((parts[0] + parts[1] + parts[2]).c_str(), nullptr, 10);
  // ERANGE covers numbers too big for long; the comparisons matter where long is wider than int.
  if (errno == ERANGE || date > INT_MAX || date < INT_MIN) return 0;
  return static_cast<int>(date);
}

// Without a provider, or with an empty list, nothing is appended or picked, but the button is
// still enabled. A repeated call appends the days again.
void CDateTimeExUI::InitTradeDays(bool dropLast) {
  std::vector<int32_t> days = Provider() ? Provider()() : std::vector<int32_t>{};
  if (dropLast && !days.empty()) days.pop_back();
  for (size_t i = 0; i < days.size(); ++i) {
    int32_t d = days[i];
    enabledDays.push_back(MakeDay(d / 10000, d / 100 % 100, d % 100));
    // Picking waits for the last day, so listeners are told once and find the list complete.
    if (i + 1 == days.size()) PickDate(d / 10000, d / 100 % 100, d % 100);
  }
  SetEnabled(true);
}

// The date and text are set before the notification, so a listener can already read the new date
// from the button. The date is taken as given, without asking IsPickable.
void CDateTimeExUI::PickDate(int year, int month, int day) {
  selectedDate = MakeDay(year, month, day);
  Invalidate();
  UpdateDateText();
  if (m_pManager) m_pManager->SendNotify(this, kSetTimeNotify, 0, 0, false);
}

// A disabled day wins over an enabled one, and an empty enabledDays means no restriction. The
// weekend and future switches are applied in FillMonth instead.
bool CDateTimeExUI::IsPickable(const SYSTEMTIME& day) const {
  for (const SYSTEMTIME& d : disabledDays)
    if (SameDay(d, day)) return false;
  if (enabledDays.empty()) return true;
  for (const SYSTEMTIME& d : enabledDays)
    if (SameDay(d, day)) return true;
  return false;
}

// ---- CDateTimeWndEx ---------------------------------------------------------------------------

DUI_BEGIN_MESSAGE_MAP(CDateTimeWndEx, WindowImplBase)
DUI_ON_CLICK_CTRNAME(L"date_time_pre_year", CDateTimeWndEx::OnPreYear)
DUI_ON_CLICK_CTRNAME(L"date_time_post_year", CDateTimeWndEx::OnPostYear)
DUI_ON_CLICK_CTRNAME(L"date_time_pre_month", CDateTimeWndEx::OnPreMonth)
DUI_ON_CLICK_CTRNAME(L"date_time_post_month", CDateTimeWndEx::OnPostMonth)
DUI_ON_CLICK_CTRNAME(L"date_time_today", CDateTimeWndEx::OnToday)
DUI_END_MESSAGE_MAP()

void CDateTimeWndEx::Attach(CDateTimeExUI* owner) {
  // Set before Create, because GetSkinFile and InitWindow read their settings through it. The
  // object must come from new: without a paint manager it deletes itself right here.
  m_pOwner = owner;
  CPaintManagerUI* ownerPm = owner ? owner->GetManager() : nullptr;
  if (!ownerPm) {
    delete this;
    return;
  }
  owner->popup = this;
  if (!Create(ownerPm->GetPaintWindow(), L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0)) {
    // Goes through the parameter, not m_pOwner, because this object may already be deleted at this
    // point.
    owner->popup = nullptr;
    return;  // a failed creation ends in OnFinalMessage
  }
  SIZE size = m_PaintManager.GetInitSize();
  const RECT& button = owner->GetPos();
  POINT corner{button.right, button.bottom};
  ClientToScreen(ownerPm->GetPaintWindow(), &corner);
  POINT buttonTop{button.left, button.top};
  ClientToScreen(ownerPm->GetPaintWindow(), &buttonTop);
  // The calendar's right edge lines up with the button's. With the button's lower right corner at
  // (500, 40) and a 240 by 260 calendar, it spans 260 to 500 across and 40 to 300 down.
  RECT rc{corner.x - size.cx, corner.y, corner.x, corner.y + size.cy};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
  if (GetMonitorInfoW(monitor, &info) && rc.bottom > info.rcWork.bottom) {
    rc.bottom = buttonTop.y;
    rc.top = buttonTop.y - size.cy;
  }
  // The window is shown without activation and then given the focus explicitly; it needs the
  // focus, since losing it is what closes it.
  SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::SetFocus(m_hWnd);
}

CDuiString CDateTimeWndEx::GetSkinFile() {
  if (!m_pOwner || !m_pOwner->GetManager()) return CDuiString();
  return m_pOwner->popupLayout;
}

void CDateTimeWndEx::OnFinalMessage(HWND hWnd) {
  // The comparison keeps a late close from clearing the pointer to a newer calendar.
  if (m_pOwner && m_pOwner->popup == this) m_pOwner->popup = nullptr;
  // The tags are raw pointers into m_records, so they are zeroed before the records are freed.
  for (COptionUI* cell : m_cells) cell->SetTag(0);
  m_records.clear();
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

LRESULT CDateTimeWndEx::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_KILLFOCUS) {
    // Posted, so the window is destroyed after the current message has been handled and not in the
    // middle of it.
    PostMessage(WM_CLOSE);
    return 0;
  }
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CDateTimeWndEx::InitWindow() {
  if (!m_pOwner) return;
  CPaintManagerUI& pm = m_PaintManager;
  m_pTile = dynamic_cast<CContainerUI*>(pm.FindControl(L"date_time_tile"));
  m_pYear = dynamic_cast<CLabelUI*>(pm.FindControl(L"date_time_curr_year"));
  m_pMonth = dynamic_cast<CLabelUI*>(pm.FindControl(L"date_time_curr_month"));
  m_pToday = dynamic_cast<CButtonUI*>(pm.FindControl(L"date_time_today"));
  // An early return leaves fewer than 42 cells, and FillMonth refuses to run in that state, so an
  // incomplete layout gives an unfilled calendar.
  for (const wchar_t* name : {L"date_time_pre_year", L"date_time_post_year", L"date_time_pre_month", L"date_time_post_month"})
    if (!pm.FindControl(name)) return;
  if (!m_pTile || !m_pYear || !m_pMonth || !m_pToday) return;
  m_pToday->SetEnabled(!m_pOwner->todayDisabled);
  for (int i = 0; i < kCells; ++i) {
    CDialogBuilder builder;
    CControlUI* item = builder.Create(m_pOwner->cellLayout.GetData(), nullptr, nullptr, &pm, nullptr);
    if (!item) return;
    m_pTile->Add(item);
    // The cell layout's root may be a container holding the named option, or the option itself.
    auto* container = static_cast<CContainerUI*>(item->GetInterface(L"Container"));
    CControlUI* found = container ? container->FindSubControl(L"date_time_month_day") : item;
    auto* cell = found ? static_cast<COptionUI*>(found->GetInterface(L"Option")) : nullptr;
    if (!cell) return;
    if (!m_pOwner->selectLocked) cell->SetGroup(L"date_time_ex_group");
    cell->OnNotify.Add(this, [this, cell](void* param) { return OnCellNotify(cell, param); });
    // Records are allocated one by one so that their addresses, kept in the tags, stay valid while
    // the vector grows.
    m_records.push_back(std::make_unique<CellDateRecord>());
    cell->SetTag(reinterpret_cast<UINT_PTR>(m_records.back().get()));
    m_cells.push_back(cell);
  }
  const SYSTEMTIME& shown = m_pOwner->selectedDate;
  FillMonth(shown.wYear, shown.wMonth, shown.wDay);
  // Without the flag, marking the current date would count as a pick and close the calendar as it
  // opens.
  m_bSettingSelection = true;
  CheckDate(shown.wYear, shown.wMonth, shown.wDay);
  m_bSettingSelection = false;
  m_bInitialised = true;
}

COptionUI* CDateTimeWndEx::Cell(int i) const {
  return i >= 0 && i < static_cast<int>(m_cells.size()) ? m_cells[static_cast<size_t>(i)] : nullptr;
}

int CDateTimeWndEx::CellDate(int i) const {
  CellDateRecord* r = Cell(i) ? RecordOf(Cell(i)) : nullptr;
  return r ? r->year * 10000 + r->month * 100 + r->day : 0;
}

CDateTimeWndEx::CellDateRecord* CDateTimeWndEx::RecordOf(COptionUI* cell) const {
  return reinterpret_cast<CellDateRecord*>(cell->GetTag());
}

void CDateTimeWndEx::FillMonth(int year, int month, int day) {
  if (year <= 0 || month < 1 || month > 12 || day < 1 || day > 31 || m_cells.size() != kCells) return;
  m_year = year;
  m_month = month;
  m_day = day;
  m_pYear->SetText(platform::FormatW(L"%d", year).c_str());
  m_pMonth->SetText(platform::FormatW(L"%d月", month).c_str());
  int lead = DayOfWeek(year, month, 1);
  // The grid starts on Sunday. A month that itself starts on Sunday gets a full leading week, so
  // the previous month shows at least one day; 7 + 31 still fits into 42 cells.
  if (lead == 0) lead = 7;
  int prevYear = month == 1 ? year - 1 : year;
  int prevMonth = month == 1 ? 12 : month - 1;
  int nextYear = month == 12 ? year + 1 : year;
  int nextMonth = month == 12 ? 1 : month + 1;
  int prevDays = DaysInMonth(prevYear, prevMonth);
  int days = DaysInMonth(year, month);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int today = Ymd(now);
  for (int i = 0; i < kCells; ++i) {
    int y = year, m = month, d = 0;
    if (i < lead) {
      y = prevYear;
      m = prevMonth;
      // March 2024 has lead 5 after a 29-day February: cell 0 is 29 - 5 + 1 = 25 February, cell 5
      // is 1 March and cell 36 is 1 April.
      d = prevDays - lead + 1 + i;
    } else if (i - lead < days) {
      d = i - lead + 1;
    } else {
      y = nextYear;
      m = nextMonth;
      d = i - lead - days + 1;
    }
    COptionUI* cell = m_cells[static_cast<size_t>(i)];
    CellDateRecord* r = RecordOf(cell);
    r->date = MakeDay(y, m, d);
    r->year = y;
    r->month = m;
    r->day = d;
    cell->SetText(platform::FormatW(L"%d", d).c_str());
    // Each later rule can only switch a day off. Today itself passes the future check.
    bool enabled = m_pOwner && m_pOwner->IsPickable(r->date);
    int weekday = DayOfWeek(y, m, d);
    if (enabled && m_pOwner->weekendsDisabled && (weekday == 0 || weekday == 6)) enabled = false;
    if (enabled && m_pOwner->futureDisabled && Ymd(r->date) > today) enabled = false;
    cell->SetEnabled(enabled);
  }
}

// A date outside the grid marks nothing. Callers set m_bSettingSelection first, since selecting
// notifies OnCellNotify.
void CDateTimeWndEx::CheckDate(int year, int month, int day) {
  for (COptionUI* cell : m_cells) {
    CellDateRecord* r = RecordOf(cell);
    if (r && r->year == year && r->month == month && r->day == day) cell->Selected(true);
  }
}

void CDateTimeWndEx::Navigate(int year, int month, bool monthFlag) {
  // Dates are saved by value because FillMonth overwrites the records. One can reappear in the
  // neighbouring month: going from March to April 2024, 31 March moves to cell 0 and stays marked.
  m_saved.clear();
  for (COptionUI* cell : m_cells)
    if (cell->IsSelected() && RecordOf(cell)) m_saved.push_back(RecordOf(cell)->date);
  // Refilling moves the dates under the checked cells: clear them quietly first.
  m_bSettingSelection = true;
  for (COptionUI* cell : m_cells) cell->Selected(false, false);
  m_bSettingSelection = false;
  FillMonth(year, month, 1);
  if (monthFlag) m_bNavigating = true;
  m_bSettingSelection = true;
  for (const SYSTEMTIME& d : m_saved) CheckDate(d.wYear, d.wMonth, d.wDay);
  // The button's date stays marked whenever its month is shown again, also after a month
  // without it in between.
  if (m_pOwner) CheckDate(m_pOwner->selectedDate.wYear, m_pOwner->selectedDate.wMonth, m_pOwner->selectedDate.wDay);
  m_bSettingSelection = false;
  m_bNavigating = false;
  m_saved.clear();
}

void CDateTimeWndEx::OnPreYear(TNotifyUI&) { Navigate(m_year - 1, m_month, false); }
void CDateTimeWndEx::OnPostYear(TNotifyUI&) { Navigate(m_year + 1, m_month, false); }
void CDateTimeWndEx::OnPreMonth(TNotifyUI&) {
  Navigate(m_month == 1 ? m_year - 1 : m_year, m_month == 1 ? 12 : m_month - 1, true);
}
void CDateTimeWndEx::OnPostMonth(TNotifyUI&) {
  Navigate(m_month == 12 ? m_year + 1 : m_year, m_month == 12 ? 1 : m_month + 1, true);
}

void CDateTimeWndEx::OnToday(TNotifyUI&) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FillMonth(now.wYear, now.wMonth, now.wDay);
  // The mark is set quietly so that PickDate below announces the date once and not twice.
  m_bSettingSelection = true;
  CheckDate(now.wYear, now.wMonth, now.wDay);
  m_bSettingSelection = false;
  if (m_pOwner) m_pOwner->PickDate(now.wYear, now.wMonth, now.wDay);
  PostMessage(WM_CLOSE);
}

bool CDateTimeWndEx::OnCellNotify(COptionUI* cell, void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (msg->sType != DUI_MSGTYPE_SELECTCHANGED) return true;
  CellDateRecord* r = RecordOf(cell);
  // Ignores a cell that ended up unselected, a locked calendar, and selections made by the
  // calendar's own code.
  if (!cell->IsSelected() || !m_pOwner || m_pOwner->selectLocked || !r || m_bSettingSelection || m_bNavigating)
    return true;
  m_pOwner->PickDate(r->year, r->month, r->day);
  PostMessage(WM_CLOSE);
  return true;
}

}  // namespace DuiLib
