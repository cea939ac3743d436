#pragma once

#include <cstdint>

namespace netfw {

// Category codes: class in the high byte, subclass in the next, low 16 bits 0; 0 is none.
constexpr uint32_t kCategoryNone = 0;
constexpr uint32_t kCategoryIndex = 0x10000000;
constexpr uint32_t kCategoryAShare = 0x20000000;
constexpr uint32_t kCategoryAShareSmeBoard = 0x20010000;
constexpr uint32_t kCategoryAShareGrowthBoard = 0x20020000;
constexpr uint32_t kCategoryAShareStarBoard = 0x20030000;
constexpr uint32_t kCategoryBShare = 0x21000000;

// Market bases of the security identifier (identifier = base + numeric code).
constexpr int32_t kShanghaiIdBase = 100000000;
constexpr int32_t kShenzhenIdBase = 200000000;

// Category of a Shanghai or Shenzhen security from its identifier alone, by fixed ranges of the
// code number; any other market base gives 0. Pure and allocation-free.
uint32_t SecurityCategory(int32_t security_id, int32_t market_base);

}  // namespace netfw
