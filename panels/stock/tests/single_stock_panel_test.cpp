// The single-stock panel's frame as the page controller hosts it: building, binding and
// unbinding, the full-screen switch shared through the detail layout, the chart view taken over
// from an index, the quick indicator buttons, the quote-level switch with its resets, the
// per-stock refresh from the stores, and a stock never showing another stock's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/ui_signals.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/blocks/block_file_data.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "data_center/net/hq_connection.h"
#include "ui/controls/tests/log_capture.h"
#include "watchlist/zxg_mgr_center.h"

namespace single_panel_test {
namespace {

// A chart's indicator regions as the quick buttons see them: the main region's indicator and
// the sub-chart list.
class FakeIndicatorChart : public ISingleStockIndicatorChart {
 public:
  // AddZB appends without looking for duplicates. Pressing a quick button twice therefore leaves
  // one copy of each name in |subs| only if the caller checks for the name before adding it.
  void AddZB(const std::wstring& name) override { subs.push_back(name); }
  // The result is the zero-based place in |subs|, or -1 when the name is absent. With {VOL, MACD},
  // asking for MACD gives 1. DelRegion takes the same numbering, so a found index can be passed
  // straight on.
  int32_t FindRegionOfZB(const std::wstring& name) override {
    auto it = std::find(subs.begin(), subs.end(), name);
    return it == subs.end() ? -1 : static_cast<int32_t>(it - subs.begin());
  }
  // Erasing moves the later entries down by one, so an index taken before a deletion is stale
  // after it. A caller clearing several entries has to work from the back or look each one up
  // again. An index out of range, including the -1 of a failed search, changes nothing and returns
  // false.
  bool DelRegion(int32_t region) override {
    if (region < 0 || region >= static_cast<int32_t>(subs.size())) return false;
    subs.erase(subs.begin() + region);
    return true;
  }
  void OnZBChanged(int32_t) override {}
  std::vector<std::wstring> GetZBNames() const override { return subs; }
  int32_t GetRegionCount() override { return static_cast<int32_t>(subs.size()); }
  // Region 0 means the main region here and is kept apart from |subs|. A change to another region
  // is accepted but not recorded, so a test can only observe the main indicator through this call.
  void ChangeRegionZB(int32_t region, const std::wstring& name) override {
    if (region == 0) mainIndicator = name;
  }
  bool GetDisplaySwitch(int32_t index) override { return index >= 0 && index < 3 && switches[index]; }
  void SetDisplaySwitch(int32_t index, bool on) override {
    if (index >= 0 && index < 3) switches[index] = on;
  }

