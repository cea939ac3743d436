// CKLineChartPanelUI: the indicator regions (default formulas, where an added formula goes,
// evaluation and each region's value grid) and the rebuild of the visible window that every data
// or window change ends in: the viewport's slots, keys and date axis, and the price range.
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/stock_category.h"
#include "src/logmgr/fw_log.h"

namespace {

// Day-like periods are grouped by month: 20240315 / 100 * 100 gives 20240300 for every day of that
// March. Other periods get one group per date.
int32_t GroupKeyOf(bool dayLike, int32_t date) { return dayLike ? date / 100 * 100 : date; }

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double RoundHalfAway(double v) { return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5); }

}  // namespace

// ---- regions ---------------------------------------------------------------------------------

void CKLineChartPanelUI::InitZB() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  fw::log::LogInfo("CKLineChartPanelUI::InitZB");
  // A second call replaces the list, so region pointers obtained earlier must not be kept. The
  // grids are indexed by region and are cleared along with it.
  m_pZBRegionList = std::make_unique<ZBRegionList>(this, GetManager(), 1);
  m_pZBRegionList->SetChartMode(m_nShowMode);
  m_vecRegionGrid.clear();
  // A chart whose host window came after its period was set builds its main buttons here.
  if (m_vecMainButtons.empty()) BuildMainHeaderButtons();
  BuildSubRegionButtons();
  AdjustZB();
  // The embedded intraday chart keeps indicator regions of its own, which its tabs fill.
  if (m_pFSLineChart && m_nShowMode == 0) m_pFSLineChart->CreateRegionList();
  RefreshZBTabs();
}

void CKLineChartPanelUI::AdjustZB() {
  fw::log::LogDebug("CKLineChartPanelUI::AdjustZB");
  if (!m_pZBRegionList) return;
  m_pZBRegionList->Layout(left, top, m_rcChartArea, m_nShowMode != 1, false);
  // The bars' x range is the price region's; every region's plot shares it.
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
    tagTREGION* r = m_pZBRegionList->GetRegion(i);
    // A plot of four zeros is left alone; giving it the price region's x range would make it look
    // like a real plot.
    if (r && !(r->plot.left == 0 && r->plot.right == 0 && r->plot.top == 0 && r->plot.bottom == 0)) {
      r->plot.left = m_rcPrice.left;
      r->plot.right = m_rcPrice.right;
    }
  }
  // Comes last because the buttons follow the finished layout.
  AdjustMFButtons();
}

// Hands over the whole shown series, not just the visible part. The vector keeps the map's order
// with one entry per bar, so an index from m_view means the same bar in both. The axis range must
// be settled before the call, since it is passed on with the visible slots.
bool CKLineChartPanelUI::InputZBData() {
  fw::log::LogDebug("CKLineChartPanelUI::InputZBData");
  if (!m_pZBRegionList || !m_bars.Shown() || m_bars.Shown()->empty()) return false;
  std::vector<ZBChartBar> bars;
  bars.reserve(m_bars.Shown()->size());
  for (const auto& entry : *m_bars.Shown()) {
    const KLineBar& b = entry.second;
    ZBChartBar z;
    z.date = b.iDate;
    z.minute = b.shtMinute;
    z.open = b.dOpen;
    z.high = b.dHigh;
    z.low = b.dLow;
    z.close = b.dClose;
    z.amount = b.dAmount;
    z.volume_lots = b.lVolume;
    bars.push_back(z);
  }
  m_pZBRegionList->SetKLineData(static_cast<int16_t>(m_bars.Period()), m_nMarket, m_strCodeA, bars,
                                static_cast<uint8_t>(m_bars.QXType()));
  m_pZBRegionList->CalcAllRanges(m_view.First(), m_view.Last() + 1, m_dAxisMax, m_dAxisMin);
  return true;
}

const RegionGrid* CKLineChartPanelUI::GridOf(int region) const { return kline::GridOf(m_vecRegionGrid, region); }

