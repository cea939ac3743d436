// The four decision pages in the main window with the local web service: the stock pool the
// article's page sends through the web engine stand-in, the paged list, the search the web
// service answers, the rows' colours and names, the charts, the keys and the usage record, and
// the Cbjj page as the simulators alone fill it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/decision/decision_page.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/overview/webpages/usage_report.h"
#include "platform/testing/modal_action.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "testing/market/market_model.h"
#include "testing/web_server/market_files.h"
#include "webapi/web_records.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"

namespace decision_test {
namespace {

using decision_pool::DecisionPoolPage;

// The colour a row text is drawn in, for an ARGB text colour.
COLORREF Drawn(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
// COLORREF keeps red in its lowest byte and ARGB keeps blue there, so the page's constants are
// converted before they are compared with drawn pixels: 0xFF02E2F4 becomes RGB(2, 226, 244).
const COLORREF kWatched = Drawn(decision_pool::kWatchedColour);
const COLORREF kUnwatched = Drawn(decision_pool::kUnwatchedColour);

// The watch-list as a set of "market:code".
class SetWatchList : public IGridWatchList {
 public:
  // The key is built as market, colon, code, for example "1:600002"; the plate argument is
  // ignored, so a stock is watched in every plate or in none.
  bool IsInZxg(short market, const std::wstring& code, int) override {
    return watched.count(std::to_string(market) + ":" + WideToUtf8(code)) != 0;
  }
  // The add and delete calls change nothing. A test edits |watched| itself and must then emit the
  // change signal by hand, because nothing here does.
  int AddToZxg(short, const std::wstring&, int) override { return 0; }
  int DelFromZxg(short, const std::wstring&, int) override { return 0; }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return {{0, L"我的自选", 0}}; }
  std::set<std::string> watched;
};

// One call of the usage seam. Both times come from the test's own clock, |now_|, so they can be
// compared exactly.
struct Usage {
  std::string module, event;
  int64_t start, end;
};

// On the whole seeded market: its code table in the store, its replies from the web service.
class DecisionPageTest : public webpages_test::WebPageFixture {
 protected:
  // The quote server and the web files are both built from this one model, so a code the page
  // looks up and a code the web service answers for belong to the same market.
  static std::shared_ptr<const qrvl_testing::market::MarketModel> Model() {
    return qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  }
  qrvl_testing::quote::QuoteServerOptions QuoteOptions() const override {
    qrvl_testing::quote::QuoteServerOptions options;
    options.market = Model();
    return options;
  }
  bool WebRepliesFromMarket() const override { return true; }
  // The watch-list pointer and the two usage lambdas refer to this fixture object from global
  // hooks, so whatever is set here must be taken back in TearDown.
  void SetUp() override {
    WebPageFixture::SetUp();
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*Model()));
    RegisterKLineChartControls();
    SetGridWatchList(&watch_);
    webpages::SetUsageSeamsForTesting(
        [this](const std::string& module, const std::string& event, int64_t start, int64_t end) {
          usage_.push_back({module, event, start, end});
        },
        [this] { return now_; });
  }
  void TearDown() override {
    // The hooks are cleared before the base fixture is torn down, so pages closing there no longer
    // reach |watch_| or add to |usage_|.
    SetGridWatchList(nullptr);
    webpages::SetUsageSeamsForTesting(nullptr, nullptr);
    WebPageFixture::TearDown();
  }

