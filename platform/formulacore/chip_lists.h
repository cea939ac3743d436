// The chip (cost) distribution the kernel hands to COST through request 400: per bar, the
// distribution of the tradable shares over a 0.01 price grid, as a list of (price, volume,
// cumulative volume) in ascending price.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace fc {

class ChipLists {
 public:
  // Only the newest bars get lists, each of a bounded length, so a long history or a wide price
  // range costs bounded memory and time.
  static constexpr int32_t kMaxListBars = 1000;
  static constexpr int32_t kMaxEntries = 512;
  static constexpr double kMaxPrice = 10000.0;
  static constexpr float kMinTradable = 0.0001f;

  // Rebuilds the lists over `bars` with the tradable shares of `capital` (one pair per bar for
  // the first `capital_count` bars; later bars count as having none). Prices beyond kMaxPrice,
  // or a negative highest high, give no lists.
  void Build(const BarRecord* bars, int32_t count, const CapitalPair* capital,
             int32_t capital_count);
  void Clear();

  // The list of bar `bar`, or null (an older bar, no lists, or an empty distribution).
  const CostList* ListAt(int32_t bar) const;

 private:
  std::vector<CostEntry> entries_;
  std::vector<CostList> lists_;  // one per bar from first_bar_
  int32_t first_bar_ = 0;
};

}  // namespace fc
