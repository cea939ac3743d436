// The strategy page in the main window against the simulators: each type's address, the page's
// quote answers and stock opening through the engine, its full-market subscriptions while on
// screen (across a reconnect, a hide and its end) and its usage reports.
#include <gtest/gtest.h>

#include <set>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "data_center/datacenter_manager.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/strategy_page.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/overview/webpages/usage_report.h"
#include "panels/market/overview/webpages/web_pages.h"
#include "platform/respack/string_bundle.h"
#include "shell/ui_signals.h"
#include "webapi/request_building.h"

namespace webpages_test {
namespace {

using webpages::MarketCeluePanel;
using FullMarketKey = std::pair<int32_t, int32_t>;
// What the quote server holds for types 6 (the A shares of both exchanges) and 30 (all blocks).
const std::set<FullMarketKey> kHeldKeys = {{100000000, 0x20000000}, {200000000, 0x20000000}, {800000000, 0x19000000}};

// Drives strategy pages against the simulated quote server. The subscription tests compare two
// views of it: Held() tells which keys are in force now, while Frames() counts the register and
// release messages received, so a repeated request shows up even when the held set stays the same.
class StrategyPageTest : public WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    for (webpages::WebPageType& page : webpages::WebPageTypes()) {
      registrations_.push_back(std::make_unique<page_kit::ScopedPageRegistration>(page.type, page.creator));
    }
  }
  // Null when the page did not open or is of another class, so callers check it before use.
  MarketCeluePanel* Open(uint16_t type) { return dynamic_cast<MarketCeluePanel*>(OpenWebPage(type)); }

  // The full-market keys |server| holds for the program now.
  std::set<FullMarketKey> Held(qrvl_testing::quote::QuoteServer& server) {
    // Requests still on their way would make the answer stale, so the server has to catch up
    // before its keys are read.
    EXPECT_TRUE(WaitForServerToCatchUp(server));
    std::set<FullMarketKey> held;
    for (uint64_t connection : server.Connections()) {
      // The keys of all connections are merged into one set; a key held on two connections appears
      // once.
      for (const FullMarketKey& key : server.FullMarketSubscriptions(connection)) held.insert(key);
    }
    return held;
  }
  // Frames of |server| that register ('+') or release ('-') |key|.
  static size_t Frames(qrvl_testing::quote::QuoteServer& server, const FullMarketKey& key, char sign) {
    // The frame text is the first number, "=", the sign and the second number in decimal:
    // registering {100000000, 0x20000000} reads "100000000=+536870912".
    const std::string text = std::to_string(key.first) + "=" + sign + std::to_string(key.second);
    size_t n = 0;
    // The text must match in full, and the count runs over the frames recorded so far, so callers
    // compare it with an earlier count or with a server that started empty.
    for (const auto& frame : server.Frames()) n += frame.type == 10010 && frame.text == text;
    return n;
  }
  // Opens a strategy page and returns the keys its showing added.
  std::set<FullMarketKey> OpenHolding(uint16_t type) {
    // Page 1 goes on screen first, so that the baseline is taken while no strategy page is shown.
    EXPECT_TRUE(OpenPage(1));
    const std::set<FullMarketKey> before = Held(quote_server());
    EXPECT_NE(nullptr, Open(type));
    std::set<FullMarketKey> added;
    // The condition runs many times, so |added| is rebuilt on each pass. A key already in the
    // baseline is left out, and the wait then fails, because the page could not be shown to have
    // added it.
    EXPECT_TRUE(RunUntil([&] {
      added.clear();
      for (const FullMarketKey& key : Held(quote_server())) {
        if (!before.count(key)) added.insert(key);
      }
      return added == kHeldKeys;
    })) << "the page does not hold its two types";

    return added;
  }

  std::vector<std::unique_ptr<page_kit::ScopedPageRegistration>> registrations_;
};

