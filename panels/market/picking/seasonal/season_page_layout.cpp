/*
 * Turns widths, counts and percentages into colours, column widths, legend rows and popup
 * rectangles, in whole pixels. The functions share the constants below but keep no state and call
 * none of each other, so the order of calls is free.
 */
#include "panels/market/picking/seasonal/season_page_layout.h"

#include <algorithm>

namespace seasonal {

namespace {
constexpr int kEntryWidth = 82;
constexpr int kEntryGap = 16;
constexpr int kRowHeight = 15;
constexpr int kRowGap = 16;
constexpr int kPopupWidth = 276;
constexpr int kWidePopupWidth = 410;
constexpr int kFirstPopupHeight = 272;
constexpr int kPopupHeight = 275;
constexpr int kPopupGap = 20;
}  // namespace

std::optional<uint32_t> SeasonCellColour(double value, bool change) {
  if (change) {
    // The bounds are strict, so a value on a limit belongs to the band above it: -12 gets
    // 0xFF31AF55 and 12 gets the last colour.
    if (value < -12) return 0xFF34CC5C;
    if (value < -8) return 0xFF31AF55;
    if (value < -4) return 0xFF33914E;
    if (value < 0) return 0xFF193A27;
    if (value == 0) return 0xFF3B3D46;
    if (value < 4) return 0xFF35191E;
    if (value < 8) return 0xFFA5383D;
    if (value < 12) return 0xFFEF3F47;
    return 0xFFFF383B;
  }
  if (value < 0) return std::nullopt;
  if (value < 5) return 0xFF153240;
  if (value < 10) return 0xFF054F68;
  if (value < 15) return 0xFF1B3966;
  if (value < 20) return 0xFF0E2C7C;
  if (value < 25) return 0xFF43268F;
  return 0xFF5C12AA;
}

std::optional<MonthColumns> LayOutMonthColumns(int width, bool scroll_bar_shown) {
  if (width == 0) return std::nullopt;
  MonthColumns c;
  const int d = std::clamp(width / 14, 65, 110);
  c.first = d;
  c.first_combo = d - 11;
  c.last = d + 1;
  c.last_combo = d - 11;
  c.month = std::clamp((width - 2 * d - 1) / 12, 75, 138);
  const int used = 2 * d + 1 + 12 * c.month;
  c.december = c.month;
  // The division's remainder goes to December. Width 1400 gives d = 100, month = 1199 / 12 = 99
  // and used = 1389, so December is 99 + 11 = 110, or 102 with the scroll bar.
  if (width - used > 0) c.december = c.month + (width - used);
  if (scroll_bar_shown) c.december = std::clamp(width - used - 8 + c.month, 75, 138);
  return c;
}

LegendLayout LayOutLegend(int width, int entries) {
  LegendLayout out;
  int used = 0;
  // Places one item: in the current row when it fits, else at the start of a new row.
  auto place = [&]() {
    LegendPlace p;
    // The first item opens a row whatever the width. At width 250 three items fit (246), so ten
    // entries and the button take four rows, 15 + 3 * 31 = 108 high.
    if (out.rows > 0 && used + kEntryWidth <= width) {
      p.left_margin = kEntryGap;
    } else {
      out.height += out.rows == 0 ? kRowHeight : kRowHeight + kRowGap;
      ++out.rows;
      used = 0;
    }
    p.row = out.rows - 1;
    used += kEntryWidth;
    return p;
  };
  for (int j = 0; j < entries; ++j) out.entries.push_back(place());
  out.select_all = place();
  // The button keeps its margin even at a row's start.
  out.select_all.left_margin = kEntryGap;
  return out;
}

PopupPlace PlaceDayPopup(int mouse_x, int plot_top, int plot_bottom, int chart_right, bool shown, int shown_width,
                         int shown_height, int year_rows) {
  PopupPlace p;
  p.x = mouse_x + kPopupGap;
  p.y = plot_top + (plot_bottom - plot_top) / 2 - shown_height / 2;
  if (!shown) {
    p.width = kPopupWidth;
    p.height = kFirstPopupHeight;
    return p;
  }
  // The flip is tested with the width on screen: mouse 700, width 276 and edge 1000 give 1016, so
  // x becomes 403.
  if (p.x + shown_width + kPopupGap >= chart_right) p.x = mouse_x - 21 - shown_width;
  p.width = year_rows > 10 ? kWidePopupWidth : kPopupWidth;
  p.height = kPopupHeight;
  return p;
}

}  // namespace seasonal
