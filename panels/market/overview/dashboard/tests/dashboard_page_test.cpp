// The overview dashboard in the main window on the seeded market: what a user reads on it (the
// watch-list rows, the selected stock's five levels and ticks, the breadth bars and the three
// ranking lists), and its quote subscriptions across window moves, hides and reconnects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/dashboard/tests/dashboard_page_fixture.h"
#include "panels/market/overview/dashboard/rank_tiles.h"
#include "shell/ui_signals.h"
#include "testing/quote_server/quote_server.h"
#include "ui/controls/tick_list_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace dashboard_test {
namespace {

std::wstring Price(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%5.2f", value);
  return AnsiToWide(text);
}

class DashboardPageTest : public DashboardPageFixture {
 protected:
  static bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Every tile of |list| shows a name and a value.
  bool TilesFilled(MarketZongHeKanPanPanel* page, dashboard::RankList list) {
    for (int i = 1; i <= dashboard::RankListSize(list); ++i) {
      DuiLib::CControlUI* tile = In(page, dashboard::RankTileName(list, i));
      if (!tile || TextOf(tile, L"value") == L"---" || TextOf(tile, L"name").empty()) return false;
    }
    return true;
  }
  bool BookFilled(MarketZongHeKanPanPanel* page) {
    for (int i = 1; i <= MarketZongHeKanPanPanel::kLevels; ++i) {
      if (TextOf(page, L"level1_vSellp" + std::to_wstring(i)) == L"---") return false;
      if (TextOf(page, L"level1_vBuyp" + std::to_wstring(i)) == L"---") return false;
    }
    return true;
  }
  void ServerSetUp(qrvl_testing::quote::QuoteServer& server) {
    ASSERT_TRUE(server.Start());
    data_center::structs::ServerAddrInfo next{"127.0.0.1", server.port(), "B", 1};
    ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  }
};

TEST_F(DashboardPageTest, ShowsTheWatchListTheSelectedStocksBookAndTicksTheBreadthAndTheRankings) {
  const std::vector<ZxgStockInfo> stocks = ShanghaiStocks(3);
  ASSERT_EQ(3u, stocks.size());
  SetWatchList(stocks);
  MarketZongHeKanPanPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->grid());
  ASSERT_EQ(3, page->grid()->GetDataModel()->GetRowCount());
  ASSERT_TRUE(TickUntil([&] {
    return BookFilled(page) && page->tick_list()->GetCount() > 0 &&
           TilesFilled(page, dashboard::RankList::kHotBlocks) && TilesFilled(page, dashboard::RankList::kShanghaiA) &&
           TilesFilled(page, dashboard::RankList::kShenzhenA);
  })) << "book " << BookFilled(page) << ", ticks " << page->tick_list()->GetCount();
  // The first row is the stock the book and ticks follow.
  EXPECT_EQ(1, page->controller()->market());
  EXPECT_EQ(WideToAnsi(stocks[0].code), page->controller()->code());

  // Read after the server has stopped, so that no push moves the store between the reads.
  quote_server().Stop();
  PumpUntilIdle();
  data_center::structs::HStockHq stored;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, WideToAnsi(stocks[0].code), stored));
  for (int i = 1; i <= MarketZongHeKanPanPanel::kLevels; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Price(stored.depth.vSellp[static_cast<size_t>(i - 1)]), TextOf(page, L"level1_vSellp" + std::to_wstring(i)));
    EXPECT_EQ(Price(stored.depth.vBuyp[static_cast<size_t>(i - 1)]), TextOf(page, L"level1_vBuyp" + std::to_wstring(i)));
  }
  // The newest ticks at the bottom of the list, one screen of them.
  const auto& ticks = page->stored_ticks();
  CTickListUI* list = page->tick_list();
  ASSERT_FALSE(ticks.empty());
  ASSERT_GT(list->GetCount(), 0);
  EXPECT_LE(list->GetCount(), list->GetHeight() / MarketZongHeKanPanPanel::kTickRowHeight);
  char newest[32];
  std::snprintf(newest, sizeof newest, "%0.2f", ticks.back().dPrice);
  EXPECT_EQ(AnsiToWide(newest), TextOf(list->GetItemAt(list->GetCount() - 1), L"tickPrice"));

  // What the window draws: the rows' names, the legend's three counts, the tiles.
  page->Invalidate();
  const std::vector<std::wstring> drawn = Drawn().Of("text").Texts();
  for (const ZxgStockInfo& s : stocks) {
    std::string name;
    ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(1, WideToAnsi(s.code), name));
    EXPECT_TRUE(Has(drawn, AnsiToWide(name))) << WideToUtf8(AnsiToWide(name));
  }
  // The legend: each name, then its count; the market has risers and fallers.
  for (const wchar_t* legend : {L"下跌", L"平家", L"上涨"}) {
    const auto at = std::find_if(drawn.begin(), drawn.end(), [&](const std::wstring& t) { return t.rfind(legend, 0) == 0; });
    ASSERT_TRUE(at != drawn.end() && at + 1 != drawn.end()) << WideToUtf8(legend);
    if (std::wstring(legend) != L"平家") {
      EXPECT_GT(std::wcstol((at + 1)->c_str(), nullptr, 10), 0) << WideToUtf8(*(at + 1));
    }
  }
  DuiLib::CControlUI* first_tile = In(page, dashboard::RankTileName(dashboard::RankList::kHotBlocks, 1));
  EXPECT_TRUE(Has(drawn, TextOf(first_tile, L"name")));
  EXPECT_TRUE(Has(drawn, TextOf(first_tile, L"value")));
  SavePagePng("dashboard");
}

