#pragma once
// The limit-up monitor's rows, per list kind: the dated cache (the rows of every day's file read
// so far, one file's rows per date, never trimmed) and the live list (the rows of the last live
// file, replaced by each read); and the filters the page's options apply to what it shows.
// The files' names and places:
//   dated   "<word>_<yyyymmdd>.txt", remote "/KData/up_lmt_moni/" + name, the content host first
//   live    "<word>.txt", remote "/DataFile/" + name, the data server only
//   local   the application-data folder + "work/ztjk/" + name
//
// Thread safety: UI thread only (plain state; the page that owns it checks its thread).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panels/market/overview/ranking/limit_up_file.h"

namespace market_overview {

std::wstring LimitUpDatedFileName(int kind, int32_t date);
std::wstring LimitUpLiveFileName(int kind);
std::wstring LimitUpDatedRemotePath(const std::wstring& file_name);
std::wstring LimitUpLiveRemotePath(const std::wstring& file_name);
// |app_data_dir| ends with a '/'.
std::wstring LimitUpLocalFolder(const std::wstring& app_data_dir);

// The days a limit-up date picker offers: the trading days (ascending yyyymmdd) from 20230310
// on, the first day the files exist for.
std::vector<int32_t> LimitUpOfferedDays(const std::vector<int>& trading_days);

class LimitUpLists {
 public:
  // The dated cache of |kind| holds a row of |date|.
  bool HoldsDate(int kind, int32_t date) const;
  // A file's rows: for a date, they replace that date's rows in the dated cache; for date 0 they
  // replace the live list. Kinds outside 0..2 are ignored.
  void Store(int kind, int32_t date, std::vector<CeilingStockItem> rows);
  // The live list, or the dated cache's rows of |date|, in the files' order.
  std::vector<CeilingStockItem> Rows(int kind, bool live, int32_t date) const;

 private:
  std::vector<CeilingStockItem> dated_[kLimitUpKinds];
  std::vector<CeilingStockItem> live_[kLimitUpKinds];
};

// What the filters look up about a stock: its security type in the market code table (4 for the
// STAR market; -1 when unknown) and its listing date (yyyymmdd; 0 when unknown).
struct LimitUpStockFacts {
  std::function<int(short market, const std::string& code)> security_type;
  std::function<int32_t(short market, const std::string& code)> listing_date;
};

struct LimitUpFilters {
  bool no_st = false;        // names holding "ST" (as "*ST" does)
  bool no_star = false;      // STAR-market stocks
  bool no_new = false;       // listed 364 days or fewer before |today|
};

// |rows| without those the selected filters remove, in order; |today| is the local date.
std::vector<CeilingStockItem> FilterLimitUpRows(std::vector<CeilingStockItem> rows, const LimitUpFilters& filters,
                                                const LimitUpStockFacts& facts, int32_t today);

}  // namespace market_overview