// With recalc the region's formulas run again; without it just the value range over the visible
// slots and the grid are rebuilt, which is what a moved window needs. The layout must be done
// first, because the grid's pixel height comes from the plot rectangle.
bool CKLineChartPanelUI::CalcOneZB(unsigned region, bool recalc) {
  fw::log::LogDebug("CKLineChartPanelUI::CalcOneZB");
  if (!m_pZBRegionList || !m_bars.Shown() || m_bars.Shown()->empty()) return false;
  tagTREGION* r = m_pZBRegionList->GetRegion(static_cast<int32_t>(region));
  if (!r) return false;
  if (recalc) m_pZBRegionList->CalcRegion(static_cast<int32_t>(region));
  m_pZBRegionList->CalcRange(static_cast<int32_t>(region), m_view.First(), m_view.Last() + 1, m_dAxisMax, m_dAxisMin);
  // The vector can be shorter than the region list, for instance after InitZB has cleared it.
  if (m_vecRegionGrid.size() < static_cast<size_t>(m_pZBRegionList->GetRegionCount())) {
    m_vecRegionGrid.resize(static_cast<size_t>(m_pZBRegionList->GetRegionCount()));
  }
  RegionGrid& grid = m_vecRegionGrid[region];
  grid = RegionGrid();
  // The two markers mean that the region has no value in the window: the grid stays empty and the
  // range is not padded.
  if (r->max_value == kZBNoMax || r->min_value == kZBNoMin) return false;
  const int d = GetRegionDecimals(static_cast<int>(region), false);
  // Starts from an eighth of the range and rounds to one decimal fewer than the region shows,
  // unless the step is too small for that. With 2 decimals, a range from 10 to 19 gives 1.125,
  // above the limit of 0.05, so 11.25 rounds to 11 and the step becomes 1.1.
  double step = (r->max_value - r->min_value) * 0.125;
  if (step > 5.0 / std::pow(10.0, d)) {
    const double scale = std::pow(10.0, d - 1);
    step = RoundHalfAway(step * scale) / scale;
  }
  const bool vol = !r->objects.empty() && IsVolFormula(r->objects[0]->name);
  // Both ends get an extra step of room, except that volume starts at zero.
  r->min_value = vol ? 0.0 : RoundToStep(d, false, r->min_value, step) - step;
  r->max_value = RoundToStep(d, true, r->max_value, step) + step;
  // A range of 12 with a step of 1.5 has 8 steps, and a plot 160 pixels high then gives 20 pixels
  // to each. A flat range has step 0; it gets no steps, which also avoids both divisions by zero.
  grid.steps = step > 0 ? static_cast<int>(RoundHalfAway((r->max_value - r->min_value) / step)) : 0;
  grid.stepPixels = grid.steps > 0 ? std::abs(r->plot.bottom - r->plot.top) / static_cast<double>(grid.steps) : 0;
  grid.stepValue = step;
  return false;
}

bool CKLineChartPanelUI::CalcAllZB(bool recalc) {
  fw::log::LogDebug("CKLineChartPanelUI::CalcAllZB");
  if (!m_pZBRegionList || !m_bars.Shown() || m_bars.Shown()->empty()) return false;
  // Every grid is reset up front, so a region that CalcOneZB leaves early does not keep lines from
  // the previous window.
  m_vecRegionGrid.assign(static_cast<size_t>(m_pZBRegionList->GetRegionCount()), RegionGrid());
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) CalcOneZB(static_cast<unsigned>(i), recalc);
  return true;
}

// INT_MAX says that the set of regions changed: the buttons are rebuilt and everything is
// recalculated. An index says that only that region's formulas changed. The layout precedes the
// calculation in both cases, as the grids need the final plot heights.
void CKLineChartPanelUI::OnZBChanged(int region) {
  fw::log::LogInfo("CKLineChartPanelUI::OnZBChanged");
  if (region == INT_MAX) BuildSubRegionButtons();
  AdjustZB();
  if (region == INT_MAX) {
    CalcAllZB(true);
  } else {
    CalcOneZB(static_cast<unsigned>(region), true);
  }
  RefreshZBUsage();
  RefreshZBTabs();
  FeedChipPainterArea();
  m_bLayerDirty = true;
  Invalidate();
}

// False means that there is no list or no name; a formula the list refuses still returns true. One
// added to the main region recalculates that region alone, any other addition counts as a changed
// set of regions.
bool CKLineChartPanelUI::AddZB(const std::wstring& name) {
  if (!m_pZBRegionList || name.empty()) return false;
  int32_t index = 0;
  const int32_t code = m_pZBRegionList->AddZB(WideToAnsi(name), &index);
  if (code == ZBRegionList::kAddFailed) return true;
  OnZBChanged(code == ZBRegionList::kAddedToMain ? index : INT_MAX);
  return true;
}

