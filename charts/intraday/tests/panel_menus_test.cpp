// The intraday panel's menus and indicator controls: the right menu's sub-menus and items, the
// quick indicator menu, the region menus, the tab bar and the period switch; and the nine tab
// indicators computed on five days of the quote server's minutes and drawn in their regions.
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/cc_control_menu.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/tests/intraday_paint_util.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/mf_button.h"

namespace intraday_tests {
namespace {

using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

// Drives a real intraday panel inside a test window and reads the outcome from its private members
// through Peer, from open menus, or from recorded drawing. A panel comes from one of two helpers:
// MenuPanel writes a synthetic hour straight into the panel, while FiveDayPanel waits for the
// quote server to deliver. Menu choices skip the mouse: a hand-built itemclick goes directly to
// the panel's handler. The tests share the process-wide ZBMgr, which SetUp initialises on a fresh
// folder and TearDown resets. A test that opens a second panel first resets window_, which holds
// the current one.
class IntradayMenuTest : public IntradayTest {
 protected:
  void SetUp() override {
    IntradayTest::SetUp();
    RegisterCommonControls();  // the tab bar's options
    folder_ = MakeFormulaFolder("fs_program_");
    // A fatal failure here makes the framework skip the test body, so no test runs on an
    // uninitialised manager; TearDown still runs.
    ASSERT_TRUE(ZBMgr::GetInstance().Init(fc::RootOptions{folder_.c_str(), CALCPLUG_SO_PATH}));
  }
  void TearDown() override {
    // Menus close first and the queue is drained while their panel's window still exists.
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    // The panel goes while the indicator manager is still initialised, then the manager is reset,
    // and its folder is deleted only after that.
    window_.reset();
    ZBMgr::GetInstance().ResetForTesting();
    // With an error code, remove_all reports a failure instead of throwing, so a folder that
    // cannot be deleted does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    IntradayTest::TearDown();
  }

  // A created panel in a window as its owner sets it up, with `minutes` minutes of today.
  CFSLineChartPanelUI* MenuPanel(int simple = 0, const wchar_t* code = L"600000") {
    CFSLineChartPanelUI* panel = OpenPanel(800, 600);
    Peer(panel).m_pPaintManager = &window_->pm();
    panel->SetHostWnd(window_->GetHWND());
    Peer(panel).m_nSimpleMode = simple;
    panel->SetStock(1, code, INT_MAX, false);
    Peer(panel).m_nTradeDate = trade_date_;
    // Prices run from 10.00 to 10.08 and start over every nine minutes: minute 10 gives 10 % 9 =
    // 1, so 10.01.
    Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(60, [](int i) { return 10.0 + 0.01 * (i % 9); });
    Peer(panel).m_dPreClose = 10.0;
    panel->CreateIt();
    if (simple == 0) panel->CreateRegionList();
    else panel->CreateZBTab();
    // Sets the same rectangle again, so that the layout takes in the region list or tab bar
    // created just above.
    panel->SetPos(panel->GetPos());
    return panel;
  }

  // Keeps menu order and includes hidden items; callers that care about visibility filter for
  // themselves.
  static std::vector<DuiLib::CMenuElementUI*> Items(DuiLib::CMenuWnd* menu) {
    std::vector<DuiLib::CMenuElementUI*> items;
    for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i) {
      items.push_back(static_cast<DuiLib::CMenuElementUI*>(menu->GetMenuUI()->GetItemAt(i)->GetInterface(L"MenuElement")));
    }
    return items;
  }
  // Matches the whole text, finds hidden items too, and gives null when no item has it.
  static DuiLib::CMenuElementUI* Item(DuiLib::CMenuWnd* menu, const std::wstring& text) {
    for (DuiLib::CMenuElementUI* item : Items(menu)) {
      if (item->GetText().str() == text) return item;
    }
    return nullptr;
  }
  static std::vector<std::wstring> VisibleTexts(DuiLib::CMenuWnd* menu) {
    std::vector<std::wstring> texts;
    for (DuiLib::CMenuElementUI* item : Items(menu)) {
      if (item->IsVisible()) texts.push_back(item->GetText().str());
    }
    return texts;
  }
  // The handler runs synchronously, which is why the message can live on the stack. Only the type
  // and sender are filled in, so the choice is carried by the sender's tag, text or user data.
  static void Click(bool (CFSLineChartPanelUI::*handler)(void*), CFSLineChartPanelUI* panel,
                    DuiLib::CControlUI* sender) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"itemclick";
    msg.pSender = sender;
    (panel->*handler)(&msg);
  }

