// The industry and concept texts of a stock, from the block files of the market data store,
// shared by the record models that show them.
//
// Thread safety: UI thread only (the block lookups are).
#pragma once

#include <cstdint>
#include <string>

// "first-level-second-level" Shenwan industry ("-second" when only the second is known);
// "---" when the stock is in neither.
std::wstring GetStockIndustryText(int16_t market, const std::string& code);
// The names of the stock's concept blocks joined by "|", in the order the files list them;
// "---" when it is in none.
std::wstring GetStockConceptText(int16_t market, const std::string& code);
// The name (GBK) of the last Shenwan second-level industry block that lists the stock, in the
// order the files list them; empty when none does.
std::string GetStockSecondIndustryName(int16_t market, const std::string& code);
