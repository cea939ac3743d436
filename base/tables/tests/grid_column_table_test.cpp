/*
 * Pins the column table to values written out by hand, then checks rules that hold for every row,
 * such as id equal to index. The remaining tests cover copying, where a changed copy must leave
 * the shared table alone, and the answers given for ids outside the table.
 */
#include "base/tables/grid_column_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// DrawText bits spelled out separately from the table's own constants, so a wrong flag set there
// cannot shift the expectation with it.
constexpr uint32_t kSingleLine = 0x20, kVCenter = 0x04, kWordBreak = 0x10, kEndEllipsis = 0x8000;

TEST(GridColumnTableTest, SpotRows) {
  struct Row {
    int32_t id;
    const wchar_t* title;
    int32_t width;
    uint32_t format;
  } rows[] = {
      {0, L"代码", 90, 0x24},
      {1, L"名称", 90, 0x24},
      {2, L"涨幅", 85, 0x26},
      {15, L"10日主力净买占比", 150, 0x26},
      {66, L"几天几板", 185, 0x26},
      {88, L"上榜类型", 400, 0x24},
      {92, L"行业分类", 210, 0x8024},
      {93, L"概念分类（右键查看全部）", 240, 0x8024},
      {116, L"风险项", 900, 0x24},
      {126, L"股东名称", 238, 0x8024},
      {127, L"近两年操作股票数", 160, 0x25},
      {132, L"披露后90日平均涨跌", 100, 0x2010},
      {133, L"披露后90日上涨成功率", 100, 0x2010},
      {161, L"3日最高收益%", 110, 0x25},
      {180, L"所属题材（右键查看全部）", 200, 0x24},
      {185, L"沪股通成交金额", 137, 0x25},
      {186, L"站稳5日均线天数", 150, 0x26},
      {203, L"最后涨停打开时间", 140, 0x26},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const GridColumnDef* def = GridColumnRow(r.id);
    // Stops the test on a missing row, since the lines below dereference the pointer.
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(r.id, def->id);
    EXPECT_EQ(r.title, def->title);
    EXPECT_EQ(r.width, def->width);
    EXPECT_EQ(r.format, def->format);
    EXPECT_EQ(r.format, GridColumnFormat(r.id));
  }
}

TEST(GridColumnTableTest, EveryRowIsItsOwnIdWithAnEmptyKeyAndADrawableFormat) {
  std::set<int32_t> ids;
  const auto& table = GridColumnTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const GridColumnDef& row = table[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int32_t>(i), row.id);
    // insert reports false in `second` for an id already seen, which exposes duplicates.
    EXPECT_TRUE(ids.insert(row.id).second);
    EXPECT_TRUE(row.key.empty());
    EXPECT_FALSE(row.title.empty());
    EXPECT_GT(row.width, 0);
    // The exceptions are listed by id, so giving another row an ellipsis or wrapping format means
    // extending these two lines.
    const bool ellipsis = row.id == 92 || row.id == 93 || row.id == 126;
    const bool wraps = row.id == 132 || row.id == 133;
    EXPECT_EQ(ellipsis, (row.format & kEndEllipsis) != 0);
    EXPECT_EQ(wraps, (row.format & kWordBreak) != 0);
    // Both bits must be present together on every row that does not wrap; a wrapping row must lack
    // at least one.
    EXPECT_EQ(!wraps, (row.format & (kSingleLine | kVCenter)) == (kSingleLine | kVCenter));
  }
  EXPECT_EQ(204u, ids.size());
  EXPECT_EQ(nullptr, GridColumnRow(-1));
  EXPECT_EQ(nullptr, GridColumnRow(204));
}

TEST(GridColumnTableTest, ACopyIsIndependentOfTheTable) {
  GridColumnDef name = CopyGridColumn(1, L"HS02-NAME");
  EXPECT_EQ(L"HS02-NAME", name.key);
  EXPECT_EQ(L"名称", name.title);
  name.width = 160;
  name.title = L"股票名称";
  // The copy was widened to 160 and renamed, yet the table still shows 90 and the old title.
  EXPECT_EQ(90, GridColumnRow(1)->width);
  EXPECT_EQ(L"名称", GridColumnRow(1)->title);
  EXPECT_TRUE(GridColumnRow(1)->key.empty());
  EXPECT_EQ(-1, CopyGridColumn(204, L"x").id);
}

TEST(GridColumnTableTest, AssignWithKeyCopiesAModelsRowAsItIs) {
  GridColumnDef widened = CopyGridColumn(1, L"A");
  widened.width = 160;
  // Starts as a different row with a key, so any field left uncopied would show.
  GridColumnDef target = CopyGridColumn(5, L"old");
  GridColumnDef& result = GridColumnDef::AssignWithKey(target, widened, L"HS02-ZDF");
  EXPECT_EQ(&target, &result);
  EXPECT_EQ(1, target.id);
  EXPECT_EQ(160, target.width);  // the source's own width, not the table's
  EXPECT_EQ(L"名称", target.title);
  EXPECT_EQ(GridColumnRow(1)->format, target.format);
  EXPECT_EQ(L"HS02-ZDF", target.key);
  EXPECT_EQ(L"A", widened.key);
  // Source and target are one object here: the row must survive and only its key change.
  GridColumnDef::AssignWithKey(target, target, L"self");
  EXPECT_EQ(160, target.width);
  EXPECT_EQ(L"self", target.key);
}

TEST(GridColumnTableTest, ColumnTitles) {
  EXPECT_EQ(L"序号", GetColumnTitle(-1));
  EXPECT_EQ(L"名称", GetColumnTitle(1));
  EXPECT_EQ(L"", GetColumnTitle(204));
}

}  // namespace
