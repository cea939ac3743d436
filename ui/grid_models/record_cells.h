// Small formatting rules shared by the grid models that show web or file records instead of
// the store's quotes: sign colours, two-decimal texts without a "-0.00", and amounts with a
// Chinese unit that keep their trailing zeros.
//
// Thread safety: plain functions without state.
#pragma once

#include <string>

#include <windows.h>

// |x| with the unit 亿 or 万 by its magnitude, trailing zeros kept: at or above 1e10 whole 亿
// (at least three digits), from 1e8 two decimals of 亿, from 1e6 whole 万 (at least three
// digits), from 1e4 two decimals of 万, below that two decimals without a unit.
std::wstring FormatAmountWithUnit(double x);

namespace grid_models {

// Rise colour above zero, fall colour below, |zero| (grey unless given) at zero.
COLORREF SignColour(double v, COLORREF zero = RGB(153, 153, 153));
// printf of one double (|format| takes exactly one double); "-0.00" shows as "0.00".
std::wstring FixedText(const wchar_t* format, double v);
// The watch-list colour of a security: cyan when any watch-list plate holds it, else yellow.
COLORREF WatchListColour(short market, const std::string& code);

}  // namespace grid_models
