// CKLineChartPanelUI: initialisation, the toolkit overrides that funnel input into the chart's
// message procedure, the routing of that procedure (period tab bar, embedded intraday chart,
// header buttons, the chart's own handlers), the cutting of the chart's rectangle into areas,
// the embedded intraday chart's place, and what the chart does when shown or hidden.
#include <windows.h>

#include <algorithm>

#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "charts/common/ui_event_message.h"

namespace {

constexpr int kMinChartWidth = 135;
constexpr int kMinChartHeight = 20;
constexpr int kBottomStrip = 25;
constexpr int kDateStrip = 20;
constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 60;

bool PointIn(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void OnTabBarEvent(int code, int id, void* context) {
  auto* chart = static_cast<CKLineChartPanelUI*>(context);
  if (chart) chart->OnPeriodTabEvent(code, id, chart);
}

}  // namespace

void CKLineChartPanelUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  // The rectangle travels whole: the chart is not limited to 16-bit coordinates.
  HandleChartMessage(kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
}

void CKLineChartPanelUI::DoInit() {
  CreateEmbeddedParts();
  SetBkColor(0xFF090910);
  if (GetManager()) {
    m_hWnd = GetManager()->GetPaintWindow();
    GetManager()->SetTimer(this, kChipTimerId, 60000);
  }
  RegisterShortcuts();
}

void CKLineChartPanelUI::CreateEmbeddedParts() {
  if (GetManager()) m_hWnd = GetManager()->GetPaintWindow();
  m_bTabBarWanted = m_nShowMode == 0;
  if (m_bTabBarWanted) {
    m_tabBar.SetCallback(&OnTabBarEvent, this);
    m_tabBar.SetHost(m_hWnd);
    m_tabBar.SetBackground(0xFF2A2D36);
    m_tabBar.SetStateColors(CKLineTabBar::kNormal, {0xFF2A2D36, 0xFF949494, 0xFF000000});
    m_tabBar.SetStateColors(CKLineTabBar::kHovered, {0xFF373C44, 0xFFE5E5E5, 0xFF000000});
    m_tabBar.SetStateColors(CKLineTabBar::kSelected, {0xFF40464F, 0xFFE5E5E5, 0xFF000000});
    m_tabBar.RemoveAll();
    static const struct {
      int id;
      const wchar_t* key;
    } kItems[] = {{100, L"IDR_TEXT_KLINE_CYCLE_TLINE"}, {101, L"IDR_TEXT_KLINE_CYCLE_MOREDAYS"},
                  {0, L"IDR_TEXT_KLINE_CYCLE_DAY"},     {1, L"IDR_TEXT_KLINE_CYCLE_1MIN"},
                  {2, L"IDR_TEXT_KLINE_CYCLE_5MIN"},    {3, L"IDR_TEXT_KLINE_CYCLE_15MIN"},
                  {4, L"IDR_TEXT_KLINE_CYCLE_30MIN"},   {5, L"IDR_TEXT_KLINE_CYCLE_60MIN"},
                  {7, L"IDR_TEXT_KLINE_CYCLE_WEEK"},    {8, L"IDR_TEXT_KLINE_CYCLE_MONTH"},
                  {9, L"IDR_TEXT_KLINE_CYCLE_SEASON"},  {10, L"IDR_TEXT_KLINE_CYCLE_YEAR"}};
    for (const auto& item : kItems) m_tabBar.AddItem(item.id, StringBundle::GetText(item.key), 60, 30);
    m_tabBar.SelectById(m_bars.Period());
    m_bTabBarPresent = true;
  } else {
    m_bTabBarPresent = false;
  }
  if (m_pFSLineChart) {
    m_pFSLineChart->SetHostWnd(m_hWnd);
    fw::log::LogInfo("CFSLineChartPanelUI::CreateIt");
  }
  InitZB();
  m_bCreated = true;
}

void CKLineChartPanelUI::DoEvent(DuiLib::TEventUI& event) {
  UINT message = WM_NULL;
  switch (event.Type) {
    case DuiLib::UIEVENT_KEYDOWN:
      // Enter belongs to the host (it opens the detail of the security), never to the chart.
      if (event.wParam == VK_RETURN) return;
      message = WM_KEYDOWN;
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL: message = WM_MOUSEWHEEL; break;
    case DuiLib::UIEVENT_SETCURSOR:
      if (kline::IsKLinePeriod(m_bars.Period())) {
        ::SetCursor(::LoadCursorW(nullptr, CursorShapeAt(POINT{event.ptMouse.x - left, event.ptMouse.y - top})));
        return;
      }
      break;
    case DuiLib::UIEVENT_TIMER: {
      // The chart's timer reaches its notify handler as the "timer" notification.
      DuiLib::TNotifyUI msg;
      msg.sType = L"timer";
      msg.pSender = this;
      msg.wParam = event.wParam;
      OnChartNotify(msg);
      return;
    }
    default: message = charts::PlainEventMessage(event.Type); break;
  }
  const LPARAM point = MAKELPARAM(event.ptMouse.x, event.ptMouse.y);
  HandleChartMessage(message, event.wParam, point);
  CVerticalLayoutUI::DoEvent(event);
}

LRESULT CKLineChartPanelUI::HandleChartMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (message == kSizeMessage) {
    if (lParam) m_rcStored = *reinterpret_cast<const RECT*>(lParam);
    AdjustLayout();
    return 1;
  }
  const POINT window{static_cast<int>(static_cast<int16_t>(LOWORD(lParam))),
                     static_cast<int>(static_cast<int16_t>(HIWORD(lParam)))};
  const POINT local{window.x - left, window.y - top};
  if (m_bTabBarPresent && PointIn(m_tabBar.rect(), window)) {
    m_tabBar.HandleMessage(message, 0, lParam);
    return 1;
  }
  if (kline::IsIntradayPeriod(m_bars.Period()) && !PointIn(m_rcPeriodBtn, local)) {
    if (m_pFSLineChart) m_pFSLineChart->HandleMessage(message, wParam, lParam);
    return 1;
  }
  if ((message == WM_MOUSEMOVE || message == WM_MOUSELEAVE) && m_bTabBarPresent && m_tabBar.hover_index() >= 0) {
    m_tabBar.HandleMessage(WM_MOUSELEAVE, 0, 0);
  }
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSELEAVE) {
    if (m_pZBRegionList) m_pZBRegionList->ForwardMsgToButtons(message, wParam, lParam);
    ForwardMsgToButtons(message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Invalidate(); break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSELEAVE: OnChartMouse(message, wParam, local); break;
    default: break;
  }
  return 1;
}

