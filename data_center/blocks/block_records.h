#pragma once
// Records of the block (sector) reference files. Narrow texts hold the files' own bytes (GBK);
// nothing here converts them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace data_center {

// A block or sub-sector as a file lists it.
struct BlockInfo {
  std::string code;
  std::string name;
  bool operator==(const BlockInfo& o) const { return code == o.code && name == o.name; }
};

// One stock of a block-list file. The A-share fields are filled only for the A/H file.
struct SStockInfo {
  int32_t market = 0;
  std::string code;
  std::string name;
  int32_t market_a = 0;
  std::string code_a;
  std::string name_a;
};

// One block of a block-list file; Count is carried as the file gives it and limits nothing.
struct SBlockInfo {
  std::string BlockID;
  std::string BlockName;
  int32_t Count = 0;
  std::vector<SStockInfo> stocks;
};

struct MarginStockInfo {
  std::string StockID;
  std::string rzmark;
  std::string rqmark;
};

struct MarginMarketInfo {
  int32_t market_id = 0;
  std::string market_name;
  int32_t count = 0;
  std::map<std::string, MarginStockInfo> stocks;  // by StockID
};

// One 24-byte statistics record. Only the key (offset 0) and the kind (offset 20) mean
// anything to this store; the 16 bytes between are carried unchanged.
struct UdeRecord {
  static constexpr size_t kSize = 24;
  int32_t key = 0;
  std::array<uint8_t, 16> body{};
  int32_t kind = 0;
};

// The fields the statistics pages read from a record's body, each a little-endian 32-bit value:
// the three counts and the range index.
inline int32_t UdeBodyField(const UdeRecord& r, size_t index) {
  const size_t at = index * 4;
  const uint32_t v = static_cast<uint32_t>(r.body[at]) | static_cast<uint32_t>(r.body[at + 1]) << 8 |
                     static_cast<uint32_t>(r.body[at + 2]) << 16 | static_cast<uint32_t>(r.body[at + 3]) << 24;
  return static_cast<int32_t>(v);
}
inline int32_t UdeFirstCount(const UdeRecord& r) { return UdeBodyField(r, 0); }
inline int32_t UdeSecondCount(const UdeRecord& r) { return UdeBodyField(r, 1); }
inline int32_t UdeThirdCount(const UdeRecord& r) { return UdeBodyField(r, 2); }
inline int32_t UdeRangeIndex(const UdeRecord& r) { return UdeBodyField(r, 3); }

struct HotSectorRatio {
  int16_t market = 0;
  std::string code;
  int32_t key = 0;
  double ratios[4] = {0, 0, 0, 0};
};

// Columns 1, 3 and 4 of a line of the star chart file.
struct StarChartPoint {
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  bool operator==(const StarChartPoint& o) const {
    return first == o.first && second == o.second && third == o.third;
  }
};

// Membership in the blocks "880319", "880311" and "880308", each 1 or 0.
struct StockTag {
  int8_t in_880319 = 0;
  int8_t in_880311 = 0;
  int8_t in_880308 = 0;
};

}  // namespace data_center
