// The single-stock panel's smaller parts as the page controller hosts it: the stock-watching
// list under the handicap, the money flow fed by the local quote server, the related-block
// grids, the identity badges and the clock, the fold pairs, the hooks on its window and on the
// watch-list, and the click dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_peer.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/datacenter_signal.h"
#include "data_center/structs/records.h"
#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/single/watching_item.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "watchlist/zxg_mgr_center.h"
#include "testing/another_window.h"

namespace single_panel_test {
namespace {

using Strings = std::vector<std::string>;

// The page-tag handler of the panel's window: what the panel asked it to open.
class RecordingTags : public shell_test::NullPageTagHandler {
 public:
  // Takes ownership of the command and notes by dynamic_cast whether it is the code-table kind. A
  // null pointer fails the cast too and is noted as the other kind. The returned 41 is an
  // arbitrary id, chosen so that a test can find it again in the ShowSingleStock call that
  // follows.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    heard.push_back(dynamic_cast<SingleDetailPanelJPJLEnter*>(command.get()) ? "command code-table" : "command other");
    return 41;
  }
  // Flattens the call into one line of text, so a test can compare a whole sequence of calls,
  // order included, with a single EXPECT_EQ. An empty name leaves two spaces in a row, as in
  // "stock 0:000001  #41 option 18". The unnamed int and the indicator settings are not recorded.
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t id, int,
                       uint16_t option, global::ZBConfigs) override {
    heard.push_back("stock " + std::to_string(setcode) + ":" + Narrow(code) + " " + Narrow(name) + " #" +
                    std::to_string(id) + " option " + std::to_string(option));
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t id, int first, int second,
                      global::ZBConfigs) override {
    heard.push_back("block " + Narrow(code) + " " + Narrow(name) + " #" + std::to_string(id) + " " +
                    std::to_string(first) + " " + std::to_string(second));
  }
  void ShowPageTypeTag(uint32_t type) override { heard.push_back("page " + std::to_string(type)); }
  // Calls in the order they came. Nothing clears it during a test, so a later check must list the
  // earlier calls again.
  Strings heard;
};

// Builds an event whose time follows from its serial: 570 is 09:30 in minutes of the day, so
// serial 1 falls on 09:31. Distinct serials therefore give distinct time labels, which is how the
// tests tell the rows apart.
structs::TickItem Event(int32_t serial, int16_t market, const std::string& code, int16_t kind = 10100) {
  structs::TickItem e;
  e.shtMarket = market;
  e.sCode = code;
  e.iSerial = serial;
  e.shtMinute = static_cast<int16_t>(570 + serial);
  e.shtFlag = kind;
  // The colour has its top bit set and does not fit a signed 32-bit number as a literal, hence the
  // unsigned literal and the cast. The tests compare it as unsigned again.
  e.iColour = static_cast<int32_t>(0xFFEA2827u);
  e.sName = "拖拉机买";
  return e;
}

TickRecordMap Events(const std::vector<structs::TickItem>& list) {
  TickRecordMap events;
  // Keyed by serial: of two events with the same serial the later one in the list remains.
  for (const auto& e : list) events[e.iSerial] = e;
  return events;
}

// Adds to the panel fixture what these parts read from process-wide places: block files, block
// names in the code table, the watch-list and a page-tag handler. SetUp hooks them in and TearDown
// takes them out again, since the singletons outlive each test.
class SingleStockHooksTest : public SingleStockPanelTest {
 protected:
  void SetUp() override {
    SingleStockPanelTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so it has to be asked for here
    // before the window and the stores are used.
    if (HasFatalFailure()) return;
    RegisterGridControls();
    ASSERT_TRUE(LoadFormulaRoot());
    // The sample blocks, with 600036 in the margin block only and 600519 in one of the
    // connect blocks only.
    std::string sample = data_center_testing::SecuritySampleXml();
    // Finds the block by its code, then the first closing tag after it, so the security becomes
    // the last entry of that very block. A code the sample does not hold ends in an insert at
    // npos, which throws std::out_of_range.
    const auto addTo = [&sample](const std::string& block, const std::string& security) {
      const size_t at = sample.find("</SecurityBlock>", sample.find(block));
      sample.insert(at, "<Security>" + security + "</Security>");
    };
    // Security ids put the market before the code: 1 * 100000000 + 600519 = 100600519 is 600519 of
    // market 1.
    addTo("800880308", "100600519");
    addTo("800880319", "100600036");
    // The changed sample has to be on disk before LoadData reads the cache folder.
    folder_.WriteCache("sector_SecuritySample.xml", sample);
    blocks_.Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_.LoadData();
    auto* store = data_center::CPTDBEngine::GetInstance();
    // The engine is a singleton and gets the address of a fixture member, so TearDown must set the
    // pointer back to null before the member goes away.
    store->SetBlockFileData(&blocks_);
    // Gives the block codes their names; the related-block test expects 新能源 and 银行 back from the
    // label and from the open request.
    store->UpdateMarketCodes(8, 1, "", {Entry("880301", 11, "银行"), Entry("880311", 11, "新能源"),
                                        Entry("880308", 11, "芯片"), Entry("880500", 11, "未知")});
    // The handler is registered for this one window, so this has to come after the base SetUp that
    // made it.
    RegisterPageTagHandler(hwnd_, &tags_);
  }
  // The handler leaves while the window handle is still the fixture's, and the block data is
  // detached only after the base TearDown, so that anything the panel reads on its way out still
  // finds it.
  void TearDown() override {
    UnRegisterPageTagHandler(hwnd_);
    // The manager outlives the test while the web client belongs to the fixture; a pointer left
    // here would reach into the next test.
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    SingleStockPanelTest::TearDown();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    // Indicators are kept process-wide as well, so one a test added or changed must not be there
    // for the next.
    ZBMgr::GetInstance().ResetForTesting();
  }

