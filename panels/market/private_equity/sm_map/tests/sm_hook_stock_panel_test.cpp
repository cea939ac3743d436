// The hooked-stock page inside page 68 on the page fixture, against the whole seeded market: the
// private-placement file the web service publishes behind its stamp, the store's quotes that
// choose the rows, the selected stock's top holders from the service, the import into the
// visual stock picking and the retry of a failed download.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "platform/gdi.h"
#include "panels/market/private_equity/sm_map/hook_stock_rows.h"
#include "panels/market/private_equity/sm_map/sm_hook_stock_panel.h"
#include "panels/market/private_equity/sm_map/sm_map_panel.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/stat_files.h"
#include "testing/web_server/stat_publish.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/tests/msg_box_recorder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "webapi/web_signal_hubs.h"

namespace private_equity {
namespace {

namespace web = qrvl_testing::web;

constexpr const char kHoldersKey[] = "IDR_URL_GET_SM_STOCK_TOP10_HOLDERS";
constexpr const char kTimePath[] = "/simu/Simu_New_Query_Date.xml";

// Takes the place of the window's page tag handler and keeps what each import hands over. The two
// vectors grow together, so handed[i] and texts[i] belong to the same call.
class HandOverRecorder : public shell_test::NullPageTagHandler {
 public:
  void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& text) override {
    handed.push_back(stocks);
    texts.push_back(text);
  }
  std::vector<std::vector<data_center::structs::StkInfo>> handed;
  std::vector<std::string> texts;
};

// Each test opens page 68 through Create or Open, reads the hook page by its control roles, and
// counts the requests that reached the fake web service. Page 68 is registered by a member, so the
// registration lasts as long as the fixture. Open waits for rows; tests that expect none, or that
// hold the quotes or files back, use Create and do their own waiting.
class SmHookStockPanelTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  void TearDown() override {
    // Puts back the handler that Create replaced, before the base takes its parts down. It is null
    // when Create did not get as far as the swap, and then there is nothing to restore.
    if (window() && main_handler_) RegisterPageTagHandler(window(), main_handler_);
    SeededMarketPageFixture::TearDown();
  }

  // The path follows the seeded market's trade date, so it names the very file the web service
  // offers. Tests use it to replace the content, to make the download fail and to count the
  // fetches.
  std::string DataPath() const { return "/simu/" + web::StatTradeDate(Model().get()) + "/beddStock.xml.gz"; }

