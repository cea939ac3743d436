// CSuperFSLineChartUI: the areas, the price and volume scales, the slot, price and volume maps,
// the series access and the paint pass. What depends only on the data goes into a cached
// layer rebuilt when m_bDataChanged is set; each paint copies it and draws the legend strip and
// the cursor over the copy.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/intraday/fs_line_util.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "gdiplus.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

namespace {

constexpr uint32_t kSfsJhjjBack = 0xFF262A30;
constexpr uint32_t kSfsPreCloseLine = 0xFF383E47;
constexpr uint32_t kSfsTopVolumeLine = 0xFF323840;
constexpr uint32_t kSfsJhjjTimeLine = 0x00353C40;  // red 0x35, green 0x3C, blue 0x40
constexpr UINT kSfsLeft = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kSfsRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;

int SfsHeight(const RECT& r) { return r.bottom - r.top; }
int SfsWidth(const RECT& r) { return r.right - r.left; }

// Rows of a price area: a fifth of the height in pixels, even, 1 to 16.
int SfsPriceRows(int height) {
  // One row per 20 pixels, then made even so that the middle grid line falls on the previous
  // close: 150 pixels give 7, then 6. Below 40 pixels the result is 0 and is raised to 1, so
  // callers can divide by it.
  int rows = height / 20;
  rows -= rows % 2;
  if (rows > 16) rows = 16;
  if (rows < 1) rows = 1;
  return rows;
}

int SfsPaletteColour(double value, double reference) {
  int colour = 0;
  PickRiseFallColor(value, reference, &colour);
  return colour;
}

}  // namespace

// ---- Toolkit --------------------------------------------------------------------------------

void CSuperFSLineChartUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  left = rc.left;
  top = rc.top;
  right = rc.right;
  bottom = rc.bottom;
  // The order matters: ResetCurData needs the rectangles from Layout and the price and volume
  // extremes from CalcRange.
  Layout();
  CalcRange();
  ResetCurData();
  // Set here as well because CalcRange and ResetCurData can both return early without setting it,
  // and the cached layer must follow the new rectangles in any case.
  m_bDataChanged = true;
  Invalidate();
}

void CSuperFSLineChartUI::DoInit() {
  if (m_pPaintManager == nullptr) m_pPaintManager = GetManager();
  // Until a window handle is found here, Invalidate returns without requesting a paint.
  if (m_pPaintManager) m_hWnd = m_pPaintManager->GetPaintWindow();
}

void CSuperFSLineChartUI::Invalidate() {
  if (!::IsWindow(m_hWnd) || !IsVisible()) return;
  // The rectangle is in window coordinates, unlike the chart-local ones from Layout. Erasing isn't
  // requested because DoPaint copies a finished picture over the whole area.
  const RECT rc = GetPos();
  ::InvalidateRect(m_hWnd, &rc, FALSE);
}

// ---- Layout and scale -----------------------------------------------------------------------

void CSuperFSLineChartUI::Layout() {
  // The areas are chart-local with the origin at 0,0. DoPaint adds left and top only when it
  // copies the finished picture to the window, and HandleMessage subtracts them from the mouse
  // position.
  m_rcClient = RECT{0, 0, right - left, bottom - top};
  m_rcChart = m_rcClient;
  m_rcChart.bottom -= m_nTimeAxisHeight;
  m_rcBand = m_rcChart;
  // Rounds the height down to a multiple of three: 400 pixels become 399.
  m_rcBand.bottom = m_rcBand.top + 3 * (SfsHeight(m_rcChart) / 3);
  const int l = m_rcBand.left + m_nLeftAxisWidth;
  const int t = m_rcBand.top + (m_nSimpleMode != 0 ? 10 : m_nHeaderHeight + 10);
  const int r = m_rcBand.right - m_nRightAxisWidth;
  const int b = m_rcBand.bottom;
  m_rcCurves = RECT{l, t, r, b};
  // Twenty pixels are set aside as a gap and the rest is split 5 to 2 between price and volume.
  // With t = 20 and b = 320, price gets 20 to 220 and volume 240 to 320. Without volume, price
  // takes all 280 pixels. The auction column takes 80 pixels on the left, the width JhjjX maps its
  // times onto.
  m_rcPrice = RECT{m_bShowJhjj ? l + 80 : l, t, r, t + (b - t - 20) * (m_bShowVolume ? 5 : 7) / 7};
  // With volume off, top equals bottom, so the area has no height and ResetCurData finds no room
  // for a row.
  m_rcVolume = RECT{m_rcPrice.left, m_bShowVolume ? b - 2 * (b - t - 20) / 7 : b, r, b};
  // The auction column starts 10 pixels above the curves and runs down to the time axis, so it
  // covers the price and the volume heights.
  m_rcJhjj = RECT{l, t - 10, m_rcPrice.left, m_rcChart.bottom};
  m_nTimeAxisTop = m_rcClient.bottom - m_nTimeAxisHeight;
}

int CSuperFSLineChartUI::TotalMinutes() const {
  auto periods = m_mapTradePeriod.find(m_nMarket);
  if (periods == m_mapTradePeriod.end() || periods->second.empty()) return 0;
  int n = 0;
  for (const TradePeriod& p : periods->second) n += p.iEnd - p.iBegin;
  // Each period contributes its length and the single extra slot counts the opening minute, so the
  // end of one period and the start of the next share a slot. 570 to 690 and 780 to 900 give 120 +
  // 120 + 1 = 241. A result of 0 means that the market has no periods.
  return n + 1;
}

