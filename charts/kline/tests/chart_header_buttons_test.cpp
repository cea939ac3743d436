// The header buttons of the K-line chart's regions (their places, what a click does, the
// Trevanor options and the money-flow captions), the usage timing of the shown indicators and
// the chart's hot keys.
#include <climits>

#include "shell/shortcut_mgr.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "charts/common/kline_zbset.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "charts/kline/tests/kline_recorders.h"
#include "ui/grid/controls/grid_services.h"

namespace kline_tests {
namespace {

// Hands the chart's "zbclose" notices back to it, as the chart's host does, and records them.
class ZbCloseRelay : public DuiLib::INotifyUI {
 public:
  explicit ZbCloseRelay(CKLineChartPanelUI* chart) : chart_(chart) {}
  void Notify(DuiLib::TNotifyUI& msg) override {
    // A notifier added to the paint manager hears the notices of other controls too, so both the
    // type and the sender are checked before the chart is handed anything.
    if (msg.sType.str() != L"zbclose" || msg.pSender != chart_) return;
    // The notice carries the region's index in wParam. It is recorded before the hand-over,
    // because handling the notice removes that region and shifts any regions after it.
    regions.push_back(static_cast<int>(msg.wParam));
    chart_->OnChartNotify(msg);
  }
  std::vector<int> regions;

 private:
  // Not owned. The relay must be taken off the paint manager before either it or the chart goes
  // away.
  CKLineChartPanelUI* chart_;
};

// Fixture for the header tests. Clicks travel as mouse messages to buttons that have been placed,
// while buttons without a place are driven through OnHeaderButton with an id made of the kind in
// the high word and the region in the low word.
class KLineHeaderTest : public KLineChartTest {
 protected:
  void SetUp() override {
    KLineChartTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/url_bundle.xml"));
  }
  void TearDown() override {
    // The indicator parameters live in a singleton and would otherwise carry over into later
    // tests. This also runs when a test stops at a failed assertion.
    for (const char* name : {"主力资金", "龙虎资金", "散户资金", "净资金流"}) ZBMgr::GetInstance().GetZBParam(name) = {};
    // The hot-key test installs a watch list that is a local of its body, so the global pointer is
    // cleared before the base class tears the chart down.
    SetGridWatchList(nullptr);
    KLineChartTest::TearDown();
  }
  // A missing button gives a rectangle with no width or height, so position checks fail with a
  // readable -1 instead of a crash.
  static RECT Rect(EvntButton* b) { return b ? b->GetRect() : RECT{-1, -1, -1, -1}; }
  // Placed means a positive width and height. A null button compares -1 with -1 and so counts as
  // not placed.
  static bool Placed(EvntButton* b) {
    const RECT r = Rect(b);
    return r.right > r.left && r.bottom > r.top;
  }
  // A press and release at the button's centre, through the chart's message procedure.
  void Click(CKLineChartPanelUI& chart, EvntButton* b) {
    // Guards the dereference below, since a null button is never placed. A failed assertion leaves
    // only this helper, and the calling test carries on.
    ASSERT_TRUE(Placed(b));
    const RECT r = b->GetRect();
    const POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Send(chart, WM_MOUSEMOVE, c);
    Send(chart, WM_LBUTTONDOWN, c, MK_LBUTTON);
    Send(chart, WM_LBUTTONUP, c);
  }
  // Puts the main region's header right edge at `right` and lays the buttons out again.
  static void SetMainRight(CKLineChartPanelUI& chart, int right) {
    // The edge is written straight into the region, so the expected x positions do not depend on
    // the window's real width.
    chart.RegionList()->GetRegion(0)->rect.right = right;
    chart.AdjustMFButtons();
  }
};

TEST_F(KLineHeaderTest, MainHeaderPlacesItsButtons) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  SetMainRight(*chart, 800);
  struct Row {
    int kind, x, width;
  };
  // Places count back from the right edge at 800: the first three buttons start 20, 40 and 60 to
  // its left. The tools button ends at 692 + 40 = 732, 8 short of the next one at 740, and the
  // function button ends at 683, 9 short of the tools button.
  for (const Row& row : {Row{CKLineChartPanelUI::kHdrDecNum, 780, 12}, Row{CKLineChartPanelUI::kHdrAddNum, 760, 12},
                         Row{CKLineChartPanelUI::kHdrDefaultNum, 740, 12}, Row{CKLineChartPanelUI::kHdrTools, 692, 40},
                         Row{CKLineChartPanelUI::kHdrFunction, 622, 61}}) {
    SCOPED_TRACE(row.kind);
    const RECT r = Rect(chart->MainHeaderButton(row.kind));
    EXPECT_EQ(row.x, r.left);
    EXPECT_EQ(row.width, r.right - r.left);
  }
  // Switched-off buttons and the explanation of a formula without one stay unplaced.
  for (int kind : {CKLineChartPanelUI::kHdrExplain, CKLineChartPanelUI::kHdrMarkSelect, CKLineChartPanelUI::kHdrSetting,
                   CKLineChartPanelUI::kHdrLhxw, CKLineChartPanelUI::kHdrTrevanor1}) {
    EXPECT_FALSE(Placed(chart->MainHeaderButton(kind))) << kind;
  }
  // SAR carries an explanation: its button stands left of the feature button.
  ASSERT_TRUE(chart->ChangeRegionZB(0, L"SAR"));
  SetMainRight(*chart, 800);
  // 622 is the function button's place from the table above, which holds again because the right
  // edge was put back at 800. The explanation button is therefore expected at 540.
  EXPECT_EQ(622 - 82, Rect(chart->MainHeaderButton(CKLineChartPanelUI::kHdrExplain)).left);

