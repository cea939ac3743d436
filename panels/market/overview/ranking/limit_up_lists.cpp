/*
 * Builds the files' names and places, keeps their rows and filters what is shown. Each kind has
 * one flat vector of dated rows, which Store, HoldsDate and Rows search by tradeDate, and a
 * separate live list. Rows returns copies, so FilterLimitUpRows can drop rows without changing the
 * cache.
 */
#include "panels/market/overview/ranking/limit_up_lists.h"

#include <algorithm>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"

namespace market_overview {
namespace {

constexpr int kStarMarketType = 4;
constexpr int64_t kNewListingDays = 364;
constexpr int32_t kFirstOfferedDay = 20230310;

bool ValidKind(int kind) { return kind >= 0 && kind < kLimitUpKinds; }

}  // namespace

std::wstring LimitUpDatedFileName(int kind, int32_t date) {
  return std::wstring(LimitUpFileWord(kind)) + L"_" + std::to_wstring(date) + L".txt";
}

std::wstring LimitUpLiveFileName(int kind) { return std::wstring(LimitUpFileWord(kind)) + L".txt"; }

std::wstring LimitUpDatedRemotePath(const std::wstring& file_name) { return L"/KData/up_lmt_moni/" + file_name; }

std::wstring LimitUpLiveRemotePath(const std::wstring& file_name) { return L"/DataFile/" + file_name; }

std::wstring LimitUpLocalFolder(const std::wstring& app_data_dir) { return app_data_dir + L"work/ztjk/"; }

std::vector<int32_t> LimitUpOfferedDays(const std::vector<int>& trading_days) {
  std::vector<int32_t> offered;
  for (int day : trading_days) {
    // Dates as yyyymmdd integers compare in calendar order.
    if (day >= kFirstOfferedDay) offered.push_back(day);
  }
  return offered;
}

bool LimitUpLists::HoldsDate(int kind, int32_t date) const {
  if (!ValidKind(kind)) return false;
  const auto& rows = dated_[kind];
  // A date stored with no rows leaves no trace, so it still counts as not held.
  return std::any_of(rows.begin(), rows.end(), [date](const CeilingStockItem& r) { return r.tradeDate == date; });
}

void LimitUpLists::Store(int kind, int32_t date, std::vector<CeilingStockItem> rows) {
  if (!ValidKind(kind)) return;
  if (date == 0) {
    live_[kind] = std::move(rows);
    return;
  }
  auto& dated = dated_[kind];
  // Removing the date's old rows first keeps a second Store of the same day from doubling them.
  dated.erase(std::remove_if(dated.begin(), dated.end(), [date](const CeilingStockItem& r) { return r.tradeDate == date; }),
              dated.end());
  for (CeilingStockItem& row : rows) {
    // Lookups go by tradeDate, so the date passed in overrides whatever the row carried.
    row.tradeDate = date;
    dated.push_back(std::move(row));
  }
}

std::vector<CeilingStockItem> LimitUpLists::Rows(int kind, bool live, int32_t date) const {
  if (!ValidKind(kind)) return {};
  if (live) return live_[kind];
  std::vector<CeilingStockItem> rows;
  for (const CeilingStockItem& row : dated_[kind]) {
    if (row.tradeDate == date) rows.push_back(row);
  }
  return rows;
}

std::vector<CeilingStockItem> FilterLimitUpRows(std::vector<CeilingStockItem> rows, const LimitUpFilters& filters,
                                                const LimitUpStockFacts& facts, int32_t today) {
  auto removed = [&](const CeilingStockItem& row) {
    if (filters.no_st && AnsiToWide(row.name).find(L"ST") != std::wstring::npos) return true;
    // An empty lookup function leaves its filter without effect; calling it would throw.
    if (filters.no_star && facts.security_type && facts.security_type(row.market, row.code) == kStarMarketType)
      return true;
    if (filters.no_new && facts.listing_date) {
      const int32_t listed = facts.listing_date(row.market, row.code);
      // An unknown listing date keeps the row. Listed 20230105, a stock is removed on 20240104
      // (364 days) and kept from 20240105 (365).
      if (listed > 0 && DaysBetweenDateInts(listed, today) <= kNewListingDays) return true;
    }
    return false;
  };
  rows.erase(std::remove_if(rows.begin(), rows.end(), removed), rows.end());
  return rows;
}

}  // namespace market_overview
