// The window, order and filter of one page of the holder organisation list.
#pragma once

#include <cstdint>
#include <string>

struct CirHolderDataPageQuery {
  int32_t limitStart = 0;  // first row of the page
  int32_t limitEnd = 0;    // last row of the page
  bool sortDirection = false;  // true: descending
  bool holderTypeSet = false;  // false: every holder type of the linked holders
  int32_t holderType = 0;
  std::wstring sortField;  // typed column name; encoded when the request is built
  std::wstring filterStr;  // typed column filter; encoded when the request is built
};
