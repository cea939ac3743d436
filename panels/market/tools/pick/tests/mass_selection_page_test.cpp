// The mass-selection page in a host frame on the page fixture against the local web and quote
// servers: the chain from the day list to the charts, stale replies, the dial and the market
// state, and the page's start and stop with its visibility and the main window's states.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/task.h"
#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/datacenter_signal.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/feeds/tests/still_market.h"
#include "panels/market/tools/pick/mass_selection_strategy_panel.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/market_replies.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/web_records.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;

// The page asks for the counts first; the second request needs a strategy type out of the count
// reply, so a test that sees no stock request knows the chain stopped earlier.
constexpr const char kCountKey[] = "IDR_URL_GET_MASS_COUNT";
constexpr const char kStockKey[] = "IDR_URL_GET_MASS_STOCK";

// Nothing but an empty layout, so the controls the tests find by name come from the nested page.
const wchar_t kHostLayout[] = L"<VerticalLayout name=\"mass_host\" bkcolor=\"#FF16181D\"/>";

// The frame the platform page will be: it creates the page as its sub-page with its own pump.
class MassHostPage : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 55;
  explicit MassHostPage(const PageCreateContext& context) : KitPageWith(context, kHostLayout) {}
  // Null until OnCreated has run; Open hands it to the tests, which assert on it.
  MarketHuShenToolMassSelectionStrategyPanel* panel = nullptr;

 private:
  // OnCreated uses host_ right away, so it relies on this binding having been filled in by then.
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("host", L"mass_host", &host_)}; }
  bool OnCreated() override {
    panel = new MarketHuShenToolMassSelectionStrategyPanel(host_->GetManager());
    // No pump of its own: it joins the one its host registered on, as a nested panel does.
    return panel->Create(host_, nullptr);
  }
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

