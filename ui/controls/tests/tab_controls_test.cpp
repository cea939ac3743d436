// The template row, the closable page tag and the page-tag strip, in headless windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tests/common_control_test.h"

using platform::input::Button;

namespace {

// Counts an event source's raises.
struct Counter {
  int count = 0;
  // The source keeps a pointer to this counter, so the counter must stay in place for as long as
  // the source can raise.
  void Attach(DuiLib::CEventSource& source) {
    source.Add(this, [this](void*) {
      ++count;
      return true;
    });
  }
};

class TabControlsTest : public controls_test::CommonControlTest {
 protected:
  // The simulated input takes screen coordinates, while the tests think in client ones. The point
  // is passed by value, so the caller's copy is unchanged.
  POINT Screen(POINT client) {
    ClientToScreen(win_->GetHWND(), &client);
    return client;
  }
};

// ---- template row ----------------------------------------------------------------------------

TEST_F(TabControlsTest, TemplateRowBuildsAsManyCardsAsFitAndReportsChanges) {
  // The card's markup travels inside an attribute, so its brackets and quotes are written as
  // entities.
  auto* row = Open<CHorizontalLayoutExUI>(
      L"<HorizontalLayoutEx name=\"c\" templatexml=\"&lt;Control bkcolor=&quot;#FF336699&quot;/&gt;\" "
      L"templateminwidth=\"240\" templatemaxwidth=\"300\"/>",
      1000, 200);
  ASSERT_NE(row, nullptr);
  // The counters are attached after the row has been built, so the first four cards are not
  // counted.
  Counter added, removed, height;
  added.Attach(row->OnTemplatesAdded);
  removed.Attach(row->OnTemplatesRemoved);
  height.Attach(row->OnHeightChanged);
  // 1000/300 + 1000/240 = 3 + 4 = 7, odd: 4 cards.
  EXPECT_EQ(row->GetTemplateCount(), 4);
  EXPECT_EQ(row->GetCount(), 4);

  Resize(1200, 200);  // 4 + 5 = 9: 5 cards
  EXPECT_EQ(row->GetTemplateCount(), 5);
  EXPECT_EQ(row->GetCount(), 5);
  // The fifth card is the new one, and its colour shows that it was built from the template.
  EXPECT_EQ(row->GetItemAt(4)->GetBkColor(), 0xFF336699u);
  EXPECT_EQ(added.count, 1);

  Resize(1000, 200);
  EXPECT_EQ(row->GetTemplateCount(), 4);
  EXPECT_EQ(row->GetCount(), 4);
  // Shrinking raises only the removed event; the added count stays at 1 from the step before.
  EXPECT_EQ(removed.count, 1);
  EXPECT_EQ(added.count, 1);

  added.count = removed.count = height.count = 0;
  // 1010/300 + 1010/240 is still 3 + 4, and the height is still 200, so the single height event
  // below must come from the second resize.
  Resize(1010, 200);  // still 4: nothing raised
  Resize(1010, 260);  // only the height changed
  EXPECT_EQ(added.count, 0);
  EXPECT_EQ(removed.count, 0);
  EXPECT_EQ(height.count, 1);
}

TEST_F(TabControlsTest, TemplateRowCountIsCappedAndZeroWidthsAreIgnored) {
  // Without the cap, 1600/300 + 1600/240 = 5 + 6 = 11 would give 6 cards.
  auto* row = Open<CHorizontalLayoutExUI>(
      L"<HorizontalLayoutEx name=\"c\" templatexml=\"&lt;Control/&gt;\" maxtemplatecount=\"3\" "
      L"templateminwidth=\"240\" templatemaxwidth=\"300\"/>",
      1600, 100);
  EXPECT_EQ(row->GetTemplateCount(), 3);
  EXPECT_EQ(row->GetCount(), 3);
  row->SetTemplateMinWidth(0);  // would divide by zero: the count stays
  // With the old minimum, 400/300 + 400/240 = 1 + 1 would give one card. A count of 3 therefore
  // shows that the calculation was skipped, not that it happened to agree.
  Resize(400, 100);
  EXPECT_EQ(row->GetTemplateCount(), 3);

  // Outside input: a one-pixel card builds no more than 64 copies, and a card holding a
  // template row of its own is refused rather than multiplied level by level.
  row = Open<CHorizontalLayoutExUI>(
      L"<HorizontalLayoutEx name=\"c\" templatexml=\"&lt;Control/&gt;\" templateminwidth=\"1\" templatemaxwidth=\"1\"/>", 1600, 100);
  // By width alone the row would want (1600 + 1600) / 2 = 1600 cards.
  EXPECT_EQ(row->GetCount(), 64);
  // The inner row's own template is escaped twice, once for each attribute it is nested in.
  row = Open<CHorizontalLayoutExUI>(
      L"<HorizontalLayoutEx name=\"c\" templateminwidth=\"100\" templatemaxwidth=\"100\" "
      L"templatexml=\"&lt;HorizontalLayoutEx templatexml=&quot;&amp;lt;Control/&amp;gt;&quot; templateminwidth=&quot;1&quot; templatemaxwidth=&quot;1&quot;/&gt;\"/>",
      400, 100);
  // The count is still worked out from the width, (4 + 4) / 2 = 4, but no child is built. The two
  // getters can therefore differ.
  EXPECT_EQ(row->GetTemplateCount(), 4);
  EXPECT_EQ(row->GetCount(), 0);
}

// ---- close tab -------------------------------------------------------------------------------

// A 120 x 30 tab whose close button is 16 x 16, 4 px left and 6 px right of padding: it is
// drawn at x 94-110, y 0-16.
constexpr const wchar_t* kTabMarkup =
    L"<HorizontalLayout height=\"30\"><CloseTab name=\"c\" width=\"120\" text=\"自选股\" tabtype=\"1\" "
    L"closebtnsize=\"16,16\" closebtnpadding=\"4,0,6,0\" textpadding=\"20,0,2,0\" "
    L"closebtnnormalimage=\"file='util/pagetag.png' source='0,0,14,14'\"/></HorizontalLayout>";

struct TabStep {
  enum Kind { kMove, kDown, kUp, kRightDown, kRightUp } kind;
  // Client coordinates, used by kMove alone. Button steps act where the last move left the
  // pointer, so a sequence has to begin with a move.
  int x, y;
  // Passed along with the simulated input event. The table uses a nonzero value for the injected
  // right click, which the tab must ignore.
  ULONG_PTR extra;
};

// One input sequence with the number of events it must raise and whether the tab ends up selected.
struct CloseTabCase {
  const char* what;
  std::vector<TabStep> steps;
  int closeClicks;
  int rightClicks;
  bool selected;
};

TEST_F(TabControlsTest, CloseTabInputTable) {
  // The point 102,8 lies on the close button, and 40,15 and 40,20 lie on the caption. A close
  // click needs both the press and the release on the button, and it leaves the tab unselected.
  const std::vector<CloseTabCase> cases = {
      {"press and release on the close button", {{TabStep::kMove, 102, 8, 0}, {TabStep::kDown, 102, 8, 0}, {TabStep::kUp, 102, 8, 0}}, 1, 0, false},
      {"press on it, move off, release", {{TabStep::kMove, 102, 8, 0}, {TabStep::kDown, 102, 8, 0}, {TabStep::kMove, 40, 20, 0}, {TabStep::kUp, 40, 20, 0}}, 0, 0, false},
      {"click on the caption", {{TabStep::kMove, 40, 15, 0}, {TabStep::kDown, 40, 15, 0}, {TabStep::kUp, 40, 15, 0}}, 0, 0, true},
      {"right click by the user", {{TabStep::kMove, 40, 15, 0}, {TabStep::kRightDown, 40, 15, 0}, {TabStep::kRightUp, 40, 15, 0}}, 0, 1, false},
      {"injected right click", {{TabStep::kMove, 40, 15, 10011}, {TabStep::kRightDown, 40, 15, 10011}, {TabStep::kRightUp, 40, 15, 10011}}, 0, 0, false},
  };
  for (const CloseTabCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Pointer and button state lives outside the window, so it is reset to keep one case from
    // leaking into the next.
    platform::input::Reset();
    auto* tab = Open<CCloseTabUI>(kTabMarkup, 300, 30);
    ASSERT_NE(tab, nullptr);
    // Declared inside the loop so that every case counts from zero.
    Counter close, right;
    close.Attach(tab->OnCloseClick);
    right.Attach(tab->OnRightClick);
    for (const TabStep& s : c.steps) {
      POINT p = Screen(POINT{s.x, s.y});
      switch (s.kind) {
        case TabStep::kMove: platform::input::Move(p.x, p.y, s.extra); break;
        case TabStep::kDown: platform::input::Down(Button::kLeft, s.extra); break;
        case TabStep::kUp: platform::input::Up(Button::kLeft, s.extra); break;
        case TabStep::kRightDown: platform::input::Down(Button::kRight, s.extra); break;
        case TabStep::kRightUp: platform::input::Up(Button::kRight, s.extra); break;
      }
      // Pumping after each step makes the window handle the steps one by one, so the tab sees the
      // press before the move away from it.
      PumpUntilIdle();
    }
    EXPECT_EQ(close.count, c.closeClicks);
    EXPECT_EQ(right.count, c.rightClicks);
    EXPECT_EQ(tab->IsSelected(), c.selected);
  }
}

TEST_F(TabControlsTest, CloseTabGeometryAndIconByType) {
  auto* tab = Open<CCloseTabUI>(kTabMarkup, 300, 30);
  // 16 + 4 + 6 more right text padding than the layout gave.
  EXPECT_EQ(tab->GetTextPadding().right, 2 + 26);
  // The left edge is the tab's width less the button and both paddings: 120 - (16 + 4 + 6) = 94.
  EXPECT_TRUE(charts_test::SameRect(tab->GetCloseBtnRect(), RECT{94, 0, 110, 16}));
  // The hot icon is the next 14 px cell of the same image, so only the source differs. The strings
  // are compared exactly, spaces included.
  const wchar_t* kHot = L"file = 'util/pagetag.png' dest = '4,4,18,18' source='14,0,28,14'";
  const wchar_t* kNormal = L"file = 'util/pagetag.png' dest = '4,4,18,18' source='0,0,14,14'";
  EXPECT_STREQ(tab->GetBkImage(), kNormal);  // from the start
  charts_test::SendMouse(tab, DuiLib::UIEVENT_MOUSEMOVE, 40, 15);
  EXPECT_STREQ(tab->GetBkImage(), kHot);
  // The event goes straight to the tab, so the result does not depend on where the real pointer
  // is.
  charts_test::SendMouse(tab, DuiLib::UIEVENT_MOUSELEAVE, 400, 15);
  EXPECT_STREQ(tab->GetBkImage(), kNormal);
  tab->Selected(true);
  EXPECT_STREQ(tab->GetBkImage(), kHot);
  charts_test::SendMouse(tab, DuiLib::UIEVENT_MOUSELEAVE, 400, 15);
  EXPECT_STREQ(tab->GetBkImage(), kHot);  // a selected tab keeps its hot icon

  // The type 2 given in the markup is reported as -1, and such a tab keeps its own image when it
  // is selected or hovered.
  auto* other = Open<CCloseTabUI>(L"<CloseTab name=\"c\" tabtype=\"2\" bkimage=\"file='mine.png'\"/>", 200, 30);
  EXPECT_EQ(other->GetTabType(), -1);
  other->Selected(true);
  charts_test::SendMouse(other, DuiLib::UIEVENT_MOUSEMOVE, 5, 5);
  EXPECT_STREQ(other->GetBkImage(), L"file='mine.png'");
}

// ---- tab strip -------------------------------------------------------------------------------

std::wstring StripMarkup(int tabs, int width = 600) {
  std::wstring m = L"<HorizontalLayout height=\"30\"><TagTabLayout name=\"c\" width=\"" + std::to_wstring(width) +
                   L"\" itemMinWidth=\"60\" showbtnnormalimage=\"file='util/pagetag.png'\">";
  for (int i = 0; i < tabs; ++i) {
    m += L"<CloseTab name=\"t" + std::to_wstring(i) + L"\" userdata=\"Page" + std::to_wstring(i) +
         L"\" group=\"tags\" width=\"100\" text=\"页面" + std::to_wstring(i) + L"\"/>";
  }
  return m + L"</TagTabLayout><Control/></HorizontalLayout>";
}

class TagStripTest : public TabControlsTest {
 protected:
  CTagTabLayoutUI* OpenStrip(int tabs, int width = 600) {
    CTagTabLayoutUI* strip = Open<CTagTabLayoutUI>(StripMarkup(tabs, width), 800, 30);
    // The show button is only taken into account after the first layout, so a second pass is
    // needed before widths and hidden tabs are final.
    Repaint(win_->GetHWND());
    return strip;
  }
  // Widths of the visible tabs, in order, and the names of the hidden ones.
  static std::vector<int> VisibleWidths(CTagTabLayoutUI* strip) {
    std::vector<int> w;
    for (int i = 0; i < strip->GetCount(); ++i)
      if (strip->GetItemAt(i)->IsVisible()) w.push_back(strip->GetItemAt(i)->GetWidth());
    return w;
  }
  // The names come in the order in which the strip keeps its hidden tabs, which is not their order
  // in the strip.
  static std::vector<std::wstring> HiddenNames(CTagTabLayoutUI* strip) {
    std::vector<std::wstring> names;
    for (DuiLib::CControlUI* c : strip->GetHiddenItems()) names.push_back(c->GetName().str());
    return names;
  }
};

TEST_F(TagStripTest, TabsShrinkToTheMinimumThenHideTheLastOnes) {
  CTagTabLayoutUI* strip = OpenStrip(10);
  // 600 / 10 is exactly the minimum of 60, so all ten still fit and the 100 px from the markup
  // gives way.
  EXPECT_EQ(VisibleWidths(strip), std::vector<int>(10, 60));
  EXPECT_FALSE(strip->IsOverflow());

  strip = OpenStrip(11);
  // The first layout has no show button yet: 600 / 60 = 10 tabs of 60, one hidden. Then 28 px
  // go to the show button: 572 / 60 = 9 tabs, 572 mod 60 = 32 > 9, so 572 / 9 = 63 each.
  EXPECT_EQ(VisibleWidths(strip), std::vector<int>(9, 63));
  // t10 was hidden by the first layout and t9 by the second, hence this order.
  EXPECT_EQ(HiddenNames(strip), (std::vector<std::wstring>{L"t10", L"t9"}));
  EXPECT_TRUE(strip->IsOverflow());
  // Further layouts must not take the button's 28 px off again or hide more tabs.
  Repaint(win_->GetHWND());
  Repaint(win_->GetHWND());
  EXPECT_EQ(VisibleWidths(strip), std::vector<int>(9, 63));
  EXPECT_EQ(HiddenNames(strip).size(), 2u);
  // The show button follows the last visible tab.
  EXPECT_EQ(strip->GetShowBtnRect().left, strip->GetItemAt(8)->GetPos().right);

  // With W mod 60 not above k the minimum holds: 568 - 28 = 540 gives 9 tabs of exactly 60.
  strip = OpenStrip(11, 568);
  EXPECT_EQ(VisibleWidths(strip), std::vector<int>(9, 60));
}

TEST_F(TagStripTest, NewTabLandsAmongTheVisibleOnes) {
  CTagTabLayoutUI* strip = OpenStrip(11);
  // The test does not delete the tab, since a duilib container deletes its children.
  auto* tab = new CCloseTabUI();
  tab->SetName(L"new");
  ASSERT_TRUE(strip->Add(tab));
  EXPECT_FALSE(strip->Add(nullptr));
  Repaint(win_->GetHWND());
  // Appended at the end, the tab would have index 11 and be hidden. Index 8 is the last of the
  // nine visible places.
  EXPECT_EQ(strip->GetItemIndex(tab), 8);
  EXPECT_TRUE(tab->IsVisible());
}

TEST_F(TagStripTest, ShowButtonReleaseRaisesOneClick) {
  CTagTabLayoutUI* strip = OpenStrip(11);
  Counter clicks;
  clicks.Attach(strip->OnShowBtnClick);
  const RECT& b = strip->GetShowBtnRect();
  ASSERT_TRUE(ClickAt(win_->GetHWND(), POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2}));
  // A full press and release must raise the event once, not once for each half.
  EXPECT_EQ(clicks.count, 1);
  ASSERT_TRUE(ClickAt(win_->GetHWND(), POINT{b.right + 40, 10}));  // past the button: nothing
  EXPECT_EQ(clicks.count, 1);
}

