// The three-star page's search and what the user sees of it: the trade date a search sends and
// takes, the newest search winning, the stocks with the quote server's figures, the filters
// narrowing them and following live quotes, the visible-time report and the explanation link.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>

#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/gdi.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/tests/stand_in_opener.h"
#include "shell/ui_signals.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_services.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "panels/market/picking/threestar/tests/three_star_page_test.h"
#include "ui/grid_models/tool_pages/three_star_model.h"
#include "win32/format.h"

namespace three_star_test {
namespace {

using qrvl_testing::market::Board;
using qrvl_testing::market::Security;

// Stocks of the market: |per_board| of each board the page can hide or keep.
stock_pick::Stocks MarketStocks(const qrvl_testing::market::MarketModel& model, size_t per_board,
                                size_t new_listings = 0) {
  // The pointers refer to the model's own securities, so the result must not outlive the model.
  // New listings come first, then the boards in the order of the loop; per_board 3 with 2 new
  // listings gives 14 stocks when the market has enough of each. Suspended stocks are left out of
  // both parts.
  stock_pick::Stocks stocks;
  for (const Security& s : model.securities()) {
    // Tested before anything is added, so the default of 0 new listings leaves the loop at once.
    if (stocks.size() == new_listings) break;
    if (s.new_listing && !s.suspended && s.board != Board::kBeijing) stocks.push_back(&s);
  }
  for (Board board : {Board::kShanghaiMain, Board::kStar, Board::kShenzhenMain, Board::kChiNext}) {
    size_t taken = 0;
    for (const Security& s : model.securities()) {
      if (s.board != board || s.suspended || taken == per_board) continue;
      stocks.push_back(&s);
      ++taken;
    }
  }
  return stocks;
}

class ThreeStarSearchTest : public ThreeStarPageTest {
 protected:
  // Asks the grid's data model directly, so it gives a cell's text whether or not the cell has
  // been painted. The colours, format and rich flag are required by the call and dropped.
  std::wstring Cell(int row, int column) {
    std::wstring text;
    COLORREF colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    Role<CGridCtrlUI>("grid")->GetDataModel()->GetCellData(row, column, false, text, colour, background, format, rich);
    return text;
  }
  // Looks for the whole text among those TextsOf gives for the grid; a part of a longer text does
  // not count.
  bool Drawn(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(ThreeStarSearchTest, BeforeTheDaysTheSearchSendsNoDateAndTakesTheReplysDate) {
  // With the day list failing, the page has no trade date of its own to send. The reply is dated
  // 20261216, unlike the 20261217 of the other tests, so the date the page ends up with can be
  // traced to the reply.
  ASSERT_TRUE(web_service().Script(kDayListKey, picker_test::Reply("{}", 500)));
  const stock_pick::Stocks stocks = MarketStocks(*Model(), 1);
  ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply(stocks, 20261216))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  SearchWith(page, {L"op_GMCG"});
  // Checked apart from the value because a missing field also reads as an empty string through
  // asString.
  EXPECT_TRUE(LastBody(kStocksKey)["tradeDate"].isString());
  EXPECT_EQ("", LastBody(kStocksKey)["tradeDate"].asString());
  EXPECT_EQ(20261216, page->trade_date());
  EXPECT_EQ(stocks.size(), page->filtered().size());
  EXPECT_EQ(0, Tab("stock tab"));
}

TEST_F(ThreeStarSearchTest, AReplyToAnOlderSearchIsIgnored) {
  const stock_pick::Stocks stocks = MarketStocks(*Model(), 2);
  // Two stocks from each of four boards make eight. The first four answer the older search and the
  // rest the newer one, so no code is in both and the rows shown tell which answer was used.
  const stock_pick::Stocks older(stocks.begin(), stocks.begin() + 4);
  const stock_pick::Stocks newer(stocks.begin() + 4, stocks.end());
  qrvl_testing::HttpReply held = picker_test::Reply(stock_pick::ThreeStarListReply(older, 20261217));
  // Holds the older answer back so that the newer one can overtake it.
  held.stall = std::chrono::milliseconds(1500);
  ASSERT_TRUE(web_service().Script(kStocksKey, held));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Toggle(L"op_GGZC");
  Send(L"btn_filter_search");
  // The first search must have reached the server before the second reply is scripted, so that it
  // is the one that gets the held answer. Its request id is read here too, before the next search
  // replaces it.
  ASSERT_TRUE(RunUntil([&] { return Sent(kStocksKey) == 1; }));
  const int64_t first = page->stock_request_id();
  // The held answer is looked for too, so the test knows when it has come.
  bool older_came = false;
  ui_data::WebReceiverOf<ui_data::web_answers::GetThreeFlowersStock> probe(
      ui_data::web_answers::GetThreeFlowersStock{}, [&](bool, const auto&) { older_came = true; });
  probe.Expect(first);
  ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply(newer, 20261217))));
  SearchWith(page, {L"op_GMCG"});
  // Without this wait the rows would be checked before the older answer had a chance to overwrite
  // them, and the test would pass for nothing.
  ASSERT_TRUE(RunUntil([&] { return older_came; }, 10000)) << "the older answer never came";
  PumpUntilIdle();
  std::vector<std::string> expected;
  for (const Security* s : newer) expected.push_back(s->CodeText());
  std::vector<std::string> shown = GridCodes();
  // Both lists are sorted because the grid's row order is not what is tested here.
  std::sort(expected.begin(), expected.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(expected, shown);
}

TEST_F(ThreeStarSearchTest, TheStocksWithTheirFiguresAndTheFiltersNarrowingThem) {
  // The picture's real fonts from the start, so that every cell is drawn with them.
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  // Two new listings are added so that the new-listing filter below has something to hide.
  const stock_pick::Stocks stocks = MarketStocks(*Model(), 3, 2);
  ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply(stocks, 20261217))));
  ASSERT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply(
                                                       {{"私募增持+大宗折价", "{}", "d1"}}))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(1, SavedList()->GetCount());
  // Selecting the saved item starts the search by itself; no option or search button is used.
  SavedList()->SelectItem(0);
  ASSERT_TRUE(RunUntil([&] { return GridCodes().size() == stocks.size(); })) << "no rows";
  // Each row's name, price and 1-, 3- and 5-day figures as the grid draws them once the quotes
  // have come; the price is the quote server's, through the store.
  const int rows = static_cast<int>(stocks.size());
  // Column 3 is the price, which shows "---" or nothing until a quote has come. Every row must
  // have one, and the first row's name must also have been drawn.
  ASSERT_TRUE(TickUntil([&] {
    for (int row = 0; row < rows; ++row)
      if (Cell(row, 3) == L"---" || Cell(row, 3).empty()) return false;
    return Drawn(Cell(0, 1));
  })) << "no quotes";
  // Rows are matched to stocks by code, since a row's position in the grid need not be its
  // position in the reply. An unknown code gives null.
  auto security_of = [&](int row) -> const Security* {
    const std::string code = WideToAnsi(Cell(row, 0));
    const auto it = std::find_if(stocks.begin(), stocks.end(), [&](const Security* s) { return s->CodeText() == code; });
    return it == stocks.end() ? nullptr : *it;
  };
  // Formats the stored price with two decimals, as the cell shows it. A stock that is unknown or
  // not in the store gives an empty text, which a filled price cell cannot equal.
  auto store_price = [&](int row) {
    data_center::structs::HStockHq quote;
    const Security* s = security_of(row);
    if (!s || !data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(s->market), s->CodeText(), quote))
      return std::wstring();
    return platform::FormatW(L"%.2f", quote.dNowPrice);
  };
  // The cells catch up with the store at the model's next refresh.
  EXPECT_TRUE(RunUntil([&] {
    // The store is read again on every try, so a quote that arrives during the wait moves both
    // sides of the comparison.
    for (int row = 0; row < rows; ++row)
      if (Cell(row, 3) != store_price(row)) return false;
    return true;
  })) << "the prices are not the store's";
  for (int row = 0; row < rows; ++row) {
    SCOPED_TRACE(row);
    const Security* s = security_of(row);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(Utf8ToWide(s->name), Cell(row, 1));
    // A stock listed days ago has no 3- or 5-day window yet.
    EXPECT_NE(std::wstring::npos, Cell(row, 5).find(L'%'));
    // Columns 5, 6 and 7 are the 1-, 3- and 5-day figures; a percent sign shows that a figure has
    // replaced the placeholder.
    if (!s->new_listing) {
      for (int column : {6, 7}) EXPECT_NE(std::wstring::npos, Cell(row, column).find(L'%')) << column;
    }
  }
  for (const wchar_t* text : {L"代码", L"名称", L"1日多空", L"3日多空", L"5日多空", L"行业分类"})
    EXPECT_TRUE(Drawn(text)) << WideToUtf8(text);
  EXPECT_TRUE(Drawn(Cell(0, 1)));
  EXPECT_TRUE(Drawn(Cell(0, 3)));
  EXPECT_TRUE(Drawn(Cell(0, 5)));
  // The condition is never true, so this just lets the page run on for its short limit before the
  // picture is taken.
  if (std::getenv("QRVL_TEST_PNG_DIR")) TickUntil([] { return false; }, 3);
  SavePagePng("three_star_page");

  // Stocks listed within the year go with the new-listing option; the 1-day filter then keeps
  // the positive nets only.
  std::set<std::string> young;
  // Age is counted to the pinned day and not to the real date, so the set is the same whenever the
  // test runs. A stock listed 364 days before it is young, one listed 365 days before it is not.
  for (const Security* s : stocks)
    if (DaysBetweenDateInts(s->list_date, kPinnedDay) < 365) young.insert(s->CodeText());
  // With no young stock the checks below would pass even if the filter hid nothing.
  ASSERT_FALSE(young.empty());
  Toggle(L"op_hide_cxg");
  std::vector<std::string> shown = GridCodes();
  // The count shows that no older stock was dropped, and the loop after it that no young one was
  // kept.
  EXPECT_EQ(stocks.size() - young.size(), shown.size());
  for (const std::string& code : shown) EXPECT_EQ(0u, young.count(code)) << code;
  Toggle(L"op_1day");
  const size_t narrowed = GridCodes().size();
  // Not strictly fewer: the nets come from the quotes, and all the remaining ones may be positive.
  EXPECT_LE(narrowed, shown.size());
  for (int row = 0; row < static_cast<int>(narrowed); ++row) {
    const std::wstring net = Cell(row, 5);
    // A positive net is recognised by its text: not the placeholder, no leading minus sign and not
    // zero.
    EXPECT_TRUE(net != L"---" && net[0] != L'-' && net != L"0.00%") << WideToUtf8(net);
  }
  // The page's own filtered list must agree with the rows the grid shows.
  EXPECT_EQ(narrowed, page->filtered().size());
}