// Finds the price and volume extremes that ResetCurData turns into axes, so it has to run first.
// Nothing changes while the previous close is unset.
void CSuperFSLineChartUI::CalcRange() {
  if (m_dPreClose == DBL_MAX) return;
  if (m_dMaxPrice == DBL_MAX || m_dMinPrice == DBL_MAX) {
    // Until there are real extremes, the range is 2 percent to either side of the previous close.
    m_dMaxPrice = m_dPreClose * 1.02;
    m_dMinPrice = m_dPreClose * 0.98;
  }
  m_bDataChanged = true;
  if (!m_mapDayMin.empty()) {
    // The map is ordered by day, so its last entry is the newest day, the one the curves show.
    const std::vector<MinItem>& day = m_mapDayMin.rbegin()->second;
    for (size_t i = 0; i < day.size(); ++i) {
      const MinItem& m = day[i];
      const int64_t lots = static_cast<int64_t>(static_cast<double>(m.lVolume) * 0.01);
      // The volume maximum is only ever raised in this method, never lowered, so a larger value
      // from an earlier call stays in force.
      m_llMaxVolume = std::max(m_llMaxVolume, lots);
      if (i == 0) {
        // The first minute replaces whatever range was there before, including the 2 percent
        // default, so the range can also shrink again. Its average price isn't looked at.
        m_dMaxPrice = m_dMinPrice = m.dPrice;
        continue;
      }
      // The else is enough because the maximum is never below the minimum, so one value can't
      // exceed both bounds.
      if (m.dPrice > m_dMaxPrice) m_dMaxPrice = m.dPrice;
      else if (m.dPrice < m_dMinPrice) m_dMinPrice = m.dPrice;
      if (m.dAvgPrice > m_dMaxPrice) m_dMaxPrice = m.dAvgPrice;
      else if (m.dAvgPrice < m_dMinPrice) m_dMinPrice = m.dAvgPrice;
    }
  }
  if (m_bShowJhjj && !m_vecJhjj.empty()) {
    double high = m_vecJhjj.front().price, low = high;
    int64_t largest = 0;
    for (const SuperJhjjPoint& p : m_vecJhjj) {
      high = std::max(high, p.price);
      low = std::min(low, p.price);
      // The two volumes are added because DrawJhjj draws one bar up from the bottom and the other
      // down from the top at the same x. With the sum inside the scale, the two don't overlap.
      largest = std::max(largest, p.matched + p.unmatched);
    }
    m_dMaxPrice = std::max(m_dMaxPrice, high);
    m_dMinPrice = std::min(m_dMinPrice, low);
    m_llMaxVolume = std::max(m_llMaxVolume, largest);
  }
}

// Derives the scales from the rectangles and extremes: pixels per slot, the price axis centred on
// the previous close, and the volume axis. The coordinate maps and DrawAxes rely on the fields set
// here.
void CSuperFSLineChartUI::ResetCurData() {
  const double s = NegPow10(m_nDecimals);
  const int n = m_nDayNum * TotalMinutes();
  // Without trading periods there are no slots to spread over the width. The price and volume
  // scales keep their earlier values.
  if (n == 0) {
    fw::log::LogInfo("CSuperFSLineChartUI::ResetCurData,nCurTotalNum = 0");
    m_dPixelPerMin = s;
    return;
  }
  m_bDataChanged = true;
  // n slots have n - 1 gaps between them: 241 slots across 480 pixels are 2 pixels apart. A single
  // slot has no gap, and the 0 makes SlotX and SlotAtX take their guarded path.
  m_dPixelPerMin = n > 1 ? std::fabs(static_cast<double>(SfsWidth(m_rcPrice))) / (n - 1) : 0;
  const double p = m_dPreClose;
  if (p == DBL_MAX) return;
  double above, below;
  if (m_dMaxPrice == DBL_MAX || m_dMinPrice == DBL_MAX) {
    m_dMaxPrice = p + p * 0.02;
    m_dMinPrice = p - p * 0.02;
    above = 0;
    below = p * 0.02;
  } else {
    above = std::fabs(m_dMaxPrice - p);
    below = std::fabs(m_dMinPrice - p);
  }
  // The larger of the two distances is used on both sides, which keeps the previous close in the
  // middle of the axis.
  double r = std::max(above, below);
  // When an extreme of the day equals its price limit, the axis gets no extra margin. A limit of
  // zero or less counts as not set.
  const bool at_limit = (m_dRiseLimitPrice > 0 && fsline::IsZero(m_dRiseLimitPrice - m_dMaxPrice)) ||
                        (m_dFallLimitPrice > 0 && fsline::IsZero(m_dFallLimitPrice - m_dMinPrice));
  if (!at_limit) {
    const double ten = p * 0.1;
    const bool keep = (ten - r > -0.01 && ten - r < 0.01) || (p != 0 && above / p > 0.11);
    // Adds a tenth as margin but stops at 10 percent of the previous close: with a close of 10.00,
    // 0.30 becomes 0.33 and 0.95 becomes 1.00 instead of 1.045. A range already within 0.01 of
    // that bound, or a rise of more than 11 percent, is kept as it is.
    if (!keep) r = std::min(ten, r * 1.1);
  }
  const int height = SfsHeight(m_rcPrice);
  const int rows = SfsPriceRows(height);
  m_nPriceRows = rows;
  // The range covers both sides, hence 2 * r. With r = 0.33 and 6 rows a step is 0.11. The lower
  // bound s keeps the step from becoming zero when the price hasn't left the previous close.
  m_dPriceStep = std::max(2 * r / rows, s);
  m_dRowHeight = static_cast<double>(height) / rows;
  // Half the rows go to each side, so a close of 10.00 with 6 rows of 0.11 gives an axis from 9.67
  // to 10.33. With a single row rows / 2 is 0 and both ends equal the close, a case PriceToY
  // handles separately.
  m_dAxisTop = p + (rows / 2) * m_dPriceStep;
  m_dAxisBottom = p - (rows / 2) * m_dPriceStep;
  const int vh = SfsHeight(m_rcVolume);
  // One volume row per 20 pixels, at most six: 80 pixels give 4 rows.
  m_nVolRows = std::min(vh / 20, 6);
  if (m_nVolRows <= 0) {
    // No room for a volume row: the void scale draws no bar, label or cursor volume.
    m_nVolRows = 0;
    m_dVolStep = 0;
    m_dVolRowHeight = 0;
    m_llVolAxisMax = INT64_MIN;
    return;
  }
  m_dVolStep = static_cast<double>(m_llMaxVolume) / m_nVolRows;
  m_dVolRowHeight = static_cast<double>(vh) / m_nVolRows;
  m_llVolAxisMax = static_cast<int64_t>(m_dVolStep * m_nVolRows);
}