TEST_F(TagStripTest, HiddenTabsComeBackByIndexOrByNameAndUserData) {
  CTagTabLayoutUI* strip = OpenStrip(11);
  // The index counts within the hidden list, which holds two tabs here, t10 and t9.
  strip->ShowHiddenItemAt(-1);
  strip->ShowHiddenItemAt(5);  // out of range
  strip->ShowHiddenItem(L"T10", L"Page10");  // the name must match exactly
  // t8 is still the last visible tab, so none of the three calls above swapped anything.
  EXPECT_EQ(strip->GetItemAt(8)->GetName().str(), L"t8");

  strip->ShowHiddenItem(L"t10", L"PAGE10");  // the user data ignores case
  EXPECT_EQ(strip->GetItemAt(8)->GetName().str(), L"t10");
  EXPECT_EQ(strip->GetItemAt(10)->GetName().str(), L"t8");  // swapped with the last visible tab
  // A tab brought back is also selected, without a separate call.
  EXPECT_TRUE(static_cast<CCloseTabUI*>(strip->GetItemAt(8))->IsSelected());
  Repaint(win_->GetHWND());
  EXPECT_TRUE(strip->GetItemAt(8)->IsVisible());
  // t10 has left the list and t8 was appended behind t9.
  EXPECT_EQ(HiddenNames(strip), (std::vector<std::wstring>{L"t9", L"t8"}));

  // Removed by index, a hidden tab leaves the hidden list too (it is deleted).
  ASSERT_TRUE(strip->RemoveAt(strip->GetItemIndex(strip->GetHiddenItems()[0])));
  EXPECT_EQ(HiddenNames(strip), (std::vector<std::wstring>{L"t8"}));
  strip->ShowHiddenItem(L"t9", L"page9");  // must not touch the deleted tab
  EXPECT_EQ(strip->GetCount(), 10);
}

