#pragma once
// The fund-ranking page's rankings by trading date, read from the daily files it downloads.
// An entry lives as long as the cache; a date whose entry holds no day kinds (never read, or
// its file refused for its size) counts as not loaded, so the page reads or asks for it again.
// The files' names and places:
//   name    "inst_percent_ranking_<yyyymmdd>.txt"
//   remote  "/KData/stat_ranking/" + name, on the content host (then the data server)
//   local   the application-data folder + "work/zjph2/" + name
//
// Thread safety: UI thread only (plain state; the page that owns it checks its thread).
#include <cstdint>
#include <map>
#include <string>

#include "panels/market/overview/ranking/fund_ranking_file.h"

namespace market_overview {

std::wstring FundRankingFileName(int32_t date);
std::wstring FundRankingRemotePath(const std::wstring& file_name);
// |app_data_dir| ends with a '/'.
std::wstring FundRankingLocalPath(const std::wstring& app_data_dir, const std::wstring& file_name);

class FundRankingCache {
 public:
  explicit FundRankingCache(uint64_t max_bytes) : max_bytes_(max_bytes) {}

  // The entry of |date| holds at least one day kind.
  bool Holds(int32_t date) const;
  // Reads the file at |path| as |date|'s rankings, replacing what the entry held. False, with
  // the cache unchanged, when the file cannot be opened. A file above the cap is refused by
  // the reader without being read, and leaves the entry without kinds.
  bool Load(int32_t date, const std::wstring& path);
  // The entry of |date|, made empty when absent.
  FundRankLists& Lists(int32_t date) { return by_date_[date]; }

 private:
  std::map<int32_t, FundRankLists> by_date_;
  uint64_t max_bytes_;
};

}  // namespace market_overview
