// The records the sector money-flow page shares with its controller: one sector's or stock's
// money-flow figures as the store holds them, and the tick records of the big-order feed.
#pragma once

#include <cstdint>
#include <string>

#include "data_center/structs/records.h"
#include "data_center/structs/tick_records.h"

// One tick of the selected sector's feed: direction shtFlag (1 big buy, -1 big sell), minute,
// price, volume, amount and the security it belongs to.
using TickRecord = data_center::structs::TickItem;

// The number of money-flow records an item keeps: today's and the first five history periods.
inline constexpr int kMoneyFlowRecords = 6;

struct BlockMoneyFlowItem {
  int16_t market = 8;
  std::string code;
  std::string name;  // ANSI (GBK)
  // [0] today's record, [1..5] the quote's first five history records; invalid until a refresh.
  data_center::structs::HqFlowBlock periods[kMoneyFlowRecords];
  // Stocks only; invalid for sectors.
  double circulatingValue = data_center::structs::kInvalidDouble;
};

// The feed's 64-bit event key: the record's first serial the high half, its second the low.
int64_t TickEventKey(const TickRecord& tick);