  std::vector<std::wstring> subs;
  std::wstring mainIndicator = L"MA";
  // The start values are the exact opposite of what the zb_sbgszf_btn button has to leave, {true,
  // true, false}. A switch the button forgot to write would therefore fail its check.
  bool switches[3] = {false, false, true};
};

// Hands out one prepared state and always reports success. The state is copied in by the
// constructor, so changing the source struct afterwards does not reach a getter already made.
class FixedGetter : public ISingleDetailPanelRememberStateInfoGetter {
 public:
  explicit FixedGetter(SingleDetailRememberState s) : state(s) {}
  bool GetRememberStateInfo(SingleDetailRememberState& out) override {
    out = state;
    return true;
  }
  SingleDetailRememberState state;
};

// ---- frame ------------------------------------------------------------------------------------

TEST_F(SingleStockPanelTest, ALayoutThatDoesNotBuildFailsCreateWithItsLine) {
  // The capture has to exist before Create runs, because the failure line is written during that
  // call and is searched for right after it.
  ui_controls_test::ClientLogCapture log;
  auto* panel = new SingleStockPanel(Layout()->GetManager());
  panel->SetLayoutFile(L"panel_layout\\no_such_single_stock_panel.xml");
  EXPECT_FALSE(panel->Create(Layout(), nullptr));
  EXPECT_TRUE(log.Contains("[SingleStockPanel] 创建“个股”窗格失败！！！")) << log.Joined();
  Layout()->Remove(panel);

  // The program's layout builds with the chart, both handicap pages and the switch.
  SingleStockPanel* built = Open(1, L"600000");
  ASSERT_NE(nullptr, built);
  EXPECT_NE(nullptr, built->GetChart());
  EXPECT_NE(nullptr, built->GetClearSwitch());
  EXPECT_NE(nullptr, Named(built, L"level2_Sellchange10"));
  // The cast is part of the check. GetInterface returns an untyped pointer, and in a class with
  // several bases the interface part can sit at another address than the panel itself, so the
  // comparison has to be made with the interface pointer.
  EXPECT_EQ(static_cast<ISingleStockHanlder*>(built), built->GetInterface(L"isinglestockhanlder"));
}

TEST_F(SingleStockPanelTest, BindingTheSameStockAgainOnlyReappliesThePeriod) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_NE(nullptr, panel->GetChart());
  panel->SelectPeriodOption(2);  // the day K-line
  // The chart moved off it without telling the panel (a period the chart reports selects its
  // option, so this goes around the report).
  panel->GetChart()->m_nPeriod = 100;
  // Bind returns false because market and code are unchanged, yet it still puts the chosen
  // option's period back on the chart. Option code 2 stands for chart period 0, so the 100 written
  // above must be gone afterwards.
  EXPECT_FALSE(panel->Bind(1, L"600000", 0));
  EXPECT_EQ(0, panel->GetChart()->m_nPeriod);
  EXPECT_TRUE(panel->IsBound());
}

TEST_F(SingleStockPanelTest, UnbindingBlanksTheLevelsAndEmptiesTheLists) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The quote, the tick row and the 10.06 check below give Unbind something to clear. Without them
  // the dashes and the empty list would also be found on a panel that had never been filled.
  panel->PushHQInfo(FullQuote());
  auto* ticks = dynamic_cast<DuiLib::CListUI*>(panel->Slot(qs::kTickList));
  ASSERT_NE(nullptr, ticks);
  ticks->Add(new DuiLib::CListLabelElementUI());
  ASSERT_EQ(1, ticks->GetCount());
  ASSERT_EQ("10.06", RoleText(panel, qs::LevelSlot(qs::kSell, 1, qs::kPrice)));

  panel->Unbind();
  EXPECT_FALSE(panel->IsBound());
  EXPECT_FALSE(panel->GetController()->IsSubscribed());
  EXPECT_EQ(0, ticks->GetCount());
  // Both sides are checked over the five levels of the level-1 layout. The price is checked by its
  // text and the volume by its colour, so blanking has to reset the colour as well as write the
  // dashes.
  for (qs::Side side : {qs::kBuy, qs::kSell}) {
    for (int32_t level = 1; level <= 5; ++level) {
      EXPECT_EQ("---", RoleText(panel, qs::LevelSlot(side, level, qs::kPrice))) << side << level;
      EXPECT_EQ(kGreyText, RoleColour(panel, qs::LevelSlot(side, level, qs::kVolumeColumn))) << side << level;
    }
  }
}

