// Every registered row on random inputs: exact argument sizes (a sanitizer build reports any
// overrun), arguments left byte-identical unless the row declares it writes them, no bars
// handled, and the same output whatever the number of OpenMP threads.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plugins/calcplug/tests/linked_plugin.h"
#include "plugins/calcplug/tests/random_series.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

using calc_host::Arg;

// Drives the rows the host lists with generated arguments and checks properties that hold whatever
// a row computes, so a newly registered row is covered without a new test. The signature string
// steers it: the first character gives the result kind and each later one an argument, which is
// why the argument count is the length less one. RandomArgs builds the inputs from it, and the
// tests compare raw bytes, either of arguments before and after a call or of two outputs.
int32_t ArgCount(const fc::CalcFunctionRecord& row) {
  return static_cast<int32_t>(std::strlen(row.signature)) - 1;
}

// Series arguments are random walks with invalid heads and runs; numbers are periods or
// weights, some invalid, zero or negative.
std::vector<Arg> RandomArgs(std::mt19937& rng, const fc::CalcFunctionRecord& row, int32_t bars,
                            bool runs) {
  std::vector<Arg> args;
  // Bars before the first valid one, at most a quarter of them: 300 bars allow 0 to 75, fewer than
  // 4 allow none.
  std::uniform_int_distribution<int32_t> head(0, std::max(0, bars / 4));
  std::uniform_int_distribution<int> number_kind(0, 9);
  std::uniform_real_distribution<float> number(0.5f, 60.0f);
  for (int32_t i = 0; i < ArgCount(row); ++i) {
    const char kind = row.signature[i + 1];
    if (kind == '1' || kind == 'B') {
      args.push_back(Arg::Text("600000"));
      continue;
    }
    // Nine times in ten a '0' argument becomes a plain number; otherwise it falls through to a
    // full series. A second roll makes three in ten of those numbers invalid, 0 or -3.
    if (kind == '0' && number_kind(rng) > 0) {
      const int k = number_kind(rng);
      args.push_back(Arg::Number(k == 0 ? calcplug::InvalidValue() : k == 1 ? 0.0f
                                 : k == 2 ? -3.0f : number(rng)));
      continue;
    }
    const int32_t h = head(rng);
    std::vector<float> x = calcplug_test::RandomWalk(rng, bars, h);
    if (runs) calcplug_test::AddInvalidRuns(rng, x, h, 3);
    args.push_back(Arg::Series(std::move(x)));
  }
  return args;
}

// Bytes are compared because == fails a NaN against itself and takes -0 for 0. Empty vectors
// return early, as their data pointers may be null.
bool SameBytes(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::vector<float> Broadcast(const Arg& a, int32_t bars) {
  return a.kind == Arg::Kind::kSeries ? a.series : std::vector<float>(bars, a.number);
}

TEST(EveryRow, ExactArgumentsUntouchedUnlessDeclaredInBothModes) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  ASSERT_FALSE(host.rows().empty());
  auto kernel = host.NewKernel();
  // One generator runs through all the rows, so adding or moving a row changes the inputs of those
  // after it.
  std::mt19937 rng(20240611);
  for (int32_t bars : {0, 1, 2, 7, 300}) {
    kernel->SetBarCount(bars);
    for (const auto& row : host.rows()) {
      for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(std::string(row.name) + " bars " + std::to_string(bars) + " round " +
                     std::to_string(round));
        const std::vector<Arg> args = RandomArgs(rng, row, bars, round % 2 == 1);
        // Rounds 0 to 2 use the full mode and 3 to 5 the current-bar mode, while odd rounds add
        // invalid runs, so both modes meet both kinds of series.
        kernel->ctx().full_calc = round < 3 ? 1 : 0;
        kernel->ctx().current_bar = bars - 1;
        const calc_host::CallResult r = host.Call(*kernel, row.name, args);
        ASSERT_TRUE(r.called);
        EXPECT_TRUE(r.returned_output);
        const char result = row.signature[0];
        if (result == '1' || result == 'B') {
          ASSERT_EQ(r.text_out.size(), result == '1' ? 256u : 256u * bars);
        } else {
          ASSERT_EQ(r.out.size(), static_cast<size_t>(bars));
        }
        if (row.writes_args) continue;
        for (size_t i = 0; i < args.size(); ++i) {
          if (args[i].kind == Arg::Kind::kText) continue;  // the host keeps no copy of texts
          EXPECT_TRUE(SameBytes(r.args_after[i], Broadcast(args[i], bars))) << "argument " << i;
        }
      }
    }
  }
  kernel->ctx().full_calc = 1;
}

TEST(EveryRow, OutputIsTheSameWithOneOrEightThreads) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  const int saved = omp_get_max_threads();
  for (int32_t bars : {1000, 60000}) {  // below and above the parallel threshold
    kernel->SetBarCount(bars);
    for (const auto& row : host.rows()) {
      std::mt19937 rng(bars);
      const std::vector<Arg> args = RandomArgs(rng, row, bars, false);
      omp_set_num_threads(1);
      const calc_host::CallResult one = host.Call(*kernel, row.name, args);
      omp_set_num_threads(8);
      const calc_host::CallResult eight = host.Call(*kernel, row.name, args);
      EXPECT_TRUE(SameBytes(one.out, eight.out)) << row.name << " bars " << bars;
    }
  }
  // The setting outlives this test, so it is put back for tests that run later in the same
  // process.
  omp_set_num_threads(saved);
#endif
}

}  // namespace