  // Opens the page of |type| and waits for a pool: the first time, the article's own, which the
  // engine's probe delivers from the page the local web service serves.
  DecisionPoolPage* Open(uint16_t type) {
    auto* page = dynamic_cast<DecisionPoolPage*>(OpenPage(type));
    if (!page) return nullptr;
    // Waiting for the article's own pool matters for the tests that send another one: if it
    // arrived after their message, it would replace the list they check. A page that already holds
    // a full list passes at once.
    if (!RunUntil([&] { return !page->full_list().empty(); })) {
      ADD_FAILURE() << "the article's pool did not arrive";
      return nullptr;
    }
    PumpUntilIdle();
    return page;
  }
  // A message of |page|'s member listing |count| Shanghai stocks from 600000 on.
  static std::string Pool(const DecisionPoolPage& page, int count, const std::string& first_code = "600000") {
    // One element shape serves all four members: blockCode and date are for the hot spot, id for
    // the value page, and the reader ignores what a member does not use. |first_code| replaces the
    // first code only, so a count of 3 with "699999" gives 699999, 600001 and 600002.
    std::string stocks;
    for (int i = 0; i < count; ++i) {
      const std::string code = i == 0 ? first_code : std::to_string(600000 + i);
      stocks += std::string(i ? "," : "") + "{\"stockCode\":\"" + code + ".SH\",\"blockCode\":\"880501\",\"id\":" +
                std::to_string(7 + i) + ",\"subjectNature\":\"n\",\"publishTime\":\"2026-12-1" + std::to_string(i % 10) +
                "\",\"date\":\"2026-12-1" + std::to_string(i % 10) + "\"}";
    }
    // The type comes from the page's member, so the reader's type check passes. The params 2, 3
    // and 4 all differ, which lets the search test tell in a query which value went where.
    const std::string type = page.member().type_text;
    return "{\"type\":\"" + type + "\",\"params\":{\"articleType\":2,\"cId\":3,\"productColumnId\":4},\"data\":" +
           "{\"hotspotName\":\"h\",\"blockCode\":\"880501\",\"stock\":[" + stocks + "]}}";
  }
  void Send(DecisionPoolPage* page, const std::string& json) {
    Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_USERINFO, json)});
  }
  void Notify(const std::string& role, const wchar_t* type) {
    DuiLib::CControlUI* control = Role(role);
    // ASSERT leaves only this helper, not the test that called it; a missing control is recorded
    // as a failure and the test goes on.
    ASSERT_NE(nullptr, control) << role;
    control->GetManager()->SendNotify(control, type);
    PumpUntilIdle();
  }
  DuiLib::CListUI* List() { return Role<DuiLib::CListUI>("list"); }
  DuiLib::CControlUI* RowLabel(int row, const wchar_t* name) {
    DuiLib::CControlUI* item = List()->GetItemAt(row);
    // The rows use the same label names, so the lookup starts from one row's control; a row that
    // does not exist gives null.
    return item ? Page()->GetManager()->FindSubControlByName(item, name) : nullptr;
  }
  std::wstring PageText() {
    const std::vector<std::wstring> texts = TextsOf("page_label");
    // A missing label yields a text that no expected value equals, so the comparison fails
    // readably instead of calling front() on an empty vector.
    return texts.empty() ? L"<none>" : texts.front();
  }
  // The tests below expect tab 0 when rows are shown and tab 2 for the empty state.
  int ListTab() { return Role<DuiLib::CTabLayoutUI>("list_tab")->GetCurSel(); }
  std::wstring ChartStock(const std::string& role) {
    // Starts from values no stock has, so if GetStock writes nothing the result reads "-1:" and
    // cannot match an expected stock.
    int16_t market = -1;
    std::wstring code;
    Role<CKLineChartPanelUI>(role)->GetStock(&market, &code);
    return std::to_wstring(market) + L":" + code;
  }
  // Searches |typed| and waits for the request to reach the web service; its query, or empty
  // when the page sent none (it decides at once).
  std::string Search(DecisionPoolPage* page, const std::wstring& typed, const char* key) {
    // The requests are compared with the count before the click, because the Cbjj and Jzcl pages
    // share a key and earlier searches are still in the list.
    const size_t before = web_service().RequestsFor(key).size();
    const int64_t id = page->search_id();
    Role<DuiLib::CEditUI>("search_edit")->SetText(typed.c_str());
    DuiLib::CControlUI* button = Page()->GetManager()->FindSubControlByName(Page(), L"search_btn");
    button->GetManager()->SendNotify(button, DUI_MSGTYPE_CLICK);
    // The page changes its search id when it starts a search, so an unchanged id right after the
    // click means that it refused the text. A search that started but did not reach the service
    // returns "<no request>", which keeps the two cases apart.
    if (page->search_id() == id) return std::string();
    if (!RunUntil([&] { return web_service().RequestsFor(key).size() > before; })) return "<no request>";
    return web_service().RequestsFor(key).back().target;
  }

  SetWatchList watch_;
  std::vector<Usage> usage_;
  int64_t now_ = 1000;
  // The numbers are the page types that Open takes. As members, the registrations are made before
  // SetUp runs and last until after TearDown.
  page_kit::ScopedPageRegistration jrfk_{17, page_kit::KitPageCreator<decision_pool::MarketJueceJrfkPanel>()};
  page_kit::ScopedPageRegistration cbjj_{52, page_kit::KitPageCreator<decision_pool::MarketJueceCbjjPanel>()};
  page_kit::ScopedPageRegistration gsxt_{18, page_kit::KitPageCreator<decision_pool::MarketJueceGsxtPanel>()};
  page_kit::ScopedPageRegistration jzcl_{22, page_kit::KitPageCreator<decision_pool::MarketJueceJzclPanel>()};
};

