#pragma once
// The standard initial Blowfish P-array and S-boxes. Read-only after static initialisation of
// constant data, so safe to read from any thread.
#include <cstdint>

namespace qrvl::crypto {

constexpr int kBlowfishRounds = 16;

extern const uint32_t kBlowfishInitP[kBlowfishRounds + 2];
extern const uint32_t kBlowfishInitS[4][256];

}  // namespace qrvl::crypto
