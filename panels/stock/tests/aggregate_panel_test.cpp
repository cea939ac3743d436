// The block and index panels as the page controller hosts them against the local quote server:
// binding (the same security again sends nothing, a rebound block subscribes once), one table
// of behaviour per panel (period key, watch-list keys, pages, money-flow days, interface
// name), the window-state reaction seen at the server, the chart state across kinds, the
// saved indicator names, and the live quotes with a restarted link.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_peer.h"
#include "shell/screen_focus.h"
#include "shell/ui_signals.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/date_number_format.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/datacenter_signal.h"
#include "panels/stock/block/block_stock_controller.h"
#include "panels/stock/index/index_stock_controller.h"
#include "panels/stock/tests/aggregate_panel_fixture.h"
#include "platform/testing/modal_action.h"
#include "testing/quote_server/quote_wire.h"
#include "watchlist/zxg_mgr_center.h"
#include "testing/another_window.h"

namespace aggregate_panel_test {
namespace {

namespace wire = qrvl_testing::quote;

constexpr int32_t kBank = 800880301;
constexpr int32_t kChips = 800880302;
constexpr int32_t kHs300 = 100000300;
// The quote types the block's and the index's own subscriptions carry.
constexpr const char* kOwnQuoteTypes = "100,102,130,170";

class AggregatePanelBehaviourTest : public AggregatePanelTest {
 protected:
  void TearDown() override {
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    AggregatePanelTest::TearDown();
    ZBMgr::GetInstance().ResetForTesting();
  }
  // The panel's own quote subscriptions of |security| from |from| on ('+'), or their releases
  // ('-': the figures only that subscription carries; the chart shares the price pushes).
  size_t OwnQuoteFrames(int32_t security, char sign, size_t from = 0) {
    const std::string text = std::to_string(security) + (sign == '+' ? "=+100,+102,+130,+170" : "=-130");
    size_t n = 0;
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i) n += frames[i].type == wire::kMsgSubscribe && frames[i].text == text;
    return n;
  }
  size_t CommandFrames(int32_t command, int32_t security, size_t from = 0) {
    size_t n = 0;
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i)
      n += frames[i].type == wire::kMsgCommand && frames[i].command == command &&
           frames[i].text.find(std::to_string(security)) != std::string::npos;
    return n;
  }
  // The frames sent since |from| but heartbeats (the catching up sends one), as type and text, so
  // that a failure names them.
  std::vector<std::string> FramesSince(size_t from) {
    std::vector<std::string> sent;
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i)
      if (frames[i].type != wire::kMsgHeartbeat) sent.push_back(std::to_string(frames[i].type) + ":" + frames[i].text);
    return sent;
  }
  // The watch-list service holds |key| ("000300.XSHG").
  void WatchListHolds(const std::string& key, int16_t market, const std::wstring& code) {
    qrvl_testing::HttpReply list;
    list.headers = {{"Content-Type", "application/json"}};
    list.body = "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"" + key + "\",\"groupId\":1}]}]}";
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_ALL_ZXG_LIST", list));
    ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
    ZxgMgrCenter::GetInstance()->Load();
    ASSERT_TRUE(RunUntil([&] { return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, -1); }));
  }
  void Choose(AggregateDetailPanel* panel, const wchar_t* name) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(panel->FindPanelControl(name));
    ASSERT_NE(nullptr, option) << Narrow(name);
    if (option->IsSelected()) panel->GetManager()->SendNotify(option, L"selectchanged", 0, 0, false);
    else option->Selected(true);
    PumpUntilIdle();
  }
  void Click(AggregateDetailPanel* panel, const wchar_t* name) {
    DuiLib::CControlUI* control = panel->FindPanelControl(name);
    ASSERT_NE(nullptr, control) << Narrow(name);
    panel->GetManager()->SendNotify(control, L"click", 0, 0, false);
    PumpUntilIdle();
  }
};

// ---- binding ----------------------------------------------------------------------------------