void CKLineChartPanelUI::AdjustLayout() {
  fw::log::LogDebug("CKLineChartPanelUI::AdjustLayout");
  left = m_rcStored.left;
  top = m_rcStored.top;
  right = m_rcStored.right;
  bottom = m_rcStored.bottom;
  m_rcChart = m_rcStored;
  const int w = m_rcStored.right - m_rcStored.left, h = m_rcStored.bottom - m_rcStored.top;
  m_rcLocal = RECT{0, 0, w, h};
  if (w < kMinChartWidth || h < kMinChartHeight) {
    m_rcChart = RECT{};
    m_rcFrame = m_rcBottom = m_rcDateStrip = m_rcDateInner = m_rcHeader = m_rcTitle = RECT{};
    m_rcPeriodBtn = m_rcChartArea = m_rcPrice = RECT{};
    m_view.SetPlot(0, 0);
    return;
  }
  const bool full = m_nShowMode == 0;
  m_rcFrame = m_rcLocal;
  if (full) {
    m_rcFrame.bottom -= kBottomStrip;
    m_rcBottom = RECT{m_rcLocal.left, m_rcFrame.bottom, m_rcLocal.right, m_rcLocal.bottom};
  } else {
    m_rcFrame.top += 5;
    m_rcBottom = RECT{};
  }
  m_rcDateStrip = RECT{m_rcFrame.left, m_rcFrame.bottom - kDateStrip, m_rcFrame.right, m_rcFrame.bottom};
  m_rcDateInner = RECT{m_rcDateStrip.left + kLeftMargin, m_rcDateStrip.top, m_rcDateStrip.right - kRightMargin,
                       m_rcDateStrip.bottom};
  if (full) {
    m_rcHeader = m_bTabBarWanted ? RECT{m_rcFrame.left, m_rcFrame.top, m_rcFrame.right, m_rcFrame.top + 30} : RECT{};
    m_rcTitle = RECT{};
    m_rcPeriodBtn = RECT{};
    // The regions start under the period tab bar: the main region's header strip would
    // otherwise lie beneath the tabs, its title hidden.
    m_rcChartArea = RECT{m_rcFrame.left, std::max(m_rcFrame.top, m_rcHeader.bottom), m_rcFrame.right,
                         m_rcDateStrip.top};
  } else {
    m_rcHeader = m_bPeriodButtonWanted
                     ? RECT{m_rcFrame.left + 15, m_rcFrame.top, m_rcFrame.left + 70, m_rcFrame.top + 18}
                     : RECT{m_rcFrame.left, m_rcFrame.top, m_rcFrame.left, m_rcFrame.top + 18};
    m_rcTitle = RECT{m_rcHeader.right + 10, m_rcHeader.top, m_rcFrame.right, m_rcHeader.bottom};
    m_rcPeriodBtn = m_rcHeader;
    m_rcChartArea = RECT{m_rcFrame.left, m_rcHeader.bottom, m_rcFrame.right, m_rcDateStrip.top};
  }
  m_rcPrice = RECT{m_rcChartArea.left + kLeftMargin, m_rcChartArea.top, m_rcChartArea.right - kRightMargin,
                   m_rcChartArea.bottom};
  m_view.SetPlot(m_rcPrice.left, m_rcPrice.right);
  if (m_bTabBarPresent && full) {
    m_tabBar.SetPos(m_rcHeader.left + left, m_rcHeader.top + top, m_rcHeader.right - m_rcHeader.left,
                    m_rcHeader.bottom - m_rcHeader.top);
  } else if (m_bTabBarPresent) {
    m_tabBar.SetPos(0, 0, 0, 0);
  }
  AdjustZB();
  if (tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr) {
    // The price region is the main region's plot: its top leaves room for the header strip.
    m_rcPrice.top = main->plot.top;
    m_rcPrice.bottom = main->plot.bottom;
  }
  if (m_pFSLineChart) {
    const int headerBottom = full ? std::max(m_rcHeader.bottom, m_rcFrame.top) : m_rcHeader.bottom;
    const RECT embedded{m_rcFrame.left + left, headerBottom + top, m_rcFrame.right + left, m_rcFrame.bottom + top};
    // A layout pass that leaves the embedded chart where it is must not repaint it.
    if (kline::IsIntradayPeriod(m_bars.Period()) && !EqualRect(&embedded, &m_pFSLineChart->GetPos()))
      m_pFSLineChart->SetPos(embedded, true);
    m_rcEmbedded = embedded;
  }
  if (kline::IsIntradayPeriod(m_bars.Period())) {
    m_bLayerDirty = true;
    m_vecLaidOut.clear();
  } else {
    // The page lays itself out again whenever a label of it changes its width, many times a
    // second while quotes arrive: a pass that moves neither the price area nor a region keeps
    // the shown window, its indicator outputs and the cached layer as they are (every change
    // of bars or indicators rebuilds them on its own path).
    std::vector<RECT> geometry = LaidOutGeometry();
    const bool moved = !std::equal(geometry.begin(), geometry.end(), m_vecLaidOut.begin(), m_vecLaidOut.end(),
                                   [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; });
    if (moved) {
      m_vecLaidOut = std::move(geometry);
      ResetCurShowData(false);
    }
  }
  AttachDrawToolBar();
  BindDrawStore(false);
}

