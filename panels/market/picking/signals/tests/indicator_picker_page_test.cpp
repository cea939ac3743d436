// The indicator and fund signal picker on the page fixture against the local web and quote
// servers: the pool bodies each choice sends (golden bytes, as the web service recorded them),
// the locks while one is out, the chart of a chosen stock, and what the user sees.
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/signals/indicator_picker_page.h"
#include "panels/market/picking/signals/tests/signal_page_test_base.h"
#include "platform/gdi.h"
#include "webapi/web_records.h"
#include "shell/ui_data/web_kinds.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"

namespace signal_pages_test {
namespace indicator {

using picking_signals::MarketHuShenToolStockPickIndicatorPanel;
using data_center::structs::StkInfo;

// The same key scripts the local server's reply and finds the recorded requests, so counting
// bodies under it counts the signal pool requests alone.
constexpr const char kPoolKey[] = "IDR_URL_GET_INDEX_SIGNAL_POOL";

// Two stocks and the Shanghai composite index, in no order of their ids.
const std::vector<market::Security>& Securities() {
  // Market 0 and market 1 both list code 000001 here, so a stock is identified by market and code
  // together. In id order the rows would be 100000001, 100600000, 200000001, which is the order
  // the export list is expected in.
  static const std::vector<market::Security> rows = {Listed(100600000, 1, 600000), Listed(200000001, 0, 1),
                                                      Listed(100000001, 1, 1)};
  return rows;
}

// The reply builder gets pointers into the static rows of Securities(), which outlive the call;
// pointers into a local copy of the rows would not be valid for a caller that kept them.
qrvl_testing::HttpReply PoolReply() {
  stock_pick::Stocks stocks;
  for (const market::Security& s : Securities()) stocks.push_back(&s);
  return Reply(stock_pick::SignalPoolReply(stocks, kNewestDay));
}

// The search text is spliced in as given, so callers pass it already percent-encoded. With
// 20261218, 2, "netFundSignal" and "a%20b" the body has searchItem "a%20b", techType
// "netFundSignal", tradeDate 20261218 and tradeType 2. The comparison is on text, so member order
// and the closing line feed count.
std::string PoolBody(int32_t date, int type, const std::string& tech, const std::string& search = "") {
  return "{\"pageNum\":1,\"pageSize\":5000,\"searchItem\":\"" + search + "\",\"techType\":\"" + tech +
         "\",\"tradeDate\":" + std::to_string(date) + ",\"tradeType\":" + std::to_string(type) + "}\n";
}

class IndicatorPickerTest : public SignalPageTest {
 protected:
  // The pool reply has to be scripted before a page opens, since creating the page already sends
  // pool requests.
  void SetUp() override {
    SignalPageTest::SetUp();
    ASSERT_TRUE(web_service().Script(kPoolKey, PoolReply()));
  }
  // Returns null when the page has another type or does not come to rest, so callers assert on it
  // first. Waiting for both creation requests matters to what follows: tests take a count of
  // bodies and wait for it to grow, and a creation request arriving late would end that wait
  // before the tested request was recorded.
  MarketHuShenToolStockPickIndicatorPanel* Open() {
    auto* page = dynamic_cast<MarketHuShenToolStockPickIndicatorPanel*>(OpenPage(kType));
    if (!page) return nullptr;
    // Both creation requests recorded, the first of which may reach the server last.
    if (!RunUntil([&] { return page->trade_date() == kNewestDay && Settled(page) && Bodies(kPoolKey).size() >= 2; }))
      return nullptr;
    return page;
  }
  // Tab page 1 is the one shown while a request is out; 0 holds the rows, 2 stands for an answer
  // without rows and 3 for a failed one. A failed answer therefore counts as settled too, and a
  // test that cares which page came up has to check it itself.
  bool Settled(MarketHuShenToolStockPickIndicatorPanel* page) {
    return page->stock_tab()->GetCurSel() != 1 && Control(L"com_dir")->IsEnabled();
  }
  DuiLib::CListUI* List() { return static_cast<DuiLib::CListUI*>(Control(L"signal_pool_list")->GetInterface(L"List")); }
  // The search starts at the item, not at the page, so it finds the tab inside this very item. Its
  // page is 1 for the chosen look and 0 for the plain one; -1 for an item without such a tab
  // matches neither.
  int ItemLook(int item) {
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Page()->GetManager()->FindSubControlByName(List()->GetItemAt(item), L"tab"));
    return tab ? tab->GetCurSel() : -1;
  }
  // Items are found by the signal key in their user data, so tests don't depend on the list's
  // order. A key written into an item later is found as well, which the last event of the choices
  // test uses.
  int ItemOf(const wchar_t* key) {
    for (int i = 0; i < List()->GetCount(); ++i)
      if (List()->GetItemAt(i)->GetUserData() == key) return i;
    return -1;
  }
  DuiLib::CEditUI* Edit() { return static_cast<DuiLib::CEditUI*>(Control(L"zb_signal_pool_search_edit")); }
  // The last argument asks for a direct, not a queued, notification, so the page has handled the
  // click when this returns.
  void Click(const wchar_t* name) { Page()->GetManager()->SendNotify(Control(name), DUI_MSGTYPE_CLICK, 0, 0, false); }
  // Compares market and code, because 000001 is in the pool for both markets. A grid without a
  // model, or without the stock, gives -1.
  static int RowOf(MarketHuShenToolStockPickIndicatorPanel* page, int16_t market, const std::string& code) {
    GridListDataModel* model = page->grid()->GetDataModel();
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      // The shared pointer is held while the raw pointer below is in use. The cast is unchecked
      // and relies on this grid's rows carrying HQRowIndex.
      const std::shared_ptr<void> data = page->grid()->GetRowUserData(row);
      const auto* index = static_cast<const HQRowIndex*>(data.get());
      if (index && index->market == market && WideToAnsi(index->code) == code) return row;
    }
    return -1;
  }
  // Chooses the row of 600000 and waits until the chart shows it.
  bool ShowStock(MarketHuShenToolStockPickIndicatorPanel* page) {
    const int row = RowOf(page, 1, "600000");
    if (row < 0) return false;
    // The chart is moved off its stock first. Otherwise a chart still showing 600000 from an
    // earlier call would satisfy the wait at once, and the row's effect would go unproved.
    page->chart()->SetStock(-1, L"", true, 0x7FFFFFFF, 0);
    page->grid()->SeleteRowFocus(row);
    return RunUntil([&] {
      // Starting from values no listed stock has keeps the wait going if the chart fills in
      // nothing.
      int16_t market = -1;
      std::wstring code;
      page->chart()->GetStock(&market, &code);
      return market == 1 && code == L"600000";
    });
  }

