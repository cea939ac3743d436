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

// Maths, whole numbers, intervals and per-bar selection.
CALCPLUG_DECLARE(CalcSQRT)
CALCPLUG_DECLARE(CalcEXP)
CALCPLUG_DECLARE(CalcLOG)
CALCPLUG_DECLARE(CalcLOG10)
CALCPLUG_DECLARE(CalcABS)
CALCPLUG_DECLARE(CalcACOS)
CALCPLUG_DECLARE(CalcASIN)
CALCPLUG_DECLARE(CalcATAN)
CALCPLUG_DECLARE(CalcCOS)
CALCPLUG_DECLARE(CalcCOSH)
CALCPLUG_DECLARE(CalcSIN)
CALCPLUG_DECLARE(CalcSINH)
CALCPLUG_DECLARE(CalcTAN)
CALCPLUG_DECLARE(CalcTANH)
CALCPLUG_DECLARE(CalcPOW)
CALCPLUG_DECLARE(CalcFMOD)
CALCPLUG_DECLARE(CalcSGN)
CALCPLUG_DECLARE(CalcREVERSE)
CALCPLUG_DECLARE(CalcCEILING)
CALCPLUG_DECLARE(CalcFLOOR)
CALCPLUG_DECLARE(CalcINTPART)
CALCPLUG_DECLARE(CalcBETWEEN)
CALCPLUG_DECLARE(CalcRANGE)
CALCPLUG_DECLARE(CalcMAX)
CALCPLUG_DECLARE(CalcMIN)
CALCPLUG_DECLARE(CalcIFF)
CALCPLUG_DECLARE(CalcIFN)

// Extremes and crossings.
CALCPLUG_DECLARE(CalcHHV)
CALCPLUG_DECLARE(CalcLLV)
CALCPLUG_DECLARE(CalcHHVBARS)
CALCPLUG_DECLARE(CalcLLVBARS)
CALCPLUG_DECLARE(CalcCROSS)
CALCPLUG_DECLARE(CalcLONGCROSS)

// Dispersion and the least-squares line.
CALCPLUG_DECLARE(CalcAVEDEV)
CALCPLUG_DECLARE(CalcStd)
CALCPLUG_DECLARE(CalcSTD)
CALCPLUG_DECLARE(CalcSTDP)
CALCPLUG_DECLARE(CalcVAR)
CALCPLUG_DECLARE(CalcVARP)
CALCPLUG_DECLARE(CalcDEVSQ)
CALCPLUG_DECLARE(CalcSLOPE)
CALCPLUG_DECLARE(CalcFORCAST)

// Bar conditions, the date reference and the empty series.
CALCPLUG_DECLARE(CalcUPNDAY)
CALCPLUG_DECLARE(CalcDOWNNDAY)
CALCPLUG_DECLARE(CalcNDAY)
CALCPLUG_DECLARE(CalcEXIST)
CALCPLUG_DECLARE(CalcEVERY)
CALCPLUG_DECLARE(CalcLAST)
CALCPLUG_DECLARE(CalcREFDATE)
CALCPLUG_DECLARE(CalcDRAWNULL)

// Signal filters.
CALCPLUG_DECLARE(CalcFILTER)
CALCPLUG_DECLARE(CalcFILTERX)
CALCPLUG_DECLARE(CalcTFILTER)

// The parabolic stop.
CALCPLUG_DECLARE(CalcSAR)
CALCPLUG_DECLARE(CalcSARTURN)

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
