// The global index page on the board, against the whole seeded market: the 22 indexes live from
// the quote server, the members of the selected index from the index-sample files, the two
// charts following the selection chain, the status masking, and the feed across connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/global/market_global_panel.h"
#include "panels/market/overview/global/market_zhishu_panel.h"
#include "shell/ui_data/answer_receiver.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/grid_model_zhishu.h"

namespace {

namespace structs = data_center::structs;

// The text and text colour of one grid cell; the status test needs both, since it counts a cell as
// masked only when both match.
struct Cell {
  std::wstring text;
  COLORREF colour = 0;
};

// Reads the cell from the model, not from the screen. A null model gives an empty text and colour
// 0, so a wait can call this before the grid has its model.
Cell CellOf(GridListDataModel* model, int row, int column) {
  Cell cell;
  COLORREF background = 0;
  UINT format = 0;
  bool rich = false;
  if (model) model->GetCellData(row, column, false, cell.text, cell.colour, background, format, rich);
  return cell;
}

// The position of the column titled |title|, or -1.
int ColumnTitled(GridListDataModel* model, const std::wstring& title) {
  // Goes through the header cells in display order and compares the whole title; a column whose
  // header the model refuses (a negative result) is passed over. A null model gives -1 as well.
  for (int column = 0; model && column < model->GetColumnCount(); ++column) {
    std::wstring text;
    COLORREF colour = 0, background = 0;
    UINT format = 0;
    if (model->GetHeaderData(column, text, colour, background, format) >= 0 && text == title) return column;
  }
  return -1;
}

// Casts character by character, so it suits codes and digits only; a Chinese name would come out
// garbled.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Runs the real board on the seeded market. The helpers look up the page, its grids and its charts
// anew on each call and give null or an empty value while something is absent, so tests can poll
// them inside RunUntil.
class ZhishuPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    // The chart controls must be registered before a test opens the page, whose layout holds the
    // two charts. The last logged status is static and outlives a test, so it is reset here;
    // otherwise a status left by an earlier test could hold back the line a later one counts.
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
    GridModelZhishu::ResetLastLoggedStatusForTesting();
  }

  // Null when the page shown is not the board, so a test that moves to another page must take its
  // pointers beforehand.
  MarketZhishuPanel* IndexPage() {
    auto* board = dynamic_cast<MarketGlobalPanel*>(Page());
    return board ? dynamic_cast<MarketZhishuPanel*>(board->GetPanelByType(MarketGlobalPanel::kIndexMarket)) : nullptr;
  }
  GridModelZhishu* Indexes() {
    MarketZhishuPanel* page = IndexPage();
    return page && page->index_grid() ? dynamic_cast<GridModelZhishu*>(page->index_grid()->GetDataModel()) : nullptr;
  }
  GridListDataModel* Members() {
    MarketZhishuPanel* page = IndexPage();
    return page && page->member_grid() ? page->member_grid()->GetDataModel() : nullptr;
  }
  // The member grid's codes, sorted.
  std::set<std::string> MemberCodes() {
    // A set makes the comparison independent of the grid's sorting, which moves with the quotes;
    // it also hides a code listed twice.
    std::set<std::string> codes;
    GridListDataModel* model = Members();
    for (int row = 0; model && row < model->GetRowCount(); ++row) codes.insert(Narrow(CellOf(model, row, 0).text));
    return codes;
  }
  // The members of an index of the seeded market, as codes.
  static std::set<std::string> ModelMembers(int32_t index_id) {
    // An id the seeded market lacks gives an empty set. Tests therefore assert that the set is not
    // empty first, or an unfilled member grid would already equal it.
    std::set<std::string> codes;
    for (const auto& index : Model()->indexes()) {
      if (index.id != index_id) continue;
      for (int32_t id : index.members) codes.insert(Code(id));
    }
    return codes;
  }
  static std::pair<int16_t, std::wstring> StockOf(CKLineChartPanelUI* chart) {
    // The start value -2 tells a missing chart from a cleared one, which reports market -1 and an
    // empty code.
    int16_t market = -2;
    std::wstring code;
    if (chart) chart->GetStock(&market, &code);
    return {market, code};
  }
  static std::wstring StoredPrice(int16_t market, const std::string& code) {
    // Formats the stored price with two decimals, as the index grid shows it. Without a positive
    // price the answer is "?", so a wait that compares a cell with it goes on instead of ending on
    // a "---" cell.
    structs::HStockHq quote;
    const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
    return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
  }
  // Every market status type of both exchanges at |status|.
  static void SetMarketStatus(int32_t status) {
    // Sets status types 0, 1 and 2 for markets 0 and 1 alike, so an index gets the same status
    // whichever exchange it belongs to.
    for (int16_t market : {int16_t{0}, int16_t{1}})
      data_center::CPTDBEngine::GetInstance()->UpdateMarketStatus(market, {{0, status}, {1, status}, {2, status}});
  }

  // A member, so the board is registered before SetUp runs and stays registered for the whole
  // test.
  page_kit::ScopedPageRegistration board_{MarketGlobalPanel::kType, page_kit::KitPageCreator<MarketGlobalPanel>()};
};