  // Page 68 opened, as the navigation item "menu_zzgj_smdt" opens it with |by_menu|, its hook
  // option chosen; the rows may still be on the way.
  MarketSmHookStockPanel* Create(bool by_menu = false) {
    MarketHushenToolSmMapPanel* map = nullptr;
    if (by_menu) {
      if (!OpenMainWindow()) return nullptr;
      panel()->OnMenuItem(L"menu_zzgj_smdt", L"");
      Settle();
      EXPECT_EQ(MarketHushenToolSmMapPanel::kType, CurrentPage());
      map = dynamic_cast<MarketHushenToolSmMapPanel*>(Page());
    } else {
      map = dynamic_cast<MarketHushenToolSmMapPanel*>(OpenPage(MarketHushenToolSmMapPanel::kType));
    }
    if (!map) return nullptr;
    auto* option = dynamic_cast<DuiLib::COptionUI*>(map->GetManager()->FindSubControlByName(map, L"option_sm_hook_pool"));
    if (!option) return nullptr;
    // Selecting the option sends the notice that page 68 answers by making the hook page, so
    // GetPanelByType can find it a few lines further down.
    option->Selected(true);
    // The current handler is saved before the recorder replaces it; the other way round, TearDown
    // would restore the recorder itself.
    main_handler_ = FindPageTagHandler(window());
    RegisterPageTagHandler(window(), &handler_);
    return dynamic_cast<MarketSmHookStockPanel*>(map->GetPanelByType(MarketHushenToolSmMapPanel::kHookType));
  }
  // The same once the rows are shown.
  MarketSmHookStockPanel* Open(bool by_menu = false) {
    MarketSmHookStockPanel* page = Create(by_menu);
    if (!page || !TickUntil([&] { return Rows(page) > 0; }, 20)) return nullptr;
    return page;
  }
  template <class T = DuiLib::CControlUI>
  static T* Of(MarketSmHookStockPanel* page, const char* role) {
    // Null both when the role has no control and when the control is of another class, so a
    // changed layout shows up as a failed check.
    return dynamic_cast<T*>(page->ControlOfRole(role));
  }
  static std::wstring TextOf(MarketSmHookStockPanel* page, const char* role) {
    DuiLib::CControlUI* c = Of(page, role);
    // The marker differs from any text the tests expect, so a missing control fails the comparison
    // with a readable message.
    return c ? std::wstring(c->GetText().GetData()) : L"<missing>";
  }
  static int TabOf(MarketSmHookStockPanel* page) {
    auto* tab = Of<DuiLib::CTabLayoutUI>(page, "tab");
    // In these tests 0 is the loaded view and 3 the view of a failed load; -1 means the tab itself
    // was not found.
    return tab ? tab->GetCurSel() : -1;
  }
  static GridListDataModel* GridOf(MarketSmHookStockPanel* page) {
    auto* grid = Of<CGridCtrlUI>(page, "grid");
    return grid ? grid->GetDataModel() : nullptr;
  }
  static int Rows(MarketSmHookStockPanel* page) { return GridOf(page) ? GridOf(page)->GetRowCount() : 0; }
  static std::shared_ptr<HQSmHookStockRowIndex> RowAt(MarketSmHookStockPanel* page, int row) {
    // An unchecked cast: it holds only because this grid's rows carry HQSmHookStockRowIndex. The
    // caller keeps |row| below Rows(page).
    return std::static_pointer_cast<HQSmHookStockRowIndex>(Of<CGridCtrlUI>(page, "grid")->GetRowUserData(row));
  }
  // A set, because the grid may re-sort its rows as quotes arrive: comparing two sets tells
  // whether the choice of stocks changed, whatever their order.
  static std::set<std::wstring> Codes(MarketSmHookStockPanel* page) {
    std::set<std::wstring> out;
    for (int r = 0; r < Rows(page); ++r) out.insert(RowAt(page, r)->code);
    return out;
  }
  // The text as the model formats it; the colours and format are asked for only because the call
  // fills them too. Column 3 is the latest price.
  static std::wstring Cell(MarketSmHookStockPanel* page, int row, int column) {
    std::wstring text;
    COLORREF colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    GridOf(page)->GetCellData(row, column, false, text, colour, background, format, rich);
    return text;
  }
  // One entry for each list item, in list order, taken from the item's child control named
  // |label|. An item lacking that child still gives an entry, so the positions stay matched to the
  // holders.
  static std::vector<std::wstring> HolderTexts(MarketSmHookStockPanel* page, const wchar_t* label) {
    std::vector<std::wstring> out;
    auto* list = Of<DuiLib::CListUI>(page, "list");
    for (int i = 0; list && i < list->GetCount(); ++i) {
      DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(list->GetItemAt(i), label);
      out.push_back(c ? c->GetText().GetData() : L"<missing>");
    }
    return out;
  }
  // Tells the two forms of the pie apart: slices of a filled view are holder counts, so ten
  // holders sum to 10, while the empty form sums to 100.
  static double PieSum(MarketSmHookStockPanel* page) {
    double sum = 0;
    for (const CChartPieUI::PieItem& item : Of<CChartPieUI>(page, "pie")->Items()) sum += item.value;
    return sum;
  }
  size_t HolderRequests() { return web_service().RequestsFor(kHoldersKey).size(); }
  void Click(MarketSmHookStockPanel* page, const wchar_t* name) {
    DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(page, name);
    ASSERT_NE(nullptr, c) << "no control " << WideToUtf8(name);
    // The last argument asks for a direct, not a posted, notice: the page's handler has run when
    // Click returns, so a test can check its effect at once.
    c->GetManager()->SendNotify(c, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  // Raises the signal the web replies arrive by, without any request, so a test decides the order,
  // content and success of replies. The page tells them apart by |id| alone, which is why callers
  // pass one read from holders_request_id.
  static void SendHolders(int64_t id, std::vector<data_web_signal::StockTop10Holder> holders, bool ok = true) {
    data_web_signal::GetStockTop10HoldersRsp reply;
    reply.id = id;
    reply.holders = std::move(holders);
    data_web_signal::GetDataSignalHub()->m_sigGetLastSeasonTop10Holders(ok ? 1 : 0, reply);
  }
  static int16_t StockMarket(int32_t stock_id) {
    // The leading digit of a nine-digit id gives the market, with 2 standing for market 0:
    // 200000001 / 100000000 is 2 and becomes 0, while 100600000 gives 1 and stays 1.
    const int32_t base = stock_id / 100000000;
    return static_cast<int16_t>(base == 2 ? 0 : base);
  }

  page_kit::ScopedPageRegistration page_{MarketHushenToolSmMapPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenToolSmMapPanel>()};
  global::IPageTagHandler* main_handler_ = nullptr;
  HandOverRecorder handler_;
  ui_controls_test::MsgBoxRecorder boxes_;
};

TEST_F(SmHookStockPanelTest, AUserSeesTheHookedStocksAndTheSelectedStocksTenHolders) {
  // The grid makes its fonts when it is first painted: real ones for the picture (only then:
  // fontconfig keeps caches that the leak checker reports).
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  // Restores the box fonts in a destructor, so a failed ASSERT, which returns early, cannot leave
  // real fonts on for the tests that follow.
  struct BoxFontsAgain {
    ~BoxFontsAgain() { platform::gdi::SetBoxFontMode(true); }
  } box_fonts_again;
  MarketSmHookStockPanel* page = Open(/*by_menu=*/true);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0, TabOf(page));
  EXPECT_EQ(L"行情日：" + std::to_wstring(Model()->trade_date()), TextOf(page, "date"));
  // The rows were chosen against the prices of their moment, which have moved since: a stock
  // well above or below its disclosure close now was so then.
  std::map<std::string, web::StatHookedStock> file;
  for (const web::StatHookedStock& s : web::HookedStocks(Model().get())) file[Code(s.stock_id)] = s;
  const std::set<std::wstring> rows = Codes(page);
  for (const std::wstring& code : rows) EXPECT_EQ(1u, file.count(WideToAnsi(code))) << WideToUtf8(code);
  for (const auto& [code, s] : file) {
    data_center::structs::HStockHq quote;
    data_center::CPTDBEngine::GetInstance()->GetCurrStockData(StockMarket(s.stock_id), code, quote);
    // The 3% band allows for prices that moved since the choice. With a price of 10.00 now, a
    // close above 10.30 must be listed and one below 9.70 must not be; anything between may be
    // either.
    if (s.declare_close_price > quote.dNowPrice * 1.03) {
      EXPECT_EQ(1u, rows.count(Utf8ToWide(code))) << code;
    }
    if (s.declare_close_price < quote.dNowPrice * 0.97) {
      EXPECT_EQ(0u, rows.count(Utf8ToWide(code))) << code;
    }
  }
  // One snapshot of the texts serves the whole loop, because name, fund count and volume come from
  // the file and do not move with the quotes. The price does move, so it is polled separately
  // below.
  const std::vector<std::wstring> drawn = TextsOf("");
  auto shown = [&](const std::wstring& text) { return std::find(drawn.begin(), drawn.end(), text) != drawn.end(); };
  for (int r = 0; r < std::min(Rows(page), 5); ++r) {
    const auto row = RowAt(page, r);
    const web::StatHookedStock& s = file.at(WideToAnsi(row->code));
    const qrvl_testing::market::Security* security = Model()->FindSecurity(s.stock_id);
    ASSERT_NE(nullptr, security);
    EXPECT_TRUE(shown(Utf8ToWide(security->name))) << security->name;
    EXPECT_TRUE(shown(std::to_wstring(s.total_num))) << s.total_num;
    EXPECT_TRUE(shown(FormatNumberWithUnit(s.total_hold_num) + L"股")) << s.total_hold_num;
    // The latest price as the store holds it, once no push is between the two.
    std::wstring stored;
    // Store and cell are both read anew on each try, since a push may reach one before the other.
    // |stored| lives outside the lambda so that the failure message can show the last value
    // compared.
    EXPECT_TRUE(RunUntil([&] {
      data_center::structs::HStockHq quote;
      data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(row->market), WideToAnsi(row->code), quote);
      wchar_t price[32];
      std::swprintf(price, 32, L"%.2f", quote.dNowPrice);
      stored = price;
      return stored == Cell(page, r, 3);
    })) << "row " << r << " shows " << WideToUtf8(Cell(page, r, 3)) << ", the store " << WideToUtf8(stored);
  }

