// The stock-watching page in the main window on the page fixture: the simulator's events drawn
// with their stocks' names, the screen of columns that follows the newest events unless paged
// back, the watch-list mode's notes, the answers it ignores and the new trade day.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/watching/market_stock_watching_panel.h"
#include "panels/stock/single/watching_feed.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"
#include "shell/tests/null_page_tag_handler.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_object.h"

namespace market_overview {
namespace {

namespace structs = data_center::structs;

// Test events sort after any the simulator sends.
constexpr int32_t kFirstTestSerial = 1 << 30;

// The position goes into the serial, which sets the order, and into sName, which the page draws in
// the "type" label. The minute starts over every 60 positions while the serial keeps growing, so
// E60 still sorts after E59.
structs::TickItem Event(int position, int16_t market = 1, const char* code = "600000") {
  structs::TickItem e;
  e.shtMarket = market;
  e.sCode = code;
  e.iSerial = kFirstTestSerial + position;
  e.shtMinute = static_cast<int16_t>(570 + position % 60);
  e.shtFlag = 10100;
  e.iColour = static_cast<int32_t>(0xFFE0E0E0);
  e.sName = "E" + std::to_string(position);
  e.sFormat = "%.2f";
  return e;
}

class StockWatchingPageTest : public qrvl_testing::PageFixture {
 protected:
  // The watch-list lives in a process-wide manager, so it is emptied here or the next test would
  // start with this one's stocks.
  void TearDown() override {
    SetWatchList({}, {});
    PageFixture::TearDown();
  }
  using Stocks = std::vector<std::pair<int16_t, std::wstring>>;
  // The watch-list's plates 0 and 3 hold |plate0| and |plate3|; the manager announces it.
  static void SetWatchList(const Stocks& plate0, const Stocks& plate3) {
    std::map<int, std::vector<ZxgStockInfo>> stocks;
    const auto put = [&](int plate, const Stocks& list) {
      for (const auto& s : list) {
        ZxgStockInfo info;
        info.market = s.first;
        info.code = s.second;
        stocks[plate].push_back(info);
      }
    };
    put(0, plate0);
    put(3, plate3);
    // Both plates are written even when empty, so each call replaces the whole watch-list instead
    // of adding to the last one.
    std::vector<ZxgPlateRecord> plates(2);
    plates[0].plate_id = 0;
    plates[0].type = 0;
    plates[1].plate_id = 3;
    ZxgMgrCenter::GetInstance()->SetLocalCopy(plates, stocks);
    // Kind 0 is the one on which the page redraws at once in watch-list mode; other kinds would
    // just make it forget its answers.
    GetZxgStockChangedSignal()(0, 0, 0);
  }

  // Null if the page does not open or is of another type, so callers assert on the result before
  // using it.
  MarketStockWatchingPanel* Open() {
    if (!OpenPage(MarketStockWatchingPanel::kType)) return nullptr;
    return dynamic_cast<MarketStockWatchingPanel*>(Page());
  }
  // A list 300 pixels high and wide enough for 3 columns of 10 rows; the answer to the show's
  // ask has come.
  MarketStockWatchingPanel* OpenThreeByTen() {
    MarketStockWatchingPanel* page = Open();
    if (!page) return nullptr;
    auto* list = Role<CHorizontalLayoutExUI>("list");
    if (!list) return nullptr;
    list->SetFixedWidth(1000);
    list->SetFixedHeight(300);
    // The columns follow a later layout pass and the events come from the simulator's server, so
    // both are waited for. Height 300 over a row height of 30 gives the 10 rows.
    if (!TickUntil([&] { return page->columns() == 3 && page->rows_per_column() == 10 && page->stored_events() > 0; },
                   120)) {
      ADD_FAILURE() << "columns " << page->columns() << ", rows " << page->rows_per_column() << ", events "
                    << page->stored_events();
      return nullptr;
    }
    return page;
  }
  // Stores test events until the page holds |total|; their kind texts name their positions.
  void FillTo(MarketStockWatchingPanel* page, int total) {
    structs::GetTickData_ans answer;
    // Starting at the stored count makes an event's number equal its index in the whole-market
    // sequence: after 12 simulator events the first one added is E12 at index 12. A second call
    // adds just the difference, so 45 and then 46 sends E45 alone.
    for (int i = page->stored_events(); i < total; ++i) answer.vTicks.push_back(Event(i));
    Emit(answer);
  }
  // Raises the data centre's signal directly, without the server. The slots run inside the call,
  // so a test can check the page on the next line. The default request is the feed's own; another
  // market or code imitates an answer meant for someone else.
  void Emit(const structs::GetTickData_ans& answer, int16_t market = kStockWatchingMarket,
            const char* code = kStockWatchingCode) {
    structs::GetTickData_req request;
    request.market = market;
    request.code = code;
    data_center::GetTickDataSignal()(answer, request, structs::ResultMsg());
  }
  // The label |name| of the row at |index| of column |column|.
  std::wstring Cell(int column, int index, const wchar_t* name) {
    auto* list = Role<CHorizontalLayoutExUI>("list");
    auto* layout = list ? dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(column)) : nullptr;
    auto* rows = layout ? dynamic_cast<DuiLib::CListUI*>(layout->GetItemAt(0)) : nullptr;
    if (!rows || index >= rows->GetCount()) return L"<none>";
    DuiLib::CControlUI* row = rows->GetItemAt(index);
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(row->GetManager()->FindSubControlByName(row, name));
    return label ? std::wstring(label->GetText().GetData()) : L"<no label>";
  }
  std::wstring FirstShown() { return Cell(0, 0, L"type"); }
  int TabPage() {
    auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
    return tab ? tab->GetCurSel() : -1;
  }
  // Sends the click notification synchronously, so it passes through the page's message map and
  // the new mode is on screen when this returns.
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* option = Page()->GetManager()->FindControl(name);
    ASSERT_NE(nullptr, option);
    Page()->GetManager()->SendNotify(option, DUI_MSGTYPE_CLICK, 0, 0, false);
  }

