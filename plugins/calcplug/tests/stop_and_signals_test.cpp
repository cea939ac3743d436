// The parabolic stop on a hand table and on seeded bars, TFILTER's pairing rule row by row,
// and the functions that read the bar array or have their own current-bar rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/signal_filters.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// Checks the parabolic stop and its turn marks, the step function of TFILTER, REFDATE's date
// lookup and EXIST in current-bar mode. Most tests load bars or a bar count into a kernel, call a
// function by name and compare the whole output, so that bars which must stay unwritten are
// checked too. The seeded stop test has no fixed table: it replays the stop bar by bar from the
// previous output, carrying the side, the extreme price and the number of new extremes along. The
// TFILTER table calls its step function directly, without a host.
constexpr float x = -4.0398e34f;  // stands for the invalid value in the tables below

std::vector<fc::BarRecord> Bars(const std::vector<float>& closes, float spread) {
  std::vector<fc::BarRecord> bars = calc_host::BarsFromCloses(closes);
  for (auto& b : bars) {
    b.high = b.close + spread;
    b.low = b.close - spread;
  }
  return bars;
}

std::vector<Arg> StopArgs(float n, float step, float limit) {
  return {Arg::Number(n), Arg::Number(step), Arg::Number(limit)};
}

void ExpectSeries(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // Exact equality works here because the tables hold this same constant; the output itself is
    // judged by IsInvalidValue, not by a near comparison.
    if (want[i] == x) {
      EXPECT_TRUE(calcplug::IsInvalidValue(got[i])) << "bar " << i << " written: " << got[i];
    } else {
      EXPECT_NEAR(got[i], want[i], 1e-4f) << "bar " << i;
    }
  }
}

TEST(ParabolicStop, HandTable) {
  // Highs and lows 0.4 about the closes; a rise, a fall, a rise. SAR(4, 2, 20).
  const std::vector<float> closes = {10,   10.5, 11,   11.4, 12,   12.3, 12.1, 12.8, 13.5, 13.2,
                                     12.4, 11.8, 11.0, 10.6, 10.9, 10.2, 9.8,  10.4, 11.2, 11.9,
                                     12.6, 13.1, 12.9, 13.6, 14.2, 13.0, 12.2, 12.6, 13.4, 14.1};
  // Bar 3 holds the lowest low of the first four bars, 10 - 0.4 = 9.6. Bar 4 makes a new high of
  // 12.4, so it moves by 0.04 x (12.4 - 9.6) to 9.712. At bar 12 the side turns and the stop
  // restarts from the old high: 13.9 + 0.02 x (10.6 - 13.9) = 13.834.
  const std::vector<float> sar = {
      x,        x,        x,        9.60000,  9.71200,  9.89128,  10.05980, 10.31102,
      10.66992, 10.99293, 11.28363, 11.40000, 13.83400, 13.68864, 13.54909, 13.32415,
      13.01022, 12.72140, 12.45569, 12.30000, 11.50000, 11.58000, 11.65680, 11.79739,
      12.02160, 12.22787, 14.54400, 14.48912, 14.43534, 13.00000};
  // Zeros begin at bar 1, before the first stop at bar 3; only bar 0 stays unwritten.
  const std::vector<float> turn = {x, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  0, 0,
                                   0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, -1};
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  kernel->SetBars(Bars(closes, 0.4f));
  ExpectSeries(host.Call(*kernel, "SAR", StopArgs(4, 2, 20)).out, sar);
  ExpectSeries(host.Call(*kernel, "SARTURN", StopArgs(4, 2, 20)).out, turn);

  // The current-bar mode writes the start bar alone.
  kernel->ctx().full_calc = 0;
  std::vector<float> only_start(closes.size(), x);
  // In this mode SARTURN also gives the stop itself, 9.6, at the start bar instead of a turn mark.
  only_start[3] = 9.6f;
  ExpectSeries(host.Call(*kernel, "SAR", StopArgs(4, 2, 20)).out, only_start);
  ExpectSeries(host.Call(*kernel, "SARTURN", StopArgs(4, 2, 20)).out, only_start);
}

