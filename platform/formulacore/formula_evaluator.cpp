#include "platform/formulacore/formula_evaluator.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

float InvalidValue() {
  float v;
  std::memcpy(&v, &kInvalidBits, 4);
  return v;
}
const float kInvalid = InvalidValue();

inline uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// Eight bars at a time in the operator loops. The GNU vector types leave the choice of
// instructions to the compiler (two SSE registers on the x86-64 baseline, one AVX register where
// enabled) and do not depend on the optimiser's cost model to vectorise.
constexpr int32_t kLanes = 4;
typedef float VecF __attribute__((vector_size(kLanes * sizeof(float))));
typedef int32_t VecI __attribute__((vector_size(kLanes * sizeof(float))));

inline VecF Load(const float* p) {
  VecF v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(float* p, VecF v) { std::memcpy(p, &v, sizeof v); }
inline VecF Splat(float x) { return VecF{} + x; }
inline VecI AsInt(VecF v) {
  VecI r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}
inline VecF AsFloat(VecI v) {
  VecF r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}
// Where mask (all ones or all zeros per lane) is set, x; elsewhere y.
inline VecF Select(VecI mask, VecF x, VecF y) {
  return AsFloat((mask & AsInt(x)) | (~mask & AsInt(y)));
}
inline VecI InvalidMask(VecF v) { return AsInt(v) == static_cast<int32_t>(kInvalidBits); }

// A comparison gives 1 or 0.
inline VecF Truth(VecI mask) { return AsFloat(mask & AsInt(Splat(1.0f))); }

// The result is computed in every case and then replaced by the invalid value where an operand
// is invalid, so no lane takes a branch. The scalar form below must give the same bits.
template <Operator kOp>
inline VecF ApplyOp(VecF a, VecF b) {
  const VecF zero = Splat(0.0f);
  VecF r = zero;
  switch (kOp) {
    case Operator::kNeg: r = -a; break;
    case Operator::kNot: r = Truth(a == zero); break;
    case Operator::kAdd: r = a + b; break;
    case Operator::kSub: r = a - b; break;
    case Operator::kMul: r = a * b; break;
    case Operator::kDiv: {
      const VecI by_zero = b == zero;
      r = AsFloat(~by_zero & AsInt(a / Select(by_zero, Splat(1.0f), b)));
      break;
    }
    case Operator::kEq: r = Truth(a == b); break;
    case Operator::kNe: r = Truth(a != b); break;
    case Operator::kLt: r = Truth(a < b); break;
    case Operator::kLe: r = Truth(a <= b); break;
    case Operator::kGt: r = Truth(a > b); break;
    case Operator::kGe: r = Truth(a >= b); break;
    case Operator::kAnd: r = Truth((a != zero) & (b != zero)); break;
    case Operator::kOr: r = Truth((a != zero) | (b != zero)); break;
  }
  return Select(InvalidMask(a) | InvalidMask(b), Splat(kInvalid), r);
}

template <Operator kOp>
inline float ApplyOp(float a, float b) {
  float r = 0.0f;
  switch (kOp) {
    case Operator::kNeg: r = -a; break;
    case Operator::kNot: r = a == 0.0f ? 1.0f : 0.0f; break;
    case Operator::kAdd: r = a + b; break;
    case Operator::kSub: r = a - b; break;
    case Operator::kMul: r = a * b; break;
    case Operator::kDiv: r = b == 0.0f ? 0.0f : a / b; break;
    case Operator::kEq: r = a == b ? 1.0f : 0.0f; break;
    case Operator::kNe: r = a != b ? 1.0f : 0.0f; break;
    case Operator::kLt: r = a < b ? 1.0f : 0.0f; break;
    case Operator::kLe: r = a <= b ? 1.0f : 0.0f; break;
    case Operator::kGt: r = a > b ? 1.0f : 0.0f; break;
    case Operator::kGe: r = a >= b ? 1.0f : 0.0f; break;
    case Operator::kAnd: r = a != 0.0f && b != 0.0f ? 1.0f : 0.0f; break;
    case Operator::kOr: r = a != 0.0f || b != 0.0f ? 1.0f : 0.0f; break;
  }
  const bool invalid = Bits(a) == kInvalidBits || Bits(b) == kInvalidBits;
  return invalid ? kInvalid : r;
}

inline VecF ChooseIf(VecF c, VecF a, VecF b) {
  return Select(InvalidMask(c), Splat(kInvalid), Select(c != Splat(0.0f), a, b));
}

inline float ChooseIf(float c, float a, float b) {
  const float r = c != 0.0f ? a : b;
  return Bits(c) == kInvalidBits ? kInvalid : r;
}

// NaN and the infinities have every exponent bit set; the invalid pattern does not.
inline VecF Sanitized(VecF v) {
  const VecI all = AsInt(v) & static_cast<int32_t>(0x7F800000);
  return Select(all == static_cast<int32_t>(0x7F800000), Splat(kInvalid), v);
}
inline float Sanitized(float v) {
  return (Bits(v) & 0x7F800000u) == 0x7F800000u ? kInvalid : v;
}

// Element-wise operations run chunk by chunk: every operation of a run of them over one chunk
// of bars before the next chunk, so the series they pass along stay in the L1 cache.
constexpr int32_t kChunk = 256;

// An operand over one chunk: a series, or a scalar read at every bar.
struct SeriesIn {
  const float* p;
  VecF Vec(int32_t i) const { return Load(p + i); }
  float operator[](int32_t i) const { return p[i]; }
};
struct ScalarIn {
  float v;
  VecF Vec(int32_t) const { return Splat(v); }
  float operator[](int32_t) const { return v; }
};

// f(lanes at i) over whole vectors, then g(bar i) over the tail. Each vector is loaded before
// it is stored, so the destination may be one of the operands.
template <typename V, typename S>
inline void Produce(float* d, int32_t n, V vf, S sf) {
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) Store(d + i, vf(i));
  for (; i < n; ++i) d[i] = sf(i);
}