TEST_F(ZhishuPageTest, TheBoardOpensOnTheIndexesWithTheFirstIndexsMembersAndCharts) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  MarketZhishuPanel* page = IndexPage();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(1, dynamic_cast<MarketGlobalPanel*>(Page())->tab()->GetCount());
  ASSERT_NE(nullptr, Indexes());
  EXPECT_EQ(22, Indexes()->GetRowCount());
  EXPECT_EQ(15, Indexes()->GetColumnCount());
  EXPECT_EQ(L"上证指数", CellOf(Indexes(), 0, 1).text);
  EXPECT_EQ(L"000905", CellOf(Indexes(), 8, 0).text);
  EXPECT_EQ(L"央视50", CellOf(Indexes(), 21, 1).text);

  // The chain: 上证指数's K-line, its members, the first member's intraday chart.
  ASSERT_TRUE(RunUntil([&] { return StockOf(page->index_chart()) == std::make_pair(int16_t{1}, std::wstring(L"000001")); }));
  // Index ids are the exchange's base plus the numeric code: 000001 in Shanghai is kShanghaiBase +
  // 1.
  const std::set<std::string> members = ModelMembers(qrvl_testing::market::kShanghaiBase + 1);
  ASSERT_FALSE(members.empty());
  ASSERT_TRUE(RunUntil([&] { return MemberCodes() == members; })) << "the members of 000001";
  // Row 0 is read again on every pass, because the members may still be arriving or changing
  // order. The check for an empty code keeps a cleared chart from matching an empty cell.
  ASSERT_TRUE(RunUntil([&] {
    const auto shown = StockOf(page->member_chart());
    return !shown.second.empty() && shown.second == CellOf(Members(), 0, 0).text;
  })) << "the first member's chart";

  // What the user reads: the indexes' and the members' last pushed values.
  ASSERT_TRUE(RunUntil([&] { return CellOf(Indexes(), 0, 3).text == StoredPrice(1, "000001"); }, 5000));
  // Taken before the wait, so a failure names the member that was first when the wait began.
  const std::string first = Narrow(CellOf(Members(), 0, 0).text);
  // The member grid runs on another model with its own columns, so the price is found by title,
  // while the index grid's is read at position 3.
  const int price = ColumnTitled(Members(), L"最新");
  ASSERT_GE(price, 0);
  // The member's price comes with the members' feed: a figure where "---" stood.
  ASSERT_TRUE(RunUntil([&] { return CellOf(Members(), 0, price).text != L"---"; }, 5000)) << first;
  // One copy serves both the format check and the search in the drawn texts, so both look at the
  // same figure.
  const std::wstring member_price = CellOf(Members(), 0, price).text;
  EXPECT_NE(std::wstring::npos, member_price.find(L".")) << WideToUtf8(member_price);
  const std::vector<std::wstring> texts = TextsOf("tab");
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"上证指数"));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), StoredPrice(1, "000001")));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), member_price));
  SavePagePng("global_board_indexes");
}

TEST_F(ZhishuPageTest, SelectingAnIndexListsItsMembersAndAnIndexWithoutMembersClearsTheChart) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  MarketZhishuPanel* page = IndexPage();
  ASSERT_TRUE(page && page->index_grid());
  // Selecting the row only starts the chain of posted notifications; the chart and the members
  // follow later, so each is awaited on its own.
  page->index_grid()->SelectRow(16);  // 创业板指
  ASSERT_TRUE(RunUntil([&] { return StockOf(page->index_chart()).second == L"399006"; }));
  EXPECT_EQ(L"创业板指", CellOf(Indexes(), 16, 1).text);
  const std::set<std::string> members = ModelMembers(qrvl_testing::market::kShenzhenBase + 399006);
  ASSERT_FALSE(members.empty());
  EXPECT_TRUE(RunUntil([&] { return MemberCodes() == members; })) << "the members of 200399006";

  // An index the sample files do not list.
  page->ShowIndexStocks(1, "000002");
  // ShowIndexStocks is called directly, without the index grid, so the index chart plays no part
  // here; pumping lets whatever the call posted run before the checks.
  PumpUntilIdle();
  EXPECT_EQ(0, Members()->GetRowCount());
  EXPECT_EQ(std::make_pair(int16_t{-1}, std::wstring()), StockOf(page->member_chart()));
}

