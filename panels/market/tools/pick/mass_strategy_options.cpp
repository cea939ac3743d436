#include "panels/market/tools/pick/mass_strategy_options.h"

#include <algorithm>

#include "base/text/encoding.h"

namespace mass_selection {

std::vector<StrategyOption> StrategyOptions(std::vector<data_web_signal::MassStrategyCountItem> items,
                                            size_t option_count) {
  // Stable: strategies of equal count keep the service's order, so the first option does not
  // change between two replies of the same day.
  std::stable_sort(items.begin(), items.end(),
                   [](const data_web_signal::MassStrategyCountItem& a, const data_web_signal::MassStrategyCountItem& b) {
                     return a.count > b.count;
                   });
  if (items.size() > option_count) items.resize(option_count);
  std::vector<StrategyOption> options;
  options.reserve(items.size());
  for (const data_web_signal::MassStrategyCountItem& item : items) {
    options.push_back({AnsiToWide(item.name) + L"(" + std::to_wstring(item.count) + L")", AnsiToWide(item.type)});
  }
  return options;
}

}  // namespace mass_selection