  // The watch-list with |plate0| in plate 0 and |plate3| in plate 3 (Shanghai codes).
  static void SetWatchList(const std::vector<std::wstring>& plate0, const std::vector<std::wstring>& plate3 = {}) {
    const auto stock = [](const std::wstring& code) {
      ZxgStockInfo info;
      info.market = 1;
      info.code = code;
      return info;
    };
    std::map<int, std::vector<ZxgStockInfo>> stocks;
    for (const auto& c : plate0) stocks[0].push_back(stock(c));
    for (const auto& c : plate3) stocks[3].push_back(stock(c));
    // Both plates exist even without codes, so an empty plate 0 is a plate with no stocks and not
    // an absent plate.
    std::vector<ZxgPlateRecord> plates(2);
    plates[0].plate_id = 0;
    plates[0].type = 0;
    plates[1].plate_id = 3;
    // Replaces what an earlier call put in plate 0, which lets a table of cases call this again
    // and again without clearing first.
    ZxgMgrCenter::GetInstance()->SetLocalCopy(plates, stocks);
  }
  DuiLib::CListUI* WatchingList(SingleStockPanel* p) {
    return dynamic_cast<DuiLib::CListUI*>(Named(p, L"level1_stock_watching_list"));
  }
  // The page tells why the list is or is not there: 0 shows the rows, 1 says that the scope has no
  // events, 2 that the watch-list is empty. -1 means the tab control itself was not found.
  int WatchingPage(SingleStockPanel* p) {
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(p, L"stock_watching_tab"));
    return tab ? tab->GetCurSel() : -1;
  }
  // The time label of each row: the events' minutes tell them apart.
  Strings WatchingRows(SingleStockPanel* p) {
    // Looks the label up inside each row's own subtree, because all rows share the same control
    // names. Without a list the result is empty.
    Strings rows;
    DuiLib::CListUI* list = WatchingList(p);
    for (int i = 0; list && i < list->GetCount(); ++i)
      rows.push_back(TextOf(p->GetManager()->FindSubControlByName(list->GetItemAt(i), L"time")));
    return rows;
  }
  // The label text for an event made by Event, so the 570 here must stay the same as there. Serial
  // 1 gives 571, which is 9 hours and 31 minutes: "09:31  ". The two trailing spaces are part of
  // the label.
  static std::string Minute(int serial) {
    const int m = 570 + serial;
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d  ", m / 60, m % 60);
    return text;
  }
  // Calls the dispatcher directly with a made-up message, so it also works for a button on a
  // folded or hidden page; the way through the message map has its own test. The ASSERT ends only
  // this helper, and the calling test goes on.
  void Click(SingleStockPanel* p, const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = Named(p, name);
    ASSERT_NE(nullptr, msg.pSender) << Narrow(name);
    p->OnStockPanelClick(msg);
    PumpUntilIdle();
  }
  // A control that does not exist counts as not shown.
  bool Shown(SingleStockPanel* p, const wchar_t* name) {
    DuiLib::CControlUI* c = Named(p, name);
    return c && c->IsVisible();
  }
  // Hands the grid the notification as if it came from the grid itself, with the row index in
  // wParam; no mouse position or visible row is needed.
  static void GridEvent(CGridCtrlUI* grid, const wchar_t* type, int row) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = grid;
    msg.wParam = static_cast<WPARAM>(row);
    grid->OnNotify(&msg);
  }
  // The row of |grid| whose security is |code|; -1 when none.
  static int RowOfCode(CGridCtrlUI* grid, const std::wstring& code) {
    // Walks from the top and stops at the first row without user data, so the filled rows must be
    // contiguous. 64 merely bounds the walk. The cast is unchecked: it relies on the grid's rows
    // carrying HQRowIndex data.
    for (int row = 0; row < 64; ++row) {
      auto data = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      if (!data) return -1;
      if (data->code == code) return row;
    }
    return -1;
  }
  // Reads the securities from the data model and not from painted cells, as "market:code" in the
  // order the model gives them. No grid or no model gives an empty list.
  static Strings GridRows(CGridCtrlUI* grid) {
    Strings rows;
    std::vector<StockCodeItem> codes;
    if (grid && grid->GetDataModel()) grid->GetDataModel()->GetRowCodes(codes, 0);
    for (const auto& c : codes) rows.push_back(std::to_string(c.market) + ":" + Narrow(c.code));
    return rows;
  }

  // Declared before the block data that loads from it, so it is destroyed after it.
  data_center_testing::BlockFolder folder_;
  data_center::BlockFileData blocks_;
  RecordingTags tags_;
};

// ---- stock watching ---------------------------------------------------------------------------

TEST_F(SingleStockHooksTest, TheWatchingListShowsTheScopesNewestEventsThatFit) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  DuiLib::CListUI* list = WatchingList(panel);
  ASSERT_NE(nullptr, list);
  // 20 is the height of one row in pixels. The expected rows below are all worked out for four, so
  // another height in the layout stops the test here instead of failing every case.
  const int rows = list->GetHeight() / 20;
  ASSERT_EQ(4, rows) << "the layout's list holds four rows";
  // Six events of the bound stock and three of others, interleaved.
  std::vector<structs::TickItem> mixed;
  // Serials 1, 4 and 7 belong to 600036, the other six (0, 2, 3, 5, 6, 8) to the bound 600000.
  for (int i = 0; i < 9; ++i) mixed.push_back(Event(i, 1, i % 3 == 1 ? "600036" : "600000"));
  const std::vector<structs::TickItem> others = {Event(0, 1, "600036"), Event(1, 0, "000001")};
  struct Case {
    const char* name;
    std::vector<structs::TickItem> events;
    // 0 takes all events, 1 those of the watch-list, 2 those of the bound stock.
    int32_t scope;
    std::vector<std::wstring> watchList;
    // -1 leaves the first row where the push put it; any other value is passed on to
    // FillWatchingList.
    int first;
    int page;
    std::vector<int> shown;  // serials, in row order
  };
  // Nine events in four rows allow a first index of at most 9 - 4 = 5, so index 7 falls back to 5
  // and shows 5, 6, 7, 8. In the bound stock's scope the six events 0, 2, 3, 5, 6, 8 leave their
  // last four. Three events of a listed stock fit without scrolling.
  const Case cases[] = {
      {"no events", {}, 0, {}, -1, 1, {}},
      {"all events, the newest that fit", mixed, 0, {}, -1, 0, {5, 6, 7, 8}},
      {"all events from index 1", mixed, 0, {}, 1, 0, {1, 2, 3, 4}},
      {"an index past the end shows the last rows", mixed, 0, {}, 7, 0, {5, 6, 7, 8}},
      {"watch-list scope with an empty plate 0", mixed, 1, {}, -1, 2, {}},
      {"watch-list scope shows the listed stocks' events", mixed, 1, {L"600036"}, -1, 0, {1, 4, 7}},
      {"watch-list scope without events of listed stocks", others, 1, {L"600519"}, -1, 1, {}},
      {"the bound stock's events, newest last", mixed, 2, {}, -1, 0, {3, 5, 6, 8}},
      {"the bound stock without events", others, 2, {}, -1, 1, {}},
  };
  // One panel runs through all the cases, so each push must replace the events before it: the last
  // case would otherwise still find 600000 from the mixed set and show rows.
  for (const Case& c : cases) {
    SetWatchList(c.watchList);
    panel->SetWatchingScope(c.scope);
    panel->PushWatchingEvents(Events(c.events));
    // Has to follow the push, which chooses a first index of its own.
    if (c.first >= 0) panel->FillWatchingList(c.first);
    EXPECT_EQ(c.page, WatchingPage(panel)) << c.name;
    Strings expected;
    for (int serial : c.shown) expected.push_back(Minute(serial));
    if (c.page == 0) {
      EXPECT_EQ(expected, WatchingRows(panel)) << c.name;
    } else {
      // The rows themselves must be gone on the two message pages, not merely hidden behind them.
      EXPECT_TRUE(WatchingRows(panel).empty()) << c.name;
    }
  }
}

