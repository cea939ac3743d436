/*
 * Turns anchor prices into horizontal price lines by fixed ratios, draws them and finds the one
 * under the mouse. Draw computes the levels and also stores them in the object; HitTest tries the
 * anchors first and then those stored levels, so it answers for the last picture drawn. The ratio
 * studies store prices and convert them to y again on each test, whereas CDrawScale stores pixel
 * rows.
 */
#include "charts/drawing/draw_levels.h"

#include <cmath>
#include <cstdlib>

#include "charts/drawing/draw_pixels.h"
#include "win32/wingdi.h"

namespace {

constexpr int kLevelToolPercent = 5;
constexpr double kGoldenRatios[] = {0, 0.382, 0.5, 0.618, 1};
constexpr double kPercentRatios[] = {0, 0.125, 0.25, 0.3333333, 0.375, 0.5, 0.625, 0.6666667, 0.75, 0.875, 1};
constexpr double kForecastRatios[] = {0.6, 1, 1.6};
constexpr double kOctaveRatios[] = {0, 0.125, 0.25, 0.333333, 0.5, 0.66666667, 0.88888889, 1};
// The band loops stop here even when the scale never carries them out of the region.
constexpr int kMaxOctaveBands = 64;
constexpr int kFreeBottom = 24;

// The extended golden section's 100 ratios: 0, 1, 1.382, ..., 2.618, then i - 4.382.
double ExtendedRatio(int i) {
  // The table's last entry already fits the formula (7 - 4.382 = 2.618), so the ratios go on in
  // steps of 1: 3.618 for i = 8, up to 94.618 for i = 99.
  static const double kFirst[] = {0, 1, 1.382, 1.5, 1.618, 2, 2.382, 2.618};
  return i < 8 ? kFirst[i] : i - 4.382;
}

}  // namespace

// ---- CDrawGoldenRatio ----

void CDrawGoldenRatio::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  if (m_count < 1 || store.owner() == nullptr) return;
  const bool percent = m_type == kLevelToolPercent;
  const double* ratios = percent ? kPercentRatios : kGoldenRatios;
  const int n = percent ? static_cast<int>(std::size(kPercentRatios)) : static_cast<int>(std::size(kGoldenRatios));
  const double p0 = m_points[0].price, p1 = m_points[1].price;
  m_levelCount = n;
  for (int i = 0; i < n; ++i) {
    // Ratio 0 gives the first anchor's price and 1 the second's, whichever is higher. With p0 = 10
    // and p1 = 20, ratio 0.382 gives 10 + 3.82 = 13.82.
    const double level = p0 - ratios[i] * (p0 - p1);
    m_levels[i] = level;
    const int y = store.owner()->PriceToY(level);
    DrawStyledLine(hdc, POINT{region.left, y}, POINT{region.right, y}, (i == 0 || i == n - 1) ? PS_SOLID : PS_DOT);
    DrawLabel(hdc, region.left + 20, y + 2, drawing::LevelLabel(level, ratios[i]));
  }
}

bool CDrawGoldenRatio::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (*anchor >= 0) return true;
  if (store.owner() == nullptr) return false;
  // No check of pt.x, as the lines span the region's full width. Before the first Draw
  // m_levelCount is 0 and only anchors can be hit.
  for (int i = 0; i < m_levelCount && i < kMaxLevels; ++i) {
    if (std::abs(store.owner()->PriceToY(m_levels[i]) - pt.y) <= 5) return true;
  }
  return false;
}

// ---- CDrawGoldenRatioEx ----

void CDrawGoldenRatioEx::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  if (m_count < 1 || store.owner() == nullptr) return;
  const double p0 = m_points[0].price, p1 = m_points[1].price;
  // The count of a side is one less than the first level that leaves the region; a side whose
  // levels all fit keeps the count it had.
  for (int i = 0; i < kMaxLevels; ++i) {
    const double r = ExtendedRatio(i);
    // Ratios above 1 carry the levels past the second anchor: p0 = 10 and p1 = 12 give 12.764 for
    // 1.382. The far side below adds instead of subtracting and gives 7.236.
    const double level = p0 - r * (p0 - p1);
    m_levels[i] = level;
    const int y = store.owner()->PriceToY(level);
    if (y < region.top || y > region.bottom - kFreeBottom) {
      m_levelCount = i - 1;
      break;
    }
    // Solid lines mark the whole ratios 0, 1 and 2, which sit at indexes 0, 1 and 5 of the table.
    DrawStyledLine(hdc, POINT{region.left, y}, POINT{region.right, y}, (i == 0 || i == 1 || i == 5) ? PS_SOLID : PS_DOT);
    DrawLabel(hdc, region.left + 20, y + 2, drawing::LevelLabel(level, r));
  }
  m_farLevels[0] = p0;
  // Starts at 1 because the line at p0, ratio 0, belongs to the loop above. The labels show the
  // mirrored ratios as negative.
  for (int j = 1; j < kMaxLevels; ++j) {
    const double r = ExtendedRatio(j);
    const double level = p0 + r * (p0 - p1);
    m_farLevels[j] = level;
    const int y = store.owner()->PriceToY(level);
    if (y < region.top || y > region.bottom - kFreeBottom) {
      m_farCount = j - 1;
      break;
    }
    DrawStyledLine(hdc, POINT{region.left, y}, POINT{region.right, y}, (j == 1 || j == 5) ? PS_SOLID : PS_DOT);
    DrawLabel(hdc, region.left + 20, y + 2, drawing::LevelLabel(level, -r));
  }
}

