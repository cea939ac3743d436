// What the money-flow page reads from its inputs: the filter edits' thresholds and whether
// their texts make a search, the period combo's text and the trading-day picker's text.
//
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace money_flow {

// The search button is enabled when the net-inflow text is a number and the ratio text is empty
// or a number, or the net-inflow text is empty and the ratio text a number. Blanks anywhere are
// ignored; a number is an optional minus, digits and optionally a point with digits.
bool SearchEnabled(const std::wstring& net_inflow, const std::wstring& ratio);

// An edit's threshold: kNoFilter for an empty text, else the text's leading number (0 when it
// has none).
double ThresholdOfText(const std::wstring& text);

// The period in days of a period-combo text ("1日", "近2日", ... "近20日"); |current| for any
// other text.
int PeriodOfText(const std::wstring& text, int current);

// yyyymmdd of the picker's "yyyy-mm-dd"; 0 unless the text has exactly three parts.
int32_t TradeDateOfText(const std::wstring& text);

}  // namespace money_flow
