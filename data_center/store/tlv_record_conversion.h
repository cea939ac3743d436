#pragma once
// The store's records made from the decoded tagged records: the cache-file loaders and the
// quote-service answers (which arrive as lists of the same tagged records) share these.
//
// Thread safety: no state; any thread.

#include "data_center/store/market_records.h"
#include "tlv/ex_rights_records.h"
#include "tlv/finance_records.h"
#include "tlv/version_records.h"

namespace data_center {

// Also fills the earnings text when the record carries a share count.
CWDataItem ToFinance(const netfw::CWData& r);
StockBaseInfo ToBaseInfo(const netfw::BaseInfoData& r);
QXItem ToQXItem(const netfw::QXItemData& r);
// Every event of the record, whatever its date.
QXStockInfo ToQXStockInfo(const netfw::QXData& r);
StockVerInfo ToVerInfo(const netfw::VerData& r);

}  // namespace data_center