bool CDrawGoldenRatioEx::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  // The base test covers the anchors and the near side, since Draw fills the inherited m_levels
  // and m_levelCount.
  if (CDrawGoldenRatio::HitTest(pt, anchor, store)) return true;
  if (store.owner() == nullptr) return false;
  for (int j = 0; j < m_farCount && j < kMaxLevels; ++j) {
    if (std::abs(store.owner()->PriceToY(m_farLevels[j]) - pt.y) <= 5) return true;
  }
  return false;
}

// ---- CDrawForecast ----

void CDrawForecast::SetPoint(const POINT& pt, int index, CDrawObjMgr& store) {
  CDrawBase::SetPoint(pt, index, store);
  // Must follow the base call, which may have given anchor `index` another bar. Dragging the
  // second or third anchor sideways therefore changes only its price, while moving the first takes
  // the whole column along.
  for (int i = 1; i < 3; ++i) m_points[i].time = m_points[0].time;
}

void CDrawForecast::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  if (m_count < 3 || store.owner() == nullptr) return;
  // Signed, so the levels continue in the direction from the first anchor to the second. Prices
  // 10, 12 and 11 give a range of -2 and levels of 12.2, 13 and 14.2.
  const double range = m_points[0].price - m_points[1].price;
  const int x = store.owner()->TimeToX(m_points[0].time);
  for (int i = 0; i < 3; ++i) {
    m_levels[i] = m_points[2].price - range * kForecastRatios[i];
    const int y = store.owner()->PriceToY(m_levels[i]);
    DrawStyledLine(hdc, POINT{x, y}, POINT{region.right, y}, PS_SOLID);
    DrawLabel(hdc, x, y + 2, drawing::LevelLabel(m_levels[i], kForecastRatios[i]));
  }
}

bool CDrawForecast::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (*anchor >= 0) return true;
  if (store.owner() == nullptr || m_count < 3) return false;
  // The lines start at the anchors' bar and run right, so nothing left of it can be hit.
  if (pt.x < store.owner()->TimeToX(m_points[0].time)) return false;
  for (double level : m_levels) {
    if (std::abs(store.owner()->PriceToY(level) - pt.y) < 6) return true;
  }
  return false;
}

// ---- CDrawScale ----

void CDrawScale::DrawBand(HDC hdc, const RECT& region, CDrawObjMgr& store, double lo, double hi, int* y_lo,
                          int* y_hi) {
  // Not checked for null here; Draw has done so before its first call. Both y values are set
  // before any line is skipped, because Draw steers its loops by them.
  IRectMapData* owner = store.owner();
  *y_lo = owner->PriceToYLinear(lo);
  *y_hi = owner->PriceToYLinear(hi);
  const int n = static_cast<int>(std::size(kOctaveRatios));
  for (int k = 0; k < n; ++k) {
    // Divides the band in pixels, not in prices: with y_lo = 400 and y_hi = 200 the ratio 0.125
    // gives 400 - 25 = 375.
    const int y = *y_lo - static_cast<int>(std::trunc(kOctaveRatios[k] * (*y_lo - *y_hi)));
    if (!(region.top < y && y < region.bottom)) continue;
    if (m_lineCount >= kMaxLines) return;
    // Neighbouring bands share an edge, so a visible shared edge is drawn twice and takes two of
    // the kMaxLines entries.
    m_lineY[m_lineCount++] = y;
    DrawStyledLine(hdc, POINT{region.left, y}, POINT{region.right, y}, (k == 0 || k == n - 1) ? PS_SOLID : PS_DOT);
  }
}

void CDrawScale::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  m_regionLeft = region.left;
  m_regionRight = region.right;
  // Cleared before the early return, so an object that draws nothing leaves no old lines to hit.
  m_lineCount = 0;
  if (m_count < 1 || store.owner() == nullptr) return;
  IRectMapData* owner = store.owner();
  const double a = m_points[0].price;
  int y_lo = 0, y_hi = 0;
  DrawBand(hdc, region, store, a, 2 * a, &y_lo, &y_hi);
  // Upwards while the last band's top is still below the region's top; a band that does not
  // move up (a flat scale, a price of 0) ends the run.
  double d = a;
  // Each pass doubles the price: an anchor at 10 gives the band 10-20 above, then 20-40 and 40-80
  // here.
  for (int band = 0; band < kMaxOctaveBands && region.top < y_hi && m_lineCount < kMaxLines; ++band) {
    const int previous_top = y_hi;
    d = 2 * d;
    DrawBand(hdc, region, store, d, 2 * d, &y_lo, &y_hi);
    if (y_hi >= previous_top) break;
  }
  // Downwards while halving the price still moves down the scale.
  double e = a;
  for (int band = 0; band < kMaxOctaveBands && m_lineCount < kMaxLines; ++band) {
    // For an anchor at 10 the bands are 5-10, 2.5-5 and so on. Halving never reaches 0, so the run
    // ends once a half no longer lands on a lower pixel; a price of 0 stops at once.
    if (!(owner->PriceToYLinear(e) < owner->PriceToYLinear(e / 2))) break;
    DrawBand(hdc, region, store, e / 2, e, &y_lo, &y_hi);
    if (y_lo >= region.bottom) break;
    e = e / 2;
  }
}

bool CDrawScale::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (*anchor >= 0) return true;
  // These bounds and m_lineY are pixels from the last Draw, so after a scroll or zoom they match
  // the chart only once it has been painted again.
  if (pt.x < m_regionLeft || pt.x > m_regionRight) return false;
  for (int i = 0; i < m_lineCount && i < kMaxLines; ++i) {
    if (std::abs(pt.y - m_lineY[i]) < 6) return true;
  }
  return false;
}
