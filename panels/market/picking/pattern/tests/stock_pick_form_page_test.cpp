// The chart-pattern picker on the page fixture against the local web and quote servers: the
// chain from the day list to the first tile's securities, the tiles, the stock list's locks,
// the failures and their retries, the chart of a chosen row, the hand-over to the visual page
// and what the user sees. The web service's recorded queries are the oracle of what was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/tests/kline_chart_peer.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/kline_form_names.h"
#include "panels/market/picking/common/tests/picker_test_replies.h"
#include "panels/market/picking/pattern/stock_pick_form_page.h"
#include "panels/market/picking/visual/stock_pick_visual_page.h"
#include "platform/gdi.h"
#include "platform/respack/string_bundle.h"
#include "shell/ui_data/web_kinds.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "webapi/web_records.h"

namespace picking_pattern_test {
namespace {

using picking_pattern::MarketHuShenToolStockPickFormPanel;
using data_center::structs::StkInfo;
namespace market = qrvl_testing::market;
namespace stock_pick = qrvl_testing::web::stock_pick;
using picker_test::Listed;
using picker_test::Reply;

// The same keys script the server's replies and count the recorded requests, so a test can read
// back what the page asked for under the key it scripted.
constexpr const char kDayListKey[] = "IDR_URL_GET_SEARCHSERVER_DATE_LIST";
constexpr const char kStatKey[] = "IDR_URL_GET_SHAPE_GROUP_STAT";
constexpr const char kStocksKey[] = "IDR_URL_GET_SHAPE_STOCK_LIST";
// It heads the scripted day list and dates the statistics reply, so a request carrying
// tradedate=20261218 proves the page took the newest of the three days.
constexpr int32_t kNewestDay = 20261218;

const std::vector<market::Security>& Securities() {
  // The last number is written without leading zeros: 1 with market 0 appears on the page as code
  // 000001. The first test expects the hand-over list in this same order.
  static const std::vector<market::Security> rows = {Listed(100600000, 1, 600000), Listed(200000001, 0, 1),
                                                      Listed(100600519, 1, 600519)};
  return rows;
}

qrvl_testing::HttpReply StocksReply() {
  stock_pick::Stocks stocks;
  // Only pointers are collected, which is sound because the rows live in a function static and
  // outlast every reply built from them.
  for (const market::Security& s : Securities()) stocks.push_back(&s);
  return Reply(stock_pick::ShapeStockListReply(stocks));
}

// "id-start-end" entries as the service writes them, with real days.
qrvl_testing::HttpReply SpanReply(const std::string& entries) {
  // The JSON is put together by hand so that a test picks the days itself. The entry
  // 200000001-20261101-20261110, for example, becomes a row for 000001 whose span the chart marks
  // from 202611010000 to 202611100000.
  return Reply("{\"status\":1,\"message\":\"OK\",\"data\":{\"stockIds\":\"" + entries + "\"}}");
}

// 长锤头 (1002, tile 0) with 5 securities, 早晨之星 (1008) with 3, 三内升 (1127) with none.
qrvl_testing::HttpReply StatReply() {
  // Of the numbers after a name, the first is the form type that the list request repeats and the
  // second the count on the tile: 2 and 5 put 5 on tile 1002 and ask for formtype=2. The third
  // pattern counts zero on purpose, which differs from a pattern the reply leaves out.
  return Reply(stock_pick::ShapeGroupStatReply({{"\xE9\x95\xBF\xE9\x94\xA4\xE5\xA4\xB4", 2, 5, 1},
                                                {"\xE6\x97\xA9\xE6\x99\xA8\xE4\xB9\x8B\xE6\x98\x9F", 8, 3, 1},
                                                {"\xE4\xB8\x89\xE5\x86\x85\xE5\x8D\x87", 27, 0, 1}},
                                               kNewestDay));
}

class StockPickFormTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The replies are in place before Open, because the page runs the whole chain by itself once
    // it is opened. A scripted reply serves repeated requests until a test scripts another for the
    // same key.
    ASSERT_TRUE(web_service().Script(kDayListKey, Reply(stock_pick::DayListReply({kNewestDay, 20261217, 20261216}))));
    ASSERT_TRUE(web_service().Script(kStatKey, StatReply()));
    ASSERT_TRUE(web_service().Script(kStocksKey, StocksReply()));
  }
  // The page once the first tile's securities have come (or its failure).
  MarketHuShenToolStockPickFormPanel* Open() {
    // A page that is missing or of another type gives null here, as does a wait that fails, so
    // each test asserts the result before using it.
    auto* page = dynamic_cast<MarketHuShenToolStockPickFormPanel*>(OpenPage(MarketHuShenToolStockPickFormPanel::kType));
    if (!page) return nullptr;
    // The request count is needed as well as the settled state: a page that has not asked yet may
    // already look settled, and the wait would end too early.
    if (!RunUntil([&] { return Sent(kStocksKey) >= 1 && ListSettled(page); })) return nullptr;
    return page;
  }
  // The count grows through the whole test, so callers note it before an action and compare
  // afterwards instead of expecting a fixed number.
  size_t Sent(const char* key) { return web_service().RequestsFor(key).size(); }
  // Needs at least one recorded request under the key, since back() on an empty list is undefined;
  // callers have waited for one first.
  std::string LastTarget(const char* key) { return web_service().RequestsFor(key).back().target; }
  static bool ListSettled(MarketHuShenToolStockPickFormPanel* page) {
    // Tab 1 shows while a list is out. The other pages count as settled, namely 0 for the list, 2
    // for no data and 3 for a failure, so callers still have to check which one came.
    return page->stock_tab()->GetCurSel() != 1 && page->date_picker()->IsEnabled();
  }
  // Waits for one more stock list request than |before| and its answer.
  bool ListAnswered(MarketHuShenToolStockPickFormPanel* page, size_t before) {
    return RunUntil([&] { return Sent(kStocksKey) > before && ListSettled(page); });
  }
  // The lookup starts at the current page each time, so after a page switch the same name is
  // searched in the new page.
  DuiLib::CControlUI* Control(const wchar_t* name) { return Page()->GetManager()->FindSubControlByName(Page(), name); }
  DuiLib::CControlUI* Tile(int number) { return Control((std::wstring(picking_pattern::kTilePrefix) + std::to_wstring(number)).c_str()); }
  DuiLib::CControlUI* InTile(int number, const wchar_t* name) {
    // The search is limited to one tile because the tiles share the names of their inner controls;
    // a search from the page could return another tile's msg_num.
    return Page()->GetManager()->FindSubControlByName(Tile(number), name);
  }
  DuiLib::COptionUI* TileOption(int number) { return dynamic_cast<DuiLib::COptionUI*>(InTile(number, L"form_kline_op")); }
  // The last argument makes the notification synchronous: the page's handlers have run when Click
  // returns. It goes straight to the handlers, so a hidden button can be clicked too.
  void Click(const wchar_t* name) { Page()->GetManager()->SendNotify(Control(name), DUI_MSGTYPE_CLICK, 0, 0, false); }
  std::wstring Text(const wchar_t* name) { return Control(name)->GetText().GetData(); }
  // The row of |code| in the grid, or -1.
  static int RowOf(MarketHuShenToolStockPickFormPanel* page, const std::string& code) {
    GridListDataModel* model = page->grid()->GetDataModel();
    // Without a model the loop is skipped and the result is -1. The market is not compared, so the
    // first row with the code wins.
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const std::shared_ptr<void> data = page->grid()->GetRowUserData(row);
      if (data && static_cast<const data_web_signal::ShapeStockItem*>(data.get())->code == code) return row;
    }
    return -1;
  }
  static std::wstring ChartCode(CKLineChartPanelUI* chart) {
    // GetStock fills both values; the market is needed for the call and then dropped.
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    return code;
  }

  // As a fixture member the registration exists before SetUp and through the test body, so
  // OpenPage can create the page by its type.
  page_kit::ScopedPageRegistration pattern_{MarketHuShenToolStockPickFormPanel::kType,
                                            page_kit::KitPageCreator<MarketHuShenToolStockPickFormPanel>()};
};

