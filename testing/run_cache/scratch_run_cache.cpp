/*
 * Gives a run cache a temporary folder of its own, removed with the object, and counts the entries
 * in it.
 */
#include "testing/run_cache/scratch_run_cache.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace qrvl_testing {

namespace {

std::filesystem::path FreshFolder() {
  static std::atomic<int> serial{0};
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("run_cache_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  std::error_code error;
  // An earlier process with the same id may have left this folder behind with entries in it.
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

ScratchRunCache::ScratchRunCache() : folder_(FreshFolder()), cache_(folder_) {}

ScratchRunCache::~ScratchRunCache() {
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
}

size_t ScratchRunCache::EntryFiles() const {
  size_t n = 0;
  // A name ending in ".entry.12.0.tmp" has the extension ".tmp", so unfinished writes are not
  // counted.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) n += entry.path().extension() == ".entry";
  return n;
}

}  // namespace qrvl_testing
