// CFSLineChartPanelUI: how much of the cached layer a pushed minute changes. A push that moves
// no axis, range or layout changes only the newest minutes' curve segments, volume bars and
// indicator values, all right of some x; the next paint then redraws the cache from that x
// rightwards under a clip, with the same drawing in the same order, instead of whole. A push
// that moves a scale (a new high or low of the day, a volume past the axis top, an indicator's
// new extreme) changes only the horizontal band that scale draws in (the price scale's, the
// volume scale's or an indicator region's): that band is redrawn across its width and the
// others only right of that x, each pass drawing only what reaches its band.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/fs_line_util.h"

using fsline::kBandSpill;
using fsline::kScaleLabelReach;

namespace {

// A 1-pixel antialiased line reaches a pixel past its end points, and a sharp miter join a
// few more; twelve pixels left of the first changed segment's start cover both.
constexpr int kStrokeReach = 12;

// cairo's antialiased strokes and fills can come out a unit apart in a clip's first column
// from an unclipped paint; the clip starts this many columns further left, and those columns
// are put back as they were.
constexpr int kClipGuard = 8;

// Bands a moved-scale mask can name.
constexpr int kMaxBands = 32;

void AddRect(std::vector<double>* v, const RECT& r) {
  v->insert(v->end(), {double(r.left), double(r.top), double(r.right), double(r.bottom)});
}

bool SameMinute(const CFSLineChartPanelUI::MinItem& a, const CFSLineChartPanelUI::MinItem& b) {
  return a.shtMinute == b.shtMinute && a.dPrice == b.dPrice && a.dAvgPrice == b.dAvgPrice && a.lVolume == b.lVolume &&
         a.dAmount == b.dAmount;
}

// Index of the first element where a and b differ, over the longer of the two.
template <class T, class Same>
size_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (!same(a[i], b[i])) return i;
  }
  return a.size() == b.size() ? SIZE_MAX : n;
}

}  // namespace

std::vector<double> CFSLineChartPanelUI::CacheShape() const {
  std::vector<double> v{m_dPixelPerMin, double(m_nDayNum), double(m_mapDayMin.size()), double(GetShownSlotCount()),
                        double(m_nTradeDate)};
  for (const RECT& r : {m_rcClient, m_rcChart, m_rcCurves, m_rcPrice, m_rcVolume, m_rcJhjj}) AddRect(&v, r);
  if (!m_pZBRegionList) return v;
  v.push_back(m_pZBRegionList->GetRegionCount());
  // A region's end bar is left out: a new minute moves it, and bars keep their x while it does.
  for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
    const tagTREGION* r = m_pZBRegionList->GetRegion(n);
    AddRect(&v, r->rect);
    AddRect(&v, r->plot);
    v.insert(v.end(), {double(r->day_offset), double(r->day_count), double(r->first_bar), double(r->objects.size())});
    for (const ZBModul* o : r->objects) {
      if (o) v.push_back(double(o->outputs.size()));
    }
  }
  return v;
}

std::vector<std::vector<double>> CFSLineChartPanelUI::BandShapes() const {
  // The price scale's band and the volume scale's below it; the previous close colours the
  // first minute's volume bar and the call auction draws in both.
  std::vector<std::vector<double>> bands(2);
  bands[0] = {m_dAxisTop, m_dAxisBottom, m_dPriceStep, double(m_nPriceRows), m_dRowHeight,
              m_dPreClose, m_dOpen,      double(m_vecJhjj.size())};
  bands[1] = {double(m_llVolAxisMax), m_dVolStep, double(m_nVolRows), m_dVolRowHeight, m_dPreClose,
              double(m_vecJhjj.size())};
  if (!m_pZBRegionList) return bands;
  // Region 0 draws over the price scale's band; each further region is a band of its own.
  for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
    const tagTREGION* r = m_pZBRegionList->GetRegion(n);
    if (n > 0) bands.emplace_back();
    std::vector<double>& v = n == 0 ? bands[0] : bands.back();
    v.insert(v.end(), {r->max_value, r->min_value, r->scale, r->scale2, r->price_max, r->price_min});
    for (const ZBModul* o : r->objects) {
      if (o) v.insert(v.end(), {o->max_value, o->min_value});
    }
  }
  return bands;
}