// ---- Coordinates and series -----------------------------------------------------------------

int CSuperFSLineChartUI::TotalDataCount() const {
  // Slots count from 1, so this is also the slot number of the newest loaded minute.
  return m_mapDayMin.empty() ? 0 : static_cast<int>(m_mapDayMin.rbegin()->second.size());
}

// Slot 1 lies on the left edge of the price area, so at 2 pixels per slot, slot 121 is 240 pixels
// further right. Slots below the range give the left edge and slots beyond the day the right edge,
// so callers needn't clamp.
int CSuperFSLineChartUI::SlotX(int slot) const {
  if (fsline::IsZero(m_dPixelPerMin) || slot <= 0 || m_mapDayMin.empty()) return m_rcPrice.left;
  if (slot > m_nDayNum * TotalMinutes()) return m_rcPrice.right;
  return static_cast<int>((slot - 1) * m_dPixelPerMin + m_rcPrice.left);
}

// The inverse of SlotX, rounded down to the slot at or left of x: at 2 pixels per slot, 5 pixels
// from the edge give 3. Unlike SlotX it doesn't clamp, and an x outside the price area gives
// INT_MAX.
int CSuperFSLineChartUI::SlotAtX(int x) const {
  if (fsline::IsZero(m_dPixelPerMin) || x < m_rcPrice.left || x > m_rcPrice.right) return INT_MAX;
  return static_cast<int>((x - m_rcPrice.left) / m_dPixelPerMin + 1);
}

// Prices grow upwards and y downwards, hence the subtraction from the bottom edge. INT_MAX means
// an unset axis or a price outside it, and callers test for it before drawing.
int CSuperFSLineChartUI::PriceToY(double v) const {
  if (m_dAxisBottom == DBL_MAX || m_dAxisTop == DBL_MAX || v < m_dAxisBottom || v > m_dAxisTop) return INT_MAX;
  // An axis with equal ends would divide by zero, so its one price is put at mid-height.
  if (m_dAxisTop == m_dAxisBottom) return (m_rcPrice.top + m_rcPrice.bottom) / 2;
  return static_cast<int>(m_rcPrice.bottom - (v - m_dAxisBottom) / (m_dAxisTop - m_dAxisBottom) * SfsHeight(m_rcPrice));
}

// Goes through the row height and the price step, so both must come from the same ResetCurData
// run. A y outside the price area gives DBL_MAX, which DrawCursor takes as "no label".
double CSuperFSLineChartUI::YToPrice(int y) const {
  if (m_dRowHeight == DBL_MAX || fsline::IsZero(m_dRowHeight) || y < m_rcPrice.top || y > m_rcPrice.bottom)
    return DBL_MAX;
  return (m_rcPrice.bottom - y) / m_dRowHeight * m_dPriceStep + m_dAxisBottom;
}

// Takes lots, not the raw volume, so callers apply the factor 0.01 to a minute's volume first.
// INT_MAX means that no bar can be drawn.
int CSuperFSLineChartUI::VolumeToY(int64_t lots) const {
  if (lots < 0 || lots > m_llVolAxisMax) return INT_MAX;
  // With no volume at all the scale is zero; returning the base line avoids the division by it.
  if (m_llVolAxisMax == 0) return m_rcVolume.bottom;
  return static_cast<int>(m_rcVolume.bottom -
                          static_cast<double>(SfsHeight(m_rcVolume)) * static_cast<double>(lots) / m_llVolAxisMax);
}

// Picks one unit for the whole axis from its top value: 0 for single lots up to 9999, 1 for ten
// thousands from 10000, 2 for hundred millions from 100000000. DrawAxes and YToVolume both use it,
// so the axis and the cursor label agree.
int CSuperFSLineChartUI::VolumeUnit() const {
  if (m_mapDayMin.empty() || m_llVolAxisMax <= 9999) return 0;
  return m_llVolAxisMax < 100000000 ? 1 : 2;
}

// The result is already expressed in the axis unit: half the height of an axis up to 50000 is
// 25000 lots and comes back as 2.5. DBL_MAX means that there is no scale to read from.
double CSuperFSLineChartUI::YToVolume(int y) const {
  if (m_llVolAxisMax == 0 || SfsHeight(m_rcVolume) == 0) return DBL_MAX;
  const double v = static_cast<double>(m_rcVolume.bottom - y) / SfsHeight(m_rcVolume) * m_llVolAxisMax;
  switch (VolumeUnit()) {
    case 1: return RoundTo2Decimals(v / 10000);
    case 2: return RoundTo2Decimals(v / 100000000);
    default: return v;
  }
}

