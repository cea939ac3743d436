// The page-number model, the scroll layout, the key lists, the extended list row and the tick
// list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shortcut_mgr.h"
#include "platform/input.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/controls/page_number_model.h"
#include "ui/controls/small_controls_ui.h"
#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tests/common_control_test.h"
#include "ui/controls/tick_list_ui.h"

using platform::testing::NotifySpy;
using Names = std::vector<std::wstring>;

namespace {

TEST(PageNumberModelTest, PageWindowsAndButtonStates) {
  struct Case {
    int page, rows;
    int pages;
    std::vector<int> numbers;
    bool isFirst, isLast, hasPrev, hasNext;
  };
  // With 200 rows to a page, 6000 rows make 30 pages and 1500 make 8, the last one half full. Up
  // to ten numbers are shown, five before the page and four after it: page 15 gives 10 to 19. At
  // the ends the window is shifted, not cut, so page 28 gives 21 to 30. With no rows the page
  // counts as first and last at once.
  const std::vector<Case> cases = {
      {15, 6000, 30, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, false, false, true, true},
      {28, 6000, 30, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, false, false, true, true},
      {3, 6000, 30, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, false, true, true},
      {1, 1500, 8, {1, 2, 3, 4, 5, 6, 7, 8}, true, false, false, true},
      {8, 1500, 8, {1, 2, 3, 4, 5, 6, 7, 8}, false, true, true, false},
      {1, 0, 0, {}, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " of " + std::to_string(c.rows));
    PageNumberModel m;
    m.SetPage(c.page, c.rows);
    EXPECT_EQ(m.pageCount, c.pages);
    EXPECT_EQ(m.pageNumbers, c.numbers);
    EXPECT_EQ(m.isFirst, c.isFirst);
    EXPECT_EQ(m.isLast, c.isLast);
    EXPECT_EQ(m.hasPrev, c.hasPrev);
    EXPECT_EQ(m.hasNext, c.hasNext);
    // front and back must not be called on an empty vector, which is what the case without rows
    // has.
    if (!c.numbers.empty()) {
      EXPECT_EQ(m.firstShown, c.numbers.front());
      EXPECT_EQ(m.lastShown, c.numbers.back());
    }
  }
  PageNumberModel m;
  // Page 4 sets nextPage to 5. The same model then goes to page 8, the last, where prevPage
  // follows but nextPage keeps that 5.
  m.SetPage(4, 1500);
  m.SetPage(8, 1500);  // at the end nextPage keeps the value the previous page left
  EXPECT_EQ(m.prevPage, 7);
  EXPECT_EQ(m.nextPage, 5);
  m.pageSize = 0;  // no rows fit: no pages rather than a division by zero
  m.SetPage(1, 100);
  EXPECT_EQ(m.pageCount, 0);
}

class ListControlsTest : public controls_test::CommonControlTest {
 protected:
  // Hands the key straight to the control's event handler, so neither the keyboard focus nor the
  // message queue plays a part.
  static void Key(DuiLib::CControlUI* c, wchar_t vk) {
    DuiLib::TEventUI e;
    e.Type = DuiLib::UIEVENT_KEYDOWN;
    e.pSender = c;
    e.chKey = vk;
    c->DoEvent(e);
  }
};

TEST_F(ListControlsTest, ScrollLayoutHidesButtonsWhenAllFitAndStopsAtTheEnd) {
  // Five items of 80 px need 400, which fits into 500 without scrolling.
  auto* row = Open<CHScrollLayoutUI>(
      L"<HScrollLayout name=\"c\" height=\"30\"><Control name=\"i0\" width=\"80\"/><Control name=\"i1\" width=\"80\"/>"
      L"<Control name=\"i2\" width=\"80\"/><Control name=\"i3\" width=\"80\"/><Control name=\"i4\" width=\"80\"/></HScrollLayout>",
      500, 30);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->GetRegion(), nullptr);
  EXPECT_FALSE(row->GetRegion()->IsVisible());
  EXPECT_EQ(row->GetItemAt(row->GetCount() - 1), row->GetRegion());  // appended after the items