bool CFSLineChartPanelUI::BandRows(int h, std::vector<std::pair<int, int>>* rows) const {
  rows->clear();
  // The price scale's labels and curves end above the volume scale's labels.
  const int price_end = m_rcPrice.bottom + std::max(kScaleLabelReach, kBandSpill);
  const int volume_start = m_rcVolume.top - kScaleLabelReach;
  if (price_end > volume_start) return false;
  int top = (price_end + volume_start) / 2;
  rows->emplace_back(0, top);
  const int count = m_pZBRegionList ? m_pZBRegionList->GetRegionCount() : 0;
  for (int n = 1; n < count; ++n) {
    const int next = m_pZBRegionList->GetRegion(n)->rect.top;
    // The main chart's curves and volume bars end above the first region.
    if (n == 1 && next < std::max(m_rcPrice.bottom, m_rcVolume.bottom) + kBandSpill) return false;
    if (next <= top || next >= h) return false;
    rows->emplace_back(top, next);
    top = next;
  }
  rows->emplace_back(top, h);
  return static_cast<int>(rows->size()) <= kMaxBands;
}

bool CFSLineChartPanelUI::InPaintedBand(int top, int bottom) const {
  return top < m_nPaintBottom && bottom > m_nPaintTop;
}

bool CFSLineChartPanelUI::TakeTailSnapshot(TailSnapshot* out) const {
  // Nothing cached yet, or a whole rebuild already due.
  if (m_bDataChanged || m_hCacheDC == nullptr) return false;
  // A market-index label of a new minute can shift the others' places and sides.
  if (m_bShowMarketIndex && !m_mapMarketIdx.empty()) return false;
  const auto today = m_mapDayMin.find(m_nTradeDate);
  // Only today's minutes are pushed, and only the newest day is today.
  if (today == m_mapDayMin.end() || std::next(today) != m_mapDayMin.end()) return false;
  out->shape = CacheShape();
  out->bands = BandShapes();
  out->today = today->second;
  out->outputs.clear();
  if (m_pZBRegionList) {
    for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
      for (const ZBModul* o : m_pZBRegionList->GetRegion(n)->objects) {
        if (o) out->outputs.insert(out->outputs.end(), o->outputs.begin(), o->outputs.end());
      }
    }
  }
  return true;
}

int CFSLineChartPanelUI::ChangedFromX(const TailSnapshot& before, uint32_t* moved) const {
  *moved = 0;
  if (CacheShape() != before.shape) return INT_MIN;
  const std::vector<std::vector<double>> bands = BandShapes();
  if (bands.size() != before.bands.size() || bands.size() > kMaxBands) return INT_MIN;
  for (size_t n = 0; n < bands.size(); ++n) {
    if (bands[n] != before.bands[n]) *moved |= 1u << n;
  }
  const auto today = m_mapDayMin.find(m_nTradeDate);
  if (today == m_mapDayMin.end()) return INT_MIN;
  int from = INT_MAX;
  const size_t minute = FirstDifference(before.today, today->second, SameMinute);
  if (minute != SIZE_MAX) {
    // Today's minutes follow the earlier days' as DrawMinuteCurves lays them out; the segment
    // into the first changed minute starts one slot before it.
    const int per_day = GetDayMinuteCount(m_nMarket);
    const int loaded = static_cast<int>(m_mapDayMin.size());
    int slot = loaded < m_nDayNum ? (m_nDayNum - loaded) * per_day : 0;
    auto day = m_mapDayMin.begin();
    std::advance(day, loaded - std::min(loaded, std::max(m_nDayNum, 0)));
    for (; day != today; ++day) slot += static_cast<int>(day->second.size());
    slot += static_cast<int>(minute) - 1;
    const int last_slot = GetShownSlotCount() - 1;
    from = slot > last_slot ? static_cast<int>(m_rcPrice.right)
                            : static_cast<int>(m_rcPrice.left + std::max(slot, 0) * m_dPixelPerMin);
    // The regions' bars are every loaded day's minutes; a volume stick takes its colour from
    // its minute's price against the one before.
    if (m_pZBRegionList) {
      int32_t bar = static_cast<int32_t>(minute) - 1;
      for (auto d = m_mapDayMin.begin(); d != today; ++d) bar += static_cast<int32_t>(d->second.size());
      for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
        from = std::min(from, m_pZBRegionList->GetRegion(n)->BarX(std::max<int32_t>(bar, 0)));
      }
    }
  }
  size_t k = 0;
  if (m_pZBRegionList) {
    for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
      const tagTREGION* r = m_pZBRegionList->GetRegion(n);
      for (const ZBModul* o : r->objects) {
        if (!o) continue;
        for (const std::vector<float>& values : o->outputs) {
          if (k >= before.outputs.size()) return INT_MIN;
          const std::vector<float>& old = before.outputs[k++];
          // Bitwise, so that an invalid (NaN) value equals itself.
          const size_t bar = FirstDifference(old, values, [](float a, float b) {
            return std::memcmp(&a, &b, sizeof a) == 0;
          });
          if (bar == SIZE_MAX) continue;
          from = std::min(from, r->BarX(std::max<int32_t>(static_cast<int32_t>(bar) - 1, 0)));
        }
      }
    }
  }
  if (k != before.outputs.size()) return INT_MIN;
  return from == INT_MAX ? INT_MAX : from - kStrokeReach;
}

