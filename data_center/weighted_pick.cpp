#include "data_center/weighted_pick.h"

namespace data_center {

size_t PickByRunningTotal(const std::vector<int64_t>& running_totals, int64_t r) {
  size_t pick = 0;
  while (pick + 1 < running_totals.size() && running_totals[pick] < r) ++pick;
  return pick;
}

}  // namespace data_center
