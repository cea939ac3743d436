/*
 * Holds two process-wide pointers, the installed store and the reload hook, as atomics with
 * release on writing and acquire on reading.
 */
#include "data_center/market_store.h"

#include <atomic>

namespace data_center {

namespace {

std::atomic<MarketStore*> g_store{nullptr};
std::atomic<BlockFilesReloadedHook> g_block_files_hook{nullptr};

}  // namespace

void SetInstalledMarketStore(MarketStore* store) { g_store.store(store, std::memory_order_release); }

MarketStore* InstalledMarketStore() { return g_store.load(std::memory_order_acquire); }

void SetBlockFilesReloadedHook(BlockFilesReloadedHook hook) {
  g_block_files_hook.store(hook, std::memory_order_release);
}

void ReportBlockFilesReloaded(const structs::ResultMsg& result) {
  // Loaded once, so the pointer tested is the pointer called even if another thread replaces the
  // hook meanwhile.
  if (BlockFilesReloadedHook hook = g_block_files_hook.load(std::memory_order_acquire)) hook(result);
}

}  // namespace data_center