// Only the money-flow filters refilter on a quote answer. The store's finance record of a
// shown stock is moved to a listing of today: a refilter drops it, a list that does not
// follow the quotes keeps it.
TEST_F(ThreeStarSearchTest, OnlyTheMoneyFlowFiltersFollowLiveQuotes) {
  // Both cases hide new listings, so both would drop the stock on a refilter. They differ in the
  // 5-day net, the one filter here that depends on quotes.
  const stock_pick::Stocks stocks = MarketStocks(*Model(), 3);
  ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply(stocks, 20261217))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  SearchWith(page, {L"op_GGZC"});
  struct Case {
    const char* name;
    std::vector<const wchar_t*> filters;
    bool follows;
  } cases[] = {{"new listings only", {L"op_hide_cxg"}, false}, {"new listings and the 5-day net", {L"op_hide_cxg", L"op_5day"}, true}};
  SYSTEMTIME today{};
  GetLocalTime(&today);
  // Dates are plain numbers in year, month, day order: 17 December 2026 becomes 20260000 + 1200 +
  // 17 = 20261217.
  const int32_t listed_today = today.wYear * 10000 + today.wMonth * 100 + today.wDay;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Toggle flips an option, so only the selected ones are toggled. Each case then starts with
    // every filter off.
    for (const wchar_t* f : {L"op_1day", L"op_3day", L"op_5day", L"op_hide_kcb", L"op_hide_cyb", L"op_hide_cxg"})
      if (Option(f)->IsSelected()) Toggle(f);
    for (const wchar_t* f : c.filters) Toggle(f);
    ASSERT_FALSE(page->filtered().empty());
    // A copy, because the filtered list it comes from may be rebuilt while the test still needs
    // the stock's market and code.
    const data_center::structs::StkInfo victim = page->filtered().front();
    auto* model = dynamic_cast<GridModelStockThreeStart*>(Role<CGridCtrlUI>("grid")->GetDataModel());
    ASSERT_NE(nullptr, model);
    data_center::CWDataItem finance;
    data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
    // The present record is read first so that the listing date is the one figure that changes.
    // Market and code are then set by hand, so the record names the stock whatever the read filled
    // in.
    store->GetCWData(victim.market, victim.code, finance);
    finance.shtMarket = victim.market;
    finance.sCode = victim.code;
    finance.iListDate = listed_today;
    store->UpdateCWInfo(victim.market, std::vector<data_center::CWDataItem>{finance});
    int answers = 0;
    // The address of the counter serves as the handler's key, and Remove needs the same one.
    model->OnQuoteData.Add(&answers, [&](void*) {
      ++answers;
      return true;
    });
    // When the second answer arrives, the first has been through all its handlers, so a refilter
    // it caused has already been done.
    ASSERT_TRUE(TickUntil([&] { return answers >= 2; })) << "no full-market answer";
    const std::vector<std::string> shown = GridCodes();
    // The stock must be gone exactly when the case follows the quotes.
    EXPECT_EQ(c.follows, std::find(shown.begin(), shown.end(), victim.code) == shown.end());
    // The rows changed in place: the grid still holds the model it had.
    EXPECT_EQ(model, Role<CGridCtrlUI>("grid")->GetDataModel());
    // The handler refers to a local counter, so it must be taken off before the pass ends.
    model->OnQuoteData.Remove(&answers);
    // An old listing date lets the same stock pass the new-listing filter again in the next case.
    finance.iListDate = 20000104;
    store->UpdateCWInfo(victim.market, std::vector<data_center::CWDataItem>{finance});
  }
}

