// Smoothing functions. Loops carry state from bar to bar, so they run sequentially. Window
// sums are kept in double so that a long running sum does not drift; every stored value is a
// float. An invalid element never enters a sum as a number.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CALCPLUG_HAVE_AVX2_BLOCKS 1
#endif

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tail_forms.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

// The in-place fill of a seed window: an invalid X[k], k >= 1, takes X[k-1]. It stays invalid
// only when everything before it is.
void FillFromPrevious(float* x, int32_t k) {
  if (k >= 1 && IsInvalidValue(x[k])) x[k] = x[k - 1];
}

// A period is usable when its element is valid and truncates to a positive whole number.
bool PositivePeriod(float v, int32_t* period) {
  if (IsInvalidValue(v)) return false;
  const int32_t p = TruncToInt(v);
  if (p <= 0) return false;
  *period = p;
  return true;
}

// The seed average shared by MA, MEMA and EXPMEMA: from the start j of X over n bars (the
// period at the window's last bar takes over when usable), stored at the last bar summed.
// Returns that bar, or -1 when X has no valid element.
int32_t SeedAverage(float* x, const float* n_series, int32_t count, int32_t* n, float* out) {
  const int32_t j = FirstValidBar(x, count);
  if (j >= count) return -1;
  if (static_cast<int64_t>(j) + *n - 1 < count) PositivePeriod(n_series[j + *n - 1], n);
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(j) + *n - 1,
                                                              count - 1));
  double sum = 0;
  for (int32_t k = j; k <= last; ++k) {
    FillFromPrevious(x, k);
    sum += x[k];
  }
  out[last] = static_cast<float>(sum / *n);
  return last;
}

// What must hold of the series a running average went over for its bits to stand: the period
// the same on every bar, and X's magnitudes close enough that every sum is exact in double
// (see ExactRunningAverage). Gathered on the way, so that the series is read once.
class RunChecks {
 public:
  explicit RunChecks(float period) { std::memcpy(&period_bits_, &period, sizeof period_bits_); }
  void AddValue(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t magnitude = bits & 0x7fffffffu;
    largest_ = std::max(largest_, magnitude);
    smallest_less_one_ = std::min(smallest_less_one_, magnitude - 1);
  }
  void AddPeriod(float period) {
    uint32_t bits;
    std::memcpy(&bits, &period, sizeof bits);
    differ_ |= bits ^ period_bits_;
  }
  void Merge(uint32_t differ, uint32_t largest, uint32_t smallest_less_one) {
    differ_ |= differ;
    largest_ = std::max(largest_, largest);
    smallest_less_one_ = std::min(smallest_less_one_, smallest_less_one);
  }
  uint32_t period_bits() const { return period_bits_; }
  void Save(fc::TailState* state) const {
    state->bits[0] = period_bits_;
    state->bits[1] = differ_;
    state->bits[2] = largest_;
    state->bits[3] = smallest_less_one_;
  }
  static RunChecks Load(const fc::TailState& state) {
    RunChecks checks(0.0f);
    checks.period_bits_ = state.bits[0];
    checks.differ_ = state.bits[1];
    checks.largest_ = state.bits[2];
    checks.smallest_less_one_ = state.bits[3];
    return checks;
  }
  // Whether sums of windows of n elements and four differences are exact.
  bool Hold(int32_t n) const {
    if (differ_ != 0) return false;
    const int32_t spread = SpreadOfMagnitudes(largest_, smallest_less_one_);
    // An intermediate is at most a window sum and four differences: n + 8 elements' worth.
    return spread >= 0 && spread <= 28 && ((int64_t{n} + 8) << spread) <= (int64_t{1} << 29);
  }

 private:
  uint32_t period_bits_ = 0;
  uint32_t differ_ = 0;
  uint32_t largest_ = 0, smallest_less_one_ = 0xffffffffu;
};

