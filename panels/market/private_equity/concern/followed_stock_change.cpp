#include "panels/market/private_equity/concern/followed_stock_change.h"

#include <cmath>
#include <limits>

namespace private_equity {

int32_t FollowPriceCents(double price) {
  const double cents = price * 100.0;
  // A figure that does not fit the tag is no price.
  if (!std::isfinite(cents) || cents <= 0 || cents >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return 0;
  // 12.345 is held as 12.3449999...: the truncation keeps 1234, as the row's tag always did.
  return static_cast<int32_t>(cents);
}

std::optional<double> ChangeSinceFollow(int32_t cents, double latest) {
  if (cents <= 0) return std::nullopt;
  const double base = cents / 100.0;
  return (latest - base) / base * 100.0;
}

}  // namespace private_equity
