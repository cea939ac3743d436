#pragma once
// The trading status a market is in at a minute of its day, read off its trade periods: what
// the store answers for a market the quote server has not reported a status for, from the time
// of the security's own latest quote.
//
// Thread safety: a plain function over its arguments.

#include <cstdint>
#include <vector>

#include "data_center/structs/store_answer_records.h"

namespace data_center {

// |minute| is HH * 60 + MM; |periods| in day order (start and end minutes). Before 09:15 the
// market has not opened (2), 09:15 to 09:25 is the call auction (3), then it is about to open
// (4) until the first period; inside a period it trades (5), from a period's end to the next
// one it is at the noon break (7), and from the last one's end it is closed (1). No periods:
// closed.
int32_t StatusAtMinute(int32_t minute, const std::vector<structs::TradePeriod>& periods);

}  // namespace data_center
