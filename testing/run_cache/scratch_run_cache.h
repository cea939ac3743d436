#pragma once
// ScratchRunCache: a run cache over an empty folder of the test's own (below the temporary
// folder), removed with everything in it when the object goes; for tests that make content with
// and without a cache, or damage an entry.
//
// Thread safety: one test's thread; cache() may be shared as RunCache allows.

#include <filesystem>

#include "testing/run_cache/run_cache.h"

namespace qrvl_testing {

class ScratchRunCache {
 public:
  ScratchRunCache();
  ~ScratchRunCache();
  ScratchRunCache(const ScratchRunCache&) = delete;
  ScratchRunCache& operator=(const ScratchRunCache&) = delete;

  const RunCache& cache() const { return cache_; }
  const std::filesystem::path& folder() const { return folder_; }
  // The entry files in the folder now (no temporary ones).
  size_t EntryFiles() const;

 private:
  std::filesystem::path folder_;
  RunCache cache_;
};

}  // namespace qrvl_testing
