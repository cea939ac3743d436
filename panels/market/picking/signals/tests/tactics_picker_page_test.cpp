// The condition and tactics picker on the page fixture against the local web and quote servers:
// the request each tactic and choice sends (its URL key and golden body, as the web service
// recorded them), the signal its answer comes on, the custom tactic's ticks, the one request id
// of all tactics, the chart of a chosen row, and what the user sees.
#include <time.h>

#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/signals/tactics_picker_page.h"
#include "panels/market/picking/signals/tests/signal_page_test_base.h"
#include "platform/gdi.h"
#include "shell/ui_data/web_kinds.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "webapi/web_records.h"
#include "win32/clock.h"

namespace signal_pages_test {
namespace tactics {

using picking_signals::MarketHuShenToolStockPickZhanfaPanel;
using data_center::structs::StkInfo;

// The Trivanta lines and the double-win tactic go to the index service, the AI and VOLMERANT
// tactics to the search service, and the custom tactic to the signal pool.
constexpr const char kIndexKey[] = "IDR_URL_GET_INDEX_TACTICS";
constexpr const char kSearchKey[] = "IDR_URL_GET_TACTICS_SEARCH";
constexpr const char kPoolKey[] = "IDR_URL_GET_INDEX_SIGNAL_POOL";
constexpr const char* kKeys[] = {kIndexKey, kSearchKey, kPoolKey};
// The day the test's wall clock shows: after the newest trading day.
constexpr int32_t kToday = 20261220;

// 600000 twice (two tactics' rows of one day), a Shenzhen stock and the Shanghai composite.
const std::vector<market::Security>& Securities() {
  // The repeated stock separates two results: the grid keeps four rows, while the export list has
  // three stocks. The rows are static because Stocks() hands out pointers to them.
  static const std::vector<market::Security> rows = {Listed(200000001, 0, 1), Listed(100600000, 1, 600000),
                                                      Listed(100000001, 1, 1), Listed(100600000, 1, 600000)};
  return rows;
}

stock_pick::Stocks Stocks() {
  stock_pick::Stocks stocks;
  for (const market::Security& s : Securities()) stocks.push_back(&s);
  return stocks;
}

// The body as the page writes it: members in key order, one line feed; an empty |tactic| or
// |tech| leaves its member out.
std::string Body(int32_t date, int type, const std::string& tactic, const std::string& tech = "",
                 const std::string& search = "") {
  // The custom tactic sends techType without tacticType, the others tacticType without techType.
  // The search text must come percent-encoded, since it goes in unchanged.
  std::string body = "{\"pageNum\":1,\"pageSize\":5000,\"searchItem\":\"" + search + "\",";
  if (!tactic.empty()) body += "\"tacticType\":\"" + tactic + "\",";
  if (!tech.empty()) body += "\"techType\":\"" + tech + "\",";
  return body + "\"tradeDate\":" + std::to_string(date) + ",\"tradeType\":" + std::to_string(type) + "}\n";
}

class TacticsPickerTest : public SignalPageTest {
 protected:
  void SetUp() override {
    // The base comes first because it brings up the page fixture that the web service scripted
    // below belongs to.
    SignalPageTest::SetUp();
    // The picker shows today before the day list comes: noon of kToday, local time.
    wall_offset_ = platform::clock::WallTimeOffsetMs();
    // From 20261220 the divisions give year 2026, month 12 and day 20. The tm fields count years
    // from 1900 and months from 0, so they become 126, 11 and 20.
    struct tm noon = {};
    noon.tm_year = kToday / 10000 - 1900;
    noon.tm_mon = kToday / 100 % 100 - 1;
    noon.tm_mday = kToday % 100;
    // Noon keeps the clock hours away from midnight, so the day does not change while a test runs.
    noon.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies.
    noon.tm_isdst = -1;
    // The wall time already includes the offset in force, so that is taken off first. The new
    // offset is then the distance from the real time to noon of the test's day: mktime gives
    // seconds, which are widened to 64 bits before being turned into milliseconds.
    const int64_t real_now = platform::clock::WallTimeMs() - wall_offset_;
    platform::clock::SetWallTimeOffsetMs(static_cast<int64_t>(mktime(&noon)) * 1000 - real_now);
    // Index rows come without signal names, search rows with two names joined by a comma. The
    // chart test relies on this: for VOLMERANT the indicators come from the row's own signals.
    ASSERT_TRUE(web_service().Script(kIndexKey, Reply(stock_pick::TacticsReply(Stocks(), kNewestDay, ""))));
    ASSERT_TRUE(web_service().Script(
        kSearchKey, Reply(stock_pick::TacticsReply(Stocks(), kNewestDay, "\xE4\xB8\xBB\xE5\x8A\x9B\xE8\xB5\x84\xE9\x87\x91,Twinmarl"))));  // 主力资金
    ASSERT_TRUE(web_service().Script(kPoolKey, Reply(stock_pick::SignalPoolReply(Stocks(), kNewestDay))));
  }
  // The base is torn down first, so what it closes still runs on the test's clock. The saved
  // offset is put back afterwards; left in place, it would move the time for later tests in the
  // same process.
  void TearDown() override {
    SignalPageTest::TearDown();
    platform::clock::SetWallTimeOffsetMs(wall_offset_);
  }
  // As the day list is answered, the page goes from today to the newest trading day, so the wait
  // is for that day, a settled page and both index requests. A creation request recorded later
  // would upset the exact counts the tests take.
  MarketHuShenToolStockPickZhanfaPanel* Open() {
    auto* page = dynamic_cast<MarketHuShenToolStockPickZhanfaPanel*>(OpenPage(kType));
    if (!page) return nullptr;
    // Both creation requests recorded, the first of which may reach the server last.
    if (!RunUntil([&] { return page->trade_date() == kNewestDay && Settled(page) && Bodies(kIndexKey).size() >= 2; }))
      return nullptr;
    return page;
  }
  // The page shown when no signal is ticked counts as settled too, since no request is out then
  // and the direction combo is enabled.
  bool Settled(MarketHuShenToolStockPickZhanfaPanel* page) {
    return page->stock_tab()->GetCurSel() != 1 && Control(L"com_dir")->IsEnabled();
  }
  // Summing over the three services catches a request that goes to the wrong one, which a count
  // under a single key would miss.
  size_t AllSent() {
    size_t n = 0;
    for (const char* key : kKeys) n += Bodies(key).size();
    return n;
  }
  DuiLib::COptionUI* Option(const wchar_t* name) { return static_cast<DuiLib::COptionUI*>(Control(name)); }
  // Tiles are found by the signal key in their user data, so once a test has rewritten a key, the
  // tile answers to the new one alone.
  DuiLib::COptionUI* Tile(const wchar_t* key) {
    auto* tiles = static_cast<DuiLib::CContainerUI*>(Control(L"zdy_tactic_tlayout"));
    for (int i = 0; i < tiles->GetCount(); ++i)
      if (tiles->GetItemAt(i)->GetUserData() == key) return static_cast<DuiLib::COptionUI*>(tiles->GetItemAt(i));
    return nullptr;
  }
  DuiLib::CEditUI* Edit() { return static_cast<DuiLib::CEditUI*>(Control(L"zhanfa_search_edit")); }
  DuiLib::CComboUI* Combo() { return static_cast<DuiLib::CComboUI*>(Control(L"com_dir")->GetInterface(L"Combo")); }
  // The notification is delivered directly, so tests can check the locks right after the click.
  void Click(const wchar_t* name) { Page()->GetManager()->SendNotify(Control(name), DUI_MSGTYPE_CLICK, 0, 0, false); }
  // The rows of this grid carry IndexTacticsItem, which the unchecked cast depends on. The first
  // match is returned, so for 600000, listed twice, it is the upper of the two rows.
  static int RowOf(MarketHuShenToolStockPickZhanfaPanel* page, int16_t market, const std::string& code) {
    GridListDataModel* model = page->grid()->GetDataModel();
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const std::shared_ptr<void> data = page->grid()->GetRowUserData(row);
      const auto* item = static_cast<const data_web_signal::IndexTacticsItem*>(data.get());
      if (item && item->stock.market == market && item->stock.code == code) return row;
    }
    return -1;
  }
  bool ShowStock(MarketHuShenToolStockPickZhanfaPanel* page) {
    const int row = RowOf(page, 1, "600000");
    if (row < 0) return false;
    // Clearing the chart's stock first makes the wait below prove that this row was shown, even if
    // the chart had 600000 before.
    page->chart()->SetStock(-1, L"", true, 0x7FFFFFFF, 0);
    page->grid()->SeleteRowFocus(row);
    return RunUntil([&] {
      int16_t market = -1;
      std::wstring code;
      page->chart()->GetStock(&market, &code);
      return market == 1 && code == L"600000";
    });
  }

