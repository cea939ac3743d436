// The executives' trade models: the period table of the statistics models, the followed
// stocks' "new" tag, and the change lists' formatter, sort and right click.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/structs/requests.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"

namespace {

using tool_test::CellAt;
using tool_test::kFigure;
using tool_test::RowCodes;
using namespace hq_colors;
using data_web_signal::ExecTradeItem;

// The one-, two-, three- and six-month figures stand in the ratio 1:2:3:6, so a cell's text alone
// tells which month was read: a volume of 11000 can only come from month 1, 66000 only from month
// 6. Fields not set here keep the struct's own defaults.
TopManagerTradeStockStat Stat(short market, const std::string& code) {
  TopManagerTradeStockStat s;
  s.market = market;
  s.stockCode = code;
  s.incrStrength = 1.234;
  s.rateReturnMonth6 = 12.5;
  s.limitUpProfitDay = 15;
  s.incrCostYear = 8.5;
  s.chngVolMonth1 = 11000, s.chngVolMonth2 = 22000, s.chngVolMonth3 = 33000, s.chngVolMonth6 = 66000;
  s.chngMoneyMonth1 = 1.1e8, s.chngMoneyMonth2 = 2.2e8, s.chngMoneyMonth3 = 3.3e8, s.chngMoneyMonth6 = 6.6e8;
  s.chngPctMonth1 = 0.11, s.chngPctMonth2 = 0.22, s.chngPctMonth3 = 0.33, s.chngPctMonth6 = 0.66;
  return s;
}

// Keyed by security id, so the rows come out in ascending id whatever the order of the argument.
// Two records of one security share a key, and the later one replaces the earlier.
std::map<int32_t, TopManagerTradeStockStat> Records(std::vector<TopManagerTradeStockStat> stats) {
  std::map<int32_t, TopManagerTradeStockStat> records;
  for (const auto& s : stats) records[data_center::ToSecurityID(s.stockCode, s.market)] = s;
  return records;
}

class ExecModelTest : public tool_test::SeededStoreTest {
 protected:
  // The arguments of one right-click callback, kept in the order the model passes them.
  struct Click {
    int row, column;
    std::wstring text;
    int x, y;
  };
  // Filled by the callable that the right-click test hands to its model. Googletest builds a new
  // fixture for each test, so the list starts empty.
  std::vector<Click> clicks_;
};

// Periods 2, 3, 4 and 7 select the figures of one, two, three and six months. The record and the
// period go in together, and both models must pick the same month although their columns start at
// different places.
TEST_F(ExecModelTest, ThePeriodPicksTheFiguresOfTheVolumeAmountAndRatioColumns) {
  struct Case {
    int period;
    const wchar_t* volume;
    const wchar_t* amount;
    const wchar_t* ratio;
  } cases[] = {
      {2, L"1.1万", L"1.1亿", L"0.1100‰"},   {3, L"2.2万", L"2.2亿", L"0.2200‰"}, {4, L"3.3万", L"3.3亿", L"0.3300‰"},
      {7, L"6.6万", L"6.6亿", L"0.6600‰"},   {5, L"0", L"0", L"0.0000‰"},          // no such period: zero, not "---"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    int period = c.period;
    GridModelExecAddStock add;
    add.SetData(Records({Stat(1, "600000")}), period);
    GridModelExecDecStock dec;
    dec.SetData(Records({Stat(1, "600000")}), period);
    // Add: 147 ratio, 145 volume, 146 amount at columns 5 to 7; Dec: 150, 148, 149 at 2 to 4.
    for (auto [model, first] : {std::pair<GridModelHQBase*, int>{&add, 5}, {&dec, 2}}) {
      // The ratio is printed with four decimals and is not scaled for the per-mille sign: 0.11
      // becomes 0.1100‰.
      EXPECT_EQ(c.ratio, CellAt(*model, 0, first).text);
      EXPECT_EQ(kFigure, CellAt(*model, 0, first).color);
      // Volumes are shortened by ten thousand, so 11000 reads 1.1万; the amount two columns after
      // the ratio is shortened by a hundred million, so 1.1e8 reads 1.1亿.
      EXPECT_EQ(c.volume, CellAt(*model, 0, first + 1).text);
      EXPECT_EQ(kCyan, CellAt(*model, 0, first + 1).color);
      EXPECT_EQ(c.amount, CellAt(*model, 0, first + 2).text);
    }
  }
}

// Unlike the map form, the list form must neither reorder nor merge rows, and each row has to read
// its own record rather than one looked up by security.
TEST_F(ExecModelTest, RowsInListOrderShowAStockListedTwiceWithEachOfItsRecords) {
  TopManagerTradeStockStat first = Stat(1, "600000");
  TopManagerTradeStockStat second = Stat(1, "600000");
  // Only the six-month volume differs, and period 7 is the one that shows it. Rows 0 and 2 would
  // read alike with any other period.
  second.chngVolMonth6 = 77000;
  int period = 7;
  GridModelExecDecStock dec;
  dec.SetRows({first, Stat(0, "000001"), second}, period);
  EXPECT_EQ((std::vector<std::string>{"600000", "000001", "600000"}), RowCodes(dec));
  EXPECT_EQ(L"6.6万", CellAt(dec, 0, 3).text);
  EXPECT_EQ(L"7.7万", CellAt(dec, 2, 3).text);
  // The map form afterwards: one row a stock again, by security.
  dec.SetData(Records({second}), period);
  // The second call replaces the three listed rows. Were the row list still in use, the repeated
  // code would remain.
  EXPECT_EQ(std::vector<std::string>{"600000"}, RowCodes(dec));
  EXPECT_EQ(L"7.7万", CellAt(dec, 0, 3).text);
}

TEST_F(ExecModelTest, StatisticsCellsMissingValuesAndTheirSort) {
  // Only the identity is set, so the figures keep the struct's defaults, which the model has to
  // recognise as missing.
  TopManagerTradeStockStat missing;
  missing.market = 0;
  missing.stockCode = "000001";
  TopManagerTradeStockStat low = Stat(0, "000002");
  // Both values lie below those of 600000 (3 against 15 days, 0.5 against 1.234), so the two real
  // records have one known order in both sorted columns.
  low.limitUpProfitDay = 3;
  low.incrStrength = 0.5;
  int period = 2;
  GridModelExecHoldStock model;
  model.SetData(Records({Stat(1, "600000"), missing, low}), period);
  // Rows in ascending security id: Shanghai (1xxxxxxxx) before Shenzhen (2xxxxxxxx).
  ASSERT_EQ((std::vector<std::string>{"600000", "000001", "000002"}), RowCodes(model));
  ASSERT_EQ(10, model.GetColumnCount());
  EXPECT_EQ(L"1.23", CellAt(model, 0, 2).text);
  EXPECT_EQ(kRed, CellAt(model, 0, 2).color);
  EXPECT_EQ(L"12.50%", CellAt(model, 0, 3).text);
  EXPECT_EQ(kCyan, CellAt(model, 0, 3).color);
  EXPECT_EQ(L"15天", CellAt(model, 0, 4).text);
  // Columns 0 and 1 are left out because they do not come from the statistics record. The column
  // number is printed when a check fails.
  for (int column = 2; column <= 7; ++column) {
    EXPECT_EQ(L"---", CellAt(model, 1, column).text) << column;
    EXPECT_EQ(kGrey, CellAt(model, 1, column).color) << column;
  }
  struct Order {
    int column;
    bool ascending;
    std::vector<std::string> codes;
  } orders[] = {
      // A missing day count sorts as the number it holds.
      {4, true, {"000002", "600000", "000001"}},
      {4, false, {"000001", "600000", "000002"}},
      // A missing strength is no value: last both ways.
      {2, true, {"000002", "600000", "000001"}},
      {2, false, {"600000", "000002", "000001"}},
  };
  // The cases sort one model in turn, so each starts from the order the last one left. In column 4
  // the missing row comes after 15 when ascending and before it when descending, as a large number
  // would; in column 2 it stays at the end.
  for (const Order& o : orders) {
    SCOPED_TRACE(testing::Message() << o.column << o.ascending);
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(o.column, o.ascending, current, selection));
    EXPECT_EQ(o.codes, RowCodes(model));
  }
}

