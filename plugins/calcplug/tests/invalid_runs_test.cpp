// The element-wise and window functions on a series with invalid bars in the middle: a bar
// whose input (or window) holds an invalid bar stays as the kernel passed it, and every other
// bar equals the value on the same series without the holes. In the current-bar mode only the
// current bar may change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"
#include "plugins/calcplug/tests/random_series.h"

namespace {

using calc_host::Arg;

struct Fn {
  const char* name;
  std::vector<float> numbers;  // further arguments, broadcast
  int32_t window;              // bars ending at k that the value at k reads
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(InvalidRuns, HolesLeaveTheirBarsAndWindowsAndNothingElse) {
  const Fn fns[] = {
      {"SQRT", {}, 1},       {"EXP", {}, 1},       {"LOG", {}, 1},      {"LOG10", {}, 1},
      {"ABS", {}, 1},        {"ACOS", {}, 1},      {"ASIN", {}, 1},     {"ATAN", {}, 1},
      {"COS", {}, 1},        {"COSH", {}, 1},      {"SIN", {}, 1},      {"SINH", {}, 1},
      {"TAN", {}, 1},        {"TANH", {}, 1},      {"POW", {2}, 1},     {"MOD", {0.3f}, 1},
      {"SGN", {}, 1},        {"REVERSE", {}, 1},   {"CEILING", {}, 1},  {"FLOOR", {}, 1},
      {"INTPART", {}, 1},    {"MAX", {0.5f}, 1},   {"MIN", {0.5f}, 1},  {"IFF", {1, 2}, 1},
      {"IFN", {1, 2}, 1},    {"BETWEEN", {0.3f, 0.6f}, 1},              {"RANGE", {0.3f, 0.6f}, 1},
      {"AVEDEV", {5}, 5},    {"Std", {5}, 5},      {"STD", {5}, 5},     {"STDP", {5}, 5},
      {"VAR", {5}, 5},       {"VARP", {5}, 5},     {"DEVSQ", {5}, 5},   {"SLOPE", {5}, 5},
      {"FORCAST", {5}, 5},
  };
  constexpr int32_t kBars = 300;
  const std::vector<int32_t> holes = {100, 101, 102, 103, 104, 200};
  std::mt19937 rng(51);
  std::vector<float> clean = calcplug_test::RandomWalk(rng, kBars, 0);
  for (float& v : clean) v = 0.9f * (v - std::floor(v)) + 0.05f;  // inside (0, 1) for every f
  clean[50] = 0.5f;  // a whole and a bound value
  std::vector<float> holed = clean;
  for (int32_t h : holes) holed[h] = calcplug::InvalidValue();
  auto in_window = [&](int32_t k, int32_t w) {
    for (int32_t h : holes) {
      if (h <= k && h > k - w) return true;
    }
    return false;
  };

  calc_host::CalcHost host(calcplug_test::LinkedExports());
  for (const Fn& fn : fns) {
    SCOPED_TRACE(fn.name);
    auto kernel = host.NewKernel();
    kernel->SetBarCount(kBars);
    auto args = [&](const std::vector<float>& x) {
      std::vector<Arg> a = {Arg::Series(x)};
      for (float n : fn.numbers) a.push_back(Arg::Number(n));
      return a;
    };
    const calc_host::CallResult want = host.Call(*kernel, fn.name, args(clean));
    const calc_host::CallResult got = host.Call(*kernel, fn.name, args(holed));
    ASSERT_TRUE(want.called && got.called);
    int32_t compared = 0;
    for (int32_t k = 0; k < kBars; ++k) {
      if (in_window(k, fn.window)) {
        EXPECT_TRUE(calcplug::IsInvalidValue(got.out[k])) << "bar " << k << " written";
      } else if (!calcplug::IsInvalidValue(want.out[k])) {
        ++compared;
        EXPECT_NEAR(got.out[k], want.out[k], 1e-4 * std::max(1.0f, std::fabs(want.out[k])))
            << "bar " << k;
      }
    }
    EXPECT_GT(compared, kBars / 2);

    // The current-bar mode at a hole, at a bar past it and at the last bar.
    kernel->ctx().full_calc = 0;
    const std::vector<float> prefill(kBars, 7.0f);
    for (int32_t cur : {101, 230, kBars - 1}) {
      kernel->ctx().current_bar = cur;
      const calc_host::CallResult one = host.Call(*kernel, fn.name, args(holed), &prefill);
      for (int32_t k = 0; k < kBars; ++k) {
        if (k == cur) continue;
        ASSERT_TRUE(SameBits(one.out[k], 7.0f)) << "current bar " << cur << " wrote bar " << k;
      }
      if (cur == 101) {
        EXPECT_TRUE(SameBits(one.out[cur], 7.0f));
      }
    }
  }
}

}  // namespace