// The running part of ExactRunningAverage, four bars a block from bar k on: the block's
// differences are summed among themselves in vector lanes (each lane's prefix is exact, as is
// every sum here), so the sum carried from block to block waits for one scalar addition per
// four bars and each bar gets the same bits as adding its differences one by one. The blocks'
// new elements of X and of the period go into |checks|. Returns the first bar left for the
// caller.
int32_t RunningBlocksPortable(const float* x, const float* ns, int32_t k, int32_t count, int32_t n,
                              double scale, double* carried, float* out, RunChecks* checks) {
  typedef float F4 __attribute__((vector_size(16)));
  typedef double D4 __attribute__((vector_size(32)));
  typedef uint32_t U4 __attribute__((vector_size(16)));
  const D4 zero = {0, 0, 0, 0};
  const D4 scales = {scale, scale, scale, scale};
  const uint32_t pb = checks->period_bits();
  const U4 period = {pb, pb, pb, pb};
  const U4 magnitude_mask = {0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu};
  const U4 one = {1, 1, 1, 1};
  U4 differ = {0, 0, 0, 0};
  U4 largest = {0, 0, 0, 0};
  U4 smallest_less_one = ~differ;
  double sum = *carried;
  for (; k + 3 < count; k += 4) {
    F4 in, back;
    std::memcpy(&in, x + k, sizeof in);
    std::memcpy(&back, x + k - n, sizeof back);
    U4 in_bits, period_bits;
    std::memcpy(&in_bits, &in, sizeof in_bits);
    std::memcpy(&period_bits, ns + k, sizeof period_bits);
    differ |= period_bits ^ period;
    const U4 magnitude = in_bits & magnitude_mask;
    largest = magnitude > largest ? magnitude : largest;
    const U4 less_one = magnitude - one;
    smallest_less_one = less_one < smallest_less_one ? less_one : smallest_less_one;
    const D4 d = __builtin_convertvector(in, D4) - __builtin_convertvector(back, D4);
    // Inclusive prefix of the four differences: shifted by one lane, then by two.
    const D4 p1 = d + __builtin_shufflevector(zero, d, 0, 4, 5, 6);
    const D4 p = p1 + __builtin_shufflevector(zero, p1, 0, 1, 4, 5);
    const D4 sums = D4{sum, sum, sum, sum} + p;
    const F4 averages = __builtin_convertvector(sums * scales, F4);
    std::memcpy(out + k, &averages, sizeof averages);
    sum += p[3];
  }
  for (int lane = 0; lane < 4; ++lane) checks->Merge(differ[lane], largest[lane], smallest_less_one[lane]);
  *carried = sum;
  return k;
}

#ifdef CALCPLUG_HAVE_AVX2_BLOCKS
// RunningBlocksPortable in AVX2 instructions as they are meant to be used (whole 256-bit
// conversions, one permute per lane shift), with the sum carried in all four lanes: the same
// operations on the same values in the same order, so the same bits, in fewer instructions.
__attribute__((target("avx2"))) int32_t RunningBlocksAvx2(const float* x, const float* ns, int32_t k,
                                                           int32_t count, int32_t n, double scale,
                                                           double* carried, float* out, RunChecks* checks) {
  const __m256d zero = _mm256_setzero_pd();
  const __m256d scales = _mm256_set1_pd(scale);
  const __m128i period = _mm_set1_epi32(static_cast<int>(checks->period_bits()));
  const __m128i magnitude_mask = _mm_set1_epi32(0x7fffffff);
  const __m128i all_ones = _mm_set1_epi32(-1);
  __m128i differ = _mm_setzero_si128();
  __m128i largest = _mm_setzero_si128();
  __m128i smallest_less_one = all_ones;
  __m256d sum = _mm256_set1_pd(*carried);
  for (; k + 3 < count; k += 4) {
    const __m128 in = _mm_loadu_ps(x + k);
    const __m128 back = _mm_loadu_ps(x + k - n);
    const __m128i period_bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ns + k));
    differ = _mm_or_si128(differ, _mm_xor_si128(period_bits, period));
    const __m128i magnitude = _mm_and_si128(_mm_castps_si128(in), magnitude_mask);
    largest = _mm_max_epu32(largest, magnitude);
    // magnitude - 1, as adding all ones.
    smallest_less_one = _mm_min_epu32(smallest_less_one, _mm_add_epi32(magnitude, all_ones));
    const __m256d d = _mm256_sub_pd(_mm256_cvtps_pd(in), _mm256_cvtps_pd(back));
    // Inclusive prefix of the four differences: shifted by one lane, then by two.
    const __m256d d_shifted = _mm256_blend_pd(_mm256_permute4x64_pd(d, 0x90), zero, 0x1);
    const __m256d p1 = _mm256_add_pd(d, d_shifted);
    const __m256d p = _mm256_add_pd(p1, _mm256_permute2f128_pd(p1, p1, 0x08));
    _mm_storeu_ps(out + k, _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(sum, p), scales)));
    sum = _mm256_add_pd(sum, _mm256_permute4x64_pd(p, 0xFF));
  }
  alignas(16) uint32_t lanes[3][4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), differ);
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), largest);
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), smallest_less_one);
  for (int lane = 0; lane < 4; ++lane) checks->Merge(lanes[0][lane], lanes[1][lane], lanes[2][lane]);
  *carried = _mm256_cvtsd_f64(sum);
  return k;
}
#endif