TEST(ParabolicStop, StartWindowsThatDoNotFitWriteNothing) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  kernel->SetBars(Bars(std::vector<float>(10, 5.0f), 0.5f));
  // N must be at least 1 and below the bar count: with ten bars, even N = 10 writes nothing.
  for (float n : {10.0f, 11.0f, 0.0f, -2.0f, x}) {
    for (const char* fn : {"SAR", "SARTURN"}) {
      const calc_host::CallResult r = host.Call(*kernel, fn, StopArgs(n, 2, 20));
      for (float v : r.out) EXPECT_TRUE(calcplug::IsInvalidValue(v)) << fn << " N=" << n;
    }
  }
}

// On seeded bars: every stop lies beyond the last two bars on its side; the acceleration,
// read back from the stops, restarts at the step on a turn, grows by the step on each new
// extreme and stops at the limit; SARTURN marks exactly the bars where the side changes.
TEST(ParabolicStop, SeededBarsKeepTheStopRules) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  const float step = 0.02f, limit = 0.2f;
  int32_t total_capped = 0;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::normal_distribution<float> move(0.0f, 1.0f);
    std::uniform_real_distribution<float> half(0.1f, 1.0f);
    const int32_t n = 400;
    std::vector<fc::BarRecord> bars = calc_host::BarsFromCloses(std::vector<float>(n, 1.0f));
    float c = 100;
    for (auto& b : bars) {
      c = std::max(5.0f, c + move(rng));
      b.close = c;
      b.high = c + half(rng);
      b.low = c - half(rng);
    }
    const int32_t start = 10;
    auto kernel = host.NewKernel();
    kernel->SetBars(bars);
    // Step and limit are passed as percentages, so 2 and 20 match the 0.02 and 0.2 used in the
    // replay.
    const std::vector<float> s = host.Call(*kernel, "SAR", StopArgs(start, 2, 20)).out;
    const std::vector<float> t = host.Call(*kernel, "SARTURN", StopArgs(start, 2, 20)).out;
    for (int32_t i = 0; i < start - 1; ++i) ASSERT_TRUE(calcplug::IsInvalidValue(s[i]));

    bool rising = true;
    // The replay starts from the first bar's high, not the highest of the start window, so the
    // first bar after the window can already count as a new extreme.
    float ep = bars[0].high;
    int32_t extremes = 0, turns = 0, capped = 0;
    for (int32_t i = start; i < n; ++i) {
      const float low2 = std::min(bars[i - 1].low, bars[i].low);
      const float high2 = std::max(bars[i - 1].high, bars[i].high);
      // The side is read from the stop's position. Each high is above its low, so a stop cannot be
      // at or below low2 and at or above high2 at once.
      const bool now_rising = s[i] <= low2;
      ASSERT_TRUE(now_rising || s[i] >= high2) << "bar " << i << " stop between the bars";
      const float prev = s[i - 1];
      if (now_rising != rising) {
        ++turns;
        extremes = 0;
        // The two turns restart from different bases: a turn to rising moves on from the previous
        // stop, a turn to falling from the old extreme. Both use the plain step and are then held
        // beyond the last two bars.
        const float restart = now_rising ? std::min(prev + step * (bars[i].high - ep), low2)
                                         : std::max(ep + step * (bars[i].low - ep), high2);
        ASSERT_NEAR(s[i], restart, 1e-3f) << "turn at bar " << i;
        ep = now_rising ? bars[i].high : bars[i].low;
      } else {
        // The extreme is updated before the stop is worked out, so a new high or low already
        // counts on its own bar.
        if (rising ? bars[i].high > ep : bars[i].low < ep) {
          ep = rising ? bars[i].high : bars[i].low;
          ++extremes;
        }
        // The first new extreme gives 0.02 x 2 = 0.04. Once the product passes the limit, min
        // returns the limit itself, so the equality test below is exact.
        const float af = std::min(step * (1 + extremes), limit);
        if (af == limit) ++capped;
        const float next = rising ? std::min(prev + af * (ep - prev), low2)
                                  : std::max(prev + af * (ep - prev), high2);
        ASSERT_NEAR(s[i], next, 1e-3f) << "bar " << i << ", acceleration " << af;
      }
      // Updated last, because both branches above compare with the side of the previous bar.
      rising = now_rising;
      // SARTURN: -1 where the close rises above a stop that lay above the close, 1 where
      // the stop rises above the close after lying below it.
      const bool above = s[i] > bars[i].close, was_above = s[i - 1] > bars[i - 1].close;
      const float want = (!above && bars[i].close > s[i] && was_above) ? -1.0f
                         : (above && !was_above)                       ? 1.0f
                                                                       : 0.0f;
      ASSERT_EQ(t[i], want) << "turn mark at bar " << i;
    }
    EXPECT_GT(turns, 2);
    total_capped += capped;
  }
  EXPECT_GT(total_capped, 0);  // the limit was reached somewhere
}

