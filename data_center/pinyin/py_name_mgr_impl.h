// The implementation behind PyNameMgr::GetInstance, public so that tests and benchmarks can
// build instances over their own tables, limits and cache folder.
//
// Thread safety: every method may be called from any thread. The caches are guarded by one
// lock that is never held while a name is worked out; each table is loaded once (std::call_once)
// and read-only afterwards. Two threads that work out the same new name both compute it and the
// first stored answer is the one every caller gets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_center/pinyin/py_name_mgr.h"

class PyNameMgrImpl : public PyNameMgr {
 public:
  static constexpr int kInitialsResourceId = 105;
  static constexpr int kReadingsResourceId = 107;
  // The tables hold one entry per code point from U+4E00.
  static constexpr uint32_t kTableFirst = 0x4E00;
  static constexpr size_t kTableChars = 21000;
  static constexpr size_t kMaxInitials = 4;
  static constexpr size_t kMaxReadings = 5;

  struct Settings {
    // A name whose characters have several readings expands into the product of their counts
    // (5^n for n such characters), all of it kept in the cache. At most this many combinations
    // are returned: the first ones in order.
    size_t max_combinations = 32;
    // A name longer than this (in characters) is not expanded: each character contributes its
    // first initial / reading only.
    size_t max_expanded_length = 16;
    // Folder of py.map and pySpace.map; empty means the program's data folder.
    std::wstring cache_dir;
  };

  // Copies the bytes of RCDATA `id` into `bytes`; false when there is no such resource.
  using ResourceReader = std::function<bool(int id, std::string* bytes)>;

  // Reads RCDATA `id` from the resource library QRVLRes.dll (loaded and freed around the read).
  static bool ReadPackResource(int id, std::string* bytes);

  PyNameMgrImpl();
  PyNameMgrImpl(Settings settings, ResourceReader reader);
  PyNameMgrImpl(const PyNameMgrImpl&) = delete;
  PyNameMgrImpl& operator=(const PyNameMgrImpl&) = delete;
  ~PyNameMgrImpl() override;

  bool LoadNameCache() override;
  bool SaveNameCache() override;
  std::wstring GetInitials(const wchar_t* name) override;
  std::wstring GetFullPinyin(const wchar_t* name) override;
  std::wstring GetCompactName(const wchar_t* name, bool compute) override;

  // How many characters the loaded tables give initials / readings (loading them if needed).
  size_t CharsWithInitials();
  size_t CharsWithReadings();

 private:
  struct InitialsEntry {
    uint8_t count = 0;
    std::array<wchar_t, kMaxInitials> letters{};
  };
  struct ReadingsEntry {
    uint32_t offset = 0;  // into readings_pool_; the readings lie one after another
    std::array<uint8_t, kMaxReadings> lengths{};  // 0 ends the list
  };

  void EnsureInitials();
  void EnsureReadings();
  bool ParseInitials(const std::string& bytes);
  bool ParseReadings(const std::string& bytes);
  // The combinations of `name` as one space-separated text.
  std::wstring ComputeInitials(const std::wstring& name) const;
  std::wstring ComputeFullPinyin(const std::wstring& name) const;
  std::wstring Lookup(const std::unordered_map<std::wstring, std::wstring>& cache,
                      const std::wstring& name, bool* found);
  std::wstring Store(std::unordered_map<std::wstring, std::wstring>* cache, const std::wstring& name,
                     std::wstring value);
  std::wstring CacheDir() const;

  const Settings settings_;
  const ResourceReader reader_;

  std::mutex cache_lock_;
  std::unordered_map<std::wstring, std::wstring> initials_cache_;     // guarded by cache_lock_
  std::unordered_map<std::wstring, std::wstring> compact_cache_;      // guarded by cache_lock_
  std::unordered_map<std::wstring, std::wstring> full_pinyin_cache_;  // guarded by cache_lock_

  std::once_flag initials_once_;
  std::vector<InitialsEntry> initials_;  // kTableChars entries once loaded
  std::once_flag readings_once_;
  std::vector<ReadingsEntry> readings_;  // kTableChars entries once loaded
  std::wstring readings_pool_;
};
