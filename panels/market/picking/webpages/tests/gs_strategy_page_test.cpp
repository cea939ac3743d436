// The strategy article page in the main window against the web engine stand-in, the local web
// service (the tag replies scripted with the simulators' builders, its recorded queries the
// oracle) and the quote server's seeded market: what a "user.info" call asks for, the tag labels
// and the stocks under them in sort order, the grid shown only once its quotes are in, a failed
// request and its reload, "open.stock", and the page's commands gone with the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/picking/webpages/gs_strategy_page.h"
#include "platform/cef/engine_control.h"
#include "platform/gdi.h"
#include "testing/market/market_model.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_data_model.h"

namespace picking_webpages_test {
namespace {

using picking_webpages::MarketHuShenToolGsStrategyPanel;
namespace market = qrvl_testing::market;
namespace pick = qrvl_testing::web::stock_pick;
constexpr const char kTagKey[] = "IDR_URL_GSCL_GETTAGDATA";

class GsStrategyPageTest : public webpages_test::WebPageFixture {
 protected:
  static std::shared_ptr<const market::MarketModel> Model() {
    return market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  }
  qrvl_testing::quote::QuoteServerOptions QuoteOptions() const override {
    qrvl_testing::quote::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = 10 * 3600;
    return options;
  }
  // The tag request unscripted gets the simulators' article of the seeded market.
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    WebPageFixture::SetUp();
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*Model()));
    // The served article list names an article on load; the tests make the page's calls themselves.
    platform::cef::ScriptPage(webpages::PageAddress(L"IDR_URL_GSCL", webpages::kToken), platform::cef::ScriptedPage{});
    registration_ = std::make_unique<page_kit::ScopedPageRegistration>(
        MarketHuShenToolGsStrategyPanel::kType, page_kit::KitPageCreator<MarketHuShenToolGsStrategyPanel>());
  }
  // The |n| Shanghai main-board stocks from |skip| on.
  static pick::Stocks Stocks(size_t skip, size_t n) {
    pick::Stocks out;
    for (const market::Security& s : Model()->securities()) {
      if (s.market != 1 || s.board != market::Board::kShanghaiMain || s.suspended) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      out.push_back(&s);
      if (out.size() == n) break;
    }
    return out;
  }
  void AnswerTags(const std::string& body) {
    qrvl_testing::HttpReply reply;
    reply.body = body;
    reply.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    ASSERT_TRUE(web_service().Script(kTagKey, reply));
  }
  MarketHuShenToolGsStrategyPanel* Open() {
    auto* page = dynamic_cast<MarketHuShenToolGsStrategyPanel*>(OpenPage(MarketHuShenToolGsStrategyPanel::kType));
    return page && page->web() ? page : nullptr;
  }
  size_t TagRequests() const { return const_cast<GsStrategyPageTest*>(this)->web_service().RequestsFor(kTagKey).size(); }
  std::string LastTagQuery() const {
    const auto requests = const_cast<GsStrategyPageTest*>(this)->web_service().RequestsFor(kTagKey);
    return requests.empty() ? "" : requests.back().target;
  }
  int StockPage() { return Role<DuiLib::CTabLayoutUI>("tab")->GetCurSel(); }
  // The labels' texts, in order.
  std::vector<std::wstring> Labels() {
    std::vector<std::wstring> texts;
    auto* list = Role<DuiLib::CContainerUI>("labels");
    for (int i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetItemAt(i)->GetText().GetData());
    return texts;
  }
  void Choose(int label) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Role<DuiLib::CContainerUI>("labels")->GetItemAt(label));
    ASSERT_NE(nullptr, option);
    option->Selected(true);
  }
  bool Drawn(const std::string& role, const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf(role);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::wstring CodeOf(const market::Security* s) { return AnsiToWide(s->CodeText()); }
  // The entry-date cell of every row, as the grid draws it.
  std::vector<std::wstring> EntryDates() {
    std::vector<std::wstring> texts;
    GridListDataModel* model = Role<CCommonGridUI>("grid")->GetDataModel();
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      std::wstring text;
      COLORREF colour = 0, background = 0;
      UINT format = 0;
      bool rich = false;
      model->GetCellData(row, kEntryDateColumn, false, text, colour, background, format, rich);
      texts.push_back(text);
    }
    return texts;
  }
  // Code, name, status, then the entry date.
  static constexpr int kEntryDateColumn = 3;

  std::unique_ptr<page_kit::ScopedPageRegistration> registration_;
};