// The name "none" deletes the region. The result is true even when the list rejects the change, in
// which case nothing is refreshed.
bool CKLineChartPanelUI::ChangeRegionZB(int region, const std::wstring& name) {
  if (!m_pZBRegionList) return false;
  if (name == L"none") {
    if (m_pZBRegionList->DelRegion(region)) OnZBChanged(INT_MAX);
  } else if (m_pZBRegionList->ChangeZB(region, WideToAnsi(name))) {
    OnZBChanged(region);
  }
  return true;
}

bool CKLineChartPanelUI::DelZBRegion(int region) {
  if (!m_pZBRegionList || !m_pZBRegionList->DelRegion(region)) return false;
  OnZBChanged(INT_MAX);
  return true;
}

void CKLineChartPanelUI::DelAllZB() {
  if (!m_pZBRegionList) return;
  // Goes from the end so that a deletion does not shift the regions still to be visited.
  // OnZBChanged is not called, so layout, buttons and grids are left for the caller to refresh.
  for (int i = m_pZBRegionList->GetRegionCount() - 1; i >= 0; --i) m_pZBRegionList->DelRegion(i);
}

// The two money-flow formulas each belong to one index: 000001 in market 1 and 399001 in market 0.
// Switching between these indices swaps the formula in place, and any other security loses the
// region. The private-fund region is removed whatever the security is.
void CKLineChartPanelUI::FitRegionsToSecurity() {
  if (!m_pZBRegionList) return;
  const std::string sh = WideToAnsi(L"沪股通资金流入"), sz = WideToAnsi(L"深股通资金流入");
  const std::string privateFund = WideToAnsi(L"私募变动");
  const bool isSh = m_nMarket == 1 && m_strCodeA == "000001";
  const bool isSz = m_nMarket == 0 && m_strCodeA == "399001";
  for (int i = m_pZBRegionList->GetRegionCount() - 1; i >= 0; --i) {
    tagTREGION* r = m_pZBRegionList->GetRegion(i);
    if (!r || r->objects.empty()) continue;
    // Refers into the region's own object, so it must not be read after the region has been
    // changed or deleted; each branch finishes its comparisons first.
    const std::string& name = r->objects[0]->name;
    if (name == privateFund) {
      if (m_pZBRegionList->DelRegion(i)) OnZBChanged(INT_MAX);
    } else if (name == sz) {
      if (isSh) {
        ChangeRegionZB(i, L"沪股通资金流入");
      } else if (!isSz && m_pZBRegionList->DelRegion(i)) {
        OnZBChanged(INT_MAX);
      }
    } else if (name == sh) {
      if (isSz) {
        ChangeRegionZB(i, L"深股通资金流入");
      } else if (!isSh) {
        DelZBRegion(i);
      }
    }
  }
}

// The first rule that fits wins: 0 decimals for the main region of a block or index in show mode
// 1, then 2 for a volume formula, then the security's own number. skipCompactRule turns off just
// the first.
int CKLineChartPanelUI::GetRegionDecimals(int region, bool skipCompactRule) const {
  if (!skipCompactRule && region == 0 && m_nShowMode == 1 &&
      (stockcategory::IsBlock_Ansi(m_nMarket, m_strCodeA) || stockcategory::IsZhiShu_Ansi(m_nMarket, m_strCodeA))) {
    return 0;
  }
  if (m_pZBRegionList) {
    const tagTREGION* r = m_pZBRegionList->GetRegion(region);
    if (r && !r->objects.empty() && IsVolFormula(r->objects[0]->name)) return 2;
  }
  return m_nDecimals;
}

int CKLineChartPanelUI::RegionValueToY(double value, int region) const {
  return kline::RegionValueToY(m_pZBRegionList.get(), value, region);
}

// Takes the grids as well as the range, so the region has to be calculated before a position is
// converted.
double CKLineChartPanelUI::RegionYToValue(int region, int y) const {
  return kline::RegionYToValue(m_pZBRegionList.get(), m_vecRegionGrid, region, y);
}