  // The user picks a row: its ten holders come beside the grid.
  const size_t asked = HolderRequests();
  Of<CGridCtrlUI>(page, "grid")->SeleteRowFocus(1);
  // Read right after the selection, before the message loop runs again: a later re-sort could put
  // another stock in row 1, and the expected holders would then be those of the wrong one.
  const auto picked = RowAt(page, 1);
  ASSERT_TRUE(RunUntil([&] { return HolderTexts(page, L"name").size() == 10; }));
  // At least one ask: in a slow build the live quotes may re-sort the grid and select the row again.
  EXPECT_LE(asked + 1, HolderRequests());
  const std::vector<web::StatTopHolder> holders =
      web::HookedStockTopHolders(Model().get(), data_center::GetSecurityID(static_cast<int16_t>(picked->market), WideToAnsi(picked->code)));
  ASSERT_EQ(10u, holders.size());
  std::vector<std::wstring> names;
  int funds = 0;
  for (const web::StatTopHolder& h : holders) {
    names.push_back(Utf8ToWide(h.name));
    funds += h.is_fund;
  }
  EXPECT_EQ(names, HolderTexts(page, L"name"));
  EXPECT_EQ(std::to_wstring(funds), TextOf(page, "fund_count"));
  EXPECT_EQ(std::to_wstring(10 - funds), TextOf(page, "other_count"));
  // The slices hold numbers of holders, not shares, so funds and others add up to 10 however they
  // are split.
  EXPECT_EQ(10.0, PieSum(page));
  EXPECT_EQ(L"当前私募分析（2026年3季报）", TextOf(page, "title"));
  EXPECT_TRUE(RunUntil([&] {
    const std::vector<std::wstring> now = TextsOf("");
    return std::find(now.begin(), now.end(), names[0]) != now.end();
  })) << WideToUtf8(names[0]);
  SavePagePng("sm_hook_stock");
}

