// Short amount texts with a Chinese magnitude unit, and text-to-number conversions that never
// throw: web replies and panels carry numbers as text that may be empty or malformed.
//
// Thread safety: plain functions without state.
#pragma once

#include <cstdint>
#include <string>

// |value| with at most two decimals (trailing zeros dropped) and the unit "万亿", "亿" or "万"
// chosen by its magnitude; below 10000 no unit.
std::wstring FormatNumberWithUnit(double value);

// The leading decimal integer of |text| (blanks skipped, optional sign, trailing text ignored);
// 0 when there is none or it does not fit.
int32_t StoiNoThrow(const std::string& text);
int64_t StollNoThrow(const std::string& text);
int64_t WStrToInt64NoThrow(const wchar_t* text);
int64_t WStrToInt64NoThrow(const std::wstring& text);