// The status is there for the tests that script a failure, such as 500 for the day list.
qrvl_testing::HttpReply Reply(std::string body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// The seeded market's own reply for |key|, as ./run's web simulator serves it.
std::string MarketReply(const char* key) {
  // If the market model has no reply for the key, an empty JSON object is served instead.
  return qrvl_testing::web::MarketReplyBody(key, "", *still_market::Model()).value_or("{}");
}

// Name and type differ on purpose: {"b", 12} becomes name Sb, count 12, type b. The option text
// then shows the name while the request body must carry the type.
std::string CountReply(const std::vector<std::pair<std::string, int>>& strategies) {
  std::string list;
  for (const auto& [type, count] : strategies)
    list += (list.empty() ? "" : ",") + std::string("{\"name\":\"S") + type + "\",\"count\":" + std::to_string(count) +
            ",\"type\":\"" + type + "\"}";
  return "{\"status\":1,\"data\":[" + list + "]}";
}

// Used for the failure message of the first-row check, where the cells are easier to read in one
// line.
std::wstring Joined(const std::vector<std::wstring>& cells) {
  std::wstring out;
  for (const std::wstring& cell : cells) out += cell + L"|";
  return out;
}

// The web replies and the quote server both draw on the still market's model, so what the page
// gets from one side agrees with the other. A test that needs other answers scripts them before
// Open, because the page starts its requests as soon as it is shown.
class MassSelectionPageTest : public qrvl_testing::PageFixture {
 protected:
  wire::QuoteServerOptions QuoteOptions() const override { return still_market::QuoteOptions(); }
  void SetUp() override {
    PageFixture::SetUp();
    // The trade day list is a singleton that outlives a test. Days left in it would make the next
    // page ask for the short list instead of the 500 days.
    TradeDayMgr::GetInstance()->Clear();
    ASSERT_TRUE(web_service().Script(kCountKey, Reply(MarketReply(kCountKey))));
    ASSERT_TRUE(web_service().Script(kStockKey, Reply(MarketReply(kStockKey))));
  }
  void TearDown() override {
    TradeDayMgr::GetInstance()->Clear();
    PageFixture::TearDown();
  }

  // Null when the host page did not open or is of another type, and also when the host has not
  // created its nested page.
  MarketHuShenToolMassSelectionStrategyPanel* Open() {
    auto* host = dynamic_cast<MassHostPage*>(OpenPage(MassHostPage::kType));
    return host ? host->panel : nullptr;
  }
  template <class T = DuiLib::CControlUI>
  T* Find(MarketHuShenToolMassSelectionStrategyPanel* page, const wchar_t* name) {
    // Null both for an unknown name and for a control of another type.
    return dynamic_cast<T*>(page->GetManager()->FindSubControlByName(page, name));
  }
  std::wstring OptionText(MarketHuShenToolMassSelectionStrategyPanel* page, int n) {
    const std::wstring name = L"option_mass_" + std::to_wstring(n);
    return Find(page, name.c_str())->GetText().GetData();
  }
  int RowCount(MarketHuShenToolMassSelectionStrategyPanel* page) {
    // A missing grid or model counts as 0 rows, so the tests assert a number above 0 before they
    // use it as the rows to be kept.
    auto* grid = Find<CCommonGridUI>(page, L"grid_stock");
    return grid && grid->GetDataModel() ? grid->GetDataModel()->GetRowCount() : 0;
  }
  // Runs until the page has taken every reply it asked for: the layout is enabled again.
  bool Settled(MarketHuShenToolMassSelectionStrategyPanel* page) {
    // An enabled layout alone could be seen before the chain has begun, so a stock request must
    // have gone out too. That half stays true from then on, so this fits the first load only; a
    // later round has to wait for a request count.
    return RunUntil([&] { return Find(page, L"main_layout")->IsEnabled() && !web_service().RequestsFor(kStockKey).empty(); });
  }

  page_kit::ScopedPageRegistration page_{MassHostPage::kType, page_kit::KitPageCreator<MassHostPage>()};
};

TEST_F(MassSelectionPageTest, TheDayListAsksFor500DaysWhenNoneAreKnownThenForTheLastFive) {
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_GET_SEARCHSERVER_DATE_LIST").size() == 1; }));
  EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_GET_SEARCHSERVER_DATE_LIST")[0].target.find("size=500"));
  // The second request is only short once the first reply has filled the list, so the test waits
  // for the days and not just for the request.
  ASSERT_TRUE(RunUntil([&] { return !TradeDayMgr::GetInstance()->m_searchServerDays.empty(); }));
  // Runs the picker's initialisation a second time by hand, now with known days.
  page->days().InitDatePicker(Find<DuiLib::CDateTimeExUI>(page, L"select_datetime"),
                              Find<DuiLib::CTabLayoutUI>(page, L"tab_main"));
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_GET_SEARCHSERVER_DATE_LIST").size() == 2; }));
  const std::string target = web_service().RequestsFor("IDR_URL_GET_SEARCHSERVER_DATE_LIST")[1].target;
  EXPECT_NE(std::string::npos, target.find("size=5")) << target;
  // size=5 is also the beginning of size=500, so the check above would pass on the long request as
  // well; this one rules it out.
  EXPECT_EQ(std::string::npos, target.find("size=500")) << target;
}

TEST_F(MassSelectionPageTest, AFailedDayListLeavesThePageDisabled) {
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_SEARCHSERVER_DATE_LIST", Reply("{}", 500)));
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The page is disabled before the reply too, so the checks below mean something only after the
  // failure has been counted as an answer.
  ASSERT_TRUE(RunUntil([&] { return page->days().answers() == 1; }));
  EXPECT_FALSE(Find(page, L"select_datetime")->IsEnabled());
  EXPECT_FALSE(Find(page, L"main_layout")->IsEnabled());
  EXPECT_EQ(picker::kLoadingPage, Find<DuiLib::CTabLayoutUI>(page, L"tab_main")->GetCurSel());
  // The chain ends at its first link: without a day there is nothing to ask counts for.
  EXPECT_TRUE(web_service().RequestsFor(kCountKey).empty());
}

// Where each day announcement of the picker was handled.
class DayAnnouncements : public DuiLib::INotifyUI {
 public:
  void Notify(DuiLib::TNotifyUI& msg) override {
    // Notify runs on the thread of whoever delivers the notice, so the id recorded here tells
    // where the control was touched.
    if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify) threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::thread::id> threads;
};

TEST_F(MassSelectionPageTest, ADayListEmittedOnTheLogicThreadReachesTheControlsOnTheUIThread) {
  // The server's own day list fails, so a count request can only come from the record the test
  // emits below.
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_SEARCHSERVER_DATE_LIST", Reply("{}", 500)));
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return page->days().answers() == 1; }));
  DayAnnouncements announcements;
  page->GetManager()->AddNotifier(&announcements);
  data_web_signal::GetDayListRsp record;
  // The record has to carry the id of the page's own day request to be taken as its reply.
  record.id = page->days().day_list_id();
  record.dateList = {20261215, 20261216, 20261217};
  // Written on the logic thread and read by the waiting test, hence atomic. It is set after the
  // announcement, so once it is true the task is done with |record|, which it captured by
  // reference.
  std::atomic<bool> emitted{false};
  ASSERT_TRUE(async_task::AppLoops::logic_proxy()->PostTask(async_task::NewFunctionTask([&] {
    ui_data::AnnounceWeb<ui_data::web_answers::DayList>(1, record);
    emitted = true;
  })));
  ASSERT_TRUE(RunUntil([&] { return emitted && !web_service().RequestsFor(kCountKey).empty(); })) << "no count request";
  // The manager holds a pointer to a local, so it has to be removed before the test ends.
  page->GetManager()->RemoveNotifier(&announcements);
  // Without this the loop below would pass with nothing to check.
  ASSERT_FALSE(announcements.threads.empty());
  for (const std::thread::id& id : announcements.threads) EXPECT_EQ(ui_thread(), id);
  EXPECT_TRUE(Find(page, L"select_datetime")->IsEnabled());
  // The newest day, the last in the list, is the one asked for; the body ends with a line break.
  EXPECT_EQ("{\"tradeDate\":20261217}\n", web_service().RequestsFor(kCountKey)[0].body);
}

