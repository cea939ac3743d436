// What a row shows of a quote, the rows that fit a list, and the wall's layouts and paging.
#include "panels/market/tools/monitor/monitor_row_cells.h"

#include <gtest/gtest.h>

#include "base/text/encoding.h"
#include "panels/market/tools/monitor/wall_layouts.h"

namespace {

using namespace monitor_wall;

// Colours follow the unrounded prices and texts the rounded ones: 99.999 against 100.0 is a fall
// of 0.001%, printed as 0.00% without a minus sign, yet both cells keep the fall colour. A price
// of 0 counts as no price and blanks both cells, while a previous close of 0 blanks only the
// ratio, which would have to be divided by it.
TEST(MonitorRowCellsTest, PriceAndRatioTextsAndColours) {
  const struct {
    const char* name;
    double price;
    double previous_close;
    const wchar_t* price_text;
    uint32_t price_colour;
    const wchar_t* ratio_text;
    uint32_t ratio_colour;
  } cases[] = {
      {"no quote", kNoValue, kNoValue, L"---", kNoValueColour, L"---", kNoValueColour},
      {"no price", 0.0, 10.0, L"---", kNoValueColour, L"---", kNoValueColour},
      {"a rise", 11.0, 10.0, L"11.00", kRiseColour, L"10.00%", kRiseColour},
      {"a fall", 9.5, 10.0, L"9.50", kFallColour, L"-5.00%", kFallColour},
      {"unchanged", 10.0, 10.0, L"10.00", kUnchangedPriceColour, L"0.00%", kNoValueColour},
      {"a fall that rounds to nothing", 99.999, 100.0, L"100.00", kFallColour, L"0.00%", kFallColour},
      {"a previous close of 0", 10.0, 0.0, L"10.00", kUnchangedPriceColour, L"---", kNoValueColour},
      {"no previous close", 10.0, kNoValue, L"10.00", kUnchangedPriceColour, L"---", kNoValueColour},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QuoteCells cells = QuoteCellsOf(c.price, c.previous_close);
    EXPECT_EQ(c.price_text, cells.price);
    EXPECT_EQ(c.price_colour, cells.price_colour);
    EXPECT_EQ(c.ratio_text, cells.ratio);
    EXPECT_EQ(c.ratio_colour, cells.ratio_colour);
  }
}

// Heights 63 and 64 pin the exact step at which the first row fits; zero and negative heights must
// give 0, not a negative count.
TEST(MonitorRowCellsTest, RowsThatFitAndTheFirstRowHeld) {
  const struct {
    int height, rows;
  } fits[] = {{330, 9}, {63, 0}, {64, 1}, {0, 0}, {-5, 0}};
  for (const auto& f : fits) EXPECT_EQ(f.rows, RowsThatFit(f.height)) << f.height;
  const struct {
    int first, rows, count, held;
  } firsts[] = {{-1, 9, 20, 0}, {0, 9, 20, 0}, {11, 9, 20, 11}, {12, 9, 20, 11}, {30, 9, 20, 11}, {5, 9, 3, 0},
                {2, 0, 3, 2}};
  // With 20 rows and 9 fitting, the last allowed first row is 20 - 9 = 11, so 12 and 30 both come
  // back to it. Three rows in room for nine start at 0.
  for (const auto& f : firsts) EXPECT_EQ(f.held, ClampFirstRow(f.first, f.rows, f.count)) << f.first;
}

TEST(MonitorRowCellsTest, WallLayoutsOfTheCombosChoices) {
  const struct {
    const wchar_t* rows;
    const wchar_t* columns;
    int layout;  // -1: none
  } cases[] = {{L"1", L"2", 0}, {L"1", L"3", 1}, {L"2", L"2", 2}, {L"2", L"3", 3}, {L"1", L"1", -1},
               {L"3", L"3", -1}, {L"", L"", -1}};
  for (const auto& c : cases) {
    // No layout has the index -1, so value_or(-1) can't mistake a missing layout for a real one.
    const std::optional<int> layout = LayoutOfChoice(c.rows, c.columns);
    EXPECT_EQ(c.layout, layout.value_or(-1)) << WideToUtf8(c.rows) << "x" << WideToUtf8(c.columns);
  }
  const int charts[] = {2, 3, 4, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(charts[i], ChartsOfLayout(i));
}

TEST(MonitorRowCellsTest, WallPagingKeepsAPartlyEmptyLastPage) {
  // Seven stocks on six charts: the next page starts at the seventh, then nothing moves.
  EXPECT_EQ(6, NextWallPage(0, 6, 7));
  EXPECT_EQ(6, NextWallPage(6, 6, 7));
  EXPECT_EQ(0, PreviousWallPage(6, 6, 7));
  EXPECT_EQ(0, PreviousWallPage(0, 6, 7));
  // An empty list has no next page, so the index comes back as given.
  EXPECT_EQ(0, NextWallPage(0, 6, 0));
  EXPECT_EQ(2, PreviousWallPage(4, 2, 7));
  EXPECT_EQ(0, PreviousWallPage(2, 6, 7)) << "not below the first";
  // Shrinking to two charts at index 4 keeps it while five stocks are there.
  EXPECT_EQ(4, ClampFirstWallIndex(4, 2, 5));
  EXPECT_EQ(4, ClampFirstWallIndex(4, 2, 7));
  EXPECT_EQ(2, ClampFirstWallIndex(4, 2, 4)) << "past the end: the last full page";
  EXPECT_EQ(0, ClampFirstWallIndex(4, 6, 3));
  // With no stocks the last index is -1, so 3 is past it: 0 - 6 = -6, raised to 0.
  EXPECT_EQ(0, ClampFirstWallIndex(3, 6, 0));
}

}  // namespace
