// How wide a followed seat's name is drawn: the rows size the seat button to the first name and
// the followed-seat pop-up gives each name as many 20-pixel lines as it needs. Both measure the
// text's outline in the face "微软雅黑", regular, at a pixel size of their own.
//
// Tests install a measure of their own, so that widths do not depend on the fonts installed
// (and headless runs load no font at all).
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

namespace longhubang {

// The width in pixels of |text| at |pixels| pixels.
using SeatNameMeasure = std::function<float(const std::wstring& text, int pixels)>;

float MeasureSeatName(const std::wstring& text, int pixels);
// Replaces the measure; an empty one restores the font's.
void SetSeatNameMeasure(SeatNameMeasure measure);

}  // namespace longhubang
