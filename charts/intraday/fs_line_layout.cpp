// CFSLineChartPanelUI: geometry and arithmetic. The areas of the control, the price and volume
// scales, the maps between minute slots, call-auction points, prices, volumes and pixels, the
// series access by slot, the drawing store's coordinate interface, arrow-key stepping and the
// day count. All coordinates are chart coordinates (relative to the CBaseLine rectangle).
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "charts/common/chart_draw.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/fs_line_util.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/mf_button.h"

using namespace fsline;  // NOLINT: the panel files' shared helpers


// ---- Layout ---------------------------------------------------------------------------------

void CFSLineChartPanelUI::Layout(const RECT& rect, bool withIndicators) {
  // The incoming rect is in the same coordinates as left and top, so subtracting them gives the
  // chart coordinates that the areas use. The steps below depend on their order: the regions are
  // placed first because LayoutAreas reads their count and rectangles, and the data refresh comes
  // last because the scales are computed from the finished areas.
  m_rcClient = RECT{rect.left - left, rect.top - top, rect.right - left, rect.bottom - top};
  m_rcChart = m_rcClient;
  m_rcChart.bottom -= m_nTimeAxisHeight;
  // The band is copied before the chart's top moves down, so the main band starts 10 pixels above
  // the chart area.
  m_rcBand = m_rcChart;
  m_rcChart.top += 10;
  PlaceRegions();
  LayoutAreas();
  RefreshData(withIndicators);
}

// Needs m_rcChart from an earlier Layout. Callers run LayoutAreas straight afterwards, since that
// resizes the main region to match the price area.
void CFSLineChartPanelUI::PlaceRegions() {
  if (!m_pZBRegionList) return;
  m_pZBRegionList->Layout(left, top, m_rcChart, m_nSimpleMode != 1, m_bShowJhjj);
  LayoutHeaderButtons();
}

void CFSLineChartPanelUI::LayoutAreas() {
  // With no list or an empty list the count is taken as 1, which gives the main band the full
  // height.
  const int n = m_pZBRegionList && m_pZBRegionList->GetRegionCount() > 0 ? m_pZBRegionList->GetRegionCount() : 1;
  const int h_chart = std::abs(m_rcChart.bottom - m_rcChart.top);
  // The main band takes three shares and each further region one: 400 pixels and two regions give
  // shares of 400 / 4 = 100, so the main band is 300 high. Only the bottom of m_rcBand is written
  // here, so repeated calls do not accumulate.
  const int b = m_rcBand.top + 3 * (h_chart / (n + 2));
  m_rcBand.bottom = b;
  const int t = m_rcChart.top + (m_nSimpleMode == 0 ? m_nHeaderHeight : 0);
  const int r = m_rcBand.right - m_nLeftAxisWidth;
  m_rcCurves = RECT{m_rcBand.left + m_nLeftAxisWidth, t, r, b};
  // The 20 pixels held back become the gap between prices and volumes. With t = 10 and b = 310, h
  // is 280: prices run from 10 to 210 and volumes from 230 to 310. Without volume the prices reach
  // 290 and the volume rectangle has no height.
  const int h = b - t - 20;
  // The call-auction strip is 80 pixels wide, a width that JhjjIndexAtX repeats as a literal, so
  // the two must change together. When the strip is off, m_rcJhjj has zero width.
  const int l = m_bShowJhjj ? m_rcCurves.left + 80 : m_rcCurves.left;
  m_rcPrice = RECT{l, t, r, m_bShowVolume ? t + h * 5 / 7 : t + h * 7 / 7};
  m_rcVolume = RECT{l, m_bShowVolume ? b - 2 * h / 7 : b, r, b};
  m_rcJhjj = RECT{m_rcCurves.left, m_rcCurves.top, l, m_rcChart.bottom};
  if (m_pZBRegionList) {
    tagTREGION* main = m_pZBRegionList->GetRegion(0);
    if (main && main->is_main && !main->objects.empty()) {
      // The main region is cut down to the price area so that its indicator shares the price axis;
      // this replaces the rectangle it got in PlaceRegions.
      main->SetRect(RECT{m_rcBand.left, m_rcBand.top, m_rcBand.right, m_rcPrice.bottom}, true, m_bShowJhjj);
    }
  }
  LayoutHeaderButtons();
}