  static constexpr uint16_t kType = MarketHuShenToolStockPickZhanfaPanel::kType;
  int64_t wall_offset_ = 0;
  // Lives as long as the fixture, so the page type is registered before SetUp opens the way for a
  // test and until its teardown is done.
  page_kit::ScopedPageRegistration registration_{kType,
                                                 page_kit::KitPageCreator<MarketHuShenToolStockPickZhanfaPanel>()};
};

TEST_F(TacticsPickerTest, CreationAsksForTheShortTrivantaLineOfTodayThenOfTheNewestDay) {
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Gives a surplus request time to be recorded, so the comparison checks for exactly two.
  Settle();
  // The two leave on two workers: the server may take them in either order.
  std::vector<std::string> bodies = Bodies(kIndexKey);
  std::sort(bodies.begin(), bodies.end());
  // Written in the order the page asks: today, then the newest trading day. As text 20261218 comes
  // before 20261220, so this list needs sorting as well.
  std::vector<std::string> expected = {Body(kToday, 1, "NEW_TRIVANTA_S"), Body(kNewestDay, 1, "NEW_TRIVANTA_S")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, bodies);
  EXPECT_EQ("application/json", web_service().RequestsFor(kIndexKey).back().Header("Content-Type"));
  // The page opens on an index tactic, so neither of the other services may have been asked.
  EXPECT_TRUE(Bodies(kSearchKey).empty());
  EXPECT_TRUE(Bodies(kPoolKey).empty());
  EXPECT_EQ(0, page->stock_tab()->GetCurSel());
  // Four rows, 600000 twice; the export list holds each stock once, by ascending id.
  EXPECT_EQ(4, page->grid()->GetDataModel()->GetRowCount());
  EXPECT_EQ((std::vector<StkInfo>{{1, "000001"}, {1, "600000"}, {0, "000001"}}), page->export_list());
  EXPECT_FALSE(Control(L"zhanfa_import_pick_visual_btn")->IsVisible());
  EXPECT_TRUE(Control(L"zhanfa_import_pick_visual_btn")->IsEnabled());
  EXPECT_TRUE(Control(L"section_layout")->IsVisible());
}

// The events build on one another. Changing the line or the direction keeps the search, while
// changing the tactic empties it. With the custom tactic chosen, the line option is still followed
// by a request, but for the ticked signals and to the signal pool.
TEST_F(TacticsPickerTest, EachTacticAndChoiceSendsItsBodyToItsServiceAndItsAnswerComesBack) {
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The order in which the keys are sent, whatever the order of ticking. The middle signal is
  // ticked before the short one and the main-fund days as 5, 2, 3, yet short leads and the days go
  // out as 2, 3, 5.
  const std::string bivorns = "bvrnShortBsSignal,bvrnMiddleBsSignal";
  const std::string main_funds = bivorns + ",mainFundSignDay2Signal,mainFundSignDay3Signal,mainFundSignDay5Signal";
  // The chosen names are narrow strings in the ANSI encoding, so the expected name is converted
  // the same way.
  const std::string main_fund = WideToAnsi(L"主力资金");
  struct Event {
    const char* what;
    std::function<void()> act;
    const char* key;   // null: nothing is sent
    std::string body;
    int tab;
    std::wstring search_after;
    // The indicator names behind the ticked signals, each held once: two Bivorn signals give one
    // name, and three main-fund signals add just one more.
    std::vector<std::string> chosen;
  } events[] = {
      {"the middle line", [&] { Option(L"op_mid_line")->Selected(true); }, kIndexKey,
       Body(kNewestDay, 1, "NEW_TRIVANTA_M"), 0, L"", {}},
      {"a search", [&] { Edit()->SetText(L"a b"); Click(L"zhanfa_search_btn"); }, kIndexKey,
       Body(kNewestDay, 1, "NEW_TRIVANTA_M", "", "a%20b"), 0, L"a b", {}},
      {"the short line keeps the search", [&] { Option(L"op_short_line")->Selected(true); }, kIndexKey,
       Body(kNewestDay, 1, "NEW_TRIVANTA_S", "", "a%20b"), 0, L"a b", {}},
      {"bearish keeps the search", [&] { Combo()->SelectItem(1); }, kIndexKey,
       Body(kNewestDay, 2, "NEW_TRIVANTA_S", "", "a%20b"), 0, L"a b", {}},
      {"the double-win tactic empties the search", [&] { Option(L"option_syzj")->Selected(true); }, kIndexKey,
       Body(kNewestDay, 2, "DOUBLEWIN"), 0, L"", {}},
      {"the AI tactic", [&] { Option(L"option_aizn")->Selected(true); }, kSearchKey, Body(kNewestDay, 2, "AIINTEL"), 0,
       L"", {}},
      {"a Chinese search by Enter",
       [&] {
         // In UTF-8 the two characters are the bytes E6 B5 A6 and E5 8F 91, which the expected
         // body shows as six escapes.
         Edit()->SetText(L"浦发");
         Page()->GetManager()->SendNotify(Edit(), DUI_MSGTYPE_RETURN, 0, 0, false);
       },
       kSearchKey, Body(kNewestDay, 2, "AIINTEL", "", "%E6%B5%A6%E5%8F%91"), 0, L"浦发", {}},
      {"blanks only", [&] { Edit()->SetText(L"  "); Click(L"zhanfa_search_btn"); }, nullptr, "", 0, L"  ", {}},
      {"the VOLMERANT tactic", [&] { Option(L"option_vmt")->Selected(true); }, kSearchKey,
       Body(kNewestDay, 2, "VOLMERANT"), 0, L"", {}},
      {"the custom tactic with no tick", [&] { Option(L"option_zdy")->Selected(true); }, nullptr, "",
       MarketHuShenToolStockPickZhanfaPanel::kNoSignalPage, L"", {}},
      {"ticking alone",
       [&] {
         // Ticking sends nothing; it takes the calculate button or another choice, such as the
         // direction, to send the ticked signals.
         Tile(L"bvrnMiddleBsSignal")->Selected(true);
         Tile(L"bvrnShortBsSignal")->Selected(true);
       },
       nullptr, "", MarketHuShenToolStockPickZhanfaPanel::kNoSignalPage, L"", {}},
      {"calculating the two Bivorn signals", [&] { Click(L"customize_tactic_calculate_btn"); }, kPoolKey,
       Body(kNewestDay, 2, "", bivorns), 0, L"", {"Bivorn"}},
      {"bullish with the three main-fund signals ticked too",
       [&] {
         for (const wchar_t* key : {L"mainFundSignDay5Signal", L"mainFundSignDay2Signal", L"mainFundSignDay3Signal"})
           Tile(key)->Selected(true);
         // Going back to bullish sends the request by itself, with the new ticks included, and
         // turns tradeType from 2 to 1.
         Combo()->SelectItem(0);
       },
       kPoolKey, Body(kNewestDay, 1, "", main_funds), 0, L"", {"Bivorn", main_fund}},
      {"a key outside the table",
       [&] {
         // The key has no entry in the page's table. It is sent after the known ones all the same,
         // and its name comes out as an empty string.
         Tile(L"netFundSignal")->SetUserData(L"fooSignal");
         Tile(L"fooSignal")->Selected(true);
         Click(L"customize_tactic_calculate_btn");
       },
       kPoolKey, Body(kNewestDay, 1, "", main_funds + ",fooSignal"), 0, L"", {"Bivorn", main_fund, ""}},
      {"the middle line while the custom tactic is chosen", [&] { Option(L"op_mid_line")->Selected(true); }, kPoolKey,
       Body(kNewestDay, 1, "", main_funds + ",fooSignal"), 0, L"", {"Bivorn", main_fund, ""}},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.what);
    // Two counts are kept: the one for the expected service ends the wait, and the total then
    // shows that a single request went out, with none to another service.
    const size_t before = AllSent();
    const size_t before_key = e.key ? Bodies(e.key).size() : 0;
    e.act();
    if (!e.key) {
      // No request can be waited for here, so the page gets time to send one before the totals are
      // compared.
      Settle();
      EXPECT_EQ(before, AllSent());
    } else {
      ASSERT_TRUE(RunUntil([&] { return Bodies(e.key).size() > before_key && Settled(page); }));
      EXPECT_EQ(before + 1, AllSent());
      EXPECT_EQ(e.body, Bodies(e.key).back());
    }
    EXPECT_EQ(e.tab, page->stock_tab()->GetCurSel());
    EXPECT_EQ(e.search_after, std::wstring(Edit()->GetText().GetData()));
    // The chosen names belong to the custom tactic; for the other events the empty list in the
    // table is not compared.
    if (page->tactic() == MarketHuShenToolStockPickZhanfaPanel::kCustom) {
      EXPECT_EQ(e.chosen, page->chosen_names());
    }
  }
  // The short and middle lines have no part in the custom tactic, so their section is hidden, and
  // the brief shows its page 4.
  EXPECT_FALSE(Control(L"section_layout")->IsVisible());
  EXPECT_EQ(4, static_cast<DuiLib::CTabLayoutUI*>(Control(L"tab_brief"))->GetCurSel());
}

