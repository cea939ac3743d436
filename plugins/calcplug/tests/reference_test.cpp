// The averages against reference indicator libraries where the definitions agree, on seeded
// random walks with random invalid heads and periods from 1 to past the bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "plugins/calcplug/tests/linked_plugin.h"
#include "plugins/calcplug/tests/random_series.h"

#ifdef CALC_REFERENCE_FOUND
extern "C" {
#include "indicators.h"
#include "ta_libc.h"
}
#endif

namespace {

using calc_host::Arg;

constexpr int32_t kBars = 5000;
const int32_t kPeriods[] = {1, 2, 3, 5, 12, 26, 100, 999, 4000, 4999, 5000, 5001, 70000};

// Under CI the references are part of the install step, so their absence fails the run;
// elsewhere the comparison is skipped with one line naming what is missing.
#ifdef CALC_REFERENCE_FOUND
#define REQUIRE_REFERENCES()
#else
#define REQUIRE_REFERENCES()                                                          \
  do {                                                                                \
    const char* ci = std::getenv("CI");                                               \
    if (ci && std::string(ci) == "true") {                                            \
      FAIL() << "reference libraries missing: " << CALC_REFERENCE_MISSING;            \
    }                                                                                 \
    GTEST_SKIP() << "reference libraries missing: " << CALC_REFERENCE_MISSING         \
                 << " (run scripts/install-deps)";                                    \
  } while (0)
#endif

#ifdef CALC_REFERENCE_FOUND

// A reference result: value[t] belongs to input bar first + t (inputs taken from the start of
// the valid data, bar `s`).
struct Reference {
  int32_t first = 0;
  std::vector<double> value;
};

using TiFn = int (*)(int, TI_REAL const* const*, TI_REAL const*, TI_REAL* const*);
using TiStart = int (*)(TI_REAL const*);

Reference Tulip(TiFn fn, TiStart start, const std::vector<float>& x, int32_t s, double period) {
  std::vector<double> in(x.begin() + s, x.end());
  const double options[] = {period};
  Reference r;
  const int offset = start(options);
  r.first = s + offset;
  const int n = static_cast<int>(in.size()) - offset;
  if (n <= 0) return r;
  r.value.assign(n, 0);
  const double* inputs[] = {in.data()};
  double* outputs[] = {r.value.data()};
  if (fn(static_cast<int>(in.size()), inputs, options, outputs) != TI_OKAY) r.value.clear();
  return r;
}

Reference TaLib(TA_RetCode (*fn)(int, int, const double[], int, int*, int*, double[]),
                const std::vector<float>& x, int32_t s, int period) {
  static const bool initialised = TA_Initialize() == TA_SUCCESS;
  Reference r;
  if (!initialised) return r;
  std::vector<double> in(x.begin() + s, x.end());
  std::vector<double> out(in.size());
  int begin = 0, n = 0;
  if (in.empty() || fn(0, static_cast<int>(in.size()) - 1, in.data(), period, &begin, &n,
                       out.data()) != TA_SUCCESS) {
    return r;
  }
  r.first = s + begin;
  r.value.assign(out.begin(), out.begin() + n);
  return r;
}

struct Comparison {
  std::string what;
  unsigned seed;
  int32_t window;  // bars of input behind each value; 0: everything since the start
  int32_t from;    // first bar compared
};

// Every reference value from `from` on equals ours within 1e-5 of the window's largest |x|
// (plus the rounding of the value to a float);
// bars before the valid data are left as passed.
void Compare(const Comparison& c, const std::vector<float>& x, int32_t s,
             const std::vector<float>& ours, const Reference& ref) {
  for (int32_t k = 0; k < s; ++k) {
    ASSERT_TRUE(calcplug::IsInvalidValue(ours[k])) << c.what << " seed " << c.seed << " bar " << k
                                                   << ": written before the data";
  }
  // The window's largest |x| as it slides: bars by falling |x|, each kept only while no later
  // bar is as large (a scan of every window is quadratic in the bars).
  std::deque<int32_t> falling;
  int32_t next = s;
  for (size_t t = 0; t < ref.value.size(); ++t) {
    const int32_t k = ref.first + static_cast<int32_t>(t);
    if (k < c.from) continue;
    const int32_t lo = c.window > 0 ? std::max(s, k - c.window + 1) : s;
    for (; next <= k; ++next) {
      while (!falling.empty() && std::fabs(x[falling.back()]) <= std::fabs(x[next])) falling.pop_back();
      falling.push_back(next);
    }
    while (!falling.empty() && falling.front() < lo) falling.pop_front();
    const double largest = falling.empty() ? 0 : std::fabs(double{x[falling.front()]});
    // Ours is a float: its own rounding of the value comes on top.
    const double tolerance = 1e-5 * largest + std::fabs(ref.value[t]) * 0x1p-24;
    ASSERT_FALSE(calcplug::IsInvalidValue(ours[k]))
        << c.what << " seed " << c.seed << " bar " << k << ": ours unwritten, reference "
        << ref.value[t];
    ASSERT_LE(std::fabs(ours[k] - ref.value[t]), tolerance)
        << c.what << " seed " << c.seed << " bar " << k << ": ours " << ours[k] << ", reference "
        << ref.value[t];
  }
}

struct Fixture {
  unsigned seed;
  std::vector<float> x;
  int32_t s;
};

std::vector<Fixture> Walks() {
  std::vector<Fixture> walks;
  for (unsigned seed : {11u, 23u, 57u}) {
    std::mt19937 rng(seed);
    const int32_t head = std::uniform_int_distribution<int32_t>(0, 40)(rng);
    walks.push_back({seed, calcplug_test::RandomWalk(rng, kBars, head), head});
  }
  return walks;
}

std::vector<float> CallRow(calc_host::CalcHost& host, calc_host::Kernel& kernel, const char* name,
                       std::vector<Arg> args) {
  const calc_host::CallResult r = host.Call(kernel, name, args);
  EXPECT_TRUE(r.called) << name;
  return r.out;
}

// A reference scaled by a factor per value (sample against population and the like).
Reference Scaled(Reference r, double factor) {
  for (double& v : r.value) v *= factor;
  return r;
}

// Bars since the window's extreme: bar - TA_MAXINDEX / TA_MININDEX.
Reference BarsSince(TA_RetCode (*fn)(int, int, const double[], int, int*, int*, int[]),
                    const std::vector<float>& x, int32_t s, int period) {
  static const bool initialised = TA_Initialize() == TA_SUCCESS;
  Reference r;
  std::vector<double> in(x.begin() + s, x.end());
  std::vector<int> out(in.size());
  int begin = 0, n = 0;
  if (!initialised || in.empty() ||
      fn(0, static_cast<int>(in.size()) - 1, in.data(), period, &begin, &n, out.data()) !=
          TA_SUCCESS) {
    return r;
  }
  r.first = s + begin;
  for (int t = 0; t < n; ++t) r.value.push_back(begin + t - out[t]);
  return r;
}

#endif  // CALC_REFERENCE_FOUND

TEST(ReferenceLibraries, AveragesAgreeWithTulipAndTaLib) {
  REQUIRE_REFERENCES();
#ifdef CALC_REFERENCE_FOUND
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  kernel->SetBarCount(kBars);
  for (const Fixture& w : Walks()) {
    const auto series = Arg::Series(w.x);
    for (int32_t p : kPeriods) {
      const float n = static_cast<float>(p);
      const std::string tag = "(period " + std::to_string(p) + ")";
      SCOPED_TRACE(tag);
      Compare({"MA", w.seed, p, w.s + p - 1}, w.x, w.s,
              CallRow(host, *kernel, "MA", {series, Arg::Number(n)}),
              Tulip(ti_sma, ti_sma_start, w.x, w.s, p));
      for (const char* ema : {"EMA", "EXPMA"}) {
        Compare({ema, w.seed, 0, w.s}, w.x, w.s, CallRow(host, *kernel, ema, {series, Arg::Number(n)}),
                Tulip(ti_ema, ti_ema_start, w.x, w.s, p));
      }
      Compare({"DMA", w.seed, 0, w.s}, w.x, w.s,
              CallRow(host, *kernel, "DMA", {series, Arg::Number(2.0f / (n + 1))}),
              Tulip(ti_ema, ti_ema_start, w.x, w.s, p));
      Compare({"MEMA", w.seed, 0, w.s + p - 1}, w.x, w.s,
              CallRow(host, *kernel, "MEMA", {series, Arg::Number(n)}),
              Tulip(ti_wilders, ti_wilders_start, w.x, w.s, p));
      if (p >= 2 && p <= 100000) {
        Compare({"EXPMEMA", w.seed, 0, w.s + p - 1}, w.x, w.s,
                CallRow(host, *kernel, "EXPMEMA", {series, Arg::Number(n)}), TaLib(TA_EMA, w.x, w.s, p));
      }
      const std::vector<float> wma = CallRow(host, *kernel, "WMA", {series, Arg::Number(n)});
      Compare({"WMA", w.seed, p, w.s + p}, w.x, w.s, wma, Tulip(ti_wma, ti_wma_start, w.x, w.s, p));
      if (p >= 2 && p <= 100000) {
        Compare({"WMA/TA", w.seed, p, w.s + p}, w.x, w.s, wma, TaLib(TA_WMA, w.x, w.s, p));
      }
      if (w.s + p - 1 < kBars) {  // the Part leaves the first full window's bar unwritten
        EXPECT_TRUE(calcplug::IsInvalidValue(wma[w.s + p - 1])) << "WMA seed " << w.seed;
      }
      Compare({"SUM", w.seed, p, w.s + p - 1}, w.x, w.s,
              CallRow(host, *kernel, "SUM", {series, Arg::Number(n)}),
              Tulip(ti_sum, ti_sum_start, w.x, w.s, p));
      Compare({"REF", w.seed, 1, w.s + p}, w.x, w.s,
              CallRow(host, *kernel, "REF", {series, Arg::Number(n)}),
              Tulip(ti_lag, ti_lag_start, w.x, w.s, p));
    }
    // SMA(X, N, M) is an exponential average of period 2N/M - 1 where that is whole.
    for (auto nm : {std::pair<int, int>{3, 1}, {9, 1}, {5, 2}, {12, 2}, {40, 1}, {2, 1}}) {
      const int p = 2 * nm.first / nm.second - 1;
      Compare({"SMA(" + std::to_string(nm.first) + "," + std::to_string(nm.second) + ")", w.seed, 0,
               w.s},
              w.x, w.s,
              CallRow(host, *kernel, "SMA",
                  {series, Arg::Number(static_cast<float>(nm.first)),
                   Arg::Number(static_cast<float>(nm.second))}),
              Tulip(ti_ema, ti_ema_start, w.x, w.s, p));
    }
  }
#endif
}

// Not compared, for these reasons:
// - SAR: its start window, first trend and reversal rules differ from both libraries';
// - CEILING and FLOOR: whole numbers step by one, unlike any library's rounding;
// - the maths functions: their values are the C library's own.
TEST(ReferenceLibraries, ExtremesCrossingsAndDispersionAgree) {
  REQUIRE_REFERENCES();
#ifdef CALC_REFERENCE_FOUND
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  kernel->SetBarCount(kBars);
  for (const Fixture& w : Walks()) {
    const auto series = Arg::Series(w.x);
    for (int32_t p : kPeriods) {
      const float n = static_cast<float>(p);
      const Arg period = Arg::Number(n);
      SCOPED_TRACE("(period " + std::to_string(p) + ")");
      const int32_t full = w.s + p - 1;
      auto ours = [&](const char* name) { return CallRow(host, *kernel, name, {series, period}); };
      Compare({"HHV", w.seed, p, full}, w.x, w.s, ours("HHV"), Tulip(ti_max, ti_max_start, w.x, w.s, p));
      Compare({"LLV", w.seed, p, full}, w.x, w.s, ours("LLV"), Tulip(ti_min, ti_min_start, w.x, w.s, p));
      Compare({"AVEDEV", w.seed, p, full}, w.x, w.s, ours("AVEDEV"),
              Tulip(ti_md, ti_md_start, w.x, w.s, p));
      Compare({"VARP", w.seed, p, full}, w.x, w.s, ours("VARP"),
              Tulip(ti_var, ti_var_start, w.x, w.s, p));
      Compare({"STDP", w.seed, p, full}, w.x, w.s, ours("STDP"),
              Tulip(ti_stddev, ti_stddev_start, w.x, w.s, p));
      Compare({"DEVSQ", w.seed, p, full}, w.x, w.s, ours("DEVSQ"),
              Scaled(Tulip(ti_var, ti_var_start, w.x, w.s, p), p));
      if (p < 2 || p > 100000) continue;
      // Equal values would be ties, which TA-Lib gives to the earlier bar and we to the
      // later (the hand table has them): a rising offset makes every value distinct.
      std::vector<float> distinct = w.x;
      for (int32_t k = w.s; k < kBars; ++k) distinct[k] += 1e-4f * static_cast<float>(k);
      const std::vector<Arg> distinct_args = {Arg::Series(distinct), period};
      Compare({"HHVBARS", w.seed, p, full}, distinct, w.s,
              CallRow(host, *kernel, "HHVBARS", distinct_args),
              BarsSince(TA_MAXINDEX, distinct, w.s, p));
      Compare({"LLVBARS", w.seed, p, full}, distinct, w.s,
              CallRow(host, *kernel, "LLVBARS", distinct_args),
              BarsSince(TA_MININDEX, distinct, w.s, p));
      Compare({"AVEDEV/TA", w.seed, p, full}, w.x, w.s, ours("AVEDEV"), TaLib(TA_AVGDEV, w.x, w.s, p));
      const double sample = std::sqrt(static_cast<double>(p) / (p - 1));
      for (const char* std_name : {"Std", "STD"}) {
        Compare({std_name, w.seed, p, full}, w.x, w.s, ours(std_name),
                Scaled(Tulip(ti_stddev, ti_stddev_start, w.x, w.s, p), sample));
      }
      Compare({"VAR", w.seed, p, full}, w.x, w.s, ours("VAR"),
              Scaled(Tulip(ti_var, ti_var_start, w.x, w.s, p), sample * sample));
      if (p >= kBars) continue;  // the line needs fewer bars than the series holds
      const std::vector<float> slope = ours("SLOPE"), forcast = ours("FORCAST");
      Compare({"SLOPE", w.seed, p, full}, w.x, w.s, slope,
              Tulip(ti_linregslope, ti_linregslope_start, w.x, w.s, p));
      // TA-Lib sums the squares of the positions in an int, which overflows past ~1800 bars.
      if (p <= 1000) {
        Compare({"SLOPE/TA", w.seed, p, full}, w.x, w.s, slope,
                TaLib(TA_LINEARREG_SLOPE, w.x, w.s, p));
        Compare({"FORCAST/TA", w.seed, p, full}, w.x, w.s, forcast,
                TaLib(TA_LINEARREG, w.x, w.s, p));
      }
      Compare({"FORCAST", w.seed, p, full}, w.x, w.s, forcast,
              Tulip(ti_linreg, ti_linreg_start, w.x, w.s, p));
    }

    // CROSS on two walks kept at least 0.001 apart, where the touch rule never applies.
    std::mt19937 rng(w.seed + 1000);
    std::vector<float> b = calcplug_test::RandomWalk(rng, kBars, 0);
    const int32_t f = w.s;
    for (int32_t k = 0; k < kBars; ++k) {
      if (!calcplug::IsInvalidValue(w.x[k]) && std::fabs(w.x[k] - b[k]) < 0.001f) b[k] += 0.01f;
    }
    std::vector<double> in_a(w.x.begin() + f, w.x.end()), in_b(b.begin() + f, b.end());
    Reference ref;
    ref.first = f + 1;
    ref.value.assign(in_a.size() - 1, 0);
    const double* inputs[] = {in_a.data(), in_b.data()};
    double* outputs[] = {ref.value.data()};
    ASSERT_EQ(ti_crossover(static_cast<int>(in_a.size()), inputs, nullptr, outputs), TI_OKAY);
    Compare({"CROSS", w.seed, 2, f + 1}, w.x, f,
            CallRow(host, *kernel, "CROSS", {series, Arg::Series(b)}), ref);
  }
#endif
}

}  // namespace