// Buttons are placed in window coordinates, so left and top are added back to the chart rectangle.
// The full display uses the header row and hides m_btnZB; otherwise the header buttons are emptied
// and hidden and m_btnZB is shown.
void CFSLineChartPanelUI::LayoutHeaderButtons() {
  if (m_nSimpleMode == 0) {
    const int y = (m_nHeaderHeight - 12) / 2 + top + m_rcClient.top;
    const int x4 = left + m_rcClient.right - 20;
    // The positions are counted back from the right edge. With that edge at 600 they are 580, 560,
    // 540 and 458; button 1 has size 74, which leaves 8 pixels before button 2.
    const int x3 = x4 - 20, x2 = x3 - 20, x1 = x2 - 82;
    const int xs[5] = {left + m_rcClient.left + 8, x1, x2, x3, x4};
    bool main_indicator = false;
    if (m_pZBRegionList) {
      tagTREGION* main = m_pZBRegionList->GetRegion(0);
      main_indicator = main && !main->objects.empty();
    }
    for (int i = 0; i < 5; ++i) {
      if (!m_btnHeader[i]) continue;
      const int size = i == 1 ? 74 : 12;
      m_btnHeader[i]->Move(xs[i], y, size, size);
      // Button 1 belongs to the main region's indicator and is shown only while that region holds
      // an object.
      m_btnHeader[i]->SetVisible(i != 1 || main_indicator);
    }
    if (m_btnZB) m_btnZB->SetVisible(false);
    return;
  }
  for (auto& button : m_btnHeader) {
    if (!button) continue;
    button->SetRect(RECT{});
    button->SetVisible(false);
  }
  if (m_btnZB) {
    const int y = (m_nTimeAxisHeight - 26) / 2 + top + m_rcClient.bottom + 10 - 2 * m_nTimeAxisHeight;
    m_btnZB->Move(left + m_rcClient.right - 55, y, 40, 26);
    m_btnZB->SetVisible(true);
  }
}

// ---- Scale ----------------------------------------------------------------------------------

void CFSLineChartPanelUI::CalcDataRange() {
  // DBL_MAX marks a price that is not known yet. Without the previous close there is no centre for
  // the axis, so the range stays as it was.
  if (m_dPreClose == DBL_MAX) return;
  if (m_dMaxPrice == DBL_MAX || m_dMinPrice == DBL_MAX || IsZero(m_dMaxPrice) || IsZero(m_dMinPrice)) {
    // A close of 10 gives a range of 9.80 to 10.20. It lasts only while no minute is loaded,
    // because the first shown minute overwrites it below.
    m_dMaxPrice = m_dPreClose + m_dPreClose * 0.02;
    m_dMinPrice = m_dPreClose - m_dPreClose * 0.02;
  }
  m_bDataChanged = true;
  // Only the last m_nDayNum days of the map count. A negative day number is treated as 0, and
  // std::min keeps std::advance inside the map when fewer days are loaded.
  const size_t shown = std::min<size_t>(m_mapDayMin.size(), static_cast<size_t>(std::max(m_nDayNum, 0)));
  auto day = m_mapDayMin.begin();
  std::advance(day, m_mapDayMin.size() - shown);
  int64_t max_volume = 0;
  bool first = true;
  for (; day != m_mapDayMin.end(); ++day) {
    for (const MinItem& m : day->second) {
      max_volume = std::max(max_volume, static_cast<int64_t>(m.lVolume * 0.01));
      if (first) {
        // The first minute replaces the old range instead of widening it, so the scale can also
        // shrink when the shown days change.
        m_dMaxPrice = m_dMinPrice = m.dPrice;
        first = false;
        continue;
      }
      if (m.dPrice > m_dMaxPrice) m_dMaxPrice = m.dPrice;
      else if (m.dPrice < m_dMinPrice) m_dMinPrice = m.dPrice;
      if (m.dAvgPrice > m_dMaxPrice) m_dMaxPrice = m.dAvgPrice;
      else if (m.dAvgPrice < m_dMinPrice) m_dMinPrice = m.dAvgPrice;
    }
  }
  m_llMaxVolume = max_volume;
  // The call-auction points can only widen the range found above. The empty check is needed
  // because front() is read next.
  if (m_bShowJhjj && !m_vecJhjj.empty()) {
    double hi = m_vecJhjj.front().price, lo = hi;
    int64_t volume = 0;
    for (const FSJhjjPoint& p : m_vecJhjj) {
      hi = std::max(hi, p.price);
      lo = std::min(lo, p.price);
      volume = std::max(volume, p.matched + p.unmatched);
    }
    m_dMaxPrice = std::max(m_dMaxPrice, hi);
    m_dMinPrice = std::min(m_dMinPrice, lo);
    m_llMaxVolume = std::max(m_llMaxVolume, volume);
  }
}

