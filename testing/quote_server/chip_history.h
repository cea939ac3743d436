#pragma once
// The chip (cost distribution) history of a security, made from its day bars the way chips
// move: each day a share of the chips changes hands (the day's volume against the history's
// usual volume), what is sold leaves every price in proportion and what is bought lands
// between the day's low and high, most near its typical price. Levels sit on a grid of 0.5 %
// steps, so a day's record reads as the distribution the chart's price axis spans.
//
// A history file holds one record per trading day of a calendar year, in the layout of the
// chip answer (ChipRecordBytes), oldest first.
//
// Thread safety: pure functions.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {

// The records of the days of `year` among `days` (day bars, oldest first), each the
// distribution after that day's trading. Empty when no day falls in the year.
std::vector<Chip> ChipHistoryOfYear(const std::vector<Bar>& days, int32_t year);

// The chip answer of `date`: the distribution after the last of `days` (oldest first) on or
// before it, dated `date`. Once that day is over, its record in the year's history reads the
// same; before the day's first trade it is the previous day's distribution. No levels when no
// day comes before it.
Chip ChipOnDate(const std::vector<Bar>& days, int32_t date);

// The records one after another, as a history file holds them.
std::string ChipFileBytes(const std::vector<Chip>& records);

}  // namespace qrvl_testing::quote