TEST_F(AggregatePanelBehaviourTest, TheSameSecurityAgainOnlyReselectsThePeriod) {
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  ASSERT_TRUE(RunUntil([&] { return OwnQuoteFrames(kBank, '+') == 1; }));
  block->SelectPeriodOption(2);
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  const size_t before = quote_server().Frames().size();
  EXPECT_FALSE(block->Bind(8, L"880301", 0));
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(std::vector<std::string>{}, FramesSince(before));
  // The chart moved off the day period without telling the panel: binding again puts it back.
  block->GetChart()->Bars().SetPeriod(100);
  EXPECT_FALSE(block->Bind(8, L"880301", 0));
  EXPECT_EQ(0, block->GetChart()->Bars().Period());
  EXPECT_EQ(2, block->GetPeriod());

  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  ASSERT_TRUE(RunUntil([&] { return OwnQuoteFrames(kHs300, '+') == 1; }));
  index->SelectPeriodOption(4);
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  const size_t indexBefore = quote_server().Frames().size();
  EXPECT_FALSE(index->Bind(1, L"000300", 0));
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(std::vector<std::string>{}, FramesSince(indexBefore));
  index->GetChart()->Bars().SetPeriod(100);
  EXPECT_FALSE(index->Bind(1, L"000300", 0));
  EXPECT_EQ(2, index->GetChart()->Bars().Period());
  EXPECT_EQ(4, index->GetPeriodCode());
}