// Turns the areas and the data range into the scales that the coordinate functions read. It must
// run after LayoutAreas and CalcDataRange, and again whenever either result changes.
void CFSLineChartPanelUI::ResetCurData() {
  const double step0 = NegPow10(m_nDecimals);
  const int n = GetShownSlotCount();
  if (n == 0) {
    fw::log::LogInfo("CFSLineChartPanelUI::ResetCurData,nCurTotalNum = 0");
    m_dPixelPerMin = step0;
    return;
  }
  m_bDataChanged = true;
  // The first and last slots sit on the two edges, so n slots span n - 1 intervals. A single slot
  // gives 0, which SlotAtX and XOfSlot test for before using the value.
  m_dPixelPerMin = n > 1 ? std::abs(m_rcPrice.right - m_rcPrice.left) / static_cast<double>(n - 1) : 0;
  if (m_dPreClose == DBL_MAX) return;
  double d = 0;
  if (m_dMaxPrice == DBL_MAX || m_dMinPrice == DBL_MAX) {
    m_dMaxPrice = m_dPreClose + m_dPreClose * 0.02;
    m_dMinPrice = m_dPreClose - m_dPreClose * 0.02;
    d = m_dPreClose * 0.02;
  } else {
    // The larger distance from the previous close is used on both sides, which keeps the close in
    // the middle. With a close of 10, a high of 10.50 and a low of 9.80, d is 0.50.
    d = std::max(std::fabs(m_dMaxPrice - m_dPreClose), std::fabs(m_dMinPrice - m_dPreClose));
  }
  const int hp = std::abs(m_rcPrice.bottom - m_rcPrice.top);
  // Rows are about 20 pixels high and even in number, so that one line falls on the previous
  // close: 270 pixels give 13, lowered to 12. Under 40 pixels a single row is left, k becomes 0
  // and both axis ends equal the close, the case PriceToY handles separately.
  int rows = hp / 20;
  if (rows % 2) --rows;
  m_nPriceRows = rows < 1 ? 1 : rows > 16 ? 16 : rows;
  m_dRowHeight = hp / static_cast<double>(m_nPriceRows);
  // The step never falls below step0, so a flat day still gets an axis with some height. For d =
  // 0.50 and 12 rows it is 1.00 / 12, and the axis runs from 9.50 to 10.50.
  m_dPriceStep = std::max(2 * d / m_nPriceRows, step0);
  const int k = m_nPriceRows / 2;
  m_dAxisTop = m_dPreClose + k * m_dPriceStep;
  m_dAxisBottom = m_dPreClose - k * m_dPriceStep;
  const int hv = std::abs(m_rcVolume.bottom - m_rcVolume.top);
  m_nVolRows = std::min(hv / 20, 6);
  if (m_nVolRows <= 0) {
    // Under 20 pixels there is no volume row: the volume scale is void and nothing of it drawn.
    m_nVolRows = 0;
    m_dVolStep = 0;
    m_dVolRowHeight = 0;
    // The lowest value marks the scale as void: GetVolumeUnit then returns 0 and YToVolume returns
    // DBL_MAX.
    m_llVolAxisMax = INT64_MIN;
    return;
  }
  m_dVolStep = static_cast<double>(m_llMaxVolume) / m_nVolRows;
  m_dVolRowHeight = hv / static_cast<double>(m_nVolRows);
  m_llVolAxisMax = static_cast<int64_t>(m_dVolStep * m_nVolRows);
}

// The unit follows the top of the axis, not the single value, so all labels share one scale: 0 is
// the plain number, 1 means divided by 10000, and 2 divided by 100000000.
int CFSLineChartPanelUI::GetVolumeUnit() const {
  if (m_mapDayMin.empty() || m_llVolAxisMax < 10000) return 0;
  return m_llVolAxisMax < 100000000 ? 1 : 2;
}

