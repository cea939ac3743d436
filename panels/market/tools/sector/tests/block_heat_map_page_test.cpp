// The sector heat map page opened in the main window against the local quote and web servers:
// the tiles the full-market pushes draw, checked against the store's quotes; the member map a
// click opens and the way back; the detail pages a double click opens; the empty state; the
// controller following the page's and the window's visibility and a reconnect; the leading
// sectors' fold-out with the web service's recorded requests; the floating ranking window.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/testing/test_window.h"
#include "ui/controls/tests/log_capture.h"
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
  // No quote moves after this: the server stops and what it sent before has been applied, so a
  // check that reads the store after the page read it sees the same values.
  void FreezeQuotes() {
    quote_server().Stop();
    ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));
    PumpUntilIdle();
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
  for (const wchar_t* chosen : {L"申万一级行业", L"涨跌幅"})
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), chosen)) << "the combos show the kind and indicator";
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
  FreezeQuotes();  // the member map and the store are read apart below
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

// The map's own mouse input: hovering a tile shows its sector in the floating window, a click
// opens the tile's members once the map's 150 ms have passed, a double click the detail page.
TEST_F(HeatMapPageTest, TheMapsMouseInputReachesThePage) {
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  RecordOpenings();
  Drawn();  // lays the tiles out where the mouse finds them
  CTreeMapUI* map = SectorMap(page);
  ASSERT_FALSE(map->drawnLeaves().empty());
  const TreeMapSelection leaf = map->drawnLeaves().front();
  const POINT at{(leaf.rect.left + leaf.rect.right) / 2, (leaf.rect.top + leaf.rect.bottom) / 2};
  auto mouse = [&](int type) {
    DuiLib::TEventUI e;
    e.Type = type;
    e.pSender = map;
    e.ptMouse = at;
    map->DoEvent(e);
  };
  mouse(DuiLib::UIEVENT_MOUSEMOVE);
  PumpUntilIdle();
  ASSERT_NE(nullptr, page->floating_window());
  EXPECT_TRUE(page->floating_window()->IsShown());
  EXPECT_EQ(CodeOf(leaf.id), page->floating_window()->block_code());

  mouse(DuiLib::UIEVENT_BUTTONDOWN);
  mouse(DuiLib::UIEVENT_BUTTONUP);
  mouse(DuiLib::UIEVENT_DBLCLICK);
  PumpUntilIdle();
  ASSERT_EQ(2u, handler_.calls.size());
  EXPECT_EQ(0u, handler_.calls[1].find(L"block " + AnsiToWide(CodeOf(leaf.id)))) << handler_.calls[1];

  mouse(DuiLib::UIEVENT_BUTTONDOWN);
  mouse(DuiLib::UIEVENT_BUTTONUP);
  ASSERT_TRUE(RunUntil([&] { return page->view_mode() == 1; })) << "the click did not come";
  EXPECT_EQ(CodeOf(leaf.id), page->current_block());
  EXPECT_FALSE(page->floating_window()->IsShown());
}

// A page in another top-level window (a secondary window) opens the detail page through that
// window's own handler, not the main window's.
TEST_F(HeatMapPageTest, ADoubleClickInAnotherWindowOpensThroughThatWindowsHandler) {
  ASSERT_NE(nullptr, OpenLive());
  RecordOpenings();
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout name=\"parent\"/>", 1200, 800));
  HWND hwnd = other.Open(0, 0, 1200, 800);
  money_flow_test::RecordingHandler other_handler;
  RegisterPageTagHandler(hwnd, &other_handler);
  PageCreateContext context;
  context.type = HeatMapPage::kType;
  context.manager = &other.pm();
  context.pageClass = "MarketHuShenToolBlockHeatMapPanel";
  auto owned = std::make_unique<HeatMapPage>(context);
  HeatMapPage* page = owned.get();
  ASSERT_TRUE(page->CreatePage(static_cast<DuiLib::CContainerUI*>(other.pm().FindControl(L"parent")), nullptr));
  owned.release();  // the parent owns it now
  PumpUntilIdle();
  ASSERT_FALSE(SectorMap(page)->nodes().empty()) << "the store's quotes make the tiles at once";
  const int sector = SectorMap(page)->nodes().front().id;
  Send(page, SectorMap(page), L"dbclick", sector);
  ASSERT_EQ(2u, other_handler.calls.size());
  EXPECT_EQ(L"code order", other_handler.calls[0]);
  EXPECT_EQ(0u, other_handler.calls[1].find(L"block " + AnsiToWide(CodeOf(sector)))) << other_handler.calls[1];
  EXPECT_TRUE(handler_.calls.empty());
  UnRegisterPageTagHandler(hwnd);
  other.Destroy();
}

