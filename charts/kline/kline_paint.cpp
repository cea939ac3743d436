// CKLineChartPanelUI: painting in three layers. The static layer (kline::StaticLayerPainter) is
// cached in a bitmap and rebuilt only after the layer-dirty flag was set; the moving layer
// (kline::MovingLayerPainter, with the compact header and the event marks between) is drawn
// over a copy of it on every paint; the button layer goes straight onto the window. The
// painters read one scene the chart builds per paint from its parts and settings.
#include <windows.h>

#include <algorithm>

#include "charts/common/chart_draw.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/moving_layer_painter.h"
#include "charts/kline/static_layer_painter.h"

void CKLineChartPanelUI::ReleaseLayer() {
  if (m_hLayerDC) DeleteDC(m_hLayerDC);
  if (m_hLayerBmp) DeleteObject(m_hLayerBmp);
  if (m_hChartFont) DeleteObject(m_hChartFont);
  m_hLayerDC = nullptr;
  m_hLayerBmp = nullptr;
  m_hChartFont = nullptr;
  m_szLayer = SIZE{0, 0};
  m_rcLayerLeftOut = RECT{};
}

kline::LayerScene CKLineChartPanelUI::BuildScene() const {
  kline::LayerScene s(m_bars, m_view);
  s.regions = m_pZBRegionList.get();
  s.grids = &m_vecRegionGrid;
  const int regions = m_pZBRegionList ? m_pZBRegionList->GetRegionCount() : 0;
  s.regionDecimals.reserve(static_cast<size_t>(std::max(0, regions)));
  for (int i = 0; i < regions; ++i) s.regionDecimals.push_back(GetRegionDecimals(i, false));
  s.decimals = m_nDecimals;
  s.overlays = &m_mapOverlay;
  s.market = m_nMarket;
  s.codeA = m_strCodeA;
  s.showMode = m_nShowMode;
  s.colours = &m_colours;
  s.fontFace = m_strFontFace;
  s.chartArea = m_rcChartArea;
  s.dateStrip = m_rcDateStrip;
  s.price = m_rcPrice;
  s.header = m_rcHeader;
  s.overlayEnable = m_bOverlayEnable;
  s.percentAxis = m_bPercentAxis;
  s.rightAxisLabels = m_bRightAxisLabels;
  s.gapCount = m_nGapCount;
  s.lowestIndex = m_nLowestIndex;
  s.highestIndex = m_nHighestIndex;
  s.cursorBar = m_nCursorBar;
  s.hoverRegion = m_nHoverRegion;
  s.mouse = m_ptMouse;
  s.followClose = m_bFollowClose;
  s.crossCursorOn = CBaseLine::s_bCrossCursorOn;
  s.intervalBeginKey = m_nIntervalBeginKey;
  s.intervalEndKey = m_nIntervalEndKey;
  s.intervalCenterLines = m_bIntervalCenterLines;
  s.intervalHandles = m_bIntervalHandles;
  s.qxMarks = &m_vecQXEventMarks;
  s.lButtonDown = m_input.LeftDown();
  s.rbDragging = m_input.RightDragging();
  s.press = m_input.Pressed();
  s.rbStart = m_input.RightStart();
  return s;
}

void CKLineChartPanelUI::PaintChart(HDC hdc) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!hdc || !IsVisible()) return;
  const int w = m_rcStored.right - m_rcStored.left, h = m_rcStored.bottom - m_rcStored.top;
  if (w <= 0 || h <= 0 || (m_rcChart.right - m_rcChart.left) <= 0) return;
  if (!m_hChartFont) m_hChartFont = CreateChartFont(m_nFontHeight, FW_NORMAL, m_strFontFace.c_str());
  // The off-screen bitmap lives while the control keeps its size: a repaint allocates nothing.
  if (w != m_szLayer.cx || h != m_szLayer.cy || !m_hLayerDC) {
    HFONT font = m_hChartFont;
    m_hChartFont = nullptr;
    ReleaseLayer();
    m_hChartFont = font;
    m_hLayerDC = CreateCompatibleDC(hdc);
    m_hLayerBmp = CreateCompatibleBitmap(hdc, w, h);
    SelectObject(m_hLayerDC, m_hLayerBmp);
    m_szLayer = SIZE{w, h};
    m_bLayerDirty = true;
  }
  const kline::LayerScene scene = BuildScene();
  // In an intraday period DoPaint paints the embedded chart next, its cached picture over the
  // whole of its place: the layer under that place is never seen. It is left out of the layer
  // (in the layer's own coordinates here), and a layer that left out more than the embedded
  // chart covers now is painted again.
  const RECT covered = CoveredByEmbeddedChart(w, h);
  RECT skipped = covered;
  OffsetRect(&skipped, -left, -top);
  RECT kept{};
  if (!IsRectEmpty(&m_rcLayerLeftOut) &&
      !(IntersectRect(&kept, &m_rcLayerLeftOut, &skipped) && EqualRect(&kept, &m_rcLayerLeftOut))) {
    m_bLayerDirty = true;
  }
  if (m_bLayerDirty) {
    m_bLayerDirty = false;
    SetBkMode(m_hLayerDC, TRANSPARENT);
    SelectObject(m_hLayerDC, m_hChartFont);
    const bool leaveOut = !IsRectEmpty(&skipped);
    if (leaveOut) ExcludeClipRect(m_hLayerDC, skipped.left, skipped.top, skipped.right, skipped.bottom);
    HBRUSH back = CreateChartBrush(m_colours.background);
    FillRect(m_hLayerDC, &m_rcLocal, back);
    DeleteObject(back);
    PaintStaticLayer(m_hLayerDC, scene);
    if (leaveOut) SelectClipRgn(m_hLayerDC, nullptr);
    m_rcLayerLeftOut = skipped;
    FeedChipPainterArea();
  }
  // The cached layer goes straight to the target and the moving parts are drawn over it there:
  // the target is already off-screen, and a second full-size copy through a scratch bitmap cost
  // a fifth of a repaint.
  BlitLayer(hdc, w, h, covered);
  {
    ChartTargetScope scope(hdc, RECT{left, top, left + w, top + h}, m_hChartFont);
    PaintDynamicLayer(hdc, scene);
    PaintDrawObjects(hdc);
  }
  PaintButtonLayer(hdc);
}