// ---- Slots and series -----------------------------------------------------------------------

int CFSLineChartPanelUI::GetDayMinuteCount(int16_t market) const {
  // Both ends of a period count, so a period from 570 to 690 has 121 minutes. A market without
  // known periods gives 0, which ResetCurData takes as having nothing to scale.
  auto periods = m_mapTradePeriod.find(market);
  if (periods == m_mapTradePeriod.end()) return 0;
  int count = 0;
  for (const TradePeriod& p : periods->second) count += p.iEnd - p.iBegin + 1;
  return count;
}

int CFSLineChartPanelUI::GetShownSlotCount() const { return GetDayMinuteCount(m_nMarket) * m_nDayNum; }

// Counts slots up to the last loaded minute. Days not yet loaded count as full days on the left:
// with 241 minutes a day, five days wanted and three loaded with 241, 241 and 100 minutes, the
// result is 582 + 482 = 1064.
int CFSLineChartPanelUI::GetShownDataCount() const {
  const int loaded = static_cast<int>(m_mapDayMin.size());
  int count = 0;
  auto day = m_mapDayMin.begin();
  std::advance(day, loaded - std::min(loaded, std::max(m_nDayNum, 0)));
  for (; day != m_mapDayMin.end(); ++day) count += static_cast<int>(day->second.size());
  if (loaded < m_nDayNum) count += GetDayMinuteCount(m_nMarket) * (m_nDayNum - loaded);
  return count;
}

int CFSLineChartPanelUI::SlotToMinute(int slot) const {
  auto periods = m_mapTradePeriod.find(m_nMarket);
  if (periods == m_mapTradePeriod.end()) return INT_MAX;
  int b = 0;
  for (const TradePeriod& p : periods->second) {
    const int d = p.iEnd - p.iBegin;
    if (b <= slot && slot <= b + d) return p.iBegin + slot - b - 1;
    b += d;
  }
  return INT_MAX;
}

// Slots count from 1 at the left edge across all shown days. The result is a copy, and date is
// written only when a minute is returned, so a caller may preset it.
std::optional<CFSLineChartPanelUI::MinItem> CFSLineChartPanelUI::GetTLineDataByOffset(int slot, int* date) {
  if (slot < 0 || m_mapDayMin.empty()) return std::nullopt;
  const int loaded = static_cast<int>(m_mapDayMin.size());
  int s = slot;
  if (loaded < m_nDayNum) {
    // Days not yet loaded occupy the left of the chart and have no data. With two days wanted, one
    // loaded and 241 minutes a day, slots up to 241 return nothing and slot 242 becomes 1, the
    // first loaded minute.
    const int missing = GetDayMinuteCount(m_nMarket) * (m_nDayNum - loaded);
    if (s <= missing) return std::nullopt;
    s -= missing;
  }
  if (s > GetShownSlotCount()) {
    fw::log::LogDebug("CFSLineChartPanelUI::GetTLineDataByOffset,invalid offset : %d", s);
    return std::nullopt;
  }
  // A slot to the right of the last loaded minute is still a valid time of the last day. The loop
  // then only adds up the earlier days and answers with a blank item that carries just the minute,
  // under the current trading date.
  const bool past_data = slot > GetShownDataCount();
  auto day = m_mapDayMin.begin();
  std::advance(day, loaded - std::min(loaded, std::max(m_nDayNum, 0)));
  int d = 0;
  for (; day != m_mapDayMin.end(); ++day) {
    const int c = static_cast<int>(day->second.size());
    if (past_data) {
      if (std::next(day) != m_mapDayMin.end()) {
        d += c;
        continue;
      }
      const int minute = SlotToMinute(s - d);
      if (minute == INT_MAX) return std::nullopt;
      m_blankMin = MinItem{};
      m_blankMin.shtMinute = static_cast<int16_t>(minute);
      if (date) *date = m_nTradeDate;
      return m_blankMin;
    }
    if (c > 0 && c >= s - d) {
      if (date) *date = day->first;
      // Turns the 1-based slot into an index within this day; the clamp keeps slot 0 and below on
      // the first item.
      return day->second[static_cast<size_t>(std::min(std::max(s - d - 1, 0), c - 1))];
    }
    d += c;
  }
  fw::log::LogDebug("CFSLineChartPanelUI::GetTLineDataByIndex,not found index : %d", slot);
  return std::nullopt;
}

