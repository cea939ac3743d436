// Text-to-number conversions that never throw: web replies and panels carry numbers as text
// that may be empty or malformed. The unit formatter lives in base/text and is re-exported here.
//
// Thread safety: plain functions without state.
#pragma once

#include <cstdint>
#include <string>

#include "base/text/number_unit.h"


// The leading decimal integer of |text| (blanks skipped, optional sign, trailing text ignored);
// 0 when there is none or it does not fit.
int32_t StoiNoThrow(const std::string& text);
int64_t StollNoThrow(const std::string& text);
// The leading decimal integer of a control's text (user data, tags): blanks skipped, optional
// sign, trailing text ignored; 0 when there is none or it does not fit 32 bits.
int32_t CStringToInt(const std::wstring& text);
int64_t WStrToInt64NoThrow(const wchar_t* text);
int64_t WStrToInt64NoThrow(const std::wstring& text);
// Dates and numbers read from controls and file names ("20240105.txt" gives 20240105): the
// leading decimal integer, blanks skipped, optional sign; 0 when there is none, it does not fit
// 32 bits, or the text is null.
int32_t SafeStoi(const wchar_t* text);
int32_t SafeStoi(const std::wstring& text);