TEST_F(StrategyPageTest, EachTypeLoadsItsAddressWithItsValues) {
  const std::wstring web = Utf8ToWide(web_service().Endpoints()["web"]);
  const std::wstring token = UrlEncodeTypedText(UserDataMgr::GetInstance().GetToken());
  const std::wstring user = std::to_wstring(UserDataMgr::GetInstance().user_id);
  const std::wstring product = std::to_wstring(UserDataMgr::GetInstance().product_id);
  // Four query shapes cover the table; they differ in which user values they carry, and each ends
  // in "date=" so that today's date can be appended.
  const std::wstring full = L"?token=" + token + L"&userid=" + user + L"&productid=" + product + L"&versioncode=3&date=";
  const std::wstring three = L"?token=" + token + L"&userid=" + user + L"&productid=" + product + L"&date=";
  const std::wstring two = L"?token=" + token + L"&productid=" + product + L"&date=";
  const std::wstring none = L"?date=";
  const struct {
    uint16_t type;
    const wchar_t* path;
    // A reference to one of the four strings above, which outlive the table.
    const std::wstring& query;
  } cases[] = {
      {15, L"dscp", full},  {16, L"rdtx", full},  {19, L"jgdy", full},  {20, L"jhqf", full},   {21, L"rmyx", full},
      {23, L"zzds", three}, {24, L"ztcl", three}, {26, L"ztbg", none},  {27, L"jfzb", three},  {28, L"qvjt", two},
      {29, L"qvxy", none},  {30, L"jfnc", none},  {31, L"rdgpc", none}, {32, L"jzbt", none},   {33, L"zzbg", none},
      {34, L"zzzb", three}, {35, L"zzjt", two},   {36, L"rdbp", none},  {37, L"bdyx", none},   {39, L"clzb", full},
      {82, L"dzjy", three},
  };
  // Keeps the rows in step with the page table: a new strategy type needs its row here.
  ASSERT_EQ(webpages::StrategyPageTable().size(), sizeof(cases) / sizeof(cases[0]));
  const std::wstring today = AppendDateParam(L"x").substr(7);
  // The pages opened here stay in the window, and the log check after the loop relies on that.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    MarketCeluePanel* page = Open(c.type);
    ASSERT_TRUE(page && page->web());
    EXPECT_EQ(web + L"/strategy/" + c.path + c.query + today, page->web()->page_url());
  }
  // Capture starts after the pages are open, so it holds only what the status change makes them
  // write: one line for each of the 21 pages.
  ui_controls_test::ClientLogCapture log;
  EmitNet(2);
  // Each page of the window says it once.
  EXPECT_EQ(webpages::StrategyPageTable().size(), log.Holding("[MarketZSWDPanel] OnNetStatusChangedCallback 网络状态改变[2]，网络断了？？？"));
}

TEST_F(StrategyPageTest, AGetDataCallGetsTheStoredLastPriceAndACodeCallbackGetsNothing) {
  MarketCeluePanel* page = Open(15);
  ASSERT_TRUE(page && page->web());
  // As a user sees it: the page came from the local web service.
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_DSCP").empty(); }));
  ASSERT_TRUE(RunUntil([&] { return page->web()->load_state() == cefrel::kLoadLoaded; }));
  data_center::structs::HStockHq quote;
  // Each pass ticks the simulator until a positive price of 600000 is stored; without one the
  // answer would have no price to compare.
  ASSERT_TRUE(RunUntil([&] {
    Tick();
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) && quote.dNowPrice > 0;
  })) << "no stored price of 600000";
  SavePagePng("strategy_page");
  ui_controls_test::ClientLogCapture log;
  // Scripts run while the page loaded are already recorded, so the answer is recognised by the
  // growth of the list.
  const size_t scripts = Scripts().size();
  // Two calls go in together. The first names a plain function as its callback; the second puts
  // script text in its place and must be refused, since the callback becomes part of the script
  // that is run.
  Deliver(page->web(),
          {Call(cefrel::JSONCMD_TYPE_USERINFO,
                R"({"type":"get_data","data":{"stock":["sh.600000","nopoint"],"callback":"onData","reqid":"r1"}})"),
           Call(cefrel::JSONCMD_TYPE_USERINFO,
                R"({"type":"get_data","data":{"stock":["sh.600000"],"callback":"x);alert(1);//"}})")});
  ASSERT_TRUE(RunUntil([&] { return Scripts().size() > scripts; }));
  // Lets a script for the second call arrive before the list is read, so that exactly one more
  // proves the refusal.
  PumpUntilIdle();
  const std::vector<std::wstring> all = Scripts();
  ASSERT_EQ(scripts + 1, all.size()) << "the code callback was answered";
  // Read again because the price may have moved since the wait above.
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote);
  char price[32];
  // The page receives prices with two decimals: 12.5 is sent as "12.50".
  std::snprintf(price, sizeof(price), "%0.2f", quote.dNowPrice);
  // Position 0 means the script starts with the callback; its text gives the request id first,
  // then the code and its price.
  EXPECT_EQ(0u, all.back().find(L"onData(\"id=r1;sh.600000," + Utf8ToWide(price) + L",")) << WideToUtf8(all.back());
  EXPECT_EQ(1u, log.HoldingAt(kLogWarn, "get_data callback is not a name")) << log.Joined();
}

