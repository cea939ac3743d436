// The sliding-window and single-pass functions (the dispersion figures, HHV and LLV, SAR)
// against plain definitions that recompute every window from scratch, on seeded series with
// invalid runs, NaN, ties and signed zeros, and with windows of 0, 1, 2, around the series'
// length and past it: where a running sum drifts, a block boundary is off by one, a tie goes to
// the wrong bar or an invalid bar leaks into a window, these disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"
#include "plugins/calcplug/tests/random_series.h"

namespace {

using calc_host::Arg;

bool SameBitsAs(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A seeded series: a random walk with an invalid head and invalid runs; `kind` adds what the
// extremes must order exactly (coarse steps give many ties, zeros of both signs) or a NaN.
enum class Shape { kWalk, kTies, kNaN, kFlatThenWalk };

std::vector<float> MakeSeries(unsigned seed, int32_t count, Shape shape) {
  std::mt19937 rng(seed);
  const int32_t head = count > 0 ? std::uniform_int_distribution<int32_t>(0, count / 8)(rng) : 0;
  std::vector<float> x = calcplug_test::RandomWalk(rng, count, head);
  calcplug_test::AddInvalidRuns(rng, x, head, count / 60 + 1);
  for (int32_t k = head; k < count; ++k) {
    if (calcplug::IsInvalidValue(x[k])) continue;
    switch (shape) {
      case Shape::kWalk: break;
      case Shape::kTies: {
        const float v = std::round(x[k] / 4) - 25;  // a few levels about zero
        x[k] = v == 0 ? ((k & 1) ? -0.0f : 0.0f) : v;
        break;
      }
      case Shape::kNaN:
        if (k % 97 == 13) x[k] = std::numeric_limits<float>::quiet_NaN();
        break;
      case Shape::kFlatThenWalk:
        if (k < count / 2) x[k] = 1234.5f;  // exact zeros of deviation, then prices far away
        else x[k] += 5000.0f;
        break;
    }
  }
  return x;
}

// A table row: which series, how long.
struct SeriesCase {
  unsigned seed;
  int32_t count;
  Shape shape;
};

// ---- Dispersion ----

enum class Fig { kStd, kStdRolling, kStdp, kVar, kVarp, kDevsq, kAvedev };
struct FigRow {
  const char* name;
  Fig fig;
};
const FigRow kFigures[] = {{"STD", Fig::kStd},   {"Std", Fig::kStdRolling}, {"STDP", Fig::kStdp},
                           {"VAR", Fig::kVar},   {"VARP", Fig::kVarp},      {"DEVSQ", Fig::kDevsq},
                           {"AVEDEV", Fig::kAvedev}};

// The figure of the window of n bars ending at k from two passes in long double, or false when
// the function leaves the bar: the window reaches before the series or the first valid bar, or
// holds an invalid bar. The deviation sum comes back in *devsq for the tolerance.
bool PlainFigure(const std::vector<float>& x, int32_t n, int32_t k, Fig fig, long double* value,
                 long double* devsq) {
  const int32_t count = static_cast<int32_t>(x.size());
  const bool sample = fig == Fig::kStd || fig == Fig::kStdRolling || fig == Fig::kVar;
  if (n <= 0 || (sample && n < 2) || k - n + 1 < 0) return false;
  int32_t first_valid = 0;
  while (first_valid < count && calcplug::IsInvalidValue(x[first_valid])) ++first_valid;
  if (k < first_valid + n - 1) return false;
  long double mean = 0;
  for (int32_t j = k - n + 1; j <= k; ++j) {
    if (calcplug::IsInvalidValue(x[j])) return false;
    mean += x[j];
  }
  mean /= n;
  long double sq = 0, abs_dev = 0;
  for (int32_t j = k - n + 1; j <= k; ++j) {
    sq += (x[j] - mean) * (x[j] - mean);
    abs_dev += std::fabs(x[j] - mean);
  }
  *devsq = sq;
  switch (fig) {
    case Fig::kStd:
    case Fig::kStdRolling: *value = std::sqrt(sq / (n - 1)); break;
    case Fig::kStdp: *value = std::sqrt(sq / n); break;
    case Fig::kVar: *value = sq / (n - 1); break;
    case Fig::kVarp: *value = sq / n; break;
    case Fig::kDevsq: *value = sq; break;
    case Fig::kAvedev: *value = abs_dev / n; break;
  }
  return true;
}

TEST(WindowFastPaths, DispersionMatchesTwoPassWindowsWithinRounding) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  const SeriesCase cases[] = {{3, 300, Shape::kWalk},
                        {4, 3000, Shape::kWalk},  // past the block and rebuild lengths
                        {5, 700, Shape::kFlatThenWalk},
                        {6, 1, Shape::kWalk},
                        {7, 2, Shape::kWalk}};
  for (const SeriesCase& c : cases) {
    const std::vector<float> x = MakeSeries(c.seed, c.count, c.shape);
    const int32_t periods[] = {0, 1, 2, 3, 20, 257, c.count - 1, c.count, c.count + 1, -2};
    auto kernel = host.NewKernel();
    kernel->SetBarCount(c.count);
    for (const FigRow& f : kFigures) {
      for (int32_t n : periods) {
        SCOPED_TRACE(std::string(f.name) + " seed " + std::to_string(c.seed) + " n " +
                     std::to_string(n));
        const std::vector<float> out =
            host.Call(*kernel, f.name, {Arg::Series(x), Arg::Number(static_cast<float>(n))}).out;
        ASSERT_EQ(out.size(), x.size());
        for (int32_t k = 0; k < c.count; ++k) {
          long double want = 0, devsq = 0;
          if (!PlainFigure(x, n, k, f.fig, &want, &devsq)) {
            ASSERT_TRUE(calcplug::IsInvalidValue(out[k])) << "bar " << k << " written: " << out[k];
            continue;
          }
          ASSERT_FALSE(calcplug::IsInvalidValue(out[k])) << "bar " << k << " unwritten";
          // Running sums carry rounding of the squares of the window's spread about a
          // reference bar; a wrong divisor (n for n - 1) or a bar too many is far larger.
          long double spread = 0;
          for (int32_t j = std::max(0, k - 3 * n); j <= k; ++j) {
            if (!calcplug::IsInvalidValue(x[j])) {
              spread = std::max(spread, std::fabs(static_cast<long double>(x[j]) - x[k]));
            }
          }
          const long double slack = 1e-6L * devsq + 1e-12L * n * spread * spread;
          long double tol;
          switch (f.fig) {
            case Fig::kStd:
            case Fig::kStdRolling:
            case Fig::kStdp:
              tol = std::sqrt(slack / std::max(1, n - 1)) + 1e-6L * want;
              break;
            case Fig::kAvedev: tol = 1e-6L * (want + spread); break;
            default: tol = slack / std::max(1, n - 1) + 1e-6L * want; break;
          }
          ASSERT_LE(std::fabs(out[k] - want), tol) << "bar " << k << ": " << out[k] << " vs "
                                                   << static_cast<double>(want);
        }
      }
    }
  }
}

TEST(WindowFastPaths, DispersionInTheCurrentBarModeWritesThatBarAlone) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  const std::vector<float> x = MakeSeries(9, 400, Shape::kWalk);
  auto kernel = host.NewKernel();
  kernel->SetBarCount(400);
  for (int32_t current : {0, 25, 399}) {
    kernel->ctx().full_calc = 0;
    kernel->ctx().current_bar = current;
    const std::vector<float> out = host.Call(*kernel, "STD", {Arg::Series(x), Arg::Number(20)}).out;
    kernel->ctx().full_calc = 1;
    for (int32_t k = 0; k < 400; ++k) {
      long double want = 0, devsq = 0;
      if (k != current || !PlainFigure(x, 20, k, Fig::kStd, &want, &devsq)) {
        EXPECT_TRUE(calcplug::IsInvalidValue(out[k])) << "current " << current << " bar " << k;
      } else {
        EXPECT_NEAR(out[k], static_cast<double>(want), 1e-5 * static_cast<double>(want) + 1e-6);
      }
    }
  }
}

