#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "tests/test_window.h"

using namespace DuiLib;

namespace {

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
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (!ContextMenuObserver::Get().IsMenuWindow(h)) continue;
      CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h);
      CControlUI* c = pm ? pm->FindControl(name) : nullptr;
      if (!c || c->GetManager() != pm) continue;
      RECT r = c->GetPos();
      POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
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
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 2u);
  POINT sub{};
  ASSERT_TRUE(Hover(L"sub2", &sub));
  platform::input::Click(sub.x, sub.y);
  PumpUntilIdle();
  EXPECT_EQ(spy.Seen(DUI_MSGTYPE_ITEMCLICK), (std::vector<std::wstring>{L"itemclick:sub2"}));
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
}

TEST_F(MenuTest, HoveringAnotherItemClosesTheSubMenuAndEscClosesAll) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>", 800, 600));
  w.Open(0, 0, 800, 600);
  PumpUntilIdle();
  CStdStringPtrMap_MenuCheck checks{{L"flag", true}};
  auto* menu = new CMenuWnd();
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
  menu->Init(nullptr, kMenu, POINT{1915, 1075}, &w.pm(), &checks, 6);
  PumpUntilIdle();
  RECT rc{};
  GetWindowRect(menu->GetHWND(), &rc);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromPoint(POINT{1915, 1075}, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_LE(rc.right, mi.rcWork.right);
  EXPECT_LE(rc.bottom, mi.rcWork.bottom);
  EXPECT_GT(rc.right - rc.left, 0);
  POINT flagPt{};
  ASSERT_TRUE(Hover(L"flag", &flagPt));
  platform::input::Click(flagPt.x, flagPt.y);
  PumpUntilIdle();
  EXPECT_TRUE(checks[L"flag"]);  // a click flips the item's check state
  EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
}

}  // namespace