TEST_F(StrategyPageTest, ARydmorPickOpensTheStockWithTheThreeMoneyIndicatorsOnly) {
  MarketCeluePanel* page = Open(15);
  ASSERT_TRUE(page && page->web());
  RecordingTagHandler& tags = Tags();
  // The same stock is sent twice and only "type" differs, so any difference between the two
  // recorded shows comes from that field.
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_OPENSTOCK, R"({"setcode":"1","code":"600000","type":"Rydmor智选"})"),
                        Call(cefrel::JSONCMD_TYPE_OPENSTOCK, R"({"setcode":"1","code":"600000","type":"其他"})")});
  ASSERT_EQ(2u, tags.shows.size());
  const RecordingTagHandler::Show& pick = tags.shows[0];
  EXPECT_EQ(1, pick.market);
  EXPECT_EQ(L"600000", pick.code);
  EXPECT_EQ(2, pick.option);
  EXPECT_TRUE(pick.configs.switchStock);
  // Collects the indicators asked on; the items also hold entries with show false, which switch an
  // indicator off.
  std::set<std::wstring> on;
  for (const auto& [name, item] : pick.configs.items) {
    if (item.show) on.insert(name);
  }
  EXPECT_EQ((std::set<std::wstring>{StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_7"),
                                    StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_8"),
                                    StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_9")}),
            on);
  EXPECT_GT(pick.configs.items.size(), on.size());  // the others are asked off
  // Another type takes the default road.
  EXPECT_EQ(18, tags.shows[1].option);
  EXPECT_TRUE(tags.shows[1].configs.items.empty());
}

TEST_F(StrategyPageTest, HoldsItsTwoTypesOnlyOnScreenAcrossAReconnect) {
  const std::set<FullMarketKey> keys = OpenHolding(15);
  // A second show (the window restored) sends nothing.
  size_t registered = 0;
  // The frames sent so far are the baseline: the server would hold the same keys after a second
  // registration, so only the frame count can reveal one.
  for (const FullMarketKey& key : keys) registered += Frames(quote_server(), key, '+');
  GetMainWndStateSignal().emit(2, window());
  PumpUntilIdle();
  size_t after = 0;
  for (const FullMarketKey& key : keys) after += Frames(quote_server(), key, '+');
  EXPECT_EQ(registered, after);
  // Minimised: released; restored: held again.
  GetMainWndStateSignal().emit(0, window());
  // A single key still held keeps the wait going, so all of them must have been released.
  ASSERT_TRUE(RunUntil([&] {
    for (const FullMarketKey& key : keys) if (Held(quote_server()).count(key)) return false;
    return true;
  }));
  GetMainWndStateSignal().emit(2, window());
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server()).size() >= keys.size(); }));

  // The link moves to a second server while the page is shown: each type once there.
  qrvl_testing::quote::QuoteServer second;
  ASSERT_TRUE(second.Start());
  // The new address has to be known before the first server stops, since the reconnect picks its
  // target from this list.
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  // Taken before the stop, so that the wait below asks for one link-up more than had happened by
  // then.
  const int ups = link_ups();
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  // The keys are looked up on the second server only; it knows nothing of the first one's
  // subscriptions, so the page must have asked again.
  ASSERT_TRUE(RunUntil([&] {
    for (const FullMarketKey& key : keys) if (!Held(second).count(key)) return false;
    return true;
  }));
  // A condition that never holds makes the pump run for its full time.
  RunUntil([] { return false; }, 300);  // a second ask would be here by now
  // One frame per key: the link coming up and the status change that goes with it must not both
  // register.
  for (const FullMarketKey& key : keys) EXPECT_EQ(1u, Frames(second, key, '+')) << key.first;

  // Hidden: released, and a later status change asks for nothing.
  ASSERT_TRUE(OpenPage(1));
  // Each key is released exactly once; a second release frame would fail the wait.
  ASSERT_TRUE(RunUntil([&] {
    for (const FullMarketKey& key : keys) if (Frames(second, key, '-') != 1) return false;
    return true;
  }));
  // A normal-link status makes a shown page ask for its types, so the hidden one is given the same
  // status here, and the counts of register frames must stay at one.
  EmitNet(0);
  RunUntil([] { return false; }, 300);
  for (const FullMarketKey& key : keys) EXPECT_EQ(1u, Frames(second, key, '+'));
}

