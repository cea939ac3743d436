// The sector heat map page opened in the main window against the local quote and web servers:
// the tiles the full-market pushes draw, checked against the store's quotes; the member map a
// click opens and the way back; the detail pages a double click opens; the empty state; the
// controller following the page's and the window's visibility and a reconnect; the leading
// sectors' fold-out with the web service's recorded requests; the floating ranking window.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/net/hq_connection.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/block_floating_ranking_frame.h"
#include "panels/market/tools/sector/block_heat_map_page.h"
#include "panels/market/tools/sector/color_schemes.h"
#include "panels/market/tools/sector/heat_map_nodes.h"
#include "panels/market/tools/sector/tests/money_flow_page_fixture.h"
#include "panels/market/tools/sector/tests/second_quote_server.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/quote_server/group_frames.h"
#include "ui/controls/tree_map_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "webapi/web_records.h"

namespace {

namespace structs = data_center::structs;
using HeatMapPage = MarketHuShenToolBlockHeatMapPanel;
using Frame = MarketBlockFloatingStockRankingFrame;
constexpr const char* kLeadingKey = "IDR_URL_GET_LEADING_STOCK";

class HeatMapPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void TearDown() override {
    if (handler_taken_) RegisterPageTagHandler(window(), window_handler_);
    SeededMarketPageFixture::TearDown();
  }
  HeatMapPage* Open() {
    EXPECT_TRUE(WaitForLinkUp());
    if (!OpenPage(HeatMapPage::kType)) return nullptr;
    return dynamic_cast<HeatMapPage*>(qrvl_testing::PageFixture::Page());
  }
  // Opened, with the first push drawn.
  HeatMapPage* OpenLive() {
    HeatMapPage* page = Open();
    if (page) {
      EXPECT_TRUE(TickUntil([&] { return !SectorMap(page)->nodes().empty(); })) << "no sector tiles";
    }
    return page;
  }
  template <class T = DuiLib::CControlUI>
  T* Find(HeatMapPage* page, const wchar_t* name) {
    return dynamic_cast<T*>(page->GetManager()->FindSubControlByName(page, name));
  }
  CTreeMapUI* SectorMap(HeatMapPage* page) { return Find<CTreeMapUI>(page, L"block_heat_treemap"); }
  CTreeMapUI* MemberMap(HeatMapPage* page) { return Find<CTreeMapUI>(page, L"stock_heat_treemap"); }
  int TabOf(HeatMapPage* page, const wchar_t* name) { return Find<DuiLib::CTabLayoutUI>(page, name)->GetCurSel(); }
  void Send(HeatMapPage* page, DuiLib::CControlUI* sender, const wchar_t* type, WPARAM wparam = 0) {
    page->GetManager()->SendNotify(sender, type, wparam, 0, false);
    PumpUntilIdle();
  }
  void Click(HeatMapPage* page, const wchar_t* name) { Send(page, Find(page, name), DUI_MSGTYPE_CLICK); }
  // The window's page-tag handler replaced by the recording one.
  void RecordOpenings() {
    window_handler_ = FindPageTagHandler(window());
    handler_taken_ = true;
    RegisterPageTagHandler(window(), &handler_);
  }
  static structs::HStockHq Stored(int16_t market, const std::string& code) {
    structs::HStockHq q;
    EXPECT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, q)) << market << ":" << code;
    return q;
  }
  static std::string CodeOf(int id) { return data_center::SecurityIDToStock(id).code; }
  static size_t Sent(qrvl_testing::web::FakeWebService& web) { return web.RequestsFor(kLeadingKey).size(); }
  bool Registered(HeatMapPage* page) {
    for (int32_t type : sector_tools::FullMarketQuoteFlow::kTypes)
      if (!page->controller().registered(type)) return false;
    return true;
  }
  bool NoneRegistered(HeatMapPage* page) {
    for (int32_t type : sector_tools::FullMarketQuoteFlow::kTypes)
      if (page->controller().registered(type)) return false;
    return true;
  }

  money_flow_test::RecordingHandler handler_;
  global::IPageTagHandler* window_handler_ = nullptr;
  bool handler_taken_ = false;
  page_kit::ScopedPageRegistration page_{HeatMapPage::kType, page_kit::KitPageCreator<HeatMapPage>()};
};