// Records the single-stock views the grid opens.
class OpenedViews : public shell_test::NullPageTagHandler {
 public:
  // Written as market, colon, code, space, name, the same form in which the test builds its
  // expected text.
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t, int, uint16_t,
                       global::ZBConfigs) override {
    opened.push_back(std::to_string(market) + ":" + WideToUtf8(code) + " " + WideToUtf8(name));
  }
  // Takes over the command and keeps it for as long as this object lives. The value returned is
  // the number of commands so far, so the first gets 1.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    commands.push_back(std::move(command));
    return static_cast<int32_t>(commands.size());
  }
  std::vector<std::string> opened;
  std::vector<std::unique_ptr<SingleDetailPanelEnterBase>> commands;
};

// Enter and double click open the row's stock with the name the row shows.
TEST_F(ThreeStarSearchTest, EnterAndDoubleClickOpenTheRowsStockWithItsName) {
  const stock_pick::Stocks stocks = MarketStocks(*Model(), 1);
  ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply(stocks, 20261217))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  SearchWith(page, {L"op_GGZC"});
  ASSERT_EQ(stocks.size(), GridCodes().size());
  // The paging object and the recorder live on this test's stack. Both are registered for the
  // grid's use and must be unregistered before the test returns.
  DetailPaging paging;
  SetGridDetailPaging(&paging);
  OpenedViews views;
  global::IPageTagHandler* main = FindPageTagHandler(window());
  RegisterPageTagHandler(window(), &views);
  auto* grid = Role<CGridCtrlUI>("grid");
  // The cast is unchecked and relies on the grid keeping an HQRowIndex as each row's user data.
  const auto row = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(0));
  ASSERT_TRUE(row && !row->name.empty());
  const std::string expected = std::to_string(row->market) + ":" + WideToUtf8(row->code) + " " + WideToUtf8(row->name);
  for (const wchar_t* type : {L"notify_grid_vk_return", L"notify_grid_db_click"}) {
    SCOPED_TRACE(WideToUtf8(type));
    // Cleared for each notification, so each must open the stock by itself and exactly once.
    views.opened.clear();
    grid->GetManager()->SendNotify(grid, type, 0, 0, false);
    EXPECT_EQ(std::vector<std::string>{expected}, views.opened);
  }
  // Puts back the handler found earlier, so that the window does not keep a pointer to the local
  // recorder.
  RegisterPageTagHandler(window(), main);
  SetGridDetailPaging(nullptr);
}

