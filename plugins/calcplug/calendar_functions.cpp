// Each bar's calendar fields, the wall-clock date and time, the period of the bars and the kind
// of security. None takes an argument; each computes the whole series, whatever the mode.
#include <cstdint>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/elementwise.h"
#include "plugins/calcplug/security_codes.h"
#include "plugins/calcplug/wall_clock.h"

namespace calcplug {

namespace {

float* Out(void* out) { return static_cast<float*>(out); }

bool IsLeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Packs a date as (year - 1900), month, day: 15 March 2024 gives 1240315. A year before 1900
// contributes 0, leaving just month and day, so such dates don't sort by year.
int32_t DateNumber(int32_t year, int32_t month, int32_t day) {
  return (year < 1900 ? 0 : year - 1900) * 10000 + month * 100 + day;
}

// Gives every bar the same value and returns the output pointer, so a function can end with this
// call. With no bars nothing is written.
void* Fill(fc::CalcKernelContext* ctx, void* out_p, float value) {
  FillSeries(Out(out_p), value, ctx->bar_count);
  return out_p;
}

// Returns 0 for Sunday through 6 for Saturday. It counts the days from the start of 1980 to the
// start of the given month, then adds the day. For 1 March 2024 the count is 16071 days of whole
// years plus 60 for January and February, and (16131 + 1 + 1) % 7 is 5, a Friday.
int32_t WeekdayOf(int32_t year, int32_t month, int32_t day) {
  static constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Days from 1 January 1980, a Tuesday; years before it count backwards.
  int64_t days = 0;
  // At most one of these two loops runs: the first for years after 1980, the second for years
  // before it.
  for (int32_t y = 1980; y < year; ++y) days += IsLeapYear(y) ? 366 : 365;
  for (int32_t y = year; y < 1980; ++y) days -= IsLeapYear(y) ? 366 : 365;
  // The bound of 12 keeps the index inside the table when a record holds a larger month; a month
  // below 1 adds nothing.
  for (int32_t m = 1; m < month && m <= 12; ++m) {
    days += kMonthDays[m - 1];
    // The leap day counts once February has passed, so dates in January and February are
    // unaffected.
    if (m == 2 && IsLeapYear(year)) ++days;
  }
  // The extra 1 makes 1 January 1980 come out as 2, Tuesday. For earlier dates the sum can be
  // negative and % keeps the sign, hence the shift by 7 on the next line.
  const int64_t w = (days + day + 1) % 7;
  return static_cast<int32_t>(w < 0 ? w + 7 : w);
}

// Counts trading minutes from 1 at 09:30, skipping the midday break: 10:00 gives 600 - 569 = 31
// and 14:00 gives 840 - 659 = 181. The boundaries are tested on the clock digits (hour * 100 +
// minute), while the result comes from true minutes, since clock digits jump by 41 at each hour.
int32_t MinutesFromOpen(int32_t hour, int32_t minute) {
  const int32_t t = hour * 100 + minute;
  const int32_t minutes = hour * 60 + minute;
  // The tests run in time order, so each one relies on the earlier ones having returned.
  if (t < 930) return 0;
  if (t <= 1130) return minutes - 569;
  if (t < 1300) return 120;
  if (t <= 1500) return minutes - 659;
  return 240;
}

// Translates the context's period number to the formula's own numbering. The two orders differ, so
// the mapping can't be replaced by an offset. An unlisted period gives 1, the same answer as
// period 7.
int32_t DataTypeOfPeriod(int32_t period) {
  switch (period) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 6;
    case 5: return 7;
    case 6: return 8;
    case 7: return 1;
    case 8: return 11;
    case 9: return 10;
    case 11: return 9;
    case 21: return -1;
    case 100: return 0;
    default: return 1;
  }
}

// The formula's kind number for a security type, or -1 for a type it has none for.
int32_t StockKindOfType(int32_t type) {
  // Several types share one kind. The -1 of the default case is a signal to CalcSTKTYPE and does
  // not reach the output.
  switch (type) {
    case 0: case 10: return 1;
    case 2: case 3: case 4: case 12: case 13: case 14: return 5;
    case 6: case 16: return 3;
    case 7: case 17: return 2;
    case 8: return 6;
    case 9: case 18: return 8;
    case 19: return 4;
    case 20: return 9;
    case 24: return 7;
    case 32: return 11;
    case 33: return 12;
    case 34: return 13;
    case 35: return 14;
    case 36: return 15;
    case 37: return 16;
    case 40: return 17;
    case 43: return 10;
    default: return -1;
  }
}

}  // namespace

void* CalcDATE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return DateNumber(b.year, b.month, b.day); });
}

void* CalcYEAR(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  // The same year base as DateNumber: 2024 gives 124, and years before 1900 give 0.
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.year < 1900 ? 0 : b.year - 1900; });
}

void* CalcMONTH(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.month; });
}

void* CalcDAY(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.day; });
}

void* CalcWEEKDAY(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return WeekdayOf(b.year, b.month, b.day); });
}

void* CalcTIME(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) {
    // Packs the time as decimal digits: 14:30:05 gives 143005, and 09:30:00 gives 93000 without a
    // leading zero.
    return b.hour * 10000 + b.minute * 100 + b.second;
  });
}

void* CalcHOUR(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.hour; });
}

void* CalcMINUTE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.minute; });
}

void* CalcCURRENTDATE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  // The clock is read once, before the fill, so all bars carry the same date even if midnight
  // passes meanwhile.
  const WallClockTime now = WallClockNow();
  return Fill(ctx, out, static_cast<float>(DateNumber(now.year, now.month, now.day)));
}

void* CalcTradeTime(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  const WallClockTime now = WallClockNow();
  // Minutes since midnight: 14:30 gives 870.
  return Fill(ctx, out, static_cast<float>(now.hour * 60 + now.minute));
}

void* CalcFROMOPEN(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  // The position in the session comes from the wall clock, not from the bars' own times, so
  // historical bars get the present value too.
  const WallClockTime now = WallClockNow();
  return Fill(ctx, out, static_cast<float>(MinutesFromOpen(now.hour, now.minute)));
}

void* CalcPERIOD(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return Fill(ctx, out, static_cast<float>(ctx->period));
}

void* CalcDATATYPE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return Fill(ctx, out, static_cast<float>(DataTypeOfPeriod(ctx->period)));
}

void* CalcSTKTYPE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  // The index test comes first: an index gets kind 0, a value StockKindOfType does not produce,
  // and its security type is not looked up.
  if (IsIndexCode(ctx->code, ctx->market)) return Fill(ctx, out, 0.0f);
  const int32_t kind = StockKindOfType(GetSecurityType(ctx->market, ctx->code));
  // A type without a kind leaves the output as the caller prepared it.
  if (kind < 0) return out;
  return Fill(ctx, out, static_cast<float>(kind));
}

}  // namespace calcplug