// b counts the slots before the current period. With periods 570 to 690 and 780 to 900, slot 1
// gives 570, slot 120 gives 689 and slot 121 gives 780. INT_MAX means that no period holds the
// slot.
int CSuperFSLineChartUI::MinuteOfSlot(int a) const {
  auto periods = m_mapTradePeriod.find(m_nMarket);
  if (periods == m_mapTradePeriod.end()) return INT_MAX;
  int b = 0;
  for (const TradePeriod& p : periods->second) {
    const int c = b + (p.iEnd - p.iBegin);
    if (b <= a && a <= c) return p.iBegin + a - b - 1;
    b = c;
  }
  return INT_MAX;
}

// Slots up to the loaded count return the stored minute, later ones in the day a blank that
// carries only its time. Slots outside the day, or a chart without data, return nothing. The
// caller gets a copy, so it stays valid when the series changes.
std::optional<CSuperFSLineChartUI::MinItem> CSuperFSLineChartUI::GetTLineDataByOffset(int slot, int* day) {
  if (slot < 0 || m_mapDayMin.empty()) return std::nullopt;
  if (slot > m_nDayNum * TotalMinutes()) {
    fw::log::LogDebug("CSuperFSLineChartUI::GetTLineDataByOffset,invalid offset : %d", slot);
    return std::nullopt;
  }
  const auto& shown = *m_mapDayMin.rbegin();
  const int count = static_cast<int>(shown.second.size());
  if (slot > count) {
    m_blankMin = MinItem{};
    const int minute = MinuteOfSlot(slot);
    if (minute == INT_MAX) {
      fw::log::LogDebug("CSuperFSLineChartUI::GetTLineDataByIndex,not found index : %d", slot);
      return std::nullopt;
    }
    m_blankMin.shtMinute = static_cast<int16_t>(minute);
    // The blank minute isn't stored under any day, so its date comes from the clock.
    if (day) *day = s_cptClock.tradeDay;
    return m_blankMin;
  }
  if (count == 0) return std::nullopt;
  if (day) *day = shown.first;
  // Slots count from 1 and the vector from 0. The clamp makes slot 0 read the first minute as
  // well, instead of the element before it.
  return shown.second[static_cast<size_t>(std::clamp(slot - 1, 0, count - 1))];
}

std::optional<CSuperFSLineChartUI::MinItem> CSuperFSLineChartUI::LastMinute() const {
  if (m_mapDayMin.empty() || m_mapDayMin.rbegin()->second.empty()) return std::nullopt;
  return m_mapDayMin.rbegin()->second.back();
}

int CSuperFSLineChartUI::JhjjX(int time) const {
  // Times are hhmmss numbers and are held between 09:15:00 and 09:25:00, so a point outside this
  // span lands on an edge of the column instead of beyond it.
  const int t = std::clamp(time, 91500, 92500);
  const int seconds = t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100;
  // 33300 is 09:15:00 in seconds of the day. The 600 seconds up to 09:25 times 2 / 15 fill the
  // column's 80 pixels, so 92000 lies 40 pixels from its left edge.
  return m_rcJhjj.left + (seconds - 33300) * 2 / 15;
}

// ---- Paint pass -----------------------------------------------------------------------------

