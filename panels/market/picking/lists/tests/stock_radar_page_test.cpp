// The stock radar on the page fixture against the local web and quote servers: what each
// button sends (the web service's recorded bodies are the oracle), the pager, the watch-list
// scope, the explanation link, and what the user sees.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/tests/picker_test_replies.h"
#include "panels/market/picking/lists/stock_radar_panel.h"
#include "shell/tests/stand_in_opener.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "watchlist/zxg_mgr_center.h"
#include "webapi/strategy_requests.h"

namespace {

namespace market = qrvl_testing::market;
namespace stock_pick = qrvl_testing::web::stock_pick;
using picker_test::Listed;
using picker_test::Reply;

// Replies are scripted and requests recorded under this key, so it has to be the one the page asks
// with.
constexpr const char kRadarKey[] = "IDR_URL_STOCK_RADAR";

// The canned watch-list holds the first and the third.
const std::vector<market::Security>& RowSecurities() {
  // Static, because RadarReply passes on pointers to these elements. The tests name rows by index:
  // RadarReply({1}) is an answer holding 600519 alone, the one stock the watch-list lacks.
  static const std::vector<market::Security> rows = {Listed(100600000, 1, 600000), Listed(100600519, 1, 600519),
                                                     Listed(200000001, 0, 1)};
  return rows;
}

// Builds an answer from row indexes. The total is passed on as given and need not match the rows:
// {0, 1, 2} with 401 is a three-row answer that claims three pages of 200.
std::string RadarReply(const std::vector<size_t>& rows, int32_t total = -1) {
  stock_pick::Stocks stocks;
  for (size_t r : rows) stocks.push_back(&RowSecurities()[r]);
  return stock_pick::StockRadarReply(stocks, total);
}

// Holds what the radar tests share: message boxes are recorded instead of shown, the watch-list
// center talks to the local web service, and requests are counted by the service's own record.
class StockRadarPageTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The presenter records the box and answers 1 at once, so a refusal cannot block a test. The
    // one it replaces is kept for TearDown.
    previous_ = SetMsgBoxPresenter([this](const MsgBoxShown& box) {
      boxes_.push_back(box);
      return 1;
    });
  }
  void TearDown() override {
    // The recorder captures this fixture, so it has to be taken out before the fixture goes. The
    // watch-list center is a singleton that outlives the test: it must let go of the fixture's web
    // client, and of the stocks loaded through it, before the base class tears down.
    SetMsgBoxPresenter(previous_);
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    PageFixture::TearDown();
  }
  // Loads the watch-list through the local service, opens the page and waits for the list to
  // settle, since the watch-list scope filters by it. Returns null when the opened page is of
  // another class, which the tests assert first.
  MarketHuShenToolStockRadarPanel* Open() {
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    center->SetWebClient(&web_client());
    center->Load();
    auto* page = dynamic_cast<MarketHuShenToolStockRadarPanel*>(OpenPage(MarketHuShenToolStockRadarPanel::kType));
    EXPECT_TRUE(RunUntil([&] { return center->Settled(); })) << "no watch-list";
    return page;
  }
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* control = Page()->GetManager()->FindSubControlByName(Page(), name);
    ASSERT_NE(nullptr, control) << "no control";
    // Sent synchronously, so the page's handler has run when this returns; an answer from the web
    // service has not yet been waited for.
    Page()->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  // The role name of a box is also the key that goes out in riskItem, so one string serves both to
  // tick a condition and to check the request.
  void Tick(const char* item, bool ticked = true) {
    auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(Role<DuiLib::CControlUI>(item));
    ASSERT_NE(nullptr, box);
    box->SetCheck(ticked);
  }
  // Counts since the start of the test, so a check of one step compares the count before and after
  // it.
  size_t Sent() { return web_service().RequestsFor(kRadarKey).size(); }
  // Needs at least one recorded request; a test calls it after a click that has sent one.
  Json::Value LastBody() {
    Json::Value body;
    Json::Reader().parse(web_service().RequestsFor(kRadarKey).back().body, body);
    return body;
  }
  // Clicks |name| and waits for the answer to the request it sends.
  void ClickAndWait(MarketHuShenToolStockRadarPanel* page, const wchar_t* name) {
    const size_t before = Sent();
    Click(name);
    // Both halves are needed. The count alone is met while the answer is still on its way, and the
    // tab alone is met before the click has sent anything. Page 1 of the tab is the one shown in
    // between.
    ASSERT_TRUE(RunUntil([&] { return Sent() > before && page->status_tab()->GetCurSel() != 1; })) << "no answer";
    Settle();
  }
  std::wstring Text(const wchar_t* name) {
    return Page()->GetManager()->FindSubControlByName(Page(), name)->GetText().GetData();
  }
  DuiLib::CControlUI* Control(const wchar_t* name) { return Page()->GetManager()->FindSubControlByName(Page(), name); }

  // Grows over the whole test, so a size of one also proves that no earlier step showed a box.
  std::vector<MsgBoxShown> boxes_;
  MsgBoxPresenter previous_;
  // As a member it is built before SetUp and destroyed after TearDown, so the page type can be
  // opened throughout the test.
  page_kit::ScopedPageRegistration radar_{MarketHuShenToolStockRadarPanel::kType,
                                          page_kit::KitPageCreator<MarketHuShenToolStockRadarPanel>()};
};

