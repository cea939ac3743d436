// The single-stock panel's main area by period option: which page, chart period and detail bar
// each option gives, the two option menus, the period keys, the periods the chart reports, the
// detail tabs with the chip painter, the option groups of two panels, and the level-1 tick list
// and trade-detail columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>

#include "charts/kline/tests/kline_chart_peer.h"
#include "shell/cc_control_menu.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/single/multi_period_panel.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "ui/controls/tick_list_ui.h"
#include "base/util/date_number_format.h"
#include "watchlist/zxg_mgr_center.h"

namespace single_panel_test {
namespace {

namespace dp = detail_period;

// The page is told by which container is visible. The chart has no container of its own in this
// test and is the answer when none of the other three shows.
enum class Page { kChart, kTradeDetails, kStockInfo, kMultiChart };

// Builds a tick of the stock the tests bind, market 1 and code 600000. The minute counts from
// midnight, so 570 is 09:30. The flag sets the colour of the volume: 1 is red, 2 is green and 0 is
// grey.
structs::TickItem MakeTick(int serial, int minute, double price, int64_t volume, int16_t flag) {
  structs::TickItem t;
  t.shtMarket = 1;
  t.sCode = "600000";
  t.iSerial = serial;
  t.shtMinute = static_cast<int16_t>(minute);
  t.dPrice = price;
  t.lVolume = volume;
  t.shtFlag = flag;
  return t;
}

TickRecordMap MakeTicks(int count) {
  TickRecordMap ticks;
  // Serials start at 1 and the other values follow from them, so a row can be traced back to its
  // tick. Tick 9 has minute 579 (09:39), price 10.09, volume 900 and flag 0. A count of zero gives
  // an empty map.
  for (int i = 1; i <= count; ++i) ticks[i] = MakeTick(i, 570 + i, 10.0 + i * 0.01, 100 * i, static_cast<int16_t>(i % 3));
  return ticks;
}

class SingleStockPeriodsTest : public SingleStockPanelTest {
 protected:
  // The spy lets go of the panel's paint manager before the base closes the frame that owns it.
  void TearDown() override {
    spy_.Attach(nullptr);
    SingleStockPanelTest::TearDown();
  }
  SingleStockPanel* OpenShown() {
    SingleStockPanel* panel = Open(1, L"600000");
    // The spy is attached only after the panel is open, so the notifications sent while it was
    // being built are not recorded.
    if (panel) spy_.Attach(panel->GetManager());
    return panel;
  }
  // Chooses an option as a click does; an option already selected reports again.
  void Choose(SingleStockPanel* panel, const wchar_t* name) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(panel, name));
    ASSERT_NE(nullptr, option) << Narrow(name);
    // DuiLib's Selected returns early when the state does not change, so a second choice of the
    // same option would send nothing. The notification is sent by hand to reach the panel as a
    // repeated click would.
    if (option->IsSelected()) panel->GetManager()->SendNotify(option, L"selectchanged", 0, 0, false);
    else option->Selected(true);
    PumpUntilIdle();
  }
  // Counts over the whole life of the spy and nothing resets it. Callers take the number before an
  // action and subtract it afterwards. Only notifications with wParam 1 count as a request for the
  // focus.
  size_t FocusRequests() const {
    size_t n = 0;
    for (const auto& e : spy_.entries()) n += e.type == L"setklinefocus" && e.wParam == 1;
    return n;
  }
  static Page Shown(SingleStockPanel* panel, SingleStockPeriodsTest* t) {
    if (t->Named(panel, L"tradeDetailsContainer")->IsVisible()) return Page::kTradeDetails;
    if (t->Named(panel, L"stockInfoContainer")->IsVisible()) return Page::kStockInfo;
    if (t->Named(panel, L"duozhouqi_6_Container")->IsVisible()) return Page::kMultiChart;
    return Page::kChart;
  }
  // Clicks entry |index| of the menu open now.
  static void PickMenuEntry(CCControlMenu* menu, int index) {
    // A failed ASSERT leaves only this helper. The test goes on, so callers still check the
    // resulting period themselves. The index counts from 0, and the entry itself is set as the
    // sender, by which the menu recognises it.
    ASSERT_NE(nullptr, menu);
    DuiLib::TNotifyUI msg;
    msg.sType = L"itemclick";
    msg.pSender = menu->GetMenuUI()->GetItemAt(index);
    menu->OnItemEvent(&msg);
  }
  static void CloseMenu(SingleStockPanel* panel) {
    if (CCControlMenu* menu = panel->OpenMenu()) menu->Close();
  }
  // |count| trade-detail columns of the level-1 layout, |height| high, as the column
  // management lays them out from the page's width; the count is capped and the height fixed,
  // so a later layout pass of the window keeps both.
  void AddTradeColumns(SingleStockPanel* panel, int count, int height = 185) {
    auto* columns = dynamic_cast<DuiLib::CContainerUI*>(Named(panel, L"listContainer"));
    ASSERT_NE(nullptr, columns);
    columns->SetAttribute(L"maxtemplatecount", std::to_wstring(count).c_str());
    columns->SetFixedHeight(height);
    // The width decides how many columns are made, at 270 pixels each: two columns need 540. The
    // cap set above keeps a wider page from adding more, and the check below proves both agree.
    columns->SetPos(RECT{0, 0, 270 * count, height}, false);
    ASSERT_EQ(count, panel->Lists().Columns(false)->Columns());
  }
  static CTickListUI* Column(SingleStockPanel* panel, SingleStockPeriodsTest* t, int index) {
    auto* columns = dynamic_cast<DuiLib::CContainerUI*>(t->Named(panel, L"listContainer"));
    // Each column is a container whose first child is the list. A missing column gives null here
    // and not a crash, so callers assert on the result before they use it.
    auto* column = dynamic_cast<DuiLib::CContainerUI*>(columns->GetItemAt(index));
    return column ? dynamic_cast<CTickListUI*>(column->GetItemAt(0)) : nullptr;
  }
  static std::string Label(DuiLib::CControlUI* row, const wchar_t* name) {
    // The search starts at the row because each row built from the template repeats the same
    // control names. The row must already have a paint manager, since the lookup goes through it.
    return TextOf(row->GetManager()->FindSubControlByName(row, name));
  }

