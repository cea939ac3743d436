#include "platform/formulacore/formula_evaluator.h"

#include <cmath>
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

// Branch-free, so the loops below vectorise: the result is computed and then replaced by the
// invalid value where an operand is invalid.
template <Operator kOp>
inline float ApplyOp(float a, float b) {
  float r = 0.0f;
  switch (kOp) {
    case Operator::kNeg: r = -a; break;
    case Operator::kNot: r = a == 0.0f ? 1.0f : 0.0f; break;
    case Operator::kAdd: r = a + b; break;
    case Operator::kSub: r = a - b; break;
    case Operator::kMul: r = a * b; break;
    case Operator::kDiv: r = b == 0.0f ? 0.0f : a / (b == 0.0f ? 1.0f : b); break;
    case Operator::kEq: r = a == b ? 1.0f : 0.0f; break;
    case Operator::kNe: r = a != b ? 1.0f : 0.0f; break;
    case Operator::kLt: r = a < b ? 1.0f : 0.0f; break;
    case Operator::kLe: r = a <= b ? 1.0f : 0.0f; break;
    case Operator::kGt: r = a > b ? 1.0f : 0.0f; break;
    case Operator::kGe: r = a >= b ? 1.0f : 0.0f; break;
    case Operator::kAnd: r = a != 0.0f && b != 0.0f ? 1.0f : 0.0f; break;
    case Operator::kOr: r = a != 0.0f || b != 0.0f ? 1.0f : 0.0f; break;
  }
  const bool invalid = (Bits(a) == kInvalidBits) | (Bits(b) == kInvalidBits);
  return invalid ? kInvalid : r;
}

// One loop per operator and operand shape, so the operator is chosen once per run and not once
// per bar. A null operand pointer stands for the scalar beside it.
template <Operator kOp>
void OpLoop(float* d, const float* a, float as, const float* b, float bs, int32_t n) {
  if (a && b) {
    for (int32_t i = 0; i < n; ++i) d[i] = ApplyOp<kOp>(a[i], b[i]);
  } else if (a) {
    for (int32_t i = 0; i < n; ++i) d[i] = ApplyOp<kOp>(a[i], bs);
  } else if (b) {
    for (int32_t i = 0; i < n; ++i) d[i] = ApplyOp<kOp>(as, b[i]);
  } else {
    const float v = ApplyOp<kOp>(as, bs);
    for (int32_t i = 0; i < n; ++i) d[i] = v;
  }
}

void RunOp(Operator op, float* d, const float* a, float as, const float* b, float bs, int32_t n) {
  switch (op) {
#define QRVL_OP_CASE(name) \
  case Operator::name: return OpLoop<Operator::name>(d, a, as, b, bs, n);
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

inline float ChooseIf(float c, float a, float b) {
  const float r = c != 0.0f ? a : b;
  return Bits(c) == kInvalidBits ? kInvalid : r;
}

template <typename F>
void ForBars(int32_t bars, F f) {
  for (int32_t i = 0; i < bars; ++i) f(i);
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

  void Unary(const Operation& o) {
    if (o.dst.IsScalar()) {
      b_.scalars[o.dst.index] = Apply(o.op, Scalar(o.a), 0.0f);
      return;
    }
    RunOp(o.op, Series(o.dst), Series(o.a), 0.0f, nullptr, 0.0f, b_.bars);
  }

  void Binary(const Operation& o) {
    if (o.dst.IsScalar()) {
      b_.scalars[o.dst.index] = Apply(o.op, Scalar(o.a), Scalar(o.b));
      return;
    }
    RunOp(o.op, Series(o.dst), o.a.IsScalar() ? nullptr : Series(o.a),
          o.a.IsScalar() ? Scalar(o.a) : 0.0f, o.b.IsScalar() ? nullptr : Series(o.b),
          o.b.IsScalar() ? Scalar(o.b) : 0.0f, b_.bars);
  }


  void If(const Operation& o) {
    if (o.dst.IsScalar()) {
      b_.scalars[o.dst.index] = ChooseIf(Scalar(o.a), Scalar(o.b), Scalar(o.c));
      return;
    }
    // A scalar operand is read with step 0, so one loop serves every shape.
    float* d = Series(o.dst);
    const float* c = o.a.IsScalar() ? &b_.scalars[o.a.index] : Series(o.a);
    const float* a = o.b.IsScalar() ? &b_.scalars[o.b.index] : Series(o.b);
    const float* b = o.c.IsScalar() ? &b_.scalars[o.c.index] : Series(o.c);
    const size_t sc = o.a.IsScalar() ? 0 : 1, sa = o.b.IsScalar() ? 0 : 1,
                 sb = o.c.IsScalar() ? 0 : 1;
    for (int32_t i = 0; i < b_.bars; ++i) {
      const size_t k = static_cast<size_t>(i);
      d[i] = ChooseIf(c[k * sc], a[k * sa], b[k * sb]);
    }
  }

  void Output(const Operation& o, bool sanitize) {
    float* d = Series(o.dst);
    if (o.a.IsScalar()) {
      float v = Scalar(o.a);
      if (sanitize && !IsInvalid(v) && !std::isfinite(v)) v = kInvalid;
      ForBars(b_.bars, [&](int32_t i) { d[i] = v; });
      return;
    }
    const float* a = Series(o.a);
    if (!sanitize) {
      if (b_.bars > 0) std::memcpy(d, a, sizeof(float) * static_cast<size_t>(b_.bars));
      return;
    }
    for (int32_t i = 0; i < b_.bars; ++i) {
      const float v = a[i];
      d[i] = std::isfinite(v) ? v : kInvalid;  // the invalid pattern is a finite number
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
    for (const Operation& o : p_.ops) {
      switch (o.code) {
        case OpCode::kParam: break;
        case OpCode::kUnary: Unary(o); break;
        case OpCode::kBinary: Binary(o); break;
        case OpCode::kIf: If(o); break;
        case OpCode::kOutput: Output(o, true); break;
        case OpCode::kCopy: Output(o, false); break;
        case OpCode::kCopyBytes:
          std::memcpy(Bytes(o.dst), Bytes(o.a), BarTextBytes(b_.stride));
          break;
        case OpCode::kCall:
          if (!Call(o, error)) return false;
          break;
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
