// The increase pool's filter pass and the reading of its filter box. A pool row is kept when its
// change percentage over the chosen period is real and not zero, it matches the box's text and
// thresholds, and, with the options on, it is in the watch-list or trades below the executives'
// average buying cost. The decrease and monitoring pools reuse the pass.
//
// Sentinels: 7654321.0 (double) and 87654321 (integer) mark a threshold not set and a row
// value not known; a row value not known is larger than any threshold and so passes.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace exec_pages {

// The period codes: the trade-list request's DAYTYPE and the grid model's day type.
constexpr int kDayType30 = 2;
constexpr int kDayType60 = 3;
constexpr int kDayType90 = 4;
constexpr int kDayType180 = 7;

// What the filter box and the options hold.
struct ExecPoolFilter {
  std::wstring text;  // code or name fragment
  int32_t min_limit_up_profit_day = TopManagerTradeStockStat::kNoInt;
  double min_incr_strength = TopManagerTradeStockStat::kNoValue;
  double min_chng_pct = TopManagerTradeStockStat::kNoValue;
  double min_chng_vol = TopManagerTradeStockStat::kNoValue;
  double min_chng_money = TopManagerTradeStockStat::kNoValue;  // in units, not ten thousands
  int day_type = kDayType180;
  bool watch_list_only = false;
  bool hook_only = false;

  // A text or any threshold: what makes a search or a clear do something.
  bool AnySet() const;
  // Text and thresholds back to not set; the period and the options stay.
  void ClearBox();
};

// The texts of the filter box's edits; an edit the layout lacks is nullopt and leaves its
// value as it was.
struct ExecFilterEdits {
  std::optional<std::wstring> stock;
  std::optional<std::wstring> limit_up_profit_day;
  std::optional<std::wstring> incr_strength;
  std::optional<std::wstring> chng_pct;
  std::optional<std::wstring> chng_vol;
  std::optional<std::wstring> chng_money;  // typed in ten thousands
};

// The box's texts into |filter|: an empty numeric edit unsets its threshold; otherwise the
// leading number of its text (0 when there is none) is read, the amount times 10000.
void ReadFilterEdits(const ExecFilterEdits& edits, ExecPoolFilter& filter);

// The leading number of a text ("12.5abc" 12.5, "abc" 0), blanks before it skipped.
double LeadingDouble(const std::wstring& text);
int32_t LeadingInt(const std::wstring& text);  // clamped to the 32-bit range

// What the pass asks of the process: a stock's name (false when the code table lacks it), its
// watch-list membership in any plate, and its latest price (7654321.0 when no quote is held).
struct ExecFilterLookups {
  std::function<bool(int16_t market, const std::string& code, std::string& name)> name;
  std::function<bool(int16_t market, const std::string& code)> in_watch_list;
  std::function<double(int16_t market, const std::string& code)> price;
};
// The code table, the grids' watch-list and the quote store.
ExecFilterLookups ProcessFilterLookups();

// The change percentage, volume and amount of a period; null for a code outside the four.
const double* PeriodChngPct(const TopManagerTradeStockStat& row, int day_type);
const double* PeriodChngVol(const TopManagerTradeStockStat& row, int day_type);
const double* PeriodChngMoney(const TopManagerTradeStockStat& row, int day_type);

bool MatchDayRange(const TopManagerTradeStockStat& row, int day_type);

// The text and thresholds of the box alone. |narrow_text| is the filter's text without blanks,
// narrow (GBK), made once per pass.
bool MatchFilter(const TopManagerTradeStockStat& row, const ExecPoolFilter& filter, const std::string& narrow_text,
                 const ExecFilterLookups& lookups);

// The whole pass over the pool in key order.
std::map<int32_t, TopManagerTradeStockStat> FilterExecPool(const std::map<int32_t, TopManagerTradeStockStat>& rows,
                                                           const ExecPoolFilter& filter,
                                                           const ExecFilterLookups& lookups);
// The same over a pool in file order (the decrease pool): each row on its own, duplicates
// included, the order kept.
std::vector<TopManagerTradeStockStat> FilterExecPoolInOrder(const std::vector<TopManagerTradeStockStat>& rows,
                                                            const ExecPoolFilter& filter,
                                                            const ExecFilterLookups& lookups);

}  // namespace exec_pages
