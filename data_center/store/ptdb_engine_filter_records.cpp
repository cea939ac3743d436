// The engine's read for a list filter: a few numbers, a type and a date of each of thousands of
// stocks under one hold of the guard, without copying any whole record.
#include <exception>

#include "data_center/store/prefetch_line.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// Where one stock's records were found, a few stocks before they are read.
struct Found {
  const CMarket* store = nullptr;
  int32_t key = 0;
  const QuoteRow* row = nullptr;
  const MarketCodeInfo* entry = nullptr;
  const CWDataItem* finance = nullptr;
};

}  // namespace

void CPTDBEngine::GetStocksFilterRecords(const std::vector<structs::StkInfo>& stocks, QuoteFieldSet fields,
                                         bool with_type, bool with_list_date,
                                         const std::function<void(size_t, const StockFilterRecord&)>& each) const {
  // Each stock's records are cold lines in three tables far from the last stock's: a pipeline of
  // three steps over the list, each a few stocks ahead of the next, asks for the quote's index
  // slot, then finds the records and asks for their lines, then reads them.
  constexpr size_t kSlotsAhead = 16;
  constexpr size_t kRowsAhead = 8;
  constexpr size_t kRing = 32;  // a power of two above kSlotsAhead
  static_assert(kRing > kSlotsAhead && (kRing & (kRing - 1)) == 0, "the ring holds the steps in flight");
  Found ring[kRing];
  const size_t count = stocks.size();
  structs::HStockHq scratch;
  ReadLock lock(guard_);
  // A list is mostly of one or two markets: the market is looked up again only when it
  // changes, and an unknown one logged once a run.
  int16_t market = 0;
  const CMarket* store = nullptr;
  bool found_market = false;
  const auto ask_slot = [&](size_t i) {
    Found& found = ring[i % kRing];
    found = Found();
    const structs::StkInfo& stock = stocks[i];
    if (!found_market || stock.market != market) {
      market = stock.market;
      store = FindMarket(market);
      found_market = true;
      if (!store) fw::log::LogError("[CPTDBEngine::GetStocksFilterRecords] fail,market:%d", market);
    }
    if (!store || stock.code.empty()) return;
    found.store = store;
    found.key = store->PrefetchQuoteRow(stock.code);
  };
  const auto ask_records = [&](size_t i) {
    Found& found = ring[i % kRing];
    if (!found.store) return;
    found.row = found.store->FindQuoteRowByKey(found.key);
    if (found.row) PrefetchQuoteFields(*found.row, fields);
    if (with_type) {
      found.entry = found.store->FindCodeEntry(stocks[i].code);
      if (found.entry) PrefetchLine(&found.entry->shtType);
    }
    if (with_list_date) {
      found.finance = found.store->FindFinance(stocks[i].code);
      if (found.finance) PrefetchLine(&found.finance->iListDate);
    }
  };
  for (size_t i = 0; i < count && i < kSlotsAhead; ++i) ask_slot(i);
  for (size_t i = 0; i < count && i < kRowsAhead; ++i) ask_records(i);
  for (size_t i = 0; i < count; ++i) {
    if (i + kSlotsAhead < count) ask_slot(i + kSlotsAhead);
    if (i + kRowsAhead < count) ask_records(i + kRowsAhead);
    const Found& found = ring[i % kRing];
    StockFilterRecord record;
    if (found.row) {
      try {
        CopyQuoteFields(*found.row, fields, scratch);
        record.quote = &scratch;
      } catch (const std::exception&) {
        fw::log::LogError("[CPTDBEngine::GetStocksFilterRecords] fail,code:%s,market:%d", stocks[i].code.c_str(),
                          stocks[i].market);
      }
    }
    if (found.entry) {
      record.has_code_entry = true;
      record.security_type = found.entry->shtType;
    }
    if (found.finance) {
      record.has_finance = true;
      record.list_date = found.finance->iListDate;
    }
    each(i, record);
  }
}

}  // namespace data_center