  page_kit::ScopedPageRegistration page_{MarketStockWatchingPanel::kType,
                                         page_kit::KitPageCreator<MarketStockWatchingPanel>()};
};

TEST_F(StockWatchingPageTest, TheSimulatorsEventsShowTheirStocksNamesKindsAndValues) {
  MarketStockWatchingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Waits for a drawn row as well as a stored event, because events can be stored before the list
  // has any columns to hold them.
  ASSERT_TRUE(TickUntil([&] { return page->stored_events() > 0 && Cell(0, 0, L"time") != L"<none>"; }, 120));
  EXPECT_EQ(MarketStockWatchingPanel::kPageEvents, TabPage());
  auto* list = Role<CHorizontalLayoutExUI>("list");
  auto* rows = dynamic_cast<DuiLib::CListUI*>(static_cast<DuiLib::CContainerUI*>(list->GetItemAt(0))->GetItemAt(0));
  ASSERT_NE(nullptr, rows);
  DuiLib::CControlUI* row = rows->GetItemAt(0);
  int16_t market = 0;
  std::wstring code;
  // The expected name is looked up from the stock in the row's user data, so the check holds
  // whichever stock the simulator names first.
  ASSERT_TRUE(ParseWatchingRowStock(row->GetUserData().GetData(), &market, &code));
  std::string name;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, WideToAnsi(code), name));
  EXPECT_EQ(AnsiToWide(name), Cell(0, 0, L"name"));
  EXPECT_FALSE(Cell(0, 0, L"type").empty());
  EXPECT_FALSE(Cell(0, 0, L"value").empty());
  // The labels have their text before the window paints, so the drawn texts need a wait of their
  // own.
  ASSERT_TRUE(RunUntil([&] {
    const std::vector<std::wstring> drawn = TextsOf("list");
    return std::find(drawn.begin(), drawn.end(), AnsiToWide(name)) != drawn.end();
  }));
  SavePagePng("stock_watching_page");
}

TEST_F(StockWatchingPageTest, TheScreenFollowsTheNewestEventsUntilPagedBack) {
  MarketStockWatchingPanel* page = OpenThreeByTen();
  ASSERT_NE(nullptr, page);
  // The first screen checked starts at index 15, which has to be a test event. With 16 simulator
  // events, index 15 would be one of theirs and E15 would not exist.
  ASSERT_LE(page->stored_events(), 15) << "the simulator's day already holds more events than the case expects";
  FillTo(page, 45);
  // 45 events less 30 places gives start 15. Column 1 then opens at 15 + 10 = 25, and the last
  // place holds 15 + 29 = 44.
  EXPECT_EQ(15, page->start_index());
  EXPECT_EQ(L"E15", FirstShown());
  EXPECT_EQ(L"E44", Cell(2, 9, L"type")) << "the newest event is not in the last column's last row";
  EXPECT_EQ(L"E25", Cell(1, 0, L"type")) << "columns do not fill top to bottom";

  FillTo(page, 46);  // at the end: the screen moves on
  EXPECT_EQ(16, page->start_index());
  // 16 - 30 is below zero and stops at 0. The events up to 48 then leave the screen alone, since 0
  // + 30 does not reach the 46 already stored.
  page->PageUp();
  EXPECT_EQ(0, page->start_index());
  page->PageUp();  // at the top it stays
  EXPECT_EQ(0, page->start_index());
  FillTo(page, 48);  // paged back: the screen stays
  EXPECT_EQ(0, page->start_index());
  // 0 + 30 = 30 would leave 18 events on screen, so the start is pulled back to 48 - 30 = 18.
  page->PageDown();
  EXPECT_EQ(18, page->start_index()) << "a page past the end shows the last full screen";
  page->PageDown();
  EXPECT_EQ(18, page->start_index());
  EXPECT_EQ(L"E47", Cell(2, 9, L"type"));
}

