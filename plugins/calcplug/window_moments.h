// Mean and sum of squared deviations of the N bars ending at each bar, for the dispersion
// functions. Sums run in double about a fixed reference value, so prices do not cancel to
// garbage; a window holding an invalid bar has no value, and the bar after it leaves is exact
// again because invalid bars never enter the sums.
#pragma once

#include <cstdint>
#include <vector>

namespace calcplug {

struct WindowMoment {
  bool valid = false;
  double mean = 0;
  double devsq = 0;  // sum of (x - mean)^2, never negative
};

// Moments of the windows ending at bars `from` .. `to` (inclusive) of length n >= 1.
std::vector<WindowMoment> WindowMoments(const float* x, int32_t n, int32_t from, int32_t to);

}  // namespace calcplug