  // A compact chart places none.
  chart->SetShowMode(1);
  chart->AdjustMFButtons();
  // Shifting the id right by 16 leaves the button's kind, which names the culprit when the check
  // fails.
  for (const auto& b : Peer(chart).m_vecMainButtons) EXPECT_FALSE(Placed(b.get())) << (b->GetId() >> 16);
}

// The explanation button opens the indicator's explanation window over the chart's window.
TEST_F(KLineHeaderTest, TheExplanationButtonShowsTheIndicatorsExplanation) {
  ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
  ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->ChangeRegionZB(0, L"SAR"));
  SetMainRight(*chart, 800);
  // The formula is looked up with the group of the region's own first object as well as its name,
  // so the expected text comes from the record the region shows.
  const fc::FormulaRecord* sar = ZBMgr::GetInstance().GetZB(chart->RegionList()->GetRegion(0)->objects[0]->group, "SAR");
  ASSERT_NE(nullptr, sar);
  ASSERT_NE(nullptr, sar->explanation);
  Click(*chart, chart->MainHeaderButton(CKLineChartPanelUI::kHdrExplain));
  PumpUntilIdle();
  KLine_ZBSet* window = KLine_ZBSet::ShowWindowFor(nullptr);
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(IsWindowVisible(window->GetHWND()));
  // GetParent returns the owner of a popup window and the parent of a child window, so this ties
  // the explanation to the chart's window in either case.
  EXPECT_EQ(chart->GetManager()->GetPaintWindow(), GetParent(window->GetHWND()));
  EXPECT_NE(std::wstring::npos, window->title().find(L"SAR")) << WideToUtf8(window->title());
  EXPECT_EQ(AnsiToWide(sar->explanation), window->content());
  // The explanation window is closed here, and the pump that follows lets the messages of its
  // destruction run before the test ends.
  DestroyWindow(window->GetHWND());
  PumpUntilIdle();
}

