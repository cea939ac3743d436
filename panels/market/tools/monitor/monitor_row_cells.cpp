/*
 * Turns a price and a previous close into display texts and colours, and does the list's paging
 * arithmetic, without touching controls or the store.
 */
#include "panels/market/tools/monitor/monitor_row_cells.h"

#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "win32/format.h"

namespace monitor_wall {

namespace {

constexpr int kRowHeight = 32;

// Negative numbers count as no value too, which also keeps the ratio's divisor above zero.
bool HasValue(double v) { return v >= 0.00001 && v != kNoValue; }

uint32_t ColourOfChange(double change, uint32_t unchanged) {
  if (change > 0) return kRiseColour;
  if (change < 0) return kFallColour;
  return unchanged;
}

}  // namespace

QuoteCells QuoteCellsOf(double price, double previous_close) {
  QuoteCells cells;
  cells.price = L"---";
  cells.ratio = L"---";
  if (!HasValue(price)) return cells;
  const bool known = HasValue(previous_close);
  const double change = known ? price - previous_close : 0.0;
  cells.price = FormatDecimal(2, price);
  cells.price_colour = ColourOfChange(change, kUnchangedPriceColour);
  if (!known) return cells;
  // A price of 10.50 on a close of 10.00 gives 0.50 * 100 / 10.00, shown as "5.00%".
  const double ratio = change * 100.0 / previous_close;
  if (ratio == kNoValue) return cells;
  cells.ratio = platform::FormatW(L"%.2f%%", ratio);
  StripLeadingMinusZero(cells.ratio);
  // The unrounded change picks the colour, so a fall too small for two decimals still takes
  // kFallColour.
  cells.ratio_colour = ColourOfChange(change, kNoValueColour);
  return cells;
}

int RowsThatFit(int height) {
  // 320 pixels give 320 / 32 - 1 = 9 rows.
  const int rows = height / kRowHeight - 1;
  return rows > 0 ? rows : 0;
}

int ClampFirstRow(int first, int rows, int count) {
  if (first < 0) return 0;
  // With 5 rows and 10 stocks a first of 8 becomes 5; with 3 stocks it becomes -2 and is then
  // raised to 0.
  if (first + rows > count) first = count - rows;
  return first < 0 ? 0 : first;
}

}  // namespace monitor_wall