TEST_F(StockRadarPageTest, TheTickedConditionsGoOutInTheirFixedOrderAndNoneSendsOnlyAScopeChange) {
  ASSERT_TRUE(web_service().Script(kRadarKey, Reply(RadarReply({0, 1, 2}))));
  MarketHuShenToolStockRadarPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0u, Sent()) << "the page asks nothing until the user acts";

  // Nothing ticked: the run button shows the resting page only.
  Click(L"excute_radar_btn");
  // Gives a wrongly sent request the time to arrive before the count is read.
  Settle();
  EXPECT_EQ(0u, Sent());
  EXPECT_EQ(MarketHuShenToolStockRadarPanel::kIdlePage, page->status_tab()->GetCurSel());

  // The watch-list scope still asks, with an empty list and the token.
  ClickAndWait(page, L"op_mine_stock");
  ASSERT_EQ(1u, Sent());
  Json::Value body = LastBody();
  EXPECT_EQ("", body["riskItem"].asString());
  EXPECT_TRUE(body.isMember("token"));
  EXPECT_FALSE(body["token"].asString().empty());
  EXPECT_EQ(1, body["pageNum"].asInt());
  // The page size behind the totals of the other tests: 401 stocks make three pages, 200 make one.
  EXPECT_EQ(200, body["pageSize"].asInt());
  // Returning to the whole market asks too, even with nothing ticked, and the token goes away with
  // the watch-list scope.
  ClickAndWait(page, L"op_all_market_stock");
  EXPECT_FALSE(LastBody().isMember("token"));

  struct Case {
    const char* name;
    std::vector<const char*> ticked;
    std::string sent;
  } cases[] = {
      {"two, ticked out of order", {"macd30Signal", "roea"}, "roea,macd30Signal"},
      {"all nine",
       {"macd120Signal", "macd80Signal", "macd30Signal", "macd10Signal", "flowSharePercent", "isLossYears2",
        "netCashFlow", "roea", "netProfitTtm"},
       "netProfitTtm,roea,netCashFlow,isLossYears2,flowSharePercent,macd10Signal,macd30Signal,macd80Signal,"
       "macd120Signal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ticks stay between cases, so each case starts by clearing every box. The first case then
    // ticks macd30Signal before roea and still expects "roea,macd30Signal", the page's order and
    // not the user's.
    for (const char* item : strategy_requests::kRadarRiskItems) Tick(item, false);
    for (const char* item : c.ticked) Tick(item);
    ClickAndWait(page, L"excute_radar_btn");
    EXPECT_EQ(c.sent, LastBody()["riskItem"].asString());
    EXPECT_FALSE(LastBody().isMember("searchItem"));
  }
}

