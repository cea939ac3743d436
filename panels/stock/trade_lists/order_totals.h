// The order totals of a day's transactions: for every buy order and every sell order, the
// shares of all its trades, so a trade row can say whether its order was filled by several
// trades and how large the order is. Kept in whole shares (64-bit); hands and their hundredths
// are printed from them, so 48 and 378 shares make 4.26 hands, never a float's 4.25.
//
// A day holds hundreds of thousands of transactions and grows by a few on each push: the
// totals take in only the records a push added (behind or in front of the ones held, as
// KeepRecords reports them) and are rebuilt only when the records were replaced.
//
// Thread safety: not thread safe; the owning panel's thread.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data_center/structs/level2_records.h"
#include "panels/stock/trade_lists/held_records.h"

namespace trade_lists {

class OrderTotals {
 public:
  // Every record of |records| counted from scratch.
  void Rebuild(const std::vector<data_center::structs::TransDataItem>& records);
  // |records| as they are after KeepRecords reported |kept| on them.
  void Update(const std::vector<data_center::structs::TransDataItem>& records, const KeptRecords& kept);
  void Clear();

  // The shares of the order's trades; -1 when the order has none held.
  int64_t Sell(int64_t order) const { return Find(sell_, order); }
  int64_t Buy(int64_t order) const { return Find(buy_, order); }
  size_t SellOrders() const { return sell_.size(); }
  size_t BuyOrders() const { return buy_.size(); }
  const std::unordered_map<int64_t, int64_t>& SellTotals() const { return sell_; }
  const std::unordered_map<int64_t, int64_t>& BuyTotals() const { return buy_; }

 private:
  static int64_t Find(const std::unordered_map<int64_t, int64_t>& map, int64_t order) {
    const auto it = map.find(order);
    return it == map.end() ? -1 : it->second;
  }
  void Add(const data_center::structs::TransDataItem* begin, const data_center::structs::TransDataItem* end);

  std::unordered_map<int64_t, int64_t> sell_;
  std::unordered_map<int64_t, int64_t> buy_;
};

}  // namespace trade_lists
