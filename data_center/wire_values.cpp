/*
 * Splits epoch seconds with gmtime_r into a caller-owned tm, then packs the date in decimal: 2024,
 * 3, 5 becomes 20240305.
 */
#include "data_center/wire_values.h"

#include <ctime>

namespace data_center {

WireStamp WireTimeStamp(int32_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return {(utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday,
          utc.tm_hour * 60 + utc.tm_min};
}

}  // namespace data_center
