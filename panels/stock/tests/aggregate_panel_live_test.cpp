// The block and index panels fed by the local quote server: the block's and the index's own
// quotes, the index's member counts from the breadth pushes, the main-index list's rows, and
// both back after the server dropped the link; and pictures of both for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "panels/stock/index/index_stock_controller.h"
#include "panels/stock/single/quote_texts.h"
#include "panels/stock/tests/aggregate_panel_fixture.h"
#include "data_center/security_id.h"
#include "panels/stock/tests/grid_rows.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace aggregate_panel_test {
namespace {

class AggregatePanelLiveTest : public AggregatePanelTest {
 protected:
  // The panel's price label shows the last quote the hub delivered for (market, code).
  bool ShowsLastQuote(AggregateDetailPanel* panel, int16_t market, const std::string& code, int decimals) {
    const structs::HStockHq* q = quotes_.Last(market, code);
    return q && Text(panel, L"stockPrice") == Narrow(FormatQuotePrice(q->dNowPrice, decimals));
  }
  // The counts of the index's last quote are on their labels (and are counts, not blanks).
  bool ShowsCounts(IndexStockPanel* panel) {
    const structs::HStockHq* q = quotes_.Last(1, "000300");
    if (!q || q->hqExt.iCount[3] == kInvalidCount || q->hqExt.iCount[4] == kInvalidCount) return false;
    return Text(panel, L"advance") == std::to_string(q->hqExt.iCount[3]) &&
           Text(panel, L"decline") == std::to_string(q->hqExt.iCount[4]) &&
           Text(panel, L"flatIndex") == std::to_string(q->hqExt.iCount[1]);
  }
  // Rows of the main-index list that show a value.
  int MainIndexRowsWithValues(IndexStockPanel* panel) {
    DuiLib::CListUI* list = panel->MainIndexes().list();
    int n = 0;
    for (int i = 0; list && i < list->GetCount(); ++i) {
      DuiLib::CControlUI* value = panel->GetManager()->FindSubControlByName(list->GetItemAt(i), L"newPrice");
      n += value && value->GetText() != L"---";
    }
    return n;
  }
  // The texts the chart area draws.
  std::vector<std::string> ChartTexts() {
    std::vector<std::string> out;
    for (const std::wstring& t : Repaint(hwnd_).In("kline").Of("text").Texts()) out.push_back(Narrow(t));
    return out;
  }
  static constexpr int32_t kInvalidCount = 87654321;
  HubQuotes quotes_;
};

TEST_F(AggregatePanelLiveTest, BlockAndIndexShowTheServersQuotesAndComeBackAfterTheLink) {
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  ASSERT_TRUE(RunUntil([&] { return ShowsLastQuote(block, 8, "880301", 2); }));
  EXPECT_EQ("银行", Text(block, L"stockName"));
  EXPECT_EQ("行业板块", Text(block, L"stockType"));
  // Pushes keep it current.
  const int blockQuotes = quotes_.Count(8, "880301");
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return quotes_.Count(8, "880301") > blockQuotes && ShowsLastQuote(block, 8, "880301", 2);
  }));

  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return ShowsLastQuote(index, 1, "000300", 3) && ShowsCounts(index);
  }));
  EXPECT_NE("---", Text(index, L"advance"));
  // The eight main indexes; the Shanghai index always shows its value.
  ASSERT_EQ(8, index->MainIndexes().list()->GetCount());
  ASSERT_TRUE(RunUntil([&] { return MainIndexRowsWithValues(index) > 0; }));

  // The server drops the link: the shown index registers both lists again and its pushes come
  // back; the block comes back when it shows again.
  quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
  ASSERT_TRUE(WaitForLinkUp(2));
  const int indexQuotes = quotes_.Count(1, "000300");
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return quotes_.Count(1, "000300") > indexQuotes && ShowsLastQuote(index, 1, "000300", 3) && ShowsCounts(index);
  }));
  EXPECT_TRUE(index->GetController()->IsMainIndexRegistered());
  const int blockAfter = quotes_.Count(8, "880301");
  ASSERT_EQ(block, OpenBlock(L"880301"));
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return quotes_.Count(8, "880301") > blockAfter && ShowsLastQuote(block, 8, "880301", 2);
  }));
}

TEST_F(AggregatePanelLiveTest, TheSimulatorsIndexesDrawTheirChartsAndListTheirMembers) {
  // The store's own block files, which the import fills, in place of the fixture's.
  data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
  ImportMarketDataFiles();
  const struct {
    int16_t market;
    const wchar_t* code;
    std::vector<std::string> members;
  } cases[] = {
      {1, L"000001", {"1:600000", "1:600519"}},
      {0, L"399001", {"0:000001"}},
  };
  for (const auto& c : cases) {
    const std::string code = Narrow(c.code);
    SCOPED_TRACE(code);
    IndexStockPanel* index = OpenIndex(c.market, c.code);
    ASSERT_NE(nullptr, index);
    ASSERT_TRUE(RunUntil([&] {
      quote_server().Tick();
      return ShowsLastQuote(index, c.market, code, 2);
    }));
    auto* grid = dynamic_cast<CGridCtrlUI*>(index->GetManager()->FindSubControlByName(index, L"component_stocks_list"));
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(c.members, stock_panel_test::ModelRows(grid->GetDataModel()));
    // The intraday chart reads out the index's level in its header.
    const auto readOut = [&] {
      for (const std::string& text : ChartTexts()) {
        if (text.rfind("分时走势 : ", 0) == 0 && std::atof(text.c_str() + std::strlen("分时走势 : ")) > 1000) return true;
      }
      return false;
    };
    EXPECT_TRUE(RunUntil(readOut));
  }
}

TEST_F(AggregatePanelLiveTest, PicturesOfTheLivePanels) {
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  ASSERT_TRUE(RunUntil([&] { return ShowsLastQuote(block, 8, "880301", 2); }));
  quote_server().Tick();
  PumpUntilIdle();
  SavePng(hwnd_, "block_stock_panel_live");
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return ShowsLastQuote(index, 1, "000300", 3) && MainIndexRowsWithValues(index) > 0;
  }));
  PumpUntilIdle();
  SavePng(hwnd_, "index_stock_panel_live");
}

}  // namespace
}  // namespace aggregate_panel_test
