// The level-2 handicap window: closing only hides it, it follows its owner's hiding and showing,
// its caption and keys, the watch-list buttons, the level-2 login, the shortcuts and the tick
// list's selection.
#include <gtest/gtest.h>

#include "shell/ui_signals.h"
#include "data_center/trade_date.h"
#include "panels/stock/detail_host/detail_control_builder.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/tests/super_handicap_window_fixture.h"
#include "testing/another_window.h"

namespace level2_test {
namespace {

// The three ways run one after another on the same window, so each pass also shows that the hiding
// before it left the window usable.
TEST_F(Level2WindowTest, EveryWayOfClosingOnlyHidesAndTheWindowComesBackBound) {
  struct Case {
    const char* way;
    // An ASSERT inside one of these lambdas leaves the lambda only, not the test; the visibility
    // checks after the call still run.
    std::function<void()> close;
  } cases[] = {
      {"close button", [this] { ASSERT_TRUE(Click(Hwnd(), L"closebtn")); }},
      {"Esc",
       [this] {
         ::SendMessageW(Hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
         ::SendMessageW(Hwnd(), WM_KEYUP, VK_ESCAPE, 0);
       }},
      {"close box", [this] { ::SendMessageW(Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    Open();
    ASSERT_TRUE(IsWindowVisible(Hwnd()));
    ASSERT_TRUE(controller()->IsQuoteRegistered());
    c.close();
    PumpUntilIdle();
    EXPECT_TRUE(IsWindow(Hwnd()));
    EXPECT_FALSE(IsWindowVisible(Hwnd()));
    // Hiding drops the quote registration but not the binding: the code and the caption below keep
    // their values.
    EXPECT_FALSE(controller()->IsQuoteRegistered()) << "a hidden window asks for nothing";
    EXPECT_EQ(L"600000", panel()->GetCode());
    EXPECT_EQ("浦发银行 600000", TextOf(panel()->Control(Panel::kStockName)));
    // Shown again without a new bind, it asks for its stock again.
    ::ShowWindow(Hwnd(), SW_SHOWNOACTIVATE);
    PumpUntilIdle();
    // No BindStock call came in between, so the registration is renewed by the showing alone, from
    // the code the panel kept.
    EXPECT_TRUE(controller()->IsQuoteRegistered());
    EXPECT_TRUE(panel()->GetChart()->GetVisible());
  }
}

TEST_F(Level2WindowTest, TheWindowFollowsItsOwnerAndCannotBeMaximisedOrResized) {
  Open();
  // Without the sizing frame style the window has no border to drag; the double click on the
  // caption below covers maximising.
  EXPECT_FALSE(GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(0, ::SendMessageW(Hwnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0));
  EXPECT_FALSE(IsZoomed(Hwnd()));

  // The signal reaches every listener with a state and a window. State 3 minimises and state 2
  // restores, but only when the window passed is this one's owner.
  GetMainWndStateSignal()(3, qrvl_testing::AnotherWindow());  // another window's owner
  EXPECT_FALSE(IsIconic(Hwnd()));
  GetMainWndStateSignal()(3, owner_);
  EXPECT_TRUE(IsIconic(Hwnd()));
  GetMainWndStateSignal()(2, owner_);
  EXPECT_FALSE(IsIconic(Hwnd()));
  EXPECT_TRUE(IsWindowVisible(Hwnd()));

  // Minimised by the user before the owner hid: it stays so when the owner comes back.
  ::ShowWindow(Hwnd(), SW_MINIMIZE);
  // The window has to tell its own minimising from the user's: state 2 brings back a window that
  // state 3 minimised, not one that was already minimised when state 3 came.
  GetMainWndStateSignal()(3, owner_);
  GetMainWndStateSignal()(2, owner_);
  EXPECT_TRUE(IsIconic(Hwnd()));
}

TEST_F(Level2WindowTest, TypingGoesToTheOwnersKeyboardSearch) {
  Open();
  // The result 1 marks the character as handled by the window.
  EXPECT_EQ(1, ::SendMessageW(Hwnd(), WM_CHAR, L'6', 0));
  EXPECT_EQ(1, ::SendMessageW(Hwnd(), WM_CHAR, L'0', 0));
  // The characters are posted to the owner, not sent, so they arrive only once the queue is
  // pumped; their order is kept.
  PumpUntilIdle();
  EXPECT_EQ((std::vector<WPARAM>{L'6', L'0'}), OwnerChars());
}

TEST_F(Level2WindowTest, TheAddButtonAddsToTheOnlyGroupOrOffersTheGroups) {
  Open();
  // With a single plate there is nothing to choose, so the click adds to plate 0 directly.
  watchList_.plates = {{0, L"自选股"}};
  ASSERT_TRUE(Click(Hwnd(), L"level2_addSelfBtn"));
  EXPECT_EQ((std::vector<std::string>{"add 600000 0"}), watchList_.calls);
  EXPECT_FALSE(panel()->Control(Panel::kAddSelfBtn)->IsVisible());
  EXPECT_TRUE(panel()->Control(Panel::kDelSelfBtn)->IsVisible());
  // The watch list still answers inList = false here, so the panel's state and the swapped buttons
  // come from the successful add, not from asking again.
  EXPECT_TRUE(panel()->IsInWatchList());
  ASSERT_TRUE(Click(Hwnd(), L"level2_delSelfBtn"));
  EXPECT_TRUE(panel()->Control(Panel::kAddSelfBtn)->IsVisible());

  // The default group and a user group: a menu of two items, nothing added yet.
  watchList_.calls.clear();
  watchList_.plates = {{0, L"自选股"}, {1, L"银行"}};
  ASSERT_TRUE(Click(Hwnd(), L"level2_addSelfBtn"));
  EXPECT_TRUE(watchList_.calls.empty());
  // The menu is a top-level window of its own, found by its class name; its controls belong to its
  // own paint manager, not to the panel's.
  HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
  ASSERT_NE(nullptr, pm);
  std::vector<std::string> items;
  DuiLib::CMenuElementUI* user = nullptr;
  for (DuiLib::CControlUI* c : pm->FindSubControlsByClass(pm->GetRoot(), L"MenuElementUI")) {
    items.push_back(TextOf(c));
    // An item's tag carries its plate id, so tag 1 is the user group.
    if (c->GetTag() == 1) user = dynamic_cast<DuiLib::CMenuElementUI*>(c);
  }
  // Plate 0 is listed as "默认" whatever its own name is, while a user group shows its name.
  EXPECT_EQ((std::vector<std::string>{"默认", "银行"}), items);
  ASSERT_NE(nullptr, user);
  const RECT rc = user->GetPos();
  // The middle of the item's rectangle is pressed, and plate 1 must reach the watch list: "add
  // 600000 1".
  ASSERT_TRUE(ClickAt(menu, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
  EXPECT_EQ((std::vector<std::string>{"add 600000 1"}), watchList_.calls);
  PumpUntilIdle();
}

TEST_F(Level2WindowTest, AFullPlateShowsTheMessageBox) {
  Open();
  watchList_.plates = {{0, L"自选股"}};
  // Results 4 and 5 bring up the box, 2 and 3 fail without a word. In all four cases the stock was
  // not added, so the add button has to stay.
  for (int result : {4, 5, 2, 3}) {
    boxes_.clear();
    watchList_.addResult = result;
    ASSERT_TRUE(Click(Hwnd(), L"level2_addSelfBtn"));
    const std::vector<std::string> expected =
        result == 4 || result == 5 ? std::vector<std::string>{"提示: 自选股数量已达上限 icon 3"} : std::vector<std::string>{};
    EXPECT_EQ(expected, boxes_) << result;
    EXPECT_TRUE(panel()->Control(Panel::kAddSelfBtn)->IsVisible()) << result;
  }
}

TEST_F(Level2WindowTest, ARepeatedLevel2LoginRebindsOnlyWhenTheRightChanged) {
  Open();
  EXPECT_FALSE(panel()->IsLevel2());
  structs::GetTickData_ans day;
  day.vTicks.resize(3);
  day.iCount = 3;
  structs::GetTickData_req query;
  query.market = 1;
  query.code = "600000";
  // The day is handed over through the store's signal, with a query naming the bound market and
  // code. Only the number of ticks matters here, so default records do.
  data_center::GetTickDataSignal()(day, query, structs::ResultMsg());
  ASSERT_EQ(3u, controller()->GetTicks().size());

  // The same notice is sent twice in this test; what differs is the right held at that moment.
  // Three ticks still held show that no rebind took place, since a rebind empties them.
  GetLevel2LoginSignal()(LOGIN_LV2_REPEAT_TO_LV1, L"");
  EXPECT_EQ(3u, controller()->GetTicks().size()) << "unchanged right: nothing happens";

  // The right alone changes nothing in the window; the login notice after it makes the panel
  // compare and bind again, with the ticks emptied and the day queried anew.
  SetLevel2Right(true);
  GetLevel2LoginSignal()(LOGIN_LV2_REPEAT_TO_LV1, L"");
  EXPECT_TRUE(panel()->IsLevel2());
  EXPECT_TRUE(controller()->GetTicks().empty()) << "the request state starts afresh";
  EXPECT_TRUE(controller()->IsQuoteRegistered());
  EXPECT_TRUE(controller()->IsTickQueryPending());
  EXPECT_EQ("浦发银行 600000", TextOf(panel()->Control(Panel::kStockName)));
}

TEST_F(Level2WindowTest, ALevel2AccountSubscribesAgainAfterItsLevel2Login) {
  // Set before Open, so the stock is bound with the level-2 right from the start.
  SetLevel2Right(true);
  Open();
  structs::NetStatus status;
  status.eNetStatusCode = structs::kNetLost;
  data_center::GetNetStatusSignal()(status);
  status.eNetStatusCode = structs::kNetConnected;
  data_center::GetNetStatusSignal()(status);
  // The lost link ended the registration, and the new link alone does not restore it: with the
  // level-2 right the window waits for the login's success notice.
  EXPECT_FALSE(controller()->IsQuoteRegistered());
  GetLevel2LoginSignal()(LOGIN_LV2_HQ_SUCCESS, L"");
  EXPECT_TRUE(controller()->IsQuoteRegistered());
}

TEST_F(Level2WindowTest, InterfacesAndShortcutsBelongToThisWindow) {
  Open();
  // The cast gives the address of that base within the panel, which is what GetInterface must
  // return; a plain panel pointer may differ from it.
  EXPECT_EQ(static_cast<ISuperHandicapStockHanlder*>(panel()), panel()->GetInterface(L"ISuperHandicapStockHanlder"));
  EXPECT_EQ(nullptr, panel()->GetInterface(kSingleStockHandlerInterface));
  // Its shortcut answers concern its own window only.
  EXPECT_EQ(Hwnd(), panel()->GetShortcutWnd());
  const shortcut_rel::KeyCombination keys;
  // The answer depends on the window's state: false while it is shown, true once it is minimised
  // or hidden.
  EXPECT_FALSE(panel()->OnShortCut(11, false, keys));
  ::ShowWindow(Hwnd(), SW_MINIMIZE);
  EXPECT_TRUE(panel()->OnShortCut(11, false, keys));
  ::ShowWindow(Hwnd(), SW_HIDE);
  EXPECT_TRUE(panel()->OnShortCut(12, false, keys));
}

TEST_F(Level2WindowTest, TheDetailPanelsBuildTheirArrowKeyListsFromTheLayout) {
  struct Case {
    const wchar_t* className;
    bool made;
  } cases[] = {{L"ListScrollFocus", true}, {L"listscrollfocus", true}, {L"List", false}, {nullptr, false}};
  // The class name matches in either case. Another class or a null name yields no control, and the
  // caller owns what is made.
  for (const Case& c : cases) {
    std::unique_ptr<DuiLib::CControlUI> control(CreateDetailPanelControl(c.className));
    EXPECT_EQ(c.made, control != nullptr);
    if (control) {
      EXPECT_STREQ(L"ListScrollFocusUI", control->GetClass());
    }
  }
  ASSERT_NE(nullptr, panel()->Control(Panel::kTickList));
  // The same class found in the real window shows that its layout went through such a builder.
  EXPECT_STREQ(L"ListScrollFocusUI", panel()->Control(Panel::kTickList)->GetClass());
}

TEST_F(Level2WindowTest, APressOutsideTheTickListClearsItsSelection) {
  Open();
  auto* list = dynamic_cast<DuiLib::CListUI*>(panel()->Control(Panel::kTickList));
  ASSERT_NE(nullptr, list);
  for (int i = 0; i < 3; ++i) {
    // Plain rows are put into the list directly, so the selection can be tested without tick data.
    // The list takes ownership of them.
    auto* row = new DuiLib::CListLabelElementUI();
    row->SetText(L"row");
    row->SetFixedHeight(20);
    list->Add(row);
  }
  // The rows need their layout before a click can land on one.
  PumpUntilIdle();
  list->SelectItem(1);
  ASSERT_EQ(1, panel()->SelectedTick());
  ASSERT_TRUE(Click(Hwnd(), L"level2_tickList"));
  // The press may land on another row than the selected one, so any valid index will do.
  EXPECT_GE(panel()->SelectedTick(), 0) << "a press inside keeps a selection";
  // Counted after the press inside, so that the difference below belongs to the press outside
  // alone: exactly one redraw.
  const int redraws = panel()->TickListRedraws();
  ASSERT_TRUE(Click(Hwnd(), L"level2_stockPrice"));
  EXPECT_EQ(-1, panel()->SelectedTick());
  EXPECT_EQ(redraws + 1, panel()->TickListRedraws());
}

}  // namespace
}  // namespace level2_test

namespace level2_test {
namespace {

TEST_F(Level2WindowTest, FedByTheQuoteServiceItShowsTheStocksBookAndChart) {
  panel()->SetLevel2ForTests(true);
  // Three minutes of the simulated market, dated by its trading day.
  const int tradeDate = quote_server().TradeDate();
  // The trade date and the market clock are set to the server's day before any quote is taken, so
  // that the minutes belong to the day the chart shows.
  data_center::SetCurrentTradeDate(tradeDate);
  data_center::CPTMinInfo clock;
  clock.dwTradeSequence = clock.dwTradeDate = static_cast<uint32_t>(tradeDate);
  clock.dwTradeTime = 93000;
  data_center::CPTDBEngine::GetInstance()->UpdateCPTMin(1, clock);
  // Each call moves the simulated market on by one second: 180 of them lead from 09:30:00 to
  // 09:33:00.
  for (int second = 0; second < 3 * 60; ++second) quote_server().Tick();
  Open();
  // "---" stands for a value not yet received. Waiting for the tenth sell price as well makes sure
  // the deep levels have come, not just the last price.
  ASSERT_TRUE(RunUntil([this] {
    return TextOf(panel()->Control(Panel::kStockPrice)) != "---" &&
           TextOf(panel()->LevelControl(Panel::kSellSide, 10, Panel::kPriceColumn)) != "---";
  }));
  EXPECT_EQ("浦发银行 600000", TextOf(panel()->Control(Panel::kStockName)));
  EXPECT_NE("---", TextOf(panel()->LevelControl(Panel::kBuySide, 1, Panel::kVolumeColumn)));
  // The chart, shown with the window, draws the day's minutes.
  CSuperFSLineChartUI* chart = panel()->GetChart();
  ASSERT_NE(nullptr, chart);
  ASSERT_TRUE(RunUntil([chart] {
    // A day may be entered before it has minutes, so an entry in the map is not enough; one with
    // data is needed.
    for (const auto& day : Peer(chart).m_mapDayMin)
      if (!day.second.empty()) return true;
    return false;
  }));
  quote_server().Tick();
  // The condition is never met, so this simply keeps messages running until the limit, giving the
  // last quote time to be drawn before the picture is taken.
  RunUntil([] { return false; }, 300);
  SavePng(Hwnd(), "super_handicap_window");
}

}  // namespace
}  // namespace level2_test
