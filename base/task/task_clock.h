// The clock that delayed tasks are measured against, in microseconds. Both functions read the
// process tick counter (timeGetTime, 32-bit milliseconds) and extend it past its wrap to 64 bits.
//
// NowMicros is monotonic on purpose: setting the wall clock back or forward does not move it,
// so a delayed task never stalls or fires early because the system time changed.
//
// Thread safety: callable from any thread. Stays correct while it is called at least once
// every 49.7 days (each loop's pump calls it far more often).
#pragma once

#include <cstdint>

namespace async_task {

int64_t TickMicros();
int64_t NowMicros();

}  // namespace async_task
