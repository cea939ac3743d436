// The running rows' newest-bar forms (calc_abi.h): after a whole run that kept a row's state,
// a tick of the newest bar is computed from that state and the newest elements alone, with the
// bits the whole run gives. Each form's whole phase is its row's own run.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

#define CALCPLUG_DECLARE_TAIL(name)                                                  \
  int32_t name(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs, \
               fc::TailState* state, int32_t phase);

CALCPLUG_DECLARE_TAIL(TailMA)
CALCPLUG_DECLARE_TAIL(TailEMA)
CALCPLUG_DECLARE_TAIL(TailSMA)
CALCPLUG_DECLARE_TAIL(TailSUM)
CALCPLUG_DECLARE_TAIL(TailREF)
CALCPLUG_DECLARE_TAIL(TailCOUNT)
CALCPLUG_DECLARE_TAIL(TailHHV)
CALCPLUG_DECLARE_TAIL(TailLLV)
CALCPLUG_DECLARE_TAIL(TailSAR)
CALCPLUG_DECLARE_TAIL(TailStd)
CALCPLUG_DECLARE_TAIL(TailSTD)

#undef CALCPLUG_DECLARE_TAIL

// The forms, each beside the guarded function its rows register, then one all-null record.
const fc::TailFormRecord* TailForms();

}  // namespace calcplug
