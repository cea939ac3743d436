// The chip distribution: the volume of tradable shares bought at each cent of price, built bar
// by bar. Each bar first turns over the share of the chips its volume replaces, then lays its
// own volume over its price range as a triangle peaking near its close.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

class ChipGrid {
 public:
  // Prices are bounded so that a grid never exceeds this many cent slots.
  static constexpr double kMaxPrice = 10000.0;
  static constexpr int32_t kMaxSlots = 1000001;

  // Sets the price bounds from bars [first, last] and zeroes the grid. False when a price lies
  // outside 0 .. 10,000 (no chip output is possible). An empty grid (highest high below the
  // lowest low + 0.02) is valid: empty() tells.
  bool Reset(const fc::BarRecord* bars, int32_t first, int32_t last);
  bool empty() const { return slots_ <= 0; }
  int32_t lo() const { return lo_; }
  int32_t hi() const { return hi_; }

  // Decays the grid by the bar's turnover (volume / tradable) and adds its volume.
  void AddBar(const fc::BarRecord& bar, float tradable);

  // Total volume and the volume of the slots at or below `price`.
  void Ratio(float price, double* part, double* total) const;
  // Sum of price x volume and of volume over the slots at or below `price`.
  void CostBelow(float price, double* cost, double* volume) const;

 private:
  int32_t Position(float price) const;
  int32_t Cut(float price) const;

  std::vector<float> grid_;
  int32_t lo_ = 0, hi_ = -1, slots_ = 0;
};

}  // namespace calcplug