// Choosing the custom tactic with nothing ticked sends no request, so no answer would come to
// unlock the choices or replace the pending one. The page has to do both by itself at that moment.
TEST_F(TacticsPickerTest, WithNoSignalTickedAnAnswerStillPendingIsDroppedAndTheChoicesStayOpen) {
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Click(L"retry_load");
  const int64_t pending = page->tactic_request_id();
  Option(L"option_zdy")->Selected(true);
  // The id changes although nothing is sent. That is what makes the answer to the retry outdated.
  EXPECT_NE(pending, page->tactic_request_id());
  EXPECT_EQ(MarketHuShenToolStockPickZhanfaPanel::kNoSignalPage, page->stock_tab()->GetCurSel());
  EXPECT_TRUE(Control(L"com_dir")->IsEnabled());
  EXPECT_TRUE(Control(L"option_sbgs")->IsEnabled());
  data_web_signal::GetIndexTacticsRsp late;
  late.id = pending;
  // 600036 is in none of the scripted replies, so finding it in the grid would mean that this
  // answer was taken.
  late.data.push_back({{1, "600036"}, "", kNewestDay, {}});
  ui_data::AnnounceWeb<ui_data::web_answers::GetIndexTactics>(1, late);
  // The server's real answer to the retry can arrive in this time too, and it must be dropped like
  // the announced one.
  Settle();
  EXPECT_EQ(MarketHuShenToolStockPickZhanfaPanel::kNoSignalPage, page->stock_tab()->GetCurSel());
  EXPECT_EQ(-1, RowOf(page, 1, "600036")) << "the pending answer was shown";
}

