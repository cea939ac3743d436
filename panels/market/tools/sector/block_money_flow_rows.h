// The money-flow page's figures as rows: a period's value of an item, the level-2 and stock
// rows with their inflow ratios, the filter, the sort keys, and which rows of a list are shown
// for a requested first row. Plain functions over plain records: the view draws what they give.
//
// A period's value is the sum of today's main-force net inflow and the first one to five
// history records (N of 2, 3, 5, 10, 20). A record the store holds no value for keeps the
// invalid amount; summed, it would show millions of inflow that never happened. So a sum with
// a missing record is no value (kNoValue): no bar width, "---", no part in a maximum, no pass
// through a set threshold, and it sorts after every value in both directions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/tools/sector/block_money_flow_items.h"
#include "webapi/web_records.h"

// A level-2 sector row and a stock row: the web service's history rows, and the live rows made
// from the controller's items.
using BlockFlowRow = data_web_signal::BlockHisMFlowItem;
using StockFlowRow = data_web_signal::BlockStockHisMFlowItem;

namespace money_flow {

// No value: a missing record in the sum (the store's invalid amount).
inline constexpr double kNoValue = data_center::structs::kInvalidDouble;
// A filter threshold that is not set.
inline constexpr double kNoFilter = 7654321.0;
inline bool HasValue(double v) { return v != kNoValue; }

// The periods the page offers, in trading days.
inline constexpr int kPeriods[] = {1, 2, 3, 5, 10, 20};

// Sort keys: 9 value descending, 10 ascending; for stocks also 11 ratio descending, 12
// ascending. Any other key sorts by value descending.
enum SortKey : int { kValueDown = 9, kValueUp = 10, kRatioDown = 11, kRatioUp = 12 };

// |item|'s value over |period| days, or kNoValue.
double PeriodValue(const BlockMoneyFlowItem& item, int period);

// The largest absolute value among |values| that have one; 0 when none does.
double LargestMagnitude(const std::vector<double>& values);

// One row per level-2 item, in the items' order.
std::vector<BlockFlowRow> SwejRows(const std::vector<BlockMoneyFlowItem>& items, int period);

struct StockRows {
  std::vector<StockFlowRow> rows;
  double max_value = 0;  // largest absolute net inflow of the rows
  double max_ratio = 0;  // largest absolute ratio
};
// The stock rows that pass the filter: a net inflow not below |net_filter| x 10,000 yuan and a
// ratio not below |ratio_filter| percent (kNoFilter: no condition). A stock without a
// circulating value has ratio 0.
StockRows StockRowsOf(const std::vector<BlockMoneyFlowItem>& items, int period, double net_filter,
                      double ratio_filter);

void SortSwejRows(std::vector<BlockFlowRow>& rows, int key);
void SortStockRows(std::vector<StockFlowRow>& rows, int key);

// A filter edit's text as a threshold: empty (or blanks) is no condition; otherwise the
// number it starts with.
double FilterOf(const std::wstring& text);

// Which rows of a list are shown.
struct ListWindow {
  int first = 0;   // first row shown
  int shown = 0;   // rows shown
  int range = 0;   // scroll range in pixels
  int position = 0;
  bool bar = false;  // the scroll bar's container is shown
};
// |rows| held, |fit| rows fit, |asked| the requested first row. Big-order lists move an
// out-of-range request to the newest rows (-1: the last |fit|); the other lists clamp it.
ListWindow WindowOf(int rows, int fit, int asked, bool big_orders, int row_height);
// The first row after a wheel notice: 0 one row towards the end, 1 one towards the start (not
// below 0); any other parameter leaves it.
int WheelFirst(int first, int param);

}  // namespace money_flow
