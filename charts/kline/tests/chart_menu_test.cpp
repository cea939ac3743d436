// The right-click menu (which items a chart's state leaves and what opening a sub-menu marks),
// the notifications the chart dispatches and the commands behind the menu's items.
#include <climits>

#include "platform/testing/modal_action.h"
#include "ui/controls/control_registration.h"
#include "win32/clock.h"

#include "charts/kline/kline_right_menu.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "charts/kline/tests/kline_recorders.h"

namespace kline_tests {
namespace {

class KLineMenuTest : public KLineChartTest {
 protected:
  void SetUp() override {
    KLineChartTest::SetUp();
    SetGridWatchList(&watch_);
  }
  // The watch-list pointer is withdrawn first because watch_ dies with this fixture. Menus are
  // closed while the base fixture is still up, and the cross flag is static, so a test that left
  // it on would change the next one's menu.
  void TearDown() override {
    SetGridWatchList(nullptr);
    CloseMenus();
    CBaseLine::s_bCrossCursorOn = false;
    KLineChartTest::TearDown();
  }
  void CloseMenus() {
    DuiLib::ContextMenuObserver::Get().CloseAll();
    // CloseAll alone is not relied on to finish the closing; the queue is drained so that the next
    // menu starts with none pending.
    PumpUntilIdle();
  }
  static std::vector<std::wstring> Names(DuiLib::CMenuUI* list) {
    std::vector<std::wstring> names;
    // A null list gives an empty vector, so a menu without a list fails the caller's name checks
    // instead of crashing here.
    for (int i = 0; list && i < list->GetCount(); ++i) names.push_back(list->GetItemAt(i)->GetName().str());
    return names;
  }
  static bool Has(const std::vector<std::wstring>& names, const wchar_t* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Opens the sub-menu of `item` and gives the position of its selected entry (-1 for none).
  int SelectedOfSubMenu(CMenuKLineRight* menu, const wchar_t* item) {
    // Negative results keep the failures apart: -2 means the item is absent, -3 that its sub-menu
    // or list did not come up, and -1 that the list is there with nothing selected.
    DuiLib::CMenuElementUI* owner = menu->FindItem(item);
    if (!owner) return -2;
    DuiLib::CMenuWnd* sub = owner->CreateMenuWnd();
    if (!sub || !sub->GetMenuUI()) return -3;
    DuiLib::CMenuUI* list = sub->GetMenuUI();
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* e = static_cast<DuiLib::CMenuElementUI*>(list->GetItemAt(i)->GetInterface(L"MenuElement"));
      // Entries without the MenuElement interface are passed over but still count as positions, so
      // the result is an index into the whole list.
      if (e && e->IsSelected()) return i;
    }
    return -1;
  }
  // The sender stays unset here; the caller has to fill in pSender before passing the message on.
  static DuiLib::TNotifyUI Msg(const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
  }
  // The security is fixed to market 0, code 000001, the one the command test binds its chart to.
  // For an add command, userData carries the number of the chosen plate.
  static KLineRightMenuInfo Command(const wchar_t* item, const wchar_t* tag = L"", int32_t userData = 0) {
    KLineRightMenuInfo info;
    info.market = 0;
    info.code = L"000001";
    info.itemName = item;
    info.tag = tag;
    info.userData = userData;
    return info;
  }