  static constexpr uint16_t kType = MarketHuShenToolStockPickIndicatorPanel::kType;
  // As a member of the fixture, the registration exists before SetUp and lasts until after
  // TearDown, so the page type is known whenever OpenPage(kType) runs.
  page_kit::ScopedPageRegistration registration_{kType,
                                                 page_kit::KitPageCreator<MarketHuShenToolStockPickIndicatorPanel>()};
};

// The first request carries date 0, the second the newest day taken from the scripted day list.
TEST_F(IndicatorPickerTest, CreationAsksForTheMainFundSignalOfTwoDaysThenForTheNewestDay) {
  MarketHuShenToolStockPickIndicatorPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Open returns as soon as two requests are recorded. Waiting on gives a surplus one the time to
  // show up, so the comparison below checks the count as well.
  Settle();
  // The two leave on two workers: the server may take them in either order.
  std::vector<std::string> bodies = Bodies(kPoolKey);
  // The bodies differ only in the date, and "0" sorts before "20261218" as text, so the expected
  // list is already in sorted order.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ((std::vector<std::string>{PoolBody(0, 1, "mainFundSignDay2Signal"),
                                      PoolBody(kNewestDay, 1, "mainFundSignDay2Signal")}),
            bodies);
  EXPECT_EQ("application/json", web_service().RequestsFor(kPoolKey).back().Header("Content-Type"));
  // The page's key has no day count, while the request's techType has: choosing two days turns
  // mainFundSign into mainFundSignDay2Signal.
  EXPECT_EQ(L"mainFundSign", page->signal_key());
  EXPECT_EQ(1, ItemLook(1));
  EXPECT_EQ(0, ItemLook(0));
  EXPECT_TRUE(Control(L"day_num_layout")->IsVisible());
  EXPECT_EQ(0, page->stock_tab()->GetCurSel());
  // Distinct and ascending by security id, whatever the reply's order.
  EXPECT_EQ((std::vector<StkInfo>{{1, "000001"}, {1, "600000"}, {0, "000001"}}), page->export_list());
  // The button is hidden but still follows the answers: it is enabled here because the pool has
  // stocks.
  EXPECT_FALSE(Control(L"pivk_indicator_import_pick_visual_btn")->IsVisible());
  EXPECT_TRUE(Control(L"pivk_indicator_import_pick_visual_btn")->IsEnabled());
}

