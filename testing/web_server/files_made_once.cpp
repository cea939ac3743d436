/*
 * Keeps each file set in a process-wide map and, on a miss there, asks the run cache to load it or
 * make it.
 */
#include "testing/web_server/files_made_once.h"

#include <mutex>
#include <tuple>

#include "testing/run_cache/file_map_bytes.h"
#include "testing/run_cache/run_cache.h"

namespace qrvl_testing::web {

std::map<std::string, std::string> FilesMadeOnce(const std::string& kind, const market::MarketModel& model,
                                                 const std::function<std::map<std::string, std::string>()>& make) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, uint64_t, int32_t>, std::map<std::string, std::string>> made;
  // Held while the set is loaded or made, so a second caller waits instead of repeating the work.
  // |make| must therefore not call FilesMadeOnce itself.
  std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_tuple(kind, model.seed(), model.trade_date());
  auto found = made.find(key);
  if (found == made.end()) {
    const std::string cache_key = kind + "; seed=" + std::to_string(model.seed()) + "; trade_date=" +
                                  std::to_string(model.trade_date()) +
                                  "; securities=" + std::to_string(model.securities().size());
    found = made.emplace(key, LoadOrMakeFileMap(RunCache::FromEnvironment(), cache_key, make)).first;
  }
  // Returns a copy, so callers may move the texts out.
  return found->second;
}

}  // namespace qrvl_testing::web