TEST_F(AggregatePanelBehaviourTest, AReboundBlockSubscribesOnceAndAsksForTheDaysTwice) {
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  ASSERT_TRUE(RunUntil([&] { return OwnQuoteFrames(kBank, '+') == 1; }));
  const size_t before = quote_server().Frames().size();
  ASSERT_EQ(block, OpenBlock(L"880302"));
  ASSERT_TRUE(RunUntil([&] { return CommandFrames(wire::kCmdMoneyFlowByDayEx, kChips, before) == 2; }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1u, OwnQuoteFrames(kBank, '-', before));
  EXPECT_EQ(1u, OwnQuoteFrames(kChips, '+', before));
  EXPECT_EQ(2u, CommandFrames(wire::kCmdMoneyFlowByDayEx, kChips, before));
  EXPECT_TRUE(block->GetController()->IsRegistered());
}

// ---- behaviour --------------------------------------------------------------------------------

TEST_F(AggregatePanelBehaviourTest, PeriodKeyPagesAndButtonsOfTheBlockPanel) {
  BlockStockPanel* panel = OpenBlock(L"880301");
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(static_cast<IBlockStockHandle*>(panel), panel->GetInterface(L"iblockstockhandle"));
  EXPECT_EQ(nullptr, panel->GetInterface(L"IIndexStockHandle"));
  // Shortcut 9: 0-6 step, 7 to the remembered longer period (month here), 8 and above to 0.
  panel->SelectPeriodOption(9);
  PumpUntilIdle();
  ASSERT_EQ(1, panel->GetLongPeriodIndex());
  EXPECT_EQ("月线", Text(panel, L"klineweek"));
  const struct {
    uint16_t from;
    uint16_t to;
    int chartPeriod;
  } keys[] = {{7, 9, 8}, {11, 0, 100}, {0, 1, 101}, {6, 7, 5}, {12, 0, 100}};
  for (const auto& k : keys) {
    panel->SelectPeriodOption(k.from);
    PumpUntilIdle();
    ASSERT_EQ(k.from, panel->GetPeriod());
    panel->OnShortCut(AggregateDetailPanel::kKeyNextPeriod, true, {});
    PumpUntilIdle();
    EXPECT_EQ(k.to, panel->GetPeriod()) << "from " << k.from;
    EXPECT_EQ(k.chartPeriod, panel->GetChart()->Bars().Period()) << "from " << k.from;
  }
  // A press (state 0) does nothing.
  panel->OnShortCut(AggregateDetailPanel::kKeyNextPeriod, false, {});
  EXPECT_EQ(0, panel->GetPeriod());

  // The trade details: chosen twice, the switch runs once (one tick query), the chart hides and
  // the full-screen switch parks; the chart comes back with the next period.
  ASSERT_TRUE(WaitForServerToCatchUp());
  const size_t before = quote_server().Frames().size();
  Choose(panel, L"tradedetails");
  Choose(panel, L"tradedetails");
  EXPECT_EQ(12, panel->GetPeriod());
  EXPECT_FALSE(panel->IsChartShown());
  EXPECT_TRUE(panel->FindPanelControl(L"tradeDetailsContainer")->IsVisible());
  EXPECT_FALSE(panel->GetClearSwitch()->IsVisible());
  EXPECT_TRUE(Layout()->IsFullScreenSwitchSuspended());
  panel->SelectPeriodOption(3);
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(1u, CommandFrames(wire::kCmdTick, kBank, before));
  EXPECT_TRUE(panel->IsChartShown());
  EXPECT_TRUE(panel->GetClearSwitch()->IsVisible());
  EXPECT_FALSE(Layout()->IsFullScreenSwitchSuspended());
  // "allDetailsBtn" opens the trade details too.
  Click(panel, L"allDetailsBtn");
  EXPECT_EQ(12, panel->GetPeriod());

  // The money-flow day buttons, the twenty days included.
  for (const auto& d : {std::make_pair(L"fundflowthreedayBtn", 3), std::make_pair(L"fundflowtwentydayBtn", 20),
                        std::make_pair(L"fundflowonedayBtn", 1)}) {
    Choose(panel, d.first);
    EXPECT_EQ(d.second, panel->MoneyFlow().Window()) << Narrow(d.first);
  }
}

TEST_F(AggregatePanelBehaviourTest, PeriodKeyTabsAndButtonsOfTheIndexPanel) {
  IndexStockPanel* panel = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(static_cast<IIndexStockHandle*>(panel), panel->GetInterface(L"iindexstockhandle"));
  panel->SelectPeriodOption(10);
  PumpUntilIdle();
  const struct {
    uint16_t from;
    uint16_t to;
  } keys[] = {{7, 10}, {11, 0}, {3, 4}};
  for (const auto& k : keys) {
    panel->SelectPeriodOption(k.from);
    PumpUntilIdle();
    panel->OnShortCut(AggregateDetailPanel::kKeyNextPeriod, true, {});
    PumpUntilIdle();
    EXPECT_EQ(k.to, panel->GetPeriodCode()) << "from " << k.from;
  }
  // The index has no trade details: code 12 is only stored.
  panel->SelectPeriodOption(12);
  EXPECT_EQ(12, panel->GetPeriodCode());
  EXPECT_TRUE(panel->IsChartShown());

  // The twenty-day button changes nothing; the others set their window.
  Choose(panel, L"fundflowtendayBtn");
  EXPECT_EQ(10, panel->MoneyFlow().Window());
  Choose(panel, L"fundflowtwentydayBtn");
  EXPECT_EQ(10, panel->MoneyFlow().Window());

  // The chip tab switches the painter on and the information layout off; the reset leaves MA
  // and VOL.
  const size_t beforeChip = quote_server().Frames().size();
  Click(panel, L"details_tab_chip");
  EXPECT_EQ(1, panel->GetDetailTab());
  EXPECT_TRUE(panel->ChipPainter().Enabled());
  EXPECT_EQ(&panel->ChipPainter(), panel->GetChart()->GetChipPainter());
  EXPECT_FALSE(panel->FindPanelControl(L"ss_details_info_layout")->IsVisible());
  // The chart asks for today's chip distribution of the index.
  EXPECT_TRUE(RunUntil([&] { return CommandFrames(wire::kCmdChip, kHs300, beforeChip) >= 1; }));
  Click(panel, L"details_tab_info");
  EXPECT_FALSE(panel->ChipPainter().Enabled());
}

// With several screens linked the multi-screen manager may take a panel's unforced request for
// its chart's focus; a forced one (the single-stock panel's wParam 1) always focuses the chart,
// and the block and index panels know no forced request.
TEST_F(AggregatePanelBehaviourTest, TheScreenWindowMayTakeAChartFocusRequest) {
  struct TakerGuard {
    ~TakerGuard() { screen_focus::SetFocusTaker(nullptr); }
  } guard;
  bool take = false;
  int asked = 0;
  screen_focus::SetFocusTaker([&] {
    ++asked;
    return take;
  });
  struct Case {
    const char* name;
    bool take;
    WPARAM wParam;
    bool singleChartFocused;
    bool aggregateChartFocused;
  };
  const Case cases[] = {
      {"declined", false, 0, true, true},
      {"taken", true, 0, false, false},
      {"forced", true, 1, true, false},
  };
  auto check = [&](SingleDetailPanelBase* panel, CKLineChartPanelUI* chart, bool single) {
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, chart);
    ASSERT_TRUE(chart->IsVisible());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(single ? "single-stock " : "aggregate ") + c.name);
      take = c.take;
      asked = 0;
      panel->GetManager()->SetFocus(nullptr);
      panel->GetManager()->SendNotify(panel, L"setklinefocus", c.wParam, 0, false);
      const bool focused = panel->GetManager()->GetFocus() == chart;
      EXPECT_EQ(single ? c.singleChartFocused : c.aggregateChartFocused, focused);
      EXPECT_EQ(single && c.wParam == 1 ? 0 : 1, asked) << "the manager is asked once, unless forced";
    }
  };
  SingleStockPanel* single = Open(1, L"600000");
  ASSERT_NE(nullptr, single);
  check(single, single->GetChart(), true);
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  check(block, block->GetChart(), false);
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  check(index, index->GetChart(), false);
}

