// Fixed-point texts of doubles exactly as swprintf's "%.*f" writes them, without its machinery:
// for numbers that lists rewrite for every quote of thousands of rows.
//
// The digits are the value correctly rounded (half to even on exact ties, as the C library
// does), the sign is the value's own ("-0.00" for -0.001 and for -0.0). The value times 10^n
// is rounded once; where the exact product may lie on the other side of a half than the
// rounded one, and for magnitudes beyond 2^53 after scaling, NaN and infinities, the text
// comes from swprintf itself, so every text matches it byte for byte.
//
// Thread safety: plain functions without state.
#pragma once

#include <cstddef>
#include <string>

// Writes |value| with |decimals| digits after the point (0-9; others are taken as 0 or 9)
// into |out| of |capacity| characters, terminated; returns the characters written without the
// terminator, or 0 when they do not fit (|out| is then empty when |capacity| > 0).
size_t FormatFixedTo(double value, int decimals, wchar_t* out, size_t capacity);
// The same text as a string.
std::wstring FormatFixed(double value, int decimals);