  platform::testing::NotifySpy spy_;
};

// ---- selection ------------------------------------------------------------------------------

TEST_F(SingleStockPeriodsTest, EachOptionShowsItsPageAndPeriod) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  CKLineChartPanelUI* chart = panel->GetChart();
  // The cases run in order on one panel. Option codes and chart periods are separate numberings,
  // so kline60 is code 7 but chart period 5. Pages without the chart leave its period alone, which
  // is why 7 from klineweek stays in the rows up to the multi-chart one.
  const struct {
    const wchar_t* option;
    uint16_t code;
    int chartPeriod;
    Page page;
    bool focus;
    bool detailBar;
  } kCases[] = {
      {L"kline60", 7, 5, Page::kChart, true, false},
      {L"kline60", 7, 5, Page::kChart, true, false},  // again: only the bar and the focus
      {L"klineday", 2, 0, Page::kChart, true, true},
      {L"timeline", 0, 100, Page::kChart, true, false},
      {L"moretimeline", 1, 101, Page::kChart, true, false},
      {L"kline1", 3, 1, Page::kChart, true, false},
      {L"kline5", 4, 2, Page::kChart, true, false},
      {L"kline15", 5, 3, Page::kChart, true, false},
      {L"kline30", 6, 4, Page::kChart, true, false},
      {L"klineweek", 8, 7, Page::kChart, false, false},
      {L"tradedetails", 12, 7, Page::kTradeDetails, false, false},
      {L"tradedetails", 12, 7, Page::kTradeDetails, false, false},
      {L"stockInfo", 13, 7, Page::kStockInfo, false, false},
      {L"duozhouqi", 14, 7, Page::kMultiChart, false, false},
      {L"klineday", 2, 0, Page::kChart, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Narrow(c.option));
    const uint16_t before = panel->GetPeriod();
    const int changes = panel->OptionChangeCount();
    const size_t focus = FocusRequests();
    const int32_t tickRequest = panel->GetController()->GetTickRequestId();
    Choose(panel, c.option);
    // The trade details ask for the ticks when they open, not again while they show.
    const bool opensTradeDetails = c.code == 12 && before != 12;
    // A new request id is the sign that the ticks were asked for. The second tradedetails row
    // starts on code 12 already, so its id must stay the same.
    EXPECT_EQ(opensTradeDetails, panel->GetController()->GetTickRequestId() != tickRequest);
    EXPECT_EQ(c.code, panel->GetPeriod());
    EXPECT_EQ(c.chartPeriod, chart->Bars().Period());
    EXPECT_EQ(c.page, Shown(panel, this));
    EXPECT_EQ(c.page == Page::kChart, chart->IsVisible());
    // The focus request depends on the option and not on a change. The repeated kline60 asks for
    // it again, while klineweek and the pages without the chart do not ask.
    EXPECT_EQ(c.focus ? 1u : 0u, FocusRequests() - focus);
    EXPECT_EQ(c.detailBar, Named(panel, L"switch_bar")->IsVisible());
    // Choosing the option already in force must not count as a change. The repeated kline60 and
    // tradedetails rows expect a difference of 0 here, the other rows 1.
    EXPECT_EQ(before != c.code ? 1 : 0, panel->OptionChangeCount() - changes);
    // Only the multi-chart option keeps its charts.
    MarketHushenHangqingDuoZhouqiTongLiePanel* multi = panel->GetMultiChartPanel();
    // The multi-chart panel does not exist until its option is first chosen, so the check is
    // skipped while the pointer is null. The final klineday row then proves that the charts are
    // dropped on leaving, though the panel stays.
    if (multi) {
      EXPECT_EQ(c.page == Page::kMultiChart, !multi->Charts().empty());
    }
  }
}

TEST_F(SingleStockPeriodsTest, TheTradeDetailsAndF10TakeTheWholeWidthAndTheChartBringsTheAreasBack) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  // Going back to kline5 inside the loop makes the second page start from the chart again.
  // Otherwise the areas would already be hidden and the check for stockInfo would prove nothing.
  for (const wchar_t* page : {L"tradedetails", L"stockInfo"}) {
    SCOPED_TRACE(Narrow(page));
    Choose(panel, page);
    EXPECT_FALSE(Named(panel, L"ss_details_layout")->IsVisible());
    EXPECT_FALSE(Named(panel, L"simple_analysis_layout")->IsVisible());
    EXPECT_FALSE(panel->IsChartAreaShown());
    Choose(panel, L"kline5");
    EXPECT_TRUE(Named(panel, L"ss_details_layout")->IsVisible());
    EXPECT_TRUE(Named(panel, L"ss_clear_switch")->IsVisible());
    EXPECT_TRUE(panel->IsChartAreaShown());
  }
}

