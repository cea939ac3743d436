#pragma once
// Files that every web service started on one market publishes alike (the ranking and limit-up
// files): made once a process, and once a CTest run, whose first process stores them in the run
// cache for the others.
//
// Thread safety: may be called from any thread.

#include <functional>
#include <map>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// |kind| names the set, and with the market's seed, trade date and size it is the whole key:
// |make| must follow from the model alone.
std::map<std::string, std::string> FilesMadeOnce(const std::string& kind, const market::MarketModel& model,
                                                 const std::function<std::map<std::string, std::string>()>& make);

}  // namespace qrvl_testing::web