TEST_F(TacticsPickerTest, AnAnswerToAnEarlierRequestIsDroppedEvenWhenItComesFirst) {
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Option(L"option_aizn")->Selected(true);
  const int64_t earlier = page->tactic_request_id();
  // Asks again for the same tactic while the first request is out, so the two differ by id alone.
  page->RequestTactics();
  // The earlier request's answer, a success on its own signal, comes before the later one's.
  data_web_signal::GetIndexTacticsRsp early;
  early.id = earlier;
  early.data.push_back({{1, "600036"}, "", kNewestDay, {"Twinmarl"}});
  // Announced as the kind of answer the AI tactic waits for, so the id is the one thing that can
  // make the page refuse it.
  ui_data::AnnounceWeb<ui_data::web_answers::GetTacticsSearch>(1, early);
  EXPECT_EQ(1, page->stock_tab()->GetCurSel()) << "the earlier answer was shown";
  EXPECT_FALSE(Control(L"com_dir")->IsEnabled()) << "the earlier answer unlocked the choices";
  ASSERT_TRUE(RunUntil([&] { return Settled(page); }));
  EXPECT_EQ(0, page->stock_tab()->GetCurSel());
  EXPECT_EQ(-1, RowOf(page, 1, "600036"));
  // The four scripted rows hold 600000 twice, which leaves three stocks.
  EXPECT_EQ(3u, page->export_list().size());
}