TEST_F(StockRadarPageTest, ThePagerFollowsTheTotalAndPagingDropsTheSingleStockSearch) {
  MarketHuShenToolStockRadarPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Tick("roea");
  // With 200 stocks a page, 401 gives 200 + 200 + 1, so three pages: on the first one only the way
  // down is open. Exactly 200 still fits one page, and the pager is hidden.
  struct Case {
    const char* name;
    int32_t total;
    const wchar_t* label;
    bool up, down, shown;
  } cases[] = {
      {"401 stocks", 401, L"第1/3页", false, true, true},
      {"200 stocks", 200, L"第1/1页", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(web_service().Script(kRadarKey, Reply(RadarReply({0, 1, 2}, c.total))));
    ClickAndWait(page, L"excute_radar_btn");
    EXPECT_EQ(MarketHuShenToolStockRadarPanel::kResultPage, page->status_tab()->GetCurSel());
    EXPECT_EQ(c.label, Text(L"page_info_label"));
    EXPECT_EQ(c.up, Control(L"page_up_btn")->IsEnabled());
    EXPECT_EQ(c.down, Control(L"page_down_btn")->IsEnabled());
    EXPECT_EQ(c.shown, Control(L"pageinfolayout")->IsVisible());
  }

  // An empty edit is refused with the message box alone.
  const size_t before = Sent();
  Click(L"radar_single_stock_btn");
  Settle();
  EXPECT_EQ(before, Sent());
  // An assert, because the lines below read the first box.
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"请输入股票名称或股票代码", boxes_[0].body);
  EXPECT_EQ(4, boxes_[0].icon_kind);
  EXPECT_EQ(0, boxes_[0].show_cancel);

  // A single-stock search, then the next page: the search is dropped.
  ASSERT_TRUE(web_service().Script(kRadarKey, Reply(RadarReply({0, 1, 2}, 401))));
  dynamic_cast<DuiLib::CEditUI*>(Control(L"search_edit"))->SetText(L"平安 A&B");
  ClickAndWait(page, L"radar_single_stock_btn");
  // The text goes out as percent-encoded UTF-8: each Chinese character becomes three bytes, the
  // space becomes %20 and not a plus, and the ampersand becomes %26, while A and B stay as they
  // are.
  EXPECT_EQ("%E5%B9%B3%E5%AE%89%20A%26B", LastBody()["searchItem"].asString());
  ClickAndWait(page, L"page_down_btn");
  EXPECT_EQ(2, LastBody()["pageNum"].asInt());
  EXPECT_FALSE(LastBody().isMember("searchItem"));
  EXPECT_EQ(L"第2/3页", Text(L"page_info_label"));
  EXPECT_TRUE(Control(L"page_up_btn")->IsEnabled());

  // Clearing the search after a plain search only empties the edit.
  dynamic_cast<DuiLib::CEditUI*>(Control(L"search_edit"))->SetText(L"600000");
  // The last request was the paging one, which carried no searchItem, so clearing has no search to
  // undo and the count must not move.
  const size_t plain = Sent();
  Click(L"clear_search_btn");
  Settle();
  EXPECT_EQ(plain, Sent());
  EXPECT_EQ(L"", Text(L"search_edit"));

  // A failure rests the page and keeps the grid.
  ASSERT_TRUE(web_service().Script(kRadarKey, Reply("{}", 500)));
  // Read before the failing request, to show that status 500 leaves the rows of the last good
  // answer in place.
  const int rows = page->grid()->GetDataModel()->GetRowCount();
  Click(L"excute_radar_btn");
  ASSERT_TRUE(RunUntil([&] { return page->status_tab()->GetCurSel() == MarketHuShenToolStockRadarPanel::kIdlePage; }));
  EXPECT_EQ(rows, page->grid()->GetDataModel()->GetRowCount());
}