// ---- HHV and LLV ----

// The best of each bar's window from a scan of the window: it starts n - 1 bars back (N below
// 1, invalid or past the bar's history: at the first valid bar, never before it), invalid bars
// count as the floats they are, and of equal values the later bar's wins. A window holding a
// NaN has no best (NaN orders with nothing); its bar is marked in *unordered.
std::vector<float> PlainExtreme(const std::vector<float>& x, const std::vector<float>& ns,
                                bool high, std::vector<bool>* unordered) {
  const int32_t count = static_cast<int32_t>(x.size());
  std::vector<float> out(count, calcplug::InvalidValue());
  unordered->assign(count, false);
  int32_t s = 0;
  while (s < count && calcplug::IsInvalidValue(x[s])) ++s;
  for (int32_t k = s; k < count; ++k) {
    const float n = ns[k];
    int64_t start = s;
    if (!calcplug::IsInvalidValue(n) && n >= 1 && n <= k + 1.9f) {
      start = std::max<int64_t>(s, k - calcplug::TruncToInt(n) + 1);
    }
    float best = x[start];
    for (int64_t j = start + 1; j <= k; ++j) {
      if (high ? x[j] >= best : x[j] <= best) best = x[j];
    }
    for (int64_t j = start; j <= k; ++j) (*unordered)[k] = (*unordered)[k] || std::isnan(x[j]);
    out[k] = best;
  }
  return out;
}

