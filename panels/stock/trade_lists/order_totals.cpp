/*
 * Sums traded shares per sell order and per buy order in two hash maps: Update either adds just
 * the records a push brought or falls back to Rebuild, and both paths end in Add.
 */
#include "panels/stock/trade_lists/order_totals.h"

namespace structs = data_center::structs;

namespace trade_lists {

void OrderTotals::Clear() {
  sell_.clear();
  buy_.clear();
}

void OrderTotals::Add(const structs::TransDataItem* begin, const structs::TransDataItem* end) {
  for (const structs::TransDataItem* r = begin; r != end; ++r) {
    sell_[r->lSellOrder] += r->lVolume;
    buy_[r->lBuyOrder] += r->lVolume;
  }
}

void OrderTotals::Rebuild(const std::vector<structs::TransDataItem>& records) {
  Clear();
  sell_.reserve(records.size());
  buy_.reserve(records.size());
  Add(records.data(), records.data() + records.size());
}

void OrderTotals::Update(const std::vector<structs::TransDataItem>& records, const KeptRecords& kept) {
  const structs::TransDataItem* data = records.data();
  switch (kept.kind) {
    case KeptRecords::kSame:
      return;
    case KeptRecords::kAppended:
      // Added records sit at the tail: of 1000 records with 3 added, positions 997 to 999 are
      // summed. Applying one report twice would count its shares twice.
      Add(data + records.size() - kept.added, data + records.size());
      return;
    case KeptRecords::kPrepended:
      Add(data, data + kept.added);
      return;
    case KeptRecords::kReplaced:
      Rebuild(records);
      return;
  }
}

}  // namespace trade_lists