  // Five days of the quote server's minutes with an hour of today's, optionally with 600036
  // overlaid; null when they did not arrive.
  CFSLineChartPanelUI* FiveDayPanel(int width, int height, bool overlay) {
    RunMarket(60 * 60);
    CFSLineChartPanelUI* panel = OpenPanel(width, height);
    Peer(panel).m_pPaintManager = &window_->pm();
    panel->SetHostWnd(window_->GetHWND());
    Peer(panel).m_nSimpleMode = 0;
    panel->SetStock(1, L"600000", INT_MAX, false);
    // The day count is in place before ReConnect, so the connection starts with five days wanted.
    Peer(panel).m_nDayNum = 5;
    panel->ReConnect();
    if (overlay && !panel->AddOverlay(1, "600036")) return nullptr;
    Peer(panel).m_bOverlayReq = overlay;
    // Waits for all parts together: the batch request id back at INT_MAX, five days in the map,
    // and more than 30 of today's minutes. The overlay is looked up only when it was asked for, so
    // a run without one does not index its map.
    const bool arrived = RunUntil([&] {
      return Peer(panel).m_nBatchReqId == INT_MAX && Peer(panel).m_mapDayMin.size() >= 5 && Today(panel).size() > 30 &&
             (!overlay || Peer(panel).m_mapOverlayData["600036"].size() > 30);
    });
    // A timeout gives null rather than a half-filled panel, so callers must assert on the result
    // before using it.
    return arrived ? panel : nullptr;
  }

  // Rounds to two decimals as the legend shows prices: 10.1327 becomes "10.13".
  static std::wstring Fmt2(double v) {
    wchar_t buf[32];
    swprintf(buf, 32, L"%.2f", v);
    return buf;
  }

  // Init gets only this string's c_str() pointer; as a member, the string stays alive until after
  // the manager's reset.
  std::string folder_;
};

TEST_F(IntradayMenuTest, SubMenusOpenOnTheCurrentDayCountAndPeriod) {
  CFSLineChartPanelUI* panel = MenuPanel();
  Peer(panel).m_nDayNum = 3;
  ASSERT_TRUE(panel->ShowRightMenu(200, 100));
  // The selected field is the user data of the one item expected to be marked; an empty string
  // means that none may be.
  struct Case {
    const wchar_t* parent;
    std::wstring selected;
    // The period sub-menu lists the K-line periods only: in the intraday period none is chosen.
  } cases[] = {{L"多日分时图", L"3"}, {L"分析周期", L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(DuiLib::WideToUtf8(c.parent));
    DuiLib::CMenuElementUI* parent = Item(panel->RightMenu(), c.parent);
    ASSERT_NE(nullptr, parent);
    DuiLib::CMenuWnd* sub = parent->CreateMenuWnd();
    ASSERT_NE(nullptr, sub);
    // Collects every marked item rather than the first, so a second mark fails the comparison as
    // well. Three days must give exactly {"3"}.
    std::vector<std::wstring> selected;
    for (DuiLib::CMenuElementUI* item : Items(sub)) {
      if (item->IsSelected()) selected.push_back(item->GetUserData().str());
    }
    EXPECT_EQ(c.selected.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.selected}, selected);
  }
}