TEST_F(SingleStockPanelTest, FullScreenLivesInTheLayoutAndSurvivesPagingAndNewPanels) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  DuiLib::CControlUI* details = Named(panel, L"ss_details_layout");
  ASSERT_NE(nullptr, details);
  // The switch's tag mirrors the state, 0 for the normal view and 1 for full screen. Its tooltip
  // names what a press would do next, so the text is the opposite of the current state.
  EXPECT_EQ(0u, panel->GetClearSwitch()->GetTag());
  EXPECT_EQ(L"全屏看盘", std::wstring(panel->GetClearSwitch()->GetToolTip().GetData()));

  // F7 as the shortcut table hands it over.
  panel->OnShortCut(SingleDetailPanelBase::kShortcutFullScreen, true, {});
  EXPECT_TRUE(Layout()->IsFullScreen());
  EXPECT_FALSE(details->IsVisible());
  EXPECT_FALSE(Named(panel, L"simple_analysis_layout")->IsVisible());
  EXPECT_EQ(1u, panel->GetClearSwitch()->GetTag());
  EXPECT_EQ(L"退出全屏", std::wstring(panel->GetClearSwitch()->GetToolTip().GetData()));

  // Paging to an index keeps the layout's state for the panel shown there.
  controller_->ShowIndexStock(1, L"000001", L"", 0, Pump(), {});
  PumpUntilIdle();
  EXPECT_TRUE(Layout()->IsFullScreen());

  // A panel made while the layout remembers full screen starts in it.
  DetailPanelOwners owners;
  owners.layout = Layout();
  auto* second = static_cast<SingleStockPanel*>(UseTestWebClient(CreateSingleStockPanel(owners, Pump())));
  ASSERT_NE(nullptr, second);
  PumpUntilIdle();
  // No toggle was sent to this second panel. Its tag can only be 1 because the panel took the
  // state from the shared layout while it was being created.
  EXPECT_EQ(1u, second->GetClearSwitch()->GetTag());
  EXPECT_FALSE(Named(second, L"ss_details_layout")->IsVisible());
}

TEST_F(SingleStockPanelTest, F7DoesNothingWhileAFullPanelViewSuspendsTheSwitch) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // Full screen is switched on first so that a working F7 would have something to undo. If the
  // suspension were ignored, the shortcut below would turn IsFullScreen to false and the tag to 0.
  panel->ToggleFullScreen();
  ASSERT_TRUE(Layout()->IsFullScreen());
  panel->SuspendClearSwitch();
  // Suspending is a separate flag from the full-screen state. It hides the switch and blocks the
  // shortcut, while IsFullScreen keeps its value for the return.
  EXPECT_TRUE(Layout()->IsFullScreenSwitchSuspended());
  EXPECT_FALSE(panel->GetClearSwitch()->IsVisible());
  panel->OnShortCut(SingleDetailPanelBase::kShortcutFullScreen, true, {});
  EXPECT_TRUE(Layout()->IsFullScreen());
  EXPECT_EQ(1u, panel->GetClearSwitch()->GetTag());

  // Leaving the view brings the remembered full screen back.
  panel->ResumeClearSwitch();
  EXPECT_FALSE(Layout()->IsFullScreenSwitchSuspended());
  EXPECT_TRUE(panel->GetClearSwitch()->IsVisible());
  EXPECT_TRUE(Layout()->IsFullScreen());
  EXPECT_EQ(1u, panel->GetClearSwitch()->GetTag());
  EXPECT_FALSE(Named(panel, L"ss_details_layout")->IsVisible());
}

TEST_F(SingleStockPanelTest, AnIndexsChartViewCarriesOverAndAStocksOwnViewStays) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_NE(nullptr, panel->GetChart());
  SingleDetailRememberState weeklyIndex;
  weeklyIndex.securityType = 1;
  weeklyIndex.tLineDayNum = 3;
  weeklyIndex.emPeriod = 7;
  FixedGetter index(weeklyIndex);
  panel->UpdateRemeberState(&index);
  // Security type 1 marks the state as coming from an index, which is why the panel takes it over.
  // emPeriod 7 goes to the chart's period and tLineDayNum 3 to the chart view.
  EXPECT_EQ(7, panel->GetChart()->m_nPeriod);
  EXPECT_EQ(3, panel->ChartView().tLineDayNum);

  // Only the type decides here. Both view values differ from those already taken, 5 days against 3
  // and period 8 against 7, so a takeover from a stock would show in either check.
  SingleDetailRememberState otherStock = weeklyIndex;
  otherStock.securityType = 2;
  otherStock.tLineDayNum = 5;
  otherStock.emPeriod = 8;
  FixedGetter stock(otherStock);
  panel->UpdateRemeberState(&stock);
  EXPECT_EQ(7, panel->GetChart()->m_nPeriod);
  EXPECT_EQ(3, panel->ChartView().tLineDayNum);

  // What the panel hands on: its type and period, the chart's view.
  SingleDetailRememberState handed;
  ASSERT_TRUE(panel->GetRememberStateInfo(handed));
  EXPECT_EQ(2, handed.securityType);
  EXPECT_EQ(7, handed.emPeriod);
  EXPECT_EQ(3, handed.tLineDayNum);
}