std::atomic<bool> g_allow_wide_running_sums{true};

// The running blocks in the widest instructions the processor has.
int32_t RunningBlocks(const float* x, const float* ns, int32_t k, int32_t count, int32_t n, double scale,
                      double* carried, float* out, RunChecks* checks) {
#ifdef CALCPLUG_HAVE_AVX2_BLOCKS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && g_allow_wide_running_sums.load(std::memory_order_relaxed))
    return RunningBlocksAvx2(x, ns, k, count, n, scale, carried, out, checks);
#endif
  return RunningBlocksPortable(x, ns, k, count, n, scale, carried, out, checks);
}

// MA after its seed when the period is the same on every later bar and every sum of the window
// is exact in double (no invalid element to fill, exponents close enough): the running sum then
// needs no particular order of additions, and each bar still gets the bits the bar-by-bar
// add-then-subtract order gives. Whether the series qualifies is known only at the end of the
// pass: false when it does not, and the caller then writes every bar after the seed again.
// With `before_newest`, the checks over every bar but the newest are kept there, for the
// newest-bar form; when the newest bar is the first after the seed, nothing is kept.
bool ExactRunningAverage(const float* x, const float* ns, int32_t count, int32_t last,
                         int32_t n, float* out, RunChecks* before_newest = nullptr,
                         bool* kept = nullptr) {
  if (last + 1 >= count) return false;
  RunChecks checks(ns[last]);
  // The seed ended n bars after the start of X, so every window from here lies inside X.
  const double scale = 1.0 / n;
  const int32_t first = last + 1;
  for (int32_t l = FirstValidBar(x, count); l <= first - n; ++l) checks.AddValue(x[l]);
  checks.AddPeriod(ns[first]);
  double sum = 0;
  for (int32_t l = first - n + 1; l <= first; ++l) {
    checks.AddValue(x[l]);
    sum += x[l];
  }
  out[first] = static_cast<float>(sum * scale);
  // The blocks give each bar the bits the loop below does, so where they stop is free.
  const bool keep = before_newest && first + 1 < count;
  const int32_t stop = keep ? count - 1 : count;
  const int32_t k = RunningBlocks(x, ns, first + 1, stop, n, scale, &sum, out, &checks);
  for (int32_t i = k; i < count; ++i) {
    if (keep && i == stop) *before_newest = checks;
    checks.AddValue(x[i]);
    checks.AddPeriod(ns[i]);
    sum += double{x[i]} - double{x[i - n]};
    out[i] = static_cast<float>(sum * scale);
  }
  if (kept) *kept = keep;
  return checks.Hold(n);
}

}  // namespace

