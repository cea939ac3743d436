#pragma once
// The code-table entry of one security, the row of the security lists handed to grids, and
// the security type codes with the keyboard-searchable set.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/market_code_records.h"

namespace data_center {

// The code-table entry travels in the quote service's answers; the store keeps the same record.
using structs::FormerNameEntry;
using structs::MarketCodeInfo;

// One row of a security list. `iValue` is 0, or the record's date (yyyymmdd) in the
// money-flow history lists.
struct StkNameInfo {
  int16_t shtMarket = 0;
  std::string sCode;
  std::string sName;
  int32_t iValue = 0;
};

// Security type codes. For indices and shares market 1 is Shanghai, any other Shenzhen.
enum SecurityType : int16_t {
  kTypeShIndex = 1,
  kTypeShAShare = 2,
  kTypeShBShare = 3,
  kTypeShAShare2 = 4,
  kTypeSzIndex = 6,
  kTypeSzAShare = 7,
  kTypeSzBShare = 8,
  kTypeSzAShare2 = 9,
  kTypeSzAShare3 = 10,
  kTypeIndustrySector = 22,
  kTypeRegionSector = 23,
  kTypeConceptSector = 24,
  kTypeSector25 = 25,
  kTypeIndexSector = 26,
  kTypeShenwanLevel1 = 27,
  kTypeShenwanLevel2 = 28,
  kTypeCsrcLevel1 = 29,
  kTypeCsrcLevel2 = 30,
  kTypeOtherSector = 31,
  kTypeAShareKindFirst = 70,
  kTypeAShareKindLast = 75,
  kTypeOther = 99,
};

// Types that the keyboard search lists: indices, A and B shares, the searchable sectors.
inline bool IsKeySearchType(int16_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 10:
    case 22: case 23: case 24: case 25: case 27: case 28:
      return true;
    default:
      return type >= kTypeAShareKindFirst && type <= kTypeAShareKindLast;
  }
}

// The A-share types whose money-flow history the store keeps and lists.
inline bool IsHisMFlowType(int16_t type) {
  return type == 2 || type == 4 || type == 7 || type == 9 || type == 10;
}

}  // namespace data_center
