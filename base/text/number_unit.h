// Short amount texts with a Chinese magnitude unit, shared by the web client's reply decoders
// and the chart controls' value axes.
//
// Thread safety: a plain function without state.
#pragma once

#include <cstdint>
#include <string>

// |value| with at most two decimals (trailing zeros dropped) and the unit "万亿", "亿" or "万"
// chosen by its magnitude; below 10000 no unit.
std::wstring FormatNumberWithUnit(double value);
// The same units and decimals for a whole number (a volume); below 10000 the integer itself.
// Exact over the whole 64-bit range: the two decimals are rounded half up from the integer.
std::wstring FormatNumberWithUnit(int64_t value);
// A 64-bit quantity (a volume in lots, a count) with 万 or 亿: two decimals from 10000 and from
// 100000000 up, the whole quotient from 1000000 and from 10000000000 up; below 10000 the
// integer itself. The sign stays in every row. The whole quotients are computed in 64 bits, so
// any int64 value has its text.
std::wstring FormatInt64WithUnit(int64_t value);