TEST_F(ThreeStarSearchTest, ElevenSecondsShownAreReportedOnceUnderItsKey) {
  ASSERT_NE(nullptr, Open());
  // The test moves its own clock instead of waiting; 11 seconds become the 11000 milliseconds
  // expected in the report.
  now_ += 11;
  // Going to another page ends the time this one is shown, and that is what sends the report.
  ASSERT_NE(nullptr, OpenPage(1));
  ASSERT_TRUE(RunUntil([&] { return Sent(kDurationKey) > 0; })) << "no report";
  // Gives a second report time to turn up before exactly one is required.
  PumpUntilIdle();
  const auto requests = web_service().RequestsFor(kDurationKey);
  ASSERT_EQ(1u, requests.size());
  const Json::Value info = Parse(requests[0].body)["eventInfo"];
  EXPECT_EQ("clvr", info["moduleCode"].asString());
  EXPECT_EQ("clvr", info["eventPage"].asString());
  EXPECT_EQ(11000, info["timeCost"].asInt64());
}

TEST_F(ThreeStarSearchTest, TheExplanationLinkOpensOnlyWebLinks) {
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  shell_test::StandInOpener opener;
  // Each reply is waited for before the next ask: when the web link has opened, the file link
  // had been handled and opened nothing.
  for (const std::string link : {"file:///etc/passwd", "https://help.invalid/three-star"}) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(web_service().Script(kExplainKey, picker_test::Reply(R"({"status":"1","data":[{"link":")" + link + R"("}]})")));
    Send(L"threeflower_btn_jump2detail");
    bool replied = false;
    // The link is compared as well, so the flag is set only by a good reply carrying this pass's
    // link.
    ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> probe(
        ui_data::web_answers::GetFunctionExplainInfo{}, [&](bool ok, const auto& reply) { replied = ok && reply.link == link; });
    // The id is read after the click, when it belongs to the request just made.
    probe.Expect(page->explain_request_id());
    ASSERT_TRUE(RunUntil([&] { return replied; })) << "no reply";
    PumpUntilIdle();
    EXPECT_NE(std::string::npos, web_service().RequestsFor(kExplainKey).back().target.find("PCCLVR"));
  }
  ASSERT_TRUE(RunUntil([&] { return !opener.Opened().empty(); })) << "opened nothing";
  // The full list is compared, so the file link would show up here if it had been opened.
  EXPECT_EQ(std::vector<std::string>{"https://help.invalid/three-star"}, opener.Opened());
}

}  // namespace
}  // namespace three_star_test
