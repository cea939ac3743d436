// The process clock (monotonic, manual in tests) and wall time (real time plus an offset).
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "win32/clock.h"
#include "win32/sync.h"

namespace platform::clock {
namespace {

// Selects the source that NowMs reads: g_manual_now when true, the steady clock plus g_real_offset
// when false.
std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manual_now{0};
// Added to the real monotonic reading so that leaving manual mode never moves time back.
std::atomic<int64_t> g_real_offset{0};
// Shifts wall time only; the monotonic readings never use it.
std::atomic<int64_t> g_wall_offset{0};

uint64_t RealMonotonicMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

// The acquire load of g_manual pairs with the release stores in UseManual and UseReal, so a thread
// that sees the new mode also sees the start value or offset stored before it.
uint64_t NowMs() {
  if (g_manual.load(std::memory_order_acquire)) return g_manual_now.load(std::memory_order_acquire);
  return RealMonotonicMs() + static_cast<uint64_t>(g_real_offset.load(std::memory_order_relaxed));
}

// Starts from the current reading, so the switch itself causes no jump.
void UseManual() { UseManual(NowMs()); }

void UseManual(uint64_t start_ms) {
  // The value goes in before the flag; in the other order a reader could see manual mode with a
  // stale manual time.
  g_manual_now.store(start_ms, std::memory_order_release);
  g_manual.store(true, std::memory_order_release);
  platform::kernel::NotifyAllWaiters();
}

void Advance(uint64_t ms) {
  // Real time cannot be pushed forward, so outside manual mode the call has no effect.
  if (!g_manual.load(std::memory_order_acquire)) return;
  g_manual_now.fetch_add(ms, std::memory_order_acq_rel);
  platform::kernel::NotifyAllWaiters();
}

void UseReal() {
  if (!g_manual.load(std::memory_order_acquire)) return;
  uint64_t manual_now = g_manual_now.load(std::memory_order_acquire);
  uint64_t real = RealMonotonicMs();
  // With manual time at 5000 and real time at 3000 the offset is 2000, and NowMs continues from
  // 5000. With manual time at 1000 the offset is 0, and the clock jumps forward to 3000.
  int64_t offset = manual_now > real ? static_cast<int64_t>(manual_now - real) : 0;
  g_real_offset.store(offset, std::memory_order_relaxed);
  // Cleared after the offset is stored, so that a reader leaving manual mode does not add the old
  // offset.
  g_manual.store(false, std::memory_order_release);
  platform::kernel::NotifyAllWaiters();
}

bool IsManual() { return g_manual.load(std::memory_order_acquire); }

void SetWallTimeOffsetMs(int64_t offset_ms) { g_wall_offset.store(offset_ms); }
int64_t WallTimeOffsetMs() { return g_wall_offset.load(); }

// Milliseconds since 1970, negative when the offset reaches further back than that. Manual mode
// does not freeze this value.
int64_t WallTimeMs() {
  int64_t real = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  return real + g_wall_offset.load();
}

}  // namespace platform::clock

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDeltaMs = 11644473600000LL;

void FillSystemTime(const std::tm& tm, int millis, LPSYSTEMTIME out) {
  // std::tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and
  // months from 1. The weekday needs no shift, as both start at Sunday = 0.
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(millis);
}

// Rounds towards minus infinity, where plain division rounds towards zero. For -1500 ms it gives
// -2 seconds, which leaves 500 ms; truncation would give -1 and a negative remainder that does not
// fit a WORD.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days;
// GetTickCount64 does not.
DWORD WINAPI GetTickCount() { return static_cast<DWORD>(platform::clock::NowMs()); }
ULONGLONG WINAPI GetTickCount64() { return platform::clock::NowMs(); }
DWORD WINAPI timeGetTime() { return static_cast<DWORD>(platform::clock::NowMs()); }

// Waits in real time even in manual mode, so Advance does not shorten it.
void WINAPI Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME file_time) {
  if (!file_time) return;
  // The delta is in milliseconds, so the sum counts milliseconds from 1601; times 10000 gives the
  // 100-ns ticks of a FILETIME.
  uint64_t ticks = static_cast<uint64_t>(platform::clock::WallTimeMs() + kEpochDeltaMs) * 10000u;
  file_time->dwLowDateTime = static_cast<DWORD>(ticks);
  file_time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

void WINAPI GetSystemTime(LPSYSTEMTIME system_time) {
  if (!system_time) return;
  int64_t ms = platform::clock::WallTimeMs();
  std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm tm{};
  gmtime_r(&secs, &tm);
  // The milliseconds are what remains after the floored seconds, so they stay within 0 to 999 for
  // times before 1970 as well.
  FillSystemTime(tm, static_cast<int>(ms - static_cast<int64_t>(secs) * 1000), system_time);
}

void WINAPI GetLocalTime(LPSYSTEMTIME local_time) {
  if (!local_time) return;
  int64_t ms = platform::clock::WallTimeMs();
  std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm tm{};
  localtime_r(&secs, &tm);
  FillSystemTime(tm, static_cast<int>(ms - static_cast<int64_t>(secs) * 1000), local_time);
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  // Reads the steady clock directly in nanoseconds, untouched by manual mode, and matches the
  // fixed frequency of 1000000000 per second below.
  count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000000LL;
  return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time) {
  if (!file_time || !system_time) return FALSE;
  uint64_t ticks = (static_cast<uint64_t>(file_time->dwHighDateTime) << 32) | file_time->dwLowDateTime;
  // Values with the top bit set would be negative as a signed 64-bit time and are refused.
  if (ticks >= 0x8000000000000000ULL) return FALSE;
  // Parts below a millisecond are dropped. Zero ticks give -11644473600000 ms, which is
  // 1601-01-01.
  int64_t ms = static_cast<int64_t>(ticks / 10000u) - kEpochDeltaMs;
  std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm tm{};
  if (!gmtime_r(&secs, &tm)) return FALSE;
  FillSystemTime(tm, static_cast<int>(ms - static_cast<int64_t>(secs) * 1000), system_time);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME file_time) {
  if (!st || !file_time) return FALSE;
  // The weekday is not checked or used. The lower bound on the year keeps the sum below from going
  // negative before its unsigned cast.
  if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 || st->wYear < 1601) {
    return FALSE;
  }
  std::tm tm{};
  tm.tm_year = st->wYear - 1900;
  tm.tm_mon = st->wMonth - 1;
  tm.tm_mday = st->wDay;
  tm.tm_hour = st->wHour;
  tm.tm_min = st->wMinute;
  tm.tm_sec = st->wSecond;
  // timegm reads the fields as UTC and rewrites tm in normal form, which the next check relies on:
  // February 30th comes back as March 1st or 2nd, so its day no longer matches.
  std::time_t secs = timegm(&tm);
  if (tm.tm_mday != st->wDay) return FALSE;  // e.g. February 30th was normalised away
  uint64_t ticks =
      static_cast<uint64_t>(static_cast<int64_t>(secs) * 1000 + st->wMilliseconds + kEpochDeltaMs) * 10000u;
  file_time->dwLowDateTime = static_cast<DWORD>(ticks);
  file_time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}
