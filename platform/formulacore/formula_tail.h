// What a kernel needs to recompute only the newest bars of a formula after a tick: a copy of
// the compiled program in which every temporary value has a buffer of its own (the compiler
// shares temporaries between statements, so after a run a buffer holds only its last value),
// so that the bars a tick leaves alone keep the values of the run before; and, per call,
// whether its row reads its arguments at the bar it writes only, so that a tick's bars can be
// computed on their own.
//
// A tail run computes the element-wise operations and the per-bar rows over the changed bars
// only and runs every other row over all bars, then checks that row's unchanged bars against
// the run before: a row that looks ahead, or reads the newest bar for every bar, changes them,
// and the kernel then runs the whole formula instead. The result is the whole run's, bit for bit.
//
// Thread safety: immutable once planned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/formula_program.h"

namespace fc {

struct TailPlan {
  // False: the formula always runs whole (per-bar texts, or a kernel buffer written twice).
  bool eligible = false;
  CompiledFormula program;          // the bound one with a buffer per temporary value
  std::vector<uint8_t> per_bar;     // per call: 1 when its row reads only the bar it writes
};

// Rows of the plug-in whose value at a bar reads their arguments at that bar only.
bool IsPerBarRow(const std::string& name);

// The plan of a compiled program; never fails (an ineligible plan runs whole).
TailPlan PlanTail(const CompiledFormula& program);

}  // namespace fc
