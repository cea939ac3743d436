#pragma once
// The top-trader list replies made from the seeded market: the day's list is the ten biggest
// risers of the trade date (the stocks the K-line day marks name), each with buying and selling
// seats of several types and tags, and each stock's listings, paged.
//
// Thread safety: plain functions over their arguments.

#include <optional>
#include <string>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// The stocks on the list of the trade date, in the reply's order.
std::vector<const market::Security*> TopTraderListed(const market::MarketModel& model);

// The seat-type texts the seats are drawn from (UTF-8), the last not one the client colours.
extern const char* const kTopTraderSeatTypes[6];

// The JSON body for a top-trader |key| asked at |target|, or nothing for another key.
std::optional<std::string> TopTraderReplyBody(const std::string& key, const std::string& target,
                                              const market::MarketModel& model);

}  // namespace qrvl_testing::web
