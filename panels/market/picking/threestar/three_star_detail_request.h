// The body of the three-star detail request: for the selected stock, one object per signal group
// of the condition, each naming the service method and its parameters, in a fixed order
// (private-fund holders, executives, public funds, top-trader seats, block trades). A condition
// without a flag asks for nothing: the body is the empty array.
//
// Thread safety: plain functions.
#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

#include "panels/market/picking/threestar/three_star_condition.h"

namespace three_star {

// The stock a detail request is about: its narrow code and its security identifier.
struct DetailStock {
  std::string code;
  int64_t security_id = 0;
};

// |trade_date| 0 means not known yet.
Json::Value DetailBody(const ThreeStarCondition& condition, const DetailStock& stock, int trade_date);

// Which sections a condition's flags show.
bool ShowsPrivateFunds(const Selection& flags);
bool ShowsBlockTrades(const Selection& flags);
constexpr size_t kExecutiveFlag = 4;
constexpr size_t kPublicFundFlag = 5;
constexpr size_t kSeatFlag = 6;

}  // namespace three_star
