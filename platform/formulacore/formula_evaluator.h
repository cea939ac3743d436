// Runs a compiled formula over one kernel's bars: the operators and IF over whole series
// (formula_series_ops.h), plug-in calls with their arguments marshalled as the plug-in interface
// asks, and the outputs copied into the kernel's buffers. Every buffer is sized by the caller;
// the run itself allocates nothing.
//
// Thread safety: the root's thread only (the arena is shared by all kernels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/formula_program.h"

namespace fc {

struct RunBuffers {
  CalcKernelContext* ctx = nullptr;
  int32_t bars = 0;
  int32_t stride = 1;                 // floats per buffer: bars, at least 1
  float* scalars = nullptr;           // scalar_count, parameters first
  const float* columns = nullptr;     // BarColumn::kCount buffers
  float* kernel = nullptr;            // kernel_buffers buffers
  char* const* kernel_bytes = nullptr;  // one per kernel byte slot
  float* temps = nullptr;             // temp_buffers buffers
  char* temp_bytes = nullptr;         // temp_byte_buffers per-bar texts
  char* zero_text = nullptr;          // a 256-byte slot of zeros
  const char* const* texts = nullptr;   // the program's constants
  // Per call, for rows with a newest-bar form (calc_abi.h): the state a whole run keeps and
  // whether it serves a tail run. Null: the rows' own functions run, and no state is kept.
  TailState* tail_states = nullptr;
  uint8_t* tail_ready = nullptr;
};

// False, with the reason, when a plug-in function throws; the outputs are then partial.
bool RunFormula(const CompiledFormula& program, const RunBuffers& buffers, std::string* error);

// A run over bars [from, bars) of buffers that hold the run before over the same bars before
// `from` (a tail plan's program, formula_tail.h): element-wise operations and the calls marked
// in `per_bar` go over those bars only, every other call over all bars, after which its bars
// before `from` must hold what they held. When one does not, false with `*whole` set: the
// buffers are then partial and the caller runs the whole formula. `scratch` keeps the bars a
// call is checked against. A row with a newest-bar form whose state is ready computes the
// newest bar alone from it (from must then be the newest bar); `*newest` counts those calls.
bool RunFormulaTail(const CompiledFormula& program, const RunBuffers& buffers,
                    const std::vector<uint8_t>& per_bar, int32_t from,
                    std::vector<float>* scratch, bool* whole, int32_t* newest,
                    std::string* error);

// Floats per buffer. Some rows write a fixed count whatever the bars (DRAWRECTREL's five
// elements), so no buffer is shorter than that, even over one bar or none.
inline constexpr int32_t kMinBufferFloats = 8;
inline int32_t BufferStride(int32_t bars) {
  return bars > kMinBufferFloats ? bars : kMinBufferFloats;
}

// The 'B' bytes of one per-bar text buffer.
inline size_t BarTextBytes(int32_t stride) { return static_cast<size_t>(stride) * kTextBytes; }

}  // namespace fc

namespace fc {
// Test runs turn this on: every call of a row without writes_args then checksums its arguments
// and fails the Calc when one changed.
void SetArgumentWriteChecks(bool on);
}  // namespace fc