void AllowWideRunningSums(bool allowed) { g_allow_wide_running_sums = allowed; }

namespace {

// What SMA carries from bar to bar: the period and weight in force, their weights and the
// running value, kept unrounded.
struct SmaCarry {
  float n, m;
  double wx, wy, y;
  void Step(const float* x, const float* ns, const float* ms, int32_t k) {
    if ((ns[k] != n || ms[k] != m) && !IsInvalidValue(ns[k]) && !IsInvalidValue(ms[k]) &&
        ms[k] < ns[k] && ns[k] > 0) {
      n = ns[k];
      m = ms[k];
      wx = double{m} / n;
      wy = (double{n} - m) / n;
    }
    // An invalid input keeps the previous value rather than entering the formula.
    if (!IsInvalidValue(x[k])) y = wy * y + wx * x[k];
  }
  void Save(fc::TailState* s) const {
    std::memcpy(&s->bits[0], &n, sizeof n);
    std::memcpy(&s->bits[1], &m, sizeof m);
    s->real[0] = wx;
    s->real[1] = wy;
    s->real[2] = y;
  }
  static SmaCarry Load(const fc::TailState& s) {
    SmaCarry c{};
    std::memcpy(&c.n, &s.bits[0], sizeof c.n);
    std::memcpy(&c.m, &s.bits[1], sizeof c.m);
    c.wx = s.real[0];
    c.wy = s.real[1];
    c.y = s.real[2];
    return c;
  }
};

// SMA's whole run; with `state`, the carry into the newest bar is kept there. 1 when it is.
int32_t SmaWhole(int32_t count, const float* x, const float* ns, const float* ms, float* out,
                 fc::TailState* state) {
  const int32_t sn = FirstValidBar(ns, count), sm = FirstValidBar(ms, count);
  if (sn >= count || sm >= count) return 0;
  const float n = ns[sn], m = ms[sm];
  if (!(m < n && n >= 0.000001f)) return 0;
  const int32_t j = FirstValidBar(x, count);
  if (j >= count) return 0;
  out[j] = x[j];
  SmaCarry c{n, m, double{m} / n, (double{n} - m) / n, x[j]};
  // The newest bar on its own, after the carry into it is kept: no test on every bar.
  const int32_t newest = count - 1;
  for (int32_t k = j + 1; k < newest; ++k) {
    c.Step(x, ns, ms, k);
    out[k] = static_cast<float>(c.y);
  }
  if (j >= newest) return 0;
  // The first periods and the start of X come from bars before the newest, so a tick of it
  // cannot move them.
  const int32_t kept = state && sn < newest && sm < newest ? 1 : 0;
  if (kept) c.Save(state);
  c.Step(x, ns, ms, newest);
  out[newest] = static_cast<float>(c.y);
  return kept;
}

}  // namespace

int32_t TailSMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t,
                fc::TailState* state, int32_t phase) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  const float* ms = Series(args, 2);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return 0;
  if (phase == fc::kTailWhole) return SmaWhole(count, x, ns, ms, out, state);
  SmaCarry c = SmaCarry::Load(*state);
  c.Step(x, ns, ms, count - 1);
  out[count - 1] = static_cast<float>(c.y);
  return 1;
}

// SMA(X, N, M): Y = (M*X + (N-M)*Y') / N.
void* CalcSMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  const float* ms = Series(args, 2);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  if (!FullCalc(ctx)) {
    const int32_t i = CurrentBar(ctx);
    if (i < 0) return out_p;
    const float n = ns[i], m = ms[i];
    if (!(m < n && n >= 0.000001f)) return out_p;
    if (i == 0 || IsInvalidValue(x[i]) || IsInvalidValue(n) || IsInvalidValue(m) ||
        IsInvalidValue(out[i - 1])) {
      out[i] = x[i];
    } else {
      out[i] = (m * x[i] + (n - m) * out[i - 1]) / n;
    }
    return out_p;
  }
  SmaWhole(count, x, ns, ms, out, nullptr);
  return out_p;
}