TEST_F(SingleStockPeriodsTest, HidingThePanelOverTheMultiChartViewReturnsToTheIntradayChartWithTheLatestTicks) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  Choose(panel, L"timeline");
  panel->PushTickData(MakeTicks(40));
  Choose(panel, L"duozhouqi");
  ASSERT_EQ(14, panel->GetPeriod());
  ASSERT_NE(nullptr, panel->GetMultiChartPanel());
  // Only the notification is sent and the panel itself stays visible. That way the page shown
  // afterwards can still be read through IsVisible.
  panel->GetManager()->SendNotify(panel, L"visibleseted", 0, 0, false);
  PumpUntilIdle();
  EXPECT_EQ(0, panel->GetPeriod());
  EXPECT_EQ(100, panel->GetChart()->Bars().Period());
  EXPECT_EQ(Page::kChart, Shown(panel, this));
  EXPECT_TRUE(panel->GetMultiChartPanel()->Charts().empty());
  auto* list = dynamic_cast<DuiLib::CListUI*>(Named(panel, L"level1_tickList"));
  ASSERT_NE(nullptr, list);
  // Rows are 20 pixels high. With a list 200 pixels high, 10 rows fit, the first tick shown has
  // index 30 of the 40, and the last row carries serial 40 in its user data.
  const int rows = list->GetHeight() / 20;
  ASSERT_GT(rows, 0);
  EXPECT_EQ(40 - rows, panel->Lists().TickFirst());
  ASSERT_GT(list->GetCount(), 0);
  EXPECT_EQ("40", Narrow(list->GetItemAt(list->GetCount() - 1)->GetUserData().GetData()));
}

// ---- menus ----------------------------------------------------------------------------------

TEST_F(SingleStockPeriodsTest, TheLongerPeriodMenuSetsTheCodeAndTheOptionText) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  // The week option covers several periods. Entry 0 of its menu is code 8 with chart period 7, so
  // entry 1, picked below, is expected to give code 9 and chart period 8.
  Choose(panel, L"klineweek");
  ASSERT_EQ(8, panel->GetPeriod());
  ASSERT_TRUE(panel->OpenPeriodMenu(nullptr));
  PickMenuEntry(panel->OpenMenu(), 1);  // "月线"
  CloseMenu(panel);
  PumpUntilIdle();
  EXPECT_EQ(9, panel->GetPeriod());
  EXPECT_EQ(8, panel->GetChart()->Bars().Period());
  EXPECT_EQ("月线", TextOf(Named(panel, L"klineweek")));
  // The count is taken after the first pick, so only the second pick of the same entry can raise
  // it. That pick must leave both the code and the count as they are.
  const int changes = panel->OptionChangeCount();

  // The same entry again changes nothing; the menu opens on it.
  ASSERT_TRUE(panel->OpenPeriodMenu(nullptr));
  CCControlMenu* menu = panel->OpenMenu();
  ASSERT_NE(nullptr, menu);
  auto* remembered = dynamic_cast<DuiLib::CListContainerElementUI*>(menu->GetMenuUI()->GetItemAt(1));
  ASSERT_NE(nullptr, remembered);
  EXPECT_TRUE(remembered->IsSelected());
  PickMenuEntry(menu, 1);
  CloseMenu(panel);
  PumpUntilIdle();
  EXPECT_EQ(9, panel->GetPeriod());
  EXPECT_EQ(changes, panel->OptionChangeCount());
}

TEST_F(SingleStockPeriodsTest, TheMultiChartMenuMakesItsPanelOnceAndRebindsItsLayout) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(panel->OpenMultiChartMenu(nullptr));
  // The menu's entry number decides both code and layout. Entry 3 gives code 17 and layout 4 with
  // twelve charts, and entry 0, picked below, gives code 14 and layout 1 with four.
  PickMenuEntry(panel->OpenMenu(), 3);  // "12图"
  CloseMenu(panel);
  PumpUntilIdle();
  MarketHushenHangqingDuoZhouqiTongLiePanel* multi = panel->GetMultiChartPanel();
  ASSERT_NE(nullptr, multi);
  EXPECT_EQ(17, panel->GetPeriod());
  EXPECT_EQ(4, multi->GetLayout());
  EXPECT_EQ(12u, multi->Charts().size());
  EXPECT_EQ("12图", TextOf(Named(panel, L"duozhouqi")));
  EXPECT_TRUE(Named(panel, L"duozhouqi_6_Container")->IsVisible());

  ASSERT_TRUE(panel->OpenMultiChartMenu(nullptr));
  PickMenuEntry(panel->OpenMenu(), 0);  // "4图"
  CloseMenu(panel);
  PumpUntilIdle();
  // The same pointer as before shows that the second choice laid out the existing panel anew. A
  // second panel would also pass the checks on layout and chart count, so this comparison is
  // needed.
  EXPECT_EQ(multi, panel->GetMultiChartPanel());
  EXPECT_EQ(14, panel->GetPeriod());
  EXPECT_EQ(1, multi->GetLayout());
  const std::vector<CKLineChartPanelUI*> charts = multi->Charts();
  ASSERT_EQ(4u, charts.size());
  // Each chart its own period, all of the bound stock.
  const std::vector<int> periods = MarketHushenHangqingDuoZhouqiTongLiePanel::PeriodsOfLayout(1);
  for (size_t i = 0; i < charts.size(); ++i) {
    EXPECT_EQ(periods[i], charts[i]->Bars().Period());
    EXPECT_EQ(L"600000", Peer(charts[i]).m_strCode);
  }
}