TEST_F(StockPickFormTest, TheNewestDaysStatisticsChooseTheFirstTileAndListItsSecurities) {
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_NE(std::string::npos, LastTarget(kStatKey).find("tradedate=20261218")) << LastTarget(kStatKey);
  EXPECT_NE(std::string::npos, LastTarget(kStocksKey).find("tradedate=20261218&formtype=2")) << LastTarget(kStocksKey);
  EXPECT_EQ(0, page->form_tab()->GetCurSel());
  EXPECT_EQ(0, page->stock_tab()->GetCurSel());
  EXPECT_TRUE(TileOption(1002)->IsSelected());
  EXPECT_EQ(page->tiles()->GetItemAt(0), Tile(1002)) << "the layout's first tile is another";

  // Counts on the tiles the statistics name, none on the others; every tile shows its picture.
  struct TileCase {
    int number;
    bool counted;
    const wchar_t* count;
  } tiles[] = {{1002, true, L"5"}, {1008, true, L"3"}, {1127, true, L"0"}, {1003, false, L""}};
  // Tile 1127 shows a visible 0 because the statistics name it, while 1003 is not named and hides
  // both the box and the number; its empty count is not compared.
  for (const TileCase& c : tiles) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.counted, InTile(c.number, L"mas_box")->IsVisible());
    EXPECT_EQ(c.counted, InTile(c.number, L"msg_num")->IsVisible());
    if (c.counted) {
      EXPECT_EQ(c.count, std::wstring(InTile(c.number, L"msg_num")->GetText().GetData()));
    }
    EXPECT_EQ(L"res\\tool\\form\\" + std::to_wstring(c.number) + L".png",
              std::wstring(TileOption(c.number)->GetBkImage()));
  }
  EXPECT_EQ(L"长锤头", Text(L"form_name_big"));
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_KLINE_FORM_BRIEF_1002"), Text(L"form_brief"));
  EXPECT_EQ(L"res\\tool\\form\\l_1002.png", std::wstring(Control(L"form_kline_big")->GetBkImage()));
  EXPECT_EQ(3, page->grid()->GetDataModel()->GetRowCount());
  EXPECT_EQ((std::vector<StkInfo>{{1, "600000"}, {0, "000001"}, {1, "600519"}}), page->hand_over_list());
  // Enabling and showing are separate: a filled list enables the button even while it stays
  // hidden.
  EXPECT_TRUE(Control(L"import_pick_visual_btn")->IsEnabled());
  EXPECT_FALSE(Control(L"import_pick_visual_btn")->IsVisible());

  // A second statistics reply (the retry's) finds tile 0 current and still reloads its list.
  const size_t before = Sent(kStocksKey);
  Click(L"retry_load");
  ASSERT_TRUE(ListAnswered(page, before));
  EXPECT_NE(std::string::npos, LastTarget(kStocksKey).find("formtype=2")) << LastTarget(kStocksKey);
  EXPECT_TRUE(TileOption(1002)->IsSelected());
}

