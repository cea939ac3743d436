// ZIG's legs between turning points, and the PEAK/TROUGH family's reading of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

class ZigZag : public ::testing::Test {
 protected:
  void SetBars(const std::vector<float>& closes) {
    kernel_->SetBars(calc_host::BarsFromCloses(closes));
  }
  std::vector<float> Call(const std::string& name, const std::vector<Arg>& args) {
    const calc_host::CallResult r = host_.Call(*kernel_, name, args);
    EXPECT_TRUE(r.called) << name;
    return r.out;
  }
  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
};

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "bar " << i;
}

TEST_F(ZigZag, LegsMeetAtTheirTurningPoints) {
  const float inv = calcplug::InvalidValue();
  struct Row { std::vector<float> prices; float k, n; std::vector<float> expected; };
  const Row rows[] = {
      // Highs (K = 1) at 5 %: rising to bar 2, falling to bar 4, a rising tail to bar 5.
      {{10, 11, 12, 10, 9, 12}, 1, 5, {10, 11 + 1.0f / 3, 12, 11, 9, 12}},
      // 5.9 is read as 5 %, and 0 % draws nothing.
      {{10, 11, 12, 10, 9, 12}, 3, 5.9f, {10, 11 + 1.0f / 3, 12, 11, 9, 12}},
      {{10, 11, 12, 10, 9, 12}, 3, 0, {0, 0, 0, 0, 0, 0}},
      // No move of 50 %: one tail leg from the first bar to the last.
      {{10, 11, 12, 10, 9, 12}, 3, 50, {10, 10 + 2.0f * 2 / 6, 10 + 3.0f * 2 / 6,
                                        10 + 4.0f * 2 / 6, 10 + 5.0f * 2 / 6, 12}},
  };
  for (const Row& row : rows) {
    SetBars(row.prices);
    ExpectNear(Call("ZIG", {Arg::Number(row.k), Arg::Number(row.n)}), row.expected);
  }
  // A price series given as K itself; bars before its first valid price stay 0, and a series
  // without any valid price gives zeros.
  SetBars({1, 1, 1, 1});
  ExpectNear(Call("ZIG", {Arg::Series({inv, 20, 10, 20}), Arg::Number(10)}), {0, 20, 10, 20});
  ExpectNear(Call("ZIG", {Arg::Series({inv, inv, inv, inv}), Arg::Number(10)}), {0, 0, 0, 0});
}

TEST_F(ZigZag, PeaksAndTroughsCountTurningPointsBack) {
  SetBars({10, 12, 10, 13, 10, 14, 10});
  const std::vector<float> zig = {10, 12, 10, 13, 10, 14, 10};
  struct Row { const char* name; float m; std::vector<float> expected; };
  const Row rows[] = {
      // The ZIG value stays until two tops have passed.
      {"PEAK", 2, {10, 12, 10, 12, 12, 13, 13}},
      {"PEAKBARS", 2, {10, 12, 10, 2, 3, 2, 3}},
      {"PEAK", 1, {10, 12, 12, 13, 13, 14, 14}},
      {"TROUGH", 1, {10, 12, 10, 10, 10, 10, 10}},
      {"TROUGHBARS", 1, {10, 12, 0, 1, 0, 1, 2}},
      // M below 1 writes nothing; M beyond any list leaves the ZIG line.
      {"PEAK", 1e9f, zig},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " M " + std::to_string(row.m));
    ExpectNear(Call(row.name, {Arg::Number(3), Arg::Number(5), Arg::Number(row.m)}),
               row.expected);
  }
  const std::vector<float> none = Call("PEAK", {Arg::Number(3), Arg::Number(5), Arg::Number(0)});
  for (float v : none) EXPECT_TRUE(calcplug::IsInvalidValue(v));

  // In current-bar mode every one of them is the ZIG line.
  kernel_->ctx().full_calc = 0;
  for (const char* name : {"PEAK", "PEAKBARS", "TROUGH", "TROUGHBARS"}) {
    ExpectNear(Call(name, {Arg::Number(3), Arg::Number(5), Arg::Number(1)}), zig);
  }
  kernel_->ctx().full_calc = 1;
}

TEST_F(ZigZag, TurningPointAtTheFirstBarIsNotStored) {
  // The first top is bar 0: the list cannot hold it, so PEAK(.., 2) waits for two later tops.
  SetBars({14, 10, 13, 10, 12, 10});
  ExpectNear(Call("PEAK", {Arg::Number(3), Arg::Number(5), Arg::Number(1)}),
             {14, 10, 13, 13, 12, 12});
  ExpectNear(Call("PEAK", {Arg::Number(3), Arg::Number(5), Arg::Number(2)}),
             {14, 10, 13, 10, 13, 13});
}

}  // namespace
