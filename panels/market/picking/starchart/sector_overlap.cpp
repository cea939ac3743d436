#include "panels/market/picking/starchart/sector_overlap.h"

#include <algorithm>
#include <iterator>

namespace starchart {

std::vector<data_center::StkNameInfo> OverlapMembers(const std::vector<std::string>& sectors, const SectorMembers& read) {
  const auto by_code = [](const data_center::StkNameInfo& a, const data_center::StkNameInfo& b) { return a.sCode < b.sCode; };
  std::vector<data_center::StkNameInfo> overlap;
  for (size_t i = 0; i < sectors.size(); ++i) {
    std::vector<data_center::StkNameInfo> members = read(sectors[i]);
    std::sort(members.begin(), members.end(), by_code);
    if (i == 0) {
      overlap = std::move(members);
    } else {
      std::vector<data_center::StkNameInfo> kept;
      std::set_intersection(overlap.begin(), overlap.end(), members.begin(), members.end(), std::back_inserter(kept),
                            by_code);
      overlap = std::move(kept);
    }
    if (overlap.empty()) break;
  }
  return overlap;
}

}  // namespace starchart