TEST_F(MassSelectionPageTest, CountsLabelTheOptionsLargestFirstAndAskForTheLargestsSecurities) {
  // Given out of order (3, 12, 7), so the descending labels show that the page sorts by count. The
  // fourth option has no strategy and shows dashes.
  ASSERT_TRUE(web_service().Script(kCountKey, Reply(CountReply({{"a", 3}, {"b", 12}, {"c", 7}}))));
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(Settled(page));
  EXPECT_EQ((std::vector<std::wstring>{L"Sb(12)", L"Sc(7)", L"Sa(3)", L"--"}),
            (std::vector<std::wstring>{OptionText(page, 1), OptionText(page, 2), OptionText(page, 3), OptionText(page, 4)}));
  const int32_t day = TradeDayMgr::GetInstance()->m_searchServerDays.back();
  const std::string day_text = std::to_string(day);
  ASSERT_EQ(1u, web_service().RequestsFor(kCountKey).size());
  EXPECT_EQ("{\"tradeDate\":" + day_text + "}\n", web_service().RequestsFor(kCountKey)[0].body);
  ASSERT_EQ(1u, web_service().RequestsFor(kStockKey).size());
  // The stock request names type b, the strategy with the highest count of 12.
  EXPECT_EQ("{\"tradeDate\":" + day_text + ",\"type\":\"b\"}\n", web_service().RequestsFor(kStockKey)[0].body);
  EXPECT_EQ(picker::kContentPage, Find<DuiLib::CTabLayoutUI>(page, L"tab_main")->GetCurSel());

  // Fewer strategies on the next day: the options past them keep their texts.
  ASSERT_TRUE(web_service().Script(kCountKey, Reply(CountReply({{"d", 5}}))));
  ASSERT_TRUE(web_service().Script(kStockKey, Reply("{\"status\":1,\"data\":{\"stockIds\":\"\"}}")));
  const int rows = RowCount(page);
  ASSERT_GT(rows, 0);
  // Sends the picker's notice without changing its date; the notice alone starts the count and
  // stock requests again. The local name does not get in the way of picker::kNoDataPage below, as
  // a name before :: is looked up among namespaces and types only.
  auto* picker = Find<DuiLib::CDateTimeExUI>(page, L"select_datetime");
  page->GetManager()->SendNotify(picker, DuiLib::CDateTimeExUI::kSetTimeNotify, 0, 0, false);
  // Settled would be true at once because of the first round's request, so this waits for the
  // second one and the enabled layout.
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor(kStockKey).size() == 2 && Find(page, L"main_layout")->IsEnabled(); }));
  EXPECT_EQ((std::vector<std::wstring>{L"Sd(5)", L"Sc(7)", L"Sa(3)"}),
            (std::vector<std::wstring>{OptionText(page, 1), OptionText(page, 2), OptionText(page, 3)}));
  // No security: the no-data page, and the grid keeps its rows.
  EXPECT_EQ(picker::kNoDataPage, Find<DuiLib::CTabLayoutUI>(page, L"tab_sub")->GetCurSel());
  EXPECT_EQ(rows, RowCount(page));
}