TEST_F(AggregatePanelBehaviourTest, WatchListKeysAndButtons) {
  WatchListHolds("000300.XSHG", 1, L"000300");
  const auto adds = [this] { return web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size(); };
  const auto deletes = [this] { return web_service().RequestsFor("IDR_URL_DELETE_ZXG_FROM_GROUP").size() +
                                       web_service().RequestsFor("IDR_URL_DELETE_ZXG").size(); };
  IndexStockPanel* listed = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, listed);
  EXPECT_FALSE(listed->FindPanelControl(L"addSelfBtn")->IsVisible());
  EXPECT_TRUE(listed->FindPanelControl(L"delSelfBtn")->IsVisible());
  // 11 and the add entry on a listed index do nothing; 12 removes it.
  listed->OnShortCut(AggregateDetailPanel::kKeyAddWatch, true, {});
  listed->AddIndexToWatchList();
  listed->OnShortCut(AggregateDetailPanel::kKeyDelWatch, true, {});
  ASSERT_TRUE(RunUntil([&] { return deletes() == 1; }));
  EXPECT_EQ(0u, adds());

  // 12 on an unlisted block does nothing; 11 adds it.
  BlockStockPanel* unlisted = OpenBlock(L"880302");
  ASSERT_NE(nullptr, unlisted);
  EXPECT_TRUE(unlisted->FindPanelControl(L"addSelfBtn")->IsVisible());
  unlisted->OnShortCut(AggregateDetailPanel::kKeyDelWatch, true, {});
  unlisted->OnShortCut(AggregateDetailPanel::kKeyAddWatch, true, {});
  ASSERT_TRUE(RunUntil([&] { return adds() == 1; }));
  EXPECT_EQ(1u, deletes());

  // The add button of an unlisted index adds it.
  IndexStockPanel* other = OpenIndex(0, L"399001");
  ASSERT_NE(nullptr, other);
  ASSERT_TRUE(other->FindPanelControl(L"addSelfBtn")->IsVisible());
  other->GetManager()->SendNotify(other->FindPanelControl(L"addSelfBtn"), L"click", 0, 0, false);
  ASSERT_TRUE(RunUntil([&] { return adds() == 2; }));
}

