// Chip history files built byte by byte for the reader's tests and its mutation run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chip_test {

inline void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

inline void PutI64(std::string& out, int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v);
  PutU32(out, static_cast<uint32_t>(u));
  PutU32(out, static_cast<uint32_t>(u >> 32));
}

// A head with a stated level count, then |levels| as (price x 10000, volume).
inline std::string ChipBytes(int32_t date, int32_t count, const std::vector<std::pair<uint32_t, int64_t>>& levels,
                             uint32_t close = 95000) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(date));
  PutU32(out, 102000);  // pressure 10.2
  PutU32(out, 88000);   // support 8.8
  PutU32(out, 6543);    // profit ratio 0.6543
  PutU32(out, 93100);   // average cost 9.31
  PutU32(out, close);
  PutU32(out, 12);  // break-down 12%
  PutU32(out, 34);  // breakout 34%
  PutU32(out, static_cast<uint32_t>(count));
  for (const auto& level : levels) {
    PutU32(out, level.first);
    PutI64(out, level.second);
  }
  return out;
}

// A record whose count matches its levels.
inline std::string ChipBytes(int32_t date, const std::vector<std::pair<uint32_t, int64_t>>& levels) {
  return ChipBytes(date, static_cast<int32_t>(levels.size()), levels);
}

}  // namespace chip_test