// The button must come back after a failure too, or the user could not calculate again.
TEST_F(TacticsPickerTest, TheCalculateButtonWaitsForTheSignalPoolAnswerOfItsRequestFailedOrNot) {
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Option(L"option_zdy")->Selected(true);
  Tile(L"twmlBsSignal")->Selected(true);
  // Scripted before the click, so that the request of this click is the one that fails.
  ASSERT_TRUE(web_service().Script(kPoolKey, Reply("{}", 500)));
  Click(L"customize_tactic_calculate_btn");
  EXPECT_FALSE(Control(L"customize_tactic_calculate_btn")->IsEnabled());
  data_web_signal::GetIndexSignalPoolRsp foreign;
  // An id well away from the current one cannot be mistaken for the request that is out. The
  // answer is announced as failed, so the page must compare ids before it handles a failure.
  foreign.id = page->tactic_request_id() + 1000;
  ui_data::AnnounceWeb<ui_data::web_answers::GetIndexSignalPool>(0, foreign);
  EXPECT_FALSE(Control(L"customize_tactic_calculate_btn")->IsEnabled()) << "another request's answer enabled it";
  ASSERT_TRUE(RunUntil([&] { return Settled(page); }));
  // Page 3 shows the failure; the button is enabled again, while the import stays disabled because
  // there is nothing to export.
  EXPECT_EQ(3, page->stock_tab()->GetCurSel());
  EXPECT_TRUE(Control(L"customize_tactic_calculate_btn")->IsEnabled());
  EXPECT_FALSE(Control(L"zhanfa_import_pick_visual_btn")->IsEnabled());
  EXPECT_TRUE(page->export_list().empty());
}