namespace {

// What EMA carries from bar to bar: the period in force, its weights and the running value,
// kept unrounded.
struct EmaCarry {
  float n;
  double wx, wy, y;
  void Step(const float* x, const float* ns, int32_t k) {
    if (ns[k] != n && !IsInvalidValue(ns[k]) && std::fabs(ns[k] + 1) > 0.000001f) {
      n = ns[k];
      wx = 2.0 / (double{n} + 1);
      wy = (double{n} - 1) / (double{n} + 1);
    }
    // out[k-1] is valid from the start of X on, so an invalid input keeps the previous value.
    if (!IsInvalidValue(x[k])) y = wy * y + wx * x[k];
  }
  void Save(fc::TailState* s) const {
    std::memcpy(&s->bits[0], &n, sizeof n);
    s->real[0] = wx;
    s->real[1] = wy;
    s->real[2] = y;
  }
  static EmaCarry Load(const fc::TailState& s) {
    EmaCarry c{};
    std::memcpy(&c.n, &s.bits[0], sizeof c.n);
    c.wx = s.real[0];
    c.wy = s.real[1];
    c.y = s.real[2];
    return c;
  }
};

// EMA's whole run; with `state`, the carry into the newest bar is kept there. 1 when it is.
int32_t EmaWhole(int32_t count, const float* x, const float* ns, float* out,
                 fc::TailState* state) {
  const int32_t sn = FirstValidBar(ns, count);
  if (sn >= count) return 0;
  const float n = ns[sn];
  if (std::fabs(n + 1) <= 0.000001f) return 0;
  const int32_t j = FirstValidBar(x, count);
  if (j >= count) return 0;
  out[j] = x[j];
  EmaCarry c{n, 2.0 / (double{n} + 1), (double{n} - 1) / (double{n} + 1), x[j]};
  // The newest bar on its own, after the carry into it is kept: no test on every bar.
  const int32_t newest = count - 1;
  for (int32_t k = j + 1; k < newest; ++k) {
    c.Step(x, ns, k);
    out[k] = static_cast<float>(c.y);
  }
  if (j >= newest) return 0;
  const int32_t kept = state && sn < newest ? 1 : 0;
  if (kept) c.Save(state);
  c.Step(x, ns, newest);
  out[newest] = static_cast<float>(c.y);
  return kept;
}

}  // namespace

int32_t TailEMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t,
                fc::TailState* state, int32_t phase) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return 0;
  if (phase == fc::kTailWhole) return EmaWhole(count, x, ns, out, state);
  EmaCarry c = EmaCarry::Load(*state);
  c.Step(x, ns, count - 1);
  out[count - 1] = static_cast<float>(c.y);
  return 1;
}

// EMA(X, N) and EXPMA(X, N): Y = (2*X + (N-1)*Y') / (N+1).
void* CalcEMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  if (!FullCalc(ctx)) {
    const int32_t i = CurrentBar(ctx);
    if (i < 0 || IsInvalidValue(ns[i]) || std::fabs(ns[i] + 1) <= 0.000001f) return out_p;
    if (i == 0 || IsInvalidValue(x[i]) || IsInvalidValue(out[i - 1])) {
      out[i] = x[i];
    } else {
      const float n = ns[i];
      out[i] = (2 * x[i] + (n - 1) * out[i - 1]) / (n + 1);
    }
    return out_p;
  }
  EmaWhole(count, x, ns, out, nullptr);
  return out_p;
}

namespace {

// MA's whole run. With `state`, and when the running part is exact (ExactRunningAverage), what
// the newest bar needs is kept there: the exactness checks over the bars before it and the
// period. Returns 1 when it is; the bar-by-bar running sum of the other case is not kept, and
// such a series always runs whole.
int32_t MaWhole(fc::CalcKernelContext* ctx, void* out_p, void* const* args,
                fc::TailState* state);

}  // namespace

