// The pioneer page's two market readings: the heat (the share of rising securities in the
// market-breadth record "888002" of market 9, shown as "%d分" and on a dial) and the market
// state (bear, range-bound, bull), shown as a coloured text over a coloured band.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data_center/structs/quote_push_records.h"

namespace pioneer {

// The heat of the last breadth record of |answer|, in percent, unrounded; a breadth record
// counting no security ends the walk. Nothing when no breadth record before such a one counts
// any security (the readings then stay as they were).
std::optional<double> BreadthHeat(const data_center::structs::RegStockHq_ans& answer);
// "26分": the heat truncated towards zero.
std::wstring HeatText(double heat);

struct MarketStateLook {
  const wchar_t* text;        // the status label's text
  uint32_t text_colour;       // ARGB
  const wchar_t* background;  // the heat label's background image description
};
// -1 bear, 0 range-bound, 1 bull; nothing for any other state, which changes nothing.
std::optional<MarketStateLook> MarketStateLookOf(int32_t state);

}  // namespace pioneer