// Reports exactly one stock as being on the watch list, so that a single row takes the other code
// colour. The remaining methods only satisfy the interface and return neutral results.
class WatchListStub : public IGridWatchList {
 public:
  bool IsInZxg(short market, const std::wstring& code, int) override { return market == 1 && code == L"600000"; }
  int AddToZxg(short, const std::wstring&, int) override { return 0; }
  int DelFromZxg(short, const std::wstring&, int) override { return 0; }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return {}; }
};

// A plain receiver for the data-changed callback; it ignores both arguments and counts the calls.
class ChangeCount {
 public:
  void OnChanged(INT_PTR, INT_PTR) { ++changes; }
  int changes = 0;
};

TEST_F(ExecModelTest, FollowedStocksTagOnlyUnseenChangesAndTakeOnlyTheirMarkets) {
  WatchListStub watch_list;
  // The watch list is reached through a global pointer. The stub lives on this test's stack, so
  // the pointer is cleared again once the cells have been read.
  SetGridWatchList(&watch_list);
  std::map<std::string, data_web_signal::LikeItem> likes;
  // The key is the security id as text: 100600000 is 600000 in Shanghai, 200000001 is 000001 in
  // Shenzhen. The closing flag marks a change not yet seen and decides whether the row gets the
  // tag.
  likes["100600000"] = {"m", "n", "100600000", "", "", true};
  likes["200000001"] = {"m", "n", "200000001", "", "", true};
  likes["200000002"] = {"m", "n", "200000002", "", "", false};
  GridModelExecLikeStock model;
  ChangeCount count;
  model.AddDataChangedHandler(new MemHandler<ChangeCount>(&count, &ChangeCount::OnChanged));
  model.SetData(likes);
  ASSERT_EQ((std::vector<std::string>{"600000", "000001", "000002"}), RowCodes(model));
  EXPECT_EQ(120, model.GetColumnWidth(0));
  struct Case {
    int row;
    const wchar_t* text;
    bool rich;
  } cases[] = {
      {0, L"{f 1400} {c #02E2F4}600000{/c}{/f}{i util/new.png} ", true},
      {1, L"{f 1400} {c #F4F636}000001{/c}{/f}{i util/new.png} ", true},
      {2, L"000002", false},
  };
  // A tagged cell is markup and must be flagged rich, or its braces would be drawn as text. The
  // seen stock stays a bare code with the flag off.
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, CellAt(model, c.row, 0).text);
    EXPECT_EQ(c.rich, CellAt(model, c.row, 0).rich);
  }
  SetGridWatchList(nullptr);

  data_center::structs::RegType2StockSimple_req request;
  data_center::structs::ResultMsg ok;
  for (int16_t market : {2, 1, 0}) {
    request.market = market;
    model.RegType2StockSimpleHandleData({}, request, ok);
  }
  // The handler was attached before SetData, so the total would also include a notification from
  // there. The rows lie in markets 1 and 0, and three replies give only two changes.
  EXPECT_EQ(2, count.changes);
}