// The newest bar of an exact running average is the exact sum of its window times 1/N, which
// any order of additions over that window gives; the checks decide whether the whole run would
// still be exact with the newest element in it.
int32_t TailMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t,
               fc::TailState* state, int32_t phase) {
  if (ctx->bar_count <= 0) return 0;
  if (phase == fc::kTailWhole) return MaWhole(ctx, out_p, args, state);
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  const int32_t k = count - 1;
  const int32_t n = static_cast<int32_t>(state->whole[0]);
  if (IsInvalidValue(x[k])) return 0;
  RunChecks checks = RunChecks::Load(*state);
  checks.AddValue(x[k]);
  checks.AddPeriod(ns[k]);
  if (!checks.Hold(n)) return 0;
  double sum = 0;
  for (int32_t l = k - n + 1; l <= k; ++l) sum += x[l];
  out[k] = static_cast<float>(sum * (1.0 / n));
  return 1;
}

// MA(X, N): the plain average of the last N bars, divided by N even where fewer exist.
void* CalcMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  if (!FullCalc(ctx)) {
    const int32_t count = ctx->bar_count;
    float* x = Series(args, 0);
    const float* ns = Series(args, 1);
    float* out = static_cast<float*>(out_p);
    if (count <= 0) return out_p;
    const int32_t s = FirstValidBar(ns, count);
    int32_t n = 0;
    if (s >= count || !PositivePeriod(ns[s], &n) || static_cast<int64_t>(s) + n > count) {
      return out_p;
    }
    const int32_t i = CurrentBar(ctx);
    if (i < 0 || IsInvalidValue(x[i]) || !PositivePeriod(ns[i], &n)) return out_p;
    double sum = 0;
    for (int32_t k = static_cast<int32_t>(std::max<int64_t>(0, int64_t{i} + 1 - n)); k <= i; ++k) {
      if (!IsInvalidValue(x[k])) sum += x[k];
    }
    out[i] = static_cast<float>(sum / n);
    return out_p;
  }
  MaWhole(ctx, out_p, args, nullptr);
  return out_p;
}

namespace {

int32_t MaWhole(fc::CalcKernelContext* ctx, void* out_p, void* const* args,
                fc::TailState* state) {
  const int32_t count = ctx->bar_count;
  float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return 0;
  const int32_t s = FirstValidBar(ns, count);
  int32_t n = 0;
  // The period's first element and the start of X must come from bars before the newest for a
  // tick of it to leave them.
  if (s >= count || !PositivePeriod(ns[s], &n) || static_cast<int64_t>(s) + n > count) {
    return 0;
  }
  const int32_t last = SeedAverage(x, ns, count, &n, out);
  if (last < 0) return 0;
  RunChecks before_newest(0.0f);
  bool kept = false;
  if (ExactRunningAverage(x, ns, count, last, n, out, state ? &before_newest : nullptr, &kept)) {
    if (!state || !kept || s >= count - 1) return 0;
    before_newest.Save(state);
    state->whole[0] = n;
    return 1;
  }
  // Running sum over the window [k-n+1, k]; recomputed whenever the period changes.
  double sum = 0, scale = 1.0 / n;
  int32_t window = -1;
  float seen = ns[last];  // the period is read again only where its element changes
  for (int32_t k = last + 1; k < count; ++k) {
    if (ns[k] != seen) {
      seen = ns[k];
      PositivePeriod(seen, &n);
    }
    FillFromPrevious(x, k);
    if (n != window) {
      scale = 1.0 / n;
      sum = 0;
      for (int32_t l = static_cast<int32_t>(std::max<int64_t>(0, int64_t{k} - n + 1)); l <= k; ++l) {
        FillFromPrevious(x, l);
        if (!IsInvalidValue(x[l])) sum += x[l];
      }
      window = n;
    } else {
      if (!IsInvalidValue(x[k])) sum += x[k];
      if (k - n >= 0 && !IsInvalidValue(x[k - n])) sum -= x[k - n];
    }
    out[k] = static_cast<float>(sum * scale);
  }
  return 0;
}

}  // namespace

