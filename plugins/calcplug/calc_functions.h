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

// Drawing rows: arguments copied into the kernel's output block.
CALCPLUG_DECLARE(CalcPLOYLINE)
CALCPLUG_DECLARE(CalcDRAWLINE)
CALCPLUG_DECLARE(CalcSTICKLINE3DEX)
CALCPLUG_DECLARE(CalcDRAWKLINE)
CALCPLUG_DECLARE(CalcDRAWNUMBER_FIX)
CALCPLUG_DECLARE(CalcDRAWTEXT)
CALCPLUG_DECLARE(CalcDRAWTEXTEX)
CALCPLUG_DECLARE(CalcDRAWBMP)
CALCPLUG_DECLARE(CalcDRAWGBK)
CALCPLUG_DECLARE(CalcDRAWGBKLAST)
CALCPLUG_DECLARE(CalcDRAWICON)
CALCPLUG_DECLARE(CalcDRAWTEXTABS)
CALCPLUG_DECLARE(CalcDRAWSL)
CALCPLUG_DECLARE(CalcSTRIP)
CALCPLUG_DECLARE(CalcFILLBACK)
CALCPLUG_DECLARE(CalcFILLALLBACK)
CALCPLUG_DECLARE(CalcFILLRGN)
CALCPLUG_DECLARE(CalcRGB)
CALCPLUG_DECLARE(CalcDRAWRECTREL)

// Number formatting and text joining.
CALCPLUG_DECLARE(CalcNUMTOSTR)
CALCPLUG_DECLARE(CalcVAR2STR)
CALCPLUG_DECLARE(CalcVARCAT)
CALCPLUG_DECLARE(CalcTOCONST)

// Market-extension series read from files beside the program.
CALCPLUG_DECLARE(CalcINDEXDPD)
CALCPLUG_DECLARE(CalcDPTZ1)
CALCPLUG_DECLARE(CalcDPTZ2)
CALCPLUG_DECLARE(CalcDPTZ3)
CALCPLUG_DECLARE(CalcDPTZ4)

// Zig-zag, peaks and troughs.
CALCPLUG_DECLARE(CalcZIG)
CALCPLUG_DECLARE(CalcPEAK)
CALCPLUG_DECLARE(CalcPEAKBARS)
CALCPLUG_DECLARE(CalcTROUGH)
CALCPLUG_DECLARE(CalcTROUGHBARS)

// The trade signal.
CALCPLUG_DECLARE(CalcSELLSHORT)

// Chip distribution.
CALCPLUG_DECLARE(CalcCOST)
CALCPLUG_DECLARE(CalcWINNER)
CALCPLUG_DECLARE(CalcLWINNER)
CALCPLUG_DECLARE(CalcPWINNER)
CALCPLUG_DECLARE(CalcCOSTEX)
CALCPLUG_DECLARE(CalcPPART)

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

// Rows whose trailing arguments may be left out: the kernel passes a null pointer for each, so
// only the leading kRequired must be present and the function checks the rest.
template <void* (*F)(fc::CalcKernelContext*, void*, void* const*, int32_t), int kRequired>
void* OptionalTailGuard(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  if (!ctx || !out || nargs < kRequired || (nargs > 0 && !args)) return out;
  for (int i = 0; i < kRequired; ++i) {
    if (!args[i]) return out;
  }
  try {
    return F(ctx, out, args, nargs);
  } catch (...) {
    return out;
  }
}

template <>
inline void* FunctionGuard<&CalcDRAWICON, 4>(fc::CalcKernelContext* ctx, void* out,
                                             void* const* args, int32_t nargs) {
  return OptionalTailGuard<&CalcDRAWICON, 3>(ctx, out, args, nargs);
}
template <>
inline void* FunctionGuard<&CalcFILLRGN, 32>(fc::CalcKernelContext* ctx, void* out,
                                             void* const* args, int32_t nargs) {
  return OptionalTailGuard<&CalcFILLRGN, 2>(ctx, out, args, nargs);
}
template <>
inline void* FunctionGuard<&CalcSELLSHORT, 1>(fc::CalcKernelContext* ctx, void* out,
                                              void* const* args, int32_t nargs) {
  return OptionalTailGuard<&CalcSELLSHORT, 0>(ctx, out, args, nargs);
}

}  // namespace calcplug
