// The bodies of the mass-selection service's two requests: a day's strategy counts
// ({"tradeDate": day}) and one strategy's securities ({"tradeDate": day, "type": type}), written
// compact in key order. |type| is the strategy's key as the count reply gave it (ANSI code page).
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

namespace mass_selection {

std::wstring MassCountBody(int32_t trade_date);
std::wstring MassStockBody(int32_t trade_date, const std::string& type);

}  // namespace mass_selection