TEST_F(StockWatchingPageTest, WatchListModeShowsItsNotesAndCountsEveryEventToFollow) {
  MarketStockWatchingPanel* page = OpenThreeByTen();
  ASSERT_NE(nullptr, page);
  // The stock is put in plate 3 alone, which shows that the empty note depends on plate 0 and not
  // on the watch-list as a whole.
  SetWatchList({}, {{1, L"600000"}});
  Click(L"op_watching_zx");
  EXPECT_EQ(1, page->mode());
  EXPECT_EQ(MarketStockWatchingPanel::kPageEmptyWatchList, TabPage()) << "plate 0 is empty";

  SetWatchList({{0, L"000001"}}, {});
  structs::GetTickData_ans none;
  none.vTicks.push_back(Event(100, 1, "600000"));
  Emit(none);
  EXPECT_EQ(MarketStockWatchingPanel::kPageNoEvents, TabPage()) << "no event names a listed stock";

  // 40 events of the listed stock fill more than a screen; then the user pages back.
  structs::GetTickData_ans mine;
  // With 40 listed events and 30 places the screen starts at index 10, which is E210. Paging up
  // then goes to 0, which is E200.
  for (int i = 0; i < 40; ++i) mine.vTicks.push_back(Event(200 + i, 0, "000001"));
  Emit(mine);
  EXPECT_EQ(MarketStockWatchingPanel::kPageEvents, TabPage());
  EXPECT_EQ(L"E210", FirstShown());
  page->PageUp();
  EXPECT_EQ(0, page->start_index());
  // Other stocks' events still count in the follow test: all stored events reach past the
  // screen, so it stays.
  structs::GetTickData_ans others;
  others.vTicks.push_back(Event(300, 1, "600000"));
  others.vTicks.push_back(Event(301, 0, "000001"));
  Emit(others);
  EXPECT_EQ(0, page->start_index());
  EXPECT_EQ(L"E200", FirstShown());

  // Switching modes goes to the newest event of the whole market, so the paged-back position is
  // not carried over.
  Click(L"op_watching_hs");
  EXPECT_EQ(0, page->mode());
  EXPECT_EQ(L"E301", Cell(2, 9, L"type"));
}

