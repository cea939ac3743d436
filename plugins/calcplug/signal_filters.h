// TFILTER's pairing rule, one bar at a time, for the function and its state-table test.
#pragma once

#include <cstdint>

namespace calcplug {

struct TFilterStep {
  float output;
  int32_t state;
};

// Mode 0 passes both kinds in turn, 1 openings only, 2 closings only; any other mode passes
// nothing. The first state is 4.
TFilterStep TFilterNext(int32_t mode, int32_t state, bool open, bool close);

}  // namespace calcplug
