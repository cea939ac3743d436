#pragma once
// Web replies made from the whole seeded market (testing/market): the day lists end on its trade
// date, and the stock lists of strategies, pools, executives' trades, block heat and the leading
// concept sectors name real securities of the market that moved that day. Keys without a market
// reply here keep their canned one.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// The stocks of the day ordered by their close against the previous close, biggest rise first.
std::vector<const market::Security*> Movers(const market::MarketModel& model);

// The dynamic stock selection's matches: the day's biggest risers, kDynamicStockTotal of them,
// served |page_size| (at most kDynamicStockPageSize) a page; |page| counts from 1 and is kept
// inside the pages there are.
inline constexpr int32_t kDynamicStockTotal = 450;
inline constexpr int32_t kDynamicStockPageSize = 200;
std::string DynamicStockPage(const market::MarketModel& model, int32_t page, int32_t page_size);

// The value of query parameter |name| in |target| (path and query); empty when absent.
std::string QueryValue(const std::string& target, const std::string& name);

// The JSON body for |key| asked at |target| (the path and query, which name the stock of a
// stock's list), or nothing when the key has no market reply.
std::optional<std::string> MarketReplyBody(const std::string& key, const std::string& target,
                                           const market::MarketModel& model);

// The event-mark date files of the file hosts: the day's biggest movers on the top-trader list
// of the trade date (the first three on the day before too), and executives' buying and
// selling in the biggest risers and fallers of the last days.
std::string TopTraderDatesXml(const market::MarketModel& model);
std::string ExecDatesXml(const market::MarketModel& model);

}  // namespace qrvl_testing::web