  RecordingWatchList watch_;
};

TEST_F(KLineMenuTest, ItemsFollowTheChartsState) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(60));
  ASSERT_NE(nullptr, chart);
  // Bar 30's centre, five pixels below the top of the price area, gives a point inside the plot
  // whatever the chart's size.
  const POINT at{chart->IndexToCenterX(30), Peer(chart).m_rcPrice.top + 5};
  struct Case {
    const char* name;
    const wchar_t* code;  // market 0
    int period;
    bool held;
    int plates;
    bool wantAdd, wantDelete, wantOverlay, wantQX;
    int addSubItems;
  } const cases[] = {
      {"not held, the default plate only", L"000001", kline::kPeriodDay, false, 1, true, false, true, true, 0},
      {"not held, two user plates", L"000001", kline::kPeriodDay, false, 3, true, false, true, true, 3},
      {"held", L"000001", kline::kPeriodDay, true, 3, false, true, true, true, 0},
      {"a minute period has no overlay", L"000001", kline::kPeriodMin5, false, 1, true, false, false, true, 0},
      {"an index has no ex-rights", L"399001", kline::kPeriodDay, false, 1, true, false, true, false, 0},
  };
  for (const Case& c : cases) {
    BindQuietly(*chart, 0, c.code);
    chart->Bars().SetPeriod(c.period);
    watch_.held = c.held;
    // watch_ is shared by all rows, so the plates of the row before must go first.
    watch_.plates.clear();
    const wchar_t* names[] = {L"我的自选", L"长线", L"短线"};
    // Each plate's number equals its position, which is what makes the tag check below
    // predictable: the third plate, 短线, has number 2.
    for (int i = 0; i < c.plates; ++i) watch_.plates.push_back({i, names[i]});
    chart->ShowRightMenu(at);
    CMenuKLineRight* menu = chart->RightMenu();
    ASSERT_NE(nullptr, menu) << c.name;
    const std::vector<std::wstring> items = Names(menu->GetMenuUI());
    EXPECT_EQ(c.wantAdd, Has(items, L"menu_add")) << c.name;
    EXPECT_EQ(c.wantDelete, Has(items, L"menu_delete")) << c.name;
    EXPECT_EQ(c.wantOverlay, Has(items, L"menu_overlay")) << c.name;
    EXPECT_EQ(c.wantQX, Has(items, L"menu_qx")) << c.name;
    EXPECT_TRUE(Has(items, L"menu_showcross") && !Has(items, L"menu_hidecross")) << c.name;
    EXPECT_FALSE(Has(items, L"menu_set_color") || Has(items, L"menu_edit_text")) << c.name;
    // The held row has three plates but no add item, so its sub-item count is not looked at;
    // FindItem would have nothing to return there.
    if (c.wantAdd) {
      const std::vector<DuiLib::CMenuElementUI*> subs = menu->FindItem(L"menu_add")->SubItems();
      ASSERT_EQ(static_cast<size_t>(c.addSubItems), subs.size()) << c.name;
      if (!subs.empty()) {
        // Plate 0 appears under the label 默认 and not under its own name 我的自选, while the later
        // plates keep theirs.
        EXPECT_EQ(L"默认", subs[0]->GetText().str());
        EXPECT_EQ(L"长线", subs[1]->GetText().str());
        EXPECT_EQ(2u, subs[2]->GetTag());
      }
    }
    CloseMenus();
  }
}

TEST_F(KLineMenuTest, SubMenusMarkTheCurrentChoice) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(60));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 0, L"000001");
  const POINT at{chart->IndexToCenterX(30), Peer(chart).m_rcPrice.top + 5};
  struct Case {
    const char* name;
    int period, qx, gap;
    const wchar_t* item;
    int want;
  } const cases[] = {
      {"week period: the ninth", kline::kPeriodWeek, 1, 0, L"menu_cycle", 8},
      {"the current ex-rights type", kline::kPeriodDay, 2, 0, L"menu_qx", 2},
      {"gap 0: the last", kline::kPeriodDay, 1, 0, L"menu_showgap", 5},
      {"gap 2: the second", kline::kPeriodDay, 1, 2, L"menu_showgap", 1},
  };
  for (const Case& c : cases) {
    chart->Bars().SetPeriod(c.period);
    chart->Bars().SetQXType(c.qx);
    // The gap count is written straight into the chart, so no command runs and the menu has to
    // read the value when it opens. A count of 2 marks position 1, while 0 marks position 5, the
    // end of the list.
    Peer(chart).m_nGapCount = c.gap;
    chart->ShowRightMenu(at);
    ASSERT_NE(nullptr, chart->RightMenu()) << c.name;
    EXPECT_EQ(c.want, SelectedOfSubMenu(chart->RightMenu(), c.item)) << c.name;
    CloseMenus();
  }
  // The tools button's menu: no watch-list, cross, drawing or history items.
  CMenuKLineRight::Args args;
  args.market = 0;
  args.code = L"000001";
  args.chart = chart;
  args.notInZxg = true;
  args.zxgAllowed = false;
  args.crossAllowed = false;
  args.hisTimelineAllowed = false;
  auto* tools = new CMenuKLineRight(args);
  // The flag is fetched before Init so that afterwards the test can tell whether the menu still
  // exists without touching the menu itself.
  const auto alive = tools->AliveFlag();
  tools->Init(nullptr, L"menu_layout/menu_kline_right.xml", 10, 10, chart->GetManager(), 6);
  ASSERT_TRUE(*alive);
  const std::vector<std::wstring> items = Names(tools->GetMenuUI());
  for (const wchar_t* gone : {L"menu_add", L"menu_delete", L"menu_showcross", L"menu_hidecross", L"menu_set_color",
                              L"menu_delete_obj", L"menu_his_timeline"}) {
    EXPECT_FALSE(Has(items, gone)) << gone;
  }
  EXPECT_TRUE(Has(items, L"menu_cycle"));
  // A click on a sub-item reaches the chart as its command: the period changes.
  DuiLib::CMenuElementUI* cycle = tools->FindItem(L"menu_cycle");
  DuiLib::CMenuWnd* sub = cycle->CreateMenuWnd();
  ASSERT_NE(nullptr, sub);
  // Positions count from 0, so the month follows the week's 8. The name check below stops the test
  // if the list is reordered, before the wrong entry is clicked.
  DuiLib::CControlUI* month = sub->GetMenuUI()->GetItemAt(9);
  ASSERT_EQ(L"klinemonth", month->GetName().str());
  DuiLib::TEventUI up;
  up.Type = DuiLib::UIEVENT_BUTTONUP;
  month->Event(up);
  // The click's command is given the chance to travel through the message queue before the period
  // is read.
  PumpUntilIdle();
  EXPECT_EQ(kline::kPeriodMonth, chart->Bars().Period());
}