// What the user sees on a sector tile is the store's quote of that sector.
TEST_F(HeatMapPageTest, SectorTilesShowTheStoresQuotesOfTheLevelOneIndustries) {
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0, TabOf(page, L"heatmap_tab"));
  EXPECT_EQ(0, TabOf(page, L"block_stock_switch_tab"));
  std::vector<data_center::BlockInfo> industries;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks("SWYJHYBK", industries);
  ASSERT_FALSE(industries.empty());

  page->Refresh();
  const auto& nodes = SectorMap(page)->nodes();
  ASSERT_FALSE(nodes.empty());
  for (size_t i = 1; i < nodes.size(); ++i) EXPECT_GE(nodes[i - 1].weight, nodes[i].weight);
  const charts::TreeMapNode& first = nodes.front();
  const std::string code = CodeOf(first.id);
  const structs::HStockHq quote = Stored(heat_map::kSectorMarket, code);
  std::wstring name;
  for (const auto& b : industries)
    if (b.code == code) name = AnsiToWide(b.name);
  ASSERT_FALSE(name.empty()) << code << " is no level-1 industry";
  EXPECT_EQ(name, first.name.str());
  EXPECT_EQ(heat_map::FormatChange(1, quote.dChangePercent), first.valueText.str());
  EXPECT_EQ(HeatMapStockChgRateColorScheme::GetColor(quote.dChangePercent), first.color);
  EXPECT_FALSE(first.children.empty()) << "a level-1 industry holds its sub-sectors";
  const std::vector<std::wstring> drawn = Drawn().Of("text").Texts();
  bool seen = false;
  for (const auto& leaf : SectorMap(page)->drawnLeaves()) seen |= leaf.id != 0;
  EXPECT_TRUE(seen) << "no tile drawn";
  bool legend = false;
  for (const auto& t : drawn) legend |= t == L"+4%";
  EXPECT_TRUE(legend) << "the legend's labels are drawn";
  EXPECT_EQ(0xFFFF383Bu, Find(page, L"limit8_label")->GetBkColor());
  SavePagePng("block_heat_map_sectors");

  // Another indicator: every tile white and flat.
  Send(page, Find(page, L"browse_indicators_combo"), DUI_MSGTYPE_ITEMSELECT, 0);
  EXPECT_EQ(0, page->indicator_index());
  for (const auto& n : SectorMap(page)->nodes()) {
    EXPECT_EQ(0xFFFFFFFFu, n.color);
    EXPECT_EQ(0.0, n.weight);
  }
}

// A click opens the sector's member map, largest gain first; return goes back; a double click
// on either map opens the detail page through the window's handler.
TEST_F(HeatMapPageTest, AClickOpensTheMembersAndADoubleClickTheDetailPage) {
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  RecordOpenings();
  const int sector = SectorMap(page)->nodes().front().id;
  Send(page, SectorMap(page), DUI_MSGTYPE_CLICK, sector);
  EXPECT_EQ(1, page->view_mode());
  EXPECT_EQ(1, TabOf(page, L"heatmap_tab"));
  EXPECT_EQ(1, TabOf(page, L"block_stock_switch_tab"));
  EXPECT_EQ(CodeOf(sector), page->current_block());
  std::string sector_name;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(heat_map::kSectorMarket, CodeOf(sector), sector_name);
  EXPECT_EQ(AnsiToWide(sector_name), std::wstring(Find(page, L"label_block_name")->GetText().GetData()));
  const auto& members = MemberMap(page)->nodes();
  ASSERT_FALSE(members.empty());
  for (size_t i = 1; i < members.size(); ++i) EXPECT_GE(members[i - 1].weight, members[i].weight);
  const structs::StkInfo stock = data_center::SecurityIDToStock(members.front().id);
  const structs::HStockHq quote = Stored(stock.market, stock.code);
  EXPECT_EQ(heat_map::FormatChange(1, quote.dChangePercent), members.front().valueText.str());
  SavePagePng("block_heat_map_members");

  // A push while the member map shows rebuilds the member map, not the sector map.
  Tick();
  EXPECT_EQ(1, TabOf(page, L"heatmap_tab"));

  Send(page, MemberMap(page), L"dbclick", members.front().id);
  ASSERT_EQ(2u, handler_.calls.size());
  EXPECT_EQ(L"code order", handler_.calls[0]);
  EXPECT_EQ(0u, handler_.calls[1].find(platform::FormatW(L"single %d:%s", stock.market, AnsiToWide(stock.code).c_str())))
      << handler_.calls[1];
  EXPECT_NE(std::wstring::npos, handler_.calls[1].find(L" 18 switch")) << handler_.calls[1];

  Click(page, L"return_block_heat_btn");
  EXPECT_EQ(0, page->view_mode());
  EXPECT_EQ(0, TabOf(page, L"heatmap_tab"));
  EXPECT_EQ(0, TabOf(page, L"block_stock_switch_tab"));
  handler_.calls.clear();
  Send(page, SectorMap(page), L"dbclick", sector);
  ASSERT_EQ(2u, handler_.calls.size());
  EXPECT_EQ(L"code order", handler_.calls[0]);
  EXPECT_EQ(0u, handler_.calls[1].find(L"block " + AnsiToWide(CodeOf(sector)))) << handler_.calls[1];
}

