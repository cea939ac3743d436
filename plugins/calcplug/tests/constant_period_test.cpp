// Rows that read a period the same on every bar once: the bits they give must not depend on
// it. A period whose last bar reads 20.5 truncates to the same 20 but makes the row go bar by
// bar, so the two calls must agree bit for bit on every bar, whatever the series' range.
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

struct Case {
  const char* what;
  std::vector<float> x;
};

std::vector<Case> Cases() {
  constexpr int32_t kBars = 400;
  std::mt19937 rng(54);
  std::vector<Case> cases;
  cases.push_back({"a price walk", calcplug_test::RandomWalk(rng, kBars, 0)});
  cases.push_back({"an invalid head", calcplug_test::RandomWalk(rng, kBars, 30)});
  Case holes{"invalid runs", calcplug_test::RandomWalk(rng, kBars, 0)};
  calcplug_test::AddInvalidRuns(rng, holes.x, 0, 4);
  cases.push_back(holes);
  // Large and small values of either sign: the running sum rounds away the small ones, which
  // shows where the large ones cancel, and another order of adding rounds them otherwise.
  Case wide{"exponents far apart", std::vector<float>(kBars)};
  for (float& v : wide.x) v = (rng() % 2 ? 1.0e8f : 1.0e-3f) * (rng() % 2 ? 1.0f : -1.0f);
  cases.push_back(wide);
  // Whole numbers up to 2^24 scaled by up to 2^5: a running sum of 20 still fits a double's
  // mantissa, so the order does not matter, but only just.
  Case edge{"exponents near the bound", std::vector<float>(kBars)};
  for (int32_t i = 0; i < kBars; ++i) {
    edge.x[i] = std::ldexp(static_cast<float>(rng() % (1u << 24)), static_cast<int>(rng() % 6));
    if (i % 5 == 0) edge.x[i] = -edge.x[i];
  }
  cases.push_back(edge);
  Case tiny{"zeros and subnormals", std::vector<float>(kBars)};
  for (int32_t i = 0; i < kBars; ++i) tiny.x[i] = i % 4 == 0 ? 0.0f : std::ldexp(1.0f + i, -140);
  cases.push_back(tiny);
  Case nan{"a NaN and an infinity", calcplug_test::RandomWalk(rng, kBars, 0)};
  nan.x[200] = std::nanf("");
  nan.x[300] = INFINITY;
  cases.push_back(nan);
  return cases;
}

// Both forms of the running sums, the wide one where the processor has it and the portable one,
// must give these bits; each case runs under both.
class RunningSumForm : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { calcplug::AllowWideRunningSums(GetParam()); }
  void TearDown() override { calcplug::AllowWideRunningSums(true); }
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

TEST_P(RunningSumForm, SameBitsAsBarByBar) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  for (const Case& c : Cases()) {
    const int32_t bars = static_cast<int32_t>(c.x.size());
    std::vector<float> period(c.x.size(), 20.0f);
    std::vector<float> uneven = period;
    uneven.back() = 20.5f;
    for (const char* name : {"MA", "REF"}) {
      SCOPED_TRACE(std::string(name) + " over " + c.what);
      auto kernel = host.NewKernel();
      kernel->SetBarCount(bars);
      const calc_host::CallResult once =
          host.Call(*kernel, name, {Arg::Series(c.x), Arg::Series(period)});
      const calc_host::CallResult by_bar =
          host.Call(*kernel, name, {Arg::Series(c.x), Arg::Series(uneven)});
      ASSERT_TRUE(once.called && by_bar.called);
      EXPECT_TRUE(SameBits(once.out, by_bar.out));
      EXPECT_TRUE(SameBits(once.args_after[0], by_bar.args_after[0]));  // MA fills in place
      EXPECT_FALSE(calcplug::IsInvalidValue(once.out.back()));
    }
  }
}

// One element the running sum cannot take, at each place its pass reads one: the last bar of
// the first window, each lane of a block, the blocks' end and the bars after them (403 bars of
// a period of 20: blocks from bar 21 to 400). An invalid element missed there would enter the
// sums; a period missed there would leave its bar averaged over 20 bars instead of 10.
TEST_P(RunningSumForm, MovingAverageSeesOneUnfitElementAnywhere) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  constexpr int32_t kBars = 403;
  std::mt19937 rng(71);
  const std::vector<float> walk = calcplug_test::RandomWalk(rng, kBars, 0);
  const std::vector<float> period(kBars, 20.0f);
  std::vector<float> uneven = period;
  uneven.back() = 20.5f;
  for (int32_t at : {20, 21, 22, 23, 24, 211, 397, 399, 400, 401, 402}) {
    SCOPED_TRACE("element at bar " + std::to_string(at));
    auto kernel = host.NewKernel();
    kernel->SetBarCount(kBars);
    std::vector<float> holed = walk;
    holed[static_cast<size_t>(at)] = calcplug::InvalidValue();
    const calc_host::CallResult once = host.Call(*kernel, "MA", {Arg::Series(holed), Arg::Series(period)});
    const calc_host::CallResult by_bar = host.Call(*kernel, "MA", {Arg::Series(holed), Arg::Series(uneven)});
    ASSERT_TRUE(once.called && by_bar.called);
    EXPECT_TRUE(SameBits(once.out, by_bar.out));
    EXPECT_TRUE(SameBits(once.args_after[0], by_bar.args_after[0]));

    std::vector<float> shorter = period;
    shorter[static_cast<size_t>(at)] = 10.0f;
    const calc_host::CallResult changed = host.Call(*kernel, "MA", {Arg::Series(walk), Arg::Series(shorter)});
    ASSERT_TRUE(changed.called);
    for (int32_t k = 19; k < kBars; ++k) {
      const int32_t n = k == at ? 10 : 20;
      double sum = 0;
      for (int32_t l = k - n + 1; l <= k; ++l) sum += walk[static_cast<size_t>(l)];
      const double expected = sum / n;
      ASSERT_NEAR(changed.out[static_cast<size_t>(k)], expected, 1e-4 * expected) << "bar " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ConstantPeriod, RunningSumForm, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Portable"; });

}  // namespace