TEST_F(SingleStockHooksTest, AWatchingRowShowsItsEventAndOpensItsStock) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  SetWatchList({L"600036"});
  structs::TickItem main = Event(1, 1, "600036", 10300);
  main.dPrice = 12.5;
  // The volume is shown in hundreds: 150000 becomes 1500 in the second half of "12.50/1500".
  main.lVolume = 150000;
  main.sFormat = "%.2f/%.0f";
  main.sName = "主力买入";
  structs::TickItem unknown = Event(2, 2, "000001", 10400);  // market 2: Shenzhen, as a security id gives it
  unknown.dPrice = 3.25;
  // The doubled percent sign prints as one, so the single value 3.25 reads "3.25%".
  unknown.sFormat = "%.2f%%";
  const std::vector<structs::TickItem> events = {Event(0, 1, "600000"), main, unknown};
  panel->PushWatchingEvents(Events(events));
  DuiLib::CListUI* list = WatchingList(panel);
  // Guards the row lookups below, which use the items without a check of their own.
  ASSERT_EQ(3, list->GetCount());
  const auto label = [&](int row, const wchar_t* name) {
    return panel->GetManager()->FindSubControlByName(list->GetItemAt(row), name);
  };
  // Row 0: a kind without values; the bound stock's name in the event's colour.
  EXPECT_EQ("---", TextOf(label(0, L"value")));
  EXPECT_EQ("浦发银行", TextOf(label(0, L"name")));
  EXPECT_EQ(0xFFEA2827u, ColourOf(label(0, L"name")));
  // Each row carries its security id as text, market 1 in front of 600000.
  EXPECT_EQ("100600000", Narrow(list->GetItemAt(0)->GetUserData().GetData()));
  // Row 1: both values in the event's format; a listed stock's name is highlighted.
  EXPECT_EQ("12.50/1500", TextOf(label(1, L"value")));
  EXPECT_EQ("主力买入", TextOf(label(1, L"type")));
  EXPECT_EQ("09:31  ", TextOf(label(1, L"time")));
  // The event itself has the colour of row 0, so this shows that the watch-list's highlight goes
  // before the event's colour.
  EXPECT_EQ(0xFF02E2F4u, ColourOf(label(1, L"name")));
  // Row 2: one value; a stock the code table does not hold keeps the layout's name.
  EXPECT_EQ("3.25%", TextOf(label(2, L"value")));
  EXPECT_EQ("", TextOf(label(2, L"name")));

  // Set up before the first activation, so that it hears the line the panel logs on the way to
  // opening the stock.
  ui_controls_test::ClientLogCapture log;
  // The last argument asks for a direct, not a queued, notification; the pump afterwards lets
  // through whatever the panel posted in answer.
  const auto activate = [&](int row) {
    panel->GetManager()->SendNotify(list->GetItemAt(row), L"itemactivate", 0, 0, false);
    PumpUntilIdle();
  };
  // The bound stock's own row does nothing.
  activate(0);
  EXPECT_TRUE(tags_.heard.empty());
  // Market 2 opens with market 0, under a code-table command, in the panel's period.
  activate(2);
  // The command goes first, and the id it returned, 41, is then passed on with the stock. The name
  // between the two spaces is empty because the code table does not know 000001 of market 2.
  EXPECT_EQ((Strings{"command code-table", "stock 0:000001  #41 option 18"}), tags_.heard);
  EXPECT_TRUE(log.Contains("[KeyboardSearchFrame] OnItemSelected UpdateShowSingleDetailEnterInfo[41]")) << log.Joined();
}

TEST_F(SingleStockHooksTest, AWheelTurnMovesTheListOneRowAndTheSelectionStays) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  std::vector<structs::TickItem> events;
  for (int i = 0; i < 6; ++i) events.push_back(Event(i, 1, "600000"));
  panel->PushWatchingEvents(Events(events));
  DuiLib::CListUI* list = WatchingList(panel);
  // Six events in four rows: the newest are shown from index 6 - 4 = 2.
  ASSERT_EQ(2, panel->GetWatchingFirstIndex());
  list->SelectItem(1);
  platform::testing::NotifySpy spy(panel->GetManager());
  // Direction 1 turns towards the older events and 0 towards the newer ones.
  const auto wheel = [&](WPARAM direction) {
    panel->GetManager()->SendNotify(list, L"mousewheel", direction, 0, false);
    PumpUntilIdle();
  };
  wheel(1);
  EXPECT_EQ(1, panel->GetWatchingFirstIndex());
  EXPECT_EQ((Strings{Minute(1), Minute(2), Minute(3), Minute(4)}), WatchingRows(panel));
  // The selection stays on the row and not on the event: row 1 held event 3 before the turn and
  // holds event 2 now.
  EXPECT_EQ(1, list->GetCurSel());
  // Refilling the list selects the row anew, which notifies again. How many notifications a refill
  // makes is left open, hence at least one.
  EXPECT_GE(spy.Count(L"itemselect"), 1u);
  wheel(0);
  EXPECT_EQ(2, panel->GetWatchingFirstIndex());
  // At the end a further turn stays on the last rows; at the top one stays on the first.
  wheel(0);
  EXPECT_EQ(2, panel->GetWatchingFirstIndex());
  // From index 2 three turns go to 1, 0 and 0 again, so the last one meets the top.
  wheel(1);
  wheel(1);
  wheel(1);
  EXPECT_EQ(0, panel->GetWatchingFirstIndex());
  // A null message is refused as not handled.
  EXPECT_FALSE(panel->OnWatchingListNotify(nullptr));
}

