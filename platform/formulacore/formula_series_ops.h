// The element-wise operations of a compiled formula (operators, IF, output copies) over whole
// series. A run of them goes chunk by chunk of bars, every operation over one chunk before the
// next, so the series they hand along stay in the L1 cache; inside a chunk the bars go several
// at a time in vector registers, with a scalar tail. The rules are those of single numbers:
// an invalid operand gives invalid, x/0 is 0, comparisons and logic give 1 or 0, and outputs
// turn NaN and the infinities into invalid.
//
// Thread safety: pure; callers keep the buffers to themselves while it runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/formulacore/formula_evaluator.h"
#include "platform/formulacore/formula_program.h"

namespace fc {

// The float buffer a series reference names, or null for any other reference.
inline float* SeriesBuffer(const RunBuffers& b, Ref r) {
  const size_t at = static_cast<size_t>(r.index) * static_cast<size_t>(b.stride);
  switch (r.kind) {
    case RefKind::kColumn: return const_cast<float*>(b.columns) + at;
    case RefKind::kKernel: return b.kernel + at;
    case RefKind::kTemp: return b.temps + at;
    default: return nullptr;
  }
}

// Whether an operation's result at a bar reads its operands at that bar only, so that a run of
// such operations may go chunk by chunk without changing any result.
bool IsSeriesOp(const Operation& o);

// Runs ops[0, count), each one for which IsSeriesOp holds, over b.bars bars.
void RunSeriesOps(const Operation* ops, size_t count, const RunBuffers& b);

// Whether the wide loops may run where the processor has them (the default). Tests turn them
// off to cover the baseline loops on machines that have the wide ones.
void AllowWideSeriesOps(bool allowed);

// The same rules for numbers.
float ApplyOperator(Operator op, float a, float b);
float ChooseIf(float c, float a, float b);
float SanitizedOutput(float v);

}  // namespace fc