inline void Broadcast(float* d, float v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = v;
}

template <Operator kOp, typename A, typename B>
void OpChunk(float* d, A a, B b, int32_t n) {
  Produce(d, n, [&](int32_t i) { return ApplyOp<kOp>(a.Vec(i), b.Vec(i)); },
          [&](int32_t i) { return ApplyOp<kOp>(a[i], b[i]); });
}

// A null operand pointer stands for the scalar beside it.
template <Operator kOp>
void OpShape(float* d, const float* a, float as, const float* b, float bs, int32_t n) {
  if (a && b) return OpChunk<kOp>(d, SeriesIn{a}, SeriesIn{b}, n);
  if (a) return OpChunk<kOp>(d, SeriesIn{a}, ScalarIn{bs}, n);
  if (b) return OpChunk<kOp>(d, ScalarIn{as}, SeriesIn{b}, n);
  Broadcast(d, ApplyOp<kOp>(as, bs), n);
}

// The operator is chosen once per chunk, not once per bar.
void RunOp(Operator op, float* d, const float* a, float as, const float* b, float bs, int32_t n) {
  switch (op) {
#define QRVL_OP_CASE(name) \
  case Operator::name: return OpShape<Operator::name>(d, a, as, b, bs, n);
    QRVL_OP_CASE(kNeg) QRVL_OP_CASE(kNot) QRVL_OP_CASE(kAdd) QRVL_OP_CASE(kSub)
    QRVL_OP_CASE(kMul) QRVL_OP_CASE(kDiv) QRVL_OP_CASE(kEq) QRVL_OP_CASE(kNe)
    QRVL_OP_CASE(kLt) QRVL_OP_CASE(kLe) QRVL_OP_CASE(kGt) QRVL_OP_CASE(kGe)
    QRVL_OP_CASE(kAnd) QRVL_OP_CASE(kOr)
#undef QRVL_OP_CASE
  }
}

float Apply(Operator op, float a, float b) {
  float d;
  RunOp(op, &d, nullptr, a, nullptr, b, 1);
  return d;
}

template <typename C, typename A, typename B>
void IfChunk(float* d, C c, A a, B b, int32_t n) {
  Produce(d, n, [&](int32_t i) { return ChooseIf(c.Vec(i), a.Vec(i), b.Vec(i)); },
          [&](int32_t i) { return ChooseIf(c[i], a[i], b[i]); });
}

template <typename C, typename A>
void IfShape3(float* d, C c, A a, const float* b, float bs, int32_t n) {
  if (b) return IfChunk(d, c, a, SeriesIn{b}, n);
  IfChunk(d, c, a, ScalarIn{bs}, n);
}

template <typename C>
void IfShape2(float* d, C c, const float* a, float as, const float* b, float bs, int32_t n) {
  if (a) return IfShape3(d, c, SeriesIn{a}, b, bs, n);
  IfShape3(d, c, ScalarIn{as}, b, bs, n);
}

// As RunOp, a null operand pointer stands for the scalar beside it.
void RunIf(float* d, const float* c, float cs, const float* a, float as, const float* b, float bs,
           int32_t n) {
  if (c) return IfShape2(d, SeriesIn{c}, a, as, b, bs, n);
  IfShape2(d, ScalarIn{cs}, a, as, b, bs, n);
}

