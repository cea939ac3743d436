#pragma once
// The seeded generator of the simulated market: splitmix64 steps, so that any value can be
// drawn again from its own seed (security, day, minute) without walking the ones before it.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>

namespace qrvl_testing::market {

inline uint64_t NextRandom(uint64_t* state) {
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform in [lo, hi].
inline int64_t Range(uint64_t* state, int64_t lo, int64_t hi) {
  return lo + static_cast<int64_t>(NextRandom(state) % static_cast<uint64_t>(hi - lo + 1));
}

// Uniform in [0, 1).
inline double Unit(uint64_t* state) { return static_cast<double>(NextRandom(state) >> 11) * 0x1.0p-53; }

// About normal, mean 0 and deviation 1 (the sum of four uniforms, scaled).
inline double Normal(uint64_t* state) {
  return (Unit(state) + Unit(state) + Unit(state) + Unit(state) - 2.0) * 1.7320508;
}

inline uint64_t SeedFor(uint64_t seed, int64_t a, int64_t b = 0) {
  uint64_t s = seed ^ (static_cast<uint64_t>(a) * 0x100000001B3ull) ^
               (static_cast<uint64_t>(b) * 0xC2B2AE3D27D4EB4Full);
  NextRandom(&s);
  return s;
}

}  // namespace qrvl_testing::market