std::optional<CFSLineChartPanelUI::MinItem> CFSLineChartPanelUI::GetLastMinute() const {
  // Only the latest day is looked at: if it is still empty the result is empty too, even when
  // earlier days hold data.
  if (m_mapDayMin.empty() || m_mapDayMin.rbegin()->second.empty()) return std::nullopt;
  return m_mapDayMin.rbegin()->second.back();
}

int CFSLineChartPanelUI::GetCursorSlot() const {
  // An index set by the arrow keys takes precedence over the mouse. The result is INT_MAX when
  // there is neither an index nor a mouse position inside the price area.
  return m_nCursorIndex != INT_MAX ? m_nCursorIndex : SlotAtX(m_ptMouse.x);
}

// ---- Coordinates ----------------------------------------------------------------------------

int CFSLineChartPanelUI::SlotAtX(int x) const {
  // INT_MAX means no slot, so callers must test for it before doing arithmetic. With the left edge
  // at 50 and 2.5 pixels per minute, x = 60 is slot 5, and XOfSlot(5) gives 60 again.
  if (IsZero(m_dPixelPerMin) || x < m_rcPrice.left || x > m_rcPrice.right) return INT_MAX;
  return static_cast<int>((x - m_rcPrice.left) / m_dPixelPerMin) + 1;
}

int CFSLineChartPanelUI::XOfSlot(int slot) const {
  // Unlike SlotAtX this always returns a drawable position: slots below the range fall on the left
  // edge and those beyond it on the right edge.
  if (IsZero(m_dPixelPerMin) || slot <= 0 || m_mapDayMin.empty()) return m_rcPrice.left;
  if (slot > GetShownSlotCount()) return m_rcPrice.right;
  return static_cast<int>((slot - 1) * m_dPixelPerMin + m_rcPrice.left);
}

int CFSLineChartPanelUI::JhjjIndexAtX(int x) const {
  if (x < m_rcJhjj.left || x > m_rcJhjj.right || m_vecJhjj.empty()) return INT_MAX;
  const int last = static_cast<int>(m_vecJhjj.size()) - 1;
  // The strip is divided into ten steps of 8 pixels, so 20 pixels from its left is index 2. The
  // clamp covers the right edge, which would give 10, and lists shorter than ten points.
  const int i = static_cast<int>(static_cast<float>(x - m_rcJhjj.left) / 80.0f * 10.0f);
  return std::clamp(i, 0, last);
}

int CFSLineChartPanelUI::JhjjXOfIndex(int index) const {
  if (index <= 0 || m_vecJhjj.empty()) return m_rcJhjj.left;
  // Indexes above 9 share the position of 9, which keeps the point inside the strip: index 3 lies
  // 24 pixels in, index 9 and later ones 72.
  return static_cast<int>(static_cast<float>(m_rcJhjj.right - m_rcJhjj.left) / 10.0f *
                          static_cast<float>(std::min(index, 9))) +
         m_rcJhjj.left;
}

int CFSLineChartPanelUI::MinuteToX(int minute) const {
  // Minutes after 690 move back by 90, so 780 lands where 690 does and the pause takes no width.
  // With 2 pixels per minute and the left edge at 50, minute 600 gives 110, then 111 after the
  // half-slot shift. The date plays no part, so positions are within one day's span.
  const int m = minute <= 690 ? minute : minute - 90;
  int x = static_cast<int>((m - 570) * m_dPixelPerMin + m_rcPrice.left);
  x = std::clamp(x, static_cast<int>(m_rcPrice.left), static_cast<int>(std::max(m_rcPrice.left, m_rcCurves.right)));
  return static_cast<int>(x + m_dPixelPerMin * 0.5);
}

int CFSLineChartPanelUI::PriceToY(double price) {
  // A price off the axis gives INT_MAX, which callers must not draw. The test comes first, so the
  // equal-ends case below is reached only by a price exactly on the axis.
  if (price < m_dAxisBottom || price > m_dAxisTop) return INT_MAX;
  if (m_dAxisTop == m_dAxisBottom) return std::abs(m_rcPrice.bottom - m_rcPrice.top) / 2 + m_rcPrice.top;
  return static_cast<int>(m_rcPrice.bottom - (price - m_dAxisBottom) / (m_dAxisTop - m_dAxisBottom) *
                                                 (m_rcPrice.bottom - m_rcPrice.top));
}