TEST_F(SingleStockHooksTest, TheFeedOnTheHubReachesTheListWithItsAShares) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  structs::GetTickData_ans answer;
  answer.vTicks = {Event(3, 1, "600000"), Event(4, 1, "900901"), Event(5, 0, "000001")};
  // Market 9 and code 888001 are not the bound stock's, yet the answer is taken. The panel is in
  // its first scope, which covers all stocks, so the Shenzhen event shows too.
  structs::GetTickData_req request;
  request.market = 9;
  request.code = "888001";
  // Raised on the hub directly, without a trip through the server, so the test decides exactly
  // which events arrive.
  data_center::GetTickDataSignal()(answer, request, structs::ResultMsg{});
  PumpUntilIdle();
  // The B share is not an A share; the other two show.
  EXPECT_EQ((Strings{Minute(3), Minute(5)}), WatchingRows(panel));
}

// ---- money flow -------------------------------------------------------------------------------

TEST_F(SingleStockHooksTest, TheServersMoneyFlowReachesTheDisplayAndUnbindingBlanksIt) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The day's first records may hold no inflow yet, which the display rightly leaves blank: the
  // market ticks on until one that has some is shown.
  ASSERT_TRUE(RunUntil([&] {
    // Each round of the wait moves the server's market one tick on; without it nothing new would
    // come and the wait could run out.
    quote_server().Tick();
    // Three things must have come together: a usable record of today, at least one day record, and
    // the label already filled from them.
    return !MoneyFlowDisplay::IsNoDataRecord(panel->MoneyFlow().Today()) && !panel->MoneyFlow().Days().empty() &&
           TextOf(Named(panel, L"superintotal")) != "---";
  })) << "no money flow with an inflow reached the display";
  // The code is a character array in the record; as a std::string its text is compared and not its
  // address.
  EXPECT_EQ("600000", std::string(panel->MoneyFlow().Today().szCode));
  // The day records came from the by-day answer: ten at most, oldest first.
  const auto& days = panel->MoneyFlow().Days();
  EXPECT_LE(days.size(), 10u);
  // Strictly smaller, so at least two different days must have arrived.
  EXPECT_LT(days.front().iDate, days.back().iDate);

  panel->Unbind();
  EXPECT_EQ("---", TextOf(Named(panel, L"superintotal")));
  EXPECT_EQ("---", TextOf(Named(panel, L"totalmainnetin")));
  charts::BarChartExItem item;
  // GetItem finding no bar at index 0 means that the chart is empty. Both charts are used without
  // a null check and so have to be in the layout.
  EXPECT_FALSE(dynamic_cast<CBarChartExUI*>(Named(panel, L"mainfuncflow"))->GetItem(0, item));
  EXPECT_FALSE(dynamic_cast<CBarChartExUI*>(Named(panel, L"recentfivedayposchange"))->GetItem(0, item));
}

// ---- related blocks ---------------------------------------------------------------------------

TEST_F(SingleStockHooksTest, AClickedBlockShowsItsNameAndMembersADoubleClickOpensIt) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  auto* blocks = dynamic_cast<CGridCtrlUI*>(Named(panel, L"grid_block"));
  auto* members = dynamic_cast<CGridCtrlUI*>(Named(panel, L"grid_constituent"));
  ASSERT_TRUE(blocks && members);
  // The rows are looked up by code, so the test does not depend on the order in which the grid
  // lists the blocks.
  const int newEnergy = RowOfCode(blocks, L"880311");
  const int banks = RowOfCode(blocks, L"880301");
  ASSERT_GE(newEnergy, 0);
  ASSERT_GE(banks, 0);

  GridEvent(blocks, L"notify_grid_select", newEnergy);
  PumpUntilIdle();
  EXPECT_EQ("新能源", TextOf(Named(panel, L"block_name")));
  EXPECT_EQ("880311", panel->GetRelatedBlockCode());
  ASSERT_NE(nullptr, dynamic_cast<GridModelHSHQ*>(members->GetDataModel()));
  // In the sample 600000 is the one member of 880311, while 880301 also holds 000001. The two
  // different lists show that the second selection replaced the first one's members.
  EXPECT_EQ((Strings{"1:600000"}), GridRows(members));
  GridEvent(blocks, L"notify_grid_select", banks);
  PumpUntilIdle();
  EXPECT_EQ("银行", TextOf(Named(panel, L"block_name")));
  EXPECT_EQ((Strings{"1:600000", "0:000001"}), GridRows(members));
  // Selecting a block only fills the panel; up to here no page was asked for.
  EXPECT_TRUE(tags_.heard.empty());

  GridEvent(blocks, L"notify_grid_db_click", banks);
  // Row 1 of the members is 000001, because the banks are still the selected block.
  GridEvent(members, L"notify_grid_db_click", 1);
  // Neither path sends a code-table command first, unlike the watching list for a stock of market
  // 2, so both ids stay 0. The 18 in both lines is the panel's period option.
  EXPECT_EQ((Strings{"block 880301 银行 #0 0 18", "stock 0:000001 平安银行 #0 option 18"}), tags_.heard);
}

// ---- identity and clock -----------------------------------------------------------------------

