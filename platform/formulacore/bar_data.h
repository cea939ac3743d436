// A kernel's bars and the float columns the formulas read, kept as one set that kernels given
// bitwise the same bars share: a chart feeds the same bars to each of its indicators before
// every run, and one copy keeps both the copying and the memory to a single set.
//
// Thread safety: none; the root's thread only, like the kernels that hold the sets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace fc {

struct BarData {
  std::vector<BarRecord> bars;
  // BarColumn::kCount buffers of BufferStride(bars) floats, invalid past the bars. Empty when
  // building them ran out of memory: the next Calc builds them again.
  std::vector<float> columns;
  // Who these bars are: a number no other set has had, and the set they replaced (0: none)
  // with how many leading bars the two hold byte for byte alike. A kernel that last ran over
  // the replaced set recomputes only the bars past that common prefix.
  uint64_t generation = 0;
  uint64_t parent_generation = 0;
  int32_t stable_bars = 0;

  // Whether these are exactly the `count` bars at `given`, byte for byte.
  bool Holds(const BarRecord* given, int32_t count) const;
  // Throws std::bad_alloc when the columns cannot grow.
  void BuildColumns();
};

// Where a kernel's SetData takes its set from: the set it holds or the root's newest when
// either already holds the bars, else its own set rewritten in place when nobody else sees it,
// else a new set. `newest` becomes the set taken once its columns are built. False when a new
// set could not be allocated; `held` is then unchanged.
bool TakeBars(const BarRecord* bars, int32_t count, std::shared_ptr<BarData>* held,
              std::shared_ptr<BarData>* newest);

}  // namespace fc
