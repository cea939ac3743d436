// The monitor wall's controller through the whole application road: a real store file in the
// fixture's work folder, the watch-list's default plate set directly, the local quote server's
// recorded frames for what it registered, and a recording page for what it announced.
#include "panels/market/tools/monitor/handicap_kill_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/tests/second_quote_server.h"
#include "shell/ui_signals.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/group_frames.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/tests/zxg_local_plates.h"
#include "watchlist/zxg_object.h"

namespace {

namespace wire = qrvl_testing::quote;
using Codes = std::vector<std::wstring>;

constexpr const char* kShanghaiA = "100000000=";
constexpr const char* kShenzhenA = "200000000=";

// Reduces a list to "market:code" strings, so comparisons cover the stocks and their order and
// leave out the row numbers.
Codes Keys(const std::vector<MonitorStockItem>& items) {
  Codes out;
  for (const MonitorStockItem& item : items) out.push_back(std::to_wstring(item.market) + L":" + item.code);
  return out;
}

// The reverse of Keys: "1:600519" becomes market 1 and code "600519", split at the first colon.
std::vector<ZxgStockInfo> Plate(const Codes& keys) {
  std::vector<ZxgStockInfo> out;
  for (const std::wstring& key : keys) {
    const size_t colon = key.find(L':');
    out.push_back(zxg_testing::Stock(static_cast<int16_t>(std::stoi(key.substr(0, colon))), key.substr(colon + 1)));
  }
  return out;
}

// One call to the page: the stocks in the order given and whether the wall was to be rebuilt.
struct Announcement {
  Codes list;
  bool rebuild = false;
};

// Stands in for the page and keeps the announcements in order. It also expects a row number of 0
// on each stock, so the controller has to hand its lists over unnumbered.
struct RecordingPage : IHqToolHandicapKillHanlder {
  void UpdateMonitorStockList(const std::vector<MonitorStockItem>& list, bool rebuildWall) override {
    for (const MonitorStockItem& item : list) EXPECT_EQ(0, item.rowNumber);
    seen.push_back({Keys(list), rebuildWall});
  }
  std::vector<Announcement> seen;
};

// Gives the tests a live link to the local quote server and a small code table for markets 0 and
// 1. The stored stocks, the default plate and the logged-in user are left to each test, which sets
// them through the helpers below.
class HandicapKillControllerTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    auto entry = [](const std::string& code, int16_t type) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = "name";
      info.shtType = type;
      return info;
    };
    auto* store = data_center::CPTDBEngine::GetInstance();
    // 600001 is in the table with type 50 and 688999 is not in it at all; the list test expects
    // neither to be shown, so adding or retyping them here would change what that test proves.
    store->UpdateMarketCodes(1, 1, "", {entry("600000", 2), entry("600519", 2), entry("600001", 50)});
    store->UpdateMarketCodes(0, 1, "", {entry("000001", 7), entry("000002", 7), entry("300750", 10)});
  }
  void TearDown() override {
    // The plates live in a process-wide object, so they are cleared here or the next test would
    // start with them.
    ZxgMgrCenter::GetInstance()->Clear();
    PumpUntilIdle();
    AppFixture::TearDown();
  }
  // Changes the current user without firing the login signal; a test that wants the controller to
  // react fires GetUserLoginSignal itself.
  static void LogInAs(const std::wstring& name) {
    UserDataMgr::GetInstance().SetLoginUser(LoginUserRecord(), 1, true, name, L"", false);
  }
  // The stocks |account| has stored, added through a store of their own.
  static void Store(const std::wstring& account, const Codes& keys) {
    // A separate store object writes the stocks, so a controller can list them only by reading
    // what was stored. A failed ASSERT leaves this helper but not the calling test, which goes on
    // and is reported as failed.
    CMonitorStockDBObject db;
    ASSERT_TRUE(db.InitUserDir(account));
    db.InitMonitorStockDB();
    db.LoadMonitorStock();
    for (const ZxgStockInfo& s : Plate(keys)) ASSERT_EQ(0, db.AddMonitorStock(s.market, s.code, account));
  }
  static void SetPlate0(const Codes& keys) { zxg_testing::SetLocalPlates({{0, Plate(keys)}}, 1); }
};