void CSuperFSLineChartUI::DoPaint(HDC hDC, const RECT&) {
  if (hDC == nullptr || !IsVisible() || m_mapTradePeriod.empty()) return;
  const int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  // Everything is put together in an off-screen bitmap and reaches the window in one copy, so no
  // half-drawn state becomes visible.
  HDC mem = CreateCompatibleDC(hDC);
  // Made from hDC and not from mem, because a new memory DC holds a monochrome bitmap and would
  // pass that format on.
  HBITMAP bmp = CreateCompatibleBitmap(hDC, w, h);
  HGDIOBJ old_bmp = SelectObject(mem, bmp);
  SetBkMode(mem, TRANSPARENT);
  // Created on the first paint and then kept. It also stays selected into the cache DC, so it
  // isn't released at the end of this method.
  if (m_hFont == nullptr) m_hFont = CreateChartFont(m_nFontSize, FW_NORMAL, m_strFontName.c_str());
  HGDIOBJ old_font = SelectObject(mem, m_hFont);
  if (m_bDataChanged || m_hCacheDC == nullptr || w != m_szCache.cx || h != m_szCache.cy) {
    m_bDataChanged = false;
    // The layer is redrawn whole (the background first), so a layer of the same size is reused.
    if (m_hCacheDC == nullptr || w != m_szCache.cx || h != m_szCache.cy) {
      // The DC goes first, because a bitmap can't be deleted properly while it is still selected
      // into a DC.
      if (m_hCacheDC) DeleteDC(m_hCacheDC);
      if (m_hCacheBitmap) DeleteObject(m_hCacheBitmap);
      // By now mem holds the colour bitmap selected above, so the layer gets the same format.
      m_hCacheBitmap = CreateCompatibleBitmap(mem, w, h);
      m_hCacheDC = CreateCompatibleDC(mem);
      SelectObject(m_hCacheDC, m_hCacheBitmap);
      SetBkMode(m_hCacheDC, TRANSPARENT);
      SelectObject(m_hCacheDC, m_hFont);
      m_szCache = SIZE{w, h};
    }
    PaintCache(m_hCacheDC);
  }
  // The copy leaves the layer free of cursor and legend, so a mouse move needs no redrawing of
  // axes and curves.
  BitBlt(mem, 0, 0, w, h, m_hCacheDC, 0, 0, SRCCOPY);
  if (m_nSimpleMode == 0) DrawLegend(mem);
  DrawCursor(mem);
  BitBlt(hDC, left, top, w, h, mem, 0, 0, SRCCOPY);
  // The original objects go back in first, so that bmp is no longer selected when it is deleted
  // and the font outlives the DC.
  SelectObject(mem, old_font);
  SelectObject(mem, old_bmp);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void CSuperFSLineChartUI::PaintCache(HDC hdc) {
  // The order is the stacking: the background wipes the previous contents, then come the grid and
  // labels, and the curves lie on top.
  DrawBackground(hdc);
  DrawTimeAxis(hdc);
  DrawAxes(hdc);
  if (m_bShowJhjj) DrawJhjj(hdc);
  DrawMinuteCurves(hdc);
}

void CSuperFSLineChartUI::DrawBackground(HDC hdc) {
  fsline::FillArea(hdc, m_rcClient, m_clrBack);
  if (m_bShowJhjj) fsline::FillArea(hdc, m_rcJhjj, kSfsJhjjBack);
}

void CSuperFSLineChartUI::DrawTimeLabel(HDC hdc, int x, const std::wstring& text, uint32_t line, int line_top,
                                        int* prev_right) {
  const int width = fsline::TextWidth(hdc, text);
  int l = x - width / 2;
  // A label that would run into the one before it starts 2 pixels after that one's end. With x =
  // 100, width 30 and a previous end of 90, it moves from 85 to 92. Its vertical line stays at x.
  // INT_MIN marks the first label.
  if (*prev_right != INT_MIN && l < *prev_right) l = *prev_right + 2;
  RECT r{l, m_nTimeAxisTop + m_nTimeLabelOffset, l + width, m_nTimeAxisTop + m_nTimeLabelOffset + 20};
  DrawChartTextCopy(text, hdc, &r, kSfsLeft, fsline::Colour(m_clrAxisText));
  *prev_right = r.right;
  DrawSolidLine(hdc, x, line_top, x, m_rcChart.bottom, fsline::Colour(line), 1);
}

void CSuperFSLineChartUI::DrawTimeAxis(HDC hdc) {
  int prev_right = INT_MIN;
  if (m_bShowJhjj) {
    for (int t : {91500, 92000}) {
      DrawTimeLabel(hdc, JhjjX(t), fsline::Fmt(L"%02d:%02d", t / 10000, t / 100 % 100), kSfsJhjjTimeLine,
                    m_rcJhjj.top, &prev_right);
    }
  }
  // Without data the axis gets no session labels, just four equal columns, with the left edge and
  // the middle drawn two pixels wide.
  if (m_mapDayMin.empty()) {
    const int w4 = SfsWidth(m_rcPrice) / 4;
    const int grid = fsline::Colour(m_clrGrid);
    for (int i = 0; i < 4; ++i) {
      const int x = m_rcPrice.left + i * w4;
      DrawSolidLine(hdc, x, m_rcPrice.top, x, m_rcChart.bottom, grid, 1);
      if (i == 0 || i == 2) DrawSolidLine(hdc, x + 1, m_rcPrice.top, x + 1, m_rcChart.bottom, grid, 1);
    }
    DrawSolidLine(hdc, m_rcPrice.right, m_rcPrice.top, m_rcPrice.right, m_rcChart.bottom, grid, 1);
    return;
  }
  // If the clock's trading day isn't loaded, no session labels are drawn. DrawMinuteCurves applies
  // the same test, so the two appear together.
  if (m_mapDayMin.count(s_cptClock.tradeDay) == 0) return;
  auto periods = m_mapTradePeriod.find(m_nMarket);
  if (periods == m_mapTradePeriod.end()) return;
  const std::vector<TradePeriod>& ps = periods->second;
  const auto marks = s_mapTimeMarks.find(m_nMarket);
  auto is_mark = [&](int minute) {
    return marks != s_mapTimeMarks.end() &&
           std::find(marks->second.begin(), marks->second.end(), minute) != marks->second.end();
  };
  // Minutes are passed where the formatter expects seconds, so its split by 60 yields hours and
  // minutes: 570 becomes 9 and 30.
  auto hhmm = [](int minute) { return FormatSecondsMMSS(static_cast<unsigned>(minute)); };
  // j keeps counting across periods and isn't reset for a new one.
  int j = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    for (int minute = ps[i].iBegin; minute <= ps[i].iEnd; ++minute, ++j) {
      const bool begin = minute == ps[i].iBegin, end = minute == ps[i].iEnd;
      if (begin && i == 0) {
        DrawTimeLabel(hdc, SlotX(j + 1), hhmm(minute), kChartPalette[30], m_rcChart.top, &prev_right);
      } else if (begin) {
        // The end of one period and the start of the next share a slot and get one joint label.
        // With 570 to 690 first, minute 690 has j = 120 and minute 780 has j = 121, so SlotX(j)
        // here is the slot of minute 690.
        DrawTimeLabel(hdc, SlotX(j), hhmm(ps[i - 1].iEnd) + L"/" + hhmm(minute), m_clrGrid, m_rcChart.top,
                      &prev_right);
      } else if (end) {
        // The end of an earlier period is skipped here, because the label at the start of the next
        // one already includes it.
        if (i + 1 == ps.size()) DrawTimeLabel(hdc, SlotX(j + 1), hhmm(minute), m_clrGrid, m_rcChart.top, &prev_right);
      } else if (is_mark(minute)) {
        DrawTimeLabel(hdc, SlotX(j + 1), hhmm(minute), m_clrGrid, m_rcChart.top, &prev_right);
      }
    }
  }
}