TEST_F(AggregatePanelBehaviourTest, MinimisingStopsTheRequestsAndRestoringMovingOrResizingStartsThem) {
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  ASSERT_TRUE(RunUntil([&] { return OwnQuoteFrames(kHs300, '+') == 1; }));
  // The block is hidden behind the index: showing the index stopped it.
  ASSERT_TRUE(RunUntil([&] { return OwnQuoteFrames(kBank, '-') == 1; }));
  const struct {
    int state;
    bool running;
  } states[] = {{0, false}, {1, true}, {3, false}, {2, true}, {0, false}, {4, true}, {0, false}, {5, true}};
  size_t subscribes = 1;
  size_t cancels = 0;
  for (const auto& s : states) {
    GetMainWndStateSignal()(s.state, hwnd_);
    PumpUntilIdle();
    EXPECT_EQ(s.running, index->GetController()->IsIndexRegistered()) << "state " << s.state;
    if (s.running) ++subscribes;
    else ++cancels;
    EXPECT_TRUE(RunUntil([&] {
      return OwnQuoteFrames(kHs300, '+') == subscribes && OwnQuoteFrames(kHs300, '-') == cancels;
    })) << "state " << s.state;
  }
  // The hidden block panel heard none of it; another window's state reaches neither.
  EXPECT_FALSE(block->GetController()->IsRegistered());
  GetMainWndStateSignal()(0, qrvl_testing::AnotherWindow());
  EXPECT_TRUE(index->GetController()->IsIndexRegistered());

  // The block, shown again, does the same.
  ASSERT_EQ(block, OpenBlock(L"880301"));
  ASSERT_TRUE(RunUntil([&] { return OwnQuoteFrames(kBank, '+') == 2; }));
  GetMainWndStateSignal()(0, hwnd_);
  EXPECT_FALSE(block->GetController()->IsRegistered());
  EXPECT_TRUE(RunUntil([&] { return OwnQuoteFrames(kBank, '-') == 2; }));
  GetMainWndStateSignal()(4, hwnd_);
  EXPECT_TRUE(block->GetController()->IsRegistered());
  EXPECT_TRUE(RunUntil([&] { return OwnQuoteFrames(kBank, '+') == 3; }));
}

TEST_F(AggregatePanelBehaviourTest, TheBlocksTicksFillTheTradeDetailColumnsAndPage) {
  BlockStockPanel* panel = OpenBlock(L"880301");
  ASSERT_NE(nullptr, panel);
  std::vector<structs::TickItem> ticks;
  for (int32_t i = 0; i < 500; ++i) {
    structs::TickItem t;
    t.shtMarket = 8;
    t.sCode = "880301";
    t.iSerial = i;
    t.shtMinute = static_cast<int16_t>(i);
    t.dPrice = 1000 + i * 0.01;
    t.lVolume = 100 + i;
    t.shtFlag = 1;
    ticks.push_back(t);
  }
  // Under the header the newest ticks that fit, oldest first.
  panel->PushTickData(ticks);
  auto* tickList = dynamic_cast<DuiLib::CListUI*>(panel->FindPanelControl(L"tickList"));
  ASSERT_NE(nullptr, tickList);
  const int fit = tickList->GetHeight() / 20;
  ASSERT_GT(fit, 0);
  ASSERT_EQ(fit, tickList->GetCount());
  EXPECT_EQ(std::to_wstring(500 - fit), tickList->GetItemAt(0)->GetUserData().GetData());
  EXPECT_EQ(std::wstring(L"499"), tickList->GetItemAt(fit - 1)->GetUserData().GetData());

  // The trade details: the columns the width holds, the list's height over 25 rows each, the
  // last page; a page back and forward again.
  Choose(panel, L"tradedetails");
  PumpUntilIdle();
  const trade_lists::TradeDetailColumns* columns = panel->TradeColumns();
  ASSERT_NE(nullptr, columns);
  const int rows = panel->FindPanelControl(L"listContainer")->GetHeight() / 25;
  ASSERT_GT(rows, 0);
  EXPECT_EQ(rows, panel->GetTradeRowsPerColumn());
  ASSERT_GE(panel->GetTradeColumns(), 1);
  const int page = rows * panel->GetTradeColumns();
  EXPECT_EQ(500 - page, panel->GetTradeFirstRow());
  const auto firstShown = [&](int column) {
    DuiLib::CListUI* list = columns->ColumnList(column);
    if (!list || list->GetCount() == 0) return std::string("<empty>");
    return TextOf(panel->GetManager()->FindSubControlByName(list->GetItemAt(0), L"tickTime"));
  };
  EXPECT_EQ(Narrow(FormatMinSec(500 - page)), firstShown(0));
  ASSERT_EQ(rows, columns->ColumnList(0)->GetCount());
  Click(panel, L"pageup_btn");
  EXPECT_EQ(500 - 2 * page, panel->GetTradeFirstRow());
  EXPECT_EQ(Narrow(FormatMinSec(500 - 2 * page)), firstShown(0));
  // A push while paged back keeps the page; the page forward returns to the end.
  panel->PushTickData(ticks);
  EXPECT_EQ(500 - 2 * page, panel->GetTradeFirstRow());
  Click(panel, L"pagedown_btn");
  EXPECT_EQ(500 - page, panel->GetTradeFirstRow());

  // Unbinding empties the lists.
  panel->Unbind();
  EXPECT_EQ(0, tickList->GetCount());
  EXPECT_EQ(0, columns->ColumnList(0)->GetCount());
}