double CFSLineChartPanelUI::YToPrice(int y) {
  // The reverse of PriceToY, worked out in rows: with rows of 20 pixels and a step of 0.05, a
  // point 40 pixels above the bottom is the axis bottom plus 0.10. Outside the price area, or
  // before ResetCurData has set a row height, the result is DBL_MAX.
  if (IsZero(m_dRowHeight) || m_dRowHeight == DBL_MAX || y < m_rcPrice.top || y > m_rcPrice.bottom) return DBL_MAX;
  return (std::abs(m_rcPrice.bottom - m_rcPrice.top) + m_rcPrice.top - y) / m_dRowHeight * m_dPriceStep +
         m_dAxisBottom;
}

double CFSLineChartPanelUI::YToVolume(int y) const {
  const int hv = std::abs(m_rcVolume.bottom - m_rcVolume.top);
  if (m_llVolAxisMax <= 0 || hv == 0) return DBL_MAX;
  // The result is already in the axis unit. On an axis up to 50000, a point halfway up is 25000
  // and comes back as 2.5.
  const double v = static_cast<double>(m_rcVolume.bottom - y) / hv * static_cast<double>(m_llVolAxisMax);
  auto round2 = [](double x) {
    // Adding half before the cast rounds to two decimals away from zero, since the cast alone
    // would cut off the rest.
    return static_cast<double>(static_cast<int64_t>(x * 100 + (x >= 0 ? 0.5 : -0.5))) / 100;
  };
  switch (GetVolumeUnit()) {
    case 1: return round2(v / 10000);
    case 2: return round2(v / 100000000);
    default: return v;
  }
}

// Gives an overlaid security its own axis around its own previous close, using the same row rule
// as ResetCurData, so its centre line coincides with the panel's. The panel's members are only
// read.
int CFSLineChartPanelUI::OverlayPriceToY(double price, double preClose, double high, double low) const {
  double d_hi = 0, d_lo = 0;
  if (high == DBL_MAX || low == DBL_MAX) {
    d_lo = preClose * 0.02;
  } else {
    d_hi = std::fabs(high - preClose);
    d_lo = std::fabs(low - preClose);
  }
  double d = std::max(d_hi, d_lo);
  const bool at_limit = (m_dRiseLimitPrice > 0 && std::fabs(m_dMaxPrice - m_dRiseLimitPrice) < 0.01) ||
                        (m_dFallLimitPrice > 0 && std::fabs(m_dMinPrice - m_dFallLimitPrice) < 0.01);
  const bool ten_percent = std::fabs(d - preClose * 0.1) <= 0.01;
  const bool above = !IsZero(preClose) && d_hi / preClose > 0.11;
  // The half range gets a tenth of headroom unless the panel's own range touches a price limit or
  // the overlay has moved about ten percent or more than eleven. A close of 10 and a high of 10.30
  // turn 0.30 into 0.33. On one day it is capped at ten percent of the close, so 0.95 becomes
  // 1.00, not 1.045.
  if (!(at_limit || ten_percent || above)) {
    d *= 1.1;
    if (m_nDayNum == 1) d = std::min(d, preClose * 0.1);
  }
  const int hp = std::abs(m_rcPrice.bottom - m_rcPrice.top);
  int rows = hp / 20;
  if (rows % 2) --rows;
  rows = rows < 1 ? 1 : rows > 16 ? 16 : rows;
  const double step = std::max(NegPow10(m_nDecimals), 2 * d / rows);
  const double top_price = preClose + (rows / 2) * step;
  const double bottom_price = preClose - (rows / 2) * step;
  if (price < bottom_price || price > top_price) return INT_MAX;
  if (std::fabs(top_price - bottom_price) < 1e-12) return std::abs(m_rcPrice.bottom - m_rcPrice.top) / 2 + m_rcPrice.top;
  return static_cast<int>(m_rcPrice.bottom -
                          (m_rcPrice.bottom - m_rcPrice.top) * (price - bottom_price) / (top_price - bottom_price));
}

// ---- IRectMapData ---------------------------------------------------------------------------

int CFSLineChartPanelUI::TimeToX(int64_t time) { return MinuteToX(static_cast<int>(time)); }

