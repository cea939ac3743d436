// The star-chart model: opening change, daily-limit board label and themes, their sort keys,
// and the block-members answer the page hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/datacenter_signal.h"
#include "ui/grid_models/tool_pages/star_chart_model.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"

namespace {

using data_center::structs::HStockHq;
using tool_test::CellAt;
using tool_test::RowCodes;
using namespace hq_colors;

// These quotes go straight into CreateDataCache and never pass through the store. The board count
// sits in slot 3 of the extension's counters, where column 179 looks for it.
HStockHq ChartQuote(double last, double open, double pre_close, int32_t boards) {
  HStockHq q;
  q.dNowPrice = last;
  q.dOpen = open;
  q.dPreClose = pre_close;
  q.lVolume = 1000;
  q.hqExt.iCount[3] = boards;
  return q;
}

// Opens the column list to the tests and counts the change notifications. The count goes up before
// the call is passed on to the model, so the grid behaviour stays as it was.
class ChartProbe : public GridModelThmr {
 public:
  void FireDataChanged(int first, int second) override {
    ++changes;
    GridModelThmr::FireDataChanged(first, second);
  }
  const std::vector<GridColumnDef>& columns() const { return m_vecColumns; }
  int changes = 0;
};

class StarChartTest : public tool_test::SeededStoreTest {
 protected:
  // The order matters: the cache file has to exist before LoadData reads it, Init has to name the
  // folders before that, and the engine is switched to this block data only once it is filled.
  void SetUp() override {
    SeededStoreTest::SetUp();
    // The security 600000 is in two concept blocks with an industry block between them, and 000001
    // is in the industry block alone. The themes cell must therefore read 芯片|AI for the first, in
    // file order and without the industry, and be empty for the second. The text is encoded to
    // match the encoding that the XML header declares.
    folder_.WriteCache("sector_SecuritySample.xml",
                       data_center_testing::Gbk(
                           L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n"
                           L" <SecurityBlock BlockID=\"800880311\" BlockName=\"芯片\" BlockTypeName=\"概念板块\">"
                           L"<Security>100600000</Security></SecurityBlock>\n"
                           L" <SecurityBlock BlockID=\"800880301\" BlockName=\"银行业\" BlockTypeName=\"行业板块\">"
                           L"<Security>100600000</Security><Security>200000001</Security></SecurityBlock>\n"
                           L" <SecurityBlock BlockID=\"800880312\" BlockName=\"AI\" BlockTypeName=\"概念板块\">"
                           L"<Security>100600000</Security></SecurityBlock>\n"
                           L"</SecurityBlocks>\n"));
    blocks_.Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_.LoadData();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&blocks_);
  }
  void TearDown() override {
    // The engine was given a pointer to a member of this fixture, so it must go back to the shared
    // instance before the fixture is destroyed. Later tests would otherwise reach a dead object.
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&data_center::BlockFileData::GetInstance());
    SeededStoreTest::TearDown();
  }
  // A traded quote of the security with its open and previous close.
  static void Opened(int16_t market, const std::string& code, double open, double pre_close, char status = 0) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = market;
    item.sCode = code;
    item.price.dNowPrice = item.price.dHigh = item.price.dLow = 10;
    item.price.dOpen = open;
    item.price.dPreClose = pre_close;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    item.depth.cTradeStatus = status;
    // UpdateStockHq requires this output, but nothing here reads it.
    std::vector<data_center::structs::HStockHq> merged;
    data_center::CPTDBEngine::GetInstance()->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  }

  data_center_testing::BlockFolder folder_;
  // The file name has to match the one SetUp writes to the cache, or LoadData finds no blocks.
  data_center::BlockFileData blocks_{{{8, L"sector_SecuritySample.xml"}}};
};

TEST_F(StarChartTest, OpeningChangeBoardsAndThemes) {
  // The opening change is open less previous close, over that close: 10.5 against 10 is 5.00%, 9.5
  // is -5.00%. A previous close of 0 gives 0.00% and not a division. A last price of 0 dashes both
  // the opening change and the board label, even with an open and two boards present. An open of
  // 0.0000005 counts as none, yet the board label still shows.
  struct Case {
    const char* name;
    HStockHq quote;
    int16_t market;
    const char* code;
    const wchar_t* last;  // nullptr: the base's cell
    const wchar_t* open;
    COLORREF open_color;
    const wchar_t* boards;
    COLORREF boards_color;
    const wchar_t* themes;
  } cases[] = {
      {"first board", ChartQuote(11, 10.5, 10, 1), 1, "600000", nullptr, L"5.00%", kRed, L"首板", tool_test::kFigure,
       L"芯片|AI"},
      {"three boards", ChartQuote(11, 9.5, 10, 3), 0, "000001", nullptr, L"-5.00%", kGreen, L"3连板",
       tool_test::kFigure, L""},
      {"no board", ChartQuote(11, 10, 10, 0), 1, "600000", nullptr, L"0.00%", kGrey, L"---", kDim, L"芯片|AI"},
      {"no board count", ChartQuote(11, 10, 0, 87654321), 1, "600000", nullptr, L"0.00%", kGrey, L"---", kDim,
       L"芯片|AI"},
      {"no trade today", ChartQuote(0, 10.5, 10, 2), 1, "600000", L"---", L"---", kDim, L"---", kDim, L"芯片|AI"},
      {"not opened", ChartQuote(11, 0.0000005, 10, 2), 1, "600000", nullptr, L"---", kDim, L"2连板",
       tool_test::kFigure, L"芯片|AI"},
  };
  ChartProbe model;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HQGridRow row = grid_models::MakeNamedRow(c.market, c.code);
    // The qualified call goes past the overrides to the base's own version on the same object,
    // which gives the reference for cells this model should leave alone.
    const GridCellData base = model.GridModelHQBase::CreateDataCache(row, c.quote, {}, {}, 3);
    const GridCellData last = model.CreateDataCache(row, c.quote, {}, {}, 3);
    EXPECT_EQ(c.last ? std::wstring(c.last) : base.text, last.text);
    // The colour of the last price is checked only where this model dashes it; elsewhere just the
    // text is compared with the base's.
    if (c.last) { EXPECT_EQ(kDim, last.textColor); }
    const GridCellData open = model.CreateDataCache(row, c.quote, {}, {}, 176);
    EXPECT_EQ(c.open, open.text);
    EXPECT_EQ(c.open_color, open.textColor);
    const GridCellData boards = model.CreateDataCache(row, c.quote, {}, {}, 179);
    EXPECT_EQ(c.boards, boards.text);
    EXPECT_EQ(c.boards_color, boards.textColor);
    const GridCellData themes = model.CreateDataCache(row, c.quote, {}, {}, 180);
    EXPECT_EQ(c.themes, themes.text);
    // The themes keep the figure colour even when the list is empty.
    EXPECT_EQ(tool_test::kFigure, themes.textColor);
  }
}