TEST_F(StockPickFormTest, AChosenTileListsItsSecuritiesOnlyWhenTheStatisticsCountSome) {
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  struct Case {
    int number;
    const wchar_t* name;
    const char* form_type;  // null: nothing is asked, the no-data page shows
  } cases[] = {
      {1008, L"早晨之星", "formtype=8"},
      {1005, L"吊颈", nullptr},    // not in the statistics
      {1127, L"三内升", nullptr},  // counted, with no security
      {1002, L"长锤头", "formtype=2"},
  };
  // The cases run on one page and build on each other. 1002 comes last because it is selected from
  // the start, and selecting a selected option again changes nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const size_t before = Sent(kStocksKey);
    TileOption(c.number)->Selected(true);
    if (c.form_type) {
      ASSERT_TRUE(ListAnswered(page, before));
      EXPECT_NE(std::string::npos, LastTarget(kStocksKey).find(c.form_type)) << LastTarget(kStocksKey);
      EXPECT_EQ(0, page->stock_tab()->GetCurSel());
    } else {
      // Pending work gets its chance to run first, so that a request sent late would still show up
      // in the count.
      Settle();
      EXPECT_EQ(before, Sent(kStocksKey));
      EXPECT_EQ(2, page->stock_tab()->GetCurSel());
      EXPECT_FALSE(Control(L"import_pick_visual_btn")->IsEnabled());
    }
    EXPECT_EQ(c.name, Text(L"form_name_big"));
    // The number is looked up from the displayed name, which ties name, picture and brief
    // together: 长锤头 gives 1002 and so l_1002.png.
    const int number = picking::GetKLineFormNameMap().GetKLineFormType(c.name);
    EXPECT_EQ(L"res\\tool\\form\\l_" + std::to_wstring(number) + L".png",
              std::wstring(Control(L"form_kline_big")->GetBkImage()));
    EXPECT_EQ(StringBundle::GetText((L"IDR_TEXT_KLINE_FORM_BRIEF_" + std::to_wstring(number)).c_str()),
              Text(L"form_brief"));
  }
}

