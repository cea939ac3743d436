/*
 * Keeps the records and their per-order totals in step and finds a run of records by time.
 * KeepRecords merges a push into the held vector, and its result tells the totals what to update.
 */
#include "panels/stock/single/held_transactions.h"

#include <algorithm>

#include "panels/stock/trade_lists/held_records.h"
#include "panels/stock/trade_lists/trade_rows.h"

namespace single_stock {

namespace tl = trade_lists;

void HeldTransactions::Keep(const std::vector<data_center::structs::TransDataItem>& records) {
  // Merging the vector into itself would read the records while changing them.
  if (&records == &records_) return;
  totals_.Update(records_, tl::KeepRecords(records_, records, tl::TransKey));
}

void HeldTransactions::Clear() {
  records_.clear();
  totals_.Clear();
}

bool HeldTransactions::FindTimes(int64_t start, int64_t end, int* first, int* count) const {
  const auto inRange = [start, end](const data_center::structs::TransDataItem& t) {
    const int64_t time = tl::TransTime(t);
    return start < time && time <= end;
  };
  // The range excludes start and includes end: with 100 and 160, a record at 100 is out and one at
  // 160 is in. The count includes the first match, and neither output is written when nothing
  // matches.
  const auto found = std::find_if(records_.begin(), records_.end(), inRange);
  if (found == records_.end()) return false;
  *first = static_cast<int>(found - records_.begin());
  *count = static_cast<int>(std::count_if(found, records_.end(), inRange));
  return true;
}

}  // namespace single_stock