TEST_F(KLineHeaderTest, BarCountButtonsChangeTheWindow) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(300));
  ASSERT_NE(chart, nullptr);
  // Bars 100 to 199 of 300 leave 100 bars free on each side, so there is room to widen, and the
  // end of the data is out of view until the default button is clicked.
  chart->View().SetRange(100, 199);
  chart->ResetCurShowData(true);
  // Last minus first is one less than the number of bars shown. The comparisons below use the same
  // difference on both sides, so this does not matter.
  const int shown = chart->View().Last() - chart->View().First();

  Click(*chart, chart->MainHeaderButton(CKLineChartPanelUI::kHdrAddNum));
  EXPECT_GT(chart->View().Last() - chart->View().First(), shown);
  // Measured again after widening: one step back may land exactly on the first width, so narrowing
  // is compared with the wider window.
  const int wider = chart->View().Last() - chart->View().First();
  Click(*chart, chart->MainHeaderButton(CKLineChartPanelUI::kHdrDecNum));
  EXPECT_LT(chart->View().Last() - chart->View().First(), wider);
  Click(*chart, chart->MainHeaderButton(CKLineChartPanelUI::kHdrDefaultNum));
  // Indexes start at 0, so 299 is the newest of the 300 bars.
  EXPECT_EQ(299, chart->View().Last());
  EXPECT_EQ(0, Peer(chart).m_nClickedRegion);
}

// The digits after the name list the options that are on, and the plain name stands for option 2
// alone. Starting there, clicking 1 gives "Trevanor12", clicking 2 leaves "Trevanor1", and
// clicking 1 again leaves none, written "Trevanor0".
TEST_F(KLineHeaderTest, TrevanorOptionsNameTheVariant) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->ChangeRegionZB(0, L"Trevanor"));
  ASSERT_EQ(L"Trevanor", chart->RegionFirstZB(0));
  const RECT h = chart->RegionList()->GetRegion(0)->GetHeaderRect();
  EvntButton* opt1 = chart->MainHeaderButton(CKLineChartPanelUI::kHdrTrevanor1);
  EvntButton* opt2 = chart->MainHeaderButton(CKLineChartPanelUI::kHdrTrevanor2);
  EvntButton* opt3 = chart->MainHeaderButton(CKLineChartPanelUI::kHdrTrevanor3);
  // Option 2 first at the left, then 1, then 3.
  EXPECT_EQ(h.left + 16, Rect(opt2).left);
  EXPECT_EQ(h.left + 16 + 67, Rect(opt1).left);
  EXPECT_EQ(h.left + 16 + 67 + 80, Rect(opt3).left);
  EXPECT_EQ(18, Rect(opt1).bottom - Rect(opt1).top);
  EXPECT_FALSE(opt1->IsChecked());
  EXPECT_TRUE(opt2->IsChecked());
  EXPECT_FALSE(opt3->IsChecked());
  SavePng(window_->GetHWND(), "kline_header_trevanor");

  Click(*chart, opt1);
  EXPECT_EQ(L"Trevanor12", chart->RegionFirstZB(0));
  // The button is fetched again after a click, because the click has changed the region's formula
  // and the pointers above were taken before that.
  Click(*chart, chart->MainHeaderButton(CKLineChartPanelUI::kHdrTrevanor2));
  EXPECT_EQ(L"Trevanor1", chart->RegionFirstZB(0));
  Click(*chart, chart->MainHeaderButton(CKLineChartPanelUI::kHdrTrevanor1));
  EXPECT_EQ(L"Trevanor0", chart->RegionFirstZB(0));
}

TEST_F(KLineHeaderTest, SubRegionCloseSendsZbCloseAndTheRegionGoes) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->AddZB(L"MACD"));
  ASSERT_EQ((std::vector<std::wstring>{L"MA", L"VOL", L"MACD"}), RegionNames(*chart));
  ZbCloseRelay relay(chart);
  // The relay plays the host: the region goes when the chart gets its own notice back through
  // OnChartNotify.
  chart->GetManager()->AddNotifier(&relay);
  EvntButton* close = chart->SubRegionButton(2, CKLineChartPanelUI::kHdrClose);
  ASSERT_TRUE(Placed(close));
  const RECT h = chart->RegionList()->GetRegion(2)->GetHeaderRect();
  EXPECT_EQ(h.right - 20, Rect(close).left);
  Click(*chart, close);
  PumpUntilIdle();
  // The relay is a local of this test, so it has to leave the manager's list before it goes out of
  // scope.
  chart->GetManager()->RemoveNotifier(&relay);
  EXPECT_EQ(std::vector<int>{2}, relay.regions);
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL"}), RegionNames(*chart));
  // Asking for a button of a region that no longer exists gives null, not the button of some other
  // region.
  EXPECT_EQ(nullptr, chart->SubRegionButton(2, CKLineChartPanelUI::kHdrClose));
}