  Resize(300, 30);  // 300 - 48 = 252 of room: three items
  auto* next = win_->Get<DuiLib::CButtonUI>(L"btn_next");
  auto* prev = win_->Get<DuiLib::CButtonUI>(L"btn_pre");
  auto shown = [&] {
    Names n;
    // Counts the five items only; index 5 is the region with the two buttons.
    for (int i = 0; i < 5; ++i)
      if (row->GetItemAt(i)->IsVisible()) n.push_back(row->GetItemAt(i)->GetName().str());
    return n;
  };
  EXPECT_TRUE(row->GetRegion()->IsVisible());
  EXPECT_EQ(shown(), (Names{L"i0", L"i1", L"i2"}));
  EXPECT_FALSE(prev->IsEnabled());
  EXPECT_TRUE(next->IsEnabled());
  // Five items with three shown leave two steps, so the second click reaches the end and disables
  // the next button.
  ASSERT_TRUE(Click(win_->GetHWND(), L"btn_next"));
  ASSERT_TRUE(Click(win_->GetHWND(), L"btn_next"));
  EXPECT_EQ(shown(), (Names{L"i2", L"i3", L"i4"}));
  EXPECT_FALSE(next->IsEnabled());
  EXPECT_TRUE(prev->IsEnabled());
  ASSERT_TRUE(Click(win_->GetHWND(), L"btn_pre"));
  EXPECT_EQ(shown(), (Names{L"i1", L"i2", L"i3"}));
}

TEST_F(ListControlsTest, HoverButtonPostsOnlyWhileEnabledAndLabelsFitTheirText) {
  Open<DuiLib::CControlUI>(
      L"<VerticalLayout name=\"c\"><ButtonEx name=\"b\" height=\"30\" text=\"按钮\"/>"
      L"<AutoHeightLabel name=\"l\" width=\"80\" autocalcheight=\"true\" multiline=\"true\" textpadding=\"0,3,0,5\" "
      L"text=\"一段会换行的很长很长的文字\"/><AutoHeightLabel name=\"s\" width=\"80\" text=\"短\"/><Control/></VerticalLayout>",
      300, 200);
  NotifySpy spy(&win_->pm());
  auto* button = win_->Get<CButtonExUI>(L"b");
  ASSERT_TRUE(MoveTo(win_->GetHWND(), L"b"));
  // The point (290, 190) is away from the button, so moving there makes the mouse leave it.
  MoveTo(win_->GetHWND(), POINT{290, 190});
  // The same moves are repeated on the disabled button and must add nothing to the list below.
  button->SetEnabled(false);
  ASSERT_TRUE(MoveTo(win_->GetHWND(), L"b"));
  MoveTo(win_->GetHWND(), POINT{290, 190});
  Names hover;
  // Keeps the entries that begin with "mouse" and come from the button b. rfind with position 0
  // tests the beginning of the string only.
  for (const auto& seen : spy.Seen())
    if (seen.rfind(L"mouse", 0) == 0 && seen.find(L":b") != std::wstring::npos) hover.push_back(seen);
  EXPECT_EQ(hover, (Names{L"mouseenter:b", L"mouseleave:b"}));

  // Box fonts: the long text wraps into several lines, each a font height; the padding adds 8.
  auto* wrapped = win_->Get<CAutoHeightLabelUI>(L"l");
  auto* single = win_->Get<CAutoHeightLabelUI>(L"s");
  // Heights are compared with the font's line height, so the test does not depend on a particular
  // font size.
  const int line = win_->pm().GetDefaultFontInfo()->tm.tmHeight;
  // At least two lines plus the vertical padding of 3 + 5.
  EXPECT_GT(wrapped->GetHeight(), 2 * line + 8 - 1);
  EXPECT_EQ((wrapped->GetHeight() - 8) % line, 0);
  EXPECT_FALSE(single->IsAutoCalcHeight());
  // Without autocalcheight the label is one line high plus 4 px.
  EXPECT_EQ(single->GetHeight(), line + 4);
}

