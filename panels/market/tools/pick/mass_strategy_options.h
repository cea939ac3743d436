// The day's strategies as the page's options show them: largest count first, each labelled
// "name(count)" and keyed by its type. The page has a fixed number of options: a longer list is
// cut, and the options past a shorter one keep what they showed before.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "webapi/web_records.h"

namespace mass_selection {

struct StrategyOption {
  std::wstring text;  // "name(count)"
  std::wstring type;  // the option's user data: the strategy's key
};

// |items| in any order; at most |option_count| options come back.
std::vector<StrategyOption> StrategyOptions(std::vector<data_web_signal::MassStrategyCountItem> items,
                                            size_t option_count);

}  // namespace mass_selection
