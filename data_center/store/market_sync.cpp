// Bringing the cache market folder in step with the installation's copies at start: the code
// table by its own version key, the versioned set by the other.

#include "base/text/encoding.h"
#include "data_center/store/market.h"
#include "data_center/store/market_file_io.h"
#include "win32/profile.h"

namespace data_center {

namespace {

// A missing file, section or key gives the empty default, so callers read an empty string as no
// version.
std::wstring ReadVer(const std::string& ini, const wchar_t* section) {
  wchar_t value[260] = {0};
  GetPrivateProfileStringW(section, L"ver", L"", value, 260, AnsiToWide(ini).c_str());
  return value;
}

void WriteVer(const std::string& ini, const wchar_t* section, const std::wstring& value) {
  WritePrivateProfileStringW(section, L"ver", value.c_str(), AnsiToWide(ini).c_str());
}

}  // namespace

void CMarket::SyncFiles() {
  SyncStkInfo();
  SyncVersionFiles();
}

// Copies the code table when the cache lacks it, or when the installation states a version that
// differs from the cached one. The test is for difference, not for order: "5" at home replaces "7"
// in the cache.
void CMarket::SyncStkInfo() {
  const std::string& home = HomePath(kFileStkInfo2);
  const std::string& cache = CachePath(kFileStkInfo2);
  const std::wstring home_ver = ReadVer(HomePath(kFileVerControl), L"stkinfo2");
  if (!MarketPathExists(cache)) {
    if (!MarketPathExists(home)) return;
    CopyMarketFile(home, cache);
    if (!home_ver.empty()) WriteVer(CachePath(kFileVerControl), L"stkinfo2", home_ver);
    return;
  }
  // With no stated version there is nothing to compare, so the table already in the cache stays.
  if (home_ver.empty()) return;
  if (home_ver == ReadVer(CachePath(kFileVerControl), L"stkinfo2")) return;
  CopyMarketFile(home, cache);
  WriteVer(CachePath(kFileVerControl), L"stkinfo2", home_ver);
}

// Treats the five files as one set, with the cached version file standing for all of them: when it
// is absent or the versions differ, the whole set is copied. Keeping them together matters because
// the version file describes the data in the others.
void CMarket::SyncVersionFiles() {
  static const MarketFile kVersioned[] = {kFileVersion, kFileCaiwu, kFileChuquan, kFileLtgInfo,
                                          kFileShareChgHis};
  auto copy_set = [this] {
    for (MarketFile file : kVersioned) CopyMarketFile(HomePath(file), CachePath(file));
  };
  const bool home_ini = MarketPathExists(HomePath(kFileVerControl));
  if (!MarketPathExists(CachePath(kFileVersion))) {
    if (!MarketPathExists(HomePath(kFileVersion))) return;
    copy_set();
    if (home_ini) WriteVer(CachePath(kFileVerControl), L"version", ReadVer(HomePath(kFileVerControl), L"version"));
    return;
  }
  if (!home_ini) return;
  const std::wstring home_ver = ReadVer(HomePath(kFileVerControl), L"version");
  // An empty home version is compared like any other here, unlike in SyncStkInfo.
  if (home_ver == ReadVer(CachePath(kFileVerControl), L"version")) return;
  copy_set();
  WriteVer(CachePath(kFileVerControl), L"version", home_ver);
}

}  // namespace data_center
