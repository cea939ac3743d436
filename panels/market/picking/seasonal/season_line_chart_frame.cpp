/*
 * Lays out the day popup in up to three columns and passes mouse moves on to the chart beneath.
 * InitWindow looks up the label and columns that the filling methods write to; a control missing
 * from the skin is skipped. A fill starts with ClearRows, then adds the year rows, and only then
 * the summaries, because AddSummaryRow picks its column from the final row_count_.
 */
#include "panels/market/picking/seasonal/season_line_chart_frame.h"

#include <cfloat>
#include <cstdio>

namespace {

constexpr wchar_t kItemLayout[] = L"frame_layout\\season_line_chart_frame\\season_line_chart_frame_item.xml";
constexpr DWORD kSummaryLabelColor = 0xFF63CAE7;
constexpr int kSummaryHeight = 14;

// The buffer suits ordinary prices; DBL_MAX would need over 300 digits, so AddSummaryRow tests for
// its marks before formatting.
std::wstring TwoDecimals(double v) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.2lf", v);
  return buf;
}

DuiLib::CControlUI* Sub(DuiLib::CContainerUI* item, const wchar_t* name) { return item ? item->FindSubControl(name) : nullptr; }

void SetText(DuiLib::CContainerUI* item, const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = Sub(item, name)) c->SetText(text.c_str());
}

}  // namespace

// The default member initialisers run before this body, so control pointers bound while Create
// runs are not reset afterwards.
SeasonLineChartFrame::SeasonLineChartFrame(HWND parent) {
  Create(parent, L"SeasonLineChartMenus", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, 0, 0);
  if (IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
}

DuiLib::CDuiString SeasonLineChartFrame::GetSkinFile() {
  return L"frame_layout\\season_line_chart_frame\\season_line_chart_frame.xml";
}

void SeasonLineChartFrame::InitWindow() {
  lbl_date_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"lbl_date"));
  column_1_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"vlayout_season_column_1"));
  column_2_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"vlayout_season_column_2"));
  column_3_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"vlayout_season_column_3"));
}

void SeasonLineChartFrame::ClearRows() {
  if (lbl_date_) lbl_date_->SetText(L"");
  for (DuiLib::CContainerUI* column : {column_1_, column_2_, column_3_})
    if (column) column->RemoveAll();
  row_count_ = 0;
}

void SeasonLineChartFrame::SetDate(int month_day) {
  date_ = month_day;
  if (!lbl_date_) return;
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%02d-%02d", month_day / 100, month_day % 100);
  lbl_date_->SetText(buf);
}

// The item is built without a parent, so it belongs to the caller until it is added to a column. A
// root that is not a container is deleted here, since nothing else would hold it.
DuiLib::CContainerUI* SeasonLineChartFrame::BuildItem() {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(kItemLayout, nullptr, nullptr, &m_PaintManager, nullptr);
  auto* item = root ? static_cast<DuiLib::CContainerUI*>(root->GetInterface(L"Container")) : nullptr;
  if (root && !item) delete root;
  return item;
}

void SeasonLineChartFrame::AddYearRow(double value, int year, int color_index) {
  if (!column_1_) return;
  // Tested before the increment: the tenth row sees 9 and stays in column 1, the eleventh sees 10
  // and goes to column 2.
  DuiLib::CContainerUI* target = row_count_ < kRowsPerColumn ? column_1_ : column_2_;
  // Counted even if the row cannot be built, so the summaries' column depends on the years given.
  ++row_count_;
  if (!target) return;
  DuiLib::CContainerUI* item = BuildItem();
  if (!item) return;
  target->Add(item);
  if (DuiLib::CControlUI* tag = Sub(item, L"lbl_color_tag")) {
    // An index outside the palette would read past it; such a row gets no colour key.
    if (color_index >= 0 && color_index < static_cast<int>(palette_.size())) tag->SetBkColor(palette_[color_index]);
  }
  SetText(item, L"lbl_year", std::to_wstring(year));
  // Exact comparison works because -1.0 is an assigned mark, not a computed result.
  SetText(item, L"lbl_value", value == kNoClose ? L"-" : TwoDecimals(value));
}

void SeasonLineChartFrame::AddSummaryRow(double value, const std::wstring& label) {
  // Uses <= because the count is now final: with 10 year rows column 2 is still empty and takes
  // the summaries, while with 11 it holds a year row and they move to column 3.
  DuiLib::CContainerUI* target = row_count_ <= kRowsPerColumn ? column_2_ : column_3_;
  if (!target) return;
  DuiLib::CContainerUI* item = BuildItem();
  if (!item) return;
  target->Add(item);
  if (DuiLib::CControlUI* tag = Sub(item, L"lbl_color_tag")) tag->SetVisible(false);
  if (auto* year = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"lbl_year"))) {
    year->SetText(label.c_str());
    year->SetTextColor(kSummaryLabelColor);
    year->SetFixedHeight(kSummaryHeight);
  }
  item->SetFixedHeight(kSummaryHeight);
  item->SetPadding(RECT{0, 9, 0, 0});
  // The page marks "no year had a value" with the extremes it started its search from.
  const bool none = value == DBL_MAX || value == DBL_MIN;
  SetText(item, L"lbl_value", none ? L"-" : TwoDecimals(value));
  target->SetPadding(RECT{0, 1, 10, 0});
  if (row_count_ <= kRowsPerColumn) {
    if (column_3_) column_3_->SetVisible(false);
  } else if (column_3_) {
    column_3_->SetVisible(true);
  }
}

// Returns 0 when there is no window, so a caller can get a size of 0.
int SeasonLineChartFrame::GetFrameWidth() const {
  RECT rc{};
  if (!IsWindow(m_hWnd) || !GetWindowRect(m_hWnd, &rc)) return 0;
  return rc.right - rc.left;
}

int SeasonLineChartFrame::GetFrameHeight() const {
  RECT rc{};
  if (!IsWindow(m_hWnd) || !GetWindowRect(m_hWnd, &rc)) return 0;
  return rc.bottom - rc.top;
}

LRESULT SeasonLineChartFrame::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM lParam, bool& bHandled) {
  // Left false for other messages, which marks them as not handled here.
  bHandled = false;
  switch (uMsg) {
    case WM_KILLFOCUS:
      // The popup never takes part in focus changes; the page hides it itself.
      bHandled = true;
      return 0;
    case WM_MOUSEMOVE:
      return OnMouseMove(lParam, bHandled);
    default:
      return 0;
  }
}

LRESULT SeasonLineChartFrame::OnMouseMove(LPARAM lParam, bool& bHandled) {
  // Without a chart, or before it has a manager and window, the move stays unhandled.
  HWND chart_window = chart_ && chart_->GetManager() ? chart_->GetManager()->GetPaintWindow() : nullptr;
  if (!chart_window) return 0;
  // The casts to short keep the sign, as client coordinates can be negative.
  POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(m_hWnd, &pt);
  // Goes through screen coordinates because the two windows have different origins. With the
  // popup's client area at (500, 300) and the chart window's at (100, 100), a move at (10, 20)
  // becomes (410, 220).
  ScreenToClient(chart_window, &pt);
  ::PostMessageW(chart_window, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<short>(pt.x), static_cast<short>(pt.y)));
  bHandled = true;
  return 0;
}
