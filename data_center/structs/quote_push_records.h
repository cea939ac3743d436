#pragma once
// The records of the pushed single-stock quotes ("stockHq") and of the full-market matrices
// ("type2StockSimple"), and the merge information that travels with every batch of pushed
// quote items into the market data store.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/records.h"

namespace data_center {
namespace structs {

// How the store folds a batch of pushed items into its stored quotes: the answer name, the
// quote type (100: a snapshot, whose zero volume and amount fields carry no value), the
// field-group flags and the data kind.
struct QuoteMergeInfo {
  std::string sName;
  int32_t iQuoteType = 0;
  int32_t eStockHqData = 0;
  int32_t eStockDataEnv = 0;
};

// The merged quotes of one push.
struct RegStockHq_ans : std::vector<HStockHq> {};
// Sent empty: its users re-read the merged quotes from the store.
struct RegType2StockSimple_ans : std::vector<HStockHq> {};

}  // namespace structs
}  // namespace data_center