TEST(WindowFastPaths, ExtremesMatchAScanOfEveryWindowBitForBit) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  const SeriesCase cases[] = {{11, 500, Shape::kWalk}, {12, 500, Shape::kTies}, {13, 300, Shape::kNaN},
                        {14, 1, Shape::kWalk},   {15, 3, Shape::kTies}};
  for (const SeriesCase& c : cases) {
    const std::vector<float> x = MakeSeries(c.seed, c.count, c.shape);
    auto kernel = host.NewKernel();
    kernel->SetBarCount(c.count);
    std::vector<std::vector<float>> period_series;
    for (float n : {0.0f, 1.0f, 2.0f, 2.7f, 3.0f, 7.0f, 64.0f, static_cast<float>(c.count - 1),
                    static_cast<float>(c.count), static_cast<float>(c.count + 5), -3.0f,
                    calcplug::InvalidValue()}) {
      period_series.emplace_back(c.count, n);
    }
    // A period that changes from bar to bar, back and forth.
    std::vector<float> varying(c.count);
    for (int32_t k = 0; k < c.count; ++k) varying[k] = static_cast<float>(1 + (k * 7) % 13);
    period_series.push_back(varying);
    for (size_t p = 0; p < period_series.size(); ++p) {
      for (const char* name : {"HHV", "LLV"}) {
        SCOPED_TRACE(std::string(name) + " seed " + std::to_string(c.seed) + " period case " +
                     std::to_string(p));
        const bool high = std::string(name) == "HHV";
        std::vector<bool> unordered;
        const std::vector<float> want = PlainExtreme(x, period_series[p], high, &unordered);
        const std::vector<float> got =
            host.Call(*kernel, name, {Arg::Series(x), Arg::Series(period_series[p])}).out;
        ASSERT_EQ(got.size(), want.size());
        for (int32_t k = 0; k < c.count; ++k) {
          if (unordered[k]) continue;
          ASSERT_TRUE(SameBitsAs(got[k], want[k]))
              << "bar " << k << ": " << got[k] << " vs " << want[k];
        }
      }
    }
  }
}

// ---- SAR ----

// The stop line step by step, exactly as defined: it starts at the lowest low of the first
// `start` bars and rises; each stop moves toward the extreme point by the acceleration factor,
// never past the two latest bars' extreme; a turn to falling restarts from the old extreme
// point, a turn to rising from the stop before.
std::vector<float> PlainStop(const std::vector<fc::BarRecord>& bars, int32_t start, float step,
                             float limit) {
  const int32_t n = static_cast<int32_t>(bars.size());
  std::vector<float> out(n, calcplug::InvalidValue());
  if (start < 1 || start >= n) return out;
  float low = bars[start - 1].low;
  for (int32_t k = 0; k < start - 1; ++k) low = std::min(low, bars[k].low);
  out[start - 1] = low;
  float ep = bars[0].high, af = step;
  bool rising = true;
  for (int32_t i = start; i < n; ++i) {
    const float prev = out[i - 1];
    const fc::BarRecord& b = bars[i];
    const float high2 = std::max(bars[i - 1].high, b.high);
    const float low2 = std::min(bars[i - 1].low, b.low);
    if (rising && prev > b.low) {
      rising = false;
      af = step;
      out[i] = std::max(ep + af * (b.low - ep), high2);
      ep = b.low;
    } else if (!rising && b.high > prev) {
      rising = true;
      af = step;
      out[i] = std::min(prev + af * (b.high - ep), low2);
      ep = b.high;
    } else {
      if (rising ? b.high > ep : b.low < ep) {
        ep = rising ? b.high : b.low;
        af = std::min(af + step, limit);
      }
      const float next = prev + af * (ep - prev);
      out[i] = rising ? std::min(next, low2) : std::max(next, high2);
    }
  }
  return out;
}

TEST(WindowFastPaths, StopMatchesTheStepByStepDefinitionBitForBit) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  for (unsigned seed : {21u, 22u, 23u}) {
    for (int32_t count : {1, 2, 12, 600}) {
      std::mt19937 rng(seed);
      std::vector<float> closes = calcplug_test::RandomWalk(rng, count, 0);
      std::vector<fc::BarRecord> bars = calc_host::BarsFromCloses(closes);
      std::uniform_real_distribution<float> wick(0.0f, 1.5f);
      for (auto& b : bars) {
        b.high = b.close + wick(rng);
        b.low = b.close - wick(rng);
      }
      auto kernel = host.NewKernel();
      kernel->SetBars(bars);
      struct Params {
        float start, step, limit;
      };
      for (const Params& p : {Params{10, 2, 20}, Params{1, 2, 20}, Params{2, 1, 3},
                              Params{4, 5, 5}, Params{static_cast<float>(count - 1), 2, 20},
                              Params{static_cast<float>(count), 2, 20}, Params{0, 2, 20},
                              Params{-5, 2, 20}}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " bars " + std::to_string(count) +
                     " start " + std::to_string(p.start));
        const std::vector<float> want =
            PlainStop(bars, calcplug::TruncToInt(p.start), p.step / 100, p.limit / 100);
        const std::vector<float> got =
            host.Call(*kernel, "SAR",
                      {Arg::Number(p.start), Arg::Number(p.step), Arg::Number(p.limit)})
                .out;
        ASSERT_EQ(got.size(), want.size());
        for (int32_t k = 0; k < count; ++k) {
          ASSERT_TRUE(SameBitsAs(got[k], want[k])) << "bar " << k << ": " << got[k] << " vs "
                                                   << want[k];
        }
      }
    }
  }
}

}  // namespace