void RunSanitize(float* d, const float* a, int32_t n) {
  const SeriesIn in{a};
  Produce(d, n, [&](int32_t i) { return Sanitized(in.Vec(i)); },
          [&](int32_t i) { return Sanitized(in[i]); });
}

uint64_t Checksum(const void* p, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

bool g_check_argument_writes = false;

class Runner {
 public:
  Runner(const CompiledFormula& p, const RunBuffers& b) : p_(p), b_(b) {}

  float* Series(Ref r) const {
    const size_t at = static_cast<size_t>(r.index) * static_cast<size_t>(b_.stride);
    switch (r.kind) {
      case RefKind::kColumn: return const_cast<float*>(b_.columns) + at;
      case RefKind::kKernel: return b_.kernel + at;
      case RefKind::kTemp: return b_.temps + at;
      default: return nullptr;
    }
  }
  char* Bytes(Ref r) const {
    switch (r.kind) {
      case RefKind::kText: return const_cast<char*>(b_.texts[r.index]);
      case RefKind::kKernelBytes: return b_.kernel_bytes[r.index];
      case RefKind::kTempBytes: return b_.temp_bytes + BarTextBytes(b_.stride) * r.index;
      default: return nullptr;
    }
  }
  float Scalar(Ref r) const { return b_.scalars[r.index]; }

  // Operations on numbers only: run once, never per bar.
  void ScalarOp(const Operation& o) {
    float* d = &b_.scalars[o.dst.index];
    switch (o.code) {
      case OpCode::kUnary: *d = Apply(o.op, Scalar(o.a), 0.0f); break;
      case OpCode::kBinary: *d = Apply(o.op, Scalar(o.a), Scalar(o.b)); break;
      case OpCode::kIf: *d = ChooseIf(Scalar(o.a), Scalar(o.b), Scalar(o.c)); break;
      default: break;
    }
  }

  // Operations whose result at a bar reads their operands at that bar only, so a run of them
  // may go chunk by chunk without changing any result.
  static bool IsElementwise(const Operation& o) {
    switch (o.code) {
      case OpCode::kUnary:
      case OpCode::kBinary:
      case OpCode::kIf: return !o.dst.IsScalar();
      case OpCode::kOutput:
      case OpCode::kCopy: return true;
      default: return false;
    }
  }

  // An operand of one chunk: the series from bar `at`, or null with the scalar in *s.
  const float* Operand(Ref r, int32_t at, float* s) const {
    if (r.IsScalar()) {
      *s = Scalar(r);
      return nullptr;
    }
    *s = 0.0f;
    return r.kind == RefKind::kNone ? nullptr : Series(r) + at;
  }

  void ChunkOp(const Operation& o, int32_t at, int32_t n) {
    float* d = Series(o.dst) + at;
    float as, bs, cs;
    const float* a = Operand(o.a, at, &as);
    switch (o.code) {
      case OpCode::kUnary: return RunOp(o.op, d, a, as, nullptr, 0.0f, n);
      case OpCode::kBinary: {
        const float* b = Operand(o.b, at, &bs);
        return RunOp(o.op, d, a, as, b, bs, n);
      }
      case OpCode::kIf: {
        const float* b = Operand(o.b, at, &bs);
        const float* c = Operand(o.c, at, &cs);
        return RunIf(d, a, as, b, bs, c, cs, n);
      }
      case OpCode::kOutput:
        if (a) return RunSanitize(d, a, n);
        return Broadcast(d, Sanitized(as), n);
      case OpCode::kCopy:
        if (a) {
          std::memcpy(d, a, sizeof(float) * static_cast<size_t>(n));
          return;
        }
        return Broadcast(d, as, n);
      default: return;
    }
  }

  void RunElementwise(size_t first, size_t last) {
    for (int32_t at = 0; at < b_.bars; at += kChunk) {
      const int32_t n = std::min(kChunk, b_.bars - at);
      for (size_t i = first; i < last; ++i) {
        ChunkOp(p_.ops[i], at, n);
      }
    }
  }

  bool Call(const Operation& o, std::string* error) {
    const CallSite& call = p_.calls[static_cast<size_t>(o.call)];
    const FunctionRow& row = *call.row;
    void* args[FunctionTable::kMaxArgs] = {};
    const size_t bar_text = BarTextBytes(b_.stride);
    for (size_t i = 0; i < call.args.size(); ++i) {
      const CallArg& arg = call.args[i];
      if (arg.want == '0' || arg.want == '2') {
        if (arg.staging.kind == RefKind::kNone) {
          args[i] = Series(arg.value);
          continue;
        }
        float* s = Series(arg.staging);
        if (arg.value.IsScalar()) {
          const float v = Scalar(arg.value);
          for (int32_t k = 0; k < b_.stride; ++k) s[k] = v;
        } else {
          std::memcpy(s, Series(arg.value), sizeof(float) * static_cast<size_t>(b_.stride));
        }
        args[i] = s;
      } else if (arg.want == '1') {
        char* text = Bytes(arg.value);
        if (arg.value.kind == RefKind::kTempBytes) {  // a per-bar text gives its last bar
          text = b_.bars > 0 ? text + static_cast<size_t>(b_.bars - 1) * kTextBytes : b_.zero_text;
        }
        args[i] = text;
      } else {  // 'B'
        if (arg.staging.kind == RefKind::kNone) {
          args[i] = Bytes(arg.value);
          continue;
        }
        char* s = Bytes(arg.staging);
        const char* text = Bytes(arg.value);
        for (int32_t k = 0; k < b_.stride; ++k) std::memcpy(s + k * kTextBytes, text, kTextBytes);
        args[i] = s;
      }
    }
    (void)bar_text;

    void* out = nullptr;
    void* slots[kMaxDrawArgs] = {};
    if (!call.slots.empty()) {
      for (size_t i = 0; i < call.slots.size(); ++i) {
        const Ref slot = call.slots[i];
        if (slot.kind == RefKind::kKernel) {
          FillInvalid(Series(slot), b_.stride);
          slots[i] = Series(slot);
        } else {
          char* bytes = Bytes(slot);
          std::memset(bytes, 0, call.slot_kinds[i] == 'B' ? bar_text : kTextBytes);
          slots[i] = bytes;
        }
      }
      out = slots;
    } else if (call.out.kind == RefKind::kTempBytes) {
      out = Bytes(call.out);
      std::memset(out, 0, bar_text);
    } else if (call.out.kind != RefKind::kNone) {
      FillInvalid(Series(call.out), b_.stride);
      out = Series(call.out);
    }

    // Rows that may not write their arguments are watched in test runs, since a write would
    // corrupt the variables and columns later statements read.
    uint64_t sums[FunctionTable::kMaxArgs] = {};
    const bool check = g_check_argument_writes && !row.writes_args;
    if (check) {
      for (size_t i = 0; i < call.args.size(); ++i) sums[i] = Checksum(args[i], ArgBytes(call, i));
    }
    b_.ctx->current_bar = b_.bars - 1;
    b_.ctx->full_calc = 1;
    try {
      row.fn(b_.ctx, out, args, call.nargs);
    } catch (const std::exception& e) {
      *error = call.label + " threw: " + e.what();
      return false;
    } catch (...) {
      *error = call.label + " threw";
      return false;
    }
    if (check) {
      for (size_t i = 0; i < call.args.size(); ++i) {
        if (sums[i] != Checksum(args[i], ArgBytes(call, i))) {
          *error = call.label + FormatText(" wrote its argument %zu", i + 1);
          return false;
        }
      }
    }
    if (o.dst.IsScalar()) {
      b_.scalars[o.dst.index] = b_.bars > 0 ? Series(call.out)[0] : kInvalid;
    }
    return true;
  }

  size_t ArgBytes(const CallSite& call, size_t i) const {
    const char want = call.args[i].want;
    if (want == '1') return kTextBytes;
    if (want == 'B') return BarTextBytes(b_.stride);
    return sizeof(float) * static_cast<size_t>(b_.stride);
  }

  bool Run(std::string* error) {
    const size_t count = p_.ops.size();
    for (size_t i = 0; i < count;) {
      if (IsElementwise(p_.ops[i])) {
        size_t last = i + 1;
        while (last < count && IsElementwise(p_.ops[last])) ++last;
        RunElementwise(i, last);
        i = last;
        continue;
      }
      const Operation& o = p_.ops[i++];
      switch (o.code) {
        case OpCode::kParam: break;
        case OpCode::kUnary:
        case OpCode::kBinary:
        case OpCode::kIf: ScalarOp(o); break;
        case OpCode::kCopyBytes:
          std::memcpy(Bytes(o.dst), Bytes(o.a), BarTextBytes(b_.stride));
          break;
        case OpCode::kCall:
          if (!Call(o, error)) return false;
          break;
        case OpCode::kOutput:
        case OpCode::kCopy: break;  // element-wise, run above
      }
    }
    return true;
  }

 private:
  const CompiledFormula& p_;
  const RunBuffers& b_;
};

}  // namespace

void SetArgumentWriteChecks(bool on) { g_check_argument_writes = on; }

bool RunFormula(const CompiledFormula& program, const RunBuffers& buffers, std::string* error) {
  Runner runner(program, buffers);
  return runner.Run(error);
}

}  // namespace fc
