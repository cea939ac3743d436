// The main panel's user menu and what its items lead to: the menu under its button, the
// account manager whose removals restart the program, and the detail panels' indicator lists
// saved as the user's defaults.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/main_window/tests/main_window_fixture.h"
#include "shell/accounts_changed.h"
#include "shell/tests/test_frame.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"

namespace main_window_test {
namespace {

// Opens the main window through the shared fixture and follows what the user menu and the
// indicator saving lead to. Each test replaces the services it cares about before OpenMainWindow:
// the maker of the account manager frame, or the creator of detail panels and the saver of their
// lists. Those replacements capture the test's local variables by reference, so the test steers
// them and reads their results after the window is open. Actions that reach the fixture's fakes
// are counted in heard_.
class UserMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
  }
};

TEST_F(UserMenuTest, TheUserMenuOpensUnderItsButtonAndItsItemsReachThePanel) {
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  DuiLib::CControlUI* button = Find(hwnd_, L"user_menu_btn");
  ASSERT_NE(nullptr, button);
  ASSERT_TRUE(Click(hwnd_, L"user_menu_btn"));
  // The menu is a top-level window of its own, so it is found by class name and not among the main
  // window's controls.
  HWND menuWnd = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menuWnd);
  for (const wchar_t* item : {L"userinfoBtn", L"switchUserBtn", L"AccountManagerBtn", L"sysSetBtn", L"exitBtn"})
    EXPECT_NE(nullptr, Find(menuWnd, item)) << WideToUtf8(item);
  RECT menu{};
  GetWindowRect(menuWnd, &menu);
  const RECT b = button->GetPos();
  POINT bottomRight{b.right, b.bottom};
  // The button's position is relative to the main window, while the menu's rectangle is in screen
  // coordinates.
  ClientToScreen(hwnd_, &bottomRight);
  EXPECT_EQ(bottomRight.x, menu.right) << "right-aligned with its button";
  EXPECT_EQ(bottomRight.y, menu.top);
  SavePng(menuWnd, "user_menu");
  ASSERT_TRUE(Click(menuWnd, L"userinfoBtn"));
  Settle();
  EXPECT_EQ(1, heard_.count("frame showUserInfo"));
}

// The account manager: it ends its modal run with |result| and says whether it removed one.
class FakeAccountManager : public shell_test::MarkupFrame, public IAccountsChanged {
 public:
  // The empty layout is enough, because the frame closes before anyone can use it.
  FakeAccountManager(UINT result, bool changed)
      : MarkupFrame(L"<Window size=\"200,100\"><VerticalLayout/></Window>"), result_(result), changed_(changed) {}
  void* GetInterface(const wchar_t* name) override {
    // The cast to IAccountsChanged* must come before the conversion to void*: with two base
    // classes that part of the object has an address of its own, and a plain this would point the
    // caller at the wrong one.
    if (name && std::wstring(name) == kAccountsChangedInterface) return static_cast<IAccountsChanged*>(this);
    return MarkupFrame::GetInterface(name);
  }
  bool AccountsChanged() const override { return changed_; }
  // Closing during initialisation ends the modal run at once with the chosen result, so the test
  // needs no user input.
  void InitWindow() override { Close(result_); }

 private:
  UINT result_;
  bool changed_;
};

TEST_F(UserMenuTest, AccountManagerRestartsWithANewUserFileOnlyWhenAnAccountWasRemoved) {
  struct Case {
    UINT result;
    bool changed;
    bool restarts;
  };
  // A restart needs both a result of 1 and a removed account; the second and third cases each take
  // one of the two away.
  const Case cases[] = {{1, true, true}, {1, false, false}, {0, true, false}};
  // With runFrame cleared, the panel runs the frame from makeFrame itself, which gives the check
  // that the window is enabled again its meaning.
  services_.panel.runFrame = nullptr;
  // While this is null, makeFrame returns no frame, so nothing is made as the window opens.
  const Case* current = nullptr;
  services_.panel.makeFrame = [&](const std::wstring& name) -> std::unique_ptr<duilib_base::FrameBase> {
    if (name != L"ManagerAccountFrame" || !current) return nullptr;
    return std::make_unique<FakeAccountManager>(current->result, current->changed);
  };
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  UserDataMgr& users = UserDataMgr::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.result) + (c.changed ? " changed" : " unchanged"));
    current = &c;
    users.Save();
    // The flag is cleared after the save, so a true value afterwards can only come from this case.
    users.file_deleted = false;
    // heard_ keeps counting across the cases, so each one is compared with the count just before
    // it: the first goes from 0 to 1 and the other two must leave it at 1.
    const int relaunches = heard_.count("relaunch 00");
    panel()->OnMenuItem(L"AccountManagerBtn", L"");
    Settle();
    EXPECT_EQ(c.restarts, users.file_deleted);
    EXPECT_EQ(relaunches + (c.restarts ? 1 : 0), heard_.count("relaunch 00"));
    EXPECT_TRUE(IsWindowEnabled(hwnd_)) << "the modal run ended";
  }
}

