/*
 * Turns the records of the hooked-stock file and a stock's top holders into what the page shows.
 * The functions keep no state, but the two that deal with prices read the market data store on
 * each call, so their answers can change between calls. A caller should see StoreQuotesAll succeed
 * before it uses HookedRowsBelowClose, which silently drops a record without a price.
 */
#include "panels/market/private_equity/sm_map/hook_stock_rows.h"

#include <cctype>
#include <cstdio>

#include "base/text/number_unit.h"
#include "data_center/store/ptdb_engine.h"

namespace private_equity {

const wchar_t kEmptyHolderViewTitle[] = L"当前私募分析（--年--季报）";

std::vector<SmHookStockItem> HookedRowsBelowClose(const std::vector<SmHookStockItem>& records) {
  std::vector<SmHookStockItem> kept;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (const SmHookStockItem& record : records) {
    data_center::structs::HStockHq quote;
    if (store) store->GetCurrStockData(record.market, record.code, quote);
    // Strictly above: a close of 10.00 stays with a price of 9.99 and goes with 10.00.
    if (record.declareClosePrice > quote.dNowPrice) kept.push_back(record);
  }
  return kept;
}

// An empty list gives true, so nobody waits for quotes that will not come.
bool StoreQuotesAll(const std::vector<SmHookStockItem>& records) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (const SmHookStockItem& record : records) {
    data_center::structs::HStockHq quote;
    // A security of the code table without a quote yet still reads as found, at the missing mark.
    if (!store || !store->GetCurrStockData(record.market, record.code, quote) ||
        quote.dNowPrice == data_center::structs::kInvalidDouble)
      return false;
  }
  return true;
}

std::wstring HolderViewTitle(const std::string& end_date) {
  std::string digits;
  for (char c : end_date) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  // Year and month are enough; a day is never read.
  if (digits.size() < 6) return kEmptyHolderViewTitle;
  const int year = std::stoi(digits.substr(0, 4));
  const int month = std::stoi(digits.substr(4, 2));
  if (month < 1 || month > 12) return kEmptyHolderViewTitle;
  wchar_t text[64];
  // Month 9 gives (9 + 2) / 3 = 3, month 10 gives 4.
  std::swprintf(text, 64, L"当前私募分析（%d年%d季报）", year, (month + 2) / 3);
  return text;
}

HolderSplit SplitHolders(const std::vector<data_web_signal::StockTop10Holder>& holders) {
  HolderSplit split;
  for (const data_web_signal::StockTop10Holder& holder : holders) {
    // A negative figure is no holding; it must not shrink the others' sum.
    const int64_t shares = holder.holdNum > 0 ? holder.holdNum : 0;
    if (holder.isRetail) {
      ++split.funds;
      split.fund_shares += shares;
    } else {
      // A holder without shares still counts as one.
      ++split.others;
      split.other_shares += shares;
    }
  }
  return split;
}

std::wstring HolderCountText(int32_t count) { return count > 0 ? std::to_wstring(count) : L"---"; }

std::wstring HolderSharesText(int64_t shares) { return shares > 0 ? FormatNumberWithUnit(shares) + L"股" : L"---"; }

}  // namespace private_equity
