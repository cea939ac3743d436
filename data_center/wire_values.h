#pragma once
// The scalings of the numbers in the quote server's bodies, shared by every decoder.
//
// Thread safety: pure functions.

#include <cstdint>

namespace data_center {

// Unsigned 32-bit price in 1/10000: 0xFFFFFFFF is 429496.7295, never negative.
inline double WirePrice(uint32_t value) { return static_cast<double>(value) * 0.0001; }
// Signed price or ratio in 1/10000.
inline double WireSignedPrice(int32_t value) { return static_cast<double>(value) * 0.0001; }
// Signed 64-bit volume: hundredths of a lot, truncated toward zero (12345 -> 123).
inline int64_t WireVolume(int64_t value) { return static_cast<int64_t>(static_cast<double>(value) * 0.01); }
// Signed 64-bit amount in hundredths (12345 -> 123.45).
inline double WireAmount(int64_t value) { return static_cast<double>(value) * 0.01; }

// A time of day HHMMSSmmm as HHMMSS and as the minute of the day.
struct WireTimeOfDay {
  int32_t iTime;    // HHMMSS
  int32_t iMinute;  // HH * 60 + MM
};
inline WireTimeOfDay WireTime(int32_t value) {
  return {value / 1000, value / 100000 - (value / 10000000) * 40};
}

// Seconds since 1970-01-01 00:00 UTC as a UTC date and minute of the day (no local shift;
// the seconds are dropped).
struct WireStamp {
  int32_t date;    // yyyymmdd
  int32_t minute;  // HH * 60 + MM
};
WireStamp WireTimeStamp(int32_t seconds);

}  // namespace data_center
