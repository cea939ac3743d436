#pragma once
// Level-2 answers: the order queue of the best bid and ask, and the tick-by-tick
// transactions. The hub carries them; no frame of the quote service delivers them yet, so only
// their users and tests fill them.
//
// Thread safety: plain values.

#include <cstdint>
#include <vector>

namespace data_center {
namespace structs {

// One single order waiting at a queue's price.
struct OrderQueueEntry {
  int64_t lVolume = 0;   // shares
  int32_t iState = 0;    // state flags
  int32_t iReserved = 0;
};

// The queue at one price of one side.
struct OrderQueueItem {
  int32_t iReserved1 = 0;
  int32_t iReserved2 = 0;
  double dPrice = 0;
  int64_t lVolume = 0;   // total, shares
  uint8_t cSide = 0;     // 1 buy, 2 sell
  int64_t lOrderCount = 0;
  std::vector<OrderQueueEntry> vOrders;
};

struct RegOrderQueue_ans : std::vector<OrderQueueItem> {};

// One transaction of the tick-by-tick feed.
struct TransDataItem {
  int64_t lTime = 0;      // hhmmss in the low 32 bits
  int64_t lSerial = 0;
  uint8_t cSide = 0;      // 1 sell, 2 buy, other neutral
  double dPrice = 0;
  int64_t lVolume = 0;    // shares
  int64_t lBuyOrder = 0;
  int64_t lSellOrder = 0;
  int64_t lReserved = 0;
};

struct RegTransData_ans {
  std::vector<TransDataItem> vTrans;  // oldest first
  // Index of the day's transaction after the last one of this answer.
  int32_t iFirst = 0;
};

}  // namespace structs
}  // namespace data_center
