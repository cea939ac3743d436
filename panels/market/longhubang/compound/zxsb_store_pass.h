// One read of the market data store for a whole list of listed stocks: the criteria and the
// compound sort ask a figure or the code-table entry of thousands of rows at once, and one hold
// of the store's guard with a few named fields per stock costs far less than a whole quote or
// code-table copy per row.
//
// Thread safety: UI thread only, as the criteria.
#pragma once

#include <cstddef>
#include <functional>

#include "data_center/store/quote_fields.h"
#include "data_center/store/stock_filter_record.h"
#include "panels/market/longhubang/compound/zxsb_criteria.h"

namespace longhubang {

// |each|(i, record) for every row in order, as CPTDBEngine::GetStocksFilterRecords gives them:
// record.quote holds only |fields| (null when the store has no quote), the code-table entry is
// looked up only when |with_type|. |each| must not call the store.
void ReadStoreRecords(const ZxsbRows& rows, data_center::QuoteFieldSet fields, bool with_type,
                      const std::function<void(size_t, const data_center::StockFilterRecord&)>& each);

}  // namespace longhubang