TEST_F(TagStripTest, DraggingSwapsTabsButNeverTheFirst) {
  CTagTabLayoutUI* strip = OpenStrip(5);
  // Hold the button on tab 3 and move: it is being dragged.
  const RECT r3 = strip->GetItemAt(3)->GetPos();
  POINT p = Screen(POINT{r3.left + 5, 10});
  platform::input::Move(p.x, p.y);
  platform::input::Down(Button::kLeft);
  p = Screen(POINT{r3.left + 8, 10});
  // Moving 3 px with the button held is enough to start the drag. DragItemTo below relies on a tab
  // being dragged.
  platform::input::Move(p.x, p.y);
  PumpUntilIdle();
  ASSERT_TRUE(static_cast<CCloseTabUI*>(strip->GetItemAt(3))->IsDragging());

  const RECT r0 = strip->GetItemAt(0)->GetPos();
  // DragItemTo is called directly and takes client coordinates. Dropping on the first tab must
  // leave the order alone.
  strip->DragItemTo(r0.left + 5, 10);
  EXPECT_EQ(strip->GetItemAt(0)->GetName().str(), L"t0");
  EXPECT_EQ(strip->GetItemAt(3)->GetName().str(), L"t3");
  const RECT r1 = strip->GetItemAt(1)->GetPos();
  strip->DragItemTo(r1.left + 5, 10);
  // The two tabs trade places and those between them do not shift: t1 goes to index 3, where t3
  // was.
  EXPECT_EQ(strip->GetItemAt(1)->GetName().str(), L"t3");
  EXPECT_EQ(strip->GetItemAt(3)->GetName().str(), L"t1");
  // Releases the held button so that the drag ends within this test.
  platform::input::Up(Button::kLeft);
  PumpUntilIdle();
}

}  // namespace
