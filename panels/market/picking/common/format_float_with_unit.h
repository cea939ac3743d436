// picking::FormatFloatWithUnit: an amount of the stock-picking pages as the flow charts' tips
// read it, with the unit 亿 or 万 by its magnitude and two decimals kept: from 1e10 whole 亿
// (at least three digits), from 1e8 two decimals of 亿, from 1e6 whole 万, from 1e4 two
// decimals of 万, below that two decimals without a unit. A negative amount is placed by its
// magnitude, so an outflow reads like its inflow with a minus sign ("-1.23亿").
//
// Not the K-line titles' ::FormatFloatWithUnit (charts/kline/region_painter.h), which drops
// trailing zeros ("2万" where this reads "2.00万").
//
// Thread safety: a plain function; any thread.
#pragma once

#include <string>

namespace picking {

std::wstring FormatFloatWithUnit(float x);

}  // namespace picking