// ---- keys and the chart's period ------------------------------------------------------------

TEST_F(SingleStockPeriodsTest, ThePeriodKeys) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  // Key 9 steps forward and key 10 back through the options, and both wrap round. From 11 key 9
  // goes to 0 and so skips the trade details and F10, while key 10 from 0 goes to 13. Key 4 opens
  // the trade details, and key 19 changes nothing.
  const struct {
    uint16_t from;
    uint16_t key;
    uint16_t to;
  } kCases[] = {{7, 9, 8}, {11, 9, 0}, {13, 9, 0}, {0, 9, 1}, {0, 10, 13}, {2, 4, 12}, {3, 19, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << c.key);
    panel->SelectPeriodOption(c.from);
    PumpUntilIdle();
    ASSERT_EQ(c.from, panel->GetPeriod());
    panel->OnShortCut(c.key, true, {});
    PumpUntilIdle();
    EXPECT_EQ(c.to, panel->GetPeriod());
  }

  // Nothing while the window is minimised or the panel hidden.
  panel->SelectPeriodOption(5);
  PumpUntilIdle();
  // The period stays at 5 in both blocked states. The final press, made with the window restored
  // and the panel visible, moves it to 6 and so shows that the earlier presses were dropped and
  // not kept for later.
  ShowWindow(hwnd_, SW_MINIMIZE);
  panel->OnShortCut(9, true, {});
  EXPECT_EQ(5, panel->GetPeriod());
  ShowWindow(hwnd_, SW_RESTORE);
  panel->SetVisible(false);
  panel->OnShortCut(9, true, {});
  EXPECT_EQ(5, panel->GetPeriod());
  panel->SetVisible(true);
  panel->OnShortCut(9, true, {});
  EXPECT_EQ(6, panel->GetPeriod());
}

