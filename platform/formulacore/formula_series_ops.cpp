#include "platform/formulacore/formula_series_ops.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Every helper that takes or gives a vector is inlined into the loop that uses it, even in
// unoptimised builds: the wide loop is compiled for AVX2 and the helpers are not, and a vector
// wider than the baseline must never cross a call between the two.
#define QRVL_VEC_INLINE inline __attribute__((always_inline))
#define QRVL_LANE_FN __attribute__((always_inline))

namespace fc {
namespace {

const float kInvalid = InvalidFloat();

inline uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// GNU vector types of L floats: the compiler picks the instructions, so the loops vectorise
// whatever the optimiser's cost model thinks. Four lanes fit the x86-64 baseline (SSE2); eight
// are used only where the processor has AVX2, from code compiled for it.
template <int L>
struct Lanes;
template <>
struct Lanes<4> {
  typedef float F __attribute__((vector_size(16)));
  typedef int32_t I __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
  typedef float F __attribute__((vector_size(32)));
  typedef int32_t I __attribute__((vector_size(32)));
};

template <int L>
struct Vec {
  using F = typename Lanes<L>::F;
  using I = typename Lanes<L>::I;

  static QRVL_VEC_INLINE F Load(const float* p) {
    F v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static QRVL_VEC_INLINE void Store(float* p, F v) { std::memcpy(p, &v, sizeof v); }
  static QRVL_VEC_INLINE F Splat(float x) { return F{} + x; }
  static QRVL_VEC_INLINE I AsInt(F v) {
    I r;
    std::memcpy(&r, &v, sizeof r);
    return r;
  }
  static QRVL_VEC_INLINE F AsFloat(I v) {
    F r;
    std::memcpy(&r, &v, sizeof r);
    return r;
  }
  // Where mask (all ones or all zeros per lane) is set, x; elsewhere y.
  static QRVL_VEC_INLINE F Select(I mask, F x, F y) {
    return AsFloat((mask & AsInt(x)) | (~mask & AsInt(y)));
  }
  static QRVL_VEC_INLINE I InvalidMask(F v) {
    return AsInt(v) == static_cast<int32_t>(kInvalidBits);
  }
  // A comparison gives 1 or 0.
  static QRVL_VEC_INLINE F Truth(I mask) { return AsFloat(mask & AsInt(Splat(1.0f))); }

  // Computed in every case, then replaced by the invalid value where an operand is invalid, so
  // no lane takes a branch. Each case must give the bits of the scalar form below.
  template <Operator kOp>
  static QRVL_VEC_INLINE F Apply(F a, F b) {
    const F zero = Splat(0.0f);
    F r = zero;
    switch (kOp) {
      case Operator::kNeg: r = -a; break;
      case Operator::kNot: r = Truth(a == zero); break;
      case Operator::kAdd: r = a + b; break;
      case Operator::kSub: r = a - b; break;
      case Operator::kMul: r = a * b; break;
      case Operator::kDiv: {
        const I by_zero = b == zero;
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

  static QRVL_VEC_INLINE F ChooseIf(F c, F a, F b) {
    return Select(InvalidMask(c), Splat(kInvalid), Select(c != Splat(0.0f), a, b));
  }

  // NaN and the infinities have every exponent bit set; the invalid pattern does not.
  static QRVL_VEC_INLINE F Sanitized(F v) {
    const I exponent = AsInt(v) & static_cast<int32_t>(0x7F800000);
    return Select(exponent == static_cast<int32_t>(0x7F800000), Splat(kInvalid), v);
  }
};

template <Operator kOp>
QRVL_VEC_INLINE float ApplyScalar(float a, float b) {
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

QRVL_VEC_INLINE float ChooseScalar(float c, float a, float b) {
  const float r = c != 0.0f ? a : b;
  return Bits(c) == kInvalidBits ? kInvalid : r;
}

QRVL_VEC_INLINE float SanitizeScalar(float v) {
  return (Bits(v) & 0x7F800000u) == 0x7F800000u ? kInvalid : v;
}

// An operand over one chunk: a series, or a scalar read at every bar.
template <int L>
struct SeriesIn {
  const float* p;
  QRVL_VEC_INLINE typename Vec<L>::F Lanes(int32_t i) const { return Vec<L>::Load(p + i); }
  QRVL_VEC_INLINE float operator[](int32_t i) const { return p[i]; }
};
template <int L>
struct ScalarIn {
  float v;
  QRVL_VEC_INLINE typename Vec<L>::F Lanes(int32_t) const { return Vec<L>::Splat(v); }
  QRVL_VEC_INLINE float operator[](int32_t) const { return v; }
};

QRVL_VEC_INLINE void Broadcast(float* d, float v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = v;
}

// Where an operation's result goes: its own buffer and, when an output statement takes that
// result straight away, the output's buffer too, made valid there in the same pass.
struct Dst {
  float* d;
  float* out;  // or null
};

// vf(lanes from i) over whole vectors, then sf(bar i) over the tail. Each vector is loaded
// before it is stored, so a destination may be one of the operands.
template <int L, typename V, typename S>
QRVL_VEC_INLINE void Produce(Dst dst, int32_t n, V vf, S sf) {
  float* d = dst.d;
  float* out = dst.out;
  int32_t i = 0;
  if (out) {
    for (; i + L <= n; i += L) {
      const typename Vec<L>::F v = vf(i);
      Vec<L>::Store(d + i, v);
      Vec<L>::Store(out + i, Vec<L>::Sanitized(v));
    }
    for (; i < n; ++i) {
      const float v = sf(i);
      d[i] = v;
      out[i] = SanitizeScalar(v);
    }
    return;
  }
  for (; i + L <= n; i += L) Vec<L>::Store(d + i, vf(i));
  for (; i < n; ++i) d[i] = sf(i);
}

QRVL_VEC_INLINE void Broadcast(Dst dst, float v, int32_t n) {
  Broadcast(dst.d, v, n);
  if (dst.out) Broadcast(dst.out, SanitizeScalar(v), n);
}

template <int L, Operator kOp, typename A, typename B>
QRVL_VEC_INLINE void OpChunk(Dst d, A a, B b, int32_t n) {
  Produce<L>(d, n,
             [&](int32_t i) QRVL_LANE_FN {
               return Vec<L>::template Apply<kOp>(a.Lanes(i), b.Lanes(i));
             },
             [&](int32_t i) QRVL_LANE_FN { return ApplyScalar<kOp>(a[i], b[i]); });
}

// A null operand pointer stands for the scalar beside it.
template <int L, Operator kOp>
QRVL_VEC_INLINE void OpShape(Dst d, const float* a, float as, const float* b, float bs,
                             int32_t n) {
  if (a && b) return OpChunk<L, kOp>(d, SeriesIn<L>{a}, SeriesIn<L>{b}, n);
  if (a) return OpChunk<L, kOp>(d, SeriesIn<L>{a}, ScalarIn<L>{bs}, n);
  if (b) return OpChunk<L, kOp>(d, ScalarIn<L>{as}, SeriesIn<L>{b}, n);
  Broadcast(d, ApplyScalar<kOp>(as, bs), n);
}

// Each operator's loops over one chunk, at one width, are a function of their own: inlined all
// into one, every operator and operand shape made a single function of several hundred loops,
// which compilers optimise (and the sanitizers instrument) in time that grows faster than its
// size. One call per chunk of bars costs nothing measurable, and only pointers and floats cross
// it, never a vector.
template <int L>
struct ChunkFns;
template <>
struct ChunkFns<4> {
  template <Operator kOp>
  static __attribute__((noinline)) void Op(Dst d, const float* a, float as, const float* b,
                                           float bs, int32_t n) {
    OpShape<4, kOp>(d, a, as, b, bs, n);
  }
};
#if defined(__x86_64__) || defined(__i386__)
template <>
struct ChunkFns<8> {
  template <Operator kOp>
  static __attribute__((noinline, target("avx2"))) void Op(Dst d, const float* a, float as,
                                                           const float* b, float bs, int32_t n) {
    OpShape<8, kOp>(d, a, as, b, bs, n);
  }
};
#endif

// The operator is chosen once per chunk, not once per bar.
template <int L>
QRVL_VEC_INLINE void RunOp(Operator op, Dst d, const float* a, float as, const float* b,
                           float bs, int32_t n) {
  switch (op) {
#define QRVL_OP_CASE(name) \
  case Operator::name: return ChunkFns<L>::template Op<Operator::name>(d, a, as, b, bs, n);
    QRVL_OP_CASE(kNeg) QRVL_OP_CASE(kNot) QRVL_OP_CASE(kAdd) QRVL_OP_CASE(kSub)
    QRVL_OP_CASE(kMul) QRVL_OP_CASE(kDiv) QRVL_OP_CASE(kEq) QRVL_OP_CASE(kNe)
    QRVL_OP_CASE(kLt) QRVL_OP_CASE(kLe) QRVL_OP_CASE(kGt) QRVL_OP_CASE(kGe)
    QRVL_OP_CASE(kAnd) QRVL_OP_CASE(kOr)
#undef QRVL_OP_CASE
  }
}

template <int L, typename C, typename A, typename B>
QRVL_VEC_INLINE void IfChunk(Dst d, C c, A a, B b, int32_t n) {
  Produce<L>(d, n,
             [&](int32_t i) QRVL_LANE_FN {
               return Vec<L>::ChooseIf(c.Lanes(i), a.Lanes(i), b.Lanes(i));
             },
             [&](int32_t i) QRVL_LANE_FN { return ChooseScalar(c[i], a[i], b[i]); });
}

template <int L, typename C, typename A>
QRVL_VEC_INLINE void IfShape3(Dst d, C c, A a, const float* b, float bs, int32_t n) {
  if (b) return IfChunk<L>(d, c, a, SeriesIn<L>{b}, n);
  IfChunk<L>(d, c, a, ScalarIn<L>{bs}, n);
}

template <int L, typename C>
QRVL_VEC_INLINE void IfShape2(Dst d, C c, const float* a, float as, const float* b, float bs,
                              int32_t n) {
  if (a) return IfShape3<L>(d, c, SeriesIn<L>{a}, b, bs, n);
  IfShape3<L>(d, c, ScalarIn<L>{as}, b, bs, n);
}

// As RunOp, a null operand pointer stands for the scalar beside it.
template <int L>
QRVL_VEC_INLINE void RunIf(Dst d, const float* c, float cs, const float* a, float as,
                           const float* b, float bs, int32_t n) {
  if (c) return IfShape2<L>(d, SeriesIn<L>{c}, a, as, b, bs, n);
  IfShape2<L>(d, ScalarIn<L>{cs}, a, as, b, bs, n);
}

template <int L>
QRVL_VEC_INLINE void RunSanitize(float* d, const float* a, int32_t n) {
  const SeriesIn<L> in{a};
  Produce<L>(Dst{d, nullptr}, n,
             [&](int32_t i) QRVL_LANE_FN { return Vec<L>::Sanitized(in.Lanes(i)); },
             [&](int32_t i) QRVL_LANE_FN { return SanitizeScalar(in[i]); });
}

// An operand of one chunk: the series from bar `at`, or null with the scalar in *s.
inline const float* Operand(const RunBuffers& b, Ref r, int32_t at, float* s) {
  *s = r.IsScalar() ? b.scalars[r.index] : 0.0f;
  return r.IsSeries() ? SeriesBuffer(b, r) + at : nullptr;
}

template <int L>
QRVL_VEC_INLINE void ChunkOp(const RunBuffers& b, const Operation& o, float* out, int32_t at,
                             int32_t n) {
  float* d = SeriesBuffer(b, o.dst) + at;
  const Dst dst{d, out};
  float as, bs, cs;
  const float* a = Operand(b, o.a, at, &as);
  switch (o.code) {
    case OpCode::kUnary: return RunOp<L>(o.op, dst, a, as, nullptr, 0.0f, n);
    case OpCode::kBinary: {
      const float* pb = Operand(b, o.b, at, &bs);
      return RunOp<L>(o.op, dst, a, as, pb, bs, n);
    }
    case OpCode::kIf: {
      const float* pb = Operand(b, o.b, at, &bs);
      const float* pc = Operand(b, o.c, at, &cs);
      return RunIf<L>(dst, a, as, pb, bs, pc, cs, n);
    }
    case OpCode::kOutput:
      if (a) return RunSanitize<L>(d, a, n);
      return Broadcast(d, SanitizeScalar(as), n);
    case OpCode::kCopy:
      if (a) {
        std::memmove(d, a, sizeof(float) * static_cast<size_t>(n));
        return;
      }
      return Broadcast(d, as, n);
    default: return;
  }
}

constexpr int32_t kChunk = 256;

// An output statement that only copies the result of the operation before it rides along with
// that operation.
bool FeedsOutput(const Operation& o, const Operation& next) {
  const bool computes =
      o.code == OpCode::kUnary || o.code == OpCode::kBinary || o.code == OpCode::kIf;
  return computes && next.code == OpCode::kOutput && next.a.kind == o.dst.kind &&
         next.a.index == o.dst.index;
}

template <int L>
QRVL_VEC_INLINE void RunChunks(const Operation* ops, size_t count, const RunBuffers& b) {
  for (int32_t at = 0; at < b.bars; at += kChunk) {
    const int32_t n = std::min(kChunk, b.bars - at);
    for (size_t i = 0; i < count; ++i) {
      if (i + 1 < count && FeedsOutput(ops[i], ops[i + 1])) {
        ChunkOp<L>(b, ops[i], SeriesBuffer(b, ops[i + 1].dst) + at, at, n);
        ++i;
      } else {
        ChunkOp<L>(b, ops[i], nullptr, at, n);
      }
    }
  }
}

void RunNarrow(const Operation* ops, size_t count, const RunBuffers& b) {
  RunChunks<4>(ops, count, b);
}

#if defined(__x86_64__) || defined(__i386__)
#define QRVL_HAVE_WIDE 1
__attribute__((target("avx2"))) void RunWide(const Operation* ops, size_t count,
                                             const RunBuffers& b) {
  RunChunks<8>(ops, count, b);
}
bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

std::atomic<bool> g_allow_wide{true};

}  // namespace

bool IsSeriesOp(const Operation& o) {
  switch (o.code) {
    case OpCode::kUnary:
    case OpCode::kBinary:
    case OpCode::kIf: return !o.dst.IsScalar();
    case OpCode::kOutput:
    case OpCode::kCopy: return true;
    default: return false;
  }
}

void RunSeriesOps(const Operation* ops, size_t count, const RunBuffers& b) {
#ifdef QRVL_HAVE_WIDE
  if (HasWide() && g_allow_wide.load(std::memory_order_relaxed)) return RunWide(ops, count, b);
#endif
  RunNarrow(ops, count, b);
}

void AllowWideSeriesOps(bool allowed) { g_allow_wide = allowed; }

float ApplyOperator(Operator op, float a, float b) {
  switch (op) {
#define QRVL_OP_CASE(name) \
  case Operator::name: return ApplyScalar<Operator::name>(a, b);
    QRVL_OP_CASE(kNeg) QRVL_OP_CASE(kNot) QRVL_OP_CASE(kAdd) QRVL_OP_CASE(kSub)
    QRVL_OP_CASE(kMul) QRVL_OP_CASE(kDiv) QRVL_OP_CASE(kEq) QRVL_OP_CASE(kNe)
    QRVL_OP_CASE(kLt) QRVL_OP_CASE(kLe) QRVL_OP_CASE(kGt) QRVL_OP_CASE(kGe)
    QRVL_OP_CASE(kAnd) QRVL_OP_CASE(kOr)
#undef QRVL_OP_CASE
  }
  return kInvalid;
}

float ChooseIf(float c, float a, float b) { return ChooseScalar(c, a, b); }

float SanitizedOutput(float v) { return SanitizeScalar(v); }

}  // namespace fc