TEST_F(SingleStockHooksTest, BadgesFollowTheCodeTableAndTheTagsTheClockItsRecord) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The same panel is bound to each stock in turn, and all four badges are checked each time. A
  // badge of the previous stock must therefore disappear too: 600519 after 600000 loses imgTong.
  const struct {
    int16_t market;
    const wchar_t* code;
    bool keChuang, chuangYe, rong, tong;
  } badges[] = {
      {1, L"688001", true, false, false, false},
      {0, L"300750", false, true, false, false},
      {1, L"600000", false, false, true, true},   // in 880308 and 880311
      {1, L"600519", false, false, true, false},  // in 880308 only
      {1, L"600036", false, false, false, true},  // in 880319 only
  };
  for (const auto& b : badges) {
    panel->Bind(b.market, b.code, 0);
    PumpUntilIdle();
    const std::string at = Narrow(b.code);
    EXPECT_EQ(b.keChuang, Shown(panel, L"imgKeChuang")) << at;
    EXPECT_EQ(b.chuangYe, Shown(panel, L"imgChuangYe")) << at;
    EXPECT_EQ(b.rong, Shown(panel, L"imgRong")) << at;
    EXPECT_EQ(b.tong, Shown(panel, L"imgTong")) << at;
    EXPECT_EQ(at, TextOf(Named(panel, L"level1_stockID"))) << at;
  }
  // A renamed stock shows and keeps its new name.
  panel->UpdateStockName(L"平安银行新");
  EXPECT_EQ("平安银行新", TextOf(Named(panel, L"level1_stockName")));
  EXPECT_EQ(L"平安银行新", panel->GetStockName());

  // The order matters: the second and third rows expect the date the first one left behind. Times
  // are minutes of the day, so 570 is 09:30, 1430 is 23 * 60 + 50 = 23:50 and 900 is 15:00.
  const struct {
    uint32_t date, minutes;
    const char* dateText;  // what the date label shows afterwards
    const char* timeText;
  } clocks[] = {
      // Later than any quote the server may have pushed meanwhile, which the labels would show
      // when it is the later (a clock without a date is of the quote's day).
      {20990315, 570, "03-15", "09:30"},
      {0, 1430, "03-15", "23:50"},         // no date: the label stays
      {209903150, 1431, "03-15", "23:51"},  // a date that is not eight digits: the label stays
      {20991231, 900, "12-31", "15:00"},
  };
  for (const auto& c : clocks) {
    structs::RegCPTMin_ans clock;
    clock.dwTradeDate = c.date;
    clock.dwTradeTime = c.minutes;
    panel->PushCPTMin(clock);
    EXPECT_EQ(c.dateText, TextOf(Named(panel, L"level1_date"))) << c.date;
    EXPECT_EQ(c.timeText, TextOf(Named(panel, L"level1_time"))) << c.date;
  }
}

// ---- folds ------------------------------------------------------------------------------------

TEST_F(SingleStockHooksTest, EachFoldPairTogglesItsSections) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // Of each pair only one button is visible at a time: folding hides the sections and the fold
  // button and brings up the spread button, and spreading undoes all of it. The handicap pair
  // governs three sections at once.
  const struct {
    const wchar_t* fold;
    const wchar_t* spread;
    std::vector<const wchar_t*> sections;
  } pairs[] = {
      {L"level1_foldBtn", L"level1_spreadBtn", {L"level1_marketInfo"}},
      {L"level1_handicap_foldBtn", L"level1_handicap_spreadBtn",
       {L"level1_handicapData_buy", L"level1_handicapData_sell", L"level1_handicapData_Info"}},
      {L"level1_simple_analysis_foldBtn", L"level1_simple_analysis_spreadBtn", {L"stock_watching_tab"}},
      {L"level1_allDetails_foldBtn", L"level1_allDetails_spreadBtn", {L"level1_tickListContainer"}},
  };
  for (const auto& p : pairs) {
    const std::string at = Narrow(p.fold);
    Click(panel, p.fold);
    for (const wchar_t* s : p.sections) EXPECT_FALSE(Shown(panel, s)) << at << " " << Narrow(s);
    EXPECT_FALSE(Shown(panel, p.fold)) << at;
    EXPECT_TRUE(Shown(panel, p.spread)) << at;
    Click(panel, p.spread);
    for (const wchar_t* s : p.sections) EXPECT_TRUE(Shown(panel, s)) << at << " " << Narrow(s);
    EXPECT_TRUE(Shown(panel, p.fold)) << at;
    EXPECT_FALSE(Shown(panel, p.spread)) << at;
  }
  // The pairs are all spread again after the loop. This one also keeps a flag, which has to follow
  // the buttons.
  Click(panel, L"level1_foldBtn");
  EXPECT_TRUE(panel->IsSingleInfoFolded());
  Click(panel, L"level1_spreadBtn");
  EXPECT_FALSE(panel->IsSingleInfoFolded());
}

// Opens the same panel from altered markup. SeedCodes prepares the text and MakeServices swaps in
// a creator that uses it; the creator reads layout_ only when a panel is made, so the text just
// has to be ready before Open.
class SingleStockFoldLayoutTest : public SingleStockHooksTest {
 protected:
  // The program's layout without the level-1 fold button.
  void SeedCodes() override {
    SingleStockHooksTest::SeedCodes();
    std::ifstream in(SourceDir() + "/res/skin/panel_layout/single_stock_panel.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const std::string button = "<Button name=\"level1_foldBtn\"";
    const size_t at = xml.find(button);
    // Also catches a layout file that could not be read, since the text is then empty and the
    // button is not found.
    ASSERT_NE(std::string::npos, at);
    // The button is renamed and not cut out, which keeps the markup well formed while a lookup
    // under the old name finds nothing.
    xml.replace(at, button.size(), "<Button name=\"level1_foldBtn_gone\"");
    // The builder takes markup in place of a file name.
    layout_ = Utf8ToWide(xml.substr(xml.find("<Window>")));
  }
  MainPanelController::Services MakeServices() override {
    MainPanelController::Services s = SingleStockHooksTest::MakeServices();
    auto make = s.detailPanelCreator;
    s.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump) {
      // Other kinds of panel are made in the usual way.
      if (kind != kDetailSingleStock) return CreateDetailPanel(kind, owners, pump);
      auto* panel = new SingleStockPanel(owners.layout->GetManager());
      panel->SetHolder(owners.layout);
      // Holder and layout have to be set before Create, which builds the controls from them.
      panel->SetLayoutFile(layout_);
      // The lambda's return type is deduced from its return statements, which must all agree, so
      // the null pointer needs the explicit type.
      if (!panel->Create(owners.layout, pump)) return static_cast<SingleDetailPanelBase*>(nullptr);
      return UseTestWebClient(panel);
    };
    return s;
  }
  std::wstring layout_;
};