// In the third case the monitored stocks are 0:000002 and 1:600519, and the plate holds both again
// plus 0:300750. The two keep their monitored places and 0:300750 alone is appended, so the
// plate's own order matters just for the stocks it adds.
TEST_F(HandicapKillControllerTest, TheListFollowsTheOptionTheStoreAndTheDefaultPlate) {
  const struct {
    const char* name;
    bool include;
    Codes monitored;
    Codes plate0;
    Codes want;
  } cases[] = {
      {"option off: the store's order", false, {L"1:600519", L"0:000001"}, {L"0:000002"}, {L"1:600519", L"0:000001"}},
      {"option on: plate stocks after", true, {L"1:600519"}, {L"0:000002", L"1:600000"},
       {L"1:600519", L"0:000002", L"1:600000"}},
      {"in both: once, at its monitored place", true, {L"0:000002", L"1:600519"}, {L"1:600519", L"0:300750", L"0:000002"},
       {L"0:000002", L"1:600519", L"0:300750"}},
      {"other markets and unsearchable codes never", true, {}, {L"2:00700", L"1:600001", L"1:688999", L"0:000001"},
       {L"0:000001"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new account per case ("lists0", "lists1", ...) keeps the stocks stored by one case out of
    // the next.
    const std::wstring account = L"lists" + std::to_wstring(n++);
    Store(account, c.monitored);
    SetPlate0(c.plate0);
    LogInAs(account);
    // Created after the store, the plate and the user are set, because no signal is fired in this
    // test to make it read them again.
    MarketHuShenToolHandicapKillController controller;
    controller.SetIncludeZxg(c.include);
    std::vector<MonitorStockItem> list;
    controller.GetStockList(list);
    EXPECT_EQ(c.want, Keys(list));
  }
}

// The steps run in order on one controller and each starts from the state the one before left, so
// moving, adding or removing a step changes the lists wanted after it. An empty want means the
// page must not be called at all, which differs from being called with an unchanged list.
TEST_F(HandicapKillControllerTest, WhatEachChangeAnnounces) {
  Store(L"carol", {L"1:600519"});
  SetPlate0({L"0:000002"});
  LogInAs(L"carol");
  // Declared before the controller, so it is destroyed after it and the handler pointer stays
  // valid for the controller's whole life.
  RecordingPage page;
  MarketHuShenToolHandicapKillController controller;
  controller.SetHandler(&page);
  controller.Start();
  data_center::structs::ResultMsg ok;
  data_center::structs::ResultMsg failed;
  // Any push carrying this result is the failed one; the step that sends it wants no announcement.
  failed.code = -10;
  const std::vector<Announcement> none;
  const struct {
    const char* step;
    std::function<void()> run;
    std::vector<Announcement> want;
  } steps[] = {
      {"a push", [] { data_center::GetType2StockSimpleSignal()({}, {}, {}); }, {{{L"1:600519"}, false}}},
      {"a failed push", [&] { data_center::GetType2StockSimpleSignal()({}, {}, failed); }, none},
      {"an add", [&] { controller.AddStock(0, L"000001"); }, {{{L"1:600519", L"0:000001"}, false}}},
      {"an add of a stored stock", [&] { controller.AddStock(0, L"000001"); }, none},
      {"an add of an unknown code", [&] { controller.AddStock(1, L"999999"); }, none},
      {"the option on", [&] { controller.SetIncludeZxg(true); }, {{{L"1:600519", L"0:000001", L"0:000002"}, true}}},
      {"the same option", [&] { controller.SetIncludeZxg(true); }, none},
      {"a delete", [&] { controller.DelStock(1, L"600519"); }, {{{L"0:000001", L"0:000002"}, true}}},
      {"a delete of a stock not stored", [&] { controller.DelStock(0, L"000002"); }, none},
      {"a plate's stocks changed: read again",
       [&] {
         // The plate is changed first and the signal fired second, as the list wanted here already
         // holds the new 1:600000.
         GetZxgPlate(0)->SetStocks(Plate({L"1:600000"}));
         GetZxgStockChangedSignal()(0, 0, 3);
       },
       {{{L"0:000001", L"1:600000"}, true}}},
      {"stocks moved to the top: the same list",
       [&] {
         // The plate now holds 0:000002, yet the list wanted still shows 1:600000. This signal
         // must lead to an announcement of the list already held, and the changed plate makes a
         // needless second reading visible.
         GetZxgPlate(0)->SetStocks(Plate({L"0:000002"}));
         GetZxgStockChangedSignal()(1, 0, 0);
       },
       {{{L"0:000001", L"1:600000"}, true}}},
      {"the option off", [&] { controller.SetIncludeZxg(false); }, {{{L"0:000001"}, true}}},
  };
  ui_controls_test::ClientLogCapture log;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    // Drops what earlier steps, or Start, announced, so the count below belongs to this step
    // alone.
    page.seen.clear();
    s.run();
    // An ASSERT, since the loop below indexes page.seen by the wanted count.
    ASSERT_EQ(s.want.size(), page.seen.size());
    for (size_t i = 0; i < s.want.size(); ++i) {
      EXPECT_EQ(s.want[i].list, page.seen[i].list);
      EXPECT_EQ(s.want[i].rebuild, page.seen[i].rebuild);
    }
  }
  // Two pushes were fired, one good and one failed, and one log line is expected: the failed push
  // must not log an entry. The size is 0 because the steps push empty data.
  EXPECT_EQ(1u, log.Holding("MarketHuShenToolHandicapKillController::OnType2StockSimpleHQInfoCallback|Enter, All "
                            "market data ans size=0"))
      << log.Joined();
  controller.Stop();
}

// State 5 reads the new account's file, state 7 the guest's; other states touch nothing.
TEST_F(HandicapKillControllerTest, LoginStatesChooseTheAccountsFile) {
  Store(L"alice", {L"1:600519"});
  Store(UserDataMgr::kGuestId, {L"0:000002"});
  LogInAs(L"alice");
  MarketHuShenToolHandicapKillController controller;
  auto listed = [&] {
    std::vector<MonitorStockItem> list;
    controller.GetStockList(list);
    return Keys(list);
  };
  // No signal has been fired yet, so this shows that a new controller starts with the logged-in
  // user's stocks.
  ASSERT_EQ(Codes{L"1:600519"}, listed());
  const struct {
    int state;
    const wchar_t* name;
    Codes want;
  } cases[] = {
      {5, L"bob", {}},
      {3, L"alice", {}},  // not a login: still bob's
      {7, UserDataMgr::kGuestId, {L"0:000002"}},
      {1, L"alice", {L"0:000002"}},
      {5, L"alice", {L"1:600519"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // The user is set before the signal, which carries a state and no name. The cases build on
    // each other: after bob's empty list, state 3 leaves it empty although alice is now the user,
    // and state 1 leaves the guest's list in place the same way.
    LogInAs(c.name);
    GetUserLoginSignal()(c.state);
    EXPECT_EQ(c.want, listed());
  }
  // The guest's add went to the guest's file, not to the account logged in before.
  LogInAs(UserDataMgr::kGuestId);
  GetUserLoginSignal()(7);
  controller.AddStock(0, L"000001");
  EXPECT_EQ(UserDataMgr::kGuestId, controller.user_name());
  // A fresh store object reads alice's stocks back from storage, independent of what the
  // controller holds in memory.
  CMonitorStockDBObject alice;
  ASSERT_TRUE(alice.InitUserDir(L"alice"));
  alice.InitMonitorStockDB();
  alice.LoadMonitorStock();
  std::vector<MonitorStockItem> kept;
  alice.GetMonitorStockList(kept);
  EXPECT_EQ(Codes{L"1:600519"}, Keys(kept));
}

TEST_F(HandicapKillControllerTest, TwoStartsRegisterOnceAndAStopReleasesOnce) {
  MarketHuShenToolHandicapKillController controller;
  // Frames up to here are skipped by the counts below.
  const size_t before = quote_server().Frames().size();
  // A Stop with no Start before it must release nothing; the counts of '-' frames at the end start
  // from the same mark and would include a stray one.
  controller.Stop();
  controller.Start();
  controller.Start();
  // Waits for the first registration of both groups. Waiting alone would miss a duplicate sent a
  // little later, so the server is then allowed to catch up and the exact counts are checked
  // again.
  ASSERT_TRUE(RunUntil([&] {
    return wire::GroupFrames(quote_server(), kShanghaiA, '+', before) == 1 &&
           wire::GroupFrames(quote_server(), kShenzhenA, '+', before) == 1;
  }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1u, wire::GroupFrames(quote_server(), kShanghaiA, '+', before));
  EXPECT_EQ(1u, wire::GroupFrames(quote_server(), kShenzhenA, '+', before));
  EXPECT_EQ(0u, wire::GroupFrames(quote_server(), "800000000=", '+', before)) << "no blocks";
  controller.Stop();
  controller.Stop();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1u, wire::GroupFrames(quote_server(), kShanghaiA, '-', before));
  EXPECT_EQ(1u, wire::GroupFrames(quote_server(), kShenzhenA, '-', before));
}

// The link moves to a second server: a started controller registers there and its page gets the
// pushes again; a stopped one registers nothing until it starts.
TEST_F(HandicapKillControllerTest, AfterAReconnectAShownPageIsLiveAgainAndAHiddenOneWaits) {
  wire::QuoteServer second;
  // The second server has to be ready before the first one stops, or the link would have nowhere
  // to move.
  sector_test::StartAsReconnectTarget(second);
  RecordingPage shown_page, hidden_page;
  MarketHuShenToolHandicapKillController shown, hidden;
  shown.SetHandler(&shown_page);
  hidden.SetHandler(&hidden_page);
  shown.Start();
  // Started and stopped again, so this one has been registered once and must not come back by
  // itself after the reconnect.
  hidden.Start();
  hidden.Stop();
  quote_server().Stop();
  // Waits for the second link, the first being the one made in SetUp.
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] {
    return wire::GroupFrames(second, kShanghaiA, '+') == 1 && wire::GroupFrames(second, kShenzhenA, '+') == 1;
  }));
  ASSERT_TRUE(WaitForServerToCatchUp(second));
  EXPECT_EQ(1u, wire::GroupFrames(second, kShanghaiA, '+'));
  // The frame counts cannot tell which controller registered, so the hidden one is asked directly.
  EXPECT_FALSE(hidden.registered(0));
  EXPECT_FALSE(hidden.registered(2));
  // Cleared so that the wait below can end only on an announcement made after the move to the
  // second server.
  shown_page.seen.clear();
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return !shown_page.seen.empty(); }));
  // This record is never cleared, so it covers the whole test, the hidden controller's short run
  // included.
  EXPECT_TRUE(hidden_page.seen.empty());

  // Starting after the move registers at once, with no further reconnect needed.
  hidden.Start();
  EXPECT_TRUE(hidden.registered(0));
  EXPECT_TRUE(hidden.registered(2));
  shown.Stop();
  hidden.Stop();
}

}  // namespace
