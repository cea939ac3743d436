// Shared by the calcplug benchmarks: the median report, then each of our functions' speed as a
// share of its Tulip counterpart's on the same input (goal: at least 0.5 unless a pair names its
// own), for the 4,000- and
// 100,000-bar runs that both sides have figures for.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"

namespace qrvl_bench {

class TulipRatioReporter : public MedianReporter {
 public:
  // Benchmark names without the bar count, and the share of Tulip's speed ours should reach.
  struct Pair {
    std::string ours;
    std::string tulip;
    double goal = 0.5;
  };
  explicit TulipRatioReporter(std::vector<Pair> pairs)
      : MedianReporter(Clock::kCpu), pairs_(std::move(pairs)) {}
  void Finalize() override {
    MedianReporter::Finalize();
    for (const auto& p : pairs_) {
      for (const char* bars : {"/4000", "/100000"}) {
        const std::string ours = p.ours + bars, tulip = p.tulip + bars;
        if (!HavePair(ours, tulip)) continue;
        std::printf("%s: %.2fx Tulip's speed (goal >= %.1f; medians of %d and %d runs)\n", ours.c_str(),
                    Time(tulip) / Time(ours), p.goal, Runs(ours), Runs(tulip));
      }
    }
  }

 private:
  const std::vector<Pair> pairs_;
};

}  // namespace qrvl_bench
