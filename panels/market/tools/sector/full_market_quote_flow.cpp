/*
 * Reduces each answer of the full-market feed to a bare signal: success calls updated_, failure
 * only writes a log line.
 */
#include "panels/market/tools/sector/full_market_quote_flow.h"

#include <utility>
#include <vector>

#include "src/logmgr/fw_log.h"

namespace sector_tools {

// The feed's callback captures this and uses owner_ and updated_, so feed_ is declared after them:
// built last, destroyed first.
FullMarketQuoteFlow::FullMarketQuoteFlow(std::string owner, std::function<void()> updated)
    : owner_(std::move(owner)),
      updated_(std::move(updated)),
      feed_(std::vector<int32_t>(std::begin(kTypes), std::end(kTypes)),
            [this](const grid_models::FullMarketFeed::Answer& answer, const grid_models::FullMarketFeed::Request&,
                   const data_center::structs::ResultMsg& result) { OnAnswer(answer, result); }) {}

void FullMarketQuoteFlow::OnAnswer(const grid_models::FullMarketFeed::Answer& answer,
                                   const data_center::structs::ResultMsg& result) {
  // A failed push (-10: it held no records) changed nothing in the store.
  if (result.code != 0) {
    fw::log::LogInfo("%s::OnType2StockSimpleHQInfoCallback|Enter, All market data ans size=%d", owner_.c_str(),
                     static_cast<int>(answer.size()));
    return;
  }
  // An empty callback is allowed; calling it untested would throw.
  if (updated_) updated_();
}

}  // namespace sector_tools
