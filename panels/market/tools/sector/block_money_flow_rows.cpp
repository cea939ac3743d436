/*
 * Holds the calculations behind the sector and stock lists, without any drawing or state. Items
 * from the data side become rows holding a period's inflow, stock rows are also filtered, and the
 * sort functions then order the rows in place. Separate helpers parse the filter text and work out
 * which rows fit in the window. A missing figure is carried as kNoValue throughout.
 */
#include "panels/market/tools/sector/block_money_flow_rows.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace money_flow {

namespace {

// How many history records a period adds to today's.
int HistoryRecords(int period) {
  switch (period) {
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    case 10: return 4;
    case 20: return 5;
    // A period not listed counts as today alone.
    default: return 0;
  }
}

// Values first in the asked direction, then every row without one.
bool Before(double a, double b, bool ascending) {
  // Testing a first makes two missing values equivalent; answering true for both orders would
  // break the strict ordering std::sort requires.
  if (!HasValue(a)) return false;
  if (!HasValue(b)) return true;
  return ascending ? a < b : a > b;
}

bool Passes(double v, double threshold, double scale) {
  if (threshold == kNoFilter) return true;
  // A row without a value fails any set threshold; the bound itself passes.
  return HasValue(v) && v >= threshold * scale;
}

}  // namespace

double PeriodValue(const BlockMoneyFlowItem& item, int period) {
  double sum = 0;
  for (int i = 0; i <= HistoryRecords(period); ++i) {
    const double v = data_center::structs::MainNetInflow(item.periods[i]);
    // One missing record makes the whole sum missing, so a partial total is never shown as the
    // period's.
    if (!HasValue(v)) return kNoValue;
    sum += v;
  }
  return sum;
}

double LargestMagnitude(const std::vector<double>& values) {
  double largest = 0;
  for (double v : values)
    if (HasValue(v)) largest = std::max(largest, std::fabs(v));
  return largest;
}

std::vector<BlockFlowRow> SwejRows(const std::vector<BlockMoneyFlowItem>& items, int period) {
  std::vector<BlockFlowRow> rows;
  rows.reserve(items.size());
  for (const BlockMoneyFlowItem& item : items) {
    BlockFlowRow row;
    row.market = item.market;
    row.code = item.code;
    row.name = item.name;
    row.value = PeriodValue(item, period);
    rows.push_back(std::move(row));
  }
  return rows;
}

StockRows StockRowsOf(const std::vector<BlockMoneyFlowItem>& items, int period, double net_filter,
                      double ratio_filter) {
  StockRows out;
  out.rows.reserve(items.size());
  for (const BlockMoneyFlowItem& item : items) {
    const double v = PeriodValue(item, period);
    double ratio = 0;
    // An invalid circulating value is as missing as an invalid inflow: no ratio to show.
    if (!HasValue(v) || item.circulatingValue == data_center::structs::kInvalidDouble) {
      ratio = kNoValue;
    } else if (item.circulatingValue > 0) {
      // Percent of the circulating value: 3,000,000 over 2,000,000,000 gives 0.15. A zero or
      // negative circulating value leaves the ratio at 0.
      ratio = v * 100 / item.circulatingValue;
    }
    // Filtering comes before the maxima, so they cover the kept rows alone. The inflow filter is
    // in units of 10,000: 500 keeps 5,000,000 and more.
    if (!Passes(v, net_filter, 10000) || !Passes(ratio, ratio_filter, 1)) continue;
    StockFlowRow row;
    row.market = item.market;
    row.code = item.code;
    row.name = item.name;
    row.value = v;
    row.cirShare = ratio;
    if (HasValue(v)) out.max_value = std::max(out.max_value, std::fabs(v));
    if (HasValue(ratio)) out.max_ratio = std::max(out.max_ratio, std::fabs(ratio));
    out.rows.push_back(std::move(row));
  }
  return out;
}

void SortSwejRows(std::vector<BlockFlowRow>& rows, int key) {
  const bool ascending = key == kValueUp;
  std::sort(rows.begin(), rows.end(),
            [ascending](const BlockFlowRow& a, const BlockFlowRow& b) { return Before(a.value, b.value, ascending); });
}

void SortStockRows(std::vector<StockFlowRow>& rows, int key) {
  const bool by_ratio = key == kRatioDown || key == kRatioUp;
  const bool ascending = key == kValueUp || key == kRatioUp;
  std::sort(rows.begin(), rows.end(), [by_ratio, ascending](const StockFlowRow& a, const StockFlowRow& b) {
    return by_ratio ? Before(a.cirShare, b.cirShare, ascending) : Before(a.value, b.value, ascending);
  });
}

double FilterOf(const std::wstring& text) {
  const size_t start = text.find_first_not_of(L" \t");
  if (start == std::wstring::npos) return kNoFilter;
  const wchar_t* begin = text.c_str() + start;
  wchar_t* end = nullptr;
  const double v = std::wcstod(begin, &end);
  // Text after a number is ignored, so "12abc" gives 12, while an overflow such as "1e999" means
  // no filter.
  if (end == begin || !std::isfinite(v)) return kNoFilter;
  return v;
}

ListWindow WindowOf(int rows, int fit, int asked, bool big_orders, int row_height) {
  ListWindow w;
  const int n = std::max(rows, 0);
  const int fits = std::max(fit, 0);
  int a = asked;
  if (big_orders) {
    // A negative start means the end here but the top in the other list: with 50 rows and 10
    // fitting, -1 gives 40 here and 0 there. Asking for 45 gives 40 in both.
    if (a < 0 || a + fits > n) a = n - fits;
  } else {
    if (a < 0) a = 0;
    if (a + fits > n) a = n - fits;
  }
  // With fewer rows than fit, n - fits is negative, so the window starts at 0.
  w.first = std::max(a, 0);
  w.shown = std::max(0, std::min(fits, n - w.first));
  if (fits < n) {
    w.range = (n - fits) * row_height;
    w.position = w.first * row_height;
    w.bar = true;
  }
  return w;
}

int WheelFirst(int first, int param) {
  if (param == 0) return first + 1;
  // Stopping at 0 matters for big orders, where WindowOf would take -1 as a jump to the end.
  // Scrolling down has no limit here; WindowOf applies it.
  if (param == 1) return std::max(first - 1, 0);
  return first;
}

}  // namespace money_flow