TEST(TFilter, StateTable) {
  struct Row { int32_t mode, state; bool open, close; float out; int32_t next; };
  // The columns are mode, state, open, close, then output and next state. In mode 0 a close gives
  // 2 after an open (state 0) but 1 from state 4. Mode 1 signals opens only and moves to state 2
  // on a close; mode 2 signals closes only and moves to state 3 on an open. In the rows for modes
  // 3 and -1 nothing changes.
  const Row rows[] = {
      {0, 4, false, false, 0, 4}, {0, 4, true, false, 1, 0}, {0, 4, false, true, 1, 1},
      {0, 4, true, true, 1, 4},   {0, 0, false, true, 2, 1}, {0, 0, true, false, 0, 0},
      {0, 0, true, true, 0, 0},   {0, 1, true, false, 1, 0}, {0, 1, false, true, 0, 1},
      {1, 4, true, false, 1, 0},  {1, 4, false, true, 0, 4}, {1, 0, false, true, 0, 2},
      {1, 0, true, true, 0, 0},   {1, 2, true, false, 1, 0}, {1, 2, true, true, 0, 2},
      {2, 4, false, true, 1, 1},  {2, 4, true, false, 0, 4}, {2, 1, true, false, 0, 3},
      {2, 1, true, true, 0, 1},   {2, 3, false, true, 1, 1}, {2, 3, true, false, 0, 3},
      {3, 4, true, false, 0, 4},  {-1, 4, false, true, 0, 4},
  };
  for (const Row& r : rows) {
    const calcplug::TFilterStep got = calcplug::TFilterNext(r.mode, r.state, r.open, r.close);
    EXPECT_EQ(got.output, r.out) << r.mode << "/" << r.state << "/" << r.open << r.close;
    EXPECT_EQ(got.state, r.next) << r.mode << "/" << r.state << "/" << r.open << r.close;
  }
}

TEST(RefDate, TakesTheDateOrTheLastBarBeforeIt) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  std::vector<fc::BarRecord> bars = calc_host::BarsFromCloses({1, 2, 3, 4});
  const int days[][3] = {{2001, 12, 6}, {2001, 12, 7}, {2001, 12, 10}, {2001, 12, 11}};
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].year = static_cast<uint16_t>(days[i][0]);
    bars[i].month = static_cast<uint8_t>(days[i][1]);
    bars[i].day = static_cast<uint8_t>(days[i][2]);
  }
  kernel->SetBars(bars);
  const std::vector<float> close = {1, 2, 3, 4};
  struct Case { float date; float want; };
  // 8 December 2001 was a Saturday: the Friday's close. Before the first bar: nothing.
  for (const Case& c : {Case{1011208, 2}, Case{1011210, 3}, Case{1020101, 4}, Case{1011205, x}}) {
    const calc_host::CallResult r =
        host.Call(*kernel, "REFDATE", {Arg::Series(close), Arg::Number(c.date)});
    ExpectSeries(r.out, std::vector<float>(4, c.want));
  }
}

TEST(Exist, CurrentBarCountsAnInvalidValueAsASignal) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  kernel->SetBarCount(4);
  kernel->ctx().full_calc = 0;
  struct Case { int32_t cur; float n; float want; };
  const std::vector<float> xs = {1, 0, calcplug::InvalidValue(), 0};
  // An N of 0, or of 9 with only four bars, leaves even the current bar unwritten.
  for (const Case& c : {Case{1, 2, 0}, Case{2, 2, 1}, Case{0, 1, 1}, Case{3, 0, x},
                        Case{3, 9, x}}) {
    kernel->ctx().current_bar = c.cur;
    const calc_host::CallResult r =
        host.Call(*kernel, "EXIST", {Arg::Series(xs), Arg::Number(c.n)});
    std::vector<float> want(4, x);
    // Only the current bar may be written; the other three must stay invalid.
    want[c.cur] = c.want;
    ExpectSeries(r.out, want);
  }
}

}  // namespace