std::vector<RECT> CKLineChartPanelUI::LaidOutGeometry() const {
  std::vector<RECT> out{m_rcStored, m_rcPrice};
  const int regions = m_pZBRegionList ? m_pZBRegionList->GetRegionCount() : 0;
  for (int i = 0; i < regions; ++i) {
    if (const tagTREGION* r = m_pZBRegionList->GetRegion(i)) {
      out.push_back(r->rect);
      out.push_back(r->plot);
    }
  }
  return out;
}

void CKLineChartPanelUI::OnVisibleHook(bool visible) {
  if (kline::IsIntradayPeriod(m_bars.Period())) {
    if (m_pFSLineChart) m_pFSLineChart->OnVisibleHook(visible);
  } else if (!visible) {
    HideFxtInfoFrame();
    HideHisTimeline();
    ResetIntervalSelect();
  }
  ShowDrawToolBar(visible);
  if (visible && m_nShowMode == 0) RequestMarks(false);
  if (visible) {
    OverlayHQReqAll();
  } else {
    OverlayHQUnReq();
  }
}

bool CKLineChartPanelUI::PaintsOpaque(const RECT& rect) const {
  // The conditions under which PaintChart copies its layer to the whole stored rectangle.
  RECT inside;
  return IsVisible() && m_rcStored.right > m_rcStored.left && m_rcStored.bottom > m_rcStored.top &&
         m_rcChart.right > m_rcChart.left && IntersectRect(&inside, &rect, &m_rcStored) &&
         EqualRect(&inside, &rect) != FALSE;
}

void CKLineChartPanelUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  PaintChart(hDC);
  if (kline::IsIntradayPeriod(m_bars.Period())) {
    if (m_pFSLineChart) m_pFSLineChart->DoPaint(hDC, rcPaint);
    PaintZBTabs(hDC, rcPaint);
    return;
  }
  // A K-line period without bars shows its empty grid and the tab bars alone. The container's
  // own paint would cover the chart with its background: only its children paint.
  if (ShowBarCount() == 0) {
    PaintZBTabs(hDC, rcPaint);
    return;
  }
  PaintChildControls(hDC, rcPaint);
}