TEST_F(IntradayMenuTest, RightMenuItemsByTag) {
  // One row per click: before prepares the panel, seen reads the result. Where seen is null, the
  // result comes from the watch list for tags 0 and 1, and from the spied notifications for the
  // others.
  struct Case {
    int tag;
    const wchar_t* userdata;
    std::function<void(CFSLineChartPanelUI*)> before;
    std::function<std::string(CFSLineChartPanelUI*)> seen;
    std::string expected;
  };
  // The lambdas in the table capture this pointer by reference, so although they are built before
  // the loop they read the owner of the current pass.
  FakeOwner* owner = nullptr;
  // Puts the switches and counts into one string, so a click that changes something besides its
  // own setting also fails. With only the call auction on it reads "jhjj days 1 overlays 0".
  auto flags = [](CFSLineChartPanelUI* p) {
    return std::string(CFSLineChartPanelUI::s_bCrossCursorOn ? "cross " : "") + (Peer(p).m_bShowJhjj ? "jhjj " : "") +
           "days " + std::to_string(Peer(p).m_nDayNum) + " overlays " + std::to_string(Peer(p).m_mapOverlay.size());
  };
  // Some rows pin less obvious mappings: a day choice of "0" ends as one day, period 101 reaches
  // the owner while 11 does not, and tag 10 removes the overlay that its before step added.
  const std::vector<Case> cases = {
      {0, L"12", nullptr, nullptr, "add 1 600000 12"},
      {1, L"", nullptr, nullptr, "del 1 600000 0"},
      {2, L"3", nullptr, flags, "days 3 overlays 0"},
      {2, L"0", nullptr, flags, "days 1 overlays 0"},
      {3, L"101", nullptr, [&](CFSLineChartPanelUI*) { return std::to_string(owner->periods.at(0)); }, "101"},
      {3, L"11", nullptr, [&](CFSLineChartPanelUI*) { return std::to_string(owner->periods.size()); }, "0"},
      {4, L"", nullptr, flags, "cross days 1 overlays 0"},
      {5, L"", [](CFSLineChartPanelUI*) { CFSLineChartPanelUI::s_bCrossCursorOn = true; }, flags, "days 1 overlays 0"},
      {6, L"", nullptr, flags, "jhjj days 1 overlays 0"},
      {7, L"", [](CFSLineChartPanelUI* p) { Peer(p).m_bShowJhjj = true; }, flags, "days 1 overlays 0"},
      {8, L"", nullptr, nullptr, "custom_message_asyn_open_super_handicap:fs"},
      {9, L"", nullptr, nullptr, "single_fs_share_name:fs"},
      {10, L"", [](CFSLineChartPanelUI* p) { p->AddOverlay(1, "600036"); }, flags, "days 1 overlays 0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tag);
    CFSLineChartPanelUI* panel = MenuPanel();
    FakeOwner fake(panel);
    owner = &fake;
    panel->SetOwnerChart(&fake);
    // This switch is static and outlives each panel, so it is cleared to keep one case's value out
    // of the next.
    CFSLineChartPanelUI::s_bCrossCursorOn = false;
    watch_list_.changes.clear();
    {
      // The spy leaves the paint manager before the window takes it away.
      platform::testing::NotifySpy spy(&window_->pm());
      if (c.before) c.before(panel);
      // The handler needs only a sender with a tag and user data, so a bare element stands for the
      // menu item and no menu is opened.
      DuiLib::CMenuElementUI item;
      item.SetTag(static_cast<UINT_PTR>(c.tag));
      item.SetUserData(c.userdata);
      Click(&CFSLineChartPanelUI::OnRightMenuNotify, panel, &item);
      // Drains the queue before reading, so that notifications posted rather than sent have
      // reached the spy.
      PumpUntilIdle();
      std::string seen;
      if (c.seen) {
        seen = c.seen(panel);
      } else if (c.tag <= 1) {
        seen = watch_list_.changes.empty() ? "" : watch_list_.changes.back();
      } else {
        const auto notes = spy.Seen(c.tag == 8 ? L"custom_message_asyn_open_super_handicap" : L"single_fs_share_name");
        seen = notes.empty() ? "" : DuiLib::WideToUtf8(notes.back());
      }
      EXPECT_EQ(c.expected, seen);
      // The owner is a local of this pass, so the panel lets go of it before the window is
      // destroyed. The check above is an EXPECT, so a mismatch still gets here.
      panel->SetOwnerChart(nullptr);
    }
    window_.reset();
  }
}

TEST_F(IntradayMenuTest, QuickMenuTogglesVolumeAndOffersAnIndexTwoItems) {
  // Code 000001 on market 1 is an index, and its menu lacks the third item, 控盘, that a stock gets.
  CFSLineChartPanelUI* index = MenuPanel(0, L"000001");
  index->ShowQuickZBMenu();
  ASSERT_NE(nullptr, index->QuickMenu());
  EXPECT_EQ((std::vector<std::wstring>{L"VOL", L"起爆"}), VisibleTexts(index->QuickMenu()));
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();
  window_.reset();

  CFSLineChartPanelUI* panel = MenuPanel();
  // Taken before any toggle, to prove at the end that adding and removing the region gives the
  // price area its height back.
  const int price_bottom = Peer(panel).m_rcPrice.bottom;
  // The loop value is the m_bShowVolume expected after the click. The first pass expects false
  // with a 成交量 region present, the second true with the region gone.
  for (bool shown : {false, true}) {
    panel->ShowQuickZBMenu();
    ASSERT_NE(nullptr, panel->QuickMenu());
    EXPECT_EQ((std::vector<std::wstring>{L"VOL", L"起爆", L"控盘"}), VisibleTexts(panel->QuickMenu()));
    Click(&CFSLineChartPanelUI::OnQuickZBMenuNotify, panel, Item(panel->QuickMenu(), L"VOL"));
    EXPECT_EQ(shown, Peer(panel).m_bShowVolume);
    // The 成交量 region comes with the first choice and goes with the second.
    EXPECT_EQ(!shown, Peer(panel).m_pZBRegionList->FindRegionOfZB(WideToAnsi(L"成交量")) > 0);
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
  }
  EXPECT_EQ(price_bottom, Peer(panel).m_rcPrice.bottom);
}

TEST_F(IntradayMenuTest, ARegionMenuHidesIndicatorsShownElsewhereAndCanRemoveItsRegion) {
  CFSLineChartPanelUI* panel = MenuPanel();
  ASSERT_TRUE(panel->ToggleIndicator(L"MACD"));
  ASSERT_TRUE(panel->ToggleIndicator(L"KDJ"));
  // Region 0 is the main one, so MACD has taken region 1 and KDJ region 2.
  ASSERT_EQ(3, Peer(panel).m_pZBRegionList->GetRegionCount());
  panel->ShowRegionZBMenu(2);
  ASSERT_NE(nullptr, panel->RegionMenu());
  const std::vector<std::wstring> shown = VisibleTexts(panel->RegionMenu());
  // MACD is already shown in region 1, so region 2's menu must not offer it.
  EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), L"MACD"));
  EXPECT_TRUE(Item(panel->RegionMenu(), L"KDJ")->IsSelected());
  Click(&CFSLineChartPanelUI::OnRegionZBMenuNotify, panel, Item(panel->RegionMenu(), L"RSI"));
  // Choosing another indicator replaces KDJ in place: the region keeps its number.
  EXPECT_EQ(L"RSI", Peer(panel).m_pZBRegionList->GetRegionZBName(2));
  // 不显示 takes region 2 away and leaves the main region and MACD, which must still be number 1.
  Click(&CFSLineChartPanelUI::OnRegionZBMenuNotify, panel, Item(panel->RegionMenu(), L"不显示"));
  EXPECT_EQ(2, Peer(panel).m_pZBRegionList->GetRegionCount());
  EXPECT_EQ(1, Peer(panel).m_pZBRegionList->FindRegionOfZB(WideToAnsi(L"MACD")));
}

