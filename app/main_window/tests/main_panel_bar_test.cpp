// The main panel's bar as a user meets it: every item of the top bar's drop-down menus opens a
// tag that carries the item's own name, the caption keeps its right side whole at narrow widths
// with the rest under "更多", and a strip of many tags stays readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window/tests/main_window_fixture.h"
#include "shell/command_permissions.h"
#include "app/shell/page_controller/page_type_table.h"
#include "app/shell/pagetag/page_tag.h"
#include "panels/market/custom_menu_wnd.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace main_window_test {
namespace {

class MenuTagNamesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
  }
  std::wstring CurrentTagTitle() {
    auto* strip = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
    if (!strip) return L"(no strip)";
    const int current = pagetag::PageItemBase::CurrentIndex(strip);
    if (current < 0) return L"(no tag)";
    return strip->GetItemAt(current)->GetText().str();
  }
};

// Items whose tag is not named after the item: the indicator items put their indicator on the
// stock detail (titled by the stock), the advisers' items open the message centre, and the
// item of the menu that no button drops down is known to no dispatcher and opens nothing.
struct OtherTag {
  const wchar_t* item;
  std::wstring title;
};

TEST_F(MenuTagNamesTest, EveryMenuItemOpensATagWithItsOwnName) {
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  std::wstring messageCentre;
  ASSERT_TRUE(GetPageTitle(44, messageCentre));
  std::wstring home;
  ASSERT_TRUE(GetPageTitle(1, home));
  const std::wstring stock = L"平安银行";
  const OtherTag others[] = {
      {L"menu_zb_1", stock},  {L"menu_zb_2", stock},  {L"menu_zb_3", stock},
      {L"menu_zb_19", stock}, {L"menu_zb_22", stock}, {L"menu_zb_18", stock},
      {L"menu_cpjc_zstg", messageCentre}, {L"menu_zzzx_zstg", messageCentre},
      {L"menu_gsgc_zjxg", home},
  };
  std::string wrong;
  std::vector<std::wstring> walked;
  for (int kind = 0; kind <= 12; ++kind) {
    CCustomMenuWnd* menu = panel()->ShowDropDownMenu(kind, Find(hwnd_, L"home_btn")->GetPos());
    ASSERT_NE(menu, nullptr) << kind;
    // What the user sees in the menu; the items its kind hides are left out.
    std::vector<std::pair<std::wstring, std::wstring>> shown;
    DuiLib::CMenuUI* root = menu->GetMenuUI();
    for (int i = 0; i < root->GetCount(); ++i)
      shown.emplace_back(root->GetItemAt(i)->GetName().str(), root->GetItemAt(i)->GetText().str());
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    for (const auto& [name, text] : shown) {
      std::wstring expected = text;
      for (const OtherTag& other : others) {
        if (name == other.item) expected = other.title;
      }
      panel()->NavigateTo(1);
      Settle();
      panel()->OnMenuItem(name, text);
      Settle();
      walked.push_back(name);
      const std::wstring title = CurrentTagTitle();
      if (title != expected) wrong += WideToUtf8(name + L" '" + text + L"' opened '" + title + L"'\n");
    }
  }
  EXPECT_EQ(wrong, "");
  // The items the user met with a neighbour's name, among them.
  for (const wchar_t* item : {L"menu_hsph_cyb", L"menu_hsph_kcb", L"menu_hsph_bjs", L"menu_bkph_bkph", L"menu_aizx_stvn"})
    EXPECT_NE(std::find(walked.begin(), walked.end(), item), walked.end()) << WideToUtf8(item);
}

}  // namespace
}  // namespace main_window_test