// ---- across kinds -----------------------------------------------------------------------------

TEST_F(AggregatePanelBehaviourTest, AWalkAcrossTheKindsCarriesFullScreenAndTheIndexChartView) {
  SingleStockPanel* stock = Open(1, L"600000");
  ASSERT_NE(nullptr, stock);
  stock->ToggleFullScreen();
  ASSERT_TRUE(Layout()->IsFullScreen());

  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  EXPECT_EQ(index, Layout()->GetCurrentDetailPanel());
  EXPECT_EQ(1, static_cast<int>(index->GetClearSwitch()->GetTag()));
  EXPECT_FALSE(index->FindPanelControl(L"ss_details_layout")->IsVisible());
  index->SelectPeriodOption(8);  // the week chart
  PumpUntilIdle();

  // The stock takes the index's view over.
  ASSERT_EQ(stock, Open(1, L"600036"));
  EXPECT_EQ(7, stock->GetChart()->Bars().Period());

  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(1, static_cast<int>(block->GetClearSwitch()->GetTag()));
  EXPECT_FALSE(block->FindPanelControl(L"ss_details_layout")->IsVisible());
  block->SelectPeriodOption(10);  // the quarter chart
  PumpUntilIdle();
  ASSERT_EQ(9, block->GetChart()->Bars().Period());

  // Back to the stock: the block hands no view on; full screen is still on, and turning it off
  // on the stock reaches the others when they show again.
  ASSERT_EQ(stock, Open(1, L"600000"));
  EXPECT_EQ(7, stock->GetChart()->Bars().Period());
  EXPECT_EQ(stock, Layout()->GetCurrentDetailPanel());
  stock->ToggleFullScreen();
  ASSERT_FALSE(Layout()->IsFullScreen());
  ASSERT_EQ(block, OpenBlock(L"880302"));
  EXPECT_EQ(0, static_cast<int>(block->GetClearSwitch()->GetTag()));
  EXPECT_TRUE(block->FindPanelControl(L"ss_details_layout")->IsVisible());
}

// ---- indicator names and chart switches -------------------------------------------------------

TEST_F(AggregatePanelBehaviourTest, IndicatorNamesAreSavedAndTheChartSwitchesSet) {
  ASSERT_TRUE(LoadFormulaRoot());
  // A signed-in user whose settings the panels write.
  UserDataMgr& users = UserDataMgr::GetInstance();
  const std::wstring previousUser = users.current_account_id;
  users.AddOrUpdateUserItem(0, 0, 0, L"n", L"", L"", L"99", L"");
  users.current_account_id = L"99";
  users.SetBlockZbName(L"KEEP");
  users.SetIndexZbName(L"KEEP");
  const UserItem* user = users.FindUserItemById(L"99");
  ASSERT_NE(nullptr, user);

  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  for (AggregateDetailPanel* panel : {static_cast<AggregateDetailPanel*>(index), static_cast<AggregateDetailPanel*>(block)}) {
    panel->GetChart()->DelAllZB();
    panel->GetChart()->AddZB(L"MA");
    panel->GetChart()->AddZB(L"KDJ");
  }
  index->SaveIndexZbNames();
  EXPECT_EQ(L"MA,KDJ", user->indexzbname);
  EXPECT_EQ(L"KEEP", user->blockzbname);
  // The reset leaves MA and VOL.
  Click(index, L"reset_zb_btn");
  EXPECT_EQ(L"MA,VOL", index->ChartIndicatorNames());

  // The chart's display switches and mark switches.
  block->SetTrevanorFlags(false, true, false);
  EXPECT_FALSE(Peer(block->GetChart()).m_bShowOption[0]);
  EXPECT_TRUE(Peer(block->GetChart()).m_bShowOption[1]);
  block->SetKLineMarkSwitches(true, false, true);
  EXPECT_EQ(1, Peer(block->GetChart()).m_nIntervalStatSetting);
  EXPECT_EQ(0, Peer(block->GetChart()).m_nCompareSetting);
  EXPECT_TRUE(Peer(block->GetChart()).m_bAlignBars);

  // Closing the window destroys the panels: the block's names are saved then, the index's too.
  controller_->Detach();
  controller_ = nullptr;
  frame_->Close();
  PumpUntilIdle();
  frame_.reset();
  EXPECT_EQ(L"MA,KDJ", user->blockzbname);
  EXPECT_EQ(L"MA,VOL", user->indexzbname);
  users.current_account_id = previousUser;
}