TEST_F(SingleStockFoldLayoutTest, WithoutItsFoldButtonTheSingleInfoFoldWritesItsErrorAndChangesNothing) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_EQ(nullptr, Named(panel, L"level1_foldBtn"));
  ui_controls_test::ClientLogCapture log;
  // Called directly, as there is no button left to click.
  panel->FoldSingleInfo(false);
  EXPECT_TRUE(log.Contains("SingleStockPanel::FoldSingleInfo|ctrl is empty")) << log.Joined();
  // The missing control must stop the fold before its first change: section, spread button and
  // flag all stay as they were.
  EXPECT_TRUE(Shown(panel, L"level1_marketInfo"));
  EXPECT_FALSE(Shown(panel, L"level1_spreadBtn"));
  EXPECT_FALSE(panel->IsSingleInfoFolded());
}

// ---- hooks ------------------------------------------------------------------------------------

TEST_F(SingleStockHooksTest, MinimisingReleasesTheSubscriptionAndRestoringRenewsItOnlyWhileShown) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  static constexpr int32_t kSecurity = 100600000;
  // The panel's own subscription carries the money-flow push (132); the chart's own requests
  // are other types of the same security.
  const auto subscribed = [this] {
    // Asks the server what it holds for the newest connection, so the test sees what really
    // arrived there and not merely what the panel believes. Without a connection nothing counts as
    // subscribed.
    const auto connections = quote_server().Connections();
    if (connections.empty()) return false;
    const auto subscriptions = quote_server().Subscriptions(connections.back());
    const auto it = subscriptions.find(kSecurity);
    return it != subscriptions.end() && it->second.count(132) > 0;
  };
  ASSERT_TRUE(RunUntil(subscribed));
  // Another window's state changes nothing.
  GetMainWndStateSignal()(0, qrvl_testing::AnotherWindow());
  PumpUntilIdle();
  EXPECT_TRUE(panel->GetController()->IsSubscribed());

  // State 0 is the minimised window and 1 the restored one. The signal reaches every listener,
  // which is why the panel has to compare the window handle.
  GetMainWndStateSignal()(0, hwnd_);
  // The release travels to the server and takes a while to show there, so it is waited for; the
  // panel's own state is checked after it.
  EXPECT_TRUE(RunUntil([&] { return !subscribed(); }));
  EXPECT_FALSE(panel->GetController()->IsSubscribed());
  GetMainWndStateSignal()(1, hwnd_);
  EXPECT_TRUE(RunUntil(subscribed));

  // Hidden, the panel has let go; restoring the window does not bring the request back.
  panel->HidePanel();
  PumpUntilIdle();
  // The release has to be complete first, or the old subscription could pass for a renewed one
  // below.
  ASSERT_TRUE(RunUntil([&] { return !subscribed(); }));
  GetMainWndStateSignal()(1, hwnd_);
  PumpUntilIdle();
  EXPECT_FALSE(panel->GetController()->IsSubscribed());
}

TEST_F(SingleStockHooksTest, GoingBackFromThePagesReturnsToTheChartsPeriod) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  panel->SelectPeriodOption(2);  // the day chart
  PumpUntilIdle();
  // False means that there was nothing to go back from, so the panel leaves the request to its
  // caller.
  EXPECT_FALSE(panel->HandleGoBack());
  // 12 is the trade details page and 13 the other page that covers the chart.
  for (uint16_t page : {uint16_t{12}, uint16_t{13}}) {
    panel->SelectPeriodOption(page);
    PumpUntilIdle();
    ASSERT_EQ(page, panel->GetPeriod());
    EXPECT_TRUE(panel->HandleGoBack()) << page;
    PumpUntilIdle();
    EXPECT_EQ(2, panel->GetPeriod()) << page;
    EXPECT_TRUE(panel->GetChart()->IsVisible()) << page;
    // A second step back finds the chart already shown: the panel remembers one period to return
    // to, not a history.
    EXPECT_FALSE(panel->HandleGoBack()) << page;
  }
}

TEST_F(SingleStockHooksTest, AWatchListChangeRefreshesTheButtonsAndTheListedEvents) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  panel->SetWatchingScope(SingleStockPanel::kWatchListed);
  panel->PushWatchingEvents(Events({Event(0, 1, "600000"), Event(1, 1, "600036")}));
  // The watch-list is still empty, so its own page shows although one of the events is of the
  // bound stock.
  EXPECT_EQ(2, WatchingPage(panel));
  EXPECT_TRUE(Shown(panel, L"level1_addSelfBtn"));

  SetWatchList({L"600000"});  // the manager raises the change of kind 0
  PumpUntilIdle();
  EXPECT_TRUE(panel->IsInWatchList());
  EXPECT_TRUE(Shown(panel, L"level1_delSelfBtn"));
  EXPECT_FALSE(Shown(panel, L"level1_addSelfBtn"));
  EXPECT_EQ(0, WatchingPage(panel));
  EXPECT_EQ((Strings{Minute(0)}), WatchingRows(panel));

  // Other kinds leave the panel alone.
  GetZxgPlate(0)->SetStocks({});
  GetZxgStockChangedSignal()(1, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(Shown(panel, L"level1_delSelfBtn"));
  EXPECT_EQ((Strings{Minute(0)}), WatchingRows(panel));
}