// Uses the pool delivered by the served article and sends none of its own, so it covers the path
// from the web service through the engine's probe to the rows and charts.
TEST_F(DecisionPageTest, TheCbjjPageListsTheArticlesPoolWithNamesAndChartsTheSelectedStock) {
  DecisionPoolPage* page = Open(52);
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(4u, page->full_list().size()) << "the article's own pool";
  EXPECT_EQ(0, ListTab());
  EXPECT_EQ(L"1/1", PageText());
  // The reader takes no stock name from a pool message, so the names found here were looked up by
  // the page from the code and market.
  const std::vector<std::wstring> drawn = TextsOf("list");
  for (const wchar_t* text : {L"浦发银行", L"600000", L"平安银行", L"000001", L"银行", L"业绩增长"}) {
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), text)) << WideToUtf8(text);
  }
  EXPECT_EQ(0, List()->GetCurSel());
  EXPECT_EQ(L"1:600000", ChartStock("kchart"));
  EXPECT_EQ(L"1:600000", ChartStock("fchart"));
  // These ids come from the article's message; the ones Pool sends are 3 and 4.
  EXPECT_EQ(11, page->content().column_id);
  EXPECT_EQ(21, page->content().product_column_id);
  SavePagePng("decision_cbjj");
}

// The value page, type 22, shows 5 rows at a time and the other three show 10. With 25 items there
// are 3 pages, and the last starts at index 20, so its first number is 21 and it holds 5 rows.
// With 12 items on the value page the third page starts at index 10, with number 11 and 2 rows.
TEST_F(DecisionPageTest, PagingShowsItsLabelRowsAndButtons) {
  const struct {
    const char* what;
    uint16_t type;
    int items;
    int downs;  // presses of page down after the list arrived
    std::wstring label;
    int rows;
    std::wstring first_num;
    bool up, down;
  } cases[] = {
      {"25 items", 52, 25, 0, L"1/3", 10, L"1", false, true},
      {"25 items, page down twice", 52, 25, 2, L"3/3", 5, L"21", true, false},
      {"25 items, page down once more does nothing", 52, 25, 3, L"3/3", 5, L"21", true, false},
      {"10 items", 52, 10, 0, L"1/1", 10, L"1", false, false},
      {"11 items", 18, 11, 0, L"1/2", 10, L"1", false, true},
      {"hot spot, 25 items", 17, 25, 1, L"2/3", 10, L"11", true, true},
      {"value page, 12 items", 22, 12, 0, L"1/3", 5, L"1", false, true},
      {"value page, 12 items, second page", 22, 12, 1, L"2/3", 5, L"6", true, true},
      {"value page, 12 items, last page", 22, 12, 2, L"3/3", 2, L"11", true, false},
      {"value page, 5 items", 22, 5, 0, L"1/1", 5, L"1", false, false},
      {"value page, 6 items", 22, 6, 0, L"1/2", 5, L"1", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DecisionPoolPage* page = Open(c.type);
    ASSERT_NE(nullptr, page);
    // A new list starts on its first page, so the presses of each case count from there, wherever
    // the case before it stopped.
    Send(page, Pool(*page, c.items));
    ASSERT_EQ(static_cast<size_t>(c.items), page->full_list().size());
    // The notice goes straight to the manager and not through a mouse click, so the press past the
    // last page tests the handler's own limit and not just the disabled button.
    for (int i = 0; i < c.downs; ++i) Notify("page_down", DUI_MSGTYPE_CLICK);
    EXPECT_EQ(c.label, PageText());
    EXPECT_EQ(c.rows, List()->GetCount());
    ASSERT_NE(nullptr, RowLabel(0, L"num"));
    EXPECT_EQ(c.first_num, std::wstring(RowLabel(0, L"num")->GetText().GetData()));
    EXPECT_EQ(0, List()->GetCurSel()) << "each page selects its first row";
    EXPECT_EQ(c.up, Role("page_up")->IsEnabled());
    EXPECT_EQ(c.down, Role("page_down")->IsEnabled());
  }
}

// An empty stock array is still a valid list: the reader reports it as listed, and the page
// replaces its full list with nothing. That differs from a stopped message, which would leave the
// four or so earlier stocks in place.
TEST_F(DecisionPageTest, AnEmptyListShowsTheEmptyTabAndTheHotSpotKeepsItsLabel) {
  for (uint16_t type : {uint16_t{52}, uint16_t{17}}) {
    SCOPED_TRACE(type);
    DecisionPoolPage* page = Open(type);
    ASSERT_NE(nullptr, page);
    Send(page, Pool(*page, 0));
    EXPECT_TRUE(page->full_list().empty());
    EXPECT_EQ(2, ListTab());
    if (type == 17) { EXPECT_EQ(L"1/1", PageText()) << "the label keeps the earlier list's text"; }
  }
}

// The abandoned message has a sound first element and a second whose id is text. Reading throws at
// the second, so the shown list already holds one stock while the full list, stored only for a
// complete reading, keeps the article's pool.
TEST_F(DecisionPageTest, AWrongKindKeepsTheFullListAndGoesToTheDefaultHandlingAndAPoolOverTheCapIsCut) {
  DecisionPoolPage* page = Open(22);
  ASSERT_NE(nullptr, page);
  // A copy, because full_list() returns a reference to the vector the page may replace.
  const std::vector<data_web_signal::JueceSearchStock> before = page->full_list();
  ui_controls_test::ClientLogCapture log;
  cefrel::JsonInfo info;
  info.cmdline = "user.info";
  info.origin = "http://elsewhere.example";  // the default handling says so in its line
  info.jsoncode = R"({"type":"价值策略","params":{},"data":{"stock":[{"stockCode":"600000.SH","id":7},
                     {"stockCode":"000001.SZ","id":"8"}]}})";
  // The callback is called directly so that the test can set the origin. The default handling logs
  // its refusal for this origin, which makes the log line proof that the call was handed on.
  page->OnjsCallback(info, page->web());
  EXPECT_EQ(before.size(), page->full_list().size());
  ASSERT_EQ(1u, page->shown_list().size()) << "the item before the text id stays shown";
  EXPECT_EQ("600000", page->shown_list()[0].code);
  EXPECT_EQ(1u, log.Holding("[CJsDialogHandlerBase][OnjsCallback]user.info refused for frame"));
  // A sound message is the page's own: it goes no further.
  info.jsoncode = R"({"type":"价值策略","params":{},"data":{"stock":[{"stockCode":"600000.SH","id":7}]}})";
  page->OnjsCallback(info, page->web());
  EXPECT_EQ(1u, page->full_list().size());
  // The capture counts from its start, so a total still at 1 means that the sound message added no
  // line.
  EXPECT_EQ(1u, log.Holding("[CJsDialogHandlerBase][OnjsCallback]user.info refused for frame"));
  // A pool over the cap is listed up to it, with one line.
  std::string stocks;
  // 12000 elements exceed the cap of 10000. They all name the same stock, so the count also shows
  // that duplicates are kept; 10000 rows at 5 a page give 2000 pages.
  for (int i = 0; i < 12000; ++i) stocks += std::string(i ? "," : "") + "{\"stockCode\":\"600000.SH\",\"id\":1}";
  info.jsoncode = "{\"type\":\"价值策略\",\"params\":{},\"data\":{\"stock\":[" + stocks + "]}}";
  page->OnjsCallback(info, page->web());
  EXPECT_EQ(decision_pool::kMaxPoolStocks, page->full_list().size());
  EXPECT_EQ(1u, log.Holding("[MarketJueceJzclPanel] user.info lists more than 10000 stocks"));
  EXPECT_EQ(L"1/2000", PageText());
}