TEST_F(GsStrategyPageTest, AUserInfoCallAsksForItsArticleAndItsEntryTextFillsEveryRow) {
  const pick::Stocks stocks = Stocks(0, 3);
  AnswerTags(pick::ArticleTagReply(1, "龙头股", stocks));
  MarketHuShenToolGsStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const struct {
    const char* what;
    std::string json;
    const char* article;   // the ARTICLEID sent; null: nothing is sent
    const wchar_t* entry;  // in every row's entry-date cell
  } cases[] = {
      {"article and entry text", R"({"params":{"articleId":123,"createTimeLong":"2026-12-16 09:30"}})", "123", L"2026-12-16 09:30"},
      {"no entry text", R"({"params":{"articleId":124}})", "124", L"---"},
      {"a number as entry text", R"({"params":{"articleId":125,"createTimeLong":20261216}})", "125", L"---"},
      {"params without an article", R"({"params":{"createTimeLong":"2026-12-16"}})", nullptr, nullptr},
      {"no params", R"({"articleId":126})", nullptr, nullptr},
      {"not JSON", R"({"params":{"articleId":127)", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = TagRequests();
    const int64_t id_before = page->tag_request_id();
    Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_USERINFO, c.json)});
    if (!c.article) {
      PumpUntilIdle();
      EXPECT_EQ(id_before, page->tag_request_id());
      EXPECT_EQ(before, TagRequests());
      EXPECT_EQ(MarketHuShenToolGsStrategyPanel::kWaitingPage, StockPage()) << "any call shows the waiting view";
      continue;
    }
    ASSERT_TRUE(RunUntil([&] { return TagRequests() == before + 1; }));
    EXPECT_NE(std::string::npos, LastTagQuery().find(std::string("articleid=") + c.article)) << LastTagQuery();
    ASSERT_TRUE(RunUntil([&] { return StockPage() == MarketHuShenToolGsStrategyPanel::kGridPage; }));
    ASSERT_TRUE(RunUntil([&] { return Drawn("grid", CodeOf(stocks[0])); }));
    EXPECT_EQ((std::vector<std::wstring>(3, c.entry)), EntryDates());
  }
}

TEST_F(GsStrategyPageTest, NamedTagsGetLabelsTheirStocksListByRankAndTheGridWaitsForItsQuotes) {
  const pick::Stocks ranked = Stocks(0, 3), unnamed = Stocks(3, 1);
  AnswerTags(pick::ArticleTagsReply({{4, "龙头股", ranked, {5, 9, 7}}, {6, "", unnamed, {}}, {8, "潜力股", {}, {}}}));
  MarketHuShenToolGsStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_USERINFO, R"({"params":{"articleId":7,"createTimeLong":"2026-12-15"}})")});
  ASSERT_TRUE(RunUntil([&] { return Labels().size() == 2; }));
  EXPECT_EQ((std::vector<std::wstring>{L"龙头股", L"潜力股"}), Labels()) << "a tag without a name has no label";
  // The grid page only with the model's first quotes.
  EXPECT_EQ(page->model_ready(), StockPage() == MarketHuShenToolGsStrategyPanel::kGridPage);
  ASSERT_TRUE(RunUntil([&] { return StockPage() == MarketHuShenToolGsStrategyPanel::kGridPage; }));
  EXPECT_TRUE(page->model_ready());
  EXPECT_EQ(4, page->current_tag());
  // Sort numbers 5, 9, 7 list as 9, 7, 5: the second, third and first stock.
  ASSERT_EQ(1u, page->tag_stocks().at(6).size());
  const auto& listed = page->tag_stocks().at(4);
  ASSERT_EQ(3u, listed.size());
  EXPECT_EQ((std::vector<std::wstring>{CodeOf(ranked[1]), CodeOf(ranked[2]), CodeOf(ranked[0])}),
            (std::vector<std::wstring>{listed[0].code, listed[1].code, listed[2].code}));
  GridListDataModel* model = Role<CCommonGridUI>("grid")->GetDataModel();
  ASSERT_NE(nullptr, model);
  ASSERT_EQ(3, model->GetRowCount());
  // The tagged stocks as drawn, with their names from the code table.
  ASSERT_TRUE(RunUntil([&] { return Drawn("grid", CodeOf(ranked[1])) && Drawn("grid", Utf8ToWide(ranked[1]->name)); }));
  SavePagePng("gs_strategy_page");

  // A second label switches at once: its tag has no stock.
  Choose(1);
  EXPECT_EQ(8, page->current_tag());
  EXPECT_EQ(MarketHuShenToolGsStrategyPanel::kNoStockPage, StockPage());
  Choose(0);
  EXPECT_EQ(MarketHuShenToolGsStrategyPanel::kGridPage, StockPage());
  EXPECT_EQ(3, Role<CCommonGridUI>("grid")->GetDataModel()->GetRowCount());
}