TEST_F(SingleStockHooksTest, DestructionStoresTheIndicatorNamesAndTheMarks) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ZBRegionList* regions = panel->GetChart()->RegionList();
  ASSERT_NE(nullptr, regions);
  std::vector<std::wstring> names;
  regions->GetAllZBNames(names);
  ASSERT_FALSE(names.empty());
  std::wstring expected;
  // The names are joined by commas without one in front: MA and VOL give "MA,VOL".
  for (const auto& n : names) expected += (expected.empty() ? L"" : L",") + n;
  // The peer opens up the chart's private array of seven marks; 0, 3 and 6 are switched on.
  bool* marks = Peer(panel->GetChart()).m_bEventMarks;
  for (int i = 0; i < 7; ++i) marks[i] = i % 3 == 0;
  // A signed-in user whose settings the panel writes.
  UserDataMgr& users = UserDataMgr::GetInstance();
  // The user table is process-wide, so the current account is remembered here and put back at the
  // end.
  const std::wstring previousUser = users.current_account_id;
  users.AddOrUpdateUserItem(0, 0, 0, L"n", L"", L"", L"96", L"");
  users.current_account_id = L"96";
  UserDataMgr::GetInstance().SetStockZbName(L"stale");
  // The exact opposite of the marks set on the chart, as the name is a stale one, so each of the
  // seven values has to be written for the test to pass.
  UserDataMgr::GetInstance().SetKLineMarks(false, true, true, false, true, true, false);

  // Takes the window down in the middle of the test, since the settings are written on
  // destruction. From here on panel, regions and marks point to destroyed objects; the expected
  // names were copied before.
  controller_->Detach();
  controller_ = nullptr;
  frame_->Close();
  PumpUntilIdle();
  frame_.reset();

  const UserItem* user = users.FindUserItemById(L"96");
  ASSERT_NE(nullptr, user);
  EXPECT_EQ(Narrow(expected), Narrow(user->stockzbname));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(i % 3 == 0, user->kline_marks[i]) << i;
  users.current_account_id = previousUser;
}

TEST_F(SingleStockHooksTest, TheKLineSettingsReachTheChart) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  CKLineChartPanelUI* chart = panel->GetChart();
  // The second call changes all three values again, so a setting that sticks after its first use
  // would show.
  panel->ApplyKLineSettings(1, 5, true);
  EXPECT_EQ(1, Peer(chart).m_nIntervalStatSetting);
  EXPECT_EQ(5, Peer(chart).m_nCompareSetting);
  EXPECT_TRUE(Peer(chart).m_bAlignBars);
  panel->ApplyKLineSettings(0, 2, false);
  EXPECT_EQ(0, Peer(chart).m_nIntervalStatSetting);
  EXPECT_EQ(2, Peer(chart).m_nCompareSetting);
  EXPECT_FALSE(Peer(chart).m_bAlignBars);
}

// ---- buttons ----------------------------------------------------------------------------------

TEST_F(SingleStockHooksTest, EachButtonDoesItsOneThing) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The one-day button comes last and leaves the window at 1, which the check of the nameless
  // control at the end counts on.
  const struct {
    const wchar_t* name;
    int32_t window;  // the money-flow window afterwards
  } days[] = {{L"fundflowthreedayBtn", 3}, {L"fundflowfivedayBtn", 5}, {L"fundflowtendayBtn", 10},
              {L"fundflowtwentydayBtn", 20}, {L"fundflowonedayBtn", 1}};
  for (const auto& d : days) {
    Click(panel, d.name);
    EXPECT_EQ(d.window, panel->MoneyFlow().Window()) << Narrow(d.name);
  }

  panel->PushWatchingEvents(Events({Event(0, 1, "600000"), Event(1, 1, "600036")}));
  const struct {
    const wchar_t* name;
    int32_t scope;
    Strings rows;
  } scopes[] = {{L"op_watching_single_stock", 2, {Minute(0)}},
                {L"op_watching_hs", 0, {Minute(0), Minute(1)}}};
  // Event 0 is the bound stock's and event 1 another's, so the narrow scope shows one row and the
  // wide one both.
  for (const auto& s : scopes) {
    Click(panel, s.name);
    EXPECT_EQ(s.scope, panel->GetWatchingScope()) << Narrow(s.name);
    EXPECT_EQ(s.rows, WatchingRows(panel)) << Narrow(s.name);
  }
  Click(panel, L"op_watching_zx");
  EXPECT_EQ(SingleStockPanel::kWatchListed, panel->GetWatchingScope());
  // Nothing is on the watch-list, so its scope leads to the page for an empty list.
  EXPECT_EQ(2, WatchingPage(panel));

  Click(panel, L"level1_allWatchingBtn");
  EXPECT_EQ((Strings{"page 45"}), tags_.heard);

  Click(panel, L"details_tab_holder");
  EXPECT_EQ(2, panel->GetDetailMode());
  Click(panel, L"details_tab_info");
  EXPECT_EQ(0, panel->GetDetailMode());

  // Opens the trade details, period 12, in place of the chart; going back brings the chart up
  // again for the indicator step below.
  Click(panel, L"level1_allDetailsBtn");
  EXPECT_EQ(12, panel->GetPeriod());
  panel->HandleGoBack();
  PumpUntilIdle();

  // The indicator reset leaves exactly the moving averages and the volume.
  CKLineChartPanelUI* chart = panel->GetChart();
  // Gives the reset an indicator to remove, so it cannot pass by doing nothing.
  chart->AddZB(L"MACD");
  Click(panel, L"reset_zb_btn");
  std::vector<std::wstring> names;
  chart->RegionList()->GetAllZBNames(names);
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL"}), names);

  // A control without a name does nothing.
  auto* unnamed = new DuiLib::CButtonUI();
  // The container takes ownership of the button, which is why nobody deletes it here.
  dynamic_cast<DuiLib::CContainerUI*>(Named(panel, L"level1_marketInfo"))->Add(unnamed);
  // Period, money-flow window, scope and requested pages together stand for "nothing happened";
  // the values compared are those the earlier clicks left.
  const uint16_t period = panel->GetPeriod();
  DuiLib::TNotifyUI msg;
  msg.sType = L"click";
  msg.pSender = unnamed;
  panel->OnStockPanelClick(msg);
  PumpUntilIdle();
  EXPECT_EQ(period, panel->GetPeriod());
  EXPECT_EQ(1, panel->MoneyFlow().Window());
  EXPECT_EQ(SingleStockPanel::kWatchListed, panel->GetWatchingScope());
  EXPECT_EQ((Strings{"page 45"}), tags_.heard);
}