// Builds the page by hand in the window's tab layout rather than through the registry, so that the
// test can remove it while it is on screen and no hide comes first.
TEST_F(StrategyPageTest, APageThatGoesWhileShownReleasesItsTypes) {
  ASSERT_TRUE(OpenPage(1));
  auto* parent = dynamic_cast<DuiLib::CTabLayoutUI*>(OpenPage(1)->GetParent());
  ASSERT_NE(nullptr, parent);
  const std::set<FullMarketKey> before = Held(quote_server());
  PageCreateContext context;
  context.type = 15;
  context.manager = parent->GetManager();
  auto page = std::make_unique<MarketCeluePanel>(context);
  ASSERT_TRUE(page->CreatePage(parent, nullptr));
  // Until here a failed check frees the page; from now on the tab layout owns it and deletes it
  // after the removal.
  MarketCeluePanel* shown = page.release();
  parent->SelectItem(shown);
  // Selecting the page shows it, which adds its three keys to those held before.
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server()).size() == before.size() + kHeldKeys.size(); }));
  ASSERT_TRUE(shown->subscribed());
  parent->Remove(shown);
  PumpUntilIdle();
  // Compared with the whole earlier set, so a key left behind and a key of another page wrongly
  // released both fail.
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server()) == before; })) << "the page's types outlived it";
}

TEST_F(StrategyPageTest, OnlyTheSixTypesWithCodesReportTheirVisits) {
  struct Report {
    std::string module, event;
    int64_t start, end;
  };
  std::vector<Report> reports;
  int64_t now = 1000;
  // Replaces the sender of reports and the clock. The clock moves on by 5 at each read (1005, 1010
  // and so on), so a visit's end is later than its start without any waiting.
  webpages::SetUsageSeamsForTesting(
      [&](const std::string& m, const std::string& e, int64_t s, int64_t t) { reports.push_back({m, e, s, t}); },
      [&] { return now += 5; });
  // Going back to page 1 ends each visit. Four types are visited and two reports are expected, in
  // the order of the visits, so the other two types must stay silent.
  for (uint16_t type : {15, 23, 39, 82}) {
    ASSERT_NE(nullptr, Open(type));
    ASSERT_TRUE(OpenPage(1));
  }
  // The two functions refer to locals of this test, so they are taken out before those go.
  webpages::SetUsageSeamsForTesting(nullptr, nullptr);
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ("0009", reports[0].module);
  EXPECT_EQ("10021", reports[0].event);
  EXPECT_LT(reports[0].start, reports[0].end);
  EXPECT_EQ("0009", reports[1].module);
  EXPECT_EQ("00017", reports[1].event);
}

}  // namespace
}  // namespace webpages_test