TEST_F(StockPickFormTest, WhileAListIsOutTheDayAndTheTilesStayLockedAgainstAForeignReply) {
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const size_t before = Sent(kStocksKey);
  TileOption(1008)->Selected(true);
  // The locks are checked straight after the selection, before the test waits for the answer that
  // releases them.
  EXPECT_FALSE(page->date_picker()->IsEnabled());
  EXPECT_FALSE(page->date_picker()->IsMouseEnabled());
  EXPECT_FALSE(page->tiles()->IsEnabled());
  EXPECT_EQ(1, page->stock_tab()->GetCurSel());
  EXPECT_FALSE(Control(L"import_pick_visual_btn")->IsEnabled());

  data_web_signal::GetShapeStockListRsp foreign;
  // The shifted id cannot match the request the page is waiting for, and 600036 is in none of the
  // scripted rows, so its appearance would show that the reply was accepted.
  foreign.id = page->stock_request_id() + 1000;
  foreign.stockIds.push_back({"600036", 1, 20261201, 20261205});
  ui_data::AnnounceWeb<ui_data::web_answers::GetShapeStockList>(1, foreign);
  EXPECT_FALSE(page->date_picker()->IsEnabled());
  EXPECT_FALSE(page->tiles()->IsEnabled());

  ASSERT_TRUE(ListAnswered(page, before));
  EXPECT_TRUE(page->tiles()->IsEnabled());
  EXPECT_TRUE(page->date_picker()->IsMouseEnabled());
  EXPECT_EQ(-1, RowOf(page, "600036")) << "the foreign reply's row was shown";
  EXPECT_EQ(3, page->grid()->GetDataModel()->GetRowCount());
}