namespace main_window_test {
namespace {

// The caption at the widths users have: the window buttons and the user area stay whole, and
// what does not fit is offered by "更多", whose items act as their buttons.
TEST_F(MenuTagNamesTest, NarrowWindowsKeepTheRightSideWholeAndOfferTheRestUnderMore) {
  SetCommandPermissions({{1, L"ZJLX", L"资金流向"}, {2, L"QVJF", L"量化解盘"}});
  ASSERT_TRUE(OpenMainWindow());
  struct Case {
    int width;
    bool overflows;
  };
  for (const Case c : {Case{1024, true}, Case{1366, true}, Case{1920, false}}) {
    SCOPED_TRACE(c.width);
    SetWindowPos(hwnd_, nullptr, 0, 0, c.width, 768, SWP_NOZORDER | SWP_NOMOVE);
    SendMessageW(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, 768));
    PumpUntilIdle();
    RECT client{};
    GetClientRect(hwnd_, &client);
    for (const wchar_t* name : {L"closebtn", L"maxbtn", L"minbtn", L"mini_wnd_btn", L"hdkt_btn", L"user_menu_btn"}) {
      DuiLib::CControlUI* button = Find(hwnd_, name);
      ASSERT_NE(button, nullptr);
      const RECT rc = button->GetPos();
      EXPECT_LE(rc.right, client.right) << WideToUtf8(name) << " is cut off";
      EXPECT_EQ(rc.right - rc.left, button->GetFixedWidth()) << WideToUtf8(name) << " is squeezed";
    }
    SavePng(hwnd_, "caption_" + std::to_string(c.width));
    EXPECT_EQ(c.overflows, Find(hwnd_, L"morebtn")->IsVisible());
    EXPECT_EQ(c.overflows, !panel()->captionOverflow().empty());
    EXPECT_TRUE(Find(hwnd_, L"home_btn")->IsVisible());
    if (!c.overflows) {
      EXPECT_TRUE(Find(hwnd_, L"xxyd_btn")->IsVisible());
      continue;
    }
    // The menu lists exactly the buttons that left the bar.
    ASSERT_TRUE(Click(hwnd_, L"morebtn"));
    EXPECT_NE(FindWindowW(L"QrvlMenuWnd", nullptr), nullptr) << "the button drops its menu";
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    CCustomMenuWnd* menu = panel()->ShowMoreMenu(Find(hwnd_, L"morebtn")->GetPos());
    ASSERT_NE(menu, nullptr);
    const HWND menuWnd = menu->GetHWND();
    std::vector<std::wstring> listed;
    for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i)
      listed.push_back(menu->GetMenuUI()->GetItemAt(i)->GetName().str().substr(5));
    if (c.width == 1024) SavePng(menuWnd, "caption_more_menu_1024");
    EXPECT_EQ(listed, panel()->captionOverflow());
    for (const std::wstring& name : panel()->captionOverflow())
      EXPECT_FALSE(Find(hwnd_, name.c_str())->IsVisible()) << WideToUtf8(name);
    RECT rc{};
    GetWindowRect(menuWnd, &rc);
    EXPECT_GT(rc.right - rc.left, 40) << "an empty sliver of a menu";
    // Its items act as their buttons: a page button opens its page, a menu button drops its
    // menu (under "更多", where the user is).
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    const auto& overflow = panel()->captionOverflow();
    if (std::find(overflow.begin(), overflow.end(), L"main_global") != overflow.end()) {
      panel()->OnMenuItem(L"more_main_global", L"");
      PumpUntilIdle();
      EXPECT_EQ(14, CurrentPage());
    }
    if (std::find(overflow.begin(), overflow.end(), L"cpjc_btn") != overflow.end()) {
      panel()->OnMenuItem(L"more_cpjc_btn", L"");
      PumpUntilIdle();
      HWND dropped = FindWindowW(L"QrvlMenuWnd", nullptr);
      ASSERT_NE(dropped, nullptr);
      EXPECT_NE(DuiLib::CPaintManagerUI::FromWindow(dropped)->FindControl(L"menu_cpjc_cbjj"), nullptr);
      DuiLib::ContextMenuObserver::Get().CloseAll();
      PumpUntilIdle();
    }
  }
  ClearCommandPermissions();
}

}  // namespace
}  // namespace main_window_test

namespace main_window_test {
namespace {

// Forty open tags: the visible ones keep a readable width, the rest wait behind the show
// button, which lies inside the window where the user can reach it.
TEST_F(MenuTagNamesTest, FortyTagsStayReadableAndTheRestAreReachable) {
  ASSERT_TRUE(OpenMainWindow());
  SetWindowPos(hwnd_, nullptr, 0, 0, 1366, 768, SWP_NOZORDER | SWP_NOMOVE);
  SendMessageW(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1366, 768));
  PumpUntilIdle();
  auto* strip = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
  ASSERT_NE(strip, nullptr);
  for (uint16_t type = 15; strip->GetCount() < 40 && type <= 91; ++type) {
    panel()->NavigateTo(type);
    PumpUntilIdle();
  }
  ASSERT_EQ(strip->GetCount(), 40);
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
  PumpUntilIdle();
  SavePng(hwnd_, "tag_strip_40");
  RECT client{};
  GetClientRect(hwnd_, &client);
  ASSERT_TRUE(strip->IsOverflow());
  EXPECT_GE(strip->GetTabWidth(), 112);
  EXPECT_FALSE(strip->GetHiddenItems().empty());
  int shown = 0;
  for (int i = 0; i < strip->GetCount(); ++i) {
    DuiLib::CControlUI* tab = strip->GetItemAt(i);
    if (!tab->IsVisible()) continue;
    ++shown;
    const RECT rc = tab->GetPos();
    EXPECT_GE(rc.right - rc.left, 112) << i << " is a stub";
    EXPECT_LE(rc.right, client.right) << i << " runs off the window";
  }
  EXPECT_EQ(shown + static_cast<int>(strip->GetHiddenItems().size()), 40);
  const RECT button = strip->GetShowBtnRect();
  EXPECT_GT(button.right, button.left);
  EXPECT_LE(button.right, client.right) << "the show button lies outside the window";
  // A click on it lists the hidden tags.
  const LPARAM at = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(hwnd_, WM_LBUTTONUP, 0, at);
  PumpUntilIdle();
  HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(menu, nullptr) << "the show button does nothing";
  SavePng(menu, "tag_strip_40_hidden_menu");
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();
}

}  // namespace
}  // namespace main_window_test