TEST_F(GsStrategyPageTest, NoTagLeavesTheWaitingViewAndAFailureOffersTheReload) {
  MarketHuShenToolGsStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const struct {
    const char* what;
    std::string body;
    int stock_page;
  } cases[] = {
      {"an article without tags", "{\"status\":\"1\",\"message\":\"OK\",\"data\":[]}", MarketHuShenToolGsStrategyPanel::kWaitingPage},
      {"refused", "{\"status\":\"0\",\"message\":\"busy\"}", MarketHuShenToolGsStrategyPanel::kFailedPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerTags(c.body);
    const int64_t before = page->tag_request_id();
    Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_USERINFO, R"({"params":{"articleId":9}})")});
    ASSERT_NE(before, page->tag_request_id());
    ASSERT_TRUE(RunUntil([&] { return TagRequests() > 0 && StockPage() == c.stock_page; }));
    // The answer has come when the label list was rebuilt or the failure shown.
    PumpUntilIdle();
    EXPECT_EQ(c.stock_page, StockPage());
    EXPECT_TRUE(Labels().empty());
  }
  const size_t reloads = Reloads();
  DuiLib::CControlUI* retry = Role("retry");
  retry->GetManager()->SendNotify(retry, DUI_MSGTYPE_CLICK, 0, 0, false);
  EXPECT_TRUE(RunUntil([&] { return Reloads() > reloads; })) << reloads << " then " << Reloads();
}

TEST_F(GsStrategyPageTest, OpenStockOpensTheStockAndLeavesTheWaitingViewAndThePageTakesItsCommandsAlong) {
  AnswerTags(pick::ArticleTagReply(1, "龙头股", Stocks(0, 2)));
  MarketHuShenToolGsStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(page->web()->listeners().IsRegistered("user.info", page));
  EXPECT_TRUE(page->web()->listeners().IsRegistered("open.stock", page));
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_USERINFO, R"({"params":{"articleId":1}})")});
  ASSERT_TRUE(RunUntil([&] { return StockPage() == MarketHuShenToolGsStrategyPanel::kGridPage; }));
  const size_t shows = Tags().shows.size();
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_OPENSTOCK, R"({"setcode":"1","code":"600000","type":"其他"})")});
  ASSERT_TRUE(RunUntil([&] { return Tags().shows.size() > shows; }));
  EXPECT_EQ(L"600000", Tags().shows.back().code);
  EXPECT_EQ(MarketHuShenToolGsStrategyPanel::kWaitingPage, StockPage());

  // A page that goes takes its two commands off the control.
  DuiLib::CContainerUI* parent = dynamic_cast<DuiLib::CContainerUI*>(page->GetParent());
  ASSERT_NE(nullptr, parent);
  PageCreateContext context;
  context.type = MarketHuShenToolGsStrategyPanel::kType;
  context.manager = parent->GetManager();
  auto other = std::make_unique<MarketHuShenToolGsStrategyPanel>(context);
  ASSERT_TRUE(other->CreatePage(parent, nullptr));
  MarketHuShenToolGsStrategyPanel* created = other.release();
  CCefWebUI* web = created->web();
  ASSERT_TRUE(web && Registered(web, created));
  auto* holder = dynamic_cast<DuiLib::CContainerUI*>(web->GetParent());
  ASSERT_TRUE(holder && holder->Remove(web, true));
  parent->Remove(created);
  PumpUntilIdle();
  EXPECT_FALSE(Registered(web, created));
  delete web;
}

// As the simulators run it: the served article list names its article on load, and the page
// shows that article's tags and its stocks of the seeded market.
TEST_F(GsStrategyPageTest, TheServedArticleListShowsItsArticlesTagsAndStocks) {
  platform::cef::ClearScripts();
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  MarketHuShenToolGsStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return Labels().size() == 2; })) << "the article's call did not come";
  EXPECT_EQ((std::vector<std::wstring>{L"龙头股", L"潜力股"}), Labels());
  EXPECT_NE(std::string::npos, LastTagQuery().find("articleid=1")) << LastTagQuery();
  ASSERT_TRUE(RunUntil([&] { return StockPage() == MarketHuShenToolGsStrategyPanel::kGridPage; }));
  const auto& first = page->tag_stocks().at(1);
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(RunUntil([&] { return Drawn("grid", first.front().code) && Drawn("grid", first.front().name); }));
  EXPECT_EQ(std::vector<std::wstring>(first.size(), L"2026-12-16"), EntryDates());
  // The first row's stock on the daily chart.
  CKLineChartPanelUI* chart = Role<CKLineChartPanelUI>("chart");
  ASSERT_TRUE(RunUntil([&] {
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    return market == first.front().market && code == first.front().code && chart->ShowBarCount() > 0;
  })) << "the chart shows the first stock";
  SavePagePng("gs_strategy_served");
}

}  // namespace
}  // namespace picking_webpages_test