// A layout that cannot be built fails the create with the page's own line and leaves nothing.
TEST_F(HeatMapPageTest, ALayoutThatCannotBeBuiltFailsTheCreateWithTheHeatMapsLine) {
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout name=\"parent\"/>"));
  other.Open(0, 0, 400, 300);
  auto* parent = static_cast<DuiLib::CContainerUI*>(other.pm().FindControl(L"parent"));
  PageCreateContext context;
  context.type = HeatMapPage::kType;
  context.manager = &other.pm();
  ui_controls_test::ClientLogCapture log;
  HeatMapPage page(context, L"panel_layout\\market_hushenpanel\\no_such_heatmap_panel.xml");
  EXPECT_FALSE(page.CreatePage(parent, nullptr));
  EXPECT_EQ(0, parent->GetCount());
  EXPECT_EQ(1u, log.HoldingAt(40000, "[MarketBlockHeatMapPanel] 创建“板块热力”窗格失败！！！")) << log.Joined();
  other.Destroy();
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

  // Hidden across the next one, to a third server: nothing registered there until shown.
  page->SetVisible(false);
  PumpUntilIdle();
  ASSERT_TRUE(RunUntil([&] { return qrvl_testing::quote::EveryGroupFrame(second, '-', 1); }));
  qrvl_testing::quote::QuoteServer third;
  sector_test::StartAsReconnectTarget(third);
  second.Stop();
  ASSERT_TRUE(WaitForLinkUp(3));
  ASSERT_TRUE(WaitForServerToCatchUp(third));
  EXPECT_TRUE(qrvl_testing::quote::EveryGroupFrame(third, '+', 0));
  EXPECT_TRUE(NoneRegistered(page));
  page->SetVisible(true);
  PumpUntilIdle();
  EXPECT_TRUE(Registered(page));
  ASSERT_TRUE(RunUntil([&] { return qrvl_testing::quote::EveryGroupFrame(third, '+', 1); }));
}

// Shown before the first connect: no sector is quoted, so the empty state shows and the
// floating window hides; the tiles fill when the link comes.
TEST_F(HeatMapPageTest, BeforeTheFirstConnectThePageIsEmptyAndTheTilesFillWhenItComes) {
  ASSERT_TRUE(WaitForLinkUp());
  // The client reconnects to a port nothing listens on until the second server starts: a server
  // that turns the login away still lets the client count itself connected for a moment, long
  // enough for the page to register there.
  uint16_t closed_port = 0;
  {
    qrvl_testing::quote::QuoteServer gone;
    ASSERT_TRUE(gone.Start());
    closed_port = gone.port();
  }
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {data_center::structs::ServerAddrInfo{"127.0.0.1", closed_port, "B", 1}}, {}));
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

  EXPECT_FALSE(data_center::net::HqConnection::GetInstance()->connected());
  qrvl_testing::quote::QuoteServer second;
  sector_test::StartAsReconnectTarget(second);
  ASSERT_TRUE(RunUntil([&] { return qrvl_testing::quote::EveryGroupFrame(second, '+', 1); }, 30000));
  EXPECT_TRUE(Registered(page));
  ASSERT_TRUE(RunUntil([&] {
    second.Tick();
    return !SectorMap(page)->nodes().empty();
  }));
  EXPECT_EQ(0, TabOf(page, L"heatmap_tab"));
}