TEST_F(KLineMenuTest, ThePeriodDropDown) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(30), kline::kPeriodMin15);
  ASSERT_NE(nullptr, chart);
  chart->ShowPeriodMenu();
  DuiLib::CMenuWnd* menu = chart->PeriodMenu();
  ASSERT_NE(nullptr, menu);
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  ASSERT_EQ(11, list->GetCount());
  // 15 minutes is the fifth item.
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* item = static_cast<DuiLib::CMenuElementUI*>(list->GetItemAt(i)->GetInterface(L"MenuElement"));
    // Comparing with i == 4 on each pass checks both that the right entry is marked and that no
    // other is.
    EXPECT_EQ(i == 4, item->IsSelected()) << i;
  }
  DuiLib::TEventUI up;
  up.Type = DuiLib::UIEVENT_BUTTONUP;
  // The week is at 7 in this list but at 8 in the right-click menu's cycle list, so positions
  // can't be carried from one to the other.
  list->GetItemAt(7)->Event(up);  // the week
  PumpUntilIdle();
  EXPECT_EQ(kline::kPeriodWeek, chart->Bars().Period());
}

// The steps run on one chart and build on each other: the timer count, the interval and the
// recorded calls carry over, so moving a block changes the numbers expected after it.
TEST_F(KLineMenuTest, NotificationsAndCommands) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(60));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 0, L"000001");
  RecordingPeers peers;
  chart->SetPeers(&peers);
  const std::vector<std::wstring> regions = RegionNames(*chart);
  // The message is taken by value, so setting the sender here does not touch the caller's copy.
  auto notify = [&](DuiLib::TNotifyUI msg) {
    msg.pSender = chart;
    return chart->Notify(&msg);
  };
  auto command = [&](const KLineRightMenuInfo& info) { return chart->OnRightMenuCommand(info); };

  // A missing region changes nothing.
  EXPECT_TRUE(notify(Msg(L"zbclose", 7)));
  EXPECT_EQ(regions, RegionNames(*chart));
  EXPECT_FALSE(chart->Notify(nullptr));
  // Only the chart's own timer id refreshes the chip view.
  EXPECT_TRUE(notify(Msg(L"timer", 1)));
  EXPECT_EQ(0, peers.chipTimers);
  EXPECT_TRUE(notify(Msg(L"timer", CKLineChartPanelUI::kChipTimerId)));
  EXPECT_EQ(1, peers.chipTimers);
  // The chart's own timer comes every minute: on the manual clock, set afresh, one minute on.
  platform::clock::UseManual();
  ASSERT_TRUE(chart->GetManager()->SetTimer(chart, CKLineChartPanelUI::kChipTimerId, 60000));
  // One millisecond short of the 60000 interval must not fire; the next one must, taking the count
  // from 1 to 2.
  Advance(59999);
  EXPECT_EQ(1, peers.chipTimers);
  Advance(1);
  platform::clock::UseReal();
  EXPECT_EQ(2, peers.chipTimers);
  // The interval's end steps stop at the visible window's ends.
  chart->SetIntervalEnds(0, 59);
  // With 60 bars the interval 0 to 59 is already as wide as it can be, so steps 1 and 4 are
  // accepted yet move nothing. Step 2 then moves the start inward to 1.
  EXPECT_TRUE(notify(Msg(L"dui_change_tjdate", 1)));
  EXPECT_TRUE(notify(Msg(L"dui_change_tjdate", 4)));
  EXPECT_EQ(0, Peer(chart).m_nIntervalStart);
  EXPECT_EQ(59, Peer(chart).m_nIntervalEnd);
  EXPECT_TRUE(notify(Msg(L"dui_change_tjdate", 2)));
  EXPECT_EQ(1, Peer(chart).m_nIntervalStart);
  // The same gap setting rebuilds nothing; another one does.
  Peer(chart).m_bLayerDirty = false;
  // The dirty flag was cleared by hand just before, so it can only be set again by this command.
  // The gap count is still 0 here, which makes showgap0 a repeat.
  EXPECT_TRUE(command(Command(L"menu_showgap", L"showgap0")));
  EXPECT_FALSE(Peer(chart).m_bLayerDirty);
  EXPECT_TRUE(command(Command(L"menu_showgap", L"showgap3")));
  EXPECT_EQ(3, Peer(chart).m_nGapCount);
  EXPECT_TRUE(Peer(chart).m_bLayerDirty);
  // Unknown period and ex-rights names change nothing.
  const int period = chart->Bars().Period(), qx = chart->Bars().QXType();
  command(Command(L"menu_cycle", L"kline7"));
  command(Command(L"menu_qx", L"halfqx"));
  EXPECT_EQ(period, chart->Bars().Period());
  EXPECT_EQ(qx, chart->Bars().QXType());
  // The watch-list: add to the chosen plate while not held, delete from plate 0 while held.
  watch_.held = false;
  EXPECT_TRUE(command(Command(L"menu_add", L"kline_addzx", 2)));
  EXPECT_FALSE(command(Command(L"menu_delete")));
  watch_.held = true;
  EXPECT_FALSE(command(Command(L"menu_add", L"kline_addzx", 2)));
  EXPECT_TRUE(command(Command(L"menu_delete")));
  // Four commands were sent and two refused; a count of 2 shows the refused ones never reached the
  // watch-list.
  ASSERT_EQ(2u, watch_.calls.size());
  EXPECT_EQ("add", watch_.calls[0].op);
  EXPECT_EQ(2, watch_.calls[0].plate);
  EXPECT_EQ(L"000001", watch_.calls[0].code);
  EXPECT_EQ("del", watch_.calls[1].op);
  EXPECT_EQ(0, watch_.calls[1].plate);
  // The marks' refresh and the custom overlay go to their owners.
  DuiLib::CButtonUI fresh;
  fresh.SetName(L"KLLS_Fresh");
  DuiLib::TNotifyUI click = Msg(L"click");
  // The button is the sender here, so the notify helper, which would put the chart in its place,
  // can't be used.
  click.pSender = &fresh;
  chart->Notify(&click);
  EXPECT_EQ(1, peers.markRefreshes);
  command(Command(L"menu_overlay", L"menu_overlay_customize"));
  PumpUntilIdle();
  EXPECT_EQ(1, peers.customOverlays);
  // The comparison: the chosen security becomes the one overlay, forward-adjusted, and the
  // window gets the chart's change over the interval (0 over a previous close of 0).
  peers.compareOpen = true;
  peers.compareMarket = 1;
  peers.compareCode = "600036";
  peers.compareName = L"招商银行";
  chart->SetIntervalEnds(10, 20);
  const KLineBar* s = chart->GetShowBar(10);
  const KLineBar* e = chart->GetShowBar(20);
  EXPECT_TRUE(notify(Msg(L"dui_begin_compare_stock")));
  ASSERT_EQ(1u, Peer(chart).m_mapOverlay.size());
  const KLineOverlay& compared = Peer(chart).m_mapOverlay.begin()->second;
  EXPECT_EQ(CKLineChartPanelUI::MakeCompareKey(1, "600036"), Peer(chart).m_mapOverlay.begin()->first);
  // Comparing addresses shows that the overlay displays its own forward-adjusted bars and not
  // another set with equal contents.
  EXPECT_EQ(&compared.barsFwd, compared.shown);
  ASSERT_EQ(1u, peers.changes.size());
  // The change runs from the close before the first bar to the close of the last. With a previous
  // close of 10 at bar 10 and a close of 11 at bar 20 it would be (11 - 10) / 10 = 0.1.
  EXPECT_FLOAT_EQ(static_cast<float>((e->dClose - s->dPreClose) / s->dPreClose), peers.changes[0]);
  // This writes into the bar the chart itself holds, so the next comparison meets a zero divisor
  // and has to answer 0 instead of infinity.
  const_cast<KLineBar*>(s)->dPreClose = 0;
  EXPECT_TRUE(notify(Msg(L"dui_begin_compare_stock")));
  ASSERT_EQ(2u, peers.changes.size());
  EXPECT_EQ(0, peers.changes[1]);
  // Moving an end tells the window the new dates; restoring the selection closes it and drops
  // the overlay.
  EXPECT_TRUE(notify(Msg(L"dui_change_tjdate", 3)));
  ASSERT_FALSE(peers.dates.empty());
  // Step 3 moves the interval's end back by one, from bar 20 to bar 19; the second of the pair is
  // the end's date.
  EXPECT_EQ(chart->GetShowBar(19)->iDate, peers.dates.back().second);
  EXPECT_TRUE(notify(Msg(L"dui_restore_selectregion")));
  EXPECT_FALSE(peers.compareOpen);
  EXPECT_TRUE(Peer(chart).m_mapOverlay.empty());
  // INT_MAX stands for no interval, since 0 is a valid bar index.
  EXPECT_EQ(INT_MAX, Peer(chart).m_nIntervalStart);
  // The cross items toggle the one flag.
  command(Command(L"menu_showcross"));
  EXPECT_TRUE(CBaseLine::s_bCrossCursorOn);
  command(Command(L"menu_hidecross"));
  EXPECT_FALSE(CBaseLine::s_bCrossCursorOn);
  // peers is a local of this test, so the chart must let go of it before it goes out of scope.
  chart->SetPeers(nullptr);
}

