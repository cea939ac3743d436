// The chip functions against scripted capital (103) and chip-list (400) answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/chip_grid.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// The tests run the chip functions over a few handmade bars and check which bars get a value and
// which stay as they were. The fixture answers the capital request from tradable_, and the COST
// test scripts the chip lists itself. Call prefills the output with this value, so a bar the
// function skipped can be told from one it set to 0 or 1. SetBars resets tradable_, so a test that
// changes the shares must do so after it.
constexpr float kUntouched = 42.0f;

struct Bar { float low, high, close; int64_t volume; };

class Chips : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strncpy(kernel_->ctx().code, "600000", sizeof kernel_->ctx().code - 1);
    kernel_->ctx().market = 1;
    host_.Answer(fc::kReqCapital, [this](const fc::DataRequest& r) {
      auto* out = static_cast<fc::CapitalPair*>(r.out);
      for (uint32_t i = 0; i < r.count && i < tradable_.size(); ++i) {
        // The two members differ by a factor of two, so a function that divided by the wrong one
        // would give other ratios.
        out[i] = {tradable_[i] * 2, tradable_[i]};
      }
      return static_cast<int32_t>(r.count);
    });
  }
  void SetBars(const std::vector<Bar>& bars) {
    std::vector<fc::BarRecord> records(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
      fc::BarRecord& b = records[i];
      std::memset(&b, 0, sizeof b);
      b.year = 2024;
      b.month = 3;
      b.day = static_cast<uint8_t>(1 + i);
      b.low = bars[i].low;
      b.high = bars[i].high;
      b.open = b.close = bars[i].close;
      b.volume = bars[i].volume;
    }
    kernel_->SetBars(records);
    // With a volume of 100 on each bar of four_, every bar trades a tenth of the tradable shares.
    tradable_.assign(bars.size(), 1000.0f);
  }
  std::vector<float> Call(const std::string& name, const std::vector<Arg>& args) {
    const std::vector<float> prefill(static_cast<size_t>(kernel_->ctx().bar_count), kUntouched);
    const calc_host::CallResult r = host_.Call(*kernel_, name, args, &prefill);
    EXPECT_TRUE(r.called) << name;
    return r.out;
  }
  static std::vector<float> Same(size_t n, float v) { return std::vector<float>(n, v); }

  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  std::vector<float> tradable_;
  const std::vector<Bar> four_ = {{9, 11, 10, 100}, {9.5f, 10.5f, 10, 100},
                                  {9, 11, 10.5f, 100}, {9.8f, 10.2f, 10, 100}};
};

// The grid's range comes from bar 0, 9 to 11, while the volume comes from the flat bar at 10.
// Asking just above 10 counts all 300 and just below counts none, so nothing was spread to
// neighbouring prices.
TEST(ChipGrid, FlatBarPutsItsVolumeInOneSlot) {
  std::vector<fc::BarRecord> bars(2);
  std::memset(bars.data(), 0, sizeof(fc::BarRecord) * 2);
  bars[0].low = 9;
  bars[0].high = 11;
  bars[1].low = bars[1].high = bars[1].close = 10;
  bars[1].volume = 300;
  calcplug::ChipGrid grid;
  ASSERT_TRUE(grid.Reset(bars.data(), 0, 1));
  grid.AddBar(bars[1], 1e6f);
  double part = 0, total = 0;
  grid.Ratio(10.005f, &part, &total);
  EXPECT_FLOAT_EQ(total, 300);
  EXPECT_FLOAT_EQ(part, 300);
  grid.Ratio(9.995f, &part, &total);
  EXPECT_FLOAT_EQ(part, 0);
  // Prices beyond 10,000, or below 0, give no grid at all.
  bars[0].high = 10000.5f;
  EXPECT_FALSE(grid.Reset(bars.data(), 0, 1));
  // The high is put back first, so that the negative low alone causes the second refusal.
  bars[0].high = 11;
  bars[0].low = -1;
  EXPECT_FALSE(grid.Reset(bars.data(), 0, 1));
}

