// The gene-match and position-attribute models: records to cells and sort keys, the column
// sets, the row user data and the attribute labels' order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "ui/grid_models/tool_pages/gene_position_models.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"

namespace {

using tool_test::CellAt;
using tool_test::ColumnOf;
using tool_test::RowCodes;
using namespace hq_colors;

// Dates are whole numbers in year-month-day form and similarity is a fraction. The returns are
// chosen to need rounding: 4.567 gives 4.57, 10.004 gives 10.00 and -0.005 gives -0.01.
data_web_signal::GeneExtractItem Match(int16_t market, const std::string& code, double similarity) {
  data_web_signal::GeneExtractItem item;
  item.stock = {market, code};
  item.similarity = similarity;
  item.startDate = 20240105;
  item.endDate = 20231231;
  item.maxProfitDay3 = 4.567;
  item.maxLossDay3 = -3.456;
  item.maxProfitDay5 = 2.5;
  item.maxLossDay5 = -1;
  item.maxProfitDay10 = 10.004;
  item.maxLossDay10 = -0.005;
  item.maxProfitDay20 = 99;  // travels without a column
  return item;
}

class GeneModelTest : public tool_test::SeededStoreTest {};

TEST_F(GeneModelTest, CellsOfTheMatchColumns) {
  GridModelGeneStock model;
  model.SetData({Match(1, "600000", 0.875)}, false);
  struct Case {
    int id;
    const wchar_t* text;
    COLORREF color;
  } cases[] = {
      {0, L"600000", 0},          {1, L"PFYH", 0},          {158, L"87.50%", kRed},
      {159, L"2024-1-5", kPale},  {160, L"2023-12-31", kPale}, {161, L"4.57", kRed},
      {162, L"-3.46", kGreen},    {163, L"2.50", kRed},     {164, L"-1.00", kGreen},
      {165, L"10.00", kRed},      {166, L"-0.01", kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Cells are addressed by position but the table lists column ids, so each id is looked up
    // first. The check after it stops the test before a negative position is used.
    const int column = ColumnOf(model, c.id);
    ASSERT_GE(column, 0);
    const tool_test::ReadCell cell = CellAt(model, 0, column);
    ASSERT_EQ(0, cell.result);
    EXPECT_EQ(c.text, cell.text);
    // The 0 beside ids 0 and 1 is not compared; only the match's own columns have their colour
    // checked, and their format against the shared column table.
    if (c.id >= 158) {
      EXPECT_EQ(c.color, cell.color);
      EXPECT_EQ(GridColumnRow(c.id)->format, cell.format);
    }
  }
}

// The flag given with the matches drops the six return columns, 161 to 166, and must leave the
// rows and their user data unchanged.
TEST_F(GeneModelTest, ColumnSetsRowsAndRowUserData) {
  struct Case {
    bool without_returns;
    std::vector<int> ids;
  } cases[] = {
      {true, {0, 1, 158, 159, 160}},
      {false, {0, 1, 158, 159, 160, 161, 162, 163, 164, 165, 166}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.without_returns);
    GridModelGeneStock model;
    // Differs from the first 600000 match in similarity and start date, so the cells reveal which
    // of the two records is read.
    data_web_signal::GeneExtractItem later = Match(1, "600000", 0.5);
    later.startDate = 20220301;
    // The same security twice, and one the code table does not know.
    model.SetData({Match(1, "600000", 0.9), Match(0, "300999", 0.7), later}, c.without_returns);
    ASSERT_EQ(static_cast<int>(c.ids.size()), model.GetColumnCount());
    // Checks the order as well as the presence: each id has to sit at its own index in the list.
    for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(static_cast<int>(i), ColumnOf(model, c.ids[i]));
    ASSERT_EQ(3, model.GetRowCount());
    EXPECT_EQ(L"", CellAt(model, 1, 1).text);
    // Both rows of 600000 show the later match.
    EXPECT_EQ(L"50.00%", CellAt(model, 0, 2).text);
    EXPECT_EQ(L"2022-3-1", CellAt(model, 0, 3).text);

    // Row 2 is the repeated 600000. Its user data carries the dates as numbers and the similarity
    // as a fraction, not the formatted cell texts.
    auto index = std::static_pointer_cast<HQGeneStockRowIndex>(model.GetRowUserData(2));
    ASSERT_TRUE(index);
    EXPECT_EQ(1, index->market);
    EXPECT_EQ(L"600000", index->code);
    EXPECT_EQ(L"PFYH", index->name);
    EXPECT_EQ(20220301, index->startDate);
    EXPECT_EQ(20231231, index->endDate);
    EXPECT_DOUBLE_EQ(0.5, index->similarity);
    // The first row past the end and a negative row both give a null pointer.
    EXPECT_FALSE(model.GetRowUserData(3));
    EXPECT_FALSE(model.GetRowUserData(-1));
  }
  GridModelGeneStock empty;
  empty.SetData({}, true);
  EXPECT_FALSE(empty.GetRowUserData(0));
}

TEST_F(GeneModelTest, SortsByTheMatchValues) {
  GridModelGeneStock model;
  data_web_signal::GeneExtractItem a = Match(1, "600000", 0.6), b = Match(0, "000001", 0.9), c = Match(0, "300999", 0.75);
  a.startDate = 20240301;
  b.startDate = 20231231;
  c.startDate = 20240102;
  // With the default -3.456 of the first match, the losses run -3.456, -5, -9 in descending order,
  // so a larger loss is a smaller value.
  b.maxLossDay3 = -9;
  c.maxLossDay3 = -5;
  model.SetData({a, b, c}, false);
  struct Case {
    int id;
    bool ascending;
    std::vector<std::string> order;
  } cases[] = {
      {158, false, {"000001", "300999", "600000"}},
      {159, true, {"000001", "300999", "600000"}},
      {162, false, {"600000", "300999", "000001"}},
      {1, true, {"300999", "000001", "600000"}},  // the unnamed row sorts as an empty name
  };
  // The name case orders empty, PAYH, PFYH, so a row without a name comes first when ascending
  // instead of being held at the end.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(ColumnOf(model, k.id), k.ascending, current, selection));
    EXPECT_EQ(k.order, RowCodes(model));
  }
}

// Labels are stored in GBK, as the model expects them, and the order in which they are passed does
// not affect the cell.
KaWeiStockItem Ticked(int16_t market, const std::string& code, std::vector<std::wstring> labels) {
  KaWeiStockItem item;
  item.market = market;
  item.code = code;
  for (const std::wstring& label : labels) item.attributes.insert(WideToAnsi(label));
  return item;
}

class KaWeiModelTest : public tool_test::SeededStoreTest {};

// Each label is put in brackets and followed by a space, the last one too. Latin labels come
// before Chinese ones because GBK lead bytes lie above the ASCII range.
TEST_F(KaWeiModelTest, LabelsInByteOrderOfTheirGbkText) {
  struct Case {
    std::vector<std::wstring> ticked;
    const wchar_t* text;
  } cases[] = {
      {{L"QFII", L"MSCI"}, L"[MSCI] [QFII] "},
      // GBK orders 沪 (BB A6), 金 (BD F0), 人 (C8 CB); Unicode would put 人 first and 金 last.
      {{L"人工智能-外延层", L"金融开放-核心层", L"沪港通"}, L"[沪港通] [金融开放-核心层] [人工智能-外延层] "},
      {{L"深港通", L"MSCI"}, L"[MSCI] [深港通] "},
      {{}, L""},
  };
  for (const Case& c : cases) {
    GridModelKaWeiStock model;
    model.SetData({Ticked(1, "600000", c.ticked)});
    const tool_test::ReadCell cell = CellAt(model, 0, 6);
    ASSERT_EQ(0, cell.result);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(kGrey, cell.color);
  }
}

// The columns exist even with no items. With items, the label column sorts by how many labels a
// row shows, not by their text.
TEST_F(KaWeiModelTest, ColumnsRowsAndTheLabelCountSort) {
  GridModelKaWeiStock model;
  model.SetData({});
  EXPECT_EQ(7, model.GetColumnCount());
  EXPECT_EQ(0, model.GetRowCount());
  const std::vector<int> ids{0, 1, 2, 3, 18, 16, 170};
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(static_cast<int>(i), ColumnOf(model, ids[i]));

  // After the repeated 600000 takes its later labels, the counts are 2, 3, 2 and 2. Only 000001
  // stands out, so only the first row is checked after the descending sort.
  model.SetData({Ticked(1, "600000", {L"QFII"}), Ticked(0, "000001", {L"QFII", L"MSCI", L"沪港通"}),
                 Ticked(0, "300999", {L"MSCI", L"QFII"}), Ticked(1, "600000", {L"MSCI", L"深港通"})});
  ASSERT_EQ(4, model.GetRowCount());
  // The same security twice: both rows show the later labels.
  EXPECT_EQ(L"[MSCI] [深港通] ", CellAt(model, 0, 6).text);
  EXPECT_EQ(L"---", CellAt(model, 2, 3).text);  // no quote in the store
  // Row 1 is 000001. The sort takes this variable by reference and rewrites it to the row's new
  // position.
  int current = 1;
  std::vector<int> selection;
  ASSERT_EQ(0, model.Sort(6, false, current, selection));
  EXPECT_EQ("000001", RowCodes(model)[0]);
  EXPECT_EQ(0, current);  // the current row follows its security
}

}  // namespace