// The events run in order on one page, and each starts from what the one before left. The bearish
// choice, for example, stays in force for all later requests, and choosing the same item again
// still sends a request.
TEST_F(IndicatorPickerTest, EachChoiceSendsItsBodyAndAKeyOutsideTheTableOnlyChangesTheLooks) {
  MarketHuShenToolStockPickIndicatorPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The combo's item 0 is bullish and goes out as tradeType 1; item 1 is bearish and goes out as
  // 2.
  auto* combo = static_cast<DuiLib::CComboUI*>(Control(L"com_dir")->GetInterface(L"Combo"));
  ASSERT_NE(nullptr, combo);
  struct Event {
    const char* what;
    std::function<void()> act;
    std::string body;  // empty: nothing is sent
    bool day_counts_shown;
  } events[] = {
      {"five days", [&] { static_cast<DuiLib::COptionUI*>(Control(L"op_day_num_5"))->Selected(true); },
       PoolBody(kNewestDay, 1, "mainFundSignDay5Signal"), true},
      {"three days", [&] { static_cast<DuiLib::COptionUI*>(Control(L"op_day_num_3"))->Selected(true); },
       PoolBody(kNewestDay, 1, "mainFundSignDay3Signal"), true},
      {"the net fund signal", [&] { List()->SelectItem(ItemOf(L"netFundSignal")); },
       PoolBody(kNewestDay, 1, "netFundSignal"), false},
      {"bearish", [&] { combo->SelectItem(1); }, PoolBody(kNewestDay, 2, "netFundSignal"), false},
      {"the same item again", [&] { List()->SelectItem(ItemOf(L"netFundSignal")); },
       PoolBody(kNewestDay, 2, "netFundSignal"), false},
      {"a search", [&] { Edit()->SetText(L"a b"); Click(L"search_btn"); },
       PoolBody(kNewestDay, 2, "netFundSignal", "a%20b"), false},
      {"a Chinese search by Enter",
       [&] {
         // The two characters take six bytes in UTF-8, E6 B5 A6 and E5 8F 91, hence the six
         // escapes in the expected body.
         Edit()->SetText(L"浦发");
         Page()->GetManager()->SendNotify(Edit(), DUI_MSGTYPE_RETURN, 0, 0, false);
       },
       PoolBody(kNewestDay, 2, "netFundSignal", "%E6%B5%A6%E5%8F%91"), false},
      {"blanks only", [&] { Edit()->SetText(L"   "); Click(L"search_btn"); }, "", false},
      {"clearing the search", [&] { Click(L"clear_search_btn"); }, PoolBody(kNewestDay, 2, "netFundSignal"), false},
      {"the Twinmarl signal", [&] { List()->SelectItem(ItemOf(L"twmlBsSignal")); },
       PoolBody(kNewestDay, 2, "twmlBsSignal"), false},
      {"the main-fund key of another page",
       [&] {
         // The item now carries a key that already includes a day count. The page's own key for
         // this signal is mainFundSign, so this one is outside its table: the item takes the
         // chosen look, but nothing is sent and the page's signal key stays as it was.
         List()->GetItemAt(ItemOf(L"netFundSignal"))->SetUserData(L"mainFundSignDay2Signal");
         List()->SelectItem(ItemOf(L"mainFundSignDay2Signal"));
       },
       "", false},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.what);
    // Counted before the action, so a request that is recorded very quickly is still seen as new.
    const size_t before = Bodies(kPoolKey).size();
    e.act();
    // That nothing was sent can only be shown by giving a request time to arrive and finding the
    // count unchanged.
    if (e.body.empty()) {
      Settle();
      EXPECT_EQ(before, Bodies(kPoolKey).size());
    } else {
      // The request is recorded before its answer is handled. Waiting for the page to settle too
      // keeps the next event from meeting locked choices.
      ASSERT_TRUE(RunUntil([&] { return Bodies(kPoolKey).size() > before && Settled(page); }));
      EXPECT_EQ(e.body, Bodies(kPoolKey).back());
    }
    EXPECT_EQ(e.day_counts_shown, Control(L"day_num_layout")->IsVisible());
  }
  // The last event changed the looks of two items but not the signal that requests are made for.
  EXPECT_EQ(L"twmlBsSignal", page->signal_key());
  EXPECT_EQ(1, ItemLook(ItemOf(L"mainFundSignDay2Signal")));
  EXPECT_EQ(0, ItemLook(ItemOf(L"twmlBsSignal")));
}