TEST_F(KLineMenuTest, TheShanghaiIndexOverlay) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  DuiLib::TNotifyUI msg;
  msg.sType = L"dui_msgtype_overlay_sh_index";
  msg.pSender = chart.get();
  chart->Notify(&msg);
  // The repeated message must neither add a second entry nor take the first one away.
  chart->Notify(&msg);
  ASSERT_EQ(1u, Peer(chart).m_mapOverlay.size());
  const KLineOverlay& overlay = Peer(chart).m_mapOverlay.begin()->second;
  EXPECT_EQ(1000001, Peer(chart).m_mapOverlay.begin()->first);
  EXPECT_EQ(L"上证指数", overlay.name);
  EXPECT_EQ(1u, Peer(chart).m_mapOverlaySaved.size());
  // The index's bars come back from the server on the overlay's subscription.
  EXPECT_TRUE(RunUntil([&] { return !Peer(chart).m_mapOverlay.begin()->second.bars.empty(); }));
  // A fourth overlay is refused with the message; the box's modal loop runs the action that
  // reads and closes it.
  RegisterCommonControls();  // the box's text controls
  CKLineChartPanelUI* full = WindowChart(DayBars(20));
  ASSERT_NE(nullptr, full);
  // Three empty overlays are put straight into the map, which fills it to the limit without asking
  // the server for anything.
  for (int32_t key : {1, 2, 3}) Peer(full).m_mapOverlay[key] = KLineOverlay();
  Peer(full).m_overlayColorSlots.clear();
  platform::testing::ModalAction close;
  std::wstring body;
  // The action has to be posted before OverlayShIndex is called, because that call does not return
  // until the box is closed. If the box is not found, body stays empty and the text check fails.
  close.Post([&] {
    HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
    DuiLib::CPaintManagerUI* pm = box ? DuiLib::CPaintManagerUI::FromWindow(box) : nullptr;
    if (pm && pm->FindControl(L"body")) body = pm->FindControl(L"body")->GetText().str();
    // The text is copied first, as the control goes away with the box. Posting the close, not
    // sending it, lets this action finish before the box is torn down.
    if (box) PostMessageW(box, WM_CLOSE, 0, 0);
  });
  full->OverlayShIndex();
  EXPECT_EQ(L"叠加不得超过3个，请删除叠加后重新添加", body);
  // count looks the key up without inserting it; operator[] would add the very overlay whose
  // absence is checked and spoil the size check after it.
  EXPECT_EQ(0u, Peer(full).m_mapOverlay.count(1000001));
  EXPECT_EQ(3u, Peer(full).m_mapOverlay.size());
}

}  // namespace
}  // namespace kline_tests