// For each member this runs a refused text, two overlapping searches, a failing search and a
// clear, in that order on one page. The later steps need the state the earlier ones leave, and the
// full list of three stocks must last through all of them.
TEST_F(DecisionPageTest, SearchAsksTheWebServiceWithEachMembersValuesAndShowsOnlyTheLastReply) {
  const struct {
    uint16_t type;
    const char* key;
    // "cid=&" stands for an empty column id with another parameter after it. The column page must
    // send its 3 there, while the value page sends the parameter without that number.
    std::vector<std::string> parts;  // of the query
    const char* absent;
  } cases[] = {
      {17, "IDR_URL_GET_JC_JRFK_SEARCH_RESULT", {"stockcode=000001", "cid=&", "articletype=2"}, "productcolumnid"},
      {52, "IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", {"stockcode=000001", "productcolumnid=4", "cid=3"}, "cid=&"},
      {22, "IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", {"stockcode=000001", "productcolumnid=4", "cid="}, "cid=3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    DecisionPoolPage* page = Open(c.type);
    ASSERT_NE(nullptr, page);
    // Replaces the article's values with the ones Pool carries, which are the numbers the query
    // parts above look for.
    Send(page, Pool(*page, 3));
    // 399001 is Shenzhen's index; 000001 is Shanghai's index too, but a Shenzhen A share.
    for (const wchar_t* not_a_share : {L"399001", L"699999", L"abc"}) {
      SCOPED_TRACE(WideToUtf8(not_a_share));
      EXPECT_EQ("", Search(page, not_a_share, c.key)) << "an index or no stock sends nothing";
      // The hot spot empties its list; the others show their empty tab over it.
      EXPECT_EQ(c.type == 17 ? 0 : 2, ListTab());
      if (c.type == 17) { EXPECT_EQ(0, List()->GetCount()); }
    }
    // Two searches in a row: the first reply, whenever it comes, is not shown.
    std::set<int64_t> replied;
    using Receiver = ui_data::WebAnswerReceiver<data_web_signal::GetJueceStockSearchResultRsp>;
    // A second listener on the same answers. The page drops the first reply without a visible
    // sign, so the test needs its own record of the ids to know that both have come.
    auto heard = [&](bool, const data_web_signal::GetJueceStockSearchResultRsp& r) { replied.insert(r.id); };
    Receiver tap = c.type == 17 ? Receiver(ui_data::web_answers::GetJrfkStockSearchResult{}, heard)
                                : Receiver(ui_data::web_answers::GetStrategyStockPoolStockSearchResult{}, heard);
    tap.TakeEveryRecord();
    const std::string first = Search(page, L"600519", c.key);
    ASSERT_FALSE(first.empty());
    // Read before the second search, which gives the page a new id.
    const int64_t first_id = page->search_id();
    const std::string query = Search(page, L"000001", c.key);
    for (const std::string& part : c.parts) EXPECT_NE(std::string::npos, query.find(part)) << query;
    EXPECT_EQ(std::string::npos, query.find(c.absent)) << query;
    EXPECT_NE(first_id, page->search_id());

    // Checking after the second reply alone would miss a late first reply that wrongly took its
    // place. The pump that follows lets the page finish with an answer the tap may have heard
    // first.
    ASSERT_TRUE(RunUntil([&] { return replied.count(first_id) && replied.count(page->search_id()); }))
        << "the replies did not come";
    PumpUntilIdle();
    ASSERT_EQ(1u, page->shown_list().size());
    EXPECT_EQ("000001", page->shown_list()[0].code) << "the second search's reply is shown";
    EXPECT_EQ(0, ListTab());
    EXPECT_EQ(L"000001", std::wstring(RowLabel(0, L"code")->GetText().GetData()));
    EXPECT_EQ(3u, page->full_list().size()) << "a search leaves the full list";
    // A search the service fails shows the empty state; clearing brings back the full list.
    qrvl_testing::HttpReply broken;
    broken.status = 500;
    ASSERT_TRUE(web_service().Script(c.key, broken));
    // 600000 is a real A share, so the page does send the request and the scripted 500 answers it.
    ASSERT_NE("", Search(page, L"600000", c.key));
    // The shown list held one stock from the search before, so its emptying shows that the failure
    // was handled.
    ASSERT_TRUE(RunUntil([&] { return page->shown_list().empty(); }));
    PumpUntilIdle();
    EXPECT_EQ(c.type == 17 ? 0 : 2, ListTab());
    if (c.type == 17) { EXPECT_EQ(0, List()->GetCount()); }
    // The next case may use the same key, and would get the scripted failure in place of a real
    // reply.
    web_service().ClearScripts();
    DuiLib::CControlUI* clear = Page()->GetManager()->FindSubControlByName(Page(), L"clear_search_btn");
    clear->GetManager()->SendNotify(clear, DUI_MSGTYPE_CLICK);
    PumpUntilIdle();
    // Three is the size of the pool sent at the start of the case; the clear takes the rows from
    // the full list without asking the web service for them.
    EXPECT_EQ(3, List()->GetCount());
    EXPECT_EQ(L"1/1", PageText());
    EXPECT_EQ(0, List()->GetCurSel());
    EXPECT_EQ(L"", std::wstring(Role<DuiLib::CEditUI>("search_edit")->GetText().GetData()));
  }
}

// A row's colour depends on the watch list at the moment the row is filled, so a change shows only
// after the signal makes the page refresh its rows.
TEST_F(DecisionPageTest, RowsFollowTheWatchListAndKeepTheLayoutNameOfAnUnknownStock) {
  DecisionPoolPage* page = Open(52);
  ASSERT_NE(nullptr, page);
  Send(page, Pool(*page, 3, "699999"));
  EXPECT_EQ(L"--", std::wstring(RowLabel(0, L"name")->GetText().GetData())) << "699999 is no stock of the market";
  EXPECT_EQ(L"699999", std::wstring(RowLabel(0, L"code")->GetText().GetData()));
  // Row 2 is chosen because a newly listed page selects row 0; a refresh that went through that
  // path would lose the selection and fail the last check.
  List()->SelectItem(2, false);
  PumpUntilIdle();
  EXPECT_EQ(kUnwatched, ColourOf("list", L"600002"));
  // The set changes first and the signal of kind 1 follows, so the unchanged colour shows that the
  // page ignored the signal and not that there was nothing to redraw.
  watch_.watched.insert("1:600002");
  GetZxgStockChangedSignal().emit(1, 0, 0);  // another kind of change: nothing is redrawn
  PumpUntilIdle();
  EXPECT_EQ(kUnwatched, ColourOf("list", L"600002"));
  GetZxgStockChangedSignal().emit(0, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(kWatched, ColourOf("list", L"600002"));
  // The neighbouring row was refreshed too but is not in the set, so the colour is decided row by
  // row.
  EXPECT_EQ(kUnwatched, ColourOf("list", L"600001"));
  EXPECT_EQ(2, List()->GetCurSel()) << "the selected row stays";
}

// The hot spot's chart takes its code from the message's blockCode and its market from
// kBlockMarket, hence "8:880501", and selecting a row does not move it. On the column page 12
// items put index 10, code 600010, first on the second page, and both charts follow the selection
// to 600011.
TEST_F(DecisionPageTest, TheHotSpotChartShowsTheBlockAndTheOtherChartsTheSelectedRow) {
  DecisionPoolPage* hot = Open(17);
  ASSERT_NE(nullptr, hot);
  Send(hot, Pool(*hot, 3));
  List()->SelectItem(1, false);
  PumpUntilIdle();
  EXPECT_EQ(L"8:880501", ChartStock("kchart"));
  DecisionPoolPage* cbjj = Open(52);
  ASSERT_NE(nullptr, cbjj);
  Send(cbjj, Pool(*cbjj, 12));
  Notify("page_down", DUI_MSGTYPE_CLICK);
  EXPECT_EQ(L"1:600010", ChartStock("kchart"));
  EXPECT_EQ(L"1:600010", ChartStock("fchart"));
  List()->SelectItem(1, false);
  PumpUntilIdle();
  EXPECT_EQ(L"1:600011", ChartStock("kchart"));
  EXPECT_EQ(L"1:600011", ChartStock("fchart"));
}

// The value page stores a different pair in its rows than the other members do, so opening a stock
// has to read the pair back the way the member wrote it. Both layouts must end in the same stock,
// 600000 in market 1.
TEST_F(DecisionPageTest, ARowCarriesItsStockAndDoubleClickF1AndTheMenuOpenIt) {
  const struct {
    uint16_t type;
    std::wstring user_data;
    // 7 is the id Pool gives its first element; the other layout keeps the market here, 1 for
    // Shanghai.
    UINT_PTR tag;
  } cases[] = {
      {22, L"100600000", 7},  // the value page: the security id, and the pool id
      {52, L"600000", 1},     // the others: the code, and the market
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    DecisionPoolPage* page = Open(c.type);
    ASSERT_NE(nullptr, page);
    webpages_test::RecordingTagHandler& tags = Tags();  // once the window is open
    Send(page, Pool(*page, 2));
    DuiLib::CControlUI* row = List()->GetItemAt(0);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(c.user_data, std::wstring(row->GetUserData().GetData()));
    EXPECT_EQ(c.tag, row->GetTag());
    EXPECT_EQ(L"1:600000", ChartStock("kchart"));
    // Drops whatever was recorded while the page opened and listed, so that the count below covers
    // only the actions of this case.
    tags.shows.clear();
    // Double-click.
    row->GetManager()->SendNotify(row, DUI_MSGTYPE_ITEMACTIVATE);
    PumpUntilIdle();
    // F1 while shown, and not while the window is minimised.
    EXPECT_TRUE(page->OnShortCut(decision_pool::kF1Shortcut, true, {}));
    ShowWindow(window(), SW_MINIMIZE);
    PumpUntilIdle();
    // The return value is not checked; what counts is that no further show is recorded while the
    // window is minimised.
    page->OnShortCut(decision_pool::kF1Shortcut, true, {});
    ShowWindow(window(), SW_RESTORE);
    PumpUntilIdle();
    // The menu's view item.
    row->GetManager()->SendNotify(row, DUI_MSGTYPE_ITEMRCLICK);
    HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
    ASSERT_NE(nullptr, menu) << "no menu";
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
    DuiLib::CControlUI* view = pm ? pm->FindControl(L"menu_check") : nullptr;
    ASSERT_NE(nullptr, view);
    // The sender is the menu's control but the notice goes through the page's manager, where the
    // page hears it.
    page->GetManager()->SendNotify(view, DUI_MSGTYPE_ITEMCLICK);
    // Closes this menu so that FindWindowW finds the new one in the next case.
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    // One show for each way of opening; had the F1 press in the minimised window worked, there
    // would be four.
    ASSERT_EQ(3u, tags.shows.size()) << "double-click, one F1 and the menu";
    for (const auto& show : tags.shows) {
      EXPECT_EQ(1, show.market);
      EXPECT_EQ(L"600000", show.code);
      EXPECT_EQ(18, show.option);
    }
  }
}

TEST_F(DecisionPageTest, HidingSendsOneUsageRecordWithTheMembersCodes) {
  const struct {
    uint16_t type;
    const char* event;
  } cases[] = {{17, "10019"}, {52, "10025"}, {18, "00016"}, {22, "10026"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The other page must differ from the tested one, because opening it is what hides the tested
    // page.
    const uint16_t other = c.type == 52 ? 18 : 52;
    ASSERT_NE(nullptr, OpenPage(other));
    // The clock is set before the page opens, since the start time is taken when the page is shown
    // and the end time when it is hidden: 2000 and 2075.
    now_ = 2000;
    ASSERT_NE(nullptr, Open(c.type));
    // Removes the records made while switching to the tested page, such as the one for leaving the
    // other page.
    usage_.clear();
    now_ = 2075;
    ASSERT_NE(nullptr, OpenPage(other));
    PumpUntilIdle();
    std::vector<std::string> ours;
    for (const Usage& u : usage_) {
      if (u.event == c.event) {
        ours.push_back(u.module);
        EXPECT_EQ(2000, u.start);
        EXPECT_EQ(2075, u.end);
      }
    }
    // Comparing the whole vector checks the module code and also that exactly one record was sent:
    // none or two would both fail.
    EXPECT_EQ(std::vector<std::string>{"0009"}, ours);
  }
}

}  // namespace
}  // namespace decision_test
