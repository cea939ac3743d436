// CROSS by hand: a rise counts once, also through bars where the two lines touch, and the bar
// after the start has no bar before a touch to look back to.
#include <gtest/gtest.h>

#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

TEST(Crossing, RisesThroughTouchesFromTheStart) {
  const float inv = calcplug::InvalidValue();
  struct Row {
    const char* what;
    std::vector<float> a, b, want;  // want: inv where the bar stays as passed
  };
  const Row rows[] = {
      {"plain rises and a rise through a touch", {1, 2, 3, 1, 1, 2}, {2, 2, 2, 2, 1, 1},
       {inv, 0, 1, 0, 0, 1}},
      {"a touch on the start bar looks no further back", {inv, 2, 3, 3}, {5, 2, 2, 4},
       {inv, inv, 0, 0}},
      {"differences below 0.000001 are no rise", {1, 1.0000001f, 2, 2}, {1.0000001f, 1, 1, 1},
       {inv, 0, 0, 0}},
      {"touches in a row look back one bar only", {1, 2, 2, 3}, {2, 2, 2, 2}, {inv, 0, 0, 0}},
  };
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto kernel = host.NewKernel();
    kernel->SetBarCount(static_cast<int32_t>(r.a.size()));
    const calc_host::CallResult got = host.Call(*kernel, "CROSS", {Arg::Series(r.a), Arg::Series(r.b)});
    ASSERT_TRUE(got.called);
    ASSERT_EQ(got.out.size(), r.want.size());
    for (size_t k = 0; k < r.want.size(); ++k) {
      if (calcplug::IsInvalidValue(r.want[k])) {
        EXPECT_TRUE(calcplug::IsInvalidValue(got.out[k])) << "bar " << k;
      } else {
        EXPECT_EQ(got.out[k], r.want[k]) << "bar " << k;
      }
    }
  }
}

}  // namespace
