// The main panel's window-layout menu and group button over a multi-screen manager of the test's
// own folders.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main_window/main_panel_layout_menu.h"
#include "app/main_window/tests/main_window_fixture.h"
#include "app/shell/frames/group_setting_frame.h"
#include "shell/cc_control_menu.h"
#include "app/windows/layouts/layout_folder_listing.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "base/files/file_ops.h"
#include "ui/controls/menu_element_ex_ui.h"

namespace main_window_test {
namespace {

// Writes an empty layout called |name| into |folder|.
void WriteLayoutFile(const std::wstring& folder, const std::wstring& name, std::vector<multi_screen::WndInfo> records = {}) {
  // The folder is made first so that the file has a place to go. A failed ASSERT_TRUE leaves only
  // this helper: the test is marked as failed, but its caller runs on.
  MakeSureDirExists(folder.c_str());
  multi_screen::LayoutFromXml store;
  store.records = std::move(records);
  ASSERT_TRUE(store.Save(name, multi_screen::LayoutFilePath(folder, name)));
}

// Runs the main window against a real multi-screen manager whose folders lie under the test's
// temporary directory. The manager is created before the window opens, because the window is
// expected to be known to it from the start.
class LayoutMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
    services().panel.buriedPoint = [](const std::wstring&) {};
    services().getClientVersion = [](const HttpRequestInfo&) {};
    services().panel.saveLayoutPrompt = [this](HWND, std::wstring* name) {
      *name = promptName_;
      return promptResult_;
    };
    MultiScreenMgr::Options options;
    options.app_data_dir = Utf8ToWide(TempDir()) + L"/appdata/";
    options.system_folder = Utf8ToWide(TempDir()) + L"/system/";
    options.account_name = [] { return std::wstring(L"tester"); };
    screens_ = MultiScreenMgr::CreateInstance(options);
    ASSERT_TRUE(OpenMainWindow());
  }
  // The base tears down first, while the manager still exists; the manager goes last, in the
  // reverse of the order in SetUp.
  void TearDown() override {
    MainWindowTest::TearDown();
    MultiScreenMgr::DeleteInstance();
  }
  std::wstring SystemFolder() const { return Utf8ToWide(TempDir()) + L"/system/"; }
  // The items of the opened menu: name, text, tag, selected, separator.
  struct Item {
    std::wstring name;
    std::wstring text;
    UINT_PTR tag;
    bool selected;
    bool line;
  };
  // Keeps the opened menu in menu_ for ClickItem. A missing menu gives an empty list, and an entry
  // without the MenuElementEx interface is left out, so list positions match menu positions only
  // while nothing is skipped.
  std::vector<Item> OpenMenu() {
    menu_ = panel()->layoutMenu()->ShowLayoutMenu(Find(hwnd_, L"layoutsetbtn")->GetPos());
    std::vector<Item> items;
    if (!menu_ || !menu_->GetMenuUI()) return items;
    for (int i = 0; i < menu_->GetMenuUI()->GetCount(); ++i) {
      auto* item = static_cast<CMenuElementExUI*>(menu_->GetMenuUI()->GetItemAt(i)->GetInterface(L"MenuElementEx"));
      if (!item) continue;
      items.push_back({item->GetName().str(), item->GetText().str(), item->GetTag(), item->IsSelected(),
                       item->IsLineType()});
    }
    return items;
  }
  // Hands the menu a click notification directly, without mouse input. OpenMenu must have
  // succeeded before, and the index counts the menu's own entries, the separator included.
  void ClickItem(int index) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"itemclick";
    msg.pSender = menu_->GetMenuUI()->GetItemAt(index);
    menu_->OnItemEvent(&msg);
  }

  MultiScreenMgr* screens_ = nullptr;
  CCControlMenu* menu_ = nullptr;
  std::wstring promptName_;
  int promptResult_ = 0;
};

// This is the fixed head of the menu: saved layouts, when there are any, start at index 3.
TEST_F(LayoutMenuTest, WithoutSavedLayoutsTheMenuHoldsTheTwoCommandsAndTheSeparator) {
  const std::vector<Item> items = OpenMenu();
  ASSERT_EQ(3u, items.size());
  EXPECT_EQ(L"saveLayoutBtn", items[0].name);
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_TITLE_SAVE_LAYOUT"), items[0].text);
  EXPECT_EQ(L"manageLayoutBtn", items[1].name);
  EXPECT_TRUE(items[2].line);
  auto* save = static_cast<CMenuElementExUI*>(menu_->GetMenuUI()->GetItemAt(0));
  EXPECT_EQ(12, save->GetIconSize().cx);
  EXPECT_EQ(L"file='menu/menu_icon_save_layout.png' source='12,0,24,12'", save->GetIconHot().str());
  auto* line = static_cast<CMenuElementExUI*>(menu_->GetMenuUI()->GetItemAt(2));
  EXPECT_EQ(0xFF171717u, line->GetLineColor());
  EXPECT_EQ(1, line->GetLinePadding().left);
  EXPECT_EQ(2, line->GetLinePadding().right);
}

