// The shell's small frames, headless with the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/frames/block_category_menu_frame.h"
#include "app/shell/frames/group_setting_frame.h"
#include "app/shell/frames/reconnection_frame.h"
#include "app/shell/frames/small_frames.h"
#include "shell/tests/test_frame.h"
#include "base/sys/exe_version.h"
#include "base/text/encoding.h"
#include "platform/respack/string_bundle.h"
#include "platform/testing/ui_test.h"

namespace {

// Shared base that loads the string bundle, which the frames' texts and the tests' expected texts
// both come from.
class FramesTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  }
  // A destroyed window counts as not shown, so the tests can use this whether a frame hides its
  // window or destroys it.
  static bool Shown(HWND hwnd) { return ::IsWindow(hwnd) && ::IsWindowVisible(hwnd); }
};

// The window is created without WS_VISIBLE, so it starts hidden and a test can tell that
// StartCountdown is what brings it up.
class ReconnectionFrameTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    hwnd_ = frame_.Create(nullptr, L"reconnection", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 186, 122);
    ASSERT_NE(nullptr, hwnd_);
    PumpUntilIdle();
  }
  // Timers fire once per advance, as a late window timer does: one second at a time.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Advance(1000);
  }
  std::wstring Label() { return Find(hwnd_, L"reconnect_countdown_label")->GetText().GetData(); }
  bool PanelShown(const wchar_t* name) { return Find(hwnd_, name)->IsVisible(); }

  ReconnectionFrame frame_;
  HWND hwnd_ = nullptr;
};

// The count starts at 14. Three ticks give 11, eleven more give 0 without failing, and the
// fifteenth takes it to -1 and switches to the failure panel. The window then stays up for another
// 9000 ms.
TEST_F(ReconnectionFrameTest, CountsDownThenFailsAndHidesNineSecondsLater) {
  EXPECT_FALSE(Shown(hwnd_));
  frame_.StartCountdown();
  PumpUntilIdle();
  EXPECT_TRUE(Shown(hwnd_));
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_NET_RECONNECTING_TIP"), Label());
  EXPECT_TRUE(PanelShown(L"reconnect_panel"));
  EXPECT_FALSE(PanelShown(L"connect_fail_panel"));
  Seconds(3);
  EXPECT_EQ(11, frame_.countdown());
  frame_.StartCountdown();  // during a count: the count goes on
  EXPECT_EQ(11, frame_.countdown());
  SavePng(hwnd_, "reconnection_counting");
  Seconds(11);
  EXPECT_EQ(0, frame_.countdown());
  EXPECT_FALSE(frame_.failed());
  Advance(1000);  // the fifteenth tick
  EXPECT_TRUE(frame_.failed());
  EXPECT_TRUE(PanelShown(L"connect_fail_panel"));
  EXPECT_FALSE(PanelShown(L"reconnect_panel"));
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_NET_RECONNECT_THREE_FAILED"), Label());
  SavePng(hwnd_, "reconnection_failed");
  // Eight seconds and 999 ms make 8999 ms, one short of the limit. The window must still be up
  // here and gone after the single millisecond that follows.
  Seconds(8);
  Advance(999);
  EXPECT_TRUE(Shown(hwnd_));
  EXPECT_EQ(-1, frame_.countdown()) << "no tick after the count ended";
  Advance(1);
  EXPECT_FALSE(Shown(hwnd_));
  // The next disconnect counts afresh.
  frame_.StartCountdown();
  // A finished count starts again at 14 and brings the reconnecting panel back, with no call to
  // Stop in between.
  EXPECT_EQ(14, frame_.countdown());
  EXPECT_TRUE(PanelShown(L"reconnect_panel"));
}

// A close by the user is remembered: further StartCountdown calls neither show the window nor
// start the timer, so the count still reads 14 two seconds later. Only Stop clears that memory,
// after which a new start shows the window and ticks to 13.
TEST_F(ReconnectionFrameTest, TheCloseButtonKeepsItHiddenUntilStop) {
  frame_.StartCountdown();
  PumpUntilIdle();
  ASSERT_TRUE(Click(hwnd_, L"closebtn"));
  EXPECT_FALSE(Shown(hwnd_));
  EXPECT_TRUE(frame_.closed_by_user());
  frame_.StartCountdown();
  Seconds(2);
  EXPECT_FALSE(Shown(hwnd_));
  EXPECT_EQ(14, frame_.countdown());
  frame_.Stop();
  EXPECT_FALSE(frame_.closed_by_user());
  frame_.StartCountdown();
  Advance(1000);
  EXPECT_TRUE(Shown(hwnd_));
  EXPECT_EQ(13, frame_.countdown());
  frame_.Stop();
  EXPECT_FALSE(Shown(hwnd_));
  // Thirty seconds is twice the full count of fifteen ticks, so a timer left running would have
  // moved the value away from the 14 that Stop restored.
  Seconds(30);
  EXPECT_EQ(14, frame_.countdown()) << "stopped: no timer runs";
  EXPECT_FALSE(Shown(hwnd_));
}

