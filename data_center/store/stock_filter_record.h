#pragma once
// StockFilterRecord: one stock as a list filter over thousands reads it from the market data
// store, without a whole quote, code-table entry or finance record.

#include <cstdint>

#include "data_center/structs/records.h"

namespace data_center {

// What a filter over many stocks reads of one (CPTDBEngine::GetStocksFilterRecords): the
// quote's asked fields (null without a quote), the security type of its code-table entry and
// the listing date of its finance record, each with whether the store has that entry.
struct StockFilterRecord {
  const structs::HStockHq* quote = nullptr;
  bool has_code_entry = false;
  int16_t security_type = 0;
  bool has_finance = false;
  int32_t list_date = 0;
};

}  // namespace data_center