// Feeds HookedRowsBelowClose one record at a time, built on a stock the store is known to price,
// so each case turns on the close alone.
TEST_F(SmHookStockPanelTest, RowsAreTheRecordsWhoseDisclosureCloseLiesAboveTheStoredPrice) {
  MarketSmHookStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto row = RowAt(page, 0);
  const std::string code = WideToAnsi(row->code);
  const auto market = static_cast<short>(row->market);
  data_center::structs::HStockHq quote;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote));
  struct Case {
    const char* what;
    short market;
    std::string code;
    double close;
    bool kept;
  };
  // The comparison is strict. At a price of 10.00, a close of 10.01 is kept while 10.00 and 9.99
  // are dropped. A stock the store has no quote for is dropped too, however high its close, here a
  // million.
  const Case cases[] = {
      {"above the price", market, code, quote.dNowPrice + 0.01, true},
      {"at the price", market, code, quote.dNowPrice, false},
      {"below the price", market, code, quote.dNowPrice - 0.01, false},
      {"no quote", 1, "609999", 1e6, false},
  };
  for (const Case& c : cases) {
    SmHookStockItem item;
    item.market = c.market;
    item.code = c.code;
    item.declareClosePrice = c.close;
    EXPECT_EQ(c.kept ? 1u : 0u, HookedRowsBelowClose({item}).size()) << c.what;
  }
}

