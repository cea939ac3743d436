/*
 * Opens popup menus over a test window and drives them with simulated mouse and keyboard input.
 * Hovering an item with children opens a further menu window, and clicking a leaf closes every
 * level and sends the click to the opener's paint manager, unless the top menu overrides the
 * delivery. ContextMenuObserver counts the open levels, and a map shared between openings carries
 * the check states. Messages are pumped after input so that menu windows can open and close before
 * they are examined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

// Two leaves at the top level and one item with two children, so a test can reach a leaf at either
// depth.
const wchar_t* kMenu =
    L"<Window><Menu>"
    L"<MenuElement name=\"open\" text=\"打开\"/>"
    L"<MenuElement name=\"more\" text=\"更多\">"
    L"<MenuElement name=\"sub1\" text=\"子项一\"/><MenuElement name=\"sub2\" text=\"子项二\"/>"
    L"</MenuElement>"
    L"<MenuElement name=\"flag\" text=\"标记\"/>"
    L"</Menu></Window>";

class MenuTest : public platform::testing::UiTest {
 protected:
  HWND MenuWindowAt(POINT screen) {
    HWND h = WindowFromPoint(screen);
    return ContextMenuObserver::Get().IsMenuWindow(h) ? h : nullptr;
  }
  // Moves the router cursor onto a named element of an open menu and pumps.
  bool Hover(const wchar_t* name, POINT* center = nullptr) {
    PumpUntilIdle();
    // Walks the top-level windows from the top of the Z order and skips those that are not menus.
    // A sub-menu's item is found only while that sub-menu is open, so its parent has to be hovered
    // first.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (!ContextMenuObserver::Get().IsMenuWindow(h)) continue;
      CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h);
      CControlUI* c = pm ? pm->FindControl(name) : nullptr;
      // A name may be found through a window that does not host the control. Its rectangle would
      // then be converted with the wrong window, so the control's manager has to be this window's
      // own.
      if (!c || c->GetManager() != pm) continue;
      RECT r = c->GetPos();
      POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      // Control rectangles are relative to the client area, while the simulated mouse takes screen
      // coordinates.
      ClientToScreen(h, &pt);
      platform::input::Move(pt.x, pt.y);
      PumpUntilIdle();
      if (center) *center = pt;
      return true;
    }
    return false;
  }
};

TEST_F(MenuTest, SubMenuClickReachesTheOpenerAndClosesEveryLevel) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control name=\"c\"/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  auto* menu = new CMenuWnd();
  menu->Init(nullptr, kMenu, POINT{100, 100}, &w.pm(), nullptr, eMenuAlignment_Left | eMenuAlignment_Top);
  PumpUntilIdle();
  RECT rc{};
  GetWindowRect(menu->GetHWND(), &rc);
  EXPECT_EQ(rc.left, 100);  // 6: the point is the top-left corner
  EXPECT_EQ(rc.top, 100);
  ASSERT_TRUE(Hover(L"more"));
  // Two levels: the menu itself and the sub-menu opened by the hover.
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 2u);
  POINT sub{};
  ASSERT_TRUE(Hover(L"sub2", &sub));
  platform::input::Click(sub.x, sub.y);
  PumpUntilIdle();
  EXPECT_EQ(spy.Seen(DUI_MSGTYPE_ITEMCLICK), (std::vector<std::wstring>{L"itemclick:sub2"}));
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
}

// A menu that keeps the clicks of its items to itself.
class KeepingMenu : public CMenuWnd {
 public:
  // The vector is borrowed and has to outlive the menu, which writes to it when an item is
  // clicked.
  explicit KeepingMenu(std::vector<std::wstring>* heard) : heard_(heard) {}

 protected:
  // Records the click as "type:name" and does not call the base method, so the opener hears
  // nothing.
  void DeliverItemClick(TNotifyUI& msg) override {
    heard_->push_back(std::wstring(msg.sType.GetData()) + L":" + msg.pSender->GetName().GetData());
  }

 private:
  std::vector<std::wstring>* heard_;
};

TEST_F(MenuTest, TheTopMenuTakesTheClickOfALeafAtAnyLevelInPlaceOfTheOpener) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  // Each path lists the items to hover in order, ending with the leaf to click: one at the top
  // level and one inside the sub-menu.
  const std::vector<std::vector<const wchar_t*>> paths = {{L"open"}, {L"more", L"sub1"}};
  for (const auto& path : paths) {
    std::vector<std::wstring> heard;
    auto* menu = new KeepingMenu(&heard);
    menu->Init(nullptr, kMenu, POINT{100, 100}, &w.pm(), nullptr, 6);
    POINT pt{};
    // Each hover overwrites pt, so after the loop it holds the centre of the leaf.
    for (const wchar_t* name : path) ASSERT_TRUE(Hover(name, &pt));
    platform::input::Click(pt.x, pt.y);
    PumpUntilIdle();
    EXPECT_EQ(heard, std::vector<std::wstring>{std::wstring(L"itemclick:") + path.back()});
    EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
  }
  EXPECT_TRUE(spy.Seen(DUI_MSGTYPE_ITEMCLICK).empty());
}

// Counts its own deletions, so that a double free shows without a sanitizer as well.
class CountedMenu : public CMenuWnd {
 public:
  // The counter is borrowed, because it has to be readable after the menu is gone.
  explicit CountedMenu(int* deleted) : deleted_(deleted) {}
  ~CountedMenu() override { ++*deleted_; }

 private:
  int* deleted_;
};

TEST_F(MenuTest, ALayoutWithoutAMenuOpensNothingAndFreesTheMenuOnce) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  int deleted = 0;
  auto* menu = new CountedMenu(&deleted);
  // The layout has a label but no Menu element, so opening fails and the menu deletes itself. The
  // pointer must not be used after this call.
  menu->Init(nullptr, L"<Window><Label name=\"x\"/></Window>", POINT{100, 100}, &w.pm(), nullptr, 6);
  PumpUntilIdle();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
  // Looks for a leftover window by its class name, in case one was created without being counted
  // as open.
  EXPECT_EQ(FindWindowW(L"QrvlMenuWnd", nullptr), nullptr);
}

TEST_F(MenuTest, HoveringAnotherItemClosesTheSubMenuAndEscClosesAll) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  CStdStringPtrMap_MenuCheck checks{{L"flag", true}};
  auto* menu = new CMenuWnd();
  // With right and bottom alignment the point is the menu's bottom right corner, so the menu
  // extends up and to the left of 300,300.
  menu->Init(nullptr, kMenu, POINT{300, 300}, &w.pm(), &checks, eMenuAlignment_Right | eMenuAlignment_Bottom);
  PumpUntilIdle();
  RECT rc{};
  GetWindowRect(menu->GetHWND(), &rc);
  EXPECT_EQ(rc.right, 300);
  EXPECT_EQ(rc.bottom, 300);
  auto* flag = static_cast<CMenuElementUI*>(menu->GetPaintManager().FindControl(L"flag"));
  EXPECT_TRUE(flag->IsChecked());
  ASSERT_TRUE(Hover(L"more"));
  ASSERT_EQ(ContextMenuObserver::Get().OpenCount(), 2u);
  // Moving to a sibling closes the sub-menu but keeps the top menu, so the count falls from 2 to
  // 1.
  ASSERT_TRUE(Hover(L"open"));
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 1u);
  Key(VK_ESCAPE);
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
}

TEST_F(MenuTest, MenuIsFittedIntoTheWorkArea) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  CStdStringPtrMap_MenuCheck checks;
  auto* menu = new CMenuWnd();
  // Aligned left and top, the menu would extend right and down from this point, so it has to be
  // shifted to stay inside the work area.
  menu->Init(nullptr, kMenu, POINT{1915, 1075}, &w.pm(), &checks, 6);
  PumpUntilIdle();
  RECT rc{};
  GetWindowRect(menu->GetHWND(), &rc);
  MONITORINFO mi{};
  // GetMonitorInfoW needs the structure's size filled in before the call.
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromPoint(POINT{1915, 1075}, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_LE(rc.right, mi.rcWork.right);
  EXPECT_LE(rc.bottom, mi.rcWork.bottom);
  // An empty window would also meet the two limits above, so a real width is required.
  EXPECT_GT(rc.right - rc.left, 0);
  POINT flagPt{};
  ASSERT_TRUE(Hover(L"flag", &flagPt));
  platform::input::Click(flagPt.x, flagPt.y);
  PumpUntilIdle();
  EXPECT_TRUE(checks[L"flag"]);  // a click flips the item's check state
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
}

// Fills a sub-menu in code when it opens, as a page fills a period menu from its settings.
class PeriodFiller : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    // The notifier also hears the menu's other messages; for this one wParam carries the sub-menu
    // that has just opened.
    if (msg.sType != L"POP_CHILD_MENU") return;
    auto* sub = reinterpret_cast<CMenuWnd*>(msg.wParam);
    opened.push_back(sub);
    // Once false it stays false, so one dead window at any opening is remembered.
    alive_when_told = alive_when_told && IsWindow(sub->GetHWND());
    for (const wchar_t* name : {L"d1", L"d5", L"d15"}) {
      auto* e = new CMenuElementUI();
      e->SetName(name);
      e->SetText(name);
      sub->GetMenuUI()->Add(e);
    }
    sub->GetMenuUI()->SelectItem(1);
    // The window was sized before these items existed, so it has to be fitted again.
    sub->ResizeMenu();
  }
  std::vector<CMenuWnd*> opened;
  bool alive_when_told = true;
};

// The menu starts empty, and its Default entry gives the 30 high style that code-built items have
// to fetch for themselves.
const wchar_t* kEmptyMenu = L"<Window><Default name=\"MenuElement\" value=\"height=&quot;30&quot;\"/><Menu/></Window>";

// Builds a menu with one expandable item and one plain item. The filler is registered with the
// menu's own paint manager, where the sub-menu message is sent, and it has to outlive the menu.
CMenuWnd* BuildPeriodMenu(CPaintManagerUI* opener, CStdStringPtrMap_MenuCheck* checks, INotifyUI* filler) {
  auto* menu = new CMenuWnd();
  menu->Init(nullptr, kEmptyMenu, POINT{100, 100}, opener, checks, 6);
  CPaintManagerUI& pm = menu->GetPaintManager();
  pm.AddNotifier(filler);
  auto* period = new CMenuElementUI();
  // Items made in code get the defaults by this explicit call, which comes first so that the
  // settings below can override them.
  period->ApplyAttributeList(pm.GetDefaultAttributeList(L"MenuElement"));
  period->SetName(L"period");
  period->SetText(L"周期");
  // The item has no children yet; this attribute is what lets it open a sub-menu for the filler to
  // fill.
  period->SetAttribute(L"expland", L"true");
  auto* grid = new CMenuElementUI();
  grid->ApplyAttributeList(pm.GetDefaultAttributeList(L"MenuElement"));
  grid->SetName(L"grid");
  grid->SetText(L"网格");
  menu->GetMenuUI()->Add(period);
  menu->GetMenuUI()->Add(grid);
  menu->ResizeMenu();
  return menu;
}

TEST_F(MenuTest, CodeBuiltMenuFillsItsSubMenuWhenItOpens) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  CStdStringPtrMap_MenuCheck checks{{L"grid", true}};
  PeriodFiller filler;
  // The second opening shows that the filler is called once more and not twice, and that the check
  // from the first one was kept.
  for (int opening = 1; opening <= 2; ++opening) {
    CMenuWnd* menu = BuildPeriodMenu(&w.pm(), &checks, &filler);
    PumpUntilIdle();
    auto* grid = static_cast<CMenuElementUI*>(menu->GetPaintManager().FindControl(L"grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetPos().bottom - grid->GetPos().top, 30);  // styled by the default list
    EXPECT_TRUE(grid->IsChecked());                              // the map applies to code-built items
    ASSERT_TRUE(Hover(L"period"));
    ASSERT_EQ(filler.opened.size(), static_cast<size_t>(opening));  // exactly one per opening
    EXPECT_TRUE(filler.alive_when_told);
    CMenuWnd* sub = filler.opened.back();
    EXPECT_EQ(menu->GetSubMenu(), sub);
    EXPECT_EQ(sub->GetMenuUI()->GetCurSel(), 1);
    RECT rc{};
    GetWindowRect(sub->GetHWND(), &rc);
    RECT d15 = sub->GetPaintManager().FindControl(L"d15")->GetPos();
    EXPECT_GE(rc.bottom - rc.top, d15.bottom);  // refitted to the items added in code
    POINT pt{};
    ASSERT_TRUE(Hover(L"d5", &pt));
    platform::input::Click(pt.x, pt.y);
    PumpUntilIdle();
    // The spy gathers clicks over both openings, so the latest entry is the one to compare.
    EXPECT_EQ(spy.Seen(DUI_MSGTYPE_ITEMCLICK).back(), L"itemclick:d5");
    EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
    // The name is missing from the map at first, so the first click makes it true and the second
    // turns it back to false.
    EXPECT_EQ(checks[L"d5"], opening == 1);  // each click flips the code-built item's check
  }
}

TEST_F(MenuTest, ChecksSurviveReopeningAndRemovalRefitsTheMenu) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  CStdStringPtrMap_MenuCheck checks;
  // Each pass opens a menu, clicks one item and lets the menu close. What links the passes to the
  // third menu below is the shared checks map.
  for (const wchar_t* item : {L"sub1", L"flag"}) {
    auto* menu = new CMenuWnd();
    menu->Init(nullptr, kMenu, POINT{100, 100}, &w.pm(), &checks, 6);
    POINT pt{};
    if (std::wstring(item) == L"sub1") {
      ASSERT_TRUE(Hover(L"more"));
    }
    ASSERT_TRUE(Hover(item, &pt));
    platform::input::Click(pt.x, pt.y);
    PumpUntilIdle();
  }
  auto* menu = new CMenuWnd();
  menu->Init(nullptr, kMenu, POINT{100, 100}, &w.pm(), &checks, 6);
  PumpUntilIdle();
  CPaintManagerUI& pm = menu->GetPaintManager();
  EXPECT_TRUE(static_cast<CMenuElementUI*>(pm.FindControl(L"flag"))->IsChecked());
  ASSERT_TRUE(Hover(L"more"));
  ASSERT_NE(menu->GetSubMenu(), nullptr);
  auto* sub1 = static_cast<CMenuElementUI*>(menu->GetSubMenu()->GetPaintManager().FindControl(L"sub1"));
  ASSERT_NE(sub1, nullptr);
  EXPECT_TRUE(sub1->IsChecked());  // a sub-menu item keeps its check across openings

  RECT before{}, after{};
  GetWindowRect(menu->GetHWND(), &before);
  auto* open = static_cast<CMenuElementUI*>(pm.FindControl(L"open"));
  // The height is read before the removal, since the item should not be used after it.
  const LONG item_h = open->GetPos().bottom - open->GetPos().top;
  menu->RemoveItem(open);
  GetWindowRect(menu->GetHWND(), &after);
  // The menu loses exactly one item's height from the bottom while its top edge stays in place. No
  // pumping comes between, so the removal has to resize the window at once.
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - item_h);
  EXPECT_EQ(after.top, before.top);

  // The opener's window going away takes every menu level with it.
  ASSERT_EQ(ContextMenuObserver::Get().OpenCount(), 2u);
  // Both the menu and its sub-menu are still open here, so the count has to fall from 2 to 0.
  w.Destroy();
  PumpUntilIdle();
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
}

// A menu item that marks its selection with its check column, so the list's selected image
// would only hide the text behind it.
class PlainSelectionItem : public CMenuElementUI {
 public:
  // Draws the usual item images, with the final false leaving out the one for selection.
  void DrawItemBk(HDC hDC, const RECT& rcItem) override { DrawItemBkImages(hDC, rcItem, false); }
};

TEST_F(MenuTest, MenuItemsCanLeaveTheSelectedImageOut) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  auto* menu = new CMenuWnd();
  menu->Init(nullptr, L"<Window><Menu itemselectedimage=\"common/button_bg.png\"/></Window>", POINT{50, 50},
             &w.pm(), nullptr, 6);
  auto* plain = new CMenuElementUI();
  plain->SetName(L"plain");
  plain->SetText(L"a");
  auto* own = new PlainSelectionItem();
  own->SetName(L"own");
  own->SetText(L"b");
  menu->GetMenuUI()->Add(plain);
  menu->GetMenuUI()->Add(own);
  menu->ResizeMenu();
  PumpUntilIdle();
  // Selects a row, repaints the menu window and counts how often the selected image is drawn
  // within that row's operations.
  auto selected_images = [&](int index, const char* name) {
    menu->GetMenuUI()->SelectItem(index);
    auto ops = Repaint(menu->GetHWND());
    int n = 0;
    const platform::gdi::DrawOps in = ops.In(name);
    for (const auto& op : in.ops())
      if (op.image == "common/button_bg.png") ++n;
    return n;
  };
  // The ordinary item shows that the image is really drawn for a selection; without that, the zero
  // for the other item would prove nothing.
  EXPECT_EQ(selected_images(0, "plain"), 1);
  EXPECT_EQ(selected_images(1, "own"), 0);
  // No click closes this menu, so it is closed by hand and pumped away while the opener's window
  // still exists.
  menu->Close(IDCANCEL);
  PumpUntilIdle();
}

}  // namespace
