#pragma once
// What the quote service and the market data store know of each other, so that neither
// includes the other: the store as the quote service calls it (MarketStore, installed by the
// store's owner) and the store's one notice upward, a reloaded block-definition file, which
// the signal hub picks up when it is created.
//
// Thread safety: installing and reading the store and the notice hook are atomic and may
// happen on any thread; an installed store must outlive its installation.

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/records.h"

namespace data_center {

// The market data store as the quote service starts and asks it.
class MarketStore {
 public:
  virtual ~MarketStore() = default;
  virtual bool Init(const std::wstring& home_dir, const std::wstring& cache_dir) = 0;
  virtual bool Reload(const std::vector<std::wstring>& changed_files) = 0;
  // The request checks: whether the store holds a market, and a code in that market's index.
  virtual bool HasMarket(int16_t /*market*/) const { return false; }
  virtual bool IsStockCodeExist(int16_t /*market*/, const std::string& /*code*/) const {
    return false;
  }
  // The pushed-quote merges, on the data worker thread. UpdateStockHq appends a copy of each
  // merged quote to *merged; items of a market without a store are skipped.
  virtual void UpdateStockHq(const std::vector<structs::StockHqItem>& /*items*/,
                             const structs::QuoteMergeInfo& /*info*/,
                             std::vector<structs::HStockHq>* /*merged*/) {}
  virtual void UpdateType2StockSimple(const std::vector<structs::StockHqItem>& /*items*/,
                                      const structs::QuoteMergeInfo& /*info*/) {}
};

// The process-wide store; null uninstalls. Not owned.
void SetInstalledMarketStore(MarketStore* store);
MarketStore* InstalledMarketStore();

// The store reports each reloaded block-definition file here, on the thread of the reload and
// with no lock of its own held; the hook (the hub's emission) is called when one is set.
using BlockFilesReloadedHook = void (*)(const structs::ResultMsg& result);
void SetBlockFilesReloadedHook(BlockFilesReloadedHook hook);
void ReportBlockFilesReloaded(const structs::ResultMsg& result);

}  // namespace data_center