void CFSLineChartPanelUI::MarkTailChanged(const TailSnapshot* before) {
  uint32_t moved = 0;
  const int from = before ? ChangedFromX(*before, &moved) : INT_MIN;
  if (from == INT_MIN) {
    m_bDataChanged = true;
    m_nDirtyFromX = INT_MAX;
    m_uMovedBands = 0;
    return;
  }
  m_nDirtyFromX = std::min(m_nDirtyFromX, from);
  m_uMovedBands |= moved;
}

void CFSLineChartPanelUI::PaintCacheFrom(int x, uint32_t moved, int w, int h) {
  std::vector<std::pair<int, int>> rows;
  if (moved == 0) {
    rows.emplace_back(0, h);
  } else if (!BandRows(h, &rows)) {
    PaintCache(m_hCacheDC);
    if (m_nPeriod == 100 && m_bOverlayReq) DrawOverlays(m_hCacheDC);
    return;
  }
  for (size_t n = 0; n < rows.size(); ++n) {
    const int from = moved & (1u << n) ? 0 : x;
    if (from >= w) continue;
    const int top = rows[n].first, bottom = rows[n].second;
    const int guard_left = std::max(from - kClipGuard, 0);
    const int guard = from - guard_left;
    HDC strip = nullptr;
    HBITMAP strip_bitmap = nullptr;
    HGDIOBJ old = nullptr;
    if (guard > 0) {
      strip = CreateCompatibleDC(m_hCacheDC);
      strip_bitmap = CreateCompatibleBitmap(m_hCacheDC, guard, bottom - top);
      old = SelectObject(strip, strip_bitmap);
      BitBlt(strip, 0, 0, guard, bottom - top, m_hCacheDC, guard_left, top, SRCCOPY);
    }
    const int saved = SaveDC(m_hCacheDC);
    IntersectClipRect(m_hCacheDC, guard_left, top, w, bottom);
    // One pass over the whole height draws everything, as a whole rebuild does.
    if (rows.size() > 1) {
      m_nPaintTop = top;
      m_nPaintBottom = bottom;
    }
    m_nPaintLeft = guard_left;
    PaintCache(m_hCacheDC);
    if (m_nPeriod == 100 && m_bOverlayReq) DrawOverlays(m_hCacheDC);
    m_nPaintTop = INT_MIN;
    m_nPaintBottom = INT_MAX;
    m_nPaintLeft = INT_MIN;
    RestoreDC(m_hCacheDC, saved);
    if (strip) {
      BitBlt(m_hCacheDC, guard_left, top, guard, bottom - top, strip, 0, 0, SRCCOPY);
      SelectObject(strip, old);
      DeleteObject(strip_bitmap);
      DeleteDC(strip);
    }
  }
}
