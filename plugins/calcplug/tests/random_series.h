// Seeded inputs for the randomised calcplug tests: random walks with invalid runs.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "plugins/calcplug/calc_series.h"

namespace calcplug_test {

// A positive random walk of `count` bars whose first `head` bars are invalid.
inline std::vector<float> RandomWalk(std::mt19937& rng, int32_t count, int32_t head) {
  std::normal_distribution<float> step(0.0f, 1.0f);
  std::vector<float> x(count);
  float v = 100.0f;
  for (int32_t i = 0; i < count; ++i) {
    v = std::max(1.0f, v + step(rng));
    x[i] = i < head ? calcplug::InvalidValue() : v;
  }
  return x;
}

// Marks a few runs of 1-5 bars after the head invalid.
inline void AddInvalidRuns(std::mt19937& rng, std::vector<float>& x, int32_t head, int runs) {
  if (static_cast<int32_t>(x.size()) <= head + 1) return;
  std::uniform_int_distribution<int32_t> at(head + 1, static_cast<int32_t>(x.size()) - 1);
  std::uniform_int_distribution<int32_t> len(1, 5);
  for (int r = 0; r < runs; ++r) {
    const int32_t b = at(rng), n = len(rng);
    for (int32_t i = b; i < b + n && i < static_cast<int32_t>(x.size()); ++i) {
      x[i] = calcplug::InvalidValue();
    }
  }
}

}  // namespace calcplug_test