// ---- the watch list's refusal ---------------------------------------------------------------

// The component list posts the index panel the watch list's refusal of a removal; only the
// refusal of more than 50 securities at once is told to the user, in a warning box over the
// window.
TEST_F(AggregatePanelBehaviourTest, TheIndexPanelWarnsOfARemovalOfMoreThanFiftySecurities) {
  IndexStockPanel* panel = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, panel);
  const struct {
    WPARAM result;
    std::wstring title;  // empty: no box
    std::wstring body;
  } cases[] = {
      {7, L"提示", L"单次最多删除50只股票"},
      {6, L"", L""},
      {0, L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    std::wstring title, body;
    bool ownerDisabled = false;
    platform::testing::ModalAction action;
    action.Post([&] {
      HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
      DuiLib::CPaintManagerUI* pm = box ? DuiLib::CPaintManagerUI::FromWindow(box) : nullptr;
      if (!pm) return;
      ownerDisabled = !IsWindowEnabled(hwnd_);
      for (const auto& label : {std::make_pair(L"title_main", &title), std::make_pair(L"body", &body)}) {
        if (DuiLib::CControlUI* control = pm->FindControl(label.first)) *label.second = control->GetText().GetData();
      }
      PostMessageW(box, WM_CLOSE, 0, 0);
    });
    // The list's notification as it arrives; the box runs its own loop inside the handler.
    panel->GetManager()->SendNotify(panel, ConstituentList::kIndexZxgError, c.result, 0, false);
    PumpUntilIdle();
    EXPECT_EQ(c.title, title);
    EXPECT_EQ(c.body, body);
    EXPECT_EQ(!c.title.empty(), ownerDisabled) << "the box is modal over the panel's window";
    EXPECT_TRUE(IsWindowEnabled(hwnd_));
    EXPECT_EQ(nullptr, FindWindowW(L"MsgBoxWndClass", nullptr));
  }
}

// The block's and the index's charts start with the user's saved choice of event marks, as the
// single-stock chart does.
TEST_F(AggregatePanelBehaviourTest, BothChartsStartWithTheUsersEventMarkSwitches) {
  struct MarksGuard {
    bool previous[7];
    MarksGuard() { std::copy(Saved(), Saved() + 7, previous); }
    ~MarksGuard() { std::copy(previous, previous + 7, Saved()); }
    static bool* Saved() { return UserDataMgr::GetInstance().kline_marks; }
  } guard;
  const bool marks[7] = {true, false, true, true, false, false, true};
  std::copy(marks, marks + 7, MarksGuard::Saved());
  const std::vector<bool> expected(marks, marks + 7);
  auto shown = [](CKLineChartPanelUI* chart) {
    return chart ? std::vector<bool>(Peer(chart).m_bEventMarks, Peer(chart).m_bEventMarks + 7) : std::vector<bool>();
  };
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(expected, shown(block->GetChart()));
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  EXPECT_EQ(expected, shown(index->GetChart()));
}

}  // namespace
}  // namespace aggregate_panel_test
