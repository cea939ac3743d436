// The top-trader list records the grid models show, and the row user data of the listing grids.
#pragma once

#include <string>

#include "webapi/web_records.h"

// One listing of a stock on the top-trader list (a seat's or a stock's listing summary).
using SeatStockListingItem = data_web_signal::LhbSeatStock;
// One stock of the latest listing.
using OnListStockItem = data_web_signal::LhbOnListStock;

namespace HuShenLHB {

// What a listing row hands to its page: the security and the listing reason.
struct GridLHBStockRowIndex {
  short market = 0;
  std::string code;  // narrow
  std::string name;  // ANSI code page
  int waveType = 0;
};

}  // namespace HuShenLHB
