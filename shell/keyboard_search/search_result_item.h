// SearchResultItem: one row of the search windows' lists: a keyboard-search hit, a history row
// or a pick. Plain value.
#pragma once

#include <cstdint>
#include <string>

struct SearchResultItem {
  std::wstring typeText;   // label of the security type ("沪A", "深A", "板块", ...)
  int16_t market = 0;      // 8 is the block market
  std::wstring code;
  std::wstring name;
  uint8_t hitFlag = 0;     // carried from the hit, read by nobody
  std::wstring blockKind;  // block rows: "地域板块", "行业板块", ...; else empty
  uint8_t recentFlag = 0;  // the user opened it lately: shows the recently-used mark
};

// The block kind shown for a block row, from BlockFileData::GetBlockType's number.
std::wstring BlockKindText(int32_t block_type);
