// The seasonality page's arithmetic, apart from its controls so that it can be checked alone:
// the colour of a month cell, the widths of the month table's 14 columns, where the year legend
// puts its entries, and where the day popup goes beside the mouse.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace seasonal {

// The background of a month cell showing |value| percent: a change (|change|) or an amplitude.
// None for a negative amplitude (the cell keeps its own colour).
std::optional<uint32_t> SeasonCellColour(double value, bool change);

// The month table's columns for a list |width| pixels wide: the year cells at both ends (each
// with its mode combo 11 pixels narrower), the month cells, and the December cell, which takes
// what is left over (less the scroll bar's room when the list shows one).
struct MonthColumns {
  int first = 0;
  int first_combo = 0;
  int last = 0;
  int last_combo = 0;
  int month = 0;
  int december = 0;
};
// None for a width of 0 (a list not laid out yet).
std::optional<MonthColumns> LayOutMonthColumns(int width, bool scroll_bar_shown);

// The year legend: entries of 82 pixels (66 wide plus a left margin of 16 after the first of a
// row) in rows 15 high with 16 between them, wrapped to the legend's width, the "全选" button
// after the last entry.
struct LegendPlace {
  int row = 0;
  int left_margin = 0;  // 16 in a row's later places, 0 at a row's start
};
struct LegendLayout {
  std::vector<LegendPlace> entries;
  LegendPlace select_all;
  int rows = 0;
  int height = 0;
};
LegendLayout LayOutLegend(int width, int entries);

// The day popup beside the mouse: 20 pixels right of it, vertically centred on the plot; once
// shown it flips to the left of the mouse when it would reach the chart's right edge, and it is
// 410 wide with more than ten year rows.
struct PopupPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
PopupPlace PlaceDayPopup(int mouse_x, int plot_top, int plot_bottom, int chart_right, bool shown, int shown_width,
                         int shown_height, int year_rows);

}  // namespace seasonal
