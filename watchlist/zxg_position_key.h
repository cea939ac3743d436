// Position keys order plates (and stocks) within the watch-list. A key is decimal text, an
// integer part and an optional fraction ("9", "9.5", "0010"); keys compare by their value, so
// "10" follows "9" and "0010" equals "10". Text after the decimal part (keys of an older
// store) breaks ties bytewise; the empty key counts as 0. New keys are computed here, always
// in the plain form (no leading zeros, no trailing fraction zeros).
//
// Thread safety: pure functions.
#pragma once

#include <string>

// True when |a| orders before |b|.
bool ZxgPositionKeyLess(const std::wstring& a, const std::wstring& b);
// A key strictly between |low| and |high| (their decimal parts; |low| must be less): their
// midpoint, exactly ("9" and "10" give "9.5").
std::wstring ZxgPositionKeyBetween(const std::wstring& low, const std::wstring& high);
// The next whole number above |key| ("9.5" gives "10").
std::wstring ZxgPositionKeyAfter(const std::wstring& key);