TEST_F(StockPickFormTest, AFailureShowsItsTabsFailedPageAndItsRetryRepeatsItsOwnRequest) {
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  struct Case {
    const char* key;
    const wchar_t* retry;
    const char* repeated;  // what the repeated request names
  } cases[] = {
      {kStatKey, L"retry_load", "tradedate=20261218"},
      {kStocksKey, L"stock_retry_load", "tradedate=20261218&formtype=2"},
  };
  // The statistics go first and are repaired before the list case starts, as that case needs the
  // first tile's list to be available again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(web_service().Script(c.key, Reply("{}", 500)));
    // Comparing through std::string compares the characters and not the two pointers.
    const bool stats = c.key == std::string(kStatKey);
    DuiLib::CTabLayoutUI* tab = stats ? page->form_tab() : page->stock_tab();
    size_t before = Sent(c.key);
    Click(c.retry);
    ASSERT_TRUE(RunUntil([&] { return Sent(c.key) > before && tab->GetCurSel() == 3; }));
    EXPECT_NE(std::string::npos, LastTarget(c.key).find(c.repeated)) << LastTarget(c.key);
    if (!stats) {
      EXPECT_FALSE(Control(L"import_pick_visual_btn")->IsEnabled());
    }
    EXPECT_TRUE(page->tiles()->IsEnabled()) << "a failed list left the tiles locked";

    ASSERT_TRUE(web_service().Script(c.key, stats ? StatReply() : StocksReply()));
    // The count is read again so that the failed request is not taken for the repeated one.
    before = Sent(c.key);
    Click(c.retry);
    ASSERT_TRUE(RunUntil([&] { return Sent(c.key) > before && tab->GetCurSel() == 0; }));
    EXPECT_NE(std::string::npos, LastTarget(c.key).find(c.repeated)) << LastTarget(c.key);
    // Good statistics set off a list request of their own. Its answer is awaited here so that it
    // does not run into the next case, which scripts the list to fail.
    ASSERT_TRUE(RunUntil([&] { return ListSettled(page); }));
  }
}

TEST_F(StockPickFormTest, AChosenRowShowsItsDailyChartWithThePatternsSpanAlsoWhenShownBefore) {
  ASSERT_TRUE(web_service().Script(kStocksKey, SpanReply("100600000-20261201-20261204,200000001-20261120-20261127")));
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->chart());
  struct Case {
    const char* list;  // the chosen tile's securities
    int tile;
    const char* code;
    // Marks are the day followed by four zeros for the time, so 20261201 becomes 202612010000.
    int64_t start, end;
  } cases[] = {
      {nullptr, 0, "600000", 202612010000LL, 202612040000LL},
      {nullptr, 0, "000001", 202611200000LL, 202611270000LL},
      // Another pattern of the same security, shown before: the chart loads it again with its span.
      {"200000001-20261101-20261110", 1008, "000001", 202611010000LL, 202611100000LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    if (c.list) {
      ASSERT_TRUE(web_service().Script(kStocksKey, SpanReply(c.list)));
      const size_t before = Sent(kStocksKey);
      TileOption(c.tile)->Selected(true);
      ASSERT_TRUE(ListAnswered(page, before));
    }
    const int row = RowOf(page, c.code);
    ASSERT_GE(row, 0);
    KLineChartTestPeer peer(*page->chart());
    // Clearing the old mark and code keeps leftovers of the previous row from satisfying the
    // checks below; the third case shows the same code as the second.
    peer.m_nMarkStartKey = 0;
    peer.m_strCode.clear();
    page->grid()->SeleteRowFocus(row);
    ASSERT_TRUE(RunUntil([&] { return peer.m_nMarkStartKey == c.start; })) << "the span was not marked";
    EXPECT_EQ(c.end, peer.m_nMarkEndKey);
    EXPECT_FALSE(peer.m_bMarkRange);
    EXPECT_EQ(Utf8ToWide(c.code), ChartCode(page->chart())) << "the chart did not take the security";
  }
}

TEST_F(StockPickFormTest, TheTilesTheLayoutHoldsAreHiddenOrHeightenedByNumberAndNamedForTheirOwn) {
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Hidden tiles stay in the layout and can still be found, so visibility and height are checked
  // on them as well.
  struct Case {
    int number;
    bool visible;
    int height;
  } cases[] = {{1001, false, 112}, {1008, true, 137}, {1127, true, 137}, {1002, true, 112}, {4004, false, 112}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_NE(nullptr, Tile(c.number));
    EXPECT_EQ(c.visible, Tile(c.number)->IsVisible());
    EXPECT_EQ(c.height, Tile(c.number)->GetFixedHeight());
  }
  int visible = 0;
  for (int i = 0; i < page->tiles()->GetCount(); ++i) {
    DuiLib::CControlUI* tile = page->tiles()->GetItemAt(i);
    if (!tile->IsVisible()) continue;
    ++visible;
    const std::wstring name = tile->GetName().GetData();
    const std::wstring shown = Page()->GetManager()->FindSubControlByName(tile, L"form_name")->GetText().GetData();
    // The form type of the shown text has to lead back to the tile's own name: a tile showing 长锤头
    // must carry the prefix followed by 1002.
    EXPECT_EQ(name, picking_pattern::kTilePrefix + std::to_wstring(picking::GetKLineFormNameMap().GetKLineFormType(shown)))
        << WideToUtf8(shown);
  }
  // Guards against an empty pass, since the loop checks nothing if no tile is visible.
  EXPECT_GT(visible, 0);
}