TEST_F(SingleStockPeriodsTest, TheWatchListKeysWaitWhileTheTradeDetailsOrF10Show) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
  // Adds up the requests for several service addresses, because the removal may be sent to either
  // of two. The test only needs to know that one request went out, not which.
  const auto requests = [this](std::initializer_list<const char*> keys) {
    size_t n = 0;
    for (const char* key : keys) n += web_service().RequestsFor(key).size();
    return n;
  };
  const struct {
    uint16_t key;
    bool listed;  // the removal acts only for a stock the default plate holds
    std::initializer_list<const char*> sent;
  } kCases[] = {
      {11, false, {"IDR_URL_ADD_ZXG_TO_GROUP"}},
      {12, true, {"IDR_URL_DELETE_ZXG_FROM_GROUP", "IDR_URL_DELETE_ZXG"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    // The removal key acts only on a listed stock. The list is therefore loaded first and waited
    // for, since otherwise a silent key on the two pages would prove nothing.
    if (c.listed) {
      qrvl_testing::HttpReply list;
      list.headers = {{"Content-Type", "application/json"}};
      list.body = "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"600000.XSHG\",\"groupId\":1}]}]}";
      ASSERT_TRUE(web_service().Script("IDR_URL_GET_ALL_ZXG_LIST", list));
      ZxgMgrCenter::GetInstance()->Load();
      ASSERT_TRUE(RunUntil([] { return ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600000", -1); }));
    }
    // The count is taken before the keys are pressed on pages 12 and 13. A request wrongly sent
    // from there would make the final number larger than |before| + 1.
    const size_t before = requests(c.sent);
    for (uint16_t page : {uint16_t{12}, uint16_t{13}}) {
      panel->SelectPeriodOption(page);
      PumpUntilIdle();
      panel->OnShortCut(c.key, true, {});
      PumpUntilIdle();
    }
    // The chart's key goes to the service; the requests above would have gone before it.
    panel->SelectPeriodOption(2);
    PumpUntilIdle();
    panel->OnShortCut(c.key, true, {});
    EXPECT_TRUE(RunUntil([&] { return requests(c.sent) > before; }));
    EXPECT_EQ(before + 1, requests(c.sent));
  }
  // The watch-list manager is a singleton that outlives the test. Its client belongs to the
  // fixture, so the pointer is cleared and the loaded list dropped before the fixture goes.
  ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
  ZxgMgrCenter::GetInstance()->Clear();
}

TEST_F(SingleStockPeriodsTest, ThePeriodTheChartReportsSelectsItsOption) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  Choose(panel, L"kline15");
  panel->OnChartPeriodChanged(6);
  // Chart period 6 has no option of its own, so the report is ignored and kline15 with code 5
  // remains selected.
  PumpUntilIdle();
  EXPECT_EQ(5, panel->GetPeriod());
  EXPECT_TRUE(dynamic_cast<DuiLib::COptionUI*>(Named(panel, L"kline15"))->IsSelected());
  // These four chart periods share the week option. The option's text is taken from the menu entry
  // at period minus 7, so period 8 shows entry 1.
  for (int period = 7; period <= 10; ++period) {
    SCOPED_TRACE(period);
    panel->OnChartPeriodChanged(period);
    PumpUntilIdle();
    EXPECT_TRUE(dynamic_cast<DuiLib::COptionUI*>(Named(panel, L"klineweek"))->IsSelected());
    EXPECT_EQ(Narrow(dp::LongPeriodEntries()[static_cast<size_t>(period - 7)]), TextOf(Named(panel, L"klineweek")));
  }
  panel->OnChartPeriodChanged(3);
  PumpUntilIdle();
  EXPECT_EQ(5, panel->GetPeriod());
}

// ---- detail tabs ----------------------------------------------------------------------------

TEST_F(SingleStockPeriodsTest, TheDetailTabsDriveTheChipPainterAndTheHolderHeader) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  Choose(panel, L"klineday");
  // The chip view is entered twice, the second time from the holder view, so switching it on does
  // not depend on the tab before it. The list has to end with 1, because the checks after the loop
  // expect that mode to be remembered.
  for (int mode : {1, 0, 2, 1}) {
    SCOPED_TRACE(mode);
    panel->SwitchDetailTab(mode);
    EXPECT_EQ(mode == 1, panel->ChipPainter().Enabled());
    EXPECT_EQ(mode == 0, Named(panel, L"ss_details_info_layout")->IsVisible());
    EXPECT_EQ(mode == 1, Named(panel, L"ss_details_chip_layout")->IsVisible());
    EXPECT_EQ(mode == 2, Named(panel, L"ss_details_holder_layout")->IsVisible());
    // The price role is bound to another control in the holder view, which has its own header.
    // Mode 0 right after the chip view shows that the info view's label holds the role.
    if (mode != 1) {
      EXPECT_EQ(Narrow(mode == 2 ? L"level1_stockPrice3" : L"level1_stockPrice"),
                Narrow(panel->Slot(qs::kStockPrice)->GetName().GetData()));
    }
  }
  // Another period hides the bar and the chip view but keeps the mode for the day chart.
  Choose(panel, L"kline5");
  // Enabled follows what is visible, while the detail mode keeps the user's choice. That is why
  // the painter is on again after klineday without another SwitchDetailTab.
  EXPECT_FALSE(panel->ChipPainter().Enabled());
  EXPECT_EQ(1, panel->GetDetailMode());
  Choose(panel, L"klineday");
  EXPECT_TRUE(panel->ChipPainter().Enabled());
}

TEST_F(SingleStockPeriodsTest, TheChipViewIsDrawnFromTheChartsValidPriceRangeOnly) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  Choose(panel, L"klineday");
  ZBRegionList* regions = panel->GetChart()->RegionList();
  ASSERT_NE(nullptr, regions);
  // The main region as the chart's layout makes it.
  tagTREGION* main = regions->GetRegionCount() > 0 ? regions->GetRegion(0) : regions->AddRegion();
  ASSERT_NE(nullptr, main);

  // Hidden chip view: the painter does not draw.
  main->price_max = 11.0;
  main->price_min = 9.0;
  // High() must still read 0.0 after the repaint. That is far from the region's top of 11.0, so a
  // painter that drew while its view is hidden would be noticed at once.
  panel->ChipPainter().SetPriceRange(0.0, 1.0);
  Repaint(hwnd_);
  EXPECT_EQ(0.0, panel->ChipPainter().High());

  panel->SwitchDetailTab(1);
  PumpUntilIdle();
  Repaint(hwnd_);
  EXPECT_EQ(11.0, panel->ChipPainter().High());
  EXPECT_EQ(9.0, panel->ChipPainter().Low());
  const RECT drawn = panel->ChipPainter().LastRect();
  const RECT chip = Named(panel, L"ss_details_chip_layout")->GetPos();
  EXPECT_EQ(chip.left, drawn.left);
  EXPECT_EQ(chip.bottom, drawn.bottom);

  // A range whose top is not above its bottom keeps the previous one.
  main->price_max = 8.0;
  // Top and bottom are both 8.0, which leaves no height to scale prices on. The painter must go on
  // with 11.0 and 9.0 from the draw before.
  main->price_min = 8.0;
  Repaint(hwnd_);
  EXPECT_EQ(11.0, panel->ChipPainter().High());
  EXPECT_EQ(9.0, panel->ChipPainter().Low());
}

TEST_F(SingleStockPeriodsTest, TheChipTabAsksTheChartForTodaysChips) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  Choose(panel, L"klineday");
  // The chart and the panel must share one painter. The answer to the chart's request is otherwise
  // not seen in the Record() the test waits for.
  ASSERT_EQ(&panel->ChipPainter(), panel->GetChart()->GetChipPainter());
  // Goes through all frames the server has received on each call, so the result is a total and not
  // a difference. A frame counts only if both its command and its whole text match.
  auto chipRequests = [&] {
    size_t n = 0;
    for (const auto& f : quote_server().Frames()) n += f.command == 501 && f.text == "100600000=CMFB;20230301,10";
    return n;
  };
  // The binding asked nothing while the chip view was off.
  EXPECT_EQ(0u, chipRequests());
  panel->SwitchDetailTab(1);
  // The answer arrives through the network connection, so the test waits for the record. Counting
  // afterwards shows that one switch of the tab sent exactly one request.
  ASSERT_TRUE(RunUntil([&] { return panel->ChipPainter().Record() != nullptr; }));
  EXPECT_EQ(1u, chipRequests());
  EXPECT_FALSE(panel->ChipPainter().Record()->levels.empty());
}