TEST_F(SingleStockPanelTest, QuickIndicatorButtonsAddTheirSetsOnce) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  FakeIndicatorChart chart;
  chart.subs = {L"VOL", L"MACD"};
  panel->SetIndicatorChart(&chart);
  PumpUntilIdle();
  // The first press appends the three fund-flow names behind VOL and MACD. The second finds them
  // present and adds nothing, so the list ends with five entries in the same order.
  ASSERT_TRUE(Click(hwnd_, L"zb_shzjzf_btn"));
  ASSERT_TRUE(Click(hwnd_, L"zb_shzjzf_btn"));
  EXPECT_EQ((std::vector<std::wstring>{L"VOL", L"MACD", L"主力资金", L"散户资金", L"净资金流"}), chart.subs);
  auto* day = dynamic_cast<DuiLib::COptionUI*>(Named(panel, L"klineday"));
  ASSERT_NE(nullptr, day);
  EXPECT_TRUE(day->IsSelected());

  // This button replaces where the other one adds. VOL, MACD and the three names added above are
  // gone afterwards, the main indicator changes from MA, and the three display switches are turned
  // round from {false, false, true}.
  ASSERT_TRUE(Click(hwnd_, L"zb_sbgszf_btn"));
  EXPECT_EQ(L"Trevanor12", chart.mainIndicator);
  EXPECT_EQ((std::vector<std::wstring>{L"Frostel", L"Bivorn", L"Trivanta"}), chart.subs);
  EXPECT_TRUE(chart.switches[0]);
  EXPECT_TRUE(chart.switches[1]);
  EXPECT_FALSE(chart.switches[2]);
  // The fake lives on this function's stack while the panel lives until the fixture closes the
  // frame. The pointer has to be taken back before the function returns.
  panel->SetIndicatorChart(nullptr);
}

// ---- quote level ------------------------------------------------------------------------------

TEST_F(SingleStockPanelTest, LoginStatesFiveAndSevenSwitchTheLevelWhenTheFlagChanged) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  auto* details = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(panel, L"ss_details_layout"));
  auto* trades = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(panel, L"trade_details_layout"));
  ASSERT_TRUE(details && trades);
  // The control is remembered before the first switch. The level-2 layout has no control of its
  // own for this role, so after each step the slot must still give this same pointer and not null.
  DuiLib::CControlUI* level1Id = panel->Slot(qs::kStockID);
  ASSERT_NE(nullptr, level1Id);
  // The steps run on one panel and each starts from the mode the last one left. Step one sets the
  // right but state 6 does not apply it, so step two still finds a difference and switches. The
  // last step has a changed right again, and state 3 leaves level 1 in place.
  const struct {
    bool right;
    int state;
    bool level2;
  } steps[] = {
      {true, 6, false},   // state 6 never switches
      {true, 5, true},    // the flag changed
      {true, 7, true},    // the flag is the same
      {false, 7, false},  // the flag changed back
      {true, 3, false},
  };
  for (const auto& s : steps) {
    // The right is set before the signal is raised, because the panel compares it with its current
    // mode while handling the signal.
    SetLevel2Right(s.right);
    GetUserLoginSignal()(s.state);
    EXPECT_EQ(s.level2, panel->IsLevel2Mode()) << s.state;
    EXPECT_EQ(s.level2 ? 560 : 350, details->GetFixedWidth()) << s.state;
    EXPECT_EQ(s.level2 ? 1 : 0, details->GetCurSel()) << s.state;
    EXPECT_EQ(s.level2 ? 1 : 0, trades->GetCurSel()) << s.state;
    const wchar_t* yesName = s.level2 ? L"level2_yesPrice" : L"level1_yesPrice";
    EXPECT_EQ(Named(panel, yesName), panel->Slot(qs::kYesPrice)) << s.state;
    EXPECT_EQ(Named(panel, s.level2 ? L"level2_Sellp7" : L"level1_vSellp1"),
              panel->Slot(qs::LevelSlot(qs::kSell, s.level2 ? 7 : 1, qs::kPrice)))
        << s.state;
    // A role only the level-1 layout has keeps its control.
    EXPECT_EQ(level1Id, panel->Slot(qs::kStockID)) << s.state;
  }
}

