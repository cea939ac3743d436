/*
 * Walks running totals up to a draw, never past the last index, and steps the draw generator's
 * wrapping 32-bit state.
 */
#include "data_center/weighted_pick.h"

namespace data_center {

size_t PickByRunningTotal(const std::vector<int64_t>& running_totals, int64_t r) {
  size_t pick = 0;
  while (pick + 1 < running_totals.size() && running_totals[pick] < r) ++pick;
  return pick;
}

int Rand15::Next() {
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ >> 16) & 0x7FFF);
}

}  // namespace data_center
