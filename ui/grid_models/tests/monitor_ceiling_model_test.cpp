// The price-limit monitor model: columns per list type, the file's figures and its own columns
// in cells, the merge of a reloaded list with the remembered sort, and FindRow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "ui/grid_models/grid_model_monitor_ceiling.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

using namespace hq_colors;
using grid_model_tests::ReadCell;

// The times are whole numbers of hours, minutes, seconds and thousandths, so a morning time loses
// its leading zero: 93015000 is 09:30:15. The seal volume is in shares and is shown in hands of
// 100: 1234567 becomes 12345.67 hands, or 1.23万手.
CeilingStockItem Limit(const char* code, double change_percent = 10.0) {
  CeilingStockItem item;
  item.market = 1;
  item.code = code;
  item.name = std::string("C") + code;
  item.price = 11.0;
  item.changePercent = change_percent;
  item.change = 1.0;
  item.volume = 5000;
  item.amount = 5.5e6;
  item.turnoverRate = 2.5;
  item.boardCount = 1;
  item.sealVolume = 1234567;
  item.sealAmount = 1.5e7;
  item.firstLimitTime = 93015000;
  item.lastLimitTime = 145959500;
  item.lastOpenTime = 100000000;
  return item;
}

// Reads column 0 through the cells instead of the model's own list, so the result is the order a
// user would see.
std::vector<std::wstring> Codes(GridModelMonitorCeiling& model) {
  std::vector<std::wstring> out;
  for (int row = 0; row < model.GetRowCount(); ++row) out.push_back(ReadCell(model, row, 0).text);
  return out;
}

TEST(MonitorCeilingModelTest, ColumnsPerListType) {
  const struct {
    int list_type;
    int columns;
  } cases[] = {{0, 15}, {1, 14}, {2, 12}, {5, 8}};
  for (const auto& c : cases) {
    GridModelMonitorCeiling model;
    // The list is empty on purpose: the columns have to follow from the list type alone.
    model.SetData(c.list_type, false, {});
    EXPECT_EQ(c.columns, model.GetColumnCount()) << c.list_type;
  }
}

TEST(MonitorCeilingModelTest, OwnColumnsAndThePastDaysFigures) {
  // The store is shared by the whole program, so it is emptied here as well as at the end of the
  // test.
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  store->ResetForTesting();
  data_center::MarketCodeInfo code;
  code.sCode = "600000";
  code.sName = "C600000";
  code.cDecimals = 2;
  code.shtType = 2;
  store->UpdateMarketCodes(1, 1, "", {code});
  // A live quote that ticked up: a live cell would flash.
  for (double price : {12.0, 12.5}) {
    data_center::structs::StockHqItem push;
    push.shtKind = 3;
    push.shtMarket = 1;
    push.sCode = "600000";
    push.price.dNowPrice = push.price.dHigh = push.price.dLow = price;
    // The previous close equals the 11.0 in the file item. The red 11.00 expected for the past day
    // must therefore come from the item's own figures, since measured against this quote it would
    // show no rise.
    push.price.dOpen = 12.0;
    push.price.dPreClose = 11.0;
    push.price.lVolume = 100;
    push.price.dAmount = 1e5;
    std::vector<data_center::structs::HStockHq> merged;
    store->UpdateStockHq({push}, {"stockHq", 0, 15, 0}, merged);
  }
  // Copies the common item and raises the board count, because a count of 1 has a text of its own,
  // 首板, which the live model checks below.
  CeilingStockItem three = Limit("600000");
  three.boardCount = 3;
  // List type 0: 代码 名称 涨幅 最新 连板数 封单量 封单金额 成交量 成交额 首次涨停时间 最后涨停时间 ...
  const struct {
    int column;
    const wchar_t* text;
    COLORREF colour;
  } cases[] = {
      {4, L"3连板", kDim},      {5, L"1.23万手", kCyan},    {6, L"1500万", kLime},
      {9, L"09:30:15", kDim},   {10, L"14:59:59", kDim},    {3, L"11.00", kRed},
      {2, L"10.00%", kRed},
  };
  // The second argument is false, so the cells must hold the file's 11.00 although the store has
  // 12.50 for the same stock. The time 145959500 is cut to 14:59:59, not rounded up to the next
  // second.
  GridModelMonitorCeiling past;
  past.SetData(0, false, {three});
  for (const auto& c : cases) {
    const grid_model_tests::ShownCell cell = ReadCell(past, 0, c.column);
    EXPECT_EQ(c.text, cell.text) << c.column;
    EXPECT_EQ(c.colour, cell.colour) << c.column;
    // Both flash colours are ruled out, because the store's rising tick must not show through in a
    // past day's list.
    EXPECT_NE(kRedFlash, cell.background) << c.column;
    EXPECT_NE(kGreenFlash, cell.background) << c.column;
  }
  GridModelMonitorCeiling live;
  live.SetData(0, true, {Limit("600000")});
  EXPECT_EQ(L"首板", ReadCell(live, 0, 4).text);
  EXPECT_EQ(L"12.50", ReadCell(live, 0, 3).text);  // the live quote
  // The step from 12.0 to 12.5 is the rising tick behind this flash. With a single push there
  // would be no earlier price to compare with.
  EXPECT_EQ(kRedFlash, ReadCell(live, 0, 3).background);
  store->ResetForTesting();
}