// Shown: the three groups are held; hidden, minimised or hidden window: released; restored
// while shown: held again. A reconnect while shown goes live on the new server; while hidden
// it registers nothing until the page shows.
TEST_F(HeatMapPageTest, TheQuotesFollowThePageAndItsWindowAndComeBackAfterAReconnect) {
  qrvl_testing::quote::QuoteServer second;
  sector_test::StartAsReconnectTarget(second);
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(Registered(page));

  GetMainWndStateSignal()(0, window());
  EXPECT_TRUE(NoneRegistered(page)) << "minimised";
  GetMainWndStateSignal()(1, window());
  EXPECT_TRUE(Registered(page)) << "restored";
  GetMainWndStateSignal()(3, window());
  EXPECT_TRUE(NoneRegistered(page)) << "window hidden";
  GetMainWndStateSignal()(2, window());
  EXPECT_TRUE(Registered(page));

  page->SetVisible(false);
  PumpUntilIdle();
  EXPECT_TRUE(NoneRegistered(page));
  // Another window's state, or this one's while the page is hidden, starts nothing.
  GetMainWndStateSignal()(1, window());
  EXPECT_TRUE(NoneRegistered(page));
  page->SetVisible(true);
  PumpUntilIdle();
  ASSERT_TRUE(Registered(page));

  // Shown across the reconnect: the tiles take the second server's pushes.
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return qrvl_testing::quote::EveryGroupFrame(second, '+', 1); }));
  SectorMap(page)->SetNodes({});
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return !SectorMap(page)->nodes().empty(); })) << "no tiles after the reconnect";

  // Hidden across the next one: nothing registered until shown.
  page->SetVisible(false);
  PumpUntilIdle();
  ASSERT_TRUE(RunUntil([&] { return qrvl_testing::quote::EveryGroupFrame(second, '-', 1); }));
  const size_t frames = second.Frames().size();
  EXPECT_TRUE(NoneRegistered(page));
  page->SetVisible(true);
  PumpUntilIdle();
  EXPECT_TRUE(Registered(page));
  ASSERT_TRUE(RunUntil([&] { return qrvl_testing::quote::EveryGroupFrame(second, '+', 2); }));
  EXPECT_GT(second.Frames().size(), frames);
}

// Shown before the first connect: no sector is quoted, so the empty state shows and the
// floating window hides; the tiles fill when the link comes.
TEST_F(HeatMapPageTest, BeforeTheFirstConnectThePageIsEmptyAndTheTilesFillWhenItComes) {
  qrvl_testing::quote::QuoteServer second;
  sector_test::StartAsReconnectTarget(second);
  second.SetLogin(qrvl_testing::quote::QuoteServer::Login::kRejectAll);
  ASSERT_TRUE(WaitForLinkUp());
  quote_server().Stop();
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));
  ASSERT_TRUE(OpenPage(HeatMapPage::kType));
  auto* page = dynamic_cast<HeatMapPage*>(qrvl_testing::PageFixture::Page());
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(2, TabOf(page, L"heatmap_tab"));
  EXPECT_TRUE(SectorMap(page)->nodes().empty());
  EXPECT_TRUE(NoneRegistered(page));

  // A hover made the floating window; the next empty build hides it.
  std::vector<data_center::BlockInfo> industries;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks("SWYJHYBK", industries);
  ASSERT_FALSE(industries.empty());
  TreeMapSelection hover;
  hover.rect = RECT{100, 100, 200, 200};
  hover.id = data_center::ToSecurityID(industries[0].code, heat_map::kSectorMarket);
  Send(page, SectorMap(page), DUI_MSGTYPE_SELECTCHANGED, reinterpret_cast<WPARAM>(&hover));
  ASSERT_NE(nullptr, page->floating_window());
  EXPECT_TRUE(page->floating_window()->IsShown());
  page->Refresh();
  EXPECT_FALSE(page->floating_window()->IsShown());
  EXPECT_EQ(2, TabOf(page, L"heatmap_tab"));

  second.SetLogin(qrvl_testing::quote::QuoteServer::Login::kAcceptAll);
  ASSERT_TRUE(RunUntil([&] { return qrvl_testing::quote::EveryGroupFrame(second, '+', 1); }, 30000));
  EXPECT_TRUE(Registered(page));
  ASSERT_TRUE(RunUntil([&] {
    second.Tick();
    return !SectorMap(page)->nodes().empty();
  }));
  EXPECT_EQ(0, TabOf(page, L"heatmap_tab"));
}

}  // namespace
