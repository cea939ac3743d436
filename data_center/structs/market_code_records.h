#pragma once
// The code-table entry of one security as the quote service's code-table answer carries it and
// the market data store keeps it.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {
namespace structs {

// One former name of a security.
struct FormerNameEntry {
  int64_t lValue = 0;  // second column of the name-history file
  std::string sName;   // ANSI code page
  int32_t iValue = 0;
};

// One code-table entry.
struct MarketCodeInfo {
  std::string sCode;        // six characters
  int16_t shtLotSize = 0;   // shares per trading unit
  std::string sName;        // ANSI code page
  int64_t lVolumeBase = 0;  // base volume of the volume ratio
  uint8_t cDecimals = 0;
  int16_t shtType = 0;      // security type, see data_center/store/market_code_info.h
  int32_t iAttribute = 0;
  std::vector<FormerNameEntry> vFormerNames;
};

}  // namespace structs
}  // namespace data_center
