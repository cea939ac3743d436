#pragma once
// The one weighted choice of the quote service, shared by the server choice at start and the
// connection's reconnect pick.
//
// Thread safety: PickByRunningTotal is a pure function; Rand15 is one object per caller.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace data_center {

// Index of the first running total that is not below |r| (a lower bound, not the first total
// above it): with totals s0..sn, entry 0 takes r = 0..s0 and entry k takes s(k-1)+1..sk.
// The last index when every total is below |r|; 0 for an empty list.
size_t PickByRunningTotal(const std::vector<int64_t>& running_totals, int64_t r);

// Our own generator of draws 0..32767 (a linear congruential one), so that a pick does not
// depend on the C library's rand(), whose range differs between systems. Not thread safe:
// each pick seeds its own.
class Rand15 {
 public:
  void Seed(uint32_t seed) { state_ = seed; }
  int Next();

 private:
  uint32_t state_ = 1;
};

}  // namespace data_center