TEST_F(StarChartTest, ColumnsAndOpeningChangeSort) {
  ChartProbe empty;
  // An empty list still has to set up the columns; the row count of 0 is checked further down.
  empty.SetData({});
  // The place in this list is the index that Sort and CellAt take, so the opening change, id 176,
  // is column 4 below.
  const std::vector<std::pair<int, std::wstring>> columns{
      {0, L""}, {1, L""}, {3, L"HS02-ZXJ"}, {2, L"HS02-ZDF"}, {176, L"HS02-KPZF"}, {16, L"HS02-HSL"},
      {179, L"HS02-ZTBQ"}, {180, L"HS02-SSTC"}};
  // A fatal check, because the loop indexes both lists by the same counter.
  ASSERT_EQ(columns.size(), empty.columns().size());
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].first, empty.columns()[i].id);
    EXPECT_EQ(columns[i].second, empty.columns()[i].key);
    EXPECT_EQ(GridColumnRow(columns[i].first)->width, empty.columns()[i].width);
  }
  EXPECT_EQ(0, empty.GetRowCount());

  // The opening changes are 5, -100, -5 and 10 percent in the order of these calls. The suspended
  // security has the largest one and still has to come last in both directions.
  Opened(1, "600000", 10.5, 10);
  Opened(0, "000001", 0, 10);  // an open of 0 ranks as -100 %
  Opened(1, "600001", 9.5, 10);
  Opened(0, "000002", 11, 10, 9);  // suspended
  ChartProbe model;
  model.SetData({grid_models::MakeNamedRow(1, "600000"), grid_models::MakeNamedRow(0, "000001"),
                 grid_models::MakeNamedRow(1, "600001"), grid_models::MakeNamedRow(0, "000002")});
  // An open of 0 is drawn as dashes although it takes part in the sort with -100 percent.
  EXPECT_EQ(L"---", CellAt(model, 1, 4).text);
  struct Order {
    bool ascending;
    std::vector<std::string> codes;
  } orders[] = {{true, {"000001", "600001", "600000", "000002"}}, {false, {"600000", "600001", "000001", "000002"}}};
  for (const Order& o : orders) {
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(4, o.ascending, current, selection));
    EXPECT_EQ(o.codes, RowCodes(model)) << o.ascending;
  }
}

TEST_F(StarChartTest, BlockMembersAnswerRefreshesWhenItHoldsRecords) {
  ChartProbe model;
  model.SetData({grid_models::MakeNamedRow(1, "600000")});
  data_center::structs::RegBlock2Stock_ans members;
  // The one record is left at its defaults; what counts is that the answer is not empty.
  members["800880311"].resize(1);
  const data_center::structs::RegBlock2Stock_req request;
  data_center::structs::ResultMsg ok, failed;
  failed.code = 2;
  auto& hub = data_center::GetBlock2StockSignal();
  // The model listens to nothing of its own: the page hands the answers on.
  hub.emit(members, request, ok);
  // This also shows that SetData alone sends no notification through FireDataChanged, so the
  // counts below start at 0.
  EXPECT_EQ(0, model.changes);
  // The cast makes the object's type match the class that declares the handler.
  hub.connect(static_cast<GridModelHQBase*>(&model), &GridModelHQBase::RegType2Block2StockeHandleData);
  // The counts are running totals and are not reset between cases: the first answer raises the
  // count to 1, the empty and the failed one leave it there, and the last good one makes it 2.
  struct Case {
    const data_center::structs::RegBlock2Stock_ans* answer;
    const data_center::structs::ResultMsg* result;
    int changes;
  } cases[] = {{&members, &ok, 1}, {nullptr, &ok, 1}, {&members, &failed, 1}, {&members, &ok, 2}};
  const data_center::structs::RegBlock2Stock_ans none;
  for (const Case& c : cases) {
    hub.emit(c.answer ? *c.answer : none, request, *c.result);
    EXPECT_EQ(c.changes, model.changes);
  }
  // The hub is shared and outlives this test, so the model has to be taken off before it goes out
  // of scope; a later emit would otherwise call a destroyed object.
  hub.disconnect(&model);
}

}  // namespace
