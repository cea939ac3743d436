/*
 * Sorts securities into small type numbers by market first, then by code. Markets 0 and 1 go
 * mainly by leading characters, market 2 by numeric range, and the other listed markets have one
 * fixed type whatever the code. The index test stands apart and does not use these types.
 */
#include "plugins/calcplug/security_codes.h"

#include <cstdlib>
#include <cstring>

namespace calcplug {

int64_t LeadingNumber(const char* code) { return code ? std::strtoll(code, nullptr, 10) : 0; }

bool IsIndexCode(const char* code, uint16_t market) {
  if (!code) return false;
  if (market == 1) {
    const int64_t v = LeadingNumber(code);
    // Leading zeros vanish in the number, so 000016 reads as 16 and passes, while 600000 fails.
    return v > 999000 || v <= 30;
  }
  return code[0] == '3' && code[1] == '9';
}

namespace {

int32_t ShenzhenType(const char* c) {
  // Must precede the switch, which would give 003 codes 0 and 300 codes 9.
  if (std::strncmp(c, "003", 3) == 0) return 22;
  if (std::strncmp(c, "300", 3) == 0) return 24;
  switch (c[0]) {
    case '0':
      // 002001 gives 8, 000001 gives 0, so 0 is a real type here.
      if (c[1] == '0') return c[2] == '2' ? 8 : 0;
      if (c[1] == '3' || c[1] == '8') return 1;
      return 9;
    case '1':
      switch (c[1]) {
        case '0': return 2;
        case '1': return 3;
        case '2': return 4;
        case '3': return 5;
        case '5': case '6': return 19;
        case '7': case '8': return 6;
        default: return 9;
      }
    case '2': return 7;
    case '3': return c[1] == '8' ? 1 : 9;
    case '4': return (c[1] == '0' || c[1] == '2' || c[1] == '3') ? 20 : 9;
    default: return 9;
  }
}

int32_t ShanghaiType(const char* c) {
  const int64_t v = LeadingNumber(c);
  switch (c[0]) {
    // 010107 reads as 10107 and gives 12; 000300 reads as 300 and gives 18.
    case '0': return v > 999 ? 12 : 18;
    case '1': return c[1] == '2' ? 13 : 14;
    case '2': return 15;
    case '5': return c[1] == '8' ? 11 : 16;
    case '6': return 10;
    case '7':
      if (c[1] == '0') return 11;
      if (c[1] == '5' || c[1] == '7') return 12;
      return 18;
    case '9': return v < 909000 ? 17 : 18;
    default: return 18;
  }
}

int32_t HongKongType(const char* c) {
  const int64_t v = LeadingNumber(c);
  // The gaps at 2800 to 2849 and 3000 to 3099 belong to type 34 below.
  if ((v >= 1 && v <= 2799) || (v >= 2850 && v <= 2999) || (v >= 3100 && v <= 3999) ||
      (v >= 4330 && v <= 7999) || (v >= 9000 && v <= 9999))
    return 32;
  if (v >= 8000 && v <= 8999) return 33;
  if ((v >= 2800 && v <= 2849) || (v >= 3000 && v <= 3099)) return 34;
  if (v >= 4000 && v <= 4299) return 35;
  if (v >= 10000 && v <= 29999) return 36;
  if (v >= 60000 && v <= 69999) return 37;
  return 0;
}

}  // namespace

int32_t GetSecurityType(uint16_t market, const char* code) {
  // The market helpers read the first character unchecked.
  if (!code) code = "";
  switch (market) {
    case 0: return ShenzhenType(code);
    case 1: return ShanghaiType(code);
    case 2: return HongKongType(code);
    case 7: return 30;
    case 13: case 14: case 15: return 40;
    case 17: return 20;
    case 18: case 19: return 43;
    default: return 0;
  }
}

}  // namespace calcplug