TEST_F(Chips, WinnerBelowAndAboveTheRange) {
  SetBars(four_);
  EXPECT_EQ(Call("WINNER", {Arg::Number(9.0f - 0.03f)}), Same(4, 0));
  EXPECT_EQ(Call("WINNER", {Arg::Number(11.5f)}), Same(4, 1));
  // Each of the four bars trades on both sides of 10, so part of the chips lies below that price
  // and part above it on every bar.
  const std::vector<float> mid = Call("WINNER", {Arg::Number(10.0f)});
  for (float v : mid) {
    EXPECT_GT(v, 0.2f);
    EXPECT_LT(v, 0.8f);
  }
  // The average cost of all chips of the first, symmetric bar is its peak price.
  EXPECT_NEAR(Call("COSTEX", {Arg::Number(12), Arg::Number(0)})[0], 10.0f, 1e-3);
}

TEST_F(Chips, BarWithoutTradableSharesStopsWinnerAndIsSkippedByTheOthers) {
  SetBars(four_);
  // Not zero, yet small enough to count as no tradable shares. It has to follow SetBars, which
  // would set it back to 1000.
  tradable_[2] = 0.00001f;
  // WINNER stops at bar 2 for good, so bar 3 stays untouched although its own shares are fine.
  // LWINNER only lacks bar 0, where a window of two bars is not full yet, and COSTEX leaves out
  // bar 2 but goes on at bar 3.
  EXPECT_EQ(Call("WINNER", {Arg::Number(12)}), (std::vector<float>{1, 1, kUntouched, kUntouched}));
  EXPECT_EQ(Call("LWINNER", {Arg::Number(2), Arg::Number(12)}),
            (std::vector<float>{kUntouched, 1, 1, 1}));
  EXPECT_EQ(Call("PWINNER", {Arg::Number(1), Arg::Number(12)}), Same(4, 1));
  const std::vector<float> costex = Call("COSTEX", {Arg::Number(12), Arg::Number(0)});
  EXPECT_EQ(costex[2], kUntouched);
  EXPECT_NE(costex[3], kUntouched);
}

TEST_F(Chips, WindowsAndTheirBounds) {
  SetBars(four_);
  struct Row { const char* name; float n; std::vector<float> expected; };
  // A window of 3 is first full at bar 2. A length below 1 or above the 4 bars writes nothing at
  // all.
  const Row rows[] = {
      {"LWINNER", 3, {kUntouched, kUntouched, 1, 1}},
      {"LWINNER", 0, Same(4, kUntouched)},
      {"LWINNER", 5, Same(4, kUntouched)},
      {"PWINNER", -1, Same(4, kUntouched)},
      {"PWINNER", 9, Same(4, kUntouched)},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Call(row.name, {Arg::Number(row.n), Arg::Number(12)}), row.expected)
        << row.name << " " << row.n;
  }
  // PPART: 1 - volume of the N bars before / tradable shares.
  EXPECT_EQ(Call("PPART", {Arg::Number(2)}), (std::vector<float>{kUntouched, kUntouched, 0.8f, 0.8f}));
  EXPECT_EQ(Call("PPART", {Arg::Number(0)}), Same(4, kUntouched));
  EXPECT_EQ(Call("PPART", {Arg::Number(5)}), Same(4, kUntouched));
  // A one-bar window of a flat bar has an empty grid: it keeps the previous bar's value.
  SetBars({{9, 11, 10, 100}, {10, 10, 10, 100}});
  EXPECT_EQ(Call("LWINNER", {Arg::Number(1), Arg::Number(12)}), (std::vector<float>{1, 1}));
}