TEST_F(StockWatchingPageTest, EachModeShowsItsNewestEventsInKeyOrderAsEventsAndTheWatchListChange) {
  MarketStockWatchingPanel* page = OpenThreeByTen();
  ASSERT_NE(nullptr, page);
  SetWatchList({{1, L"600000"}}, {});
  // Even positions are events of 600000, odd ones of 000001; position 41 comes later.
  structs::GetTickData_ans day;
  // 79 events are sent, all sorting after the simulator's. Screens are counted from the end, so
  // the simulator's share does not change the expected texts.
  for (int i = 0; i < 80; ++i) {
    if (i != 41) day.vTicks.push_back(i % 2 ? Event(i, 0, "000001") : Event(i, 1, "600000"));
  }
  // The kind texts of the screen's first row, the second column's first two and the last row.
  const auto screen = [&] {
    return FirstShown() + L" " + Cell(1, 0, L"type") + L" " + Cell(1, 1, L"type") + L" " + Cell(2, 9, L"type");
  };
  // The new name shows which version of an event is on screen when a step sends a key that is
  // already stored.
  const auto emit_one = [&](structs::TickItem event, const char* name) {
    event.sName = name;
    structs::GetTickData_ans answer;
    answer.vTicks.push_back(event);
    Emit(answer);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const wchar_t* shown;
  };
  // The watch-list screen stays where it is while all stored events reach past it.
  const Step steps[] = {
      {"the whole market", [&] { Emit(day); }, L"E50 E60 E61 E79"},
      {"the watch-list: 600000's newest", [&] { Click(L"op_watching_zx"); }, L"E20 E40 E42 E78"},
      {"a late event between stored ones", [&] { emit_one(Event(41, 1, "600000"), "E41"); }, L"E20 E40 E41 E76"},
      {"paged to the end", [&] { page->PageDown(); }, L"E22 E41 E42 E78"},
      {"a stored key's event now of an unlisted stock", [&] { emit_one(Event(78, 0, "000001"), "X78"); },
       L"E20 E40 E41 E76"},
      {"the watch-list changes while shown", [&] { SetWatchList({{0, L"000001"}}, {}); }, L"E21 E43 E45 E79"},
      {"the whole market again", [&] { Click(L"op_watching_hs"); }, L"E50 E60 E61 E79"},
      {"the watch-list changes in the other mode",
       [&] {
         // In whole-market mode the change draws nothing, so the click that follows has to find
         // the events already judged by the new list.
         SetWatchList({{1, L"600000"}}, {});
         Click(L"op_watching_zx");
       },
       L"E20 E40 E41 E76"},
      {"the watch-list changes while hidden",
       [&] {
         // Hiding drops the events, so the day is sent again and 78 belongs to 600000 once more.
         // That leaves 39 odd events and a start of 9, which is E19. The mode outlives the hide.
         page->SetVisible(false);
         SetWatchList({{0, L"000001"}}, {});
         page->SetVisible(true);
         // Lets the answer to the new show's request come in before the day is sent again.
         ASSERT_TRUE(RunUntil([&] { return page->stored_events() > 0; }));
         Emit(day);
       },
       L"E19 E39 E43 E79"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(step.shown, screen()) << step.what;
  }
  // Index 9 + 28 = 37 of the odd events is E77, directly before E79.
  EXPECT_EQ(L"E77", Cell(2, 8, L"type")) << "the newest come last in key order";
}

TEST_F(StockWatchingPageTest, OtherSecuritiesAnswersAndEventsOfNonASharesAreIgnored) {
  MarketStockWatchingPanel* page = OpenThreeByTen();
  ASSERT_NE(nullptr, page);
  const int before = page->stored_events();
  struct Case {
    const char* what;
    structs::TickItem event;
    int16_t market;
    const char* code;
  };
  // The first case fails on its request. The others carry the feed's request and fail on the
  // event: an index and a fund are no A shares, and market 3 has no table in the store.
  const Case cases[] = {
      {"a tick answer of a stock", Event(500), 1, "600000"},
      {"an index event", Event(501, 1, "000001"), kStockWatchingMarket, kStockWatchingCode},
      {"a fund event", Event(502, 1, "510050"), kStockWatchingMarket, kStockWatchingCode},
      {"a stock of a market without a table", Event(503, 3, "600000"), kStockWatchingMarket, kStockWatchingCode},
  };
  for (const Case& c : cases) {
    structs::GetTickData_ans answer;
    answer.vTicks.push_back(c.event);
    Emit(answer, c.market, c.code);
    EXPECT_EQ(before, page->stored_events()) << c.what;
  }
  structs::GetTickData_ans a_share;
  a_share.vTicks.push_back(Event(504, 0, "000001"));
  Emit(a_share);
  // The same code 000001 that was refused in market 1 is stored for market 0, so the refusals
  // above come from the checks and not from a deaf page.
  EXPECT_EQ(before + 1, page->stored_events());
}

TEST_F(StockWatchingPageTest, ANewTradeDayEmptiesThePageAndHideAndShowStartEmpty) {
  MarketStockWatchingPanel* page = OpenThreeByTen();
  ASSERT_NE(nullptr, page);
  FillTo(page, 20);
  structs::RegCPTMin_ans clock;
  clock.dwTradeDate = 20230309;
  data_center::GetCPTMinSignal()(clock, structs::RegCPTMin_req(), structs::ResultMsg());
  // The page's trade date was still 0, so nothing is emptied. The next answer differs from a
  // recorded date and does empty it.
  EXPECT_EQ(20, page->stored_events()) << "the first answer only records the date";
  clock.dwTradeDate = 20230310;
  data_center::GetCPTMinSignal()(clock, structs::RegCPTMin_req(), structs::ResultMsg());
  EXPECT_EQ(0, page->stored_events());
  EXPECT_EQ(MarketStockWatchingPanel::kPageNoEvents, TabPage());
  EXPECT_EQ(L"<none>", FirstShown());
  // The page asked again: the simulator's day comes back.
  EXPECT_TRUE(RunUntil([&] { return page->stored_events() > 0; }));

  FillTo(page, 25);
  page->SetVisible(false);
  EXPECT_EQ(0, page->stored_events());
  // Hiding destroyed the feeds and with them the slots, so this signal finds no listener on the
  // page.
  Emit([] {
    structs::GetTickData_ans a;
    a.vTicks.push_back(Event(600));
    return a;
  }());
  EXPECT_EQ(0, page->stored_events()) << "a hidden page listens to nothing";
  page->SetVisible(true);
  EXPECT_TRUE(RunUntil([&] { return page->stored_events() > 0; }));
  // Fewer than 25 shows that the page began again from the server's events and did not bring back
  // those it held before the hide.
  EXPECT_LT(page->stored_events(), 25);
}

// The tick queries of the feed's security that the quote server got.
size_t FeedAsks(const qrvl_testing::quote::QuoteServer& server) {
  size_t n = 0;
  for (const auto& frame : server.Frames()) {
    // Finding the text at position 0 makes this a prefix test, for market 9 and code 888001; the
    // true or false result is added as 1 or 0.
    n += frame.command == qrvl_testing::quote::kCmdTick && frame.text.rfind("900888001=", 0) == 0;
  }
  return n;
}

TEST_F(StockWatchingPageTest, AReconnectWhileShownAsksAgain) {
  MarketStockWatchingPanel* page = OpenThreeByTen();
  ASSERT_NE(nullptr, page);
  // The count is compared with its value before the status changes, as opening the page has
  // already asked at least once.
  const size_t asked = FeedAsks(quote_server());
  ASSERT_GT(asked, 0u);
  structs::NetStatus status;
  status.eNetStatusCode = 2;
  data_center::GetNetStatusSignal().emit(status);
  status.eNetStatusCode = 0;
  data_center::GetNetStatusSignal().emit(status);
  EXPECT_TRUE(RunUntil([&] { return FeedAsks(quote_server()) > asked; }));
}

TEST_F(StockWatchingPageTest, TheColumnCountFollowsTheWidth) {
  MarketStockWatchingPanel* page = OpenThreeByTen();
  ASSERT_NE(nullptr, page);
  FillTo(page, 40);
  auto* list = Role<CHorizontalLayoutExUI>("list");
  list->SetFixedWidth(640);
  // The width takes effect at a later layout pass. The redraw it causes goes to the end, and with
  // 2 columns of 10 that is 40 - 20 = 20.
  ASSERT_TRUE(RunUntil([&] { return page->columns() == 2; }));
  EXPECT_EQ(20, page->start_index());
  EXPECT_EQ(L"E20", FirstShown());
  EXPECT_EQ(L"<none>", Cell(2, 0, L"type")) << "a removed column keeps rows";
}

// Takes the place of the window that would open the stock and keeps what it was asked for as
// "market:code".
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t, int, uint16_t,
                       global::ZBConfigs) override {
    opened.push_back(std::to_wstring(setcode) + L":" + code);
  }
  std::vector<std::wstring> opened;
};

