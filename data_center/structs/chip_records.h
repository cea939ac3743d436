#pragma once
// The chip (cost) distribution of one security and the NXM figure. Chip values are stored as
// received: the chip view divides prices and the profit ratio by 10000, the probabilities by 100.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {
namespace structs {

struct ChipLevel {
  uint32_t uPrice = 0;  // 1/10000
  int64_t lVolume = 0;  // chips held at that price
};

struct GetChip_req {
  int16_t market = 0;
  std::string code;
};

struct GetChip_ans {
  int32_t iDate = 0;
  uint32_t uPressurePrice = 0;
  uint32_t uSupportPrice = 0;
  int32_t iProfitRatio = 0;
  uint32_t uAvgCost = 0;
  uint32_t uBasePrice = 0;
  int32_t iBreakdownProb = 0;
  int32_t iBreakthroughProb = 0;
  int32_t iCount = 0;
  std::vector<ChipLevel> vecLevels;
};

struct GetMarketNMX_req {
  int16_t market = 0;
  std::string code;
};

struct GetMarketNMX_ans {
  int32_t iNmx = 0;
};

}  // namespace structs
}  // namespace data_center