int CKLineChartPanelUI::GetFirstRightBtnPosX(int region) {
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(region) : nullptr;
  // An unknown region gives INT_MAX, not 0, and is logged.
  if (!r) {
    fw::log::LogWarning(L"CKLineChartPanelUI::GetFirstRightBtnPosX,非法的 region:%d shareCode:%s", region, m_strCodeA);
    return INT_MAX;
  }
  return kline::TitleLimitOf(m_pZBRegionList.get(), region, m_nShowMode);
}

// INT_MAX stands for no region under the mouse. Right and bottom edges are excluded, so a point on
// the border of two adjoining regions belongs to just one.
void CKLineChartPanelUI::UpdateHoverRegion() {
  m_nHoverRegion = INT_MAX;
  if (!m_pZBRegionList) return;
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
    const RECT& rc = m_pZBRegionList->GetRegion(i)->rect;
    if (m_ptMouse.x >= rc.left && m_ptMouse.x < rc.right && m_ptMouse.y >= rc.top && m_ptMouse.y < rc.bottom) {
      m_nHoverRegion = i;
      return;
    }
  }
}

bool CKLineChartPanelUI::HitTestSubRegion(int* index, POINT pt) const {
  if (!m_pZBRegionList) return false;
  // Starts at 1 because region 0 is the main one. On a miss *index is left untouched, and the
  // pointer may be null.
  for (int i = 1; i < m_pZBRegionList->GetRegionCount(); ++i) {
    const RECT& rc = m_pZBRegionList->GetRegion(i)->rect;
    if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

bool CKLineChartPanelUI::KeepTodayBar() const { return m_bars.KeepTodayBar(); }

// True when the newest bar is of the quote's day and has volume while the quote still reports
// none, for example 5000 against 0. The empty check must come first, as rbegin of an empty map
// cannot be read.
bool CKLineChartPanelUI::KeepOverlayTodayBar(const KLineOverlay& overlay) const {
  if (overlay.bars.empty()) return false;
  const auto& newest = *overlay.bars.rbegin();
  return newest.first == kline::DayKey(overlay.quote.date) && newest.second.lVolume > 0 && overlay.quote.volume == 0;
}

// ---- the visible window ----------------------------------------------------------------------

void CKLineChartPanelUI::ResetCurShowData(bool feed) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  fw::log::LogDebug("CKLineChartPanelUI::ResetCurShowData");
  // Dropped before the early exits, so an intraday period or an empty series does not keep the
  // keys of the previous window.
  m_view.ForgetKeys();
  if (kline::IsIntradayPeriod(m_bars.Period())) return;
  if (m_bars.Shown() && !m_bars.Shown()->empty()) {
    const std::vector<int64_t>& keys = m_bars.ShownKeys();
    const std::vector<const KLineBar*>& shown = m_bars.ShownIndex();
    const int n = static_cast<int>(keys.size());
    if (m_view.First() < 0 || m_view.Last() > n - 1) {
      fw::log::LogWarning("CKLineChartPanelUI::ResetCurShowData index invalid !");
    }
    m_view.FitSlots();
    // The walks stop at the ends of the map: no bar outside it is read.
    const int first = std::min(std::max(m_view.First(), 0), n - 1);
    // With 100 bars, a window from -5 to 120 is read as 0 to 99.
    const int last = std::min(m_view.Last(), n - 1);
    const KLineBar& b0 = *shown[static_cast<size_t>(first)];
    // The second key is that of the bar just after the window, or the newest bar's when the window
    // reaches the end: of 100 bars, last = 59 gives keys[60] and last = 99 gives keys[99].
    m_view.SetKeys(keys[static_cast<size_t>(first)], last + 1 < n ? keys[static_cast<size_t>(last + 1)] : keys.back());
    m_dLowest = b0.dLow;
    m_dHighest = b0.dHigh;
    m_dMinAmount = m_dMaxAmount = b0.dAmount;
    m_nLowestIndex = m_nHighestIndex = m_nMinAmountIndex = m_nMaxAmountIndex = m_view.First();
    const bool dayLike = kline::IsDayLikePeriod(m_bars.Period());
    m_view.StartDateGroups(GroupKeyOf(dayLike, b0.iDate));
    for (int i = first + 1; i <= last; ++i) {
      const KLineBar& b = *shown[static_cast<size_t>(i)];
      // Equal prices move the mark to the later bar, equal amounts keep the earlier one: highs of
      // 10, 12, 12 in slots 0 to 2 mark slot 2, while amounts of 5, 9, 9 mark slot 1.
      if (b.dHigh >= m_dHighest) m_dHighest = b.dHigh, m_nHighestIndex = i;
      if (b.dLow <= m_dLowest) m_dLowest = b.dLow, m_nLowestIndex = i;
      if (b.dAmount > m_dMaxAmount) {
        m_dMaxAmount = b.dAmount, m_nMaxAmountIndex = i;
      } else if (b.dAmount < m_dMinAmount) {
        m_dMinAmount = b.dAmount, m_nMinAmountIndex = i;
      }
      m_view.AddDateGroupBar(i, GroupKeyOf(dayLike, b.iDate));
    }
    LoadChipHistory();
    m_dAxisMin = m_dLowest;
    m_dAxisMax = m_dHighest;
    // Runs after the axis has taken the main bars' range, because it can only widen it.
    ScaleOverlays();
    // A flat window would give an axis of no height. A single price of 10 is opened to 9.5 and
    // 10.5, and the lower end never goes below 0.
    if (std::fabs(m_dAxisMax - m_dAxisMin) <= 1e-6) {
      m_dAxisMax = m_dAxisMax + 0.05 * m_dHighest;
      m_dAxisMin = std::max(0.0, m_dAxisMin - 0.05 * m_dAxisMin);
    }
    // Without feed the region list keeps the bars it was last given, and just ranges and grids
    // follow the window. The axis range is final by now, as both calls pass it on.
    if (feed) InputZBData();
    CalcAllZB(false);
    ResetCurDataRule();
    fw::log::LogDebug("CKLineChartPanelUI::ResetCurShowData  end");
  }
  // Also reached when there are no bars, so an emptied chart is repainted too.
  m_bLayerDirty = true;
  Invalidate();
}

void CKLineChartPanelUI::ResetCurDataRule() {
  fw::log::LogDebug("CKLineChartPanelUI::ResetCurDataRule");
  // Relies on the date groups that ResetCurShowData has just collected for the fitted slots.
  m_view.BuildDateLabels(m_bars.Period(), m_bars.ShownIndex());
}

// Scales each overlay so that its open meets the main security's open at the first visible bar,
// then widens the axis to its scaled highs and lows. Opens of 20 and 5 give a ratio of 4, so an
// overlay high of 5.5 counts as 22.
void CKLineChartPanelUI::ScaleOverlays() {
  if (m_mapOverlay.empty() || !m_bars.Shown() || m_bars.Shown()->empty()) return;
  const auto base = m_bars.Shown()->find(m_view.RememberedFirstKey());
  for (auto& entry : m_mapOverlay) {
    KLineOverlay& o = entry.second;
    const KLineBarMap& bars = *o.shown;
    if (bars.empty()) continue;
    if (base != m_bars.Shown()->end()) {
      auto it = bars.find(m_view.RememberedFirstKey());
      // An overlay without a bar at that key is scaled by its oldest bar, unless even that one
      // lies beyond the window's end key; then the ratio stays as it was.
      if (it == bars.end()) {
        it = bars.begin();
        if (it->first > m_view.EndKey()) it = bars.end();
      }
      // An open of 0 would divide by zero, so the earlier ratio is kept.
      if (it != bars.end() && it->second.dOpen > 0) {
        o.ratio = static_cast<float>(base->second.dOpen / it->second.dOpen);
      }
    }
    // A ratio near zero would drag the lower end of the axis down to 0.
    if (o.ratio < 1e-7f) continue;
    // Aligned with the main bars from the newest end.
    for (int i = std::max(m_view.First(), 0); i <= m_view.Last() && i < ShowBarCount(); ++i) {
      // Bars are matched by key, so a slot for which the overlay has no bar adds nothing to the
      // range.
      const auto it = bars.find(GetShowBarKey(i));
      if (it == bars.end()) continue;
      m_dAxisMax = std::max(m_dAxisMax, o.ratio * it->second.dHigh);
      m_dAxisMin = std::min(m_dAxisMin, o.ratio * it->second.dLow);
    }
  }
}
