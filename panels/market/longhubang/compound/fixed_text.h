// FixedText: a number with a fixed count of decimals, the text "%.*f" gives, for the cells a live
// quote batch rewrites in every row (a price and two percentages a row, hundreds of rows a batch).
// Finite values of moderate size skip printf and its locale and wide-stream machinery; every
// other value is written by printf itself, so the text is the same for all values.
//
// Thread safety: a pure function.
#pragma once

#include <string>

namespace longhubang {

// As FormatDecimal(decimals, value): "%.*f" with at most 100 decimals, and for 0 or fewer
// decimals the value cut to an integer.
std::wstring FixedText(int decimals, double value);

}  // namespace longhubang