int64_t CFSLineChartPanelUI::XToTime(int x) {
  // Preset to x because the lookup writes the date only when it finds a minute; elsewhere the x
  // comes back unchanged.
  int date = x;
  GetTLineDataByOffset(SlotAtX(x), &date);
  return date;
}

int CFSLineChartPanelUI::BarsBetween(int x1, int x2) {
  // Either slot may be INT_MAX, so the difference is taken in 64 bits and clamped. It is signed:
  // negative when x1 lies left of x2.
  const int64_t a = SlotAtX(x1), b = SlotAtX(x2);
  return static_cast<int>(std::clamp<int64_t>(a - b, INT_MIN, INT_MAX));
}

int CFSLineChartPanelUI::PriceToYLinear(double) { return 0; }

void CFSLineChartPanelUI::Invalidate(const RECT*) { Invalidate(); }

HWND CFSLineChartPanelUI::GetHWND() { return m_pPaintManager ? m_pPaintManager->GetPaintWindow() : nullptr; }

void CFSLineChartPanelUI::OnDrawToolBarClosed(int) {}

// ---- Cursor stepping ------------------------------------------------------------------------

int CFSLineChartPanelUI::FirstShownSlot() const {
  const int loaded = static_cast<int>(m_mapDayMin.size());
  // The slots of days not yet loaded are skipped. With one of two days loaded and 241 minutes a
  // day, the first slot with data is 242.
  return loaded < m_nDayNum ? GetDayMinuteCount(m_nMarket) * (m_nDayNum - loaded) + 1 : 1;
}

// The panel and the regions each hold the cursor position, so it is set in all of them here before
// the price info and the repaint read it.
void CFSLineChartPanelUI::RefreshCursor(int slot) {
  m_nCursorIndex = slot;
  if (m_pZBRegionList) {
    for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) m_pZBRegionList->GetRegion(i)->cursor_bar = slot;
  }
  ShowPriceInfo();
  Invalidate();
}

void CFSLineChartPanelUI::ShiftLeft() {
  const int last = static_cast<int>(m_vecJhjj.size()) - 1;
  if (m_bShowJhjj && !m_vecJhjj.empty()) {
    // While the call-auction strip is shown, zone 1 is the strip and zone 2 the minute curves. The
    // first key press in the strip only switches the cursor on, at the last point; later presses
    // step.
    if (!s_bCrossCursorOn && m_nCursorZone == 1) {
      s_bCrossCursorOn = true;
      m_nJhjjCursorIndex = last;
    } else if (m_nCursorZone == 1) {
      if (m_nJhjjCursorIndex == INT_MAX) m_nJhjjCursorIndex = JhjjIndexAtX(m_ptMouse.x);
      if (m_nJhjjCursorIndex <= last) --m_nJhjjCursorIndex;
      if (m_nJhjjCursorIndex < 0) m_nJhjjCursorIndex = 0;
    } else if (s_bCrossCursorOn && m_nCursorZone == 2 && m_nCursorIndex == 1) {
      m_nCursorZone = 1;
      m_nJhjjCursorIndex = last;
    }
    if (m_nCursorZone == 1) {
      ShowJhjjInfo();
      Invalidate();
      return;
    }
  }
  int slot = 0;
  if (!s_bCrossCursorOn) {
    s_bCrossCursorOn = true;
    // The first press starts at the newest minute; ShiftRight starts at the oldest one.
    slot = GetShownDataCount();
  } else {
    int b = m_nCursorIndex;
    // Without a stored index the step begins at the mouse. Outside the price area SlotAtX gives
    // INT_MAX, which std::min turns into the last slot with data.
    if (b == INT_MAX) b = std::min(SlotAtX(m_ptMouse.x), GetShownDataCount());
    slot = b == INT_MAX ? GetShownDataCount() : std::max(b - 1, FirstShownSlot());
  }
  fw::log::LogDebug("CFSLineChartPanelUI::ShiftLeft,nindex :%d", slot);
  RefreshCursor(slot);
}