TEST_F(SingleStockPanelTest, MarketStatusTwoBlanksLevelsAndListsThreeOnlyTheDayStatistics) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  auto* ticks = dynamic_cast<DuiLib::CListUI*>(panel->Slot(qs::kTickList));
  ASSERT_NE(nullptr, ticks);
  // Gives each status the same starting point: a full quote in the labels and one row in the tick
  // list. What is blank afterwards was therefore blanked by the status.
  const auto fill = [&] {
    panel->PushHQInfo(FullQuote());
    ticks->Add(new DuiLib::CListLabelElementUI());
  };
  fill();
  panel->OnMarketStatusChanged(3);
  EXPECT_EQ("---", RoleText(panel, qs::kStartPrice));
  EXPECT_EQ("---", RoleText(panel, qs::kVolume));
  EXPECT_EQ("---", RoleText(panel, qs::kWeiCha));
  EXPECT_NE("---", RoleText(panel, qs::LevelSlot(qs::kSell, 1, qs::kPrice)));
  EXPECT_EQ(1, ticks->GetCount());

  // Status 3 left its row in the list. Removing it lets the second fill start from an empty list,
  // as the first one did.
  ticks->RemoveAll();
  fill();
  panel->OnMarketStatusChanged(2);
  EXPECT_EQ("---", RoleText(panel, qs::kStartPrice));
  EXPECT_EQ("---", RoleText(panel, qs::LevelSlot(qs::kSell, 1, qs::kPrice)));
  EXPECT_EQ("---", RoleText(panel, qs::LevelSlot(qs::kBuy, 5, qs::kVolumeColumn)));
  EXPECT_EQ(0, ticks->GetCount());
  // The price and the previous close keep their texts.
  EXPECT_NE("---", RoleText(panel, qs::kStockPrice));
  EXPECT_NE("---", RoleText(panel, qs::kYesPrice));
}

// ---- per-stock refresh ------------------------------------------------------------------------

