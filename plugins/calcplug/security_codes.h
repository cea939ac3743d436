// Security kinds read from a market number and a code, as the formula functions need them.
#pragma once

#include <cstdint>

namespace calcplug {

// The code's leading decimal number as a standard string-to-integer conversion reads it.
int64_t LeadingNumber(const char* code);

// Market 1: leading number above 999000 or at most 30; other markets: a code beginning "39".
bool IsIndexCode(const char* code, uint16_t market);

// A small type number for the security, 0 when nothing matches.
int32_t GetSecurityType(uint16_t market, const char* code);

}  // namespace calcplug
