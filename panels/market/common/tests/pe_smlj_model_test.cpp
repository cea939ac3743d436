// The fund grid: the server's total with cells only for loaded rows, both column sets with their
// sort fields, the cells' texts and colours, escaped names and the followed fund's attention id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/pe_smlj_model.h"

namespace pe_smlj_test {
namespace {

using Fund = data_web_signal::CirHolderData;
using namespace hq_colors;

// The counts are derived from the id, so a cell that reads the wrong field shows a different
// number: id 5 gives 15 operated stocks and 5 held.
Fund MakeFund(int id, const std::wstring& name, double ret = 1.5) {
  Fund f;
  f.holderId = id;
  f.holderName = name;
  f.stockCountOperate = 10 + id;
  f.stockCountCurrentHold = id;
  f.successRate = 0;
  f.returnAvg = ret;
  f.holdMoneyCurrent = 123456789;
  f.holdPeriodAvg = 2.5;
  f.relatedFunds = 3;
  return f;
}

// Each fund's id equals its row index.
std::vector<Fund> Funds(int count) {
  std::vector<Fund> funds;
  for (int i = 0; i < count; ++i) funds.push_back(MakeFund(i, L"基金" + std::to_wstring(i)));
  return funds;
}

struct Cell {
  int result = 0;
  std::wstring text;
  COLORREF color = 0;
  COLORREF back = 0;
  UINT format = 0;
  bool rich = false;
};

// Starts from a fresh Cell, so nothing carries over from an earlier read. The result is 0 for a
// filled cell and -1 where there is none.
Cell Read(GridModelPeSmlj& model, int row, int column, bool selected = false) {
  Cell c;
  c.result = model.GetCellData(row, column, selected, c.text, c.color, c.back, c.format, c.rich);
  return c;
}

// A total of 0 falls back to the number of loaded rows. With 3 loaded of 50, the model reports 50
// rows, but rows 3 to 49 give -1 and no user data. The last two checks step just past the final
// row and the final column.
TEST(PeSmljModelTest, RowCountIsTheServerTotalWithCellsOnlyForLoadedRows) {
  const struct {
    int loaded, total, count;
  } cases[] = {{3, 0, 3}, {50, 50, 50}, {3, 50, 50}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.loaded) + "/" + std::to_string(c.total));
    GridModelPeSmlj model;
    model.SetData(Funds(c.loaded), true, c.total);
    EXPECT_EQ(c.count, model.GetRowCount());
    for (int row = 0; row < c.count; ++row) {
      const Cell cell = Read(model, row, 0);
      EXPECT_EQ(row < c.loaded ? 0 : -1, cell.result) << row;
      EXPECT_EQ(row < c.loaded, model.GetRowUserData(row) != nullptr) << row;
    }
    EXPECT_EQ(-1, Read(model, c.count, 0).result);
    EXPECT_EQ(-1, Read(model, 0, model.GetColumnCount()).result);
  }
}

TEST(PeSmljModelTest, PagesAppendAndAnEmptyPageKeepsTheRows) {
  GridModelPeSmlj model;
  model.SetData(Funds(3), true, 6);
  model.SetData({}, false, 6);  // a new column set over the same rows
  EXPECT_EQ(3, model.loaded_rows());
  // The new fund goes after the three loaded ones, so it becomes row 3. Row 4 is still inside the
  // total of 6 but has no cells.
  model.AppendData({MakeFund(7, L"后页")});
  model.AppendData({});
  ASSERT_EQ(4, model.loaded_rows());
  EXPECT_EQ(L"后页", Read(model, 3, 0).text);
  EXPECT_EQ(-1, Read(model, 4, 0).result);
  // The row data comes back with its type erased. static_pointer_cast checks nothing, so the type
  // named here must be the one the model stored.
  auto fund = std::static_pointer_cast<Fund>(model.GetRowUserData(3));
  ASSERT_TRUE(fund);
  EXPECT_EQ(7, fund->holderId);
  model.Clear();
  EXPECT_EQ(0, model.loaded_rows());
  EXPECT_EQ(-1, Read(model, 0, 0).result);
}