void CSuperFSLineChartUI::DrawAxes(HDC hdc) {
  const int grid = fsline::Colour(m_clrGrid);
  // Without a previous close or data there is no scale to label, so only an empty grid is drawn,
  // from the pixel heights alone.
  if (m_dPreClose == DBL_MAX || fsline::IsZero(m_dPreClose) || m_mapDayMin.empty()) {
    DrawSolidLine(hdc, m_rcPrice.left, m_rcPrice.top, m_rcPrice.right, m_rcPrice.top, grid, 1);
    const int rows = SfsPriceRows(SfsHeight(m_rcPrice));
    const int h = SfsHeight(m_rcPrice) / rows;
    for (int i = 0; i < rows; ++i) {
      const int y = m_rcPrice.bottom - i * h;
      DrawSolidLine(hdc, m_rcPrice.left, y, m_rcPrice.right, y, grid, 1);
      if (i == rows / 2) DrawSolidLine(hdc, m_rcPrice.left, y + 1, m_rcPrice.right, y + 1, grid, 1);
    }
    const int vh = SfsHeight(m_rcVolume);
    if (m_bShowVolume && vh > 0) {
      const int c = std::min(vh / 20, 6);
      // The test c >= 1 comes before the body and so guards the division vh / c when the area is
      // lower than one row.
      for (int j = 1; c >= 1 && j <= c; ++j) {
        const int y = m_rcVolume.bottom - j * (vh / c);
        DrawSolidLine(hdc, m_rcVolume.left, y, m_rcVolume.right, y, grid, 1);
      }
    }
    DrawSolidLine(hdc, m_rcPrice.left, m_rcChart.bottom, m_rcPrice.right, m_rcChart.bottom, grid, 1);
    return;
  }
  const int decimals = (m_nSimpleMode != 0 && (m_bIsIndex || m_bIsBlock)) ? 0 : m_nDecimals;
  for (int k = 0; k <= m_nPriceRows; ++k) {
    const double v = m_dAxisBottom + k * m_dPriceStep;
    // d is the lower edge of a 16 pixel label, so the offset of 8 centres the text on its grid
    // line, which is drawn at d - 8.
    const int d = static_cast<int>(m_rcPrice.bottom - k * m_dRowHeight + 8);
    const int colour = SfsPaletteColour(v, m_dPreClose);
    RECT lr{m_rcCurves.left - 70, d - 16, m_rcCurves.left - 70 + 55, d};
    DrawChartTextCopy(fsline::Fmt(L"%.*lf", decimals, v), hdc, &lr, kSfsRight, colour);
    RECT rr{m_rcCurves.right + 5, d - 16, m_rcCurves.right + 5 + 55, d};
    // The percentage is printed without a sign, and the colour taken from the same comparison
    // tells rise from fall.
    DrawChartTextCopy(fsline::Fmt(L"%.2lf%%", std::fabs(v - m_dPreClose) / m_dPreClose * 100), hdc, &rr, kSfsLeft,
                      colour);
    // v comes from repeated floating-point steps and may miss the previous close by a hair, so it
    // is compared through IsZero. The matching line is drawn two pixels wide in its own colour.
    const bool pre_close = fsline::IsZero(v - m_dPreClose);
    DrawSolidLine(hdc, m_rcPrice.left, d - 8, m_rcPrice.right, d - 8,
                  fsline::Colour(pre_close ? kSfsPreCloseLine : m_clrGrid), pre_close ? 2 : 1);
    if (m_bShowJhjj)
      DrawSolidLine(hdc, m_rcJhjj.left, d - 8, m_rcJhjj.right, d - 8, fsline::Colour(m_clrJhjjGrid), pre_close ? 2 : 1);
  }
  DrawSolidLine(hdc, m_rcCurves.left, m_rcBand.top, m_rcCurves.right, m_rcBand.top, grid, 1);
  DrawSolidLine(hdc, m_rcCurves.left, m_rcChart.bottom, m_rcCurves.right, m_rcChart.bottom, grid, 1);
  // This also ends the method for the void scale that ResetCurData leaves when there is no room
  // for a volume row.
  if (!m_bShowVolume || m_llVolAxisMax <= 0) return;
  const int unit = VolumeUnit();
  const std::wstring hand = StringBundle::GetText(L"IDR_TEXT_BIZ_HAND");
  const std::wstring unit_text =
      unit == 0 ? hand : StringBundle::GetText(unit == 1 ? L"IDR_TEXT_BIZ_WAN" : L"IDR_TEXT_BIZ_YI") + hand;
  const int text = fsline::Colour(m_clrVolAxisText);
  for (int i = 0; i <= m_nVolRows; ++i) {
    const int d = static_cast<int>(m_rcVolume.bottom - i * m_dVolRowHeight + 8);
    // The base line shows the unit in place of a zero. The text sits wholly above the bottom edge
    // instead of being centred on it, which keeps it out of the time axis.
    if (i == 0) {
      RECT lr{m_rcCurves.left - 70, m_rcVolume.bottom - 16, m_rcCurves.left - 70 + 55, m_rcVolume.bottom};
      RECT rr{m_rcCurves.right + 5, m_rcVolume.bottom - 16, m_rcCurves.right + 5 + 55, m_rcVolume.bottom};
      DrawChartTextCopy(unit_text, hdc, &lr, kSfsRight, text);
      DrawChartTextCopy(unit_text, hdc, &rr, kSfsLeft, text);
      continue;
    }
    const double v = m_dVolStep * i;
    const std::wstring label = unit == 1   ? fsline::Fmt(L"%0.2lf", v / 10000)
                               : unit == 2 ? fsline::Fmt(L"%0.2lf", v / 100000000)
                                           : fsline::Fmt(L"%d", static_cast<int>(v));
    RECT lr{m_rcCurves.left - 70, d - 16, m_rcCurves.left - 70 + 55, d};
    RECT rr{m_rcCurves.right + 5, d - 16, m_rcCurves.right + 5 + 55, d};
    DrawChartTextCopy(label, hdc, &lr, kSfsRight, text);
    DrawChartTextCopy(label, hdc, &rr, kSfsLeft, text);
    DrawSolidLine(hdc, m_rcPrice.left, d - 8, m_rcPrice.right, d - 8,
                  fsline::Colour(i == m_nVolRows ? kSfsTopVolumeLine : m_clrGrid), 1);
    if (m_bShowJhjj) DrawSolidLine(hdc, m_rcJhjj.left, d - 8, m_rcJhjj.right, d - 8, fsline::Colour(m_clrJhjjGrid), 1);
  }
}

