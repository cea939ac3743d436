// Requests to the kernel's data function on behalf of a formula function.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// Asks the context's data function for `count` records of `request` into `out`, for `code` and
// `market` (null code: the context's security), with zero date-times and the context's flag.
// Returns the answer (records written, or -1), or -1 when the context has no data function.
int32_t RequestRecord(const fc::CalcKernelContext* ctx, uint16_t request, void* out,
                      uint32_t count, const char* code = nullptr, uint16_t market = 0,
                      const void* extra = nullptr);

// The same request through the process-wide data function stored at registration; -1 without
// one (nothing is sent).
int32_t RequestThroughSlot(const fc::CalcKernelContext* ctx, uint16_t request, void* out,
                           uint32_t count, const char* code = nullptr, uint16_t market = 0,
                           const void* extra = nullptr);

// How many of `room` records an answer may be read as: none for a refusal (-1) or an empty
// answer, never more than the room asked for whatever count the host claims.
int32_t RecordsWritten(int32_t answer, int32_t room);

// Fills `out` (one pair per bar, zeroed first) with the share capital on each bar's date. For an
// index, without bars or on a refused answer returns false with nothing asked or nothing usable;
// otherwise true when the first pair holds both figures. `records` receives how many pairs the
// host wrote, limited to the bar count; no pair from there on may be read as data.
bool LoadCapitalSeries(const fc::CalcKernelContext* ctx, fc::CapitalPair* out, int32_t* records);

}  // namespace calcplug