// Pushes come a security at a time: the grid waits until every row has its price, so a row
// whose quote comes later is not dropped.
TEST_F(SmHookStockPanelTest, TheGridWaitsForEveryRowsPriceBeforeChoosingItsRows) {
  ASSERT_TRUE(WaitForLinkUp());
  const std::vector<web::StatHookedStock> hooked = web::HookedStocks(Model().get());
  // The second record serves as the probe, and with three or more a single priced stock is clearly
  // not the whole file.
  ASSERT_GE(hooked.size(), 3u);
  // The page's registration goes unanswered: only the pushes below price its rows, each just
  // under its disclosure close, so that every row is kept once priced.
  qrvl_testing::quote::FrameMatch page_request;
  page_request.type = qrvl_testing::quote::kMsgSubscribe;
  // Matches the probe's id as a whole number in the subscription text: the word boundary rules out
  // digits before it, and the comma or equals sign rules out digits after it.
  page_request.text_pattern = "\\b" + std::to_string(hooked[1].stock_id) + "[,=]";
  // The script has to be in place before Create, because the page starts loading, and then asks
  // for its quotes, as soon as it is made.
  quote_server().ScriptBytes(page_request, "");
  MarketSmHookStockPanel* page = Create();
  ASSERT_NE(nullptr, page);
  uint64_t connection = 0;
  // Finds the connection on which the page subscribed, so that the pushes below travel the way its
  // real quotes would.
  ASSERT_TRUE(TickUntil([&] {
    for (const qrvl_testing::quote::ClientMessage& m : quote_server().Frames())
      if (page_request.Matches(m)) connection = m.connection;
    return connection != 0;
  }, 20));
  const auto push = [&](const web::StatHookedStock& s) {
    qrvl_testing::quote::Snapshot snapshot;
    snapshot.security = s.stock_id;
    snapshot.time = 103000000;
    // Prices go out in ten-thousandths: a close of 10.00 becomes about 9.90 and is sent as about
    // 99000. The cast cuts downwards, so rounding can never lift the price to the close.
    const auto price = static_cast<uint32_t>(s.declare_close_price * 0.99 * 10000);
    snapshot.pre_close = snapshot.open = snapshot.high = snapshot.low = snapshot.last = price;
    snapshot.volume = 100000;
    snapshot.amount = 100000;
    return quote_server().PushRaw(connection, qrvl_testing::quote::SnapshotPush(snapshot));
  };
  // Asks for a price below the close and not just for a quote, so an older quote already in the
  // store is not taken for the pushed one.
  const auto stored = [](const web::StatHookedStock& s) {
    data_center::structs::HStockHq quote;
    const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(s.stock_id);
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(stock.market, stock.code, quote) &&
           quote.dNowPrice < s.declare_close_price;
  };

  ASSERT_TRUE(push(hooked[1]));
  ASSERT_TRUE(RunUntil([&] { return stored(hooked[1]); }));
  // Lets the page handle everything the first push set off. Without this, zero rows could merely
  // mean that the page had not reacted yet.
  PumpUntilIdle();
  EXPECT_EQ(0, Rows(page)) << "the grid chose its rows with one price of " << hooked.size();

  // The probe is pushed again with the rest, which only repeats its price. From here each stock
  // has a quote under its close, so the grid must list the whole file.
  for (const web::StatHookedStock& s : hooked) ASSERT_TRUE(push(s));
  ASSERT_TRUE(RunUntil([&] { return Rows(page) > 0; }));
  std::set<std::wstring> codes;
  for (const web::StatHookedStock& s : hooked) codes.insert(AnsiToWide(data_center::SecurityIDToStock(s.stock_id).code));
  EXPECT_EQ(codes, Codes(page));
}

TEST_F(SmHookStockPanelTest, TheHoldersViewShowsOnlyTheLatestSelectionsSplitIntoFundsAndOthers) {
  MarketSmHookStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto row = RowAt(page, 0);
  // Both requests are for the same stock and date, so nothing but the request id can tell their
  // replies apart.
  page->ShowHoldersOf(static_cast<int16_t>(row->market), WideToAnsi(row->code), "20251231");
  const int64_t first = page->holders_request_id();
  page->ShowHoldersOf(static_cast<int16_t>(row->market), WideToAnsi(row->code), "20251231");
  const int64_t second = page->holders_request_id();
  ASSERT_NE(first, second);
  // Whatever the service answers comes after these, for ids the test no longer waits on.
  SendHolders(first, {{1, "600000", "Late Fund", 1, 500, true}});
  EXPECT_TRUE(HolderTexts(page, L"name").empty()) << "an earlier selection's reply was shown";
  // The title is still the empty form, because each ShowHoldersOf clears the view before it asks.
  EXPECT_EQ(L"当前私募分析（--年--季报）", TextOf(page, "title"));

  // Two funds with 120000000 and 0 shares, and one other with 30000. The zero shows as dashes in
  // its row but still counts as a holder, so the fund side reads 2 holders and 1.2亿股, the other
  // side 1 and 3万股.
  SendHolders(second, {{1, "600000", "Fund A", 1, 120000000, true},
                       {1, "600000", "Fund B", 2, 0, true},
                       {1, "600000", "Bank C", 3, 30000, false}});
  EXPECT_EQ((std::vector<std::wstring>{L"Fund A", L"Fund B", L"Bank C"}), HolderTexts(page, L"name"));
  EXPECT_EQ((std::vector<std::wstring>{L"私募", L"私募", L"非私募"}), HolderTexts(page, L"type"));
  EXPECT_EQ((std::vector<std::wstring>{L"1.2亿股", L"---", L"3万股"}), HolderTexts(page, L"volume"));
  EXPECT_EQ(L"2", TextOf(page, "fund_count"));
  EXPECT_EQ(L"1", TextOf(page, "other_count"));
  EXPECT_EQ(L"1.2亿股", TextOf(page, "fund_shares"));
  EXPECT_EQ(L"3万股", TextOf(page, "other_shares"));
  EXPECT_EQ(L"当前私募分析（2025年4季报）", TextOf(page, "title"));
  const std::vector<CChartPieUI::PieItem>& pie = Of<CChartPieUI>(page, "pie")->Items();
  ASSERT_EQ(2u, pie.size());
  // Funds come first, and the slices are the counts 2 and 1; by shares they would be 120000000 and
  // 30000.
  EXPECT_EQ(2.0, pie[0].value);
  EXPECT_EQ(1.0, pie[1].value);
  EXPECT_EQ(MarketSmHookStockPanel::kFundColour, pie[0].color);

  // A failed reply clears the view back to its empty form.
  SendHolders(second, {}, false);
  // The failed reply carries the id already answered, and the page still takes it: an id stays
  // valid until the next request, not just for one reply.
  EXPECT_TRUE(HolderTexts(page, L"name").empty());
  EXPECT_EQ(L"---", TextOf(page, "fund_count"));
  EXPECT_EQ(100.0, PieSum(page));
}

