// The chip file reader over arbitrary bytes: it must end, stay inside the buffer and never
// hold more levels than the bytes carry. Seeds: the reader tests' files (corpus/).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "charts/chip/chip_data_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CChipDataMgr mgr;
  mgr.LoadChipBytes(data, size);
  size_t levels = 0;
  for (const auto& entry : mgr.History()) levels += entry.second->levels.size();
  if (levels * 12 > size) std::abort();
  return 0;
}
