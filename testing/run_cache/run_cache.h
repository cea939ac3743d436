#pragma once
// RunCache: a folder of entries that the test processes of one CTest run share, so that content
// every process would make alike is made by the first and read by the others. CTest makes the
// folder fresh before the run's tests and removes it after them (the "run_cache" fixture) and
// hands it over in $QRVL_TEST_RUN_CACHE (CI's repeated and shuffled run marks a folder of its
// own); without the variable (a program run by hand), or without a fresh folder (tests started
// from a subfolder, where the setup test does not run), the cache holds nothing and everything is
// made as it always is.
//
// An entry holds exactly what its key names: the key must carry everything that decides the
// content (the kind of content, the seed, the day, the sizes, the parameters). Each file holds
// its key, the content's length and its CRC-32 in front of the content; an entry that is short,
// damaged or holds another key is not served, and the caller makes the content itself.
//
// Thread safety: Load and Store may be called from any thread and from many processes at once:
// an entry is written to a temporary file in the same folder and renamed into place, so a reader
// sees a whole entry or none.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qrvl_testing {

class RunCache {
 public:
  // The environment variable that names the run's folder.
  static constexpr const char* kFolderVariable = "QRVL_TEST_RUN_CACHE";

  // The file CTest's setup test leaves in a fresh folder when the run starts.
  static constexpr const char* kRunMarker = "run_started";

  // The cache of this run, or one that holds nothing when the variable is unset or empty, or
  // the folder has no run marker newer than the running program.
  static RunCache FromEnvironment();
  // REQUIRES: |folder| exists, or is empty for a cache that holds nothing.
  explicit RunCache(std::filesystem::path folder);

  bool enabled() const { return !folder_.empty(); }

  // The content stored under |key|; nothing when there is no whole entry of that key.
  std::optional<std::string> Load(const std::string& key) const;
  // Calls |read| with the content of |key|'s whole entry, which stays valid until |read|
  // returns; false when there is none or |read| returns false.
  bool Read(const std::string& key, const std::function<bool(const uint8_t* data, size_t size)>& read) const;
  // Writes the entry of |key|; false when it could not be written whole (the cache just stays
  // without it).
  bool Store(const std::string& key, const std::string& content) const;
  // Load, or |make| and Store.
  std::string LoadOrMake(const std::string& key, const std::function<std::string()>& make) const;

  // The file that holds the entry of |key| (for tests that damage one).
  std::filesystem::path EntryPath(const std::string& key) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace qrvl_testing