TEST_F(SingleStockHooksTest, ClicksAndDoubleClicksReachThePanelThroughItsMessageMap) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The analysis area starts folded: its money-flow tab opens it.
  ASSERT_TRUE(UiTest::Click(hwnd_, L"simple_analysis_tab_cost_fund"));
  // Sent to the window by control name and not to the dispatcher directly, so the control has to
  // be reachable and the message map has to pass the click on.
  ASSERT_TRUE(UiTest::Click(hwnd_, L"fundflowthreedayBtn"));
  EXPECT_EQ(3, panel->MoneyFlow().Window());
  ASSERT_TRUE(UiTest::Click(hwnd_, L"op_watching_single_stock"));
  EXPECT_EQ(SingleStockPanel::kWatchBound, panel->GetWatchingScope());
  // A double click on the tick list opens the trade details.
  panel->GetManager()->SendNotify(Named(panel, L"level1_tickList"), L"dbclick", 0, 0, false);
  PumpUntilIdle();
  EXPECT_EQ(12, panel->GetPeriod());
}

TEST_F(SingleStockHooksTest, TheWatchListButtonsSendTheBoundStockToPlateZero) {
  SingleStockPanel* panel = Open(1, L"600036");
  ASSERT_NE(nullptr, panel);
  // Without the client the service's request log would stay empty for the wrong reason.
  ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
  // 600036 is held only in plate 3.
  SetWatchList({L"600000"}, {L"600036"});
  const auto deletes = [this] { return web_service().RequestsFor("IDR_URL_DELETE_ZXG"); };
  const auto adds = [this] { return web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size(); };
  // Held only in plate 3: the removal from plate 0 leaves it there and sends nothing.
  Click(panel, L"level2_delSelfBtn");
  PumpUntilIdle();
  EXPECT_TRUE(deletes().empty());
  EXPECT_TRUE(ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600036", 3));
  // Held in a plate already: the add button sends nothing.
  Click(panel, L"level1_addSelfBtn");
  PumpUntilIdle();
  EXPECT_EQ(0u, adds());
  // A stock of plate 0 goes to the service for removal.
  panel->Bind(1, L"600000", 0);
  PumpUntilIdle();
  Click(panel, L"level2_delSelfBtn");
  // The request leaves asynchronously, so it is waited for; the next check then makes sure that
  // there is exactly one.
  ASSERT_TRUE(RunUntil([&] { return !deletes().empty(); }));
  ASSERT_EQ(1u, deletes().size());
  EXPECT_NE(std::string::npos, deletes()[0].target.find("600000")) << deletes()[0].target;
}

// A stock held only in another plate stays where it is for the user too: the removal from plate
// 0 leaves it listed, its delete button shown and its add button hidden, and the watch list's
// next change of kind 0 still finds it.
TEST_F(SingleStockHooksTest, AStockOnlyInAnotherPlateStaysListedAfterTheRemoval) {
  SingleStockPanel* panel = Open(1, L"600036");
  ASSERT_NE(nullptr, panel);
  ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
  SetWatchList({L"600000"}, {L"600036"});
  PumpUntilIdle();
  ASSERT_TRUE(Shown(panel, L"level1_delSelfBtn"));
  // Both buttons run against the same panel, so the first removal must leave everything as it was
  // for the second.
  for (const wchar_t* button : {L"level1_delSelfBtn", L"level2_delSelfBtn"}) {
    SCOPED_TRACE(WideToUtf8(button));
    Click(panel, button);
    // Raised by hand so that the panel looks the stock up again; a state that was right only
    // before the lookup would show here.
    GetZxgStockChangedSignal()(0, 0, 0);
    PumpUntilIdle();
    EXPECT_TRUE(web_service().RequestsFor("IDR_URL_DELETE_ZXG").empty());
    EXPECT_TRUE(ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600036", 3));
    // In plate 3 and not in plate 0, yet listed for the panel: its flag and its buttons go by any
    // plate.
    EXPECT_FALSE(ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600036", 0));
    EXPECT_TRUE(panel->IsInWatchList());
    EXPECT_TRUE(Shown(panel, L"level1_delSelfBtn"));
    EXPECT_FALSE(Shown(panel, L"level1_addSelfBtn"));
  }
}

}  // namespace
}  // namespace single_panel_test

namespace single_panel_test {
namespace {

// A wide frame, as a desktop gives the panel, for a person to look at.
class SingleStockHooksPictureTest : public SingleStockHooksTest {
 protected:
  // Larger than a test needs, so that the columns of the panel are drawn at a realistic size.
  SIZE FrameSize() const override { return SIZE{1600, 1000}; }
};

TEST_F(SingleStockHooksPictureTest, PictureOfMoneyFlowWatchingAndRelatedBlocks) {
  // Skipped unless a folder for the pictures is named. The pictures are saved and not compared
  // with anything.
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return !MoneyFlowDisplay::IsNoDataRecord(panel->MoneyFlow().Today()) && !panel->MoneyFlow().Days().empty();
  }));
  std::vector<structs::TickItem> events;
  // Even serials are 600000 with a kind that shows no values, odd ones 600036 with a kind that
  // shows two, so both sorts of row are in the picture.
  for (int i = 0; i < 6; ++i) events.push_back(Event(i, 1, i % 2 ? "600036" : "600000", i % 2 ? 10300 : 10100));
  panel->PushWatchingEvents(Events(events));
  auto* blocks = dynamic_cast<CGridCtrlUI*>(Named(panel, L"grid_block"));
  ASSERT_NE(nullptr, blocks);
  // Fills the members now, although their tab is opened only for the last picture.
  GridEvent(blocks, L"notify_grid_select", RowOfCode(blocks, L"880301"));
  // The money flow and the related blocks are two tabs of the analysis area.
  panel->GetAnalysis()->OnCostFundTabClick();
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_hooks");
  // The five-day window is chosen on the money flow itself, and the pump lets the change be drawn
  // before the second picture is taken.
  panel->MoneyFlow().SelectWindow(5);
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_hooks_five_days");
  panel->GetAnalysis()->OnOwnerBlockTabClick();
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_hooks_related_blocks");
}

}  // namespace
}  // namespace single_panel_test