void CSuperFSLineChartUI::DrawJhjj(HDC hdc) {
  if (m_vecJhjj.empty()) return;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen(Gdiplus::Color(0xFFFFFFFFu), 1);
  Gdiplus::SolidBrush brush(Gdiplus::Color(0xFFFFFFFFu));
  // The line starts at the left edge at the height of the previous close. If that price is off the
  // axis py is INT_MAX, and the first segment is left out.
  int px = m_rcJhjj.left, py = PriceToY(m_dPreClose);
  for (const SuperJhjjPoint& p : m_vecJhjj) {
    // A price outside the axis is skipped without changing px and py, so the line joins the
    // neighbouring points directly.
    if (p.price < m_dAxisBottom || p.price > m_dAxisTop) continue;
    const int y = PriceToY(p.price);
    const int x = JhjjX(p.time);
    if (m_bShowVolume) {
      const int ym = VolumeToY(p.matched), yu = VolumeToY(p.unmatched);
      if (ym != INT_MAX && yu != INT_MAX) {
        // White means that nothing is left unmatched. Otherwise the colour shows the side on which
        // the remainder stands.
        const uint32_t c = p.unmatched == 0 ? 0xFFFFFFFFu : kChartPalette[p.buySide ? kPaletteRise : kPaletteFall];
        DrawSolidLine(hdc, x, m_rcVolume.bottom, x, ym, fsline::Colour(c), 1);
        // The unmatched volume hangs from the top: bottom - yu is the bar's length, measured down
        // from the upper edge.
        DrawSolidLine(hdc, x, m_rcVolume.top, x, m_rcVolume.top + (m_rcVolume.bottom - yu), fsline::Colour(c), 1);
      }
    }
    if (py != INT_MAX) g.DrawLine(&pen, px, py, x, y);
    g.FillEllipse(&brush, x - 2, y - 2, 4, 4);
    px = x;
    py = y;
  }
}