TEST_F(MassSelectionPageTest, OnlyTheLatestRequestsRepliesAreApplied) {
  ASSERT_TRUE(web_service().Script(kCountKey, Reply(CountReply({{"a", 3}, {"b", 12}}))));
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(Settled(page));
  ASSERT_EQ(L"Sb(12)", OptionText(page, 1));
  const int rows = RowCount(page);
  ASSERT_GT(rows, 0);

  data_web_signal::GetMassStrategyCountRsp counts;
  counts.data = {{"old", 99, "old"}};
  data_web_signal::GetMassStrategyStockRsp stocks;
  // One security, so a reply that was applied leaves a grid of a single row.
  stocks.stockIds = {{1, "600000"}};
  struct Case {
    const char* what;
    int64_t offset;  // from the kept id
    // The page's own id comes last: once its reply is applied, the old rows and the old label are
    // gone, and the two rejected cases could not be compared with them any more.
    bool applied;
  } cases[] = {{"an earlier request's", -1, false}, {"a later id's", 1, false}, {"its own", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stock reply goes before the count reply, since taking new counts makes the page ask for
    // securities again and so changes the id the stock reply must match. The checks follow without
    // a wait because an announcement made here is handled within the call.
    stocks.id = page->stock_request_id() + c.offset;
    ui_data::AnnounceWeb<ui_data::web_answers::GetMassStrategyStock>(1, stocks);
    EXPECT_EQ(c.applied ? 1 : rows, RowCount(page));
    counts.id = page->count_request_id() + c.offset;
    ui_data::AnnounceWeb<ui_data::web_answers::GetMassStrategyCount>(1, counts);
    EXPECT_EQ(c.applied ? L"old(99)" : L"Sb(12)", OptionText(page, 1));
  }
}

TEST_F(MassSelectionPageTest, TheDialAndTheMarketStateFollowTheControllersAnswers) {
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* dial = Find<CDashboardUI>(page, L"market_heat_db");
  auto* label = Find(page, L"label_market_hot_value");
  ASSERT_NE(nullptr, dial);
  ASSERT_NE(nullptr, label);
  // Builds an answer with the total in iCount[0] and the rising ones in iCount[3]. The record of
  // market 1 comes first, so a search by code alone would pick the wrong one.
  auto breadth = [](int32_t rising, int32_t total) {
    structs::HStockHq q;
    q.shtMarket = 9;
    q.sCode = "888002";
    q.hqExt.iCount[0] = total;
    q.hqExt.iCount[3] = rising;
    structs::RegStockHq_ans answer;
    structs::HStockHq other;
    other.shtMarket = 1;
    other.sCode = "888002";
    other.hqExt.iCount[0] = 10;
    answer.push_back(other);  // another market's record of the same code is not the breadth
    answer.push_back(q);
    return answer;
  };
  // A value the breadth can't produce, so the 25 below must come from the call: 30 rising of 120
  // is 30 * 100 / 120 = 25.
  dial->SetValue(-1);
  page->OnMarketHeat(breadth(30, 120), 0);
  EXPECT_DOUBLE_EQ(25.0, dial->GetValue());
  // A percentage of 0 securities cannot be worked out, so the last good value of 25 stays.
  page->OnMarketHeat(breadth(5, 0), 0);
  EXPECT_DOUBLE_EQ(25.0, dial->GetValue()) << "a total of 0 leaves the dial";

  const struct {
    int32_t state;
    const wchar_t* source;  // null: unchanged
  } states[] = {{1, L"source='0,0,200,60'"}, {0, L"source='0,60,200,120'"}, {-1, L"source='0,120,200,180'"}, {2, nullptr}};
  std::wstring before = L"none";
  // A known image to start from, so the first state has to replace it to pass.
  label->SetBkImage(before.c_str());
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    page->OnMarketStatus(s.state);
    const std::wstring image = label->GetBkImage();
    if (s.source) {
      // Only the source rectangle is compared, which selects the part of the image for the state;
      // the rest of the image text is left open.
      EXPECT_NE(std::wstring::npos, image.find(s.source)) << image;
      // Remembers the last image that was set, so the unknown state 2 is compared with the one of
      // state -1, right before it.
      before = image;
    } else {
      EXPECT_EQ(before, image);
    }
  }
}

