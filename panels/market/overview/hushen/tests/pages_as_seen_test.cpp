// Both pages as a user reaches and reads them: the window's navigation buttons open them, and
// what the grids draw is the simulated market's: the names and last prices the quote server
// pushed, the sectors and members of the served block file. With $QRVL_TEST_PNG_DIR set, the
// test saves a picture of each page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "platform/gdi.h"
#include "panels/market/overview/hushen/hot_sector_page.h"
#include "panels/market/overview/hushen/hushen_board.h"
#include "panels/market/overview/hushen/hushen_pages.h"
#include "panels/market/overview/hushen/quote_list_page.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/common_grid_ui.h"

namespace hushen_test {
namespace {

std::wstring StoredPrice(int16_t market, const std::wstring& code) {
  data_center::structs::HStockHq quote;
  const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, WideToAnsi(code), quote);
  return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
}

class PagesAsSeenTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // A picture for a person is drawn with the real fonts; the assertions read the texts the
    // same either way.
    if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    ASSERT_EQ(2, hushen_pages::RegisterHushenPages()) << "the types already had pages";
  }
  void TearDown() override {
    page_kit::UnregisterPageCreator(MarketHushenPanel::kPageType);
    page_kit::UnregisterPageCreator(MarketHushenHangqingRMBKPanel::kPageType);
    PageFixture::TearDown();
    platform::gdi::SetBoxFontMode(true);
  }
  std::vector<std::wstring> Drawn(CGridCtrlUI* grid) {
    return Repaint(window()).In(WideToUtf8(grid->GetName().GetData())).Of("text").Texts();
  }
  static bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Every one of the first |rows| rows of |grid| drawn with its name (and its last price).
  bool ShowsFirstRows(CGridCtrlUI* grid, int rows, bool prices, std::wstring* missing) {
    const std::vector<std::wstring> texts = Drawn(grid);
    GridListDataModel* model = grid->GetDataModel();
    const int n = std::min(rows, model ? model->GetRowCount() : 0);
    for (int row = 0; row < n; ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      if (!index) continue;
      if (!Has(texts, index->name)) {
        *missing = index->name;
        return false;
      }
      if (prices && !Has(texts, StoredPrice(index->market, index->code))) {
        *missing = index->name + L" " + StoredPrice(index->market, index->code);
        return false;
      }
    }
    return n > 0;
  }
};

TEST_F(PagesAsSeenTest, TheNavigationOpensTheBoardAndTheHotSectorsWithTheSimulatedMarket) {
  ASSERT_TRUE(OpenPage(1));
  PressNavigation(L"nav_hq_hs_btn");
  ASSERT_EQ(MarketHushenPanel::kPageType, CurrentPage());
  auto* board = dynamic_cast<MarketHushenPanel*>(Page());
  ASSERT_TRUE(board && board->quote_list());
  EXPECT_EQ(0, board->quote_list()->category());
  auto* quotes = dynamic_cast<CGridCtrlUI*>(board->quote_list()->ControlOfRole("grid"));
  ASSERT_NE(nullptr, quotes);
  std::wstring missing;
  ASSERT_TRUE(TickUntil([&] { return ShowsFirstRows(quotes, 3, true, &missing); }, 10)) << "not drawn: " << missing;
  SavePagePng("hushen_board");

  PressNavigation(L"nav_block_all_btn");
  ASSERT_EQ(MarketHushenHangqingRMBKPanel::kPageType, CurrentPage());
  auto* sectors = Role<CGridCtrlUI>("grid");
  auto* members = Role<CGridCtrlUI>("members");
  ASSERT_TRUE(sectors && members);
  // The sectors are those of the served file, every kind.
  std::vector<data_center::BlockInfo> served;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlksByBigBlockCodes({"HYBK", "CONCEPT", "DYBK", "FGBK"}, served);
  ASSERT_FALSE(served.empty());
  ASSERT_EQ(static_cast<int>(served.size()), sectors->GetDataModel()->GetRowCount());
  ASSERT_TRUE(RunUntil([&] { return ShowsFirstRows(sectors, 3, false, &missing); })) << "not drawn: " << missing;
  const std::vector<std::wstring> drawn = Drawn(sectors);
  EXPECT_TRUE(Has(drawn, AnsiToWide(served.front().name)));
  // A sector with members the code table knows: its members are drawn with their prices.
  bool listed = false;
  for (int row = 0; row < sectors->GetDataModel()->GetRowCount() && !listed; ++row) {
    sectors->SeleteRowFocus(row);
    Settle();
    listed = members->GetDataModel() && members->GetDataModel()->GetRowCount() > 0;
  }
  ASSERT_TRUE(listed) << "no served sector has members";
  ASSERT_TRUE(TickUntil([&] { return ShowsFirstRows(members, 2, true, &missing); }, 10)) << "not drawn: " << missing;
  SavePagePng("hot_sectors");

  // Each page answers its handler interface by name, as the window's other parts ask for it.
  auto* hot = dynamic_cast<MarketHushenHangqingRMBKPanel*>(Page());
  ASSERT_NE(nullptr, hot);
  EXPECT_EQ(static_cast<void*>(static_cast<IMarketBlockBoardPanel*>(hot)),
            hot->GetInterface(L"MarketHushenHangqingRMBKPanel"));
  EXPECT_EQ(static_cast<void*>(static_cast<IMarketHushenPanelHandler*>(board)),
            board->GetInterface(L"IMarketHushenPanelHandler"));
  EXPECT_EQ(nullptr, board->GetInterface(L"MarketHushenHangqingRMBKPanel"));
}

}  // namespace
}  // namespace hushen_test