// One high above 10,000 takes even bar 0 from WINNER and COSTEX, which lose the whole series.
// PWINNER with a window of one still serves bar 0, which comes before the high bar.
TEST_F(Chips, PricesAboveTheLimitGiveNothing) {
  SetBars({{9, 11, 10, 100}, {9000, 10000.5f, 10000, 100}, {9, 11, 10, 100}});
  EXPECT_EQ(Call("WINNER", {Arg::Number(12)}), Same(3, kUntouched));
  EXPECT_EQ(Call("COSTEX", {Arg::Number(12), Arg::Number(0)}), Same(3, kUntouched));
  EXPECT_EQ(Call("LWINNER", {Arg::Number(3), Arg::Number(12)}), Same(3, kUntouched));
  EXPECT_EQ(Call("PWINNER", {Arg::Number(1), Arg::Number(12)}), (std::vector<float>{1, kUntouched, kUntouched}));
}

TEST_F(Chips, WinnerNeedsBuffersCoveringTheBars) {
  // A kernel whose data length was never notified has no buffers.
  auto fresh = host_.NewKernel();
  std::vector<fc::BarRecord> bars = calc_host::BarsFromCloses({10, 11, 12});
  for (auto& b : bars) { b.low = b.close - 1; b.high = b.close + 1; }
  // Writing the context directly, unlike SetBars, sends no notification of the data length, which
  // is the state this test needs.
  fresh->ctx().bars = bars.data();
  fresh->ctx().bar_count = 3;
  std::strncpy(fresh->ctx().code, "600000", sizeof fresh->ctx().code - 1);
  const std::vector<float> prefill = Same(3, kUntouched);
  // The capital answer covers all bars, so missing shares cannot be why the output stays
  // untouched.
  tradable_.assign(3, 1000.0f);
  EXPECT_EQ(host_.Call(*fresh, "WINNER", {Arg::Number(20)}, &prefill).out, prefill);
  // Buffers for 4 bars (+200) cannot serve 300 bars that arrived without a notification.
  SetBars(four_);
  std::vector<fc::BarRecord> many = calc_host::BarsFromCloses(std::vector<float>(300, 10));
  for (auto& b : many) { b.low = 9; b.high = 11; }
  const fc::BarRecord* saved = kernel_->ctx().bars;
  kernel_->ctx().bars = many.data();
  kernel_->ctx().bar_count = 300;
  tradable_.assign(300, 1000.0f);
  EXPECT_EQ(Call("WINNER", {Arg::Number(20)}), Same(300, kUntouched));
  // kernel_ outlives many, so it gets its own bars back before that vector is freed. The same goes
  // for fresh, which is declared before bars and destroyed after it.
  kernel_->ctx().bars = saved;
  kernel_->ctx().bar_count = 4;
  fresh->ctx().bars = nullptr;
  fresh->ctx().bar_count = 0;
}

TEST_F(Chips, CostReadsTheKernelsLists) {
  SetBars(four_);
  const fc::CostEntry zero_total[] = {{10, 0, 0}};
  // The third number is the running total of the second: 2, 2 + 3 = 5, 5 + 5 = 10.
  const fc::CostEntry entries[] = {{10, 2, 2}, {11, 3, 5}, {12, 5, 10}};
  const fc::CostList empty{0, entries}, zero{1, zero_total}, full{3, entries};
  host_.Answer(fc::kReqChips, [&](const fc::DataRequest& r) {
    EXPECT_EQ(r.count, 4u);
    auto* lists = static_cast<const fc::CostList**>(r.out);
    // The answer hands out pointers, so the lists must stay alive while COST reads them. A null
    // list, an empty one and one with a zero total each leave their bar untouched.
    lists[0] = nullptr;
    lists[1] = &empty;
    lists[2] = &zero;
    lists[3] = &full;
    return 4;
  });
  struct Row { float n; float expected_last; };
  // COST gives the first price whose running total reaches N percent of the last total. 50 percent
  // of 10 is 5, reached at 11; 50.1 percent is 5.01, reached only at 12. N of 0 or 101 writes
  // nothing.
  const Row rows[] = {{10, 10}, {50, 11}, {50.1f, 12}, {100, 12}, {0, kUntouched},
                      {101, kUntouched}};
  for (const Row& row : rows) {
    EXPECT_EQ(Call("COST", {Arg::Number(row.n)}),
              (std::vector<float>{kUntouched, kUntouched, kUntouched, row.expected_last}))
        << row.n;
  }
}

}  // namespace
