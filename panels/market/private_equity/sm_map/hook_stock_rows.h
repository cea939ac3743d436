// What the hooked-stock page computes from its inputs, apart from the page: the stocks of the
// file it lists, the holders view's title, and the split of a stock's top holders into private
// funds and others.
//
// Thread safety: plain functions; HookedRowsBelowClose reads the market data store (any thread
// the store allows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

namespace private_equity {

// The records, in file order, whose disclosure-day close lies strictly above the stock's latest
// price in the store now. A stock the store holds no quote of is left out (its price is the
// missing-value mark, above any close).
std::vector<SmHookStockItem> HookedRowsBelowClose(const std::vector<SmHookStockItem>& records);
// Whether the store holds a price of every record's stock.
bool StoreQuotesAll(const std::vector<SmHookStockItem>& records);

// "当前私募分析（yyyy年q季报）" of a report end date, read by its digits (yyyymmdd or
// yyyy-mm-dd): the quarter is the one of its month. A date without a valid month gives the
// empty view's "当前私募分析（--年--季报）".
std::wstring HolderViewTitle(const std::string& end_date);
extern const wchar_t kEmptyHolderViewTitle[];

// The private funds and the other holders among a stock's top holders.
struct HolderSplit {
  int32_t funds = 0;
  int32_t others = 0;
  int64_t fund_shares = 0;
  int64_t other_shares = 0;
};
HolderSplit SplitHolders(const std::vector<data_web_signal::StockTop10Holder>& holders);

// A count as the view shows it: "---" for none.
std::wstring HolderCountText(int32_t count);
// Shares as the view shows them ("1.2亿股"); "---" for none.
std::wstring HolderSharesText(int64_t shares);

}  // namespace private_equity