// XMA(X, N): centred average over offsets -h..h (h = N/2), fewer terms at both ends.
void* CalcXMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  const int32_t s = FirstValidBar(x, count);
  if (s >= count || IsInvalidValue(ns[count - 1])) return out_p;
  const int32_t m = TruncToInt(ns[count - 1]);
  if (m <= 0) return out_p;
  // M = 1 gives h = 0: the window is the bar itself (never an empty range divided by zero).
  const int64_t h = m / 2;
  double sum = 0;
  int64_t terms = 0;
  int64_t hi = s - 1;  // last index in the window
  int64_t lo = s;      // first index in the window
  for (int64_t i = s; i < count; ++i) {
    const int64_t want_hi = std::min<int64_t>(i + h, count - 1);
    while (hi < want_hi) {
      ++hi;
      if (!IsInvalidValue(x[hi])) { sum += x[hi]; ++terms; }
    }
    const int64_t want_lo = std::max<int64_t>(i - h, s);
    while (lo < want_lo) {
      if (!IsInvalidValue(x[lo])) { sum -= x[lo]; --terms; }
      ++lo;
    }
    if (terms > 0) out[i] = static_cast<float>(sum / static_cast<double>(terms));
  }
  return out_p;
}

// DJRJ(A, B, X, M) is XMA(X, M).
void* CalcDJRJ(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t nargs) {
  void* const xma_args[2] = {args[2], args[3]};
  return CalcXMA(ctx, out_p, xma_args, nargs);
}

namespace {

// The full WMA over bars 0 .. limit-1; writes every computed bar, or only `only` when >= 0.
void WmaCore(float* x, const float* ns, int32_t limit, float* out, int32_t only) {
  const int32_t s = FirstValidBarOfBoth(x, ns, limit);
  if (s >= limit) return;
  int32_t n = 0;
  if (!PositivePeriod(ns[s], &n) || static_cast<int64_t>(s) + n > limit) return;
  for (int32_t k = s; k < s + n; ++k) FillFromPrevious(x, k);
  double wsum = 0, sum = 0;  // weighted and plain sums of the window ending at k-1
  int32_t window = -1;
  for (int32_t k = s + n; k < limit; ++k) {
    PositivePeriod(ns[k], &n);
    FillFromPrevious(x, k);
    if (n != window) {
      wsum = sum = 0;
      for (int64_t l = std::max<int64_t>(0, int64_t{k} - n + 1); l <= k; ++l) {
        if (IsInvalidValue(x[l])) continue;
        wsum += static_cast<double>(n - k + l) * x[l];
        sum += x[l];
      }
      window = n;
    } else {
      const float xk = IsInvalidValue(x[k]) ? 0.0f : x[k];
      const float xo = (k - n >= 0 && !IsInvalidValue(x[k - n])) ? x[k - n] : 0.0f;
      wsum += static_cast<double>(n) * xk - sum;
      sum += static_cast<double>(xk) - xo;
    }
    if (only < 0 || k == only) {
      out[k] = static_cast<float>(2.0 * wsum / (static_cast<double>(n) * (n + 1.0)));
    }
  }
}

}  // namespace

// WMA(X, N): weights 1 (oldest) to N (newest).
void* CalcWMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  float* out = static_cast<float*>(out_p);
  if (FullCalc(ctx)) {
    WmaCore(Series(args, 0), Series(args, 1), count, out, -1);
  } else {
    const int32_t i = CurrentBar(ctx);
    if (i >= 0) WmaCore(Series(args, 0), Series(args, 1), i + 1, out, i);
  }
  return out_p;
}

