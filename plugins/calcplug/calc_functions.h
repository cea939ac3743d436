// The formula functions, each of the kernel's calling form: context, output, argument pointers
// in signature order, argument count; each returns its output and writes only the bars it
// computes. None throws: FunctionGuard wraps every one the table hands out.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

#define CALCPLUG_DECLARE(name) \
  void* name(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs);

// Moving averages.
CALCPLUG_DECLARE(CalcSMA)
CALCPLUG_DECLARE(CalcEMA)
CALCPLUG_DECLARE(CalcMA)
CALCPLUG_DECLARE(CalcXMA)
CALCPLUG_DECLARE(CalcDJRJ)
CALCPLUG_DECLARE(CalcWMA)
CALCPLUG_DECLARE(CalcMEMA)
CALCPLUG_DECLARE(CalcEXPMEMA)
CALCPLUG_DECLARE(CalcDMA)

// Bar counting and references.
CALCPLUG_DECLARE(CalcBACKSET)
CALCPLUG_DECLARE(CalcTOTALBARSCOUNT)
CALCPLUG_DECLARE(CalcBARSCOUNT)
CALCPLUG_DECLARE(CalcCURRBARSCOUNT)
CALCPLUG_DECLARE(CalcBARSLAST)
CALCPLUG_DECLARE(CalcBARSSINCE)
CALCPLUG_DECLARE(CalcBARPOS)
CALCPLUG_DECLARE(CalcISLASTBAR)
CALCPLUG_DECLARE(CalcSYSPARAM)
CALCPLUG_DECLARE(CalcCOUNT)
CALCPLUG_DECLARE(CalcREF)
CALCPLUG_DECLARE(CalcSUM)
CALCPLUG_DECLARE(CalcSUMBARS)

// Calendar fields, wall clock, period and security kind.
CALCPLUG_DECLARE(CalcDATE)
CALCPLUG_DECLARE(CalcYEAR)
CALCPLUG_DECLARE(CalcMONTH)
CALCPLUG_DECLARE(CalcDAY)
CALCPLUG_DECLARE(CalcWEEKDAY)
CALCPLUG_DECLARE(CalcTIME)
CALCPLUG_DECLARE(CalcHOUR)
CALCPLUG_DECLARE(CalcMINUTE)
CALCPLUG_DECLARE(CalcCURRENTDATE)
CALCPLUG_DECLARE(CalcFROMOPEN)
CALCPLUG_DECLARE(CalcPERIOD)
CALCPLUG_DECLARE(CalcDATATYPE)
CALCPLUG_DECLARE(CalcSTKTYPE)
CALCPLUG_DECLARE(CalcTradeTime)

// Bar fields and the quote snapshot.
CALCPLUG_DECLARE(CalcOPEN)
CALCPLUG_DECLARE(CalcHIGH)
CALCPLUG_DECLARE(CalcLOW)
CALCPLUG_DECLARE(CalcCLOSE)
CALCPLUG_DECLARE(CalcVOL)
CALCPLUG_DECLARE(CalcAmount)
CALCPLUG_DECLARE(CalcSYS_CLEARP)
CALCPLUG_DECLARE(CalcISUP)
CALCPLUG_DECLARE(CalcISDOWN)
CALCPLUG_DECLARE(CalcISEQUAL)
CALCPLUG_DECLARE(CalcVOLINSTK)
CALCPLUG_DECLARE(CalcBARSTATUS)
CALCPLUG_DECLARE(CalcISBUYORDER)
CALCPLUG_DECLARE(CalcVOLUNIT)
CALCPLUG_DECLARE(CalcASKPRICE)
CALCPLUG_DECLARE(CalcASKVOL)
CALCPLUG_DECLARE(CalcBIDPRICE)
CALCPLUG_DECLARE(CalcBIDVOL)
CALCPLUG_DECLARE(CalcBUYVOL)

// Financial record and share capital.
CALCPLUG_DECLARE(CalcFINANCE)
CALCPLUG_DECLARE(CalcCAPITAL)

#undef CALCPLUG_DECLARE

// Runs F unless the call cannot be served (no context or output, fewer arguments than F
// reads, a null argument), and turns anything thrown into "nothing written".
template <void* (*F)(fc::CalcKernelContext*, void*, void* const*, int32_t), int kArgs>
void* FunctionGuard(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  if (!ctx || !out || nargs < kArgs || (kArgs > 0 && !args)) return out;
  for (int i = 0; i < kArgs; ++i) {
    if (!args[i]) return out;
  }
  try {
    return F(ctx, out, args, nargs);
  } catch (...) {
    return out;
  }
}

}  // namespace calcplug