TEST_F(StockPickFormTest, TheImportButtonHandsTheListToTheVisualPageAfterItsClickReturned) {
  // Registered for this test alone, and before the click, because the switch needs a creator for
  // the visual page's type.
  page_kit::ScopedPageRegistration visual(picking_visual::MarketHuShenStockPickVisualPanel::kType,
                                          page_kit::KitPageCreator<picking_visual::MarketHuShenStockPickVisualPanel>());
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Copied before the click, as the old page may be gone once the switch is done. From then on its
  // pointer is compared but not dereferenced.
  const std::vector<StkInfo> list = page->hand_over_list();
  ASSERT_EQ(3u, list.size());
  Click(L"import_pick_visual_btn");
  EXPECT_EQ(page, Page()) << "the page switched inside the click";
  ASSERT_TRUE(RunUntil([&] { return Page() != page; }));
  auto* visual_page = dynamic_cast<picking_visual::MarketHuShenStockPickVisualPanel*>(Page());
  ASSERT_NE(nullptr, visual_page);
  EXPECT_EQ(list, visual_page->stocks());
  EXPECT_TRUE(visual_page->push_pending());
}

TEST_F(StockPickFormTest, TheUserSeesTheCountedTilesAndTheListWithTheQuoteServersPrices) {
  // Real fonts for a picture only: their caches would read as leaks otherwise.
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  MarketHuShenToolStockPickFormPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::vector<std::wstring> tiles = TextsOf("tiles");
  for (const wchar_t* text : {L"长锤头", L"5", L"早晨之星", L"3", L"三内升"}) {
    EXPECT_NE(tiles.end(), std::find(tiles.begin(), tiles.end(), text)) << WideToUtf8(text);
  }
  // The search compares whole texts, so the visible 长锤头 does not count as a match for 锤头.
  EXPECT_EQ(tiles.end(), std::find(tiles.begin(), tiles.end(), L"锤头")) << "a hidden tile was drawn";
  // The names and the latest prices fill in from the live quotes.
  std::wstring price;
  ASSERT_TRUE(TickUntil([&] {
    // The quote is read anew on each attempt because a live price can move between ticks. Until a
    // positive price has come there is nothing to compare.
    data_center::structs::HStockHq quote;
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(0, "000001", quote) || quote.dNowPrice <= 0)
      return false;
    wchar_t text[32];
    // Two decimals, to match the text in the grid: a price of 10.5 is searched as 10.50. The copy
    // outside the lambda lets the failure message name the last price tried.
    std::swprintf(text, 32, L"%0.2f", quote.dNowPrice);
    price = text;
    const std::vector<std::wstring> grid = TextsOf("grid");
    return std::find(grid.begin(), grid.end(), L"平安银行") != grid.end() &&
           std::find(grid.begin(), grid.end(), price) != grid.end();
  })) << "the grid shows no name or price of 000001 (" << WideToUtf8(price) << ")";
  page->grid()->SeleteRowFocus(RowOf(page, "000001"));
  ASSERT_TRUE(TickUntil([&] { return page->chart()->ShowBarCount() > 0; }, 20)) << "the daily chart drew no bar";
  SavePagePng("stock_pick_form");
}

}  // namespace
}  // namespace picking_pattern_test