TEST_F(ZhishuPageTest, BeforeTheOpenAndInTheAuctionTheIndexesHideWhatTheyLack) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  ASSERT_NE(nullptr, Indexes());
  // Row 0 must hold a real price first, or a "---" in it could come from a missing quote instead
  // of the market status.
  ASSERT_TRUE(RunUntil([&] { return CellOf(Indexes(), 0, 3).text == StoredPrice(1, "000001"); }, 5000));
  const COLORREF kDim = RGB(188, 191, 196);
  // Display columns: 2 涨幅, 4 涨跌, 5 振幅, 6 今开, 7 最高, 8 最低.
  struct Case {
    int32_t status;
    int row;
    int column;
    bool hidden;
  };
  // Each case gives status, row, column and whether the cell is masked. With status 2 the 涨幅 of
  // row 12 is masked while row 0 keeps its own; with status 3 row 12 shows 涨幅 again but still
  // masks 今开; with status 5 none of the tested cells is masked.
  const Case cases[] = {
      {2, 12, 2, true},  {2, 12, 4, true},  {2, 0, 2, false}, {2, 0, 4, false},
      {2, 0, 5, true},   {2, 0, 6, true},   {2, 12, 7, true}, {2, 12, 8, true},
      {3, 12, 2, false}, {3, 0, 5, true},   {3, 12, 6, true}, {3, 0, 8, true},
      {5, 0, 5, false},  {5, 12, 2, false},
  };
  for (const Case& c : cases) {
    SetMarketStatus(c.status);
    // Cells are cached once built, so without this the read could return the text made under the
    // previous case's status.
    Indexes()->ClearCache();
    const Cell cell = CellOf(Indexes(), c.row, c.column);
    // Masked means "---" and the dim colour together; either one alone counts as shown.
    EXPECT_EQ(c.hidden, cell.text == L"---" && cell.colour == kDim)
        << "status " << c.status << " row " << c.row << " column " << c.column << ": " << Narrow(cell.text);
  }
  // The status line once per change, not once per cell (of indexes the store knows: one it
  // does not gives status 0, itself a change).
  SetMarketStatus(5);
  Indexes()->ClearCache();
  // One read under status 5 makes 5 the last logged status before the capture starts, so the move
  // to 2 is exactly one change.
  CellOf(Indexes(), 0, 2);
  ui_controls_test::ClientLogCapture log;
  SetMarketStatus(2);
  // Two passes over 3 rows and 15 columns build 90 cells, the cache being cleared before each
  // pass, and still only one line may appear.
  for (int pass = 0; pass < 2; ++pass) {
    Indexes()->ClearCache();
    for (int row : {0, 12, 16}) {
      for (int column = 0; column < 15; ++column) CellOf(Indexes(), row, column);
    }
  }
  EXPECT_EQ(1u, log.Holding("GridModelZhishu::CreateDataCachemarketstatus:2"));
  EXPECT_EQ(2, GridModelZhishu::LastLoggedStatus());
}

TEST_F(ZhishuPageTest, OnlyAnswersForItsIndexesRefreshTheList) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  ASSERT_NE(nullptr, Indexes());
  // The model's feed has to be registered before answers are sent by hand.
  ASSERT_TRUE(RunUntil([&] { return Indexes()->feed().registered(); }));
  structs::ResultMsg pushed;
  // This id marks the answer as a push, not as the reply to a request.
  pushed.nReqId = ui_data::kPushedAnswerId;
  structs::RegStockHq_ans other;
  other.emplace_back();
  other.back().shtMarket = 1;
  other.back().sCode = "600000";
  // The count is compared before and after, since the page has already refreshed while opening.
  const int before = Indexes()->refreshes();
  data_center::GetStockHqSignal()(other, structs::RegStockHq_req{}, pushed);
  PumpUntilIdle();
  EXPECT_EQ(before, Indexes()->refreshes()) << "another page's stock";
  // Only the code differs from the first answer, so the extra refresh can come from nothing but
  // 000001 being one of the listed indexes.
  structs::RegStockHq_ans ours = other;
  ours.back().sCode = "000001";
  data_center::GetStockHqSignal()(ours, structs::RegStockHq_req{}, pushed);
  PumpUntilIdle();
  EXPECT_EQ(before + 1, Indexes()->refreshes());
}

TEST_F(ZhishuPageTest, HidingTheBoardReleasesTheIndexesAndShowingItAsksOnce) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  GridModelZhishu* indexes = Indexes();  // the board keeps it while another page shows
  ASSERT_NE(nullptr, indexes);
  ASSERT_TRUE(RunUntil([&] { return indexes->feed().registered(); }));
  ASSERT_TRUE(OpenPage(1));
  // Checked without a wait: the release must be done by the time the other page is open.
  EXPECT_FALSE(indexes->feed().registered());
  // Counted while the board is hidden, so frames sent during the first opening do not count as the
  // new request.
  const size_t asked = SubscribeFrames();
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  // The same model object returns: hiding stops its feed but does not replace it.
  EXPECT_EQ(indexes, Indexes());
  ASSERT_TRUE(RunUntil([&] { return indexes->feed().registered(); }));
  // One registration for the index list; the member list and the charts ask for their own.
  EXPECT_GE(SubscribeFrames(), asked + 1);
}

}  // namespace
