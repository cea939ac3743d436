// Texts of the single-stock panel's quote display that are pure functions of a value.
//
// Thread safety: plain functions without state.
#pragma once

#include <cstdint>
#include <string>

// "%.<decimals>f" of |value|; with |width| the text is right-aligned in that many characters.
std::wstring FormatQuotePrice(double value, int decimals, int width = 0);

// The order difference as the handicap shows it, from the value cut toward zero to a whole
// number (returned in |whole| for the colour): up to 999999 in full (every negative value
// too), then whole 万 up to 99999999, then "%.2f亿". The whole number is 64 bits wide: values
// beyond 32 bits keep their size and sign, and doubles outside 64 bits are clamped.
std::wstring FormatOrderDifference(double value, int64_t* whole);