// An answer sets the sort column for the model after it, not for its own. Index answers ask for
// the day and search answers for the signals, so after a change of service the first answer is
// still sorted by the earlier one's column.
TEST_F(TacticsPickerTest, AnAnswersSortColumnAppliesFromTheNextModelOn) {
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // 600000 on the later day with the earlier signal name, 000001 the other way round: by day
  // (column 2) 600000 comes first, by signals (column 3) 000001 does.
  const std::string rows =
      "{\"status\":1,\"data\":[{\"stockId\":200000001,\"tradeDate\":20261216,\"desc\":\"Twinmarl\"},"
      "{\"stockId\":100600000,\"tradeDate\":20261218,\"desc\":\"Bivorn\"}]}";
  // Both services get the same two rows, so a different first row can come only from the sorting.
  // Both columns sort downwards: 20261218 before 20261216, and "Twinmarl" before "Bivorn".
  for (const char* key : {kIndexKey, kSearchKey}) ASSERT_TRUE(web_service().Script(key, Reply(rows)));
  // Reads the top row as the grid shows it after sorting; a grid without rows gives an empty code.
  auto first_row = [&] {
    const std::shared_ptr<void> data = page->grid()->GetRowUserData(0);
    return data ? static_cast<const data_web_signal::IndexTacticsItem*>(data.get())->stock.code : std::string();
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* key;
    std::string first;
  } steps[] = {
      {"an index answer after an index answer: by day", [&] { Click(L"retry_load"); }, kIndexKey, "600000"},
      {"a search answer after an index answer: still by day", [&] { Option(L"option_vmt")->Selected(true); },
       kSearchKey, "600000"},
      {"a search answer after a search answer: by signals", [&] { Click(L"retry_load"); }, kSearchKey, "000001"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const size_t before = Bodies(step.key).size();
    step.act();
    ASSERT_TRUE(RunUntil([&] { return Bodies(step.key).size() > before && Settled(page); }));
    // The page opened with four rows, so two rows confirm that the new reply is in the grid before
    // its order is judged.
    ASSERT_EQ(2, page->grid()->GetDataModel()->GetRowCount());
    EXPECT_EQ(step.first, first_row());
  }
}

// The indicators come from three places: the tactic itself for Trivanta and double win, the row's
// signals for VOLMERANT, and the ticked signals for the custom tactic.
TEST_F(TacticsPickerTest, AChosenRowShowsItsTacticsIndicatorsAndNeverTheVolume) {
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->chart());
  struct Case {
    const char* what;
    std::function<void()> choose;
    std::vector<std::wstring> indicators;
    bool money_flow;
    // False for the first case alone, which uses the tactic the page opens with and so must not
    // wait for a new request.
    bool sends = true;
  } cases[] = {
      {"Trivanta", [] {}, {L"Trevanor123", L"Bivorn", L"Frostel"}, false, false},
      {"double win", [&] { Option(L"option_syzj")->Selected(true); }, {L"Trevanor123", L"资金深度", L"资金动量"}, false},
      {"VOLMERANT, the row's signals", [&] { Option(L"option_vmt")->Selected(true); }, {L"主力资金", L"Twinmarl"}, true},
      {"custom, the ticked signals' indicators",
       [&] {
         // Choosing the tactic and ticking send nothing; the one request comes from the calculate
         // button, after both ticks are in.
         Option(L"option_zdy")->Selected(true);
         Tile(L"twmlBsSignal")->Selected(true);
         Tile(L"fundDepthSignal")->Selected(true);
         Click(L"customize_tactic_calculate_btn");
       },
       {L"Twinmarl", L"资金深度"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = AllSent();
    c.choose();
    ASSERT_TRUE(RunUntil([&] { return (!c.sends || AllSent() > before) && Settled(page); }));
    ASSERT_TRUE(ShowStock(page));
    const std::vector<std::wstring> shown = Indicators(page->chart());
    EXPECT_EQ(c.indicators, LastIndicators(page->chart(), c.indicators.size()));
    // The volume is looked for among all the chart's regions, not just the last ones compared
    // above, so it cannot hide higher up.
    EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), L"VOL"));
    EXPECT_EQ(c.money_flow, page->chart()->MoneyFlowWanted());
  }
}