TEST_F(KLineHeaderTest, MoneyFlowCaptionsFollowTheParameters) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->AddZB(L"散户资金"));
  ASSERT_EQ(L"散户资金", chart->RegionFirstZB(2));
  struct Row {
    const wchar_t* formula;
    ZBParam param;
    const wchar_t* days;
    const wchar_t* graph;
  };
  // A day count of 0 is captioned as one day, the same as a count of 1 would read. The first and
  // last rows have equal parameters but different graph captions, so the graph choices depend on
  // the formula as well as on the parameter.
  for (const Row& row : {Row{L"散户资金", {0, 0}, L"1日累计", L"异向柱"}, Row{L"散户资金", {5, 2}, L"5日累计", L"同向柱"},
                         Row{L"净资金流", {0, 0}, L"1日累计", L"面积图"}}) {
    SCOPED_TRACE(testing::Message() << row.days << row.graph);
    // The first two rows share a formula, so only the third changes the region. The braces keep
    // the if/else inside the assertion macro from pairing with this if.
    if (chart->RegionFirstZB(2) != row.formula) { ASSERT_TRUE(chart->ChangeRegionZB(2, row.formula)); }
    // GetZBParam returns a reference, and writing through it does not tell the chart. The captions
    // follow once AdjustSubRegionButtons runs.
    ZBMgr::GetInstance().GetZBParam(WideToAnsi(row.formula)) = row.param;
    chart->AdjustSubRegionButtons();
    EvntButton* days = chart->SubRegionButton(2, CKLineChartPanelUI::kHdrDays);
    EvntButton* graph = chart->SubRegionButton(2, CKLineChartPanelUI::kHdrGraph);
    EXPECT_EQ(row.days, days->GetText());
    EXPECT_EQ(row.graph, graph->GetText());
    EXPECT_EQ(320, Rect(days).left);
    EXPECT_EQ(96, Rect(days).right - Rect(days).left);
    EXPECT_EQ(21, Rect(days).bottom - Rect(days).top);
    // The graph button starts where the days button ends: 320 + 96 = 416.
    EXPECT_EQ(416, Rect(graph).left);
  }
  SavePng(window_->GetHWND(), "kline_header_money_flow");
  // VOL carries no choices.
  EXPECT_FALSE(Placed(chart->SubRegionButton(1, CKLineChartPanelUI::kHdrDays)));
}

TEST_F(KLineHeaderTest, MarkSwitchesFlipAndTheFundTrackingPageOpens) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  struct FundTrackHandler : shell_test::NullPageTagHandler {
    void ShowFundTrackPanel() override { ++opened; }
    int opened = 0;
  } handler;
  SetDefaultPageTagHandler(&handler);
  for (int kind : {CKLineChartPanelUI::kHdrLhxw, CKLineChartPanelUI::kHdrManager, CKLineChartPanelUI::kHdrSmbd}) {
    EvntButton* b = chart->MainHeaderButton(kind);
    // OnHeaderButton is called directly because a switch may have no place in the header, as the
    // placement test shows for kHdrLhxw, and Click would then fail. The low word is 0, the main
    // region.
    chart->OnHeaderButton(kind << 16);
    EXPECT_TRUE(b->IsChecked()) << kind;
    chart->OnHeaderButton(kind << 16);
    EXPECT_FALSE(b->IsChecked()) << kind;
  }
  chart->OnHeaderButton(CKLineChartPanelUI::kHdrFundTrack << 16);
  EXPECT_EQ(1, handler.opened);
  // The handler is a local of this test, so the global pointer to it is cleared before the test
  // returns.
  SetDefaultPageTagHandler(nullptr);
  // Ids of kind 24 and above are not buttons of the chart.
  chart->OnHeaderButton(24 << 16 | 1);
  // The low word of the id is taken as the clicked region even when the kind is not handled.
  EXPECT_EQ(1, Peer(chart).m_nClickedRegion);
  EXPECT_EQ(1, handler.opened);
}