class SingleStockRefreshTest : public SingleStockPanelTest {
 protected:
  void SetUp() override {
    SingleStockPanelTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function. Without this check the
    // code below would go on with a frame that was not built.
    if (HasFatalFailure()) return;
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TempDir()) / "blocks";
    fs::create_directories(root / "home");
    fs::create_directories(root / "cache");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadData reads it. 600000 has only rzmark set and 600036 only rqmark, and either one
    // is enough for the margin mark. 688001 has neither.
    std::ofstream(root / "cache" / "margin.xml")
        << "<Margin><SMarket><MarketID>1</MarketID><Count>3</Count>"
           "<SStock><StockID>600000</StockID><rzmark>Y</rzmark><rqmark>N</rqmark></SStock>"
           "<SStock><StockID>600036</StockID><rzmark>N</rzmark><rqmark>T</rqmark></SStock>"
           "<SStock><StockID>688001</StockID><rzmark>N</rzmark><rqmark>N</rqmark></SStock>"
           "</SMarket></Margin>";
    blocks_ = std::make_unique<data_center::BlockFileData>(std::map<int32_t, std::wstring>{{40, L"margin.xml"}});
    blocks_->Init(Utf8ToWide((root / "home").string()) + L"\\", Utf8ToWide((root / "cache").string()) + L"\\");
    blocks_->LoadData();
    auto* store = data_center::CPTDBEngine::GetInstance();
    // The store is handed a raw pointer while |blocks_| keeps the ownership. The object has to
    // stay alive until TearDown sets the store's pointer back to null.
    store->SetBlockFileData(blocks_.get());
    data_center::StockBaseInfo base;
    base.sCode = "600000";
    // Entry 4 is the upper price limit and entry 5 the lower one, as the labels checked later
    // show: 11.00 in kZTPrice and 9.00 in kDTPrice.
    base.dExtra[4] = 11.0;
    base.dExtra[5] = 9.0;
    store->UpdateBaseInfo(1, {base});
    data_center::CWDataItem finance;
    finance.sCode = "600000";
    // A share count of 2.9e10 divided by 1e8 gives the "290亿" the label shows. The zero float
    // count below it is treated as no value and shows as grey dashes.
    finance.dTotalShares = 2.9e10;
    finance.dFloatShares = 0;
    store->UpdateCWInfo(1, {finance});
  }
  void TearDown() override {
    // The managers are singletons and outlive the test. Their pointers are cleared before the base
    // fixture is torn down and before |blocks_| is destroyed with this object, so that the next
    // test does not meet them.
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    SingleStockPanelTest::TearDown();
  }
  std::unique_ptr<data_center::BlockFileData> blocks_;
};