TEST_F(IntradayMenuTest, TheMultiDayPeriodClosesTheCallAuctionAndDropsTheIntradayIndicators) {
  // The simple display is used because MenuPanel builds the tab bar only for a non-zero mode.
  CFSLineChartPanelUI* panel = MenuPanel(1);
  ASSERT_NE(nullptr, Peer(panel).m_pOptQiBao);
  ASSERT_NE(nullptr, Peer(panel).m_pOptKongPan);
  Peer(panel).m_bShowJhjj = true;
  ASSERT_TRUE(panel->ToggleIndicator(L"主力起爆"));
  ASSERT_TRUE(panel->ToggleIndicator(L"主力控盘"));
  auto* kongpan = static_cast<DuiLib::COptionUI*>(Peer(panel).m_pOptKongPan->GetInterface(L"Option"));
  EXPECT_TRUE(kongpan->IsSelected());  // the tab bar follows the regions
  // A tab the user selects adds its indicator's region.
  auto* macd = static_cast<DuiLib::COptionUI*>(window_->pm().FindControl(L"MACD"));
  ASSERT_NE(nullptr, macd);
  // Selecting the option itself, not calling ToggleIndicator, tests the path from tab to region;
  // the pump lets its notification arrive.
  macd->Selected(true);
  PumpUntilIdle();
  EXPECT_GT(Peer(panel).m_pZBRegionList->FindRegionOfZB("MACD"), 0);
  // Period 101 means five days here. The regions must be gone (-1 is "not found") and the two tabs
  // hidden, so the user cannot bring them back in this period.
  panel->SetTimelinePeriod(101);
  EXPECT_EQ(5, Peer(panel).m_nDayNum);
  EXPECT_FALSE(Peer(panel).m_bShowJhjj);
  EXPECT_EQ(-1, Peer(panel).m_pZBRegionList->FindRegionOfZB(WideToAnsi(L"主力起爆")));
  EXPECT_EQ(-1, Peer(panel).m_pZBRegionList->FindRegionOfZB(WideToAnsi(L"主力控盘")));
  EXPECT_FALSE(Peer(panel).m_pOptQiBao->IsVisible());
  EXPECT_FALSE(Peer(panel).m_pOptKongPan->IsVisible());
  // Period 100 returns to one day and shows both tabs again.
  panel->SetTimelinePeriod(100);
  EXPECT_EQ(1, Peer(panel).m_nDayNum);
  EXPECT_TRUE(Peer(panel).m_pOptQiBao->IsVisible());
  EXPECT_TRUE(Peer(panel).m_pOptKongPan->IsVisible());
}