TEST_F(TacticsPickerTest, TheUserSeesTheTacticsStocksWithTheQuoteServersPricesAndTheirSignals) {
  // Real fonts for a picture only: their caches would read as leaks otherwise.
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  MarketHuShenToolStockPickZhanfaPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const size_t before = Bodies(kSearchKey).size();
  // The AI tactic is chosen because its rows carry signal names; the rows of the opening tactic
  // have none to show.
  Option(L"option_aizn")->Selected(true);
  ASSERT_TRUE(RunUntil([&] { return Bodies(kSearchKey).size() > before && Settled(page); }));
  const std::vector<std::wstring> direction = TextsOf("direction");
  EXPECT_NE(direction.end(), std::find(direction.begin(), direction.end(), L"看多信号"));
  std::wstring price;
  // The quote may arrive or change after the rows do, so store and grid are read again on each
  // try. The price is compared as text with two decimals.
  ASSERT_TRUE(TickUntil([&] {
    data_center::structs::HStockHq quote;
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) || quote.dNowPrice <= 0)
      return false;
    wchar_t text[32];
    std::swprintf(text, 32, L"%0.2f", quote.dNowPrice);
    price = text;
    const std::vector<std::wstring> grid = TextsOf("grid");
    return std::find(grid.begin(), grid.end(), L"浦发银行") != grid.end() &&
           std::find(grid.begin(), grid.end(), price) != grid.end();
  })) << "the grid shows no name or price of 600000 (" << WideToUtf8(price) << ")";
  // The texts are joined and searched for a part, since a cell may show several signal names in
  // one text.
  std::wstring all;
  for (const std::wstring& text : TextsOf("grid")) all += text;
  EXPECT_NE(std::wstring::npos, all.find(L"Twinmarl")) << "the grid shows no signal names";
  ASSERT_TRUE(ShowStock(page));
  ASSERT_TRUE(TickUntil([&] { return page->chart()->ShowBarCount() > 0; }, 20)) << "the daily chart drew no bar";
  // The indicators follow the order of the names in the scripted row: main fund first, then
  // Twinmarl.
  EXPECT_EQ((std::vector<std::wstring>{L"主力资金", L"Twinmarl"}), LastIndicators(page->chart(), 2));
  SavePagePng("tactics_picker");
}

}  // namespace tactics
}  // namespace signal_pages_test