// The fold-out asks the web service for the leading concept sectors and shows the latest
// request's reply; a failure keeps it waiting with the button usable again; a double click or
// Enter on a row opens the sector with paging over the grid's rows.
TEST_F(HeatMapPageTest, TheLeadingSectorsFoldOutShowsTheLatestReplyAndOpensItsRows) {
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  std::vector<data_center::BlockInfo> concepts;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks("CONCEPT", concepts);
  ASSERT_GE(concepts.size(), 3u);
  qrvl_testing::HttpReply reply;
  reply.status = 200;
  reply.body = "{\"status\":1,\"data\":[{\"blockCode\":\"" + concepts[0].code + "\",\"blockHotValue\":90},"
               "{\"blockCode\":\"" + concepts[1].code + "\",\"blockHotValue\":80}]}";
  ASSERT_TRUE(web_service().Script(kLeadingKey, reply));
  auto* grid = Find<CGridCtrlUI>(page, L"grid_leading_block");
  ASSERT_NE(nullptr, grid);
  EXPECT_FALSE(Find(page, L"lead_block_layout")->IsVisible()) << "closed until asked";

  Click(page, L"lead_block_btn");
  EXPECT_TRUE(Find(page, L"lead_block_layout")->IsVisible());
  const int64_t older = page->leading_request();
  Click(page, L"lead_block_btn");
  ASSERT_NE(older, page->leading_request());
  ASSERT_TRUE(RunUntil([&] { return Sent(web_service()) >= 2; }));
  const std::string target = web_service().RequestsFor(kLeadingKey).back().target;
  EXPECT_NE(std::string::npos, target.find("limit=20")) << target;
  EXPECT_NE(std::string::npos, target.find("blocktype=%E6%A6%82%E5%BF%B5%E6%9D%BF%E5%9D%97")) << target;
  ASSERT_TRUE(RunUntil([&] { return TabOf(page, L"leading_block_tab") == 0 && grid->GetDataModel(); }));
  EXPECT_TRUE(Find(page, L"lead_block_btn")->IsEnabled());
  auto codes = [&] {
    std::vector<StockCodeItem> rows;
    if (grid->GetDataModel()) grid->GetDataModel()->GetRowCodes(rows, -1);
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(WideToAnsi(r.code));
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> expected = {concepts[0].code, concepts[1].code};
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected, codes());
  const auto first = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(0));
  ASSERT_NE(nullptr, first);
  EXPECT_FALSE(first->name.empty());
  SavePagePng("block_heat_map_leading");

  // The older request's reply, late: ignored.
  data_web_signal::GetLeadingBlockRsp late;
  late.id = older;
  late.items.resize(1);
  late.items[0].blockCode = concepts[2].code;
  ui_data::AnnounceWeb<ui_data::web_answers::GetLeadingBlock>(1, late);
  PumpUntilIdle();
  EXPECT_EQ(expected, codes());

  // A double click and Enter open the sector through the main panel, paging over the rows.
  global::IPageTagHandler* main_panel = GetDefaultPageTagHandler();
  SetDefaultPageTagHandler(&handler_);
  for (const wchar_t* type : {L"notify_grid_db_click", L"notify_grid_vk_return"}) {
    SCOPED_TRACE(type);
    handler_.calls.clear();
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = grid;
    msg.wParam = 0;
    grid->OnNotify(&msg);
    ASSERT_EQ(2u, handler_.calls.size());
    EXPECT_EQ(0u, handler_.calls[0].find(L"list 0 of")) << handler_.calls[0];
    EXPECT_EQ(0u, handler_.calls[1].find(L"block " + first->code + L" '" + first->name + L"'")) << handler_.calls[1];
  }
  SetDefaultPageTagHandler(main_panel);

  // A failure keeps the waiting item and makes the button usable again.
  reply.status = 500;
  ASSERT_TRUE(web_service().Script(kLeadingKey, reply));
  const size_t sent = Sent(web_service());
  Click(page, L"lead_block_btn");
  EXPECT_FALSE(Find(page, L"lead_block_btn")->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return Sent(web_service()) > sent && Find(page, L"lead_block_btn")->IsEnabled(); }));
  EXPECT_EQ(1, TabOf(page, L"leading_block_tab"));
  Click(page, L"unfold_lead_block_btn");
  EXPECT_FALSE(Find(page, L"lead_block_layout")->IsVisible());
}

