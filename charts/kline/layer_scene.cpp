/*
 * Converts between values and pixels inside a region's plot and works out header and label limits
 * from the regions and grids passed in, keeping no state. Value to pixel scales by the region's
 * own maximum and minimum, while the way back counts grid steps up from the minimum, so the two
 * agree only while the grid fits those limits. Results can be INT_MAX or DBL_MAX, which callers
 * must test for before using them as coordinates or values.
 */
#include "charts/kline/layer_scene.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "charts/indicators/zb_region.h"

namespace kline {

int RegionValueToY(const ZBRegionList* regions, double value, int region) {
  if (!regions) return INT_MAX;
  const tagTREGION* r = regions->GetRegion(region);
  // A region whose limits are not set yet gives 0, not INT_MAX.
  if (!r || r->max_value == kZBNoMax || r->min_value == kZBNoMin) return 0;
  const double M = r->max_value, m = r->min_value;
  if (value < m || value > M) return INT_MAX;
  const int t = r->plot.top, b = r->plot.bottom;
  // Pixels grow downwards, so the offset is taken from the bottom: for a plot from 100 to 300,
  // limits 0 to 10 and value 2.5, it is 300 - 50 = 250.
  if (M != m) return b - static_cast<int>(std::abs(b - t) * (value - m) / (M - m) + 0.5);
  // A flat range would divide by zero, so its single value sits in the middle of the plot.
  return std::abs(b - t) / 2 + t;
}

double RegionYToValue(const ZBRegionList* regions, const std::vector<RegionGrid>& grids, int region, int y) {
  if (!regions) return DBL_MAX;
  const tagTREGION* r = regions->GetRegion(region);
  const RegionGrid* grid = GridOf(grids, region);
  // A step of nearly no pixels would make the division below meaningless.
  if (!r || !grid || std::fabs(grid->stepPixels) <= 1e-6) return DBL_MAX;
  const int t = r->plot.top, b = r->plot.bottom;
  if (y < t || y > b) return DBL_MAX;
  return ((std::abs(b - t) + t - y) / grid->stepPixels) * grid->stepValue + r->min_value;
}

const RegionGrid* GridOf(const std::vector<RegionGrid>& grids, int region) {
  if (region < 0 || region >= static_cast<int>(grids.size())) return nullptr;
  return &grids[static_cast<size_t>(region)];
}

int TitleLimitOf(const ZBRegionList* regions, int region, int showMode) {
  const tagTREGION* r = regions ? regions->GetRegion(region) : nullptr;
  if (!r) return INT_MAX;
  const RECT h = r->GetHeaderRect();
  if (region == 0) {
    // The leftmost right-hand button of the main header: the tools button when no optional
    // button stands left of it; nothing stands there in compact mode.
    if (showMode == 1) return h.right;
    return h.right - 20 - 88 - 8;
  }
  return h.right - 20;
}

RECT LeftAxisColumn(const tagTREGION& r) { return RECT{r.rect.left, r.plot.top, r.plot.left - 5, r.rect.bottom}; }
RECT RightAxisColumn(const tagTREGION& r) { return RECT{r.plot.right + 5, r.plot.top, r.rect.right, r.rect.bottom}; }

}  // namespace kline