TEST_F(IntradayMenuTest, TheNineTabIndicatorsDrawInsideTheirRegionsOverFiveDays) {
  CFSLineChartPanelUI* panel = FiveDayPanel(900, 700, false);
  ASSERT_NE(nullptr, panel);
  panel->CreateRegionList();
  panel->SetPos(panel->GetPos());
  for (const wchar_t* name : {L"成交量", L"MACD", L"KDJ", L"RSI", L"WR", L"DMI", L"Vestrane", L"主力起爆", L"主力控盘"}) {
    SCOPED_TRACE(DuiLib::WideToUtf8(name));
    ASSERT_TRUE(panel->ToggleIndicator(name));
    const int n = Peer(panel).m_pZBRegionList->FindRegionOfZB(WideToAnsi(name));
    ASSERT_GE(n, 0);
    tagTREGION* region = Peer(panel).m_pZBRegionList->GetRegion(n);
    ASSERT_FALSE(region->objects.empty());
    // A full day has 241 minutes, so more than 4 * 241 = 964 values means that the series reaches
    // past four full days into today.
    EXPECT_GT(region->objects[0]->data_length, 4 * 241);
    // Records only the indicator's output and the volume sticks, so the grid, axes and price curve
    // cannot add operations to the bounds check.
    const DrawOps ops = RecordStep(*panel, [&](HDC dc) {
      region->PaintOutputs(dc, region->objects[0]);
      panel->DrawRegionVolSticks(dc);
    });
    // Without this count, an indicator that drew nothing would pass the loop below unnoticed.
    size_t drawn = 0;
    // The main region's indicator keeps to the price axis, the others to their region.
    const RECT box = n == 0 ? Peer(panel).m_rcPrice : region->rect;
    // The painter's smoothed curves overshoot their points by a few pixels at sharp turns.
    const int slack = n == 0 ? 1 : 6;
    for (const DrawOp& op : ops.ops()) {
      // Only strokes are held to the box; texts, fills and other kinds are passed over.
      if (op.kind != "line" && op.kind != "polyline" && op.kind != "gp_draw_path") continue;
      ++drawn;
      EXPECT_GE(op.rect.top, box.top - slack) << op.kind;
      EXPECT_LE(op.rect.bottom, box.bottom + slack) << op.kind;
      EXPECT_GE(op.rect.left, box.left - 1) << op.kind;
      EXPECT_LE(op.rect.right, box.right + 1) << op.kind;
    }
    EXPECT_GT(drawn, 0u);
    // Each indicator is removed before the next, so every one is measured in the same layout.
    ASSERT_TRUE(panel->ToggleIndicator(name));  // off again
    EXPECT_EQ(-1, Peer(panel).m_pZBRegionList->FindRegionOfZB(WideToAnsi(name)));
  }
}