TEST(FloatingRankingChange, ReadsLikeTheQuoteAndNeverMinusZero) {
  struct Case {
    double price, change, ratio;
    const wchar_t* text;
    uint32_t colour;
  } const kCases[] = {
      {10, 0, 0, L"0.00%", 0xFF999999},
      {10, 0, -0.001, L"0.00%", 0xFF999999},
      {10, 0.12, 1.234, L"+1.23%", 0xFFEA2827},
      {10, -0.25, -2.5, L"-2.50%", 0xFF31ED24},
      {0, 0.1, 1.0, L"---", 0xFF999999},
      {10, 0.1, structs::kInvalidDouble, L"---", 0xFF999999},
  };
  for (const Case& c : kCases) {
    structs::HStockHq q;
    q.dNowPrice = c.price;
    q.dChange = c.change;
    q.dChangePercent = c.ratio;
    uint32_t colour = 0;
    EXPECT_EQ(std::wstring(c.text), Frame::ChangeText(q, &colour)) << c.ratio;
    EXPECT_EQ(c.colour, colour) << c.ratio;
  }
}

// The floating window beside a hovered tile: its place, the sector's header and members, the
// focus it leaves alone, Escape and typed characters.
TEST_F(HeatMapPageTest, TheFloatingWindowSitsBesideTheTileWithTheSectorsMembers) {
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  const charts::TreeMapNode tile = SectorMap(page)->nodes().front();
  HWND parent = page->GetManager()->GetPaintWindow();
  RECT client{}, outer{};
  ::GetClientRect(parent, &client);
  ::GetWindowRect(parent, &outer);
  const HWND focus = ::GetFocus();
  const HWND foreground = ::GetForegroundWindow();

  struct Place {
    RECT tile;
    bool left_of_tile;
  } const kPlaces[] = {{RECT{client.right - 60, 200, client.right - 10, 260}, true}, {RECT{10, 200, 60, 260}, false}};
  for (const Place& p : kPlaces) {
    TreeMapSelection hover;
    hover.rect = p.tile;
    hover.id = tile.id;
    Send(page, SectorMap(page), DUI_MSGTYPE_SELECTCHANGED, reinterpret_cast<WPARAM>(&hover));
    Frame* frame = page->floating_window();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(frame->IsShown());
    POINT corner = p.left_of_tile ? POINT{p.tile.left, p.tile.top} : POINT{p.tile.right, p.tile.top};
    ::ClientToScreen(parent, &corner);
    RECT at{};
    ::GetWindowRect(frame->GetHWND(), &at);
    EXPECT_EQ(p.left_of_tile ? corner.x - 347 : corner.x + 10, at.left);
    EXPECT_EQ(outer.bottom - 548, at.top);
    EXPECT_EQ(337, at.right - at.left);
    EXPECT_EQ(464, at.bottom - at.top);
    EXPECT_EQ(focus, ::GetFocus());
    EXPECT_EQ(foreground, ::GetForegroundWindow());
  }
  Frame* frame = page->floating_window();
  DuiLib::CPaintManagerUI& manager = frame->GetPaintManager();
  EXPECT_EQ(tile.name.str(), std::wstring(manager.FindControl(L"title_name")->GetText().GetData()));
  const structs::HStockHq quote = Stored(heat_map::kSectorMarket, CodeOf(tile.id));
  uint32_t colour = 0;
  EXPECT_EQ(Frame::ChangeText(quote, &colour), std::wstring(manager.FindControl(L"title_zdf")->GetText().GetData()));
  EXPECT_EQ(colour, static_cast<DuiLib::CLabelUI*>(manager.FindControl(L"title_zdf"))->GetTextColor());
  auto* list = dynamic_cast<DuiLib::CListUI*>(manager.FindControl(L"block_constiuent_stock_list"));
  ASSERT_NE(nullptr, list);
  ASSERT_GT(list->GetCount(), 0);
  SaveWindowPng(frame->GetHWND(), "block_heat_map_floating");

  // Typed characters go on to the page's window; Escape hides on release.
  MSG peeked{};
  while (::PeekMessageW(&peeked, parent, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
  ::SendMessageW(frame->GetHWND(), WM_CHAR, L'6', 0);
  ASSERT_TRUE(::PeekMessageW(&peeked, parent, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(static_cast<WPARAM>(L'6'), peeked.wParam);
  ::SendMessageW(frame->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(frame->IsShown());
  ::SendMessageW(frame->GetHWND(), WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(frame->IsShown());

  // The mouse leaving every tile hides it too.
  TreeMapSelection none;
  Send(page, SectorMap(page), DUI_MSGTYPE_SELECTCHANGED, reinterpret_cast<WPARAM>(&none));
  EXPECT_FALSE(frame->IsShown());
}

// The list takes a row per 40 pixels of its height: below that none, at 40 every member with a
// quote, ordered by circulating value.
TEST_F(HeatMapPageTest, AListLowerThanOneRowStaysEmptyAndOneRowTakesEveryMember) {
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  FreezeQuotes();  // the members counted, the list's order and the store are read apart below
  const int sector = SectorMap(page)->nodes().front().id;
  std::vector<data_center::StkNameInfo> members;
  data_center::CPTDBEngine::GetInstance()->GetBlockStockInfos(CodeOf(sector), members);
  size_t quoted = 0;
  for (const auto& m : members) {
    structs::HStockHq q;
    quoted += data_center::CPTDBEngine::GetInstance()->GetCurrStockData(m.shtMarket, m.sCode, q);
  }
  ASSERT_GT(quoted, 1u);
  for (int height : {39, 40}) {
    SCOPED_TRACE(height);
    const std::wstring skin =
        L"<Window size=\"337,464\"><VerticalLayout><List name=\"block_constiuent_stock_list\" height=\"" +
        std::to_wstring(height) + L"\"/></VerticalLayout></Window>";
    Frame frame(page->GetManager()->GetPaintWindow(), skin);
    frame.ShowForBlock(RECT{10, 10, 50, 50}, sector);
    auto* list = dynamic_cast<DuiLib::CListUI*>(frame.GetPaintManager().FindControl(L"block_constiuent_stock_list"));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(height < 40 ? 0u : quoted, static_cast<size_t>(list->GetCount()));
    double last = 1e300;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(i));
      ASSERT_NE(nullptr, row);
      const structs::StkInfo stock = data_center::SecurityIDToStock(std::stoi(row->GetUserData().GetData()));
      const structs::HStockHq q = Stored(stock.market, stock.code);
      EXPECT_LE(q.dCirculateValue, last);
      last = q.dCirculateValue;
    }
  }
}

class HeatMapMarketRepliesTest : public HeatMapPageTest {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
};

// Against the seeded market's own reply: the fold-out lists its leading concept sectors, and
// the user reads the first one's name in the grid.
TEST_F(HeatMapMarketRepliesTest, TheFoldOutListsTheMarketsLeadingConceptSectors) {
  HeatMapPage* page = OpenLive();
  ASSERT_NE(nullptr, page);
  Click(page, L"lead_block_btn");
  auto* grid = Find<CGridCtrlUI>(page, L"grid_leading_block");
  ASSERT_TRUE(RunUntil([&] { return TabOf(page, L"leading_block_tab") == 0 && grid->GetDataModel(); }));
  std::vector<data_center::BlockInfo> concepts;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks("CONCEPT", concepts);
  std::vector<StockCodeItem> rows;
  grid->GetDataModel()->GetRowCodes(rows, -1);
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    bool concept = false;
    for (const auto& c : concepts) concept |= AnsiToWide(c.code) == row.code;
    EXPECT_TRUE(concept) << WideToAnsi(row.code) << " is no concept sector";
  }
  Tick();
  const auto first = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(0));
  ASSERT_NE(nullptr, first);
  const std::vector<std::wstring> drawn = Drawn().Of("text").Texts();
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), first->name)) << "the first sector's name is not drawn";
}

}  // namespace