TEST(MonitorCeilingModelTest, ReloadKeepsTheScreenOrderAndTheRememberedSort) {
  // The cases cover a file in another order, a stock that left, a new stock without a sort, which
  // goes to the end, and a new stock under a sort, which takes its sorted place.
  const struct {
    std::vector<const char*> reload;
    bool sorted;
    std::vector<std::wstring> shown;
  } cases[] = {
      {{"600003", "600001", "600002"}, false, {L"600001", L"600002", L"600003"}},
      {{"600003", "600001"}, false, {L"600001", L"600003"}},
      {{"600004", "600003", "600001", "600002"}, false, {L"600001", L"600002", L"600003", L"600004"}},
      // Sorted by 涨幅 descending: the new stock's 9.5% places it second.
      {{"600004", "600003", "600001", "600002"}, true, {L"600003", L"600004", L"600002", L"600001"}},
  };
  // Indexed by the last digit of the code, so 600003 gets 10.0 and 600004 gets 9.5. Slot 0 is a
  // filler.
  const double changes[5] = {0, 5.0, 7.0, 10.0, 9.5};
  auto item = [&](const char* code) { return Limit(code, changes[code[5] - '0']); };
  for (const auto& c : cases) {
    GridModelMonitorCeiling model;
    model.SetData(0, true, {item("600001"), item("600002"), item("600003")});
    if (c.sorted) {
      int current = 0;
      std::vector<int> selection;
      // This test puts no quotes into the store, so the order comes from the items' own change
      // ratios: 10.0, 9.5, 7.0, 5.0 once 600004 has joined.
      ASSERT_EQ(0, model.Sort(2, false, current, selection));
    }
    std::vector<CeilingStockItem> reload;
    for (const char* code : c.reload) reload.push_back(item(code));
    // UpdateData merges into the order on screen, so it has to follow a SetData. The reloaded
    // file's own order does not decide where a known stock stands.
    model.UpdateData(0, true, reload);
    EXPECT_EQ(c.shown, Codes(model)) << c.reload.size() << (c.sorted ? " sorted" : "");
    std::vector<StockCodeItem> row_codes;
    model.GetRowCodes(row_codes, 0);
    // The sizes are asserted before front() is called, which must not be used on an empty list.
    ASSERT_EQ(c.shown.size(), row_codes.size());
    EXPECT_EQ(c.shown.front(), row_codes.front().code);  // rows rebuilt in the new order
  }
}

TEST(MonitorCeilingModelTest, FindRowFallsBackToTheLastRow) {
  GridModelMonitorCeiling model;
  // With no rows there is no last row to fall back to, so the answer is -1.
  EXPECT_EQ(-1, model.FindRow("600001", 1));
  model.SetData(0, true, {Limit("600001"), Limit("600002"), Limit("600003")});
  EXPECT_EQ(1, model.FindRow("600002", 1));
  // The code exists but the market differs, so it counts as not found and gives the last row, 2. A
  // caller cannot tell this from a real match on the last row.
  EXPECT_EQ(2, model.FindRow("600002", 0));
  EXPECT_EQ(2, model.FindRow("600009", 1));
}

}  // namespace
