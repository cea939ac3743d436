// Shared by the calcplug benchmarks: the median report, then each of our functions' speed as a
// share of its Tulip counterpart's on the same input (goal: at least 0.5), for the 4,000- and
// 100,000-bar runs that both sides have figures for.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/median_reporter.h"

namespace qrvl_bench {

class TulipRatioReporter : public MedianReporter {
 public:
  // Pairs of benchmark names without the bar count: {ours, Tulip's}.
  explicit TulipRatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
      : MedianReporter(Clock::kCpu), pairs_(std::move(pairs)) {}
  void Finalize() override {
    MedianReporter::Finalize();
    for (const auto& p : pairs_) {
      for (const char* bars : {"/4000", "/100000"}) {
        const std::string ours = p.first + bars, tulip = p.second + bars;
        if (!HavePair(ours, tulip)) continue;
        std::printf("%s: %.2fx Tulip's speed (goal >= 0.5)\n", ours.c_str(),
                    Time(tulip) / Time(ours));
      }
    }
  }

 private:
  const std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace qrvl_bench