// Pictures (saved only with QRVL_TEST_PNG_DIR): five days of the quote server with two
// indicator regions and an overlay, and a history day.
TEST_F(IntradayMenuTest, PicturesOfFiveDaysAndOfAHistoryDay) {
  CFSLineChartPanelUI* panel = FiveDayPanel(1000, 700, true);
  ASSERT_NE(nullptr, panel);
  panel->CreateRegionList();
  ASSERT_TRUE(panel->ToggleIndicator(L"成交量"));
  ASSERT_TRUE(panel->ToggleIndicator(L"MACD"));
  panel->SetPos(panel->GetPos());
  const DrawOps five = Repaint(window_->GetHWND());
  EXPECT_NE(nullptr, TextOp(five, L"分时走势 : " + Fmt2(Today(panel).back().dPrice)));
  SavePng(window_->GetHWND(), "intraday_five_days_regions_overlay");
  // The first window and its panel go before OpenPanel makes the next one.
  window_.reset();

  // Steps back by the trading calendar, so the date is a trading day even when yesterday was not.
  const int day = wire::PreviousTradingDay(trade_date_);
  CFSLineChartPanelUI* history = OpenPanel(900, 560);
  history->SetHostWnd(window_->GetHWND());
  Peer(history).m_nSimpleMode = 0;
  Peer(history).m_bPlayback = true;
  history->SetStock(1, L"600000", day, false);
  Peer(history).m_nTradeDate = day;
  // A slow wave on a slight rise, written directly without the server. The last minute, i = 240,
  // is 10 + 0.2 * sin(12) + 0.24, about 10.13, which is the price the legend must show.
  Peer(history).m_mapDayMin[day] = MinuteDay(241, [](int i) { return 10.0 + 0.2 * std::sin(i / 20.0) + 0.001 * i; });
  Peer(history).m_dPreClose = 10.0;
  history->SetPos(history->GetPos());
  const DrawOps past = Repaint(window_->GetHWND());
  EXPECT_NE(nullptr, TextOp(past, L"分时走势 : " + Fmt2(Peer(history).m_mapDayMin[day].back().dPrice)));
  SavePng(window_->GetHWND(), "intraday_history_day");
}

}  // namespace
}  // namespace intraday_tests