TEST_F(StockRadarPageTest, TheWatchListScopeShowsOnlyWatchedStocksAndAPageOfNoneLeavesThePager) {
  MarketHuShenToolStockRadarPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Tick("roea");
  ASSERT_TRUE(web_service().Script(kRadarKey, Reply(RadarReply({0, 1, 2}, 401))));
  ClickAndWait(page, L"op_mine_stock");
  EXPECT_EQ(MarketHuShenToolStockRadarPanel::kResultPage, page->status_tab()->GetCurSel());
  // Rows 0 and 2 of the answer are watched and row 1 is not, so two of three remain. The pager
  // still counts from the service's 401, not from the filtered rows.
  EXPECT_EQ(2, page->grid()->GetDataModel()->GetRowCount()) << "the unwatched 600519 is shown";
  EXPECT_EQ(L"第1/3页", Text(L"page_info_label"));

  // This page holds only the unwatched 600519, so nothing is left after filtering. The label then
  // stays at page 1, although the click asked for the next one.
  ASSERT_TRUE(web_service().Script(kRadarKey, Reply(RadarReply({1}, 401))));
  ClickAndWait(page, L"page_down_btn");
  EXPECT_EQ(MarketHuShenToolStockRadarPanel::kNoStockPage, page->status_tab()->GetCurSel());
  EXPECT_EQ(L"第1/3页", Text(L"page_info_label"));
}

TEST_F(StockRadarPageTest, TheExplanationOpensOnlyAWebLink) {
  MarketHuShenToolStockRadarPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Records what the page would open. It spans both cases, so the second case, expecting the https
  // link alone, also proves that the file link was not opened late.
  shell_test::StandInOpener opener;
  struct Case {
    const char* name;
    std::string link;
    std::vector<std::string> opened;
  } cases[] = {
      {"a file link", "file:///etc/passwd", {}},
      {"an https link", "https://help.invalid/radar", {"https://help.invalid/radar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(web_service().Script("IDR_URL_FUNCTION_EXPLAIN",
                                     Reply(R"({"status":"1","data":[{"link":")" + c.link + R"("}]})")));
    const size_t before = web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").size();
    Click(L"stockradar_btn_jump2detail");
    ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").size() > before; }));
    EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").back().target.find("PCMNRK"));
    // For a refused link there is no event to wait for: the test settles and then finds the list
    // still empty. For an accepted one, settling after the wait also catches a second opening.
    if (!c.opened.empty()) {
      ASSERT_TRUE(RunUntil([&] { return opener.Opened() == c.opened; })) << "opened nothing";
    }
    Settle();
    EXPECT_EQ(c.opened, opener.Opened());
  }
}

TEST_F(StockRadarPageTest, TheUserSeesTheStocksWithTheirRiskPicturesAndThePager) {
  MarketHuShenToolStockRadarPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Tick("roea");
  Tick("netCashFlow");
  ASSERT_TRUE(web_service().Script(kRadarKey, Reply(RadarReply({0, 1, 2}, 401))));
  ClickAndWait(page, L"excute_radar_btn");
  // ClickAndWait covers the radar's own answer only; the names may be drawn later, so one of them
  // is awaited before the texts are read.
  ASSERT_TRUE(TickUntil([&] {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), L"贵州茅台") != texts.end();
  })) << "no names in the grid";
  const std::vector<std::wstring> texts = TextsOf("grid");
  for (const wchar_t* name : {L"浦发银行", L"平安银行", L"600519"})
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), name)) << name;
  // The grid draws its rows off screen: the pictures are read from the cells it draws.
  GridListDataModel* model = page->grid()->GetDataModel();
  // Joins all cells of row 0, so the check does not depend on which column carries a picture. The
  // last name looked for is only a prefix, because the rest of that file name is left open.
  std::wstring cells;
  for (int column = 0; column < model->GetColumnCount(); ++column) {
    std::wstring text;
    COLORREF colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    model->GetCellData(0, column, false, text, colour, background, format, rich);
    cells += text + L"|";
  }
  for (const wchar_t* picture :
       {L"res/tool/radar/risk_roea.png", L"res/tool/radar/risk_netCashFlow.png", L"res/tool/radar/risk_count_"})
    EXPECT_NE(std::wstring::npos, cells.find(picture)) << WideToUtf8(picture);
  const std::vector<std::wstring> pager = TextsOf("page label");
  EXPECT_NE(pager.end(), std::find(pager.begin(), pager.end(), L"第1/3页"));
  SavePagePng("stock_radar");
}

}  // namespace
