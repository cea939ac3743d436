/*
 * Intersects the sectors by thinning one sorted list in place. The first sector's members are
 * sorted and moved in; each later sector only marks the entries that survive, and the rest are
 * squeezed out without disturbing the order.
 */
#include "panels/market/picking/starchart/sector_overlap.h"

#include <algorithm>
#include <cstdint>

namespace starchart {

std::vector<data_center::StkNameInfo> OverlapMembers(const std::vector<std::string>& sectors, const SectorMembers& read) {
  const auto by_code = [](const data_center::StkNameInfo& a, const data_center::StkNameInfo& b) { return a.sCode < b.sCode; };
  std::vector<data_center::StkNameInfo> overlap;
  std::vector<char> kept;
  for (size_t i = 0; i < sectors.size(); ++i) {
    std::vector<data_center::StkNameInfo> members = read(sectors[i]);
    if (i == 0) {
      // Sorting positions moves no strings; each entry then moves once.
      std::vector<uint32_t> order(members.size());
      for (uint32_t j = 0; j < order.size(); ++j) order[j] = j;
      std::sort(order.begin(), order.end(),
                [&members](uint32_t a, uint32_t b) { return members[a].sCode < members[b].sCode; });
      overlap.reserve(members.size());
      for (uint32_t j : order) overlap.push_back(std::move(members[j]));
    } else {
      // Marking the overlap's entries found among the members spares sorting every sector.
      kept.assign(overlap.size(), 0);
      for (const data_center::StkNameInfo& member : members) {
        const auto at = std::lower_bound(overlap.begin(), overlap.end(), member, by_code);
        // lower_bound gives the first entry not below the member, which may be a larger code,
        // hence the equality test. A repeated member just sets the same mark again.
        if (at != overlap.end() && at->sCode == member.sCode) kept[static_cast<size_t>(at - overlap.begin())] = 1;
      }
      size_t n = 0;
      for (size_t j = 0; j < overlap.size(); ++j)
        if (kept[j]) {
          // An entry is never moved onto itself, which could lose its strings. Marks 0, 1, 1 move
          // entries 1 and 2 to 0 and 1, leaving n at 2.
          if (n != j) overlap[n] = std::move(overlap[j]);
          ++n;
        }
      overlap.resize(n);
    }
    if (overlap.empty()) break;
  }
  return overlap;
}

}  // namespace starchart