void CSuperFSLineChartUI::DrawMinuteCurves(HDC hdc) {
  // Checks that the clock's trading day is loaded and then takes the newest day in the map.
  if (m_mapDayMin.empty() || m_mapDayMin.count(s_cptClock.tradeDay) == 0) return;
  const std::vector<MinItem>& day = m_mapDayMin.rbegin()->second;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // The alpha byte is forced to opaque, because a GDI+ colour with a zero alpha would draw
  // nothing.
  Gdiplus::Pen price_pen(Gdiplus::Color(0xFF000000u | m_clrPriceLine), 1);
  Gdiplus::Pen avg_pen(Gdiplus::Color(0xFF000000u | m_clrAvgLine), 1);
  const bool avg_line = m_bShowAvgLine && !m_bIsIndex && !m_bIsBlock;
  Gdiplus::GraphicsPath path;
  bool any = false;
  POINT first{}, prev{};
  // Each curve goes out as one polyline and the bars share three pens: a pushed quote repaints
  // the whole day, so per-segment setup would dominate the update.
  std::vector<Gdiplus::PointF> price_pts, avg_pts;
  price_pts.reserve(day.size());
  avg_pts.reserve(day.size());
  // The order fall, flat, rise must match the values 0, 1 and 2 of direction below.
  HPEN bar_pens[3] = {CreateChartPen(fsline::Colour(kChartPalette[kPaletteFall]), 1),
                      CreateChartPen(fsline::Colour(0xFFFFFFFFu), 1),
                      CreateChartPen(fsline::Colour(kChartPalette[kPaletteRise]), 1)};
  HGDIOBJ old_pen = nullptr;
  for (size_t j = 0; j < day.size(); ++j) {
    const MinItem& m = day[j];
    const int x = SlotX(static_cast<int>(j) + 1);
    const int y = PriceToY(m.dPrice), ya = PriceToY(m.dAvgPrice);
    // A minute whose price or average lies off the axis is left out completely, its volume bar
    // included, and the curves bridge the gap.
    if (y == INT_MAX || ya == INT_MAX) continue;
    if (m_bShowVolume) {
      const int yv = VolumeToY(static_cast<int64_t>(static_cast<double>(m.lVolume) * 0.01));
      if (yv != INT_MAX) {
        // A bar is coloured by the change from the minute before it. The first has none and is
        // compared with the previous close.
        const double ref = j == 0 ? m_dPreClose : day[j - 1].dPrice;
        const int direction = fsline::IsZero(m.dPrice - ref) ? 1 : m.dPrice > ref ? 2 : 0;
        HGDIOBJ before = SelectObject(hdc, bar_pens[direction]);
        // Only the first selection returns the DC's own pen; later ones return one of the bar
        // pens. Keeping the first allows the original to be restored.
        if (old_pen == nullptr) old_pen = before;
        MoveToEx(hdc, x, m_rcVolume.bottom, nullptr);
        LineTo(hdc, x, yv);
      }
    }
    if (!any) {
      first = POINT{x, y};
      any = true;
    } else {
      path.AddLine(static_cast<float>(prev.x), static_cast<float>(prev.y), static_cast<float>(x), static_cast<float>(y));
    }
    price_pts.emplace_back(static_cast<float>(x), static_cast<float>(y));
    avg_pts.emplace_back(static_cast<float>(x), static_cast<float>(ya));
    prev = POINT{x, y};
  }
  // Must come before the deletion, because a pen still selected into the DC can't be deleted.
  if (old_pen) SelectObject(hdc, old_pen);
  for (HPEN pen : bar_pens) DeleteObject(pen);
  // A polyline needs at least two points, so a single minute draws no curve.
  if (price_pts.size() >= 2) g.DrawLines(&price_pen, price_pts.data(), static_cast<INT>(price_pts.size()));
  if (avg_line && avg_pts.size() >= 2) g.DrawLines(&avg_pen, avg_pts.data(), static_cast<INT>(avg_pts.size()));
  if (any && day.size() >= 2) {
    // Closes the area under the curve: from the last point down to the bottom edge, along it to
    // the left and up to the first point.
    path.AddLine(static_cast<float>(prev.x), static_cast<float>(prev.y), static_cast<float>(prev.x),
                 static_cast<float>(m_rcPrice.bottom));
    path.AddLine(static_cast<float>(prev.x), static_cast<float>(m_rcPrice.bottom), static_cast<float>(m_rcPrice.left),
                 static_cast<float>(m_rcPrice.bottom));
    path.AddLine(static_cast<float>(m_rcPrice.left), static_cast<float>(m_rcPrice.bottom),
                 static_cast<float>(first.x), static_cast<float>(first.y));
    path.CloseFigure();
    // The alpha falls from 0x50 at the top to 0x19 at the bottom, about 31 and 10 percent, so the
    // grid remains visible through the fill.
    const Gdiplus::Color top_colour(0x50, (m_clrFillTop >> 16) & 0xFF, (m_clrFillTop >> 8) & 0xFF, m_clrFillTop & 0xFF);
    const Gdiplus::Color bottom_colour(0x19, (m_clrFillBottom >> 16) & 0xFF, (m_clrFillBottom >> 8) & 0xFF,
                                       m_clrFillBottom & 0xFF);
    // The gradient spans the whole price area rather than the extent of the curve, so a given
    // height keeps its shade however the price moves.
    Gdiplus::LinearGradientBrush brush(
        Gdiplus::Rect(m_rcPrice.left, m_rcPrice.top, SfsWidth(m_rcPrice), SfsHeight(m_rcPrice)), top_colour,
        bottom_colour, Gdiplus::LinearGradientModeVertical);
    g.FillPath(&brush, &path);
  }
}

// Drawn on each paint rather than into the cached layer, because its figures follow the cursor.
void CSuperFSLineChartUI::DrawLegend(HDC hdc) {
  RECT strip{m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.top + m_nHeaderHeight - 1};
  fsline::FillArea(hdc, strip, m_clrHeaderBack);
  DrawSolidLine(hdc, strip.left, strip.bottom, strip.right, strip.bottom, fsline::Colour(kChartPalette[26]), 1);
  std::optional<MinItem> record;
  const int slot = CursorSlot();
  // With the cross cursor on, the figures belong to the slot under it, held to the newest loaded
  // minute. With no slot under the cursor, or with it off, the newest minute is used.
  if (s_bCrossCursorOn && slot != INT_MAX) record = GetTLineDataByOffset(std::min(slot, TotalDataCount()), nullptr);
  else record = LastMinute();
  // Without a record both figures show the previous close, or 0 while that is unset, so the
  // DBL_MAX marker isn't printed.
  const double fallback = m_dPreClose == DBL_MAX ? 0 : m_dPreClose;
  const double price = record ? record->dPrice : fallback;
  const double average = record ? record->dAvgPrice : fallback;
  const std::wstring first = fsline::Fmt(L"分时走势 : %.2f", price);
  RECT r1{strip.left + 10, strip.top, strip.right, strip.bottom};
  DrawChartTextCopy(first, hdc, &r1, kSfsLeft, fsline::Colour(m_clrPriceLine));
  if (m_bShowAvgLine && !m_bIsIndex && !m_bIsBlock) {
    // The second text starts 13 pixels after the measured end of the first, because the first
    // grows with the number of digits in the price.
    RECT r2{r1.left + fsline::TextWidth(hdc, first) + 13, strip.top, strip.right, strip.bottom};
    DrawChartTextCopy(fsline::Fmt(L"均线 : %.2f", average), hdc, &r2, kSfsLeft, fsline::Colour(m_clrAvgLine));
  }
}
