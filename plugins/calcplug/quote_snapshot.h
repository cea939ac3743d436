// The security's current quote and order book, asked of the kernel once per call.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// Asks the context's data function for the snapshot of the context's security. False when the
// context has no data function (nothing is asked); after a refused or empty answer `snapshot`
// is zeroed.
// `answer`, when given, receives the data function's answer (-1 when nothing was asked).
bool FetchQuoteSnapshot(const fc::CalcKernelContext* ctx, fc::QuoteSnapshot* snapshot,
                        int32_t* answer = nullptr);

}  // namespace calcplug
