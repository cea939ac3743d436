// The seasonality page's arithmetic: cell colours at the edges of their bands, the month
// columns, the legend's rows and the day popup's place.
#include "panels/market/picking/seasonal/season_page_layout.h"

#include <gtest/gtest.h>

namespace {

using seasonal::LayOutLegend;
using seasonal::LayOutMonthColumns;
using seasonal::PlaceDayPopup;
using seasonal::SeasonCellColour;

TEST(SeasonPageLayoutTest, CellColoursFollowTheBandOfTheValue) {
  const struct {
    double value;
    bool change;
    uint32_t colour;
  } cases[] = {
      {-12.01, true, 0xFF34CC5C}, {-12, true, 0xFF31AF55}, {-8, true, 0xFF33914E},  {-4, true, 0xFF193A27},
      {-0.001, true, 0xFF193A27}, {0, true, 0xFF3B3D46},   {0.001, true, 0xFF35191E}, {4, true, 0xFFA5383D},
      {8, true, 0xFFEF3F47},      {12, true, 0xFFFF383B},  {0, false, 0xFF153240},    {5, false, 0xFF054F68},
      {10, false, 0xFF1B3966},    {15, false, 0xFF0E2C7C}, {24.99, false, 0xFF43268F}, {25, false, 0xFF5C12AA},
  };
  for (const auto& c : cases) EXPECT_EQ(SeasonCellColour(c.value, c.change), c.colour) << c.value << " " << c.change;
  EXPECT_FALSE(SeasonCellColour(-1, false).has_value()) << "a negative amplitude keeps the cell's colour";
}

TEST(SeasonPageLayoutTest, MonthColumnsFillTheListAndLeaveTheScrollBarItsRoom) {
  const struct {
    int width;
    bool scroll;
    int first, month, december, last;
  } cases[] = {
      {1400, false, 100, 99, 110, 101},
      {1400, true, 100, 99, 102, 101},    // 11 left over, 8 of them for the bar
      {700, false, 65, 75, 75, 66},       // narrow: both bounds hold, the table overflows
      {2800, false, 110, 138, 138 + 2800 - (221 + 12 * 138), 111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto columns = LayOutMonthColumns(c.width, c.scroll);
    ASSERT_TRUE(columns.has_value());
    EXPECT_EQ(columns->first, c.first);
    EXPECT_EQ(columns->first_combo, c.first - 11);
    EXPECT_EQ(columns->month, c.month);
    EXPECT_EQ(columns->december, c.december);
    EXPECT_EQ(columns->last, c.last);
    EXPECT_EQ(columns->last_combo, c.first - 11);
  }
  EXPECT_FALSE(LayOutMonthColumns(0, false).has_value());
}

TEST(SeasonPageLayoutTest, LegendEntriesWrapToTheWidthWithTheButtonLast) {
  // 174 px hold two entries a row (82 + 82 = 164); the button ends the third row.
  const seasonal::LegendLayout five = LayOutLegend(174, 5);
  ASSERT_EQ(five.entries.size(), 5u);
  const int rows[] = {0, 0, 1, 1, 2};
  const int margins[] = {0, 16, 0, 16, 0};
  for (size_t j = 0; j < 5; ++j) {
    EXPECT_EQ(five.entries[j].row, rows[j]) << j;
    EXPECT_EQ(five.entries[j].left_margin, margins[j]) << j;
  }
  EXPECT_EQ(five.select_all.row, 2);
  EXPECT_EQ(five.select_all.left_margin, 16);
  EXPECT_EQ(five.rows, 3);
  EXPECT_EQ(five.height, 15 + 31 + 31);
  // A full row sends the button to a row of its own.
  const seasonal::LegendLayout four = LayOutLegend(174, 4);
  EXPECT_EQ(four.select_all.row, 2);
  EXPECT_EQ(four.height, 15 + 31 + 31);
  // No entries: the button alone.
  EXPECT_EQ(LayOutLegend(174, 0).height, 15);
}

TEST(SeasonPageLayoutTest, ThePopupOpensRightOfTheMouseAndFlipsNearTheEdge) {
  const auto first = PlaceDayPopup(500, 100, 400, 1000, false, 0, 0, 12);
  EXPECT_EQ(first.x, 520);
  EXPECT_EQ(first.y, 250);
  EXPECT_EQ(first.width, 276);
  EXPECT_EQ(first.height, 272);
  // Shown with 12 rows: the wide form; 550 + 20 + 410 + 20 reaches 1000, so it goes left.
  const auto wide = PlaceDayPopup(550, 100, 400, 1000, true, 410, 275, 12);
  EXPECT_EQ(wide.width, 410);
  EXPECT_EQ(wide.x, 550 - 21 - 410);
  EXPECT_EQ(wide.y, 250 - 137);
  const auto narrow = PlaceDayPopup(300, 100, 400, 1000, true, 276, 275, 10);
  EXPECT_EQ(narrow.width, 276);
  EXPECT_EQ(narrow.x, 320);
}

}  // namespace