// The owner is a bare window whose paint manager is watched by the spy, so what the about box
// sends can be read without the real main panel.
TEST_F(FramesTest, AboutBoxFifthClickSendsTheTestEntryToTheOwner) {
  shell_test::MarkupFrame owner(L"<Window size=\"200,100\"><VerticalLayout/></Window>");
  HWND owner_hwnd = owner.Open();
  platform::testing::NotifySpy spy(&owner.GetPaintManager());
  AboutVelkFrame about(&owner.GetPaintManager(), L"main_panel");
  HWND hwnd = about.Create(owner_hwnd, L"about", WS_POPUP | WS_VISIBLE, 0, 0, 0, 360, 220);
  ASSERT_NE(nullptr, hwnd);
  PumpUntilIdle();
  const std::wstring version = GetExeFileVersion();
  ASSERT_FALSE(version.empty());
  // The version must already be in its display form, without commas, because the label shows the
  // same string after its prefix.
  EXPECT_EQ(std::wstring::npos, version.find(L','));
  EXPECT_EQ(L"版本号：" + version, std::wstring(Find(hwnd, L"aboutcontent")->GetText().GetData()));
  SavePng(hwnd, "about_box");
  // The first four clicks are only counted: nothing is sent and the box stays open. The fifth
  // sends the notice and closes the box.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Click(hwnd, L"aboutcontent"));
  EXPECT_EQ(4, about.clicks());
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_TRUE(spy.Seen().empty());
  ASSERT_TRUE(Click(hwnd, L"aboutcontent"));
  EXPECT_EQ(std::vector<std::wstring>{L"itemclick:menu_rmjc_test"}, spy.Seen());
  // The second constructor argument travels with the notice as its virtual window name.
  EXPECT_EQ(L"main_panel", spy.entries().front().virtual_wnd);
  EXPECT_FALSE(::IsWindow(hwnd)) << "closed";
  spy.Attach(nullptr);
}

TEST_F(FramesTest, DisclaimerClosesOnEitherButton) {
  // Each button gets a new frame, because the click destroys the window.
  for (const wchar_t* button : {L"discalimerokbtn", L"discalimerclosebtn"}) {
    DiscalimerFrame frame;
    HWND hwnd = frame.Create(nullptr, L"disclaimer", WS_POPUP | WS_VISIBLE, 0, 0, 0, 480, 360);
    PumpUntilIdle();
    ASSERT_TRUE(Click(hwnd, button));
    EXPECT_FALSE(::IsWindow(hwnd)) << WideToUtf8(button);
  }
}

TEST(BlockCategoryMenuSizeTest, WidthAndColumnsByLetterCount) {
  struct Case {
    size_t letters;
    int width;
    int columns;
  };
  // The expected widths fit 25 per letter plus 66, with a floor of 400: 14 letters give 416, while
  // 13 would give 391 and so get 400. The fifth column is there at 516 but not yet at 466.
  for (const Case& c : {Case{13, 400, 4}, Case{14, 416, 4}, Case{16, 466, 4}, Case{18, 516, 5}}) {
    EXPECT_EQ(c.width, BlockCategoryMenuFrame::WidthFor(c.letters)) << c.letters;
    EXPECT_EQ(c.columns, BlockCategoryMenuFrame::ColumnsFor(c.width)) << c.letters;
  }
  // A section is 27 high per row, with a part-filled row counted whole: 9 blocks in 4 columns need
  // 3 rows, so 81, and 4 blocks fill exactly one.
  EXPECT_EQ(81, BlockCategoryMenuFrame::SectionHeight(9, 4));
  EXPECT_EQ(27, BlockCategoryMenuFrame::SectionHeight(4, 4));
}

