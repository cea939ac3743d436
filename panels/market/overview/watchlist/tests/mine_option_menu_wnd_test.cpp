// The group tab's menu opened over the watch-list board: which items its permissions keep, a
// click reaching the board's paint manager under the stamped name, and the menu freeing itself.
#include "panels/market/overview/watchlist/mine_option_menu_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/overview/watchlist/tests/watchlist_page_fixture.h"
#include "platform/input.h"
#include "platform/testing/ui_test.h"

namespace watchlist_test {
namespace {

constexpr const wchar_t* kLayout = L"menu_layout/menu_zxg_groupoption.xml";

// Opens the menu against the paint manager of a real board. The tests create each menu with new
// and do not delete it, since it frees itself on closing.
class MineOptionMenuTest : public WatchListPageFixture {
 protected:
  // Gives null when no board came up, which both tests assert on before they make a menu.
  DuiLib::CPaintManagerUI* BoardManager() {
    SetPlates({{0, {}}, {1, {}}});
    OpenWatchList();
    return Board() ? Board()->GetManager() : nullptr;
  }
  // Keeps the menu's own order, so comparing the result checks the order of the items as well as
  // their presence.
  static std::vector<std::wstring> Items(CMineOptionMenuWnd* menu) {
    std::vector<std::wstring> names;
    DuiLib::CMenuUI* root = menu->GetMenuUI();
    for (int i = 0; root && i < root->GetCount(); ++i) names.push_back(root->GetItemAt(i)->GetName().GetData());
    return names;
  }
  // The pump lets the closing run its course, so a menu is gone before the next one opens or the
  // final count is checked.
  void CloseMenus() {
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
  }
};

TEST_F(MineOptionMenuTest, ThePermissionsDecideTheItemsThatStay) {
  DuiLib::CPaintManagerUI* pm = BoardManager();
  ASSERT_NE(pm, nullptr);
  struct Case {
    bool edit;
    bool add;
    std::vector<std::wstring> items;
  };
  const Case cases[] = {
      {true, false, {L"menu_group_rename", L"menu_group_delete"}},  // as the board opens it
      {false, false, {}},
      {false, true, {L"menu_group_add"}},
      {true, true, {L"menu_group_add", L"menu_group_rename", L"menu_group_delete"}},
  };
  for (const Case& c : cases) {
    auto* menu = new CMineOptionMenuWnd();
    // Both permissions are set before Init, so they are in place when AdaptItems reads them.
    menu->SetAllowEdit(c.edit);
    menu->SetAllowAdd(c.add);
    menu->Init(nullptr, kLayout, POINT{100, 100}, pm);
    PumpUntilIdle();
    // Read before CloseMenus: after it the menu has deleted itself and the pointer is dead.
    EXPECT_EQ(Items(menu), c.items) << "edit " << c.edit << " add " << c.add;
    CloseMenus();
  }
}

TEST_F(MineOptionMenuTest, AClickReachesTheBoardUnderItsNameAndTheMenuFreesItselfOnce) {
  DuiLib::CPaintManagerUI* pm = BoardManager();
  ASSERT_NE(pm, nullptr);
  auto* menu = new CMineOptionMenuWnd();
  menu->SetName(L"watch_board");
  menu->SetAllowEdit(true);
  // Holds bare addresses. The menu is freed by the time they are checked, so they are compared and
  // not followed.
  std::vector<void*> destroyed;
  menu->OnDestroy().Add(this, [&destroyed](void* param) {
    destroyed.push_back(param);
    return true;
  });
  menu->Init(nullptr, kLayout, POINT{100, 100}, pm);
  PumpUntilIdle();
  DuiLib::CControlUI* rename = menu->GetPaintManager().FindControl(L"menu_group_rename");
  ASSERT_NE(rename, nullptr);
  const RECT r = rename->GetPos();
  // The middle of the item in client coordinates, turned into screen coordinates for the simulated
  // mouse.
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(menu->GetHWND(), &p);
  platform::testing::NotifySpy spy(pm);
  platform::input::Move(p.x, p.y);
  platform::input::Click(p.x, p.y);
  PumpUntilIdle();
  std::vector<std::wstring> clicks;
  for (const auto& entry : spy.entries()) {
    // Joins the clicked item and the name stamped by SetName, so one string proves both:
    // "menu_group_rename@watch_board".
    if (entry.type == L"itemclick") clicks.push_back(entry.sender + L"@" + entry.virtual_wnd);
  }
  EXPECT_EQ(clicks, std::vector<std::wstring>{L"menu_group_rename@watch_board"});
  // The click closed the menu; it told of its end with itself, and only once.
  EXPECT_EQ(destroyed, std::vector<void*>{menu});
  // A second round of closing must find nothing left to end, so the count stays at one.
  CloseMenus();
  EXPECT_EQ(destroyed.size(), 1u);
}

}  // namespace
}  // namespace watchlist_test
