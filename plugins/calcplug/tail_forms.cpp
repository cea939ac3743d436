#include "plugins/calcplug/tail_forms.h"

#include "plugins/calcplug/calc_functions.h"

namespace calcplug {

namespace {

using TailImpl = int32_t (*)(fc::CalcKernelContext*, void*, void* const*, int32_t, fc::TailState*,
                             int32_t);

// As FunctionGuard: a call that cannot be served, or a throw, writes nothing and asks for the
// whole run.
template <TailImpl F, int kArgs>
int32_t TailGuard(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs,
                  fc::TailState* state, int32_t phase) {
  if (!ctx || !out || !state || !args || nargs < kArgs) return 0;
  if (phase != fc::kTailWhole && phase != fc::kTailNewest) return 0;
  for (int i = 0; i < kArgs; ++i) {
    if (!args[i]) return 0;
  }
  try {
    return F(ctx, out, args, nargs, state, phase);
  } catch (...) {
    return 0;
  }
}

// The function each form belongs to is the one the table registers, guard included.
#define TAIL_FORM(function, tail, args) {&FunctionGuard<&function, args>, &TailGuard<&tail, args>},

const fc::TailFormRecord kForms[] = {
    TAIL_FORM(CalcMA, TailMA, 2)
    TAIL_FORM(CalcEMA, TailEMA, 2)
    TAIL_FORM(CalcSMA, TailSMA, 3)
    TAIL_FORM(CalcSUM, TailSUM, 2)
    TAIL_FORM(CalcREF, TailREF, 2)
    TAIL_FORM(CalcCOUNT, TailCOUNT, 2)
    TAIL_FORM(CalcHHV, TailHHV, 2)
    TAIL_FORM(CalcLLV, TailLLV, 2)
    TAIL_FORM(CalcSAR, TailSAR, 3)
    TAIL_FORM(CalcStd, TailStd, 2)
    TAIL_FORM(CalcSTD, TailSTD, 2)
    {nullptr, nullptr},
};

#undef TAIL_FORM

}  // namespace

const fc::TailFormRecord* TailForms() { return kForms; }

}  // namespace calcplug
