#include "data_center/store/quote_clock_status.h"

namespace data_center {

namespace {
constexpr int32_t kClosed = 1;
constexpr int32_t kNotOpen = 2;
constexpr int32_t kCallAuction = 3;
constexpr int32_t kUpcoming = 4;
constexpr int32_t kTrading = 5;
constexpr int32_t kNoonBreak = 7;
constexpr int32_t kAuctionStart = 9 * 60 + 15;
constexpr int32_t kAuctionEnd = 9 * 60 + 25;
}  // namespace

int32_t StatusAtMinute(int32_t minute, const std::vector<structs::TradePeriod>& periods) {
  if (periods.empty()) return kClosed;
  if (minute < periods.front().iBegin) {
    if (minute < kAuctionStart) return kNotOpen;
    return minute < kAuctionEnd ? kCallAuction : kUpcoming;
  }
  // A period's closing minute is its closing quote: the next quotes come with the next period.
  for (const structs::TradePeriod& period : periods) {
    if (minute >= period.iBegin && minute < period.iEnd) return kTrading;
  }
  return minute >= periods.back().iEnd ? kClosed : kNoonBreak;
}

}  // namespace data_center