// The flag given to SetData picks the column set. The false set has relatedFunds at column 1,
// which moves the later columns along by one: returnAvg is column 4 in one set and 5 in the other.
// Titles and fields are listed in column order and must stay in step.
TEST(PeSmljModelTest, HeaderClickRaisesTheColumnsSortFieldAndKeepsTheOrder) {
  const struct {
    bool fund;
    std::vector<std::wstring> titles, fields;
  } cases[] = {
      {true,
       {L"私募名称", L"操作股票数", L"当前持股数", L"成功率", L"平均收益率", L"当前持仓市值", L"平均持股报告期(个)"},
       {L"holderName", L"stockCountOperate", L"stockCountCurrentHold", L"successRate", L"returnAvg",
        L"holdMoneyCurrent", L"holdPeriodAvg"}},
      {false,
       {L"私募系列名称", L"关联私募数", L"操作股票数", L"当前持股数", L"成功率", L"平均收益率", L"当前持仓市值",
        L"平均持股报告期(个)"},
       {L"holderName", L"relatedFunds", L"stockCountOperate", L"stockCountCurrentHold", L"successRate",
        L"returnAvg", L"holdMoneyCurrent", L"holdPeriodAvg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fund);
    GridModelPeSmlj model;
    model.SetData({MakeFund(2, L"乙"), MakeFund(1, L"甲")}, c.fund, 0);
    std::vector<std::wstring> raised;
    // The field arrives as an untyped pointer to wide text and is copied into a string at once.
    // The address of raised serves as the subscriber's key.
    model.OnSortField().Add(&raised, [&raised](void* field) {
      raised.push_back(static_cast<const wchar_t*>(field));
      return true;
    });
    ASSERT_EQ(static_cast<int>(c.titles.size()), model.GetColumnCount());
    for (int column = 0; column < model.GetColumnCount(); ++column) {
      std::wstring title;
      COLORREF color = 0, back = 0;
      UINT format = 0;
      model.GetHeaderData(column, title, color, back, format);
      EXPECT_EQ(c.titles[static_cast<size_t>(column)], title) << column;
      int current = 0;
      std::vector<int> selection;
      model.Sort(column, true, current, selection);
      EXPECT_TRUE(model.OnSortChanged(column));
    }
    EXPECT_EQ(c.fields, raised);
    EXPECT_FALSE(model.OnSortChanged(model.GetColumnCount()));
    // A column past the end is refused and must not raise a field either, so the count is
    // unchanged.
    EXPECT_EQ(c.fields.size(), raised.size());
    EXPECT_EQ(L"乙", Read(model, 0, 0).text);  // the server's order stays
  }
}

// Covers the rules for text and colour. The success rate is red even at -4, while the average
// return is red above zero, green below and light at zero. Money of 123456789 is shown in units of
// a hundred million, as 1.23亿, and zero is shown without a unit. A followed fund's name is cyan
// instead of yellow.
TEST(PeSmljModelTest, CellsOfBothColumnSets) {
  Fund plain = MakeFund(5, L"远山", 0);
  plain.successRate = -4;
  Fund rising = MakeFund(6, L"近水", 12.345);
  Fund falling = MakeFund(7, L"落叶", -0.5);
  falling.holdMoneyCurrent = 0;
  // The name itself contains colour markup. In a rich cell it must appear as literal text and not
  // recolour the cell.
  Fund marked = MakeFund(8, L"新{c #FF0000}红", 1);
  marked.hasNew = 1;
  Fund followed = marked;
  followed.attentionId = 42;
  Fund followed_plain = plain;
  followed_plain.attentionId = 9;
  const std::wstring escaped = DuiLib::CRenderEngine::EscapeMarkup(L"新{c #FF0000}红").str();
  // Guards the test data: if escaping left this name unchanged, the expected texts below would
  // prove nothing about it.
  ASSERT_NE(escaped, L"新{c #FF0000}红");
  const struct {
    bool fund;
    Fund row;
    int column;
    const wchar_t* text;
    COLORREF color;
    UINT format;
    bool rich;
  } cases[] = {
      {true, plain, 0, L"远山", kYellow, 0x8024, false},
      {true, followed_plain, 0, L"远山", kCyan, 0x8024, false},
      {true, plain, 1, L"15", kLight, 0x26, false},
      {true, plain, 2, L"5", kLight, 0x26, false},
      {true, plain, 3, L"-4.00%", kRed, 0x26, false},
      {true, plain, 4, L"0.00%", kLight, 0x26, false},
      {true, rising, 4, L"12.35%", kRed, 0x26, false},
      {true, falling, 4, L"-0.50%", kGreen, 0x26, false},
      {true, plain, 5, L"1.23亿", kLight, 0x26, false},
      {true, falling, 5, L"0", kLight, 0x26, false},
      {true, plain, 6, L"2.50", kLight, 0x26, false},
      {false, plain, 1, L"3", kLight, 0x26, false},
      {false, plain, 2, L"15", kLight, 0x26, false},
      {false, falling, 5, L"-0.50%", kGreen, 0x26, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + (c.fund ? " fund" : " series"));
    GridModelPeSmlj model;
    model.SetData({c.row}, c.fund, 0);
    const Cell cell = Read(model, 0, c.column);
    ASSERT_EQ(0, cell.result);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.color, cell.color);
    EXPECT_EQ(c.format, cell.format);
    EXPECT_EQ(c.rich, cell.rich);
  }
  // A fund marked as new gets a rich name cell, with the icon first and the colour inside the
  // markup. Following the fund changes just that colour.
  const struct {
    Fund row;
    std::wstring text;
  } marks[] = {
      {marked, L"{i util/new.png} {f 1600}{c #F4F636}" + escaped + L"{/c}{/f}"},
      {followed, L"{i util/new.png} {f 1600}{c #02E2F4}" + escaped + L"{/c}{/f}"},
  };
  for (const auto& m : marks) {
    GridModelPeSmlj model;
    model.SetData({m.row}, true, 0);
    const Cell cell = Read(model, 0, 0);
    EXPECT_TRUE(cell.rich);
    EXPECT_EQ(m.text, cell.text);
  }
}

// An id of -1 stands for both a fund not followed and a row not loaded. Row 5 lies within the
// total of 10 but is not loaded, so setting its id has no effect. For row 0 the new id can be read
// back at once, while the drawn colour comes from cells built earlier and changes after
// RefreshData.
TEST(PeSmljModelTest, AttentionIdOfLoadedRowsShowsOnTheNextRebuild) {
  Fund followed = MakeFund(1, L"甲");
  followed.attentionId = 77;
  GridModelPeSmlj model;
  model.SetData({MakeFund(0, L"乙"), followed}, true, 10);
  EXPECT_EQ(-1, model.GetAttentionId(0));
  EXPECT_EQ(77, model.GetAttentionId(1));
  EXPECT_EQ(-1, model.GetAttentionId(2));  // counted by the server, not loaded
  EXPECT_EQ(kYellow, Read(model, 0, 0).color);
  model.SetAttentionId(0, 5);
  model.SetAttentionId(5, 5);
  EXPECT_EQ(5, model.GetAttentionId(0));
  EXPECT_EQ(-1, model.GetAttentionId(5));
  EXPECT_EQ(kYellow, Read(model, 0, 0).color);  // no refresh of its own
  model.RefreshData();
  EXPECT_EQ(kCyan, Read(model, 0, 0).color);
  const Cell selected = Read(model, 0, 0, true);
  const Cell unselected = Read(model, 1, 0, false);
  // COLORREF keeps blue in the high byte and red in the low one, so 0x373332 is red 0x32, green
  // 0x33, blue 0x37.
  EXPECT_EQ(0x373332u, selected.back);
  EXPECT_EQ(0x211D1Cu, unselected.back);
}

}  // namespace
}  // namespace pe_smlj_test
