// A formula's compiled form: a flat list of operations over numbered buffers. Numbers live in
// scalar registers, computed once per Calc; series live in bar-sized buffers. Buffer classes say
// who owns the memory: the kernel's bar columns, the kernel's variables, outputs and drawing
// slots, or the root's arena of temporaries, which the compiler reuses as soon as a temporary's
// last reader has run.
//
// Thread safety: immutable after compiling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/function_table.h"

namespace fc {

enum class BarColumn : int32_t { kOpen, kHigh, kLow, kClose, kVol, kAmount, kCount };

enum class RefKind : uint8_t {
  kNone,
  kScalar,   // a scalar register
  kColumn,   // a bar column of the kernel
  kKernel,   // a kernel-owned float buffer (variables, outputs, number drawing slots)
  kTemp,     // a float buffer of the root's arena
  kText,     // a 256-byte constant text of the program
  kKernelBytes,  // a kernel-owned byte buffer: text slots and per-bar texts
  kTempBytes,    // a per-bar text of the root's arena (256 bytes per bar)
};

struct Ref {
  RefKind kind = RefKind::kNone;
  int32_t index = 0;
  bool IsScalar() const { return kind == RefKind::kScalar; }
  bool IsSeries() const {
    return kind == RefKind::kColumn || kind == RefKind::kKernel || kind == RefKind::kTemp;
  }
};

enum class OpCode : uint8_t {
  kParam,      // scalar[dst] = clamped parameter a.index
  kUnary,      // dst = op(a)
  kBinary,     // dst = a op b
  kIf,         // dst = IF(a, b, c)
  kCall,       // a plug-in call
  kOutput,     // kernel buffer dst = a, broadcast and with NaN/Inf made invalid
  kCopy,       // kernel buffer dst = a, as it is
  kCopyBytes,  // kernel per-bar text dst = per-bar text a
};

enum class Operator : uint8_t {
  kNeg, kNot, kAdd, kSub, kMul, kDiv, kEq, kNe, kLt, kLe, kGt, kGe, kAnd, kOr
};

struct CallArg {
  Ref value;           // what the formula passes
  char want = '2';     // the row's argument kind: '0' '1' '2' 'B' 'X'
  Ref staging;         // a temp the value is broadcast, copied or repeated into, or kNone
};

struct CallSite {
  const FunctionRow* row = nullptr;
  std::vector<CallArg> args;  // the written arguments
  int32_t nargs = 0;          // pointers passed: written ones, then null up to this count
  Ref out;                    // the result buffer (for drawing rows: unused)
  std::vector<Ref> slots;     // drawing rows: one slot per written argument
  std::vector<char> slot_kinds;
  std::string label;          // "file:line:col NAME", for errors
};

struct Operation {
  OpCode code = OpCode::kUnary;
  Operator op = Operator::kNeg;
  Ref dst, a, b, c;
  int32_t call = -1;  // index into calls
};

struct CompiledOutput {
  OutputRecord record{};  // values and args left for the kernel to point
  Ref values;             // kernel buffer the values end in
  int32_t call = -1;      // drawing statements: their call
};

struct CompiledFormula {
  std::vector<Operation> ops;
  std::vector<CallSite> calls;
  std::vector<CompiledOutput> outputs;
  std::vector<float> scalar_init;  // folded literals; registers past them start invalid
  int32_t scalar_count = 0;
  int32_t kernel_buffers = 0;      // bar-sized float buffers the kernel owns
  int32_t temp_buffers = 0;        // bar-sized float buffers of the arena at once
  std::vector<int32_t> kernel_byte_slots;  // per kernel byte buffer: 256 or 256 per bar (-1)
  int32_t temp_byte_buffers = 0;   // per-bar texts of the arena at once
  std::vector<std::string> texts;  // 256-byte zero-padded constants
};

}  // namespace fc
