/*
 * Keeps a decaying histogram of volume by cent of price and answers queries over its lower part.
 * Reset must come first, as it fixes the price range that converts between prices and slots; bars
 * are then added in time order, because each one scales down what earlier bars left. Ratio and
 * CostBelow read the grid through the same cut slot without changing it.
 */
#include "plugins/calcplug/chip_grid.h"

#include <algorithm>
#include <cmath>

namespace calcplug {

bool ChipGrid::Reset(const fc::BarRecord* bars, int32_t first, int32_t last) {
  double low = bars[first].low, high = bars[first].high;
  for (int32_t i = first + 1; i <= last; ++i) {
    low = std::min<double>(low, bars[i].low);
    high = std::max<double>(high, bars[i].high);
  }
  // A negative or non-numeric low would make the grid unbounded as surely as a price above
  // the limit does.
  if (!(low >= 0.0) || !(high >= 0.0) || low > kMaxPrice || high > kMaxPrice) return false;
  // The range is drawn in by a cent at each end: a low of 10.00 and a high of 10.50 give slots
  // 1001 to 1049, 49 in all.
  lo_ = static_cast<int32_t>(low * 100 + 1);
  hi_ = static_cast<int32_t>(high * 100 - 1);
  slots_ = hi_ - lo_ + 1;
  if (slots_ <= 0) {
    slots_ = 0;
    return true;
  }
  // One allocation per call: the vector keeps its capacity between windows.
  grid_.assign(static_cast<size_t>(slots_), 0.0f);
  return true;
}

int32_t ChipGrid::Position(float price) const {
  const double v = static_cast<double>(price) * 100;
  // A close outside the bar's range (or not a number) still lands on the grid.
  if (!(v >= lo_)) return 0;
  if (v >= hi_) return hi_ - lo_;
  return static_cast<int32_t>(v) - lo_;
}

// Needs a grid that is not empty and a non-zero tradable count. A volume of 20 against 100
// tradable shares keeps 0.8 of each slot before the new volume is laid down.
void ChipGrid::AddBar(const fc::BarRecord& bar, float tradable) {
  const float volume = static_cast<float>(static_cast<double>(bar.volume));
  const float keep = 1.0f - volume / tradable;
  float* g = grid_.data();
  for (int32_t k = 0; k < slots_; ++k) g[k] *= keep;
  const int32_t l = Position(bar.low), h = Position(bar.high), c = Position(bar.close);
  // The close weighs double: slots 0, 8 and 6 for low, high and close put the peak at (0 + 8 + 12)
  // / 4 = 5.
  const int32_t a = (l + h + 2 * c) / 4;
  // A peak on either edge would make one of the slopes below divide by zero, so the whole volume
  // goes into that slot.
  if (a == h || a == l) {
    g[a] += volume;
    return;
  }
  const float s = volume / static_cast<float>(a - l);
  // The fall divides by a negative width and is multiplied by the negative k - h, so both sides
  // are positive and meet at height s.
  const float rise = s / static_cast<float>(a - l), fall = s / static_cast<float>(a - h);
  for (int32_t k = l; k < a; ++k) g[k] += static_cast<float>(k - l) * rise;
  for (int32_t k = a; k <= h; ++k) g[k] += static_cast<float>(k - h) * fall;
}

// Returns -1 for a price a cent or more under the lowest slot, which makes both queries find
// nothing below it. A NaN takes the last slot.
int32_t ChipGrid::Cut(float price) const {
  const double x = static_cast<double>(price) * 100 - lo_;
  if (!(x < slots_ - 1)) return slots_ - 1;
  return x <= -1.0 ? -1 : static_cast<int32_t>(x);
}

void ChipGrid::Ratio(float price, double* part, double* total) const {
  const int32_t cut = Cut(price);
  double below = 0, all = 0;
  for (int32_t k = 0; k < slots_; ++k) {
    all += grid_[k];
    // Taken from the same running sum, so a cut at the last slot gives part equal to total
    // exactly.
    if (k == cut) below = all;
  }
  *part = below;
  *total = all;
}

void ChipGrid::CostBelow(float price, double* cost, double* volume) const {
  const int32_t cut = Cut(price);
  double s = 0, w = 0;
  for (int32_t k = 0; k <= cut; ++k) {
    s += (k + lo_) * 0.01 * grid_[k];
    w += grid_[k];
  }
  *cost = s;
  *volume = w;
}

}  // namespace calcplug
