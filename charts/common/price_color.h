// The text colours of a value beside its reference (a price beside the previous close, a change
// beside 0) as the "textcolor" attribute takes them: red above, green below, grey when equal.
// The chart palette's rise, fall and flat entries without their alpha byte.
//
// Thread safety: plain functions without state.
#pragma once

#include <cstdint>

// "#ea2827" above |reference|, "#0fba0f" below, "#BCBFC4" equal.
const wchar_t* GetPriceColorStr(double value, double reference);
// The same rule for whole numbers (an order difference against 0).
const wchar_t* GetIntColorStr(int64_t value, int64_t reference);