// A global PgUp/PgDn action.
struct GlobalPaging : shortcut_rel::IShortCutHandler {
  // Counts the presses that no later handler took first, so 0 means that the list kept both keys.
  int calls = 0;
  bool OnShortCut(uint16_t, bool, const shortcut_rel::KeyCombination&) override {
    ++calls;
    return true;
  }
};

TEST_F(ListControlsTest, KeyListKeepsPagingKeysOnlyWhileFocusedAndUnderTheMouse) {
  // The manager is a singleton that outlives the test, so what is registered or loaded here has to
  // be undone at the end.
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  mgr->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
  auto* holder = Open<DuiLib::CVerticalLayoutUI>(L"<VerticalLayout name=\"c\"/>", 300, 200);
  mgr->SetMainWnd(win_->GetHWND());
  // The main frame's paging is registered at start-up; the manager asks the latest first.
  GlobalPaging global;
  mgr->RegisterShortcutHandler(CKeyListUI::kPageUpShortcut, &global, nullptr);
  mgr->RegisterShortcutHandler(CKeyListUI::kPageDownShortcut, &global, nullptr);
  // Created after the global handlers are in place, so that the list's own registration is the
  // later one and is asked before them.
  auto* list = new CKeyListUI();
  list->SetFixedHeight(100);
  holder->Add(list);
  PumpUntilIdle();
  // Passes the message directly to the manager, as if it had arrived for the host window. Focus
  // and mouse position are therefore the only things that differ between the steps.
  auto press = [&](UINT vk) {
    MSG msg{};
    msg.hwnd = win_->GetHWND();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    mgr->HandleKeyMessage(msg);
  };
  struct Step {
    const char* what;
    bool focus;
    POINT mouse;
    int globalCalls;  // after PgUp and PgDn
  };
  // The list takes the upper 100 px of the 200 px window, so y 50 is over it and y 150 below. A
  // count of 2 means that PgUp and PgDn both went on to the global handler.
  const std::vector<Step> steps = {
      {"focused and under the mouse", true, {150, 50}, 0},
      {"under the mouse, not focused", false, {150, 50}, 2},
      {"focused, mouse below the list", true, {150, 150}, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    global.calls = 0;
    if (s.focus) list->SetFocus();
    else win_->pm().SetFocus(nullptr);
    MoveTo(win_->GetHWND(), s.mouse);
    press(VK_PRIOR);
    press(VK_NEXT);
    EXPECT_EQ(global.calls, s.globalCalls);
  }
  // global is a local variable, so the manager must drop its address before the function returns.
  mgr->UnRegisterShortcutHandler(CKeyListUI::kPageUpShortcut, &global);
  mgr->UnRegisterShortcutHandler(CKeyListUI::kPageDownShortcut, &global);
  // The window goes while the manager is still loaded, since the list's own unregistering needs
  // it.
  win_.reset();  // the list unregisters itself
  mgr->UnRegisterShortcut();
  mgr->SetMainWnd(nullptr);
}

TEST_F(ListControlsTest, ScrollFocusListArrowsStopAtBothEnds) {
  auto* holder = Open<DuiLib::CVerticalLayoutUI>(L"<VerticalLayout name=\"c\"/>", 300, 200);
  auto* list = new CListScrollFocusUI();
  holder->Add(list);
  for (int i = 0; i < 3; ++i) {
    auto* e = new DuiLib::CListLabelElementUI();
    e->SetText(std::to_wstring(i).c_str());
    list->Add(e);
  }
  PumpUntilIdle();
  NotifySpy spy(&win_->pm());
  // Nothing is selected yet, and the first arrow picks row 0 whichever way it points upwards.
  Key(list, VK_UP);
  EXPECT_EQ(list->GetCurSel(), 0);
  // Four presses for two possible moves: from row 0 to 1 and 2, then the last two must change
  // nothing.
  for (int i = 0; i < 4; ++i) Key(list, VK_DOWN);
  EXPECT_EQ(list->GetCurSel(), 2);
  Key(list, VK_UP);
  EXPECT_EQ(list->GetCurSel(), 1);
  // One "itemselect" per change of row: 0, 1, 2, then 1.
  EXPECT_EQ(spy.Count(L"itemselect"), 4u);
  // An index past the end is refused, and it also clears the present selection.
  EXPECT_FALSE(list->SelectItem(7));
  EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListControlsTest, ExtendedRowReportsRightReleaseAndFreesItsValues) {
  auto* list = Open<DuiLib::CListUI>(
      L"<List name=\"c\"><ListContainerElementEx name=\"r0\" height=\"24\"/><ListContainerElementEx name=\"r1\" height=\"24\"/></List>",
      300, 200);
  auto* row = win_->Get<CListContainerElementExUI>(L"r1");
  ASSERT_NE(row, nullptr);
  // Allocated with new because the row keeps the pointer and frees it later; a local VARIANT must
  // not be put there. One value owns a string and the other holds a plain float, so both kinds of
  // release are covered.
  VARIANT* name = new VARIANT;
  VariantInit(name);
  name->vt = VT_BSTR;
  name->bstrVal = SysAllocString(L"贵州茅台");
  row->Values()[0] = name;
  VARIANT* price = new VARIANT;
  VariantInit(price);
  price->vt = VT_R4;
  price->fltVal = 1688.5f;
  row->Values()[1] = price;

  {  // the spy goes before the window
    NotifySpy spy(&win_->pm());
    const RECT r = row->GetPos();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The simulated mouse works in screen coordinates, while the row's position is relative to the
    // window.
    ClientToScreen(win_->GetHWND(), &p);
    platform::input::Move(p.x, p.y);
    platform::input::Down(platform::input::Button::kRight);
    PumpUntilIdle();
    // Drops what the move and the press sent, so that the names below come from the release alone.
    spy.Clear();
    platform::input::Up(platform::input::Button::kRight);
    PumpUntilIdle();
    Names items;
    for (const auto& seen : spy.Seen())
      if (seen.rfind(L"itemclick", 0) == 0 || seen.rfind(L"itemrclick", 0) == 0) items.push_back(seen);
    // The order matters: the ordinary click notice comes first, the right-click notice after it.
    EXPECT_EQ(items, (Names{L"itemclick:r1", L"itemrclick:r1"}));
    EXPECT_EQ(list->GetCurSel(), 1);
  }
  // The row owns the values: closing the window frees the string (ASan checks it).
  win_.reset();
}

// ---- tick list -------------------------------------------------------------------------------

// 20 rows of 20 px in a 100 px list, scrolled 20 px a line.
std::wstring TickMarkup(bool alternate) {
  // The rows are 400 px high in all and five of them fit, which leaves 300 px to scroll. The row
  // names r0 to r19 are used to find rows and their drawing operations.
  std::wstring m = L"<TickList name=\"c\" height=\"100\" header=\"hidden\" vscrollbar=\"true\" itembkcolor=\"#FF202124\"";
  m += alternate ? L" alternatebk=\"true\">" : L">";
  for (int i = 0; i < 20; ++i)
    m += L"<TickListContainerElement name=\"r" + std::to_wstring(i) + L"\" height=\"20\"/>";
  return m + L"</TickList>";
}

class TickListTest : public ListControlsTest {
 protected:
  CTickListUI* OpenTicks(bool alternate = false) {
    CTickListUI* list = Open<CTickListUI>(TickMarkup(alternate), 200, 100);
    // One line equals one row height, so an arrow key scrolls by exactly one row.
    list->GetList()->SetScrollStepSize(20);
    return list;
  }
  // Sets the hot state directly, which is what GetSelectedIndex reports as the marked row. The
  // cast relies on the rows being made by TickMarkup.
  static void Mark(CTickListUI* list, int row) {
    static_cast<CTickListContainerElementUI*>(list->GetItemAt(row))->SetState(UISTATE_HOT);
  }
  // The vertical position is held by the inner list, not by the control itself.
  static int Pos(CTickListUI* list) { return list->GetList()->GetScrollPos().cy; }
};

TEST_F(TickListTest, ArrowsScrollAndMoveTheMarkOnlyWhenARowIsMarked) {
  CTickListUI* list = OpenTicks();
  ASSERT_NE(list, nullptr);
  NotifySpy spy(&win_->pm());
  Key(list, VK_DOWN);
  EXPECT_EQ(Pos(list), 20);
  // With no row marked the key scrolls, but it does not create a mark.
  EXPECT_EQ(list->GetSelectedIndex(), -1);

  Mark(list, 2);
  Key(list, VK_DOWN);
  // With a mark, both move together: the content by 20 px and the mark from row 2 to 3, so it
  // stays at the same height on the screen.
  EXPECT_EQ(Pos(list), 40);
  EXPECT_EQ(list->GetSelectedIndex(), 3);
  Key(list, VK_UP);
  EXPECT_EQ(Pos(list), 20);
  EXPECT_EQ(list->GetSelectedIndex(), 2);
  // Each of the three key presses is announced as a wheel turn, the one without a mark included.
  ASSERT_EQ(spy.Count(L"mousewheel"), 3u);
  std::vector<WPARAM> directions;
  for (const auto& e : spy.entries())
    if (e.type == L"mousewheel") directions.push_back(e.wParam);
  EXPECT_EQ(directions, (std::vector<WPARAM>{0, 0, 1}));  // 0 down, 1 up

  // At the bottom: still announced, nothing moves.
  list->GetList()->SetScrollPos(SIZE{0, list->GetList()->GetScrollRange().cy});
  const int bottom = Pos(list);
  // Cleared so that the single notice counted next belongs to the key press at the bottom.
  spy.Clear();
  Key(list, VK_DOWN);
  EXPECT_EQ(spy.Count(L"mousewheel"), 1u);
  EXPECT_EQ(Pos(list), bottom);
  // The mark stays on row 2 because it moves only when the list scrolls.
  EXPECT_EQ(list->GetSelectedIndex(), 2);
}

TEST_F(TickListTest, HoveringAnotherRowClearsTheMark) {
  CTickListUI* list = OpenTicks();
  Mark(list, 1);
  const RECT r1 = list->GetItemAt(1)->GetPos();
  // The event goes to the list with a point inside row 1, so the list itself has to work out which
  // row lies there.
  charts_test::SendMouse(list, DuiLib::UIEVENT_MOUSEHOVER, r1.left + 5, r1.top + 5);
  EXPECT_EQ(list->GetSelectedIndex(), 1);  // over the marked row itself
  const RECT r3 = list->GetItemAt(3)->GetPos();
  charts_test::SendMouse(list, DuiLib::UIEVENT_MOUSEHOVER, r3.left + 5, r3.top + 5);
  EXPECT_EQ(list->GetSelectedIndex(), -1);
}

TEST_F(TickListTest, DoubleClickGivesOneListNoticeAndNoActivation) {
  CTickListUI* list = OpenTicks();
  NotifySpy spy(&win_->pm());
  ASSERT_TRUE(DoubleClick(win_->GetHWND(), L"r1"));
  // The notice names the list c although the click landed on row r1, and it comes once only.
  EXPECT_EQ(spy.Seen(L"dbclick"), Names{L"dbclick:c"});
  EXPECT_EQ(spy.Count(L"itemactivate"), 0u);
  (void)list;
}

TEST_F(TickListTest, AlternatingRowsPaintOnlyOddRows) {
  OpenTicks(true);
  auto ops = Repaint(win_->GetHWND());
  const COLORREF bk = charts_test::Ref(0xFF202124);
  // The 100 px window shows rows 0 to 4 only, so no others are checked.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    bool filled = false;
    // Operations are grouped by control name. Other fills inside a row may occur, so only one with
    // the row background colour counts.
    const platform::gdi::DrawOps fills = ops.In("r" + std::to_string(i)).Of("fill_rect");
    for (const auto& op : fills.ops()) filled = filled || op.brush == bk;
    // Rows are counted from 0, so r1 and r3 are filled while r0, r2 and r4 are not.
    EXPECT_EQ(filled, i % 2 == 1);
  }
}

}  // namespace
