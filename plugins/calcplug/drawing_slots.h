// Copying one argument into one slot of a drawing row's output block.
#pragma once

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

inline constexpr char kSlotSeries = '2', kSlotNumber = '0', kSlotText = '1', kSlotBarText = 'B';

// Series: bar count floats; number: element 0 bit for bit; text: at most 256 bytes, the rest
// of the slot zeroed; per-bar text: 256 bytes per bar. Nothing when either pointer is null.
void CopySlot(const fc::CalcKernelContext* ctx, void* slot, const void* arg, char kind);

}  // namespace calcplug
