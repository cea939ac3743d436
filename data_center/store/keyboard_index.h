#pragma once
// What the store engine needs of the keyboard-search manager, which lives in the application
// layer above the store: the engine feeds it every searchable code-table entry after a code
// table changed. The manager is obtained through hooks that its owner installs, so the store
// never includes the layer above.
//
// Thread safety: the hooks may be installed from any thread; the engine calls the manager on
// the thread that rebuilds the index (the UI thread), never under the store guard.

#include <cstdint>
#include <functional>

#include "data_center/store/market_code_info.h"

namespace data_center {

class CPTDBEngine;

class IBuildSearchIndexHandler {
 public:
  virtual ~IBuildSearchIndexHandler() = default;
  // Adds the entry's code, name and former names under position * 65536 + market.
  virtual void BuildIndexItem(int market, int position, const MarketCodeInfo& entry) = 0;
};

// The keyboard-search manager as the engine drives one index build.
class KeyboardSearchIndex : public IBuildSearchIndexHandler {
 public:
  // The engine through which the search resolves its hits (GetMarketInfo).
  virtual void SetEngine(CPTDBEngine* engine) = 0;
  // Clears the index, sets the building mark and records the start tick (milliseconds).
  virtual void BeginBuild() = 0;
  virtual void EndBuildIndex() = 0;
  virtual uint32_t BeginTick() const = 0;
  // After EndBuildIndex: the build holds the lists as they stood at |version|
  // (CPTDBEngine::KeyboardListsVersion), so while the engine reports that version the index
  // may take its entries as the store's.
  virtual void SetListsVersion(uint64_t version) { (void)version; }
};

struct KeyboardSearchHooks {
  // The process-wide manager, created when absent; null when there is none to feed.
  std::function<KeyboardSearchIndex*()> obtain;
  // Destroys the process-wide manager (when the engine goes).
  std::function<void()> destroy;
};

}  // namespace data_center