namespace {

enum class Step { kMema, kExpmema };

double StepValue(Step step, double prev, float x, int32_t n) {
  const double nf = n;
  return step == Step::kMema ? ((nf - 1) * prev + x) / nf : (2.0 * x + (nf - 1) * prev) / (nf + 1);
}

// MEMA and EXPMEMA share their seed and their step; they differ in the formula and in whether
// the first period may reach the last bar. The current-bar mode steps from out[i-1] exactly as
// the full mode does, so the two modes agree.
void* Smoothed(Step step, fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const int32_t count = ctx->bar_count;
  float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  const int32_t s = FirstValidBar(ns, count);
  int32_t n = 0;
  if (s >= count || !PositivePeriod(ns[s], &n)) return out_p;
  const int64_t reach = static_cast<int64_t>(s) + n;
  if (step == Step::kMema ? reach >= count : reach > count) return out_p;
  if (FullCalc(ctx)) {
    const int32_t last = SeedAverage(x, ns, count, &n, out);
    if (last < 0) return out_p;
    double y = out[last];  // the running value, kept unrounded between bars
    for (int32_t k = last + 1; k < count; ++k) {
      PositivePeriod(ns[k], &n);
      if (!IsInvalidValue(x[k])) y = StepValue(step, y, x[k], n);
      out[k] = static_cast<float>(y);
    }
    return out_p;
  }
  const int32_t i = CurrentBar(ctx);
  if (i < 0) return out_p;
  // Where the full mode puts its seed: computed, not read, so the seed window is filled alike.
  const int32_t j = FirstValidBar(x, i + 1);
  if (j > i) return out_p;
  int32_t seed_n = n;
  if (static_cast<int64_t>(j) + seed_n - 1 < count) PositivePeriod(ns[j + seed_n - 1], &seed_n);
  const int64_t seed_last = std::min<int64_t>(static_cast<int64_t>(j) + seed_n - 1, count - 1);
  if (i < seed_last) return out_p;
  if (i == seed_last) {
    SeedAverage(x, ns, count, &n, out);
    return out_p;
  }
  // The period in force at bar i: the latest usable one since the seed.
  int32_t period = seed_n;
  for (int32_t k = i; k > seed_last; --k) {
    if (PositivePeriod(ns[k], &period)) break;
  }
  if (!IsInvalidValue(out[i - 1]) && !IsInvalidValue(x[i])) {
    out[i] = static_cast<float>(StepValue(step, out[i - 1], x[i], period));
  } else {
    out[i] = out[i - 1];
  }
  return out_p;
}

}  // namespace

// MEMA(X, N): Y = ((N-1)*Y' + X) / N, seeded by the first N bars' average.
void* CalcMEMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  return Smoothed(Step::kMema, ctx, out_p, args);
}

// EXPMEMA(X, N): Y = (2*X + (N-1)*Y') / (N+1), seeded by the first N bars' average.
void* CalcEXPMEMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  return Smoothed(Step::kExpmema, ctx, out_p, args);
}

// DMA(X, A): Y = A*X + (1-A)*Y'.
void* CalcDMA(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* a = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  if (!FullCalc(ctx)) {
    const int32_t i = CurrentBar(ctx);
    if (i < 0) return out_p;
    if (i == 0 || IsInvalidValue(x[i]) || IsInvalidValue(a[i]) || a[i] >= 1 ||
        IsInvalidValue(out[i - 1])) {
      out[i] = x[i];
    } else {
      out[i] = a[i] * x[i] + (1 - a[i]) * out[i - 1];
    }
    return out_p;
  }
  const int32_t s = FirstValidBarOfBoth(x, a, count);
  if (s >= count) return out_p;
  out[s] = x[s];
  double y = x[s];  // the running value, kept unrounded between bars
  for (int32_t k = s + 1; k < count; ++k) {
    if (IsInvalidValue(x[k]) || IsInvalidValue(a[k])) {
      // an invalid input keeps the previous value
    } else if (a[k] >= 1) {
      y = x[k];
    } else {
      y = double{a[k]} * x[k] + (1.0 - a[k]) * y;
    }
    out[k] = static_cast<float>(y);
  }
  return out_p;
}

}  // namespace calcplug