// A detail panel whose chart shows the indicators it was given.
class ChartPanel : public SingleDetailPanelBase, public IDetailKLineChart {
 public:
  ChartPanel(DuiLib::CPaintManagerUI* manager, std::vector<std::wstring> names)
      : SingleDetailPanelBase(manager), names_(std::move(names)) {}
  // The panel serves as its own chart, so the names given to the constructor are the ones the
  // saving code reads.
  IDetailKLineChart* GetKLineChart() override { return this; }
  uint16_t GetPeriod() override { return 0; }
  void AddZB(const std::wstring&) override {}
  int32_t FindRegionOfZB(const std::wstring& name) override {
    // An indicator's place in the list stands for its region, and -1 means it is not shown.
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int32_t>(it - names_.begin());
  }
  bool DelRegion(int32_t) override { return false; }
  void OnZBChanged(int32_t) override {}
  std::vector<std::wstring> GetZBNames() const override { return names_; }

 private:
  std::vector<std::wstring> names_;
};

TEST_F(UserMenuTest, DetailPanelsSaveTheirChartsIndicatorsAsTheUsersDefaults) {
  // Each kind has a different list, so a list saved under the wrong kind would be noticed.
  const std::map<int32_t, std::vector<std::wstring>> shown = {
      {kDetailSingleStock, {L"MA", L"VOL", L"MACD"}}, {kDetailBlock, {L"VOL"}}, {kDetailIndex, {L"MA", L"KDJ"}}};
  services_.panel.controller.detailPanelCreator = [&](int32_t kind, const DetailPanelOwners& owners,
                                                      DuiLib::CNotifyPump*) -> SingleDetailPanelBase* {
    // at() throws for a kind without an entry, so an unexpected kind cannot pass quietly.
    auto* made = new ChartPanel(owners.layout->GetManager(), shown.at(kind));
    // Adding the panel hands it to the layout, which deletes its children; the returned pointer
    // must not be deleted by the caller.
    owners.layout->Add(made);
    return made;
  };
  std::vector<std::string> saved;
  services_.panel.controller.saveIndicatorList = [&](int32_t kind, const std::wstring& list) {
    saved.push_back(std::to_string(kind) + " " + WideToUtf8(list));
  };
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  // No detail panel yet: nothing to save.
  panel()->SaveDetailIndicatorLists();
  EXPECT_TRUE(saved.empty());

  // Three panels are created, one per kind. The saving must reach all of them, not just the index
  // panel shown last.
  panel()->ShowSingleStock(1, L"600000", L"", 0, 0, 18, {});
  panel()->ShowBlockStock(L"880001", L"", 0, 0, 0, {});
  panel()->ShowIndexStock(1, L"000001", L"", 0, 0, 0, {});
  Settle();
  struct Case {
    const char* what;
    void (MainPanel::*save)();
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {"the single-stock panel's only", &MainPanel::SaveSingleStockIndicatorList, {"1 MA,VOL,MACD"}},
      {"every panel, single, block, index",
       &MainPanel::SaveDetailIndicatorLists,
       {"1 MA,VOL,MACD", "2 VOL", "3 MA,KDJ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the comparison sees only the lists written by this one call.
    saved.clear();
    (panel()->*c.save)();
    // The comparison covers order and number too: single, block, index, with each list saved once.
    EXPECT_EQ(c.saved, saved);
  }
}

}  // namespace
}  // namespace main_window_test