TEST_F(IndicatorPickerTest, AnotherDayEmptiesTheSearchBeforeItsRequest) {
  MarketHuShenToolStockPickIndicatorPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Edit()->SetText(L"600");
  auto* picker = static_cast<DuiLib::CDateTimeExUI*>(Control(L"select_datetime"));
  // Setting the text alone is not the user's choice of a day; the notification sent below is what
  // the page acts on. The count is taken between the two, so it belongs to the notification.
  picker->SetText(L"2026-12-17");
  const size_t before = Bodies(kPoolKey).size();
  Page()->GetManager()->SendNotify(picker, DuiLib::CDateTimeExUI::kSetTimeNotify, 0, 0, false);
  ASSERT_TRUE(RunUntil([&] { return Bodies(kPoolKey).size() > before && Settled(page); }));
  // The text 600 was typed but never searched for. An empty searchItem here shows that the edit is
  // cleared before the body is built, not merely afterwards.
  EXPECT_EQ(PoolBody(20261217, 1, "mainFundSignDay2Signal"), Bodies(kPoolKey).back());
  EXPECT_EQ(L"", std::wstring(Edit()->GetText().GetData()));
}

// The lock checks follow the choice directly, with no wait between them, so they see the page
// while its request is still out.
TEST_F(IndicatorPickerTest, WhileARequestIsOutTheChoicesAreLockedAndOnlyTheLatestAnswerCounts) {
  MarketHuShenToolStockPickIndicatorPanel* page = Open();
  ASSERT_NE(nullptr, page);
  List()->SelectItem(ItemOf(L"netFundSignal"));
  const int64_t first = page->pool_request_id();
  EXPECT_FALSE(Control(L"com_dir")->IsEnabled());
  EXPECT_FALSE(Control(L"zb_signal_pool_search_edit")->IsEnabled());
  EXPECT_FALSE(Control(L"search_btn")->IsEnabled());
  EXPECT_FALSE(Control(L"op_day_num_5")->IsEnabled());
  EXPECT_FALSE(List()->GetItemAt(0)->IsEnabled());
  // The date picker is checked for mouse input, not for the enabled state used with the other
  // controls.
  EXPECT_FALSE(Control(L"select_datetime")->IsMouseEnabled());
  EXPECT_FALSE(Control(L"pivk_indicator_import_pick_visual_btn")->IsEnabled());
  EXPECT_EQ(1, page->stock_tab()->GetCurSel());
  // The choices are locked by now, so the second request is made by a direct call. It takes a new
  // id, which makes the first one outdated.
  page->RequestSignalPool();
  ASSERT_NE(first, page->pool_request_id());
  // The first request's answer, a success without rows, comes after the second has left.
  data_web_signal::GetIndexSignalPoolRsp late;
  // Only the id ties this answer to the first request. If the page accepted it, the tab would go
  // from 1 to 2, the page for an answer without rows.
  late.id = first;
  ui_data::AnnounceWeb<ui_data::web_answers::GetIndexSignalPool>(1, late);
  EXPECT_EQ(1, page->stock_tab()->GetCurSel()) << "the earlier answer was shown";
  EXPECT_FALSE(Control(L"com_dir")->IsEnabled()) << "the earlier answer unlocked the choices";
  ASSERT_TRUE(RunUntil([&] { return Settled(page); }));
  EXPECT_EQ(0, page->stock_tab()->GetCurSel());
  // Three stocks can come only from the server's scripted reply, as the answer announced above had
  // none.
  EXPECT_EQ(3u, page->export_list().size());
  EXPECT_TRUE(Control(L"pivk_indicator_import_pick_visual_btn")->IsEnabled());
}

