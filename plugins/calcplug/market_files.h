// Market-extension series: small text files under <program folder>/data/special that list a
// date, and for the DPTZ files a value, per line. They come from outside, so every line is
// checked and the file's size is bounded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

inline constexpr int64_t kMaxMarketFileBytes = 1 << 20;

// One line: the year at column 0, the month at column 5, the day at column 8 (each as leading
// digits, so "2024-03-05" fits) and, when `with_value`, a decimal value from column 11. False
// for a line too short for its fields, a field that is not digits, a date out of range or a
// value that does not parse to a finite float.
bool ParseMarketLine(std::string_view line, bool with_value, int32_t* yyyymmdd, float* value);

// Date -> value of every good line; the first line of a date wins, bad lines are skipped.
std::unordered_map<int32_t, float> ParseMarketText(std::string_view text, bool with_value);

// Reads <base_dir>/data/special/<file> and writes per bar the listed value (1 for a listed date
// without values), 0 for an unlisted bar. A missing, unreadable or oversized file leaves the
// output as it was.
void* MarketFileSeries(fc::CalcKernelContext* ctx, void* out, const char* file, bool with_value);

}  // namespace calcplug