TEST_F(MassSelectionPageTest, TheControllerRunsOnlyWhileThePageIsShownAndTheWindowNotMinimised) {
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  CMarketHsToolPoineerStrategyController& controller = page->controller();
  ASSERT_TRUE(RunUntil([&] { return controller.IsRegistered(); })) << "shown, the page did not start";
  // Taken after the start, so that a higher number at the end can only mean frames sent since.
  const size_t subscribes = SubscribeFrames();

  // The signal's first argument is the window state: 0 minimised, 1 restored, 3 hidden. The
  // controller has to follow within the call, as the checks are made without a wait.
  GetMainWndStateSignal()(0, window());
  EXPECT_FALSE(controller.IsRegistered()) << "minimised";
  GetMainWndStateSignal()(1, window());
  EXPECT_TRUE(controller.IsRegistered()) << "restored";
  GetMainWndStateSignal()(3, window());
  EXPECT_FALSE(controller.IsRegistered()) << "hidden window";
  // Brings the window back, so that the next checks depend on the page's visibility alone.
  GetMainWndStateSignal()(1, window());

  page->SetVisible(false);
  EXPECT_FALSE(controller.IsRegistered()) << "hidden page";
  // Both conditions must hold: the window is restored here, but the page is still hidden, so the
  // controller stays stopped.
  GetMainWndStateSignal()(1, window());
  EXPECT_FALSE(controller.IsRegistered()) << "a restore does not start a hidden page";
  page->SetVisible(true);
  EXPECT_TRUE(controller.IsRegistered()) << "shown again";
  // IsRegistered answers locally, while a subscription has to travel to the server first, so this
  // one is waited for.
  EXPECT_TRUE(RunUntil([&] { return SubscribeFrames() > subscribes; })) << "shown again, no new subscription";
}