// Each case retries on the same page. The last one has HTTP status 200 and an empty data array,
// yet shows page 3 and not 2: status 0 in the body makes it a failure before its rows matter.
TEST_F(IndicatorPickerTest, AnEmptyOrFailedAnswerShowsItsPageAndRetryAsksAgain) {
  MarketHuShenToolStockPickIndicatorPanel* page = Open();
  ASSERT_NE(nullptr, page);
  struct Case {
    const char* what;
    qrvl_testing::HttpReply reply;
    int tab;
  } cases[] = {
      {"no row", Reply(stock_pick::SignalPoolReply({}, kNewestDay)), 2},
      {"a server error", Reply("{}", 500), 3},
      {"status 0", Reply("{\"status\":0,\"data\":[]}"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The new reply must be in place before the click, which sends the request at once.
    ASSERT_TRUE(web_service().Script(kPoolKey, c.reply));
    const size_t before = Bodies(kPoolKey).size();
    Click(L"retry_load");
    ASSERT_TRUE(RunUntil([&] { return Bodies(kPoolKey).size() > before && Settled(page); }));
    EXPECT_EQ(PoolBody(kNewestDay, 1, "mainFundSignDay2Signal"), Bodies(kPoolKey).back());
    EXPECT_EQ(c.tab, page->stock_tab()->GetCurSel());
    // The page opened with three stocks to export, so an empty list shows that an answer without
    // rows, or a failed one, drops the earlier pool.
    EXPECT_TRUE(page->export_list().empty());
    EXPECT_FALSE(Control(L"pivk_indicator_import_pick_visual_btn")->IsEnabled());
    EXPECT_TRUE(Control(L"com_dir")->IsEnabled()) << "an answer left the choices locked";
  }
}

// The money flow is wanted, then not, then wanted again, so the cases show it being switched off
// as well as on when the signal changes on one page.
TEST_F(IndicatorPickerTest, AChosenStockShowsTheVolumeAndTheSignalsIndicatorWithTheMoneyFlowForFundSignals) {
  MarketHuShenToolStockPickIndicatorPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->chart());
  struct Case {
    const wchar_t* key;
    const wchar_t* indicator;
    bool money_flow;
  } cases[] = {
      {L"netFundSignal", L"净资金流", true},
      {L"twmlBsSignal", L"Twinmarl", false},
      {L"mainFundSign", L"主力资金", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.key));
    const size_t before = Bodies(kPoolKey).size();
    List()->SelectItem(ItemOf(c.key));
    ASSERT_TRUE(RunUntil([&] { return Bodies(kPoolKey).size() > before && Settled(page); }));
    // The row is chosen after the page has settled, so it comes from the pool of the signal under
    // test.
    ASSERT_TRUE(ShowStock(page));
    EXPECT_EQ(c.money_flow, page->chart()->MoneyFlowWanted());
    // The price region on top is left out by taking the last two: the volume comes first, the
    // signal's own indicator below it.
    EXPECT_EQ((std::vector<std::wstring>{L"VOL", c.indicator}), LastIndicators(page->chart(), 2));
  }
}

TEST_F(IndicatorPickerTest, TheUserSeesTheSignalsAndThePoolWithTheQuoteServersPrices) {
  // Real fonts for a picture only: their caches would read as leaks otherwise.
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  MarketHuShenToolStockPickIndicatorPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::vector<std::wstring> signals = TextsOf("signal list");
  for (const wchar_t* name : {L"净资金流", L"主力资金", L"Twinmarl"})
    EXPECT_NE(signals.end(), std::find(signals.begin(), signals.end(), name)) << WideToUtf8(name);
  const std::vector<std::wstring> direction = TextsOf("direction");
  EXPECT_NE(direction.end(), std::find(direction.begin(), direction.end(), L"看多信号"));
  std::wstring price;
  // Price and grid are read afresh on each try, since a quote may change between tries. The
  // comparison is on text: a price of 12.3 must appear in the grid as 12.30.
  ASSERT_TRUE(TickUntil([&] {
    data_center::structs::HStockHq quote;
    // A missing quote or a price of zero means there is nothing to compare yet, so the try fails
    // and is repeated.
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) || quote.dNowPrice <= 0)
      return false;
    wchar_t text[32];
    std::swprintf(text, 32, L"%0.2f", quote.dNowPrice);
    // Kept outside the lambda so that the failure message can tell the price last looked for.
    price = text;
    const std::vector<std::wstring> grid = TextsOf("grid");
    return std::find(grid.begin(), grid.end(), L"浦发银行") != grid.end() &&
           std::find(grid.begin(), grid.end(), price) != grid.end();
  })) << "the grid shows no name or price of 600000 (" << WideToUtf8(price) << ")";
  ASSERT_TRUE(ShowStock(page));
  ASSERT_TRUE(TickUntil([&] { return page->chart()->ShowBarCount() > 0; }, 20)) << "the daily chart drew no bar";
  // No signal was chosen in this test, so the indicator is that of the main fund signal the page
  // opens with.
  EXPECT_EQ((std::vector<std::wstring>{L"VOL", L"主力资金"}), LastIndicators(page->chart(), 2));
  SavePagePng("indicator_picker");
}

}  // namespace indicator
}  // namespace signal_pages_test