TEST_F(KLineHeaderTest, FunctionPageOnlyForItsFormulas) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  std::vector<std::wstring> opened;
  // Links are collected here instead of being opened.
  Peer(chart).m_fnOpenLink = [&](const std::wstring& url) { opened.push_back(url); };
  ASSERT_TRUE(chart->AddZB(L"Trivanta"));
  const int r = static_cast<int>(RegionNames(*chart).size()) - 1;
  ASSERT_EQ(L"Trivanta", chart->RegionFirstZB(r));
  EXPECT_FALSE(Placed(chart->SubRegionButton(1, CKLineChartPanelUI::kHdrFunction)));  // VOL
  Click(*chart, chart->SubRegionButton(r, CKLineChartPanelUI::kHdrFunction));
  // The same region now shows another formula, and the next link must follow it: typeid 8024
  // instead of 8025.
  ASSERT_TRUE(chart->ChangeRegionZB(r, L"redo"));
  Click(*chart, chart->SubRegionButton(r, CKLineChartPanelUI::kHdrFunction));
  // VOL's function button has no place to click, so its id is sent directly, with region 1 in the
  // low word.
  chart->OnHeaderButton(CKLineChartPanelUI::kHdrFunction << 16 | 1);  // VOL: nothing
  ASSERT_EQ(2u, opened.size());
  EXPECT_NE(std::wstring::npos, opened[0].find(L"function_tech?typeid=8025")) << opened[0];
  EXPECT_NE(std::wstring::npos, opened[1].find(L"function_tech?typeid=8024")) << opened[1];
  // A click for a region that went does nothing.
  chart->OnHeaderButton(CKLineChartPanelUI::kHdrFunction << 16 | 9);
  EXPECT_EQ(2u, opened.size());
}

TEST_F(KLineHeaderTest, UsageSpansRunFromSelectionToRemoval) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  BindQuietly(*chart, 1, L"600000", L"浦发银行");
  int64_t now = 1000;
  std::vector<CKLineChartPanelUI::IndicatorUsageRecord> spans;
  // The clock reads `now` by reference, so each assignment to it below moves the chart's time.
  Peer(chart).m_fnNow = [&] { return now; };
  Peer(chart).m_fnReportUsage = [&](const CKLineChartPanelUI::IndicatorUsageRecord& r) { spans.push_back(r); };
  // Drops spans that began before the test clock was installed. The refresh below then starts
  // fresh ones at 1000.
  Peer(chart).m_mapZBUsage.clear();
  chart->RefreshZBUsage();  // MA and VOL from 1000
  now = 1010;
  ASSERT_TRUE(chart->AddZB(L"MACD"));
  now = 1030;
  ASSERT_TRUE(chart->DelZBRegion(2));
  // Only MACD's span, 1010 to 1030, has closed; MA and VOL are still running.
  ASSERT_EQ(1u, spans.size());
  EXPECT_EQ(L"MACD", spans[0].name);
  EXPECT_EQ(1010, spans[0].start);
  EXPECT_EQ(1030, spans[0].end);
  EXPECT_EQ(L"600000", spans[0].code);

  // Another security: every span closes and starts again for the new one.
  now = 1100;
  // The new security is bound before the spans are restarted, yet the closing spans must still
  // report 600000: a span keeps the code it started with.
  BindQuietly(*chart, 0, L"000001", L"平安银行");
  chart->RestartZBUsage();
  // MACD's span plus those of MA and VOL. The loop below leaves out the names, so the order of the
  // two does not matter.
  ASSERT_EQ(3u, spans.size());
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(1000, spans[i].start);
    EXPECT_EQ(1100, spans[i].end);
    EXPECT_EQ(L"600000", spans[i].code);
  }
  now = 1200;
  // An empty list means no indicator is shown, so the two spans restarted at 1100 close as well,
  // which makes five.
  chart->UpdateZBUsage({});
  ASSERT_EQ(5u, spans.size());
  EXPECT_EQ(1100, spans[4].start);
  EXPECT_EQ(L"000001", spans[4].code);
}