void CFSLineChartPanelUI::ShiftRight() {
  const int last = static_cast<int>(m_vecJhjj.size()) - 1;
  if (m_bShowJhjj && !m_vecJhjj.empty()) {
    if (!s_bCrossCursorOn) {
      m_nCursorZone = 1;
      s_bCrossCursorOn = true;
      m_nJhjjCursorIndex = 0;
      ShowJhjjInfo();
      Invalidate();
      return;
    }
    if (m_nCursorZone == 1) {
      if (m_nJhjjCursorIndex == INT_MAX) m_nJhjjCursorIndex = JhjjIndexAtX(m_ptMouse.x);
      if (m_nJhjjCursorIndex < last) {
        ++m_nJhjjCursorIndex;
        ShowJhjjInfo();
        Invalidate();
        return;
      }
      m_nCursorZone = 2;
      // Past the last call-auction point the cursor enters the curves. Index 0 lies just before
      // the first slot, so the common step below arrives at slot 1.
      m_nCursorIndex = 0;
      m_nJhjjCursorIndex = INT_MAX;
    }
  }
  if (m_mapDayMin.empty()) return;
  int slot = 0;
  if (s_bCrossCursorOn) {
    const int c = m_nCursorIndex;
    if (c != INT_MAX) {
      slot = std::min(GetShownDataCount(), c + 1);
    } else {
      const int d = SlotAtX(m_ptMouse.x);
      slot = d == INT_MAX ? 1 : std::min(GetShownDataCount(), d + 1);
    }
  } else {
    s_bCrossCursorOn = true;
    slot = FirstShownSlot();
  }
  fw::log::LogDebug("CFSLineChartPanelUI::ShiftRight,nindex :%d", slot);
  RefreshCursor(slot);
}

// ---- Day count ------------------------------------------------------------------------------

void CFSLineChartPanelUI::SetDayNum(int days, bool request) {
  if (IsHistory()) {
    fw::log::LogInfo("CFSLineChartPanelUI::SetDayNum forbid,history tline, market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  const int n = std::clamp(days, 1, kMaxDays);
  const int loaded = static_cast<int>(m_mapDayMin.size());
  // Both conditions are needed: the right day number with days still missing has to go on, so that
  // they are requested.
  if (n == m_nDayNum && loaded == n) return;
  m_nDayNum = n;
  // Period 100 goes with one day and 101 with several. On a mismatch the K-line panel is asked to
  // change the period. The new day number is stored beforehand, so a SetTimelinePeriod call coming
  // back finds the two in agreement and leaves it alone.
  if ((m_nPeriod == 100 && n != 1) || (m_nPeriod == 101 && n == 1)) {
    if (m_pKLinePanel) m_pKLinePanel->SetPeriod(m_nPeriod == 100 ? 101 : 100, 0);
    RefreshData(true);
    return;
  }
  HideInfo();
  if (loaded == 0 && n == 1) return;
  // Without the market's trading day the days would be counted back from the machine's date;
  // the first clock asks for them instead.
  if (request && m_nTradeDate != 0) {
    const int oldest = loaded > 0 ? m_mapDayMin.begin()->first : m_nTradeDate;
    // Only the missing days are asked for. One loaded day that is the trading day and n = 5 give
    // 4; three loaded days with an older first one give 5 - 3 + 1 = 3.
    const int count = n - loaded + (oldest != m_nTradeDate ? 1 : 0);
    FSLineMultiDayMinReq(oldest, count);
  }
  RefreshData(true);
}

void CFSLineChartPanelUI::AddDayNum() {
  if (IsHistory()) {
    fw::log::LogInfo("CFSLineChartPanelUI::AddDayNum forbid,history tline, market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  ResetIntervalSel();
  // No upper check is needed here, because SetDayNum clamps to kMaxDays and returns at once if
  // nothing changes. The interval selection is dropped first, since its slots belong to the old
  // day number.
  SetDayNum(m_nDayNum + 1, true);
}

void CFSLineChartPanelUI::DecDayNum() {
  if (IsHistory()) {
    fw::log::LogInfo("CFSLineChartPanelUI::AddDayNum forbid,history tline, market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  if (m_nDayNum == 1) return;
  ResetIntervalSel();
  SetDayNum(m_nDayNum - 1, true);
}

void CFSLineChartPanelUI::SetDefaultDayNum() {
  if (IsHistory()) {
    fw::log::LogInfo("CFSLineChartPanelUI::AddDayNum forbid,history tline, market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  SetDayNum(m_nPeriod == 101 ? 5 : 1, true);
}