ExecTradeItem Change(int day, double volume, const std::wstring& holder) {
  ExecTradeItem c;
  c.chngDay = day;
  c.chngVol = volume;
  c.chngMoney = 123456789;
  c.chngPct = 0.12345;
  c.endVol = 5000;
  // Texts come in GBK.
  c.holder = WideToAnsi(holder);
  c.relation = WideToAnsi(L"本人");
  c.mngName = WideToAnsi(L"张三");
  c.post = WideToAnsi(L"董事");
  c.chngRsn = WideToAnsi(L"竞价交易");
  return c;
}

TEST_F(ExecModelTest, ChangeListCellsByKind) {
  // One rise with a holder and one fall without. The negative volume is what brings out the second
  // colour in the model that colours by sign.
  const std::vector<ExecTradeItem> changes{Change(20240105, 12000, L"李四"), Change(20240301, -500, L"")};
  GridModelExecPositionChg any;
  GridModelExecAddPositionChg added;
  GridModelExecDecPositionChg reduced;
  struct Case {
    grid_models::ExecChangeListModel* model;
    const wchar_t* volume_title;
    COLORREF rising, falling;
  } cases[] = {
      {&any, L"增减持数量", kCyan, kCyan},
      {&added, L"增持数量", kRed, kGreen},
      {&reduced, L"减持数量", kCyan, kCyan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume_title);
    // SetData returns the number of changes it took: two here, zero for the empty list further
    // down.
    ASSERT_EQ(2, c.model->SetData(changes));
    ASSERT_EQ(10, c.model->GetColumnCount());
    std::wstring title;
    COLORREF color = 0, back = 0;
    UINT format = 0;
    c.model->GetHeaderData(0, title, color, back, format);
    EXPECT_EQ(L"变动日期", title);
    c.model->GetHeaderData(6, title, color, back, format);
    EXPECT_EQ(c.volume_title, title);
    // One expected row serves the three models, since only the colour of the volume in column 6
    // depends on the kind.
    const std::vector<std::pair<std::wstring, COLORREF>> row0{
        {L"20240105", kFigure}, {L"李四", kYellow}, {L"张三", kYellow}, {L"董事", kFigure},     {L"本人", kFigure},
        {L"竞价交易", kFigure}, {L"1.2万", c.rising}, {L"1.23亿", kLime}, {L"0.123%", kFigure}, {L"5000", kFigure}};
    for (size_t col = 0; col < row0.size(); ++col) {
      const tool_test::ReadCell cell = CellAt(*c.model, 0, static_cast<int>(col));
      EXPECT_EQ(row0[col].first, cell.text) << col;
      EXPECT_EQ(row0[col].second, cell.color) << col;
    }
    EXPECT_EQ(c.falling, CellAt(*c.model, 1, 6).color);
    // Two changes make rows 0 and 1, so row 2 is just past the end and the read reports -1 instead
    // of touching the list.
    EXPECT_EQ(-1, CellAt(*c.model, 2, 0).result);
    EXPECT_FALSE(c.model->GetRowUserData(0));
    // An empty list keeps the changes there were.
    EXPECT_EQ(0, c.model->SetData({}));
    EXPECT_EQ(2, c.model->GetRowCount());
  }
}

