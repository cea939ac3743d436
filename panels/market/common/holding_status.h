// How the fund lists show a fund's holding status of a stock: its text and colour (0xAARRGGBB)
// for 0 unchanged, 1 new, 2 added, 3 reduced and 4 sold out.
//
// Thread safety: constant data.
#pragma once

#include <cstdint>

#include "UIlib.h"

namespace market_common {

struct HoldingStatusLook {
  const wchar_t* text;
  DWORD colour;
};

inline constexpr int32_t kHoldingSoldOut = 4;

// Null for a status outside the five.
inline const HoldingStatusLook* LookOfHoldingStatus(int32_t status) {
  static constexpr HoldingStatusLook kLooks[] = {
      {L"不变", 0xFFE5E5E5}, {L"新进", 0xFFFF2AFD}, {L"增持", 0xFFEA2827}, {L"减持", 0xFF31ED24}, {L"退出", 0xFF7DA5DC},
  };
  return status >= 0 && status <= kHoldingSoldOut ? &kLooks[status] : nullptr;
}

}  // namespace market_common