// ---- option groups ----------------------------------------------------------------------------

TEST(DetailPeriodOptionGroups, AGroupNameCarriesTheWholeAddress) {
  const struct {
    uintptr_t address;
    const char* name;
  } kCases[] = {{0x10, "g_10"}, {0xABCDEF01ull, "g_ABCDEF01"}, {0x7F0012345678ull, "g_7F0012345678"}};
  // The address is written in upper-case hexadecimal without leading zeros, so 0x10 gives "g_10".
  // The third case is longer than 32 bits and would lose its leading digits if the pointer were
  // cut to an int.
  for (const auto& c : kCases) {
    EXPECT_EQ(c.name, Narrow(dp::MakeOptionGroupName(L"g", reinterpret_cast<const void*>(c.address))));
  }
  // Two owners whose addresses agree in their low 32 bits.
  EXPECT_NE(dp::MakeOptionGroupName(L"ss_period", reinterpret_cast<const void*>(0x100000010ull)),
            dp::MakeOptionGroupName(L"ss_period", reinterpret_cast<const void*>(0x200000010ull)));
}

TEST_F(SingleStockPeriodsTest, ThePeriodOptionsGroupReadsBackAsThePanelsAddress) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  const std::wstring group = dynamic_cast<DuiLib::COptionUI*>(Named(panel, L"timeline"))->GetGroup();
  // The last underscore is searched for because the prefix may contain one itself, as "ss_period"
  // does. What follows it must be the address alone, or the conversion below would give another
  // number.
  const size_t cut = group.rfind(L'_');
  ASSERT_NE(std::wstring::npos, cut);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(panel), std::wcstoull(group.c_str() + cut + 1, nullptr, 16));
  // The first option and the F10 option have the same group name. DuiLib allows one selected
  // option per group, so this is what makes choosing one page clear the other.
  EXPECT_EQ(group, dynamic_cast<DuiLib::COptionUI*>(Named(panel, L"stockInfo"))->GetGroup());
}

// ---- tick lists -------------------------------------------------------------------------------

TEST_F(SingleStockPeriodsTest, TheTickListShowsTheLatestTicksThatFit) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  panel->PushHQInfo(FullQuote(10.05, 10.0));
  auto* list = dynamic_cast<DuiLib::CListUI*>(Named(panel, L"level1_tickList"));
  ASSERT_NE(nullptr, list);
  // At 100 pixels, five rows of 20 fit. Seven ticks therefore show serials 3 to 7, three ticks
  // show them all from serial 1, and an empty delivery has to clear the rows of the case before.
  list->SetPos(RECT{0, 0, 300, 100}, false);
  const struct {
    int count;
    int firstSerial;
    int shown;
  } kCases[] = {{7, 3, 5}, {3, 1, 3}, {0, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    std::vector<structs::TickItem> ticks;
    for (const auto& t : MakeTicks(c.count)) ticks.push_back(t.second);
    panel->Lists().FillTickList(ticks, -1);
    ASSERT_EQ(c.shown, list->GetCount());
    if (c.shown) {
      EXPECT_EQ(std::to_string(c.firstSerial), Narrow(list->GetItemAt(0)->GetUserData().GetData()));
      EXPECT_EQ(std::to_string(c.count), Narrow(list->GetItemAt(c.shown - 1)->GetUserData().GetData()));
    }
  }
  // Activating a tick opens the trade details.
  panel->Lists().FillTickList(std::vector<structs::TickItem>{MakeTick(1, 570, 10.0, 100, 1)}, -1);
  ASSERT_EQ(1, list->GetCount());
  DuiLib::TNotifyUI activate;
  // The notification is handed straight to the row, as a double click would reach it. The panel
  // answers by going to code 12, whatever period was shown before.
  activate.sType = L"itemactivate";
  activate.pSender = list->GetItemAt(0);
  list->GetItemAt(0)->OnNotify(&activate);
  PumpUntilIdle();
  EXPECT_EQ(12, panel->GetPeriod());
}

TEST_F(SingleStockPeriodsTest, ATickRowShowsTimePriceAndVolumeInTheirColours) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  // The previous close of 10.0 has to be in place first, because the price colour comes from
  // comparing with it. 10.05 is red, 9.98 green and 10.00 grey, independent of the tick's flag.
  panel->PushHQInfo(FullQuote(10.05, 10.0));
  // The volume takes its colour from the flag and not from the price, which the last row shows
  // with a red price beside a grey volume. A negative volume becomes dashes, and 23456 is
  // shortened to 2.35万.
  const struct {
    structs::TickItem tick;
    const char* time;
    const char* price;
    DWORD priceColour;
    const char* volume;
    DWORD volumeColour;
  } kCases[] = {
      {MakeTick(1, 570, 10.05, 1200, 1), "09:30  ", "10.05", kRed, "1200", kRed},
      {MakeTick(2, 601, 9.98, 80, 2), "10:01  ", " 9.98", kGreen, "80", kGreen},
      {MakeTick(3, 899, 10.0, -1, 0), "14:59  ", "10.00", kGreyText, "---", kGreyText},
      {MakeTick(4, 900, 10.2, 23456, 0), "15:00  ", "10.20", kRed, "2.35万", kGreyText},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tick.iSerial);
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(L"panel_layout\\TickDataItem.xml", nullptr, nullptr, panel->GetManager(), nullptr);
    ASSERT_NE(nullptr, row);
    // A row built without a parent has no manager until a list takes it; the list's is the panel's.
    row->SetManager(panel->GetManager(), nullptr, false);
    panel->SetListElementTickData(row, c.tick, 0);
    EXPECT_EQ(c.time, Label(row, L"tickTime"));
    EXPECT_EQ(c.price, Label(row, L"tickPrice"));
    EXPECT_EQ(c.priceColour, ColourOf(row->GetManager()->FindSubControlByName(row, L"tickPrice")));
    EXPECT_EQ(c.volume, Label(row, L"tickAccount"));
    EXPECT_EQ(c.volumeColour, ColourOf(row->GetManager()->FindSubControlByName(row, L"tickAccount")));
    // The row was never added to a list, so nothing else owns it and the test has to delete it.
    delete row;
  }
}