TEST_F(ExecModelTest, ChangeListSortsItsOwnRowsAndRightClicksOnlyWithACallable) {
  // The callable captures the fixture, which outlives this local model.
  GridModelExecAddPositionChg model([this](int row, int column, const std::wstring& text, int x, int y) {
    clicks_.push_back({row, column, text, x, y});
  });
  // Date order and volume order differ on purpose. By date the volumes run 200, 100, 300, so a
  // sort on the wrong column cannot pass for the right one.
  model.SetData({Change(20240105, 100, L"B"), Change(20240301, 300, L""), Change(20231231, 200, L"A")});
  struct Order {
    int column;
    bool ascending;
    std::vector<int> days;
  } orders[] = {
      {0, true, {20231231, 20240105, 20240301}},
      {6, false, {20240301, 20231231, 20240105}},
      {1, false, {20240105, 20231231, 20240301}},  // no holder: last
      {1, true, {20231231, 20240105, 20240301}},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(testing::Message() << o.column << o.ascending);
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(o.column, o.ascending, current, selection));
    std::vector<int> days;
    // The dates are unique, so reading them back from the cells identifies the rows after a sort.
    for (int row = 0; row < model.GetRowCount(); ++row) days.push_back(std::stoi(CellAt(model, row, 0).text));
    EXPECT_EQ(o.days, days);
  }
  int current = 0;
  std::vector<int> selection;
  // Columns run from 0 to 9, so 10 is refused. The rows keep the ascending holder order of the
  // last case, which the click below relies on.
  EXPECT_EQ(-1, model.Sort(10, true, current, selection));

  // The holders now run A, B, none, so row 1 gives B. Row and column follow the sorted view, not
  // the order in which the changes were supplied.
  model.OnRightClick(1, 1, 40, 50);
  ASSERT_EQ(1u, clicks_.size());
  EXPECT_EQ(L"B", clicks_[0].text);
  EXPECT_EQ(50, clicks_[0].y);
  GridModelExecDecPositionChg silent;
  silent.SetData({Change(20240105, 100, L"B")});
  silent.OnRightClick(0, 1, 40, 50);  // no callable: nothing happens
  EXPECT_EQ(1u, clicks_.size());
}

}  // namespace
