/*
 * Names the daily ranking files and fills the by-date map from them. Load checks the file on disk,
 * passes its bytes to ReadFundRankingFile and stores the lists; Holds then tells whether any kinds
 * came out.
 */
#include "panels/market/overview/ranking/fund_ranking_cache.h"

#include <sys/stat.h>

#include <vector>

#include "base/files/file_ops.h"
#include "base/text/encoding.h"

namespace market_overview {

std::wstring FundRankingFileName(int32_t date) { return L"inst_percent_ranking_" + std::to_wstring(date) + L".txt"; }

std::wstring FundRankingRemotePath(const std::wstring& file_name) { return L"/KData/stat_ranking/" + file_name; }

std::wstring FundRankingLocalPath(const std::wstring& app_data_dir, const std::wstring& file_name) {
  return app_data_dir + L"work/zjph2/" + file_name;
}

bool FundRankingCache::Holds(int32_t date) const {
  auto found = by_date_.find(date);
  // Lists makes an empty entry for a date it does not find, so the key alone does not prove a
  // load.
  return found != by_date_.end() && !found->second.empty();
}

bool FundRankingCache::Load(int32_t date, const std::wstring& path) {
  struct stat st {};
  const std::string native = WideToUtf8(path);
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > max_bytes_) {
    // Refused on its size alone: the bytes of an oversized file are never read.
    by_date_[date] = ReadFundRankingFile(nullptr, static_cast<size_t>(size), max_bytes_);
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  // The reader checks the cap again on the bytes really read, as the file may have grown since
  // stat.
  by_date_[date] = ReadFundRankingFile(reinterpret_cast<const char*>(bytes.data()), bytes.size(), max_bytes_);
  return true;
}

}  // namespace market_overview
