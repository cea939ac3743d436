// Amount texts of the fund and stock-picking lists: fixed notation with exactly two decimals
// and the unit 万亿, 亿 or 万 chosen by the magnitude (from 1e12, 1e8, 1e4); below 1e4 an int is
// written as it is and a double with two decimals. The sign stays; trailing zeros stay.
// 12345 gives "1.23万", -20000 "-2.00万", 0.5 "0.50".
//
// Thread safety: plain functions without state.
#pragma once

#include <cstdint>
#include <string>

std::wstring FormatFixedWithUnit(int32_t value);
std::wstring FormatFixedWithUnit(double value);
// The 64-bit form for holdings and share counts: below 1e4 the plain integer.
std::wstring FormatQuantityWithUnit(int64_t value);
