// The label helpers of the block and index quote headers: text and colour setters that skip a
// missing label, the blank state ("---" in grey), the rate text, and the market clock's texts.
//
// Thread safety: UI thread only (the setters); the texts are plain functions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "UIlib.h"

namespace aggregate_labels {

inline constexpr const wchar_t* kMissing = L"---";
inline constexpr const wchar_t* kGrey = L"#FFBCBFC4";

// Text, and the "textcolor" attribute when |colour| is given; nothing for a null label.
void SetLabel(DuiLib::CControlUI* label, const std::wstring& text, const wchar_t* colour = nullptr);
void Blank(DuiLib::CControlUI* label);
void BlankAll(std::initializer_list<DuiLib::CControlUI*> labels);
// "%.2f%"
std::wstring Percent2(double value);
// "%d"
std::wstring Whole(int64_t value);
// "%02d:%02d" of minutes of the day.
std::wstring ClockTime(uint32_t minutes);
// "MM-DD" of a yyyymmdd date; false (|out| untouched) for a date that is not eight digits: the
// clock comes from the quote server, and a shorter one has no month and day to cut out.
bool ClockDate(uint32_t date, std::wstring* out);
// The colour of |value| against the reference; grey while there is no reference yet.
const wchar_t* ColourAgainst(double value, bool hasReference, double reference);

}  // namespace aggregate_labels
