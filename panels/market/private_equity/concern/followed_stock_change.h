// The change of a followed stock since the user followed it: the price then is kept on the row
// in whole cents (truncated, as the row's tag), and the change is against that base. A follow
// whose reply had no price has no base, and so no change to show.
//
// Thread safety: plain functions without state.
#pragma once

#include <cstdint>
#include <optional>

namespace private_equity {

// The follow price in whole cents, truncated: 12.345 gives 1234.
int32_t FollowPriceCents(double price);
// The change in per cent from the base |cents| / 100 to |latest|; none when the base is not
// above 0.
std::optional<double> ChangeSinceFollow(int32_t cents, double latest);

}  // namespace private_equity
