// The process clock and wall time.
//
// One monotonic process clock drives GetTickCount (32-bit, wraps after ~49.7 days),
// GetTickCount64, timeGetTime, window timers and every wait timeout. Tests switch it to manual
// mode and move it with Advance(); waiting threads then wake and re-check their deadlines.
// Wall time (GetSystemTimeAsFileTime, GetLocalTime, time()-like uses) is real time plus a
// settable offset; local time follows TZ. Sleep() always pauses for real time.
// Thread safety: every function here is safe to call from any thread.
#pragma once

#include "win32/types.h"

DWORD WINAPI GetTickCount();
ULONGLONG WINAPI GetTickCount64();
DWORD WINAPI timeGetTime();
void WINAPI Sleep(DWORD milliseconds);
void WINAPI GetSystemTimeAsFileTime(LPFILETIME file_time);
void WINAPI GetSystemTime(LPSYSTEMTIME system_time);
void WINAPI GetLocalTime(LPSYSTEMTIME local_time);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time);

namespace platform::clock {

// Freezes the process clock at its current value (or at `start_ms` when given); from then on
// it only moves through Advance().
void UseManual();
void UseManual(uint64_t start_ms);
// Moves the manual clock forward and wakes every waiting thread so that due timers and
// expired timeouts are seen. Ignored in real mode.
void Advance(uint64_t ms);
// Back to real time, continuing from the current value (the clock never goes backwards).
void UseReal();
bool IsManual();
// Process clock in milliseconds (what GetTickCount64 returns).
uint64_t NowMs();

// Wall time = real time + offset. Tests pin "now" with SetWallTimeOffsetMs.
void SetWallTimeOffsetMs(int64_t offset_ms);
int64_t WallTimeOffsetMs();
// Milliseconds since 1970-01-01 UTC, offset included.
int64_t WallTimeMs();

}  // namespace platform::clock
