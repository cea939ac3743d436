// CKHis_TLineDlg, and the K-line chart's side of it: which point of the chart opens a day's
// intraday chart, and how the chart opens and refreshes the dialog.
#include "charts/kline/khis_tline_dlg.h"

#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cwchar>

#include "charts/common/chart_draw.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

// The date is a yyyymmdd number: 20240607 splits into 2024, 6 and 7. The weekday replaces the
// first %s of the resource text, or is appended when the text has no such mark.
std::wstring KLineWeekdayText(int date) {
  std::wstring out = StringBundle::GetText(L"IDR_TEXT_BIZ_WEEK");
  const std::wstring day = GetWeekdayChar(date / 10000, date / 100 % 100, date % 100);
  const size_t at = out.find(L"%s");
  if (at == std::wstring::npos) return out + day;
  return out.replace(at, 2, day);
}

CKHis_TLineDlg::CKHis_TLineDlg(HWND parent) {
  Create(parent, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
  // The window is created visible with no size, so it is hidden until ShowHisTimeline has placed
  // it. Creation can fail, which callers detect by testing the window handle.
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

void CKHis_TLineDlg::InitWindow() {
  // The cast gives null when the skin has no such control or it is of another type; SetStock then
  // refuses to load anything, while a missing title label only leaves the label text out.
  m_chart = dynamic_cast<CKLineChartPanelUI*>(m_PaintManager.FindControl(L"his_tline"));
  if (m_chart) {
    m_chart->SetHostWnd(m_hWnd);
    m_chart->SetPeriod(kline::kPeriodIntraday);
  }
  m_titleLabel = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"his_tline_title"));
}

// The dialog frees itself once its window is gone, so it must be created with new and no member
// may be touched after the delete.
void CKHis_TLineDlg::OnFinalMessage(HWND hWnd) {
  FrameBase::OnFinalMessage(hWnd);
  delete this;
}

bool CKHis_TLineDlg::SetStock(int16_t market, const std::wstring& code, const std::wstring& name, int day,
                              bool load) {
  if (!::IsWindow(m_hWnd) || !m_chart) return false;
  // The embedded intraday chart is emptied first, so the previous day's points do not stay on view
  // while the new day loads.
  if (CFSLineChartPanelUI* intraday = m_chart->EmbeddedIntraday()) intraday->ClearData();
  m_market = market;
  m_code = code;
  m_load = load;
  m_day = day;
  const std::wstring week = KLineWeekdayText(day);
  m_chart->SetStock(market, code, load, day, 0);
  wchar_t title[256];
  // The day is split as in KLineWeekdayText and padded with zeros, so 20240607 reads 2024年06月07日.
  swprintf(title, 256, L" %ls %ls %.4d年%.2d月%.2d日 %ls", name.c_str(), code.c_str(), day / 10000, day / 100 % 100,
           day % 100, week.c_str());
  SetTitle(title);
  fw::log::LogInfo(L"CKHis_TLineDlg::SetStock,market:%d shareCode:%s,date:%s", market, code, std::wstring(title));
  return true;
}

void CKHis_TLineDlg::SetTitle(const std::wstring& text) {
  m_title = text;
  if (m_titleLabel) m_titleLabel->SetText(text.c_str());
  if (::IsWindow(m_hWnd)) ::SetWindowTextW(m_hWnd, text.c_str());
}

// Sets the buttons for the unmaximised state and shows the window; the centring itself is done by
// ShowHisTimeline before this call.
void CKHis_TLineDlg::ShowCentered() {
  if (DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn")) max->SetVisible(true);
  if (DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn")) restore->SetVisible(false);
  ShowWindow(true, true);
}

// The maximise and restore buttons are finished here and do not reach OnClick, while the hide
// button and other clicks go on to it. Hiding keeps the window and its chart for the next use.
void CKHis_TLineDlg::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_CLICK) return;
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : L"";
  if (name == L"hidebtn") {
    ::ShowWindow(m_hWnd, SW_HIDE);
  } else if (name == L"maxbtn") {
    m_maximised = true;
    Maximise();
    return;
  } else if (name == L"restorebtn") {
    m_maximised = false;
    Restore();
    return;
  }
  OnClick(msg);
}

// A child window maximises within its host: it fills the host's client area and remembers
// where it stood.
void CKHis_TLineDlg::Maximise() {
  HWND parent = ::GetParent(m_hWnd);
  // A second call while zoomed would overwrite the remembered place with the full host area, and
  // Restore could not get back.
  if (!parent || m_zoomed) return;
  RECT own{}, host{};
  ::GetWindowRect(m_hWnd, &own);
  // GetWindowRect answers in screen coordinates, but a child is positioned in its parent's client
  // coordinates, so both corners are converted before they are kept.
  POINT a{own.left, own.top}, b{own.right, own.bottom};
  ::ScreenToClient(parent, &a);
  ::ScreenToClient(parent, &b);
  m_restoreRect = RECT{a.x, a.y, b.x, b.y};
  ::GetClientRect(parent, &host);
  m_zoomed = true;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, host.right - host.left, host.bottom - host.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowCaptionButtons();
}

void CKHis_TLineDlg::Restore() {
  // Without an earlier Maximise there is no remembered place to go back to.
  if (!m_zoomed) return;
  m_zoomed = false;
  const RECT& r = m_restoreRect;
  ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowCaptionButtons();
}