TEST_F(KLineHeaderTest, HotKeysThroughTheShortcutManager) {
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  mgr->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  HWND hwnd = window_->GetHWND();
  mgr->SetMainWnd(hwnd);
  RecordingWatchList watch;
  SetGridWatchList(&watch);
  BindQuietly(*chart, 1, L"600000");
  // Hands a message straight to the shortcut manager without going through the message queue, so
  // its effect can be checked on the next line.
  auto key = [&](UINT message, UINT vk) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = vk;
    mgr->HandleKeyMessage(msg);
  };

  // Without focus or without the host's flag nothing happens.
  Peer(chart).m_bWatchListKeys = true;
  // The two keys each miss one condition: Insert comes with the flag set but no focus, Delete with
  // focus but the flag off.
  key(WM_KEYDOWN, VK_INSERT);
  chart->GetManager()->SetFocus(chart);
  Peer(chart).m_bWatchListKeys = false;
  key(WM_KEYDOWN, VK_DELETE);
  EXPECT_TRUE(watch.calls.empty());

  Peer(chart).m_bWatchListKeys = true;
  watch.held = true;
  key(WM_KEYDOWN, VK_INSERT);  // already in a plate
  EXPECT_TRUE(watch.calls.empty());
  key(WM_KEYDOWN, VK_DELETE);
  ASSERT_EQ(1u, watch.calls.size());
  EXPECT_EQ("del", watch.calls[0].op);
  EXPECT_EQ(0, watch.calls[0].plate);
  EXPECT_EQ(L"600000", watch.calls[0].code);
  watch.held = false;
  key(WM_KEYUP, VK_INSERT);  // releases do nothing
  key(WM_KEYDOWN, VK_INSERT);
  // Still two calls after both a release and a press of Insert, so only the press added the
  // security.
  ASSERT_EQ(2u, watch.calls.size());
  EXPECT_EQ("add", watch.calls[1].op);

  // Enter and F5 switch on release only; a history day only logs.
  key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(kline::kPeriodDay, chart->Bars().Period());
  key(WM_KEYUP, VK_RETURN);
  EXPECT_EQ(kline::kPeriodIntraday, chart->Bars().Period());
  key(WM_KEYUP, VK_F5);
  EXPECT_EQ(kline::kPeriodDay, chart->Bars().Period());
  Peer(chart).m_nHisDate = 20240105;
  key(WM_KEYUP, VK_F5);
  EXPECT_EQ(kline::kPeriodDay, chart->Bars().Period());
  // Back to 0, so that a history day cannot be the reason why F5 does nothing in the hidden chart
  // below.
  Peer(chart).m_nHisDate = 0;

  // A hidden chart takes no key.
  chart->DuiLib::CVerticalLayoutUI::SetVisible(false);
  key(WM_KEYUP, VK_F5);
  key(WM_KEYDOWN, VK_INSERT);
  EXPECT_EQ(kline::kPeriodDay, chart->Bars().Period());
  EXPECT_EQ(2u, watch.calls.size());

  // The manager is a singleton that outlives this test's window, so the window and the registered
  // keys are withdrawn here.
  mgr->SetMainWnd(nullptr);
  mgr->UnRegisterShortcut();
}

}  // namespace
}  // namespace kline_tests
