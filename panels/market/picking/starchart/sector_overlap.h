// The stocks common to a list of sectors, for the star chart's overlap picker: each sector's
// members sorted by code, intersected in the order the sectors were chosen. The walk stops at
// the first empty overlap, so the sectors after it are never read.
//
// Thread safety: a plain function over its arguments and what `read` touches.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data_center/store/market_code_info.h"

namespace starchart {

using SectorMembers = std::function<std::vector<data_center::StkNameInfo>(const std::string& sector)>;

// The entries come from the first sector's members, ascending by code.
std::vector<data_center::StkNameInfo> OverlapMembers(const std::vector<std::string>& sectors, const SectorMembers& read);

}  // namespace starchart