TEST_F(SmHookStockPanelTest, TheFilesReportDateCannotAddToTheHoldersQuery) {
  MarketSmHookStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto row = RowAt(page, 0);
  // The date comes from a downloaded file, so it is given here with the characters that would
  // start a second query parameter.
  page->ShowHoldersOf(static_cast<int16_t>(row->market), WideToAnsi(row->code), "20251231&stockid=1");
  const std::string id = std::to_string(data_center::GetSecurityID(static_cast<int16_t>(row->market), WideToAnsi(row->code)));
  // The ampersand arrives as %26 and the equals sign as %3D, so the service reads the whole string
  // as the value of date and sees a single stockid.
  const std::string want = "stockid=" + id + "&date=20251231%26stockid%3D1";
  // Searches all the holders requests rather than the last one, because the grid may ask for a
  // selected row in the meantime.
  EXPECT_TRUE(RunUntil([&] {
    for (const auto& request : web_service().RequestsFor(kHoldersKey)) {
      if (request.target.find(want) != std::string::npos) return true;
    }
    return false;
  })) << want;
}

TEST_F(SmHookStockPanelTest, ReportTitlesFollowTheMonthOfTheEndDate) {
  // The quarter follows from the month, with or without hyphens in the date: 12 gives 4, 09 gives
  // 3, 03 gives 1 and 04 gives 2. Month 13 and an empty date give the form with dashes.
  const struct {
    const char* end_date;
    const wchar_t* title;
  } cases[] = {
      {"20261231", L"当前私募分析（2026年4季报）"}, {"2026-09-30", L"当前私募分析（2026年3季报）"},
      {"20260331", L"当前私募分析（2026年1季报）"}, {"20260401", L"当前私募分析（2026年2季报）"},
      {"20261331", L"当前私募分析（--年--季报）"},  {"", L"当前私募分析（--年--季报）"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.title, HolderViewTitle(c.end_date)) << c.end_date;
}

TEST_F(SmHookStockPanelTest, TheImportHandsEveryRecordOfTheFileOverWithAnEmptyText) {
  MarketSmHookStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Click(page, L"import_pick_visual_btn");
  ASSERT_EQ(1u, handler_.handed.size());
  EXPECT_EQ("", handler_.texts[0]);
  const std::vector<web::StatHookedStock> file = web::HookedStocks(Model().get());
  // The import covers the whole file, not the grid: stocks whose close is not above the price have
  // no row but are handed over all the same, in file order.
  ASSERT_EQ(file.size(), handler_.handed[0].size());
  for (size_t i = 0; i < file.size(); ++i) EXPECT_EQ(Code(file[i].stock_id), handler_.handed[0][i].code) << i;
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(SmHookStockPanelTest, AnEmptyFileListsNothingAndItsImportSaysSoInABox) {
  // Published before the page is made, since its load chain starts at once and would otherwise
  // fetch the seeded file.
  web_service().files().Publish(DataPath(), qrvl_testing::data_files::Gzip("<list></list>"));
  MarketSmHookStockPanel* page = Create();
  ASSERT_NE(nullptr, page);
  // Reaching the loaded view is the sign that the file was read; waiting for rows, as Open does,
  // would never end well here.
  ASSERT_TRUE(TickUntil([&] { return TabOf(page) == 0; }, 20));
  EXPECT_EQ(0, Rows(page));
  Click(page, L"import_pick_visual_btn");
  ASSERT_EQ(1u, boxes_.boxes.size());
  EXPECT_EQ(L"没有符合条件的股票可以导入到可视化选股", boxes_.boxes[0].body);
  EXPECT_EQ(4, boxes_.boxes[0].icon_kind);
  EXPECT_EQ(0, boxes_.boxes[0].show_cancel);
  EXPECT_TRUE(handler_.handed.empty());
}

TEST_F(SmHookStockPanelTest, RetryRepeatsTheStepThatFailedAndNothingOnceShown) {
  using web::FileHost;
  using web::FileMode;
  auto& files = web_service().files();
  // Both lambdas count the requests that reached the source host, one for the time file and one
  // for the data file. The differences between readings show which step a retry repeated.
  auto times = [&] { return files.Count(FileHost::kSource, kTimePath); };
  auto datas = [&] { return files.Count(FileHost::kSource, DataPath()); };

  // The data file fails: the retry fetches it again, not the time file.
  ASSERT_TRUE(files.SetMode(DataPath(), FileHost::kSource, FileMode::kNotFound));
  MarketSmHookStockPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page) == 3; }, 20));
  // Taken after the failure has shown, so the failed fetches are already in the counts and only
  // what the retry adds is measured.
  size_t time_asks = times(), data_asks = datas();
  ASSERT_TRUE(files.SetMode(DataPath(), FileHost::kSource, FileMode::kGood));
  Click(page, L"retry_load");
  ASSERT_TRUE(TickUntil([&] { return Rows(page) > 0; }, 20));
  EXPECT_EQ(time_asks, times());
  EXPECT_EQ(data_asks + 1, datas());
  EXPECT_EQ(0, TabOf(page));

  // Shown: nothing to repeat.
  Click(page, L"retry_load");
  // Gives a wrongly repeated request time to reach the service before the counts are compared.
  Settle();
  EXPECT_EQ(time_asks, times());
  EXPECT_EQ(data_asks + 1, datas());

  // A new check whose time file fails: the retry asks for the time file, whose stamp is the
  // one recorded, so the copy on disk is read and no data file is fetched.
  ASSERT_TRUE(files.SetMode(kTimePath, FileHost::kSource, FileMode::kNotFound));
  // Starts the gate's check over on a page that is already loaded, so the failure view now
  // replaces good rows.
  page->gate()->Select(0);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page) == 3; }, 20));
  time_asks = times();
  data_asks = datas();
  ASSERT_TRUE(files.SetMode(kTimePath, FileHost::kSource, FileMode::kGood));
  Click(page, L"retry_load");
  ASSERT_TRUE(TickUntil([&] { return TabOf(page) == 0; }, 20));
  EXPECT_EQ(time_asks + 1, times());
  EXPECT_EQ(data_asks, datas());
  // No data file was fetched, so these rows can only have come from the copy on disk.
  EXPECT_GT(Rows(page), 0);
}

TEST_F(SmHookStockPanelTest, LivePricesMoveTheQuoteColumnsButNeverTheRows) {
  MarketSmHookStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::set<std::wstring> rows = Codes(page);
  // By code: the grid may order its rows anew.
  auto prices = [&] {
    std::map<std::wstring, std::wstring> out;
    for (int r = 0; r < Rows(page); ++r) out[RowAt(page, r)->code] = Cell(page, r, 3);
    return out;
  };
  const std::map<std::wstring, std::wstring> first = prices();
  // One changed price is enough to prove that pushes reach the grid; only then does an unchanged
  // set of codes mean something.
  ASSERT_TRUE(TickUntil([&] { return prices() != first; }, 30)) << "no pushed price reached the grid";
  // The rows are chosen once per file read, so a stock whose price climbs past its disclosure
  // close meanwhile keeps its row.
  EXPECT_EQ(rows, Codes(page));
}

}  // namespace
}  // namespace private_equity
