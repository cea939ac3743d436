// The main panel's window-layout menu and group button over a fake multi-screen manager.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main_window/main_panel_layout_menu.h"
#include "app/main_window/tests/main_window_fixture.h"
#include "app/shell/frames/group_setting_frame.h"
#include "app/shell/pagetag/cc_control_menu.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "ui/controls/menu_element_ex_ui.h"

namespace main_window_test {
namespace {

class FakeMultiScreenMgr : public MultiScreenMgr {
 public:
  bool SetWindowGroup(int32_t group, multi_screen::IGroupHanlder*) override {
    calls.push_back("group " + std::to_string(group));
    return true;
  }
  void SaveLayout(const std::wstring& name) override { calls.push_back("save " + WideToUtf8(name)); }
  bool HasLayoutName(const std::wstring& name) const override {
    for (const auto& entry : layouts) {
      if (entry.name == name) return true;
    }
    return false;
  }
  void SwitchLayout(int32_t kind, const std::wstring& name) override {
    calls.push_back("switch " + std::to_string(kind) + " " + WideToUtf8(name));
  }
  std::vector<multi_screen::LayoutEntry> Layouts() const override { return layouts; }
  multi_screen::LayoutEntry SelectedLayout() const override { return selected; }

  std::vector<multi_screen::LayoutEntry> layouts;
  multi_screen::LayoutEntry selected;
  std::vector<std::string> calls;
};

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
    MultiScreenMgr::SetInstance(&screens_);
    ASSERT_TRUE(OpenMainWindow());
  }
  void TearDown() override {
    MultiScreenMgr::SetInstance(nullptr);
    MainWindowTest::TearDown();
  }
  // The items of the opened menu: name, text, tag, selected, separator.
  struct Item {
    std::wstring name;
    std::wstring text;
    UINT_PTR tag;
    bool selected;
    bool line;
  };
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
  void ClickItem(int index) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"itemclick";
    msg.pSender = menu_->GetMenuUI()->GetItemAt(index);
    menu_->OnItemEvent(&msg);
  }

  FakeMultiScreenMgr screens_;
  CCControlMenu* menu_ = nullptr;
  std::wstring promptName_;
  int promptResult_ = 0;
};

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

TEST_F(LayoutMenuTest, LayoutsFollowTheStoreAndTheCurrentOneSwitchesAgain) {
  screens_.layouts = {{0, L"双屏"}, {1, L"看盘"}, {1, L"复盘"}};
  screens_.selected = {1, L"看盘"};
  const std::vector<Item> items = OpenMenu();
  ASSERT_EQ(6u, items.size());
  EXPECT_EQ(L"双屏" + StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_SYSTEM_SUFFIX"), items[3].text);
  EXPECT_EQ(0u, items[3].tag);
  EXPECT_EQ(L"看盘", items[4].text);
  EXPECT_EQ(1u, items[4].tag);
  EXPECT_FALSE(items[3].selected);
  EXPECT_TRUE(items[4].selected);
  EXPECT_FALSE(items[5].selected);
  ClickItem(4);
  ClickItem(3);
  EXPECT_EQ((std::vector<std::string>{"switch 1 看盘", "switch 0 双屏"}), screens_.calls);
}

TEST_F(LayoutMenuTest, SavingRefusesAnEmptyNameAndAsksBeforeOverwriting) {
  screens_.layouts = {{1, L"看盘"}};
  struct Case {
    int prompt;
    std::wstring name;
    int boxAnswer;
    std::vector<std::string> boxes;
    std::vector<std::string> calls;
  };
  const std::string emptyBox = "box " + WideToUtf8(StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_NAME_EMPTY"));
  const std::string existBox = "box " + WideToUtf8(StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_EXIST"));
  const Case cases[] = {
      {1, L"新布局", 0, {}, {}},                   // the prompt cancelled
      {0, L"", 0, {emptyBox}, {}},
      {0, L"看盘", 1, {existBox}, {}},             // exists, the user keeps the old one
      {0, L"看盘", 0, {existBox}, {"save 看盘"}},  // exists, overwritten
      {0, L"新布局", 0, {}, {"save 新布局"}},
  };
  for (const Case& c : cases) {
    heard_.calls.clear();
    screens_.calls.clear();
    promptResult_ = c.prompt;
    promptName_ = c.name;
    boxAnswer_ = c.boxAnswer;
    panel()->layoutMenu()->SaveLayout();
    EXPECT_EQ(c.boxes, heard_.calls) << WideToUtf8(c.name);
    EXPECT_EQ(c.calls, screens_.calls) << WideToUtf8(c.name);
  }
  // The menu's command goes through the panel's own notification.
  promptName_ = L"从菜单";
  screens_.calls.clear();
  OpenMenu();
  ClickItem(0);
  EXPECT_TRUE(RunUntil([&] { return !screens_.calls.empty(); }));
  EXPECT_EQ(std::vector<std::string>{"save 从菜单"}, screens_.calls);
}

TEST_F(LayoutMenuTest, GroupImagesAndTheChooserUnderTheButton) {
  auto* button = Find<DuiLib::CButtonUI>(hwnd_, L"groupbtn");
  ASSERT_NE(nullptr, button);
  for (int group : {0, 7}) {
    ASSERT_TRUE(panel()->layoutMenu()->SetGroup(group));
    const std::wstring file = L"file='util/wnd_group_" + std::to_wstring(group) + L".png'";
    EXPECT_EQ(file + L" source='0,0,30,25'", std::wstring(button->GetNormalImage()));
  }
  EXPECT_EQ((std::vector<std::string>{"group 0", "group 7"}), screens_.calls);
  MultiScreenMgr::SetInstance(nullptr);
  EXPECT_FALSE(panel()->layoutMenu()->SetGroup(3)) << "no manager: nothing changes";
  EXPECT_EQ(7, panel()->layoutMenu()->group());
  MultiScreenMgr::SetInstance(&screens_);

  const RECT rc{300, 5, 340, 30};
  GroupSettingFrame* chooser = panel()->layoutMenu()->ShowGroupChooser(rc);
  ASSERT_NE(nullptr, chooser);
  EXPECT_EQ(7, chooser->group());
  POINT corner{rc.right - 280, rc.bottom};
  ClientToScreen(hwnd_, &corner);
  RECT at{};
  GetWindowRect(chooser->GetHWND(), &at);
  EXPECT_EQ(corner.x, at.left);
  EXPECT_EQ(corner.y, at.top);
  EXPECT_EQ(280, at.right - at.left);
  EXPECT_EQ(75, at.bottom - at.top);
  EXPECT_TRUE(IsWindowVisible(chooser->GetHWND()));
  DestroyWindow(chooser->GetHWND());
  PumpUntilIdle();
}

}  // namespace
}  // namespace main_window_test
