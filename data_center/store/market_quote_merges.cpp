// The four field-group merges of a pushed quote item into a quote of the caller's own, and the
// two money-flow slot fills. The engine picks the groups; these only apply them.

#include <algorithm>
#include <cstring>

#include "data_center/security_id.h"
#include "data_center/store/market.h"
#include "data_center/store/quote_group_merges.h"

namespace data_center {

using structs::HqFlowBlock;
using structs::HStockHq;
using structs::StockHqItem;

namespace {

// yyyymmdd of a count of seconds since 1970-01-01 00:00 UTC, read in UTC+8.
int32_t BeijingDateOfStamp(int64_t seconds) {
  // 28800 seconds are the eight hours of UTC+8. A stamp of 57600, 16:00 UTC, becomes 86400 and so
  // day 1, which is 19700102.
  int64_t days = (seconds + 28800) / 86400;
  // Division truncates toward zero, so times before the epoch need one day less: -28801 becomes
  // -1, quotient 0, corrected to day -1, which is 19691231.
  if ((seconds + 28800) % 86400 < 0) --days;
  // Civil date of a day count (proleptic Gregorian).
  days += 719468;
  // Days now count from 1 March of year 0, in eras of 400 years or 146097 days. Years start in
  // March so that the leap day comes last. For 1970-01-01 the count 719468 gives era 4, yoe 369,
  // doy 306 and mp 10, hence day 1, month 1 and year 369 + 1600 + 1.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return static_cast<int32_t>(year * 10000 + month * 100 + day);
}

// The parts both fills share; returns the four nets.
void FillSlotCommon(const structs::MoneyFlowBlock& record, CMarket::FlowStamp stamp, HqFlowBlock& slot) {
  // The money-flow files carry a period code where pushes carry a time: no date then.
  slot.iFlowDate = stamp == CMarket::FlowStamp::kTime ? BeijingDateOfStamp(record.iFlowDate)
                                                     : structs::kInvalidInt32;
  slot.iFlowValue = record.shtMarket;
  std::memset(slot.szCode, 0, sizeof(slot.szCode));
  // At most six bytes are copied; the memset before it leaves zeros after a shorter code.
  std::memcpy(slot.szCode, record.sCode.data(), std::min<size_t>(6, record.sCode.size()));
  for (int i = 0; i < 8; ++i) slot.dFlow[i] = record.dFlow[i];
  // Pairs 0/1, 2/3, 4/5 and 6/7 each give one net: 500 and 300 give 200.
  for (int k = 0; k < 4; ++k) slot.dNetFlow[k] = record.dFlow[2 * k] - record.dFlow[2 * k + 1];
}

// Needs the nets and dFlowTotal already set. A zero total gives zero percentages instead of a
// division by zero.
void FillSlotPercents(double total, HqFlowBlock& slot) {
  for (int k = 0; k < 4; ++k) slot.dNetFlowPercent[k] = total == 0 ? 0 : slot.dNetFlow[k] * 100 / total;
  slot.dTotalPercent = total == 0 ? 0 : slot.dFlowTotal * 100 / total;
}

}  // namespace

// Takes the total as delivered in dFlow[9] and measures percentages against the four even entries
// only.
void CMarket::FillMFlowSlotEx(const structs::MoneyFlowBlock& record, FlowStamp stamp, HqFlowBlock& slot) {
  FillSlotCommon(record, stamp, slot);
  slot.dFlowTotal = record.dFlow[9];
  FillSlotPercents(record.dFlow[0] + record.dFlow[2] + record.dFlow[4] + record.dFlow[6], slot);
}

// Here the total is the sum of the first two nets, and the base is all eight entries. With 60, 40,
// 30, 20, 25, 25, 0, 0 the nets are 20, 10, 0, 0, the total is 30 and the base 200, so the total
// percentage is 15.
void CMarket::FillMFlowSlot(const structs::MoneyFlowBlock& record, FlowStamp stamp, HqFlowBlock& slot) {
  FillSlotCommon(record, stamp, slot);
  slot.dFlowTotal = slot.dNetFlow[0] + slot.dNetFlow[1];
  double total = 0;
  for (int i = 0; i < 8; ++i) total += record.dFlow[i];
  FillSlotPercents(total, slot);
}

// Creates the row when the code has none, unlike FindQuoteRow, which only looks.
HStockHq* CMarket::GetStockHq(const std::string& code) {
  return &quotes_.FindOrAdd(StringHashNoCase(code.c_str())).hq;
}

QuoteRow* CMarket::FindQuoteRow(const std::string& code) {
  return quotes_.Find(StringHashNoCase(code.c_str()));
}

const QuoteRow* CMarket::FindQuoteRow(const std::string& code) const {
  return quotes_.Find(StringHashNoCase(code.c_str()));
}

// Returns the key so that the caller need not hash the code again.
int32_t CMarket::PrefetchQuoteRow(const std::string& code) const {
  const int32_t key = StringHashNoCase(code.c_str());
  quotes_.PrefetchSlot(key);
  return key;
}

void CMarket::MergePriceGroup(const StockHqItem& item, const QuoteMergeInfo& info, HStockHq& hq) {
  quote_group_merges::MergePrice(item, info, hq, PlainFieldStore());
}

void CMarket::MergeOrderBookGroup(const StockHqItem& item, const QuoteMergeInfo&, HStockHq& hq) {
  quote_group_merges::MergeOrderBook(item, hq, PlainFieldStore());
}

void CMarket::MergeExtensionGroup(const StockHqItem& item, const QuoteMergeInfo& info, HStockHq& hq) {
  quote_group_merges::MergeExtension(item, info, hq, PlainFieldStore());
}

bool CMarket::FillsCurrentFlow(const QuoteMergeInfo& info) {
  const int32_t k = info.iDataKind;
  // iFlags counts only when iDataKind is 0; otherwise -1 matches none of the tests, so kind 4 with
  // flags 32 is not current flow.
  const int32_t f = k == 0 ? info.iFlags : -1;
  return k == 2 || k == 3 || f == 32 || f == 47 || f == 48;
}

// The results 1 to 4 are the positions PeriodSlot gives to 64, 128, 256 and 288. -1 covers both
// the current flow and no flow at all, so FillsCurrentFlow has to tell these apart.
int CMarket::MergedFlowPeriod(const QuoteMergeInfo& info) {
  if (FillsCurrentFlow(info)) return -1;
  const int32_t k = info.iDataKind;
  const int32_t f = k == 0 ? info.iFlags : -1;
  if (k == 4 || f == 64 || f == 80) return 1;
  if (k == 5 || f == 128 || f == 144) return 2;
  if (k == 6 || f == 256 || f == 272) return 3;
  if (k == 7 || f == 288 || f == 304) return 4;
  return -1;
}

void CMarket::MergePeriodStatGroup(const StockHqItem& item, const QuoteMergeInfo& info, HStockHq& hq) {
  quote_group_merges::MergePeriodStat(item, info, hq, PlainFieldStore());
}

}  // namespace data_center
