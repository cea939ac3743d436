// Arbitrary blocks must decode or fail cleanly, never exceeding the output limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/lzma/lzma_decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = (SetLzmaOutputLimit(1 << 20), true);
  (void)limited;
  std::vector<uint8_t> out;
  if (DecompressLzmaToVector(data, static_cast<int>(size), out) && out.size() > LzmaOutputLimit()) {
    std::abort();
  }
  return 0;
}