TEST(StockWatchingRowTest, ARowsUserDataOpensItsStock) {
  struct Case {
    const wchar_t* user_data;
    const wchar_t* opened;  // null: nothing opens
  };
  // The last six digits are the code, with leading zeros restored, so 1 opens 000001; a leading 1
  // gives market 1 and a leading 2 gives market 0. Empty, partly numeric and negative texts open
  // nothing.
  const Case cases[] = {
      {L"100600000", L"1:600000"}, {L"200000001", L"0:000001"}, {L"1", L"0:000001"},
      {L"", nullptr},              {L"12ab", nullptr},          {L"-100600000", nullptr},
  };
  for (const Case& c : cases) {
    // A fresh handler for each case keeps an earlier case's stock out of the comparison.
    RecordingHandler handler;
    EXPECT_EQ(c.opened != nullptr, OpenWatchingRowStock(c.user_data, &handler)) << c.user_data;
    if (c.opened) {
      EXPECT_EQ(std::vector<std::wstring>{c.opened}, handler.opened) << c.user_data;
    } else {
      EXPECT_TRUE(handler.opened.empty()) << c.user_data;
    }
  }
  // The row data is valid here, so the false result comes from the null handler alone.
  EXPECT_FALSE(OpenWatchingRowStock(L"100600000", nullptr));
}

}  // namespace
}  // namespace market_overview