TEST_F(FramesTest, BlockMenuBuildsSectionsAndSendsThePick) {
  shell_test::MarkupFrame owner(L"<Window size=\"300,200\"><VerticalLayout name=\"panel\"/></Window>");
  HWND owner_hwnd = owner.Open(300, 200);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&owner.GetPaintManager());
  DuiLib::CControlUI* panel = Find(owner_hwnd, L"panel");
  BlockCategoryMenuFrame menu(owner_hwnd, panel);
  BlockCategoryMenuFrame::Categories categories;
  // Nine blocks, one more than two full rows of four, so that the section needs a third row.
  for (int i = 0; i < 9; ++i)
    categories[L"A"].push_back({"88010" + std::to_string(i), WideToAnsi(L"安徽板块" + std::to_wstring(i))});
  categories[L"B"] = {{"880201", WideToAnsi(L"北京")}, {"880202", WideToAnsi(L"半导体")}};
  categories[L"C"] = {};  // the letters stop at the first without blocks
  categories[L"D"] = {{"880401", WideToAnsi(L"地产")}};
  menu.SetCategories(categories);
  menu.ShowAt(50, 60);
  PumpUntilIdle();
  HWND hwnd = menu.GetHWND();
  ASSERT_TRUE(Shown(hwnd));
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  // Two letters need far less than the minimum, so the window gets the floor of 400, which also
  // gives the four columns used below.
  EXPECT_EQ(400, rc.right - rc.left);
  EXPECT_EQ(396, rc.bottom - rc.top);
  auto* content = Find<DuiLib::CContainerUI>(hwnd, L"block_content_vlayout");
  auto* initials = Find<DuiLib::CContainerUI>(hwnd, L"initial_hlayout");
  ASSERT_EQ(2, content->GetCount()) << "A and B; C has no blocks and ends the letters";
  EXPECT_EQ(3, initials->GetCount()) << "all, A, B";
  EXPECT_EQ(81, content->GetItemAt(0)->GetFixedHeight()) << "9 blocks in 4 columns: 3 rows";
  SavePng(hwnd, "block_category_menu");

  // A letter shows only its section; the letter row stays.
  auto* letter_b = dynamic_cast<DuiLib::COptionUI*>(initials->GetItemAt(2));
  ASSERT_NE(nullptr, letter_b);
  letter_b->Selected(true);
  PumpUntilIdle();
  ASSERT_EQ(1, content->GetCount());
  // The two blocks of B fit in one row, hence 27.
  EXPECT_EQ(27, content->GetItemAt(0)->GetFixedHeight());
  EXPECT_EQ(3, initials->GetCount());

  // Drops whatever was sent while the menu was built and filtered, so that the pick must be the
  // only entry.
  spy.Clear();
  // Several buttons share this name. With only B's section left, the click lands on B's first
  // block, 880201.
  ASSERT_TRUE(Click(hwnd, L"block_name_btn"));
  ASSERT_EQ(std::vector<std::wstring>{L"block_menu_notify_set_block:panel"}, spy.Seen());
  // The notice passes the block code as a pointer to wide text in wParam, not as a number.
  EXPECT_EQ(L"880201", std::wstring(reinterpret_cast<const wchar_t*>(spy.entries().front().wParam)));
  EXPECT_FALSE(Shown(hwnd));
  spy.Attach(nullptr);
}

// Keeps every reported group in order, so a comparison with a one-element list also proves that
// the chooser reported exactly once.
class RecordingGroupHandler : public multi_screen::IGroupHanlder {
 public:
  std::vector<int32_t> groups;
  bool SetGroup(int32_t group) override {
    groups.push_back(group);
    return true;
  }
};

// The chooser opens on group 3. Picking group 5 reports 5, while the close button reports the
// unchanged 3, so the handler gets an answer either way.
TEST_F(FramesTest, GroupChooserReportsThePickAndOtherControlsCloseWithoutAChange) {
  struct Case {
    const wchar_t* clicked;
    int32_t reported;
  };
  for (const Case& c : {Case{L"group_5", 5}, Case{L"group_close", 3}}) {
    // The handler is declared before the frame and lives on the stack for the whole pass; the
    // click ends the frame's window while the handler still exists.
    RecordingGroupHandler handler;
    auto* frame = new GroupSettingFrame(3, &handler);  // deletes itself
    HWND hwnd = frame->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 280, 75);
    PumpUntilIdle();
    auto* current = Find<DuiLib::COptionUI>(hwnd, L"group_3");
    ASSERT_NE(nullptr, current);
    EXPECT_TRUE(current->IsSelected());
    ASSERT_TRUE(Click(hwnd, c.clicked));
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(std::vector<int32_t>{c.reported}, handler.groups) << WideToUtf8(c.clicked);
  }
}

}  // namespace