void CKHis_TLineDlg::ShowCaptionButtons() {
  if (DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn")) max->SetVisible(!m_zoomed);
  if (DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn")) restore->SetVisible(m_zoomed);
}

LRESULT CKHis_TLineDlg::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
  // Left unhandled so that the normal size processing still runs.
  bHandled = false;
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return 0;
  RECT host{}, own{};
  ::GetClientRect(parent, &host);
  ::GetWindowRect(m_hWnd, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  const int hw = host.right - host.left, hh = host.bottom - host.top;
  // Shrinks the dialog to its host: 1000 by 500 in an 800 by 600 host becomes 800 by 500.
  // SetWindowPos brings another size message, which does nothing once the size fits.
  if (w > hw || h > hh) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, std::min(w, hw), std::min(h, hh), SWP_NOMOVE | SWP_NOZORDER);
  }
  return 0;
}

LRESULT CKHis_TLineDlg::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  bHandled = false;
  if (uMsg == WM_NCLBUTTONDBLCLK && wParam == HTCAPTION) {
    bHandled = true;
    // m_maximised decides which way a caption double-click goes; the caption buttons set it too,
    // so both ways of switching stay in step.
    if (!m_maximised) {
      Maximise();
      m_maximised = true;
    } else {
      m_maximised = false;
      Restore();
    }
    return 0;
  }
  if (uMsg == WM_MOVING && lParam) {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return 0;
    RECT limit{};
    ::GetWindowRect(parent, &limit);
    ::InflateRect(&limit, -1, -1);
    // WM_MOVING passes the proposed window rectangle in screen coordinates, and changing it in
    // place changes where the window goes.
    RECT& rc = *reinterpret_cast<RECT*>(lParam);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (rc.left < limit.left) rc.left = limit.left;
    if (rc.top < limit.top) rc.top = limit.top;
    // The size is kept and only the position moves: with the limit's right edge at 799, a 300 wide
    // dialog at 600 goes back to 499. The right and bottom tests come last, so they win when the
    // dialog is larger than the limit.
    if (rc.left + w > limit.right) rc.left = limit.right - w;
    if (rc.top + h > limit.bottom) rc.top = limit.bottom - h;
    rc.right = rc.left + w;
    rc.bottom = rc.top + h;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    // The message has to be reported as handled with TRUE for the altered rectangle to count.
    bHandled = true;
    return TRUE;
  }
  return 0;
}

// ---- the chart's side -----------------------------------------------------------------------

bool CKLineChartPanelUI::CanShowHisTimeline(int* bar, int x, int y) {
  if (m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay) return false;
  const int index = XToIndex(x);
  // Handed out before the later tests, so the caller gets the index, possibly INT_MAX, even when
  // the answer is false.
  if (bar) *bar = index;
  if (index == INT_MAX) return false;
  // UpdateHoverRegion takes no point of its own, so the tested point stands in for the mouse
  // during the call and the real position is put back after it.
  const POINT mouse = m_ptMouse;
  m_ptMouse = POINT{x, y};
  UpdateHoverRegion();
  const int region = m_nHoverRegion;
  m_ptMouse = mouse;
  if (region == INT_MAX) return false;
  const double value = RegionYToValue(region, y);
  const KLineBar* b = GetShowBar(index);
  // The point must lie within one percent of the day's range: a low of 10.00 and a high of 10.50
  // accept values from 9.90 to 10.605.
  return b && value != DBL_MAX && value >= 0.99 * b->dLow && value <= 1.01 * b->dHigh;
}

// The window is only hidden, so the dialog can be reused without building it again.
void CKLineChartPanelUI::HideHisTimeline() {
  CKHis_TLineDlg* dlg = HisTimelineDlg();
  if (dlg && ::IsWindow(dlg->GetHWND())) ::ShowWindow(dlg->GetHWND(), SW_HIDE);
}

void CKLineChartPanelUI::SetHisTimelineStock(int day, bool load) {
  if (!HisTimelineDlg() || m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay) return;
  m_pHisDlg->SetStock(m_nMarket, m_strCode, m_strName, day, load);
}

void CKLineChartPanelUI::ShowHisTimeline(int bar, bool show, bool load) {
  if (m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay || bar < m_view.First() || bar > m_view.Last()) return;
  const KLineBar* b = GetShowBar(bar);
  if (!b || !::IsWindow(m_hWnd)) return;
  if (!HisTimelineDlg()) {
    m_pHisDlg = new CKHis_TLineDlg(m_hWnd);
    // The dialog deletes itself with its window, so the chart keeps its alive flag next to the
    // plain pointer.
    m_hisDlgAlive = m_pHisDlg->AliveFlag();
    if (!::IsWindow(m_pHisDlg->GetHWND())) {
      m_pHisDlg = nullptr;
      return;
    }
  }
  // This comes before SetHistoryDay because SetStock clears the embedded intraday chart, and the
  // day's figures are handed over after that.
  SetHisTimelineStock(b->iDate, load);
  if (CKLineChartPanelUI* chart = m_pHisDlg->Chart(); chart && chart->m_pFSLineChart) {
    chart->m_pFSLineChart->SetHistoryDay(b->iDate, b->dPreClose, b->dHigh, b->dLow, b->dClose, b->dAmount);
  }
  HWND dlg = m_pHisDlg->GetHWND();
  // A dialog already on view gets the new day but keeps its place, so one the user has dragged
  // aside does not jump back.
  if (show && !::IsWindowVisible(dlg)) {
    RECT host{}, own{};
    ::GetClientRect(m_hWnd, &host);
    ::GetWindowRect(dlg, &own);
    // Half the spare room on each side: a 600 wide dialog in a 1000 wide chart starts at 200. The
    // dialog is a child of the chart, so the result is in the chart's client coordinates.
    const int x = (host.right - host.left - (own.right - own.left)) / 2;
    const int y = (host.bottom - host.top - (own.bottom - own.top)) / 2;
    ::SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pHisDlg->ShowCentered();
  }
}
