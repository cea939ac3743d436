// The single-stock panel's level-2 transactions of the day: the records held across pushes
// (only new ones copied, trade_lists/held_records.h), the per-order share totals kept in step
// with them, and whether the columns show the orders restored. The panel's lists and columns
// read them; only Keep and Clear change the records, so the totals never count records the
// panel no longer holds.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <cstdint>
#include <vector>

#include "data_center/structs/level2_records.h"
#include "panels/stock/trade_lists/order_totals.h"

namespace single_stock {

class HeldTransactions {
 public:
  // |records| (every transaction so far, as a push hands them over) taken in, the totals
  // brought up to date; the held records themselves change nothing.
  void Keep(const std::vector<data_center::structs::TransDataItem>& records);
  void Clear();
  const std::vector<data_center::structs::TransDataItem>& Records() const { return records_; }
  size_t Count() const { return records_.size(); }
  bool Empty() const { return records_.empty(); }
  const trade_lists::OrderTotals& Totals() const { return totals_; }

  // The first held record with a time in (start, end] and how many follow it in that range;
  // false when none is.
  bool FindTimes(int64_t start, int64_t end, int* first, int* count) const;

  bool Restoration() const { return restoration_; }
  void SetRestoration(bool on) { restoration_ = on; }

 private:
  std::vector<data_center::structs::TransDataItem> records_;
  trade_lists::OrderTotals totals_;
  bool restoration_ = true;
};

}  // namespace single_stock