// The heat's subscribe frames ("900888002=+...") less its cancels the fixture's server received
// from frame |from| on: what the program holds of it there.
int HeatHeld(const wire::QuoteServer& server, size_t from = 0) {
  const std::vector<wire::ClientMessage> frames = server.Frames();
  // Adds and cancels are balanced, so shown, hidden and shown again gives +1 -1 +1 = 1. A page
  // that subscribed twice without cancelling would give 2.
  int held = 0;
  for (size_t i = from; i < frames.size(); ++i) {
    if (frames[i].type != wire::kMsgSubscribe) continue;
    // rfind with position 0 can only match at the start of the text, so it works as a prefix test.
    // The id is market 9 times 100000000 plus 888002.
    if (frames[i].text.rfind("900888002=+", 0) == 0) ++held;
    if (frames[i].text.rfind("900888002=-", 0) == 0) --held;
  }
  return held;
}

// A dial that replaced the live link, as the adapter reports it.
void ReportReplacedLink() {
  // Only the signal is raised; the real connection to the fixture's server stays. Frames sent for
  // the "new" link therefore land in the same list, and the tests count from an index taken just
  // before.
  for (int32_t code : {structs::kNetConnecting, structs::kNetConnected}) {
    structs::NetStatus status;
    status.eNetStatusCode = code;
    data_center::GetNetStatusSignal()(status);
  }
}

TEST_F(MassSelectionPageTest, ANewLinkBringsTheHeatBackOnlyWhileShownAndShowingAgainHoldsItOnce) {
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  CMarketHsToolPoineerStrategyController& controller = page->controller();
  ASSERT_TRUE(RunUntil([&] { return controller.IsRegistered(); }));
  // The heat is counted from what the server received, so frames still on their way must arrive
  // first.
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1, HeatHeld(quote_server()));

  page->SetVisible(false);
  page->SetVisible(true);
  ASSERT_TRUE(controller.IsRegistered());
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1, HeatHeld(quote_server())) << "shown, hidden and shown again";

  // Leaves out the subscription made earlier, so the 1 expected below has to be a new one sent for
  // the new link.
  size_t from = quote_server().Frames().size();
  ReportReplacedLink();
  EXPECT_TRUE(RunUntil([&] { return HeatHeld(quote_server(), from) == 1; })) << "shown: the new link has no heat";

  page->SetVisible(false);
  // The cancel sent on hiding must be in before |from| is taken; arriving later, it would count as
  // -1 in the check below.
  ASSERT_TRUE(WaitForServerToCatchUp());
  from = quote_server().Frames().size();
  ReportReplacedLink();
  // That nothing was sent cannot be polled for, so the server is given time to take what there is
  // before the count of 0 is checked.
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(0, HeatHeld(quote_server(), from)) << "hidden: the new link was given the heat";
  EXPECT_FALSE(controller.IsRegistered());
}

