#pragma once
// What the fake web service tells of the private-fund stock pools: the report periods, and for
// each of them the building, locked and bidding pools' stocks, picked from the seeded market's
// securities with their industries, fund counts and holding funds. Every pool of a period holds a
// STAR, a ChiNext and a special-treatment share where the market has one, so that the pages'
// hide options have rows to hide, and some funds hold more than one stock of a pool.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// The report end dates (yyyymmdd) the service lists, newest first.
const std::vector<int32_t>& FakePoolEndDates();

// The pool of a stock-pool request: the building pool is service type 1, the locked pool 2; the
// bidding pool has its own key.
enum class FakePool { kBidding, kBuilding, kLocked };

// The securities of |pool| for |end_date| in the service's order; none for a date it does not list.
std::vector<const market::Security*> FakePoolStocks(const market::MarketModel& model, FakePool pool,
                                                    int32_t end_date);

// The report-period reply for its key (no market needed); nothing for another key.
std::optional<std::string> FundPeriodReply(const std::string& key);

// The stock-pool replies for the request |target| (path and query) from |model|; nothing for
// another key.
std::optional<std::string> FundPoolReply(const std::string& key, const std::string& target,
                                         const market::MarketModel& model);

}  // namespace qrvl_testing::web