// Moves keep what is held; the hide ends it. A registration per move would leave the quote
// service counting holders that no hide releases.
TEST_F(DashboardPageTest, WindowMovesThenAHideEndTheBreadthSubscriptions) {
  SetWatchList(ShanghaiStocks(1));
  MarketZongHeKanPanPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] {
    return !HeldTypes(quote_server(), 9, "888002").empty() && !HeldTypes(quote_server(), 9, "888201").empty();
  }));
  const size_t asked_002 = SubscribeFramesOf(quote_server(), 9, "888002", '+');
  const size_t asked_201 = SubscribeFramesOf(quote_server(), 9, "888201", '+');
  for (int i = 0; i < 20; ++i) GetMainWndStateSignal()(i % 2 ? 4 : 5, window());
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(asked_002, SubscribeFramesOf(quote_server(), 9, "888002", '+')) << "a move asked again";
  EXPECT_EQ(asked_201, SubscribeFramesOf(quote_server(), 9, "888201", '+'));

  const std::set<int32_t> types_002 = HeldTypes(quote_server(), 9, "888002");
  const std::set<int32_t> types_201 = HeldTypes(quote_server(), 9, "888201");

  page->SetVisible(false);
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_TRUE(HeldTypes(quote_server(), 9, "888002").empty());
  EXPECT_TRUE(HeldTypes(quote_server(), 9, "888201").empty());
  EXPECT_GE(SubscribeFramesOf(quote_server(), 9, "888002", '-'), 1u);
  EXPECT_FALSE(page->controller()->breadth_registered());
  EXPECT_FALSE(page->controller()->stock_registered());
  // The quote service's own bookkeeping holds nobody for them either.
  const auto& builder = data_center::net::HqConnection::GetInstance()->builder();
  for (int32_t type : types_002) EXPECT_EQ(0, builder.HqRef(data_center::ToSecurityID("888002", 9), type)) << type;
  for (int32_t type : types_201) EXPECT_EQ(0, builder.HqRef(data_center::ToSecurityID("888201", 9), type)) << type;
}

// The login of a new connection carries no registration: a shown dashboard asks again for its
// stock and both breadth codes, once each; a hidden one asks for nothing. With an empty
// watch-list the dashboard's stock is 000001 of Shenzhen, which nothing else on it asks for.
TEST_F(DashboardPageTest, AReconnectWhileShownSubscribesTheStockAndTheBreadthOnceWhileHiddenNothing) {
  const std::string code = "000001";
  SetWatchList({});
  qrvl_testing::quote::QuoteServer second(QuoteOptions());
  ServerSetUp(second);
  ASSERT_TRUE(WaitForLinkUp());
  MarketZongHeKanPanPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The empty list's hint, and the book of the market's first stock.
  EXPECT_TRUE(In(page, L"zxg_no_data")->IsVisible());
  EXPECT_FALSE(In(page, L"zxg_normal")->IsVisible());
  EXPECT_EQ(0, page->controller()->market());
  EXPECT_EQ(code, page->controller()->code());
  ASSERT_TRUE(TickUntil([&] { return BookFilled(page); })) << "no book of 000001";
  ASSERT_TRUE(RunUntil([&] { return page->controller()->stock_registered() && page->controller()->breadth_registered(); }));

  const int ups = link_ups();
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  ASSERT_TRUE(RunUntil([&] {
    return !HeldTypes(second, 0, code.c_str()).empty() && !HeldTypes(second, 9, "888002").empty() &&
           !HeldTypes(second, 9, "888201").empty();
  })) << "the book froze after the reconnect";
  ASSERT_TRUE(WaitForServerToCatchUp(second));
  EXPECT_EQ(1u, SubscribeFramesOf(second, 0, code.c_str(), '+'));
  EXPECT_EQ(1u, SubscribeFramesOf(second, 9, "888002", '+'));
  EXPECT_EQ(1u, SubscribeFramesOf(second, 9, "888201", '+'));

  page->SetVisible(false);
  PumpUntilIdle();
  qrvl_testing::quote::QuoteServer third(QuoteOptions());
  ServerSetUp(third);
  second.Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 2));
  ASSERT_TRUE(WaitForServerToCatchUp(third));
  EXPECT_EQ(0u, SubscribeFramesOf(third, 9, "888002", '+')) << "a hidden dashboard registered";
  EXPECT_EQ(0u, SubscribeFramesOf(third, 9, "888201", '+'));
  EXPECT_EQ(0u, SubscribeFramesOf(third, 0, code.c_str(), '+'));
}

}  // namespace
}  // namespace dashboard_test
