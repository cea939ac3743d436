#pragma once
// The money-flow history replies of the seeded market (testing/market): the main-force net
// inflow of the Shenwan sectors and of one sector's members over the last 1 to 20 trading days
// up to a day of the money-flow day list. A stock's figure is its main-force net buy of those
// days (main_flow_days.h) in yuan, a sector's the sum of its members'. The requests carry their
// question in a JSON body, which the replies read.
//
// Thread safety: any thread; the stocks' days are worked out once per market and kept.

#include <optional>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// The JSON reply to |key| ("IDR_URL_GET_BLOCK_HIS_MFLOW", "IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW")
// asked with |body|; nothing for any other key. A body that cannot be read, a day outside the
// day list or an unknown sector gets an accepted reply without rows.
std::optional<std::string> MoneyFlowHistoryReply(const std::string& key, const std::string& body,
                                                 const market::MarketModel& model);

}  // namespace qrvl_testing::web
