// The parabolic stop-and-reverse line and the window extremes it starts from.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

struct HighLow {
  float high;
  float low;
};

// Highest high and lowest low of bars max(0, last - length + 1) .. last.
HighLow WindowHighLow(const fc::BarRecord* bars, int32_t last, int32_t length);

}  // namespace calcplug