TEST_F(SingleStockPeriodsTest, TradeDetailColumnsSpreadTheSparePixelsOverTheLastRows) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  Choose(panel, L"tradedetails");
  AddTradeColumns(panel, 2);
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(Named(panel, L"level1_scrollbar_for_files_list"));
  ASSERT_NE(nullptr, bar);
  // Six rows fit in both heights. At 185 the last four rows get one more pixel, making 2 x 30 + 4
  // x 31 = 184, which stays inside. At 200 each row has 31, and the pixels left over remain
  // unused.
  const struct {
    int height;
    std::vector<int> rowHeights;
  } kCases[] = {{185, {30, 30, 31, 31, 31, 31}}, {200, {31, 31, 31, 31, 31, 31}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.height);
    // The height must be set before the ticks are pushed, because the push fills the columns and
    // works out the row heights from it.
    panel->Lists().SetTradeUsableHeight(c.height);
    // A delivery that overflows shows the last page: ticks 9 to 20 in two columns of six.
    panel->PushTickData(MakeTicks(20));
    EXPECT_EQ(60, bar->GetScrollRange());
    // Two columns of six show 12 of the 20 ticks, so the last page starts at index 8. The index
    // counts from 0 while serials count from 1, which makes tick 9 the first one shown.
    EXPECT_EQ(8, panel->Lists().TradeShownFirst());
    // Columns are read from top to bottom and then to the right. The first row of column 0 is tick
    // 9 at minute 579 and the first row of column 1 is tick 15 at minute 585.
    for (int col = 0; col < 2; ++col) {
      CTickListUI* list = Column(panel, this, col);
      ASSERT_NE(nullptr, list);
      ASSERT_EQ(6, list->GetCount());
      for (int r = 0; r < 6; ++r) EXPECT_EQ(c.rowHeights[static_cast<size_t>(r)], list->GetItemAt(r)->GetFixedHeight());
      EXPECT_EQ(Narrow(FormatMinSec(570 + 9 + col * 6)), Label(list->GetItemAt(0), L"tickTime"));
    }
  }
  // A page chosen stays while ticks come in.
  panel->Lists().FillTradeDetails(panel->Lists().Ticks(), 2);
  TickRecordMap more = MakeTicks(21);
  // The unusual price marks the new tick, so the check below proves that the delivery was stored
  // although the page did not move. The view stays at index 2, whose first row is tick 3 at 09:33.
  more[21].dPrice = 12.34;
  panel->PushTickData(more);
  ASSERT_EQ(21u, panel->Lists().Ticks().size());
  EXPECT_EQ(12.34, panel->Lists().Ticks().back().dPrice);
  EXPECT_EQ(2, panel->Lists().TradeShownFirst());
  EXPECT_EQ(Narrow(FormatMinSec(570 + 3)), Label(Column(panel, this, 0)->GetItemAt(0), L"tickTime"));
  // Few ticks fit: the first column holds six, the second the rest, the bar goes.
  panel->PushTickData(MakeTicks(8));
  // A delivery holds the full set and replaces what was there, so the count falls from 21 to 8.
  // The start index of 2 is given up too, since eight ticks fit in the twelve places.
  ASSERT_EQ(8u, panel->Lists().Ticks().size());
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(6, Column(panel, this, 0)->GetCount());
  EXPECT_EQ(2, Column(panel, this, 1)->GetCount());
}

// ---- live and a picture -----------------------------------------------------------------------

TEST_F(SingleStockPeriodsTest, TheServersTicksReachTheTradeDetailsOnTheirLastPage) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  AddTradeColumns(panel, 2, 185);
  // The simulated market trades for a while; the view asks again until more than a page came.
  for (int round = 0; round < 10 && panel->Lists().Ticks().size() <= 12; ++round) {
    for (int i = 0; i < 30; ++i) quote_server().Tick();
    const size_t before = panel->Lists().Ticks().size();
    // The trade details ask for ticks when they open and not while they are showing. Leaving for
    // the intraday chart and coming back is what causes a new request in each round.
    Choose(panel, L"timeline");
    Choose(panel, L"tradedetails");
    // The result is ignored on purpose. A round without new ticks only means another try, and the
    // check on the count after the loop decides.
    RunUntil([&] { return panel->Lists().Ticks().size() > before; }, 3000);
  }
  const int count = static_cast<int>(panel->Lists().Ticks().size());
  // The last page ends with the newest tick, however many deliveries brought them.
  ASSERT_GT(count, 12);
  // With 20 ticks, for example, the last page starts at index 8. The formula holds for whatever
  // number the simulated market produced, so the test does not depend on an exact count.
  EXPECT_EQ(count - 12, panel->Lists().TradeShownFirst());
  CTickListUI* last = Column(panel, this, 1);
  ASSERT_NE(nullptr, last);
  ASSERT_EQ(6, last->GetCount());
  EXPECT_EQ(Narrow(FormatMinSec(panel->Lists().Ticks().back().shtMinute)), Label(last->GetItemAt(5), L"tickTime"));
}

