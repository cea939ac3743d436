/*
 * Carries the quote service's store calls to whichever engine is installed, through one adapter
 * that holds the engine in an atomic pointer. Each forwarding call loads the pointer once and
 * works on that copy, so a swap in mid-call cannot turn it null between the test and the use. With
 * no engine, the calls answer false or do nothing.
 */
#include "data_center/store/market_store_bridge.h"

#include <atomic>

#include "data_center/market_store.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/store/ptdb_engine.h"

namespace data_center {

namespace {

class EngineMarketStore : public MarketStore {
 public:
  void set_engine(CPTDBEngine* engine) { engine_.store(engine); }
  // Swaps in null only while the stored pointer still equals the argument, so an engine that was
  // already replaced cannot detach its successor.
  bool clear_if(CPTDBEngine* engine) { return engine_.compare_exchange_strong(engine, nullptr); }

  // The manager hands the folders home first; the engine takes the cache folder first.
  bool Init(const std::wstring& home_dir, const std::wstring& cache_dir) override {
    CPTDBEngine* engine = engine_.load();
    return engine && engine->Init(cache_dir, home_dir);
  }
  bool Reload(const std::vector<std::wstring>& changed_files) override {
    CPTDBEngine* engine = engine_.load();
    return engine && engine->Reload(changed_files);
  }
  bool HasMarket(int16_t market) const override {
    CPTDBEngine* engine = engine_.load();
    return engine && engine->HasMarket(market);
  }
  bool IsStockCodeExist(int16_t market, const std::string& code) const override {
    CPTDBEngine* engine = engine_.load();
    return engine && engine->IsStockCodeExist(market, code);
  }
  void UpdateStockHq(const std::vector<structs::StockHqItem>& items, const structs::QuoteMergeInfo& info,
                     std::vector<structs::HStockHq>* merged) override {
    CPTDBEngine* engine = engine_.load();
    // A null list drops the whole batch, because the engine takes the list by reference.
    if (!engine || !merged) return;
    engine->UpdateStockHq(items, ToStoreInfo(info), *merged);
  }
  void UpdateType2StockSimple(const std::vector<structs::StockHqItem>& items,
                              const structs::QuoteMergeInfo& info) override {
    if (CPTDBEngine* engine = engine_.load()) engine->UpdateType2StockSimple(items, ToStoreInfo(info));
  }

 private:
  // The quote service names the flags and the kind after its request fields.
  static QuoteMergeInfo ToStoreInfo(const structs::QuoteMergeInfo& info) {
    // Filled by position: eStockHqData lands in iFlags and eStockDataEnv in iDataKind, so
    // reordering the store record's fields would mix them up without an error.
    return QuoteMergeInfo{info.sName, info.iQuoteType, info.eStockHqData, info.eStockDataEnv};
  }

  std::atomic<CPTDBEngine*> engine_{nullptr};
};

EngineMarketStore& Bridge() {
  // Allocated once and never deleted, so it is still there when an engine destroyed at process
  // exit uninstalls itself.
  static EngineMarketStore* const bridge = new EngineMarketStore();
  return *bridge;
}

}  // namespace

void InstallMarketStore(CPTDBEngine* engine) {
  Bridge().set_engine(engine);
  SetInstalledMarketStore(engine ? &Bridge() : nullptr);
}

void UninstallMarketStore(CPTDBEngine* engine) {
  if (engine && Bridge().clear_if(engine)) SetInstalledMarketStore(nullptr);
}

}  // namespace data_center