RECT CKLineChartPanelUI::CoveredByEmbeddedChart(int w, int h) const {
  RECT covered{};
  if (kline::IsIntradayPeriod(m_bars.Period()) && m_pFSLineChart && m_pFSLineChart->PaintCoversPlace()) {
    const RECT whole{left, top, left + w, top + h};
    const CBaseLine& place = *m_pFSLineChart;
    const RECT fs{place.left, place.top, place.right, place.bottom};
    IntersectRect(&covered, &fs, &whole);
  }
  return covered;
}

void CKLineChartPanelUI::BlitLayer(HDC hdc, int w, int h, const RECT& covered) {
  const RECT whole{left, top, left + w, top + h};
  // Only the strips around what the embedded chart covers (the moving layer drawn in between
  // lands under it as well).
  if (IsRectEmpty(&covered)) {
    BitBlt(hdc, left, top, w, h, m_hLayerDC, 0, 0, SRCCOPY);
    return;
  }
  const RECT strips[] = {
      {whole.left, whole.top, whole.right, covered.top},           // above
      {whole.left, covered.top, covered.left, covered.bottom},     // left
      {covered.right, covered.top, whole.right, covered.bottom},   // right
      {whole.left, covered.bottom, whole.right, whole.bottom},     // below
  };
  for (const RECT& r : strips) {
    if (r.right <= r.left || r.bottom <= r.top) continue;
    BitBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_hLayerDC, r.left - left, r.top - top, SRCCOPY);
  }
}

void CKLineChartPanelUI::PaintStaticLayer(HDC hdc, const kline::LayerScene& scene) {
  kline::StaticLayerOut out;
  out.visibleKeys = &m_vecVisibleKeys;
  out.qxMarks = &m_vecQXEventMarks;
  kline::StaticLayerPainter(scene).Paint(hdc, &out);
  // The event marks sit under and over the candles where they were drawn.
  for (const kline::CandlePlace& c : out.candles) PlaceBarMarks(c.bar, c.cx, c.yLow, c.yHigh);
}

void CKLineChartPanelUI::PaintDynamicLayer(HDC hdc, const kline::LayerScene& scene) {
  const kline::MovingLayerPainter painter(scene);
  PaintHeader(hdc, scene);
  kline::IntervalPlace interval;
  const bool more = painter.PaintBody(hdc, &interval);
  if (interval.drawn) {
    m_nIntervalX1 = interval.x1;
    m_nIntervalX2 = interval.x2;
    m_rcIntervalGrab1 = interval.grab1;
    m_rcIntervalGrab2 = interval.grab2;
  }
  if (!more) return;
  if (m_nShowMode == 0) PaintEventMarks(hdc);
  painter.PaintRubberBands(hdc);
}

void CKLineChartPanelUI::PaintHeader(HDC hdc, const kline::LayerScene& scene) {
  if (m_nShowMode == 0) {
    kline::MovingLayerPainter(scene).PaintHeaderLines(hdc);
  } else {
    PaintCompactHeader(hdc);
  }
}

void CKLineChartPanelUI::PaintButtonLayer(HDC hdc) {
  if (m_bTabBarPresent && m_nShowMode == 0) m_tabBar.Paint(hdc);
  if (kline::IsIntradayPeriod(m_bars.Period()) || ShowBarCount() == 0) return;
  if (m_pZBRegionList) m_pZBRegionList->PaintButtons(hdc);
  PaintHeaderButtons(hdc);
}