TEST_F(SingleStockPeriodsTest, PictureOfTheDayChartWithTheTickList) {
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  panel->PushHQInfo(FullQuote());
  Choose(panel, L"kline60");
  Choose(panel, L"klineday");
  panel->PushTickData(MakeTicks(60));
  Advance(2000);
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_day_chart_ticks");
  Choose(panel, L"tradedetails");
  // The columns are made before the ticks are pushed again, because it is the push that fills
  // them.
  AddTradeColumns(panel, 3, 400);
  panel->PushTickData(MakeTicks(60));
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_trade_details");
  Choose(panel, L"duozhouqi");
  Advance(2000);
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_multi_chart");
}

// ---- the chart's preparation --------------------------------------------------------------

TEST_F(SingleStockPeriodsTest, TheChartStartsWithTheUsersEventMarkSwitches) {
  bool* saved = UserDataMgr::GetInstance().kline_marks;
  bool previous[7];
  std::copy(saved, saved + 7, previous);
  // The pattern is not symmetrical, so marks copied in reverse order or shifted by one place would
  // fail the comparison.
  const bool marks[7] = {true, false, true, true, false, false, true};
  std::copy(marks, marks + 7, saved);
  SingleStockPanel* panel = OpenShown();
  // The user's own values go back as soon as the panel is open and before the first assertion. A
  // failing ASSERT would leave the function and otherwise pass the changed switches on to later
  // tests.
  std::copy(previous, previous + 7, saved);
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(std::vector<bool>(marks, marks + 7),
            std::vector<bool>(Peer(panel->GetChart()).m_bEventMarks, Peer(panel->GetChart()).m_bEventMarks + 7));
  EXPECT_EQ(&panel->ChipPainter(), panel->GetChart()->GetChipPainter());
}

TEST_F(SingleStockPeriodsTest, TheChipDistributionIsPaintedOnlyWhileItsViewShowsWithARange) {
  SingleStockPanel* panel = OpenShown();
  ASSERT_NE(nullptr, panel);
  Choose(panel, L"klineday");
  panel->SwitchDetailTab(1);
  ASSERT_TRUE(RunUntil([&] { return panel->ChipPainter().Record() != nullptr; }));
  ZBRegionList* regions = panel->GetChart()->RegionList();
  ASSERT_NE(nullptr, regions);
  // The main region as the chart's layout pass makes it; the chip view takes its pixel area.
  tagTREGION* main = regions->GetRegionCount() > 0 ? regions->GetRegion(0) : regions->AddRegion();
  ASSERT_NE(nullptr, main);
  // The position does not change, but setting it runs the chart's layout, which gives the main
  // region its pixel area. The chip view needs that area, and the check below makes sure it is not
  // empty.
  panel->GetChart()->SetPos(panel->GetChart()->GetPos(), false);
  ASSERT_GT(main->plot.bottom, main->plot.top);
  // The order of the cases matters. The flat range is painted because the painter still holds 11.0
  // to 9.0 from the case before. The third case has the same flat range but an emptied painter, so
  // nothing may be drawn.
  const struct {
    const char* name;
    int mode;
    double top, bottom;
    bool resetPainter;  // the painter has never held a range
    bool painted;
  } kCases[] = {
      {"a valid range", 1, 11.0, 9.0, false, true},
      {"a flat range after a valid one", 1, 8.0, 8.0, false, true},
      {"never a valid range", 1, 8.0, 8.0, true, false},
      {"the info view", 0, 11.0, 9.0, false, false},
      {"the chip view again", 1, 11.0, 9.0, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    panel->SwitchDetailTab(c.mode);
    PumpUntilIdle();
    // This runs after the tab switch and its messages, so that nothing handled there can give the
    // painter a valid range again before the repaint.
    if (c.resetPainter) panel->ChipPainter().SetPriceRange(0.0, 0.0);
    main->price_max = c.top;
    main->price_min = c.bottom;
    const RECT chip = Named(panel, L"ss_details_chip_layout")->GetPos();
    bool painted = false;
    const platform::gdi::DrawOps texts = Repaint(hwnd_).Of("text");
    // The caption counts only when its rectangle lies entirely inside the chip view. The same
    // words drawn in another part of the window, or reaching over the edge, do not make the case
    // pass.
    for (const auto& op : texts.ops()) {
      painted |= op.text == L"获利比率" && op.rect.left >= chip.left && op.rect.right <= chip.right &&
                 op.rect.top >= chip.top && op.rect.bottom <= chip.bottom;
    }
    EXPECT_EQ(c.painted, painted);
  }
}

}  // namespace
}  // namespace single_panel_test