// The files are written before the manager is initialised and told of the login. The user's layout
// is listed first with tag 1, the system's second with tag 0; the tag equals the first value of
// the layout entry that a click selects.
TEST_F(LayoutMenuTest, LayoutsFollowTheStoreAndTheCurrentOneSwitchesAgain) {
  WriteLayoutFile(SystemFolder(), L"双屏");
  WriteLayoutFile(screens_->UserLayoutFolder(), L"看盘");
  screens_->Init();
  screens_->OnUserLoginStatusChanged(5);
  screens_->SwitchLayout(1, L"看盘");
  const std::vector<Item> items = OpenMenu();
  ASSERT_EQ(5u, items.size());
  EXPECT_EQ(L"看盘", items[3].text);
  EXPECT_EQ(1u, items[3].tag);
  EXPECT_TRUE(items[3].selected);
  EXPECT_EQ(L"双屏" + StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_SYSTEM_SUFFIX"), items[4].text);
  EXPECT_EQ(0u, items[4].tag);
  EXPECT_FALSE(items[4].selected);
  // The shown text carries the system suffix, yet the selected entry must have the bare name, so
  // the click may not take its layout name from the text.
  ClickItem(4);
  EXPECT_EQ((multi_screen::LayoutEntry{0, L"双屏"}), screens_->SelectedLayout());
  ClickItem(3);
  EXPECT_EQ((multi_screen::LayoutEntry{1, L"看盘"}), screens_->SelectedLayout());
}

// A prompt result of 0 confirms and 1 cancels; in the overwrite box 0 overwrites and 1 keeps the
// old layout. The order of the cases matters: the last one expects no box for a name the first one
// used, which also proves that the cancelled save wrote nothing.
TEST_F(LayoutMenuTest, SavingRefusesAnEmptyNameAndAsksBeforeOverwriting) {
  WriteLayoutFile(screens_->UserLayoutFolder(), L"看盘");
  screens_->OnUserLoginStatusChanged(5);
  struct Case {
    int prompt;
    std::wstring name;
    int boxAnswer;
    std::vector<std::string> boxes;
    bool saved;
  };
  const std::string emptyBox = "box " + WideToUtf8(StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_NAME_EMPTY"));
  const std::string existBox = "box " + WideToUtf8(StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_EXIST"));
  const Case cases[] = {
      {1, L"新布局", 0, {}, false},  // the prompt cancelled
      {0, L"", 0, {emptyBox}, false},
      {0, L"看盘", 1, {existBox}, false},  // exists, the user keeps the old one
      {0, L"看盘", 0, {existBox}, true},   // exists, overwritten
      {0, L"新布局", 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    // Every case starts from the system's default layout, so the user layout can be the selected
    // one afterwards only if this save succeeded and selected it.
    screens_->SwitchLayout(0, multi_screen::kDefaultLayoutName);
    heard_.calls.clear();
    promptResult_ = c.prompt;
    promptName_ = c.name;
    boxAnswer_ = c.boxAnswer;
    EXPECT_EQ(c.saved, panel()->layoutMenu()->SaveLayout());
    // The whole record of calls is compared, so an extra box or one in the wrong order fails too.
    EXPECT_EQ(c.boxes, heard_.calls);
    EXPECT_EQ(c.saved, screens_->SelectedLayout() == (multi_screen::LayoutEntry{1, c.name}));
  }
  EXPECT_TRUE(screens_->HasLayoutName(L"新布局"));
  // The menu's command goes through the panel's own notification.
  promptName_ = L"从菜单";
  OpenMenu();
  // Entry 0 is the save command. The prompt still answers 0 from the last case, and the wait is
  // needed because the save may come only after the click has returned.
  ClickItem(0);
  EXPECT_TRUE(RunUntil([&] { return screens_->HasLayoutName(L"从菜单"); }));
}

// Both buttons stay hidden until the window has a record. Switching to a layout that holds one
// shows them, and sets the group and maximises the window as well.
TEST_F(LayoutMenuTest, TheButtonsShowWhenTheManagerHandsTheWindowItsRecord) {
  auto* layoutButton = Find(hwnd_, L"layoutsetbtn");
  auto* groupButton = Find<DuiLib::CButtonUI>(hwnd_, L"groupbtn");
  ASSERT_NE(nullptr, layoutButton);
  ASSERT_NE(nullptr, groupButton);
  EXPECT_FALSE(layoutButton->IsVisible());
  EXPECT_FALSE(groupButton->IsVisible());
  // The cast takes the frame's IMainWindow part, which is the pointer the manager holds.
  EXPECT_EQ(static_cast<multi_screen::IMainWindow*>(frame_), screens_->main_window());

  multi_screen::WndInfo main = multi_screen::WndInfo::New();
  main.group = 4;
  main.screen = 1;
  WriteLayoutFile(SystemFolder(), multi_screen::kDefaultLayoutName, {main});
  screens_->SwitchLayout(0, multi_screen::kDefaultLayoutName);
  PumpUntilIdle();
  EXPECT_TRUE(layoutButton->IsVisible());
  EXPECT_TRUE(groupButton->IsVisible());
  EXPECT_EQ(4, panel()->GetGroup());
  EXPECT_EQ(4, screens_->GetGroupOfWindow(hwnd_));
  // The group number picks the image file, so group 4 gives wnd_group_4.png.
  EXPECT_EQ(L"file='util/wnd_group_4.png' source='0,0,30,25'", std::wstring(groupButton->GetNormalImage()));
  EXPECT_EQ(multi_screen::kDefaultLayoutName, panel()->GetWndInfo().layout_name);
  EXPECT_TRUE(IsZoomed(hwnd_));
  EXPECT_FALSE(Find(hwnd_, L"maxbtn")->IsVisible());
  EXPECT_TRUE(Find(hwnd_, L"restorebtn")->IsVisible());

  // A main window opened while the current layout has a main-window record gets it at once.
  DestroyWindow(hwnd_);
  DropQuit();
  // No layout is switched this time: the manager outlived the first window and still holds the
  // current layout with its record.
  ASSERT_TRUE(OpenMainWindow());
  EXPECT_TRUE(Find(hwnd_, L"layoutsetbtn")->IsVisible());
  EXPECT_TRUE(Find(hwnd_, L"groupbtn")->IsVisible());
  EXPECT_EQ(4, screens_->GetGroupOfWindow(hwnd_));
}

// The loop ends with group 7, and the manager, the panel and the chooser must all report that last
// value.
TEST_F(LayoutMenuTest, GroupImagesAndTheChooserUnderTheButton) {
  auto* button = Find<DuiLib::CButtonUI>(hwnd_, L"groupbtn");
  ASSERT_NE(nullptr, button);
  for (int group : {0, 7}) {
    ASSERT_TRUE(panel()->layoutMenu()->SetGroup(group));
    const std::wstring file = L"file='util/wnd_group_" + std::to_wstring(group) + L".png'";
    EXPECT_EQ(file + L" source='0,0,30,25'", std::wstring(button->GetNormalImage()));
  }
  EXPECT_EQ(7, screens_->GetGroupOfWindow(hwnd_));
  EXPECT_EQ(7, panel()->GetGroup());

  const RECT rc{300, 5, 340, 30};
  GroupSettingFrame* chooser = panel()->layoutMenu()->ShowGroupChooser(rc);
  ASSERT_NE(nullptr, chooser);
  EXPECT_EQ(7, chooser->group());
  // The chooser is 280 wide and lines up its right edge with the button's: 340 - 280 gives x = 60,
  // and its top is the button's bottom, 30. The point is converted because GetWindowRect answers
  // in screen coordinates.
  POINT corner{rc.right - 280, rc.bottom};
  ClientToScreen(hwnd_, &corner);
  RECT at{};
  GetWindowRect(chooser->GetHWND(), &at);
  EXPECT_EQ(corner.x, at.left);
  EXPECT_EQ(corner.y, at.top);
  EXPECT_EQ(280, at.right - at.left);
  EXPECT_EQ(75, at.bottom - at.top);
  EXPECT_TRUE(IsWindowVisible(chooser->GetHWND()));
  // The chooser is closed and its remaining messages are handled here, before the fixture tears
  // down the main window's surroundings.
  DestroyWindow(chooser->GetHWND());
  PumpUntilIdle();
}

}  // namespace
}  // namespace main_window_test