TEST_F(MassSelectionPageTest, AUserSeesTheStrategiesTheFirstRowInTheChartsAndTheSimulatorsHeat) {
  // Imported before the page opens, so the securities' names are available when the grid is first
  // filled.
  ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*still_market::Model()));
  MarketHuShenToolMassSelectionStrategyPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(Settled(page));
  // The simulated market's four strategies, largest first (its movers number more than 25).
  EXPECT_EQ((std::vector<std::wstring>{L"均线多头(25)", L"超跌反弹(12)", L"放量突破(7)", L"资金流入(3)"}),
            (std::vector<std::wstring>{OptionText(page, 1), OptionText(page, 2), OptionText(page, 3), OptionText(page, 4)}));
  EXPECT_EQ(L"ma_bull", page->strategy_type());
  // The same 25 that the first option shows as its count.
  ASSERT_TRUE(RunUntil([&] { return RowCount(page) == 25; }));

  // The first row's security in both charts.
  auto* grid = Find<CCommonGridUI>(page, L"grid_stock");
  auto* kchart = Find(page, L"kchart");
  auto* fchart = Find(page, L"fchart");
  ASSERT_TRUE(grid && kchart && fchart);
  // The named controls are looked up by class through GetInterface, DuiLib's way of getting at the
  // concrete type; the cast is right only because the same class name is asked for.
  auto* daily = static_cast<CKLineChartPanelUI*>(kchart->GetInterface(CKLineChartPanelUI::kClassName));
  auto* intraday = static_cast<CKLineChartPanelUI*>(fchart->GetInterface(CKLineChartPanelUI::kClassName));
  auto shown = [](CKLineChartPanelUI* chart) {
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    return code;
  };
  // The charts take their security after the grid has its rows, so both codes are waited for. An
  // empty code means a chart has not been given one yet.
  ASSERT_TRUE(RunUntil([&] { return !shown(daily).empty() && !shown(intraday).empty(); })) << "no chart follows the grid";
  EXPECT_EQ(shown(daily), shown(intraday));
  // Reads a row through the grid's data model, cell by cell as text; column 0 holds the code and
  // column 1 the name.
  auto cells_of = [&](int row) {
    std::vector<std::wstring> cells;
    GridListDataModel* model = grid->GetDataModel();
    for (int column = 0; column < model->GetColumnCount(); ++column) {
      std::wstring text;
      COLORREF colour = 0, background = 0;
      UINT format = 0;
      bool rich = false;
      model->GetCellData(row, column, false, text, colour, background, format, rich);
      cells.push_back(text);
    }
    return cells;
  };
  // The charts show one of the strategy's securities.
  bool charted = false;
  // Looks through the rows until one has the charted code; after a hit the || skips reading
  // further cells.
  for (int row = 0; row < RowCount(page); ++row) charted = charted || cells_of(row)[0] == shown(daily);
  EXPECT_TRUE(charted) << WideToUtf8(shown(daily));

  // The first row: its security's name and price as the seeded market has them at 10:30.
  const qrvl_testing::market::Security* security = nullptr;
  uint32_t last = 0;
  wchar_t price[32] = {};
  ASSERT_TRUE(RunUntil([&] {
    // Read afresh on each pass, because the first row's cells may still be empty or waiting for
    // their quote.
    const std::vector<std::wstring> cells = cells_of(0);
    if (cells.empty() || cells[0].empty()) return false;
    const int32_t code = std::stoi(cells[0]);
    // The cell has the bare code without its market, so both are tried: 600519 is found as
    // 100600519, while 000001 becomes 1 and is found as 200000001.
    for (int32_t id : {100000000 + code, 200000000 + code}) {
      if (const auto* s = still_market::Model()->FindSecurity(id)) {
        security = s;
        // The time is given in seconds of the day: 10 * 3600 + 30 * 60 = 37800 is 10:30.
        last = still_market::Model()->QuoteAt(id, 10 * 3600 + 30 * 60).last;
      }
    }
    if (!security) return false;
    swprintf(price, 32, L"%.2f", last / 10000.0);  // the market keeps 1/10000 yuan
    // The price is looked for in the whole row, so the test does not depend on which column shows
    // it. The pass fails until the quote has arrived.
    return std::find(cells.begin(), cells.end(), price) != cells.end();
  })) << "first row: " << WideToUtf8(Joined(cells_of(0))) << " price " << last;
  const std::vector<std::wstring> first = cells_of(0);
  EXPECT_EQ(Utf8ToWide(security->name), first[1]);

  const still_market::Breadth breadth = still_market::BreadthOf888002();
  // Guards the division in the wait below, where the dial must show the rising share of the
  // counted securities in percent.
  ASSERT_GT(breadth.counted, 0);
  auto* dial = Find<CDashboardUI>(page, L"market_heat_db");
  // The heat comes over the quote connection after the page has opened, so the dial is given ticks
  // until it agrees; the tolerance only covers rounding.
  ASSERT_TRUE(TickUntil([&] { return std::abs(dial->GetValue() - breadth.rising * 100.0 / breadth.counted) < 1e-9; }, 10))
      << "dial " << dial->GetValue();
  SavePagePng("mass_selection_page");
}

}  // namespace