TEST_F(SingleStockRefreshTest, StoreFactsOfEachStockReachTheirLabels) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The service's watch-list holds 600036.
  qrvl_testing::HttpReply list;
  list.headers = {{"Content-Type", "application/json"}};
  list.body = "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"600036.XSHG\",\"groupId\":1}]}]}";
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_ALL_ZXG_LIST", list));
  ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
  ZxgMgrCenter::GetInstance()->Load();
  ASSERT_TRUE(RunUntil([] { return ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600036", -1); }));
  const struct {
    int16_t market;
    const wchar_t* code;
    const char* marketType;  // "" hidden
    bool margin;
    bool board;
    const char* attributes;  // tgtq sfyl zcz xykj when board
    bool inWatchList;
  } cases[] = {
      {1, L"600000", "沪A", true, false, "", false},   {1, L"600036", "沪A", true, false, "", true},
      {1, L"688001", "沪A", false, true, "是否是否", false}, {1, L"900901", "沪B", false, false, "", false},
      {0, L"000001", "深A", false, false, "", false},  {0, L"300750", "深A", false, true, "否是否是", false},
      {0, L"200002", "深B", false, false, "", false},
  };
  for (const auto& c : cases) {
    // One panel is used for the whole table, so each case also proves that the previous stock's
    // marks went away. 688001 comes right after 600036 and must drop both the margin mark and the
    // watch-list state.
    panel->Bind(c.market, c.code, 0);
    const std::string at = Narrow(c.code);
    EXPECT_EQ(c.marketType, RoleText(panel, qs::kMarketType)) << at;
    EXPECT_TRUE(panel->Slot(qs::kMarketType)->IsVisible()) << at;
    // Only the Shanghai market has a margin table here; elsewhere the mark keeps its state.
    if (c.market == 1) { EXPECT_EQ(c.margin, panel->Slot(qs::kMarginIdentify)->IsVisible()) << at; }
    EXPECT_EQ(c.board, panel->Slot(qs::kPropertyPanel1)->IsVisible()) << at;
    EXPECT_EQ(c.board, panel->Slot(qs::kPropertyPanel2)->IsVisible()) << at;
    if (c.board) {
      // The four labels are joined into one string. Since yes and no alternate in both stocks that
      // have a board, two neighbouring labels filled the wrong way round would change the string.
      EXPECT_EQ(c.attributes, RoleText(panel, qs::kTgtq) + RoleText(panel, qs::kSfyl) + RoleText(panel, qs::kZcz) +
                                  RoleText(panel, qs::kXykj))
          << at;
    }
    EXPECT_EQ(c.inWatchList, panel->Slot(qs::kDelSelfBtn)->IsVisible()) << at;
    EXPECT_EQ(!c.inWatchList, panel->Slot(qs::kAddSelfBtn)->IsVisible()) << at;
  }
  // Limits and share capital from the security and finance files.
  panel->Bind(1, L"600000", 0);
  EXPECT_EQ("11.00", RoleText(panel, qs::kZTPrice));
  EXPECT_EQ("9.00", RoleText(panel, qs::kDTPrice));
  EXPECT_EQ("290亿", RoleText(panel, qs::kTotalMoney));
  EXPECT_EQ("---", RoleText(panel, qs::kCirculateMoney));
  EXPECT_EQ(kGreyText, RoleColour(panel, qs::kCirculateMoney));
}

// ---- another stock's values ---------------------------------------------------------------

TEST_F(SingleStockPanelTest, ANewStockNeverShowsTheOldStocksValues) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  data_center::StockBaseInfo base;
  base.sCode = "600000";
  base.dExtra[4] = 11.0;
  base.dExtra[5] = 9.0;
  data_center::CPTDBEngine::GetInstance()->UpdateBaseInfo(1, {base});
  // The base info was stored after Open had already bound 600000, and binding the same stock again
  // only reapplies the period. Going to another stock and back makes the panel read the limits
  // from the store.
  panel->Bind(1, L"600036", 0);
  panel->Bind(1, L"600000", 0);
  panel->PushHQInfo(FullQuote());
  ASSERT_EQ("11.00", RoleText(panel, qs::kZTPrice));
  ASSERT_EQ("10.05", RoleText(panel, qs::kStockPrice));

  // The server goes silent; the next stock has no quote and no store facts.
  quote_server().Stop();
  // The next Bind must not happen while the connection is still up, or a late answer could fill
  // the labels of the new stock and hide a value left over from the old one.
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));
  panel->Bind(1, L"600036", 0);
  // The list mixes values that come with a quote and the two limit prices that come from the
  // store. 600036 has neither source here, so what is not a dash would belong to 600000.
  const int32_t quoteRoles[] = {qs::kStockPrice,   qs::kLastPrice,       qs::kYesPrice,       qs::kUpDown,
                                qs::kStartPrice,   qs::kHighestPrice,    qs::kLowestPrice,    qs::kVolume,
                                qs::kAmount,       qs::kAveragePrice,    qs::kTurnoverRate,   qs::kZhenfu,
                                qs::kLiangBi,      qs::kOutside,         qs::kInside,         qs::kZTPrice,
                                qs::kDTPrice,      qs::kTotalMarketValue, qs::kCirculateValue, qs::kPeRatio,
                                qs::kPriceRatio,   qs::kWeiBi,           qs::kWeiCha};
  for (int32_t role : quoteRoles) {
    EXPECT_EQ("---", RoleText(panel, role)) << role;
    EXPECT_EQ(kGreyText, RoleColour(panel, role)) << role;
  }
  for (int32_t level = 1; level <= 5; ++level) {
    EXPECT_EQ("---", RoleText(panel, qs::LevelSlot(qs::kSell, level, qs::kPrice))) << level;
    EXPECT_EQ("---", RoleText(panel, qs::LevelSlot(qs::kBuy, level, qs::kVolumeColumn))) << level;
  }
  EXPECT_EQ("招商银行", RoleText(panel, qs::kStockName));
}

}  // namespace
}  // namespace single_panel_test
