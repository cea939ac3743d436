// The secondary window's root panel: the multi-screen manager's commands, its start pages, the
// group button and chooser, its page-tag handler's slots, its keys, and two real windows
// opened by the manager that follow each other's stocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shell/cc_control_menu.h"
#include "app/shell/frames/group_setting_frame.h"
#include "app/windows/layouts/layout_folder_listing.h"
#include "app/shell/pagetag/tests/tab_texts.h"
#include "app/windows/secondary/tests/sub_window_fixture.h"
#include "panels/stock/level2/super_handicap_stock_frame.h"
#include "platform/gdi.h"
#include "web/common_pop_web_frm.h"
#include "web/market_trend_pop_web_frame.h"
#include "web/pop_web_frame.h"

namespace subwnd_test {
namespace {

using multi_screen::MultiScreenCommand;

// Every case gets a window of its own and goes through the same sequence: number 2 by default, the
// first start, then a second start that must be ignored.
TEST_F(SubWindowTest, StartCommandsOpenTheirStartPageAndNumberTheWindow) {
  struct Case {
    const char* name;
    multi_screen::StartCmd start;
    std::string shown;  // what the log shows last; empty: nothing is opened
  };
  // For panel type 1 the leading number in the log is the detail kind, picked from set code and
  // code: 1 with 000001 gives kind 3, 8 with 880001 gives 2, and 1 with 600000 gives 1.
  const Case cases[] = {
      {"watch-list", Start(0, 2), "2 created"},
      {"Shanghai-Shenzhen", Start(2, 3), "3 created"},
      {"news", Start(3, 2), "41 created"},
      {"global markets", Start(4, 2), "14 created"},
      {"stock picking", Start(5, 2), "42 created"},
      {"live", Start(6, 2), "43 created"},
      {"none", Start(9, 4), ""},
      {"index detail with its option", Start(1, 2, 1, L"000001", 7), "3 option 7"},
      {"block detail with its option", Start(1, 2, 8, L"880001", 5), "2 option 5"},
      {"stock detail with its option", Start(1, 2, 1, L"600000", 4), "1 option 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines left by an earlier case could satisfy the wait, for instance "2 created" or "3
    // created", so each case starts with an empty log.
    log_.clear();
    SubMainFrame* frame = Make();
    ASSERT_NE(nullptr, frame);
    SubMainPanel* panel = frame->panel();
    EXPECT_TRUE(panel->IsWndNo(2)) << "number 2 before any start";
    SendStart(frame, c.start);
    EXPECT_TRUE(panel->initialised());
    if (!c.shown.empty()) {
      EXPECT_TRUE(WaitLog(c.shown)) << ::testing::PrintToString(log_);
    } else {
      // A start type without a page still counts as a start: the panel is initialised and takes
      // number 4, but no page is made.
      PumpUntilIdle();
      EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
    }
    EXPECT_TRUE(panel->IsWndNo(c.start.window_number));
    EXPECT_EQ("窗口" + std::to_string(c.start.window_number), WndName(frame));
    // The record handed back carries the detail's current option.
    if (c.start.panel_type == 1) { EXPECT_EQ(c.start.option_type, panel->GetWndInfo().option_type); }
    // A second start changes nothing.
    const size_t before = log_.size();
    // Taken as a first start this would open the watch-list and number the window 9. The unchanged
    // log length and the kept number show that neither happened.
    SendStart(frame, Start(0, 9));
    PumpUntilIdle();
    EXPECT_EQ(before, log_.size());
    EXPECT_TRUE(panel->IsWndNo(c.start.window_number));
    // The window goes before the next case starts, so its pages cannot add lines to that case's
    // log.
    DestroyWindow(frame->WindowHandle());
  }
}

TEST_F(SubWindowTest, GroupStocksFollowOnlyADetailAndBuildTheLayoutWhenFirst) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  SubMainPanel* panel = frame->panel();
  // A linked stock before any start: the layout only.
  MultiScreenCommand stock = MultiScreenCommand::Stock(1, L"600000");
  // The command builds the layout just as a start would, which is why the tag bar exists
  // afterwards. Its stock is not opened, because no detail is in front.
  panel->OnCommand(3, &stock);
  PumpUntilIdle();
  EXPECT_TRUE(panel->initialised());
  EXPECT_NE(nullptr, panel->pageTagBar());
  EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
  // The news page in front: nothing happens.
  panel->ShowMsgCenter();
  panel->OnTagActive(0, 41);
  ASSERT_TRUE(WaitLog("41 created"));
  // Drops the line of the news page, so that the empty log below speaks for the linked stock
  // alone.
  log_.clear();
  panel->OnCommand(3, &stock);
  PumpUntilIdle();
  EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
  // A detail in front: each category opens its own detail kind.
  panel->ShowSingleStock(0, L"000001", L"", 0, 0, 0, {});
  ASSERT_TRUE(WaitLog("1 created"));
  struct Step {
    int32_t setcode;
    const wchar_t* code;
    int32_t kind;
  };
  // Each step asks for a kind other than the one in front, so the wait cannot succeed on the old
  // state: the detail starts at kind 1 and goes to 3, 2 and back to 1. The first step keeps code
  // 000001 and changes the set code from 0 to 1, which is enough to turn a single stock into an
  // index.
  for (const Step& s : {Step{1, L"000001", 3}, Step{8, L"880001", 2}, Step{1, L"600000", 1}}) {
    MultiScreenCommand linked = MultiScreenCommand::Stock(s.setcode, s.code);
    panel->OnCommand(3, &linked);
    EXPECT_TRUE(RunUntil([&] { return panel->controller()->CurrentDetailKind() == s.kind; }, 5000)) << s.kind;
  }
}

TEST_F(SubWindowTest, RenumberingFollowsAClosedWindowAndTheCloseCommandEndsTheWindow) {
  SubMainFrame* frames[3] = {Make(), Make(), Make()};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(nullptr, frames[i]);
    SendStart(frames[i], Start(2, i + 2));
  }
  MultiScreenCommand closed = MultiScreenCommand::WindowClosed(3);
  // The survivors are told that number 3 closed while that window is in fact still open; it gets
  // no notice itself. Numbers below the closed one stay and those above drop by one, so 2 remains
  // 2 and 4 becomes 3.
  frames[0]->panel()->OnCommand(0, &closed);
  frames[2]->panel()->OnCommand(0, &closed);
  EXPECT_EQ(2, frames[0]->panel()->GetWndNo());
  EXPECT_EQ(3, frames[2]->panel()->GetWndNo());
  EXPECT_EQ("窗口3", WndName(frames[2]));
  // The close command: the window is gone when OnCommand returns.
  const HWND hwnd = frames[1]->WindowHandle();
  MultiScreenCommand close = MultiScreenCommand::Close();
  frames[1]->panel()->OnCommand(0, &close);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SubWindowTest, GroupButtonShowsTheGroupAndTheChooserMovesTheWindow) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  SubMainPanel* panel = frame->panel();
  auto* button = static_cast<DuiLib::CButtonUI*>(frame->GetPaintManager().FindControl(L"groupbtn"));
  ASSERT_NE(nullptr, button);
  SendStart(frame, Start(2));
  // The picture's file name carries the group number, so comparing the whole image string also
  // checks which group the button shows. Group 0 is the state before any has been set.
  EXPECT_EQ(std::wstring(L"file='util/wnd_group_0.png' source='0,0,30,25'"), button->GetNormalImage());
  panel->SetGroup(7);
  EXPECT_EQ(std::wstring(L"file='util/wnd_group_7.png' source='0,0,30,25'"), button->GetNormalImage());
  // SetGroup has two effects that must stay in step: the button's picture and the group the
  // manager has on record for this window.
  EXPECT_EQ(7, MultiScreenMgr::GetInstance()->GetGroupOfWindow(frame->WindowHandle()));
  // A pick in the chooser reaches the manager.
  GroupSettingFrame* chooser = panel->ShowGroupChooser();
  ASSERT_NE(nullptr, chooser);
  // The chooser opens on the window's present group, so it has to be created after SetGroup(7) for
  // this to hold.
  EXPECT_EQ(7, chooser->group());
  DuiLib::CControlUI* pick = chooser->GetPaintManager().FindControl(L"group_4");
  ASSERT_NE(nullptr, pick);
  // Kept because the pick closes the chooser, whose pointer is of no use for the wait that
  // follows.
  const HWND chooserWnd = chooser->GetHWND();
  // The last argument false makes the notification synchronous. The chooser's own window may still
  // go later, hence the wait on its handle.
  chooser->GetPaintManager().SendNotify(pick, L"click", 0, 0, false);
  ASSERT_TRUE(RunUntil([&] { return !IsWindow(chooserWnd); }, 5000));
  EXPECT_EQ(4, panel->GetGroup());
  EXPECT_EQ(4, MultiScreenMgr::GetInstance()->GetGroupOfWindow(frame->WindowHandle()));
}

TEST_F(SubWindowTest, TheRollTextSwitchTellsWhatAClickWillDoNext) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  // Start type 9 opens no page, so the switch is tried on the bare layout.
  SendStart(frame, Start(9));
  auto* option = static_cast<DuiLib::COptionUI*>(frame->GetPaintManager().FindControl(L"rolltext_switch"));
  ASSERT_NE(nullptr, option);
  ASSERT_FALSE(option->IsSelected());
  // The option starts unselected, so the first activation selects it and the second clears it
  // again. The tooltip has to change with it both times.
  for (bool locked : {true, false}) {
    option->Activate();
    EXPECT_EQ(locked, option->IsSelected());
    // The expected texts come from the string bundle, so rewording them does not break the test.
    EXPECT_EQ(StringBundle::GetText(locked ? L"IDR_TEXT_LOCK_ROLLTEXT" : L"IDR_TEXT_DYNAMIC_ROLLTEXT"),
              option->GetToolTip().str());
  }
}

// A page of the window's own table asked of its handler by type opens in front, under its tag,
// in that window only.
TEST_F(SubWindowTest, APageRequestedByTypeOpensUnderItsTag) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  SubMainPanel* panel = frame->panel();
  SendStart(frame, Start(0, 2));
  // The start page has to be logged before the loop clears the log, or its line could arrive in
  // the middle of the first case.
  ASSERT_TRUE(WaitLog("2 created"));
  global::IPageTagHandler* handler = FindPageTagHandler(frame->WindowHandle());
  ASSERT_NE(nullptr, handler);
  struct Case {
    uint16_t type;
    const wchar_t* tag;
  };
  for (const Case& c : {Case{10, L"指数"}, Case{3, L"沪深行情"}}) {
    SCOPED_TRACE(c.type);
    log_.clear();
    // Type 3 is asked for last, so type 10 is behind it when the next part goes back to it.
    handler->Open(global::PageRequest::Of(global::PageKind::kPageType, c.type));
    EXPECT_TRUE(WaitLog(std::to_string(c.type) + " created")) << ::testing::PrintToString(log_);
    EXPECT_EQ(c.tag, pagetag_test::FrontTagText(panel->pageTagBar()));
  }
  // Back to a page it holds: shown again, not made again.
  log_.clear();
  // Page 10 is held by the window but not in front. Bringing it back must move its tag to the
  // front without a second "10 created".
  handler->ShowPageTypeTag(10);
  PumpUntilIdle();
  EXPECT_FALSE(LogHas("10 created"));
  EXPECT_EQ(L"指数", pagetag_test::FrontTagText(panel->pageTagBar()));
  // A type of the main window only changes nothing here.
  const int tags = panel->pageTagBar()->GetCount();
  handler->ShowPageTypeTag(45);
  PumpUntilIdle();
  EXPECT_EQ(tags, panel->pageTagBar()->GetCount());
  EXPECT_EQ(L"指数", pagetag_test::FrontTagText(panel->pageTagBar()));
}

// The parts depend on their order: one tag at first, a second one after F3, and last the menu item
// that ends the window everything else has been using.
TEST_F(SubWindowTest, HandlerSlotsAndKeys) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  SubMainPanel* panel = frame->panel();
  global::IPageTagHandler* handler = FindPageTagHandler(frame->WindowHandle());
  ASSERT_EQ(static_cast<global::IPageTagHandler*>(panel), handler);
  SendStart(frame, Start(3));
  ASSERT_TRUE(WaitLog("41 created"));

  // Width 273 leaves one pixel for the tags; narrower leaves the strip as it was.
  panel->OnSizeChanged(SIZE{273, 600});
  EXPECT_EQ(1, panel->pageTagBar()->GetAvailableWidth());
  panel->OnSizeChanged(SIZE{200, 600});
  EXPECT_EQ(1, panel->pageTagBar()->GetAvailableWidth());
  // Gives the strip its room back before the next parts open a second tag.
  panel->OnSizeChanged(SIZE{1000, 600});

  // The close-all menu needs two tags.
  EXPECT_EQ(nullptr, panel->OpenCloseAllMenu(300, 300));
  // F3 acts on the release only.
  log_.clear();
  // Id 5 is F3. Like the Ctrl+digit ids it arrives for both press and release, but here the press
  // has to be ignored.
  panel->OnShortCut(5, false, {});
  PumpUntilIdle();
  EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
  panel->OnShortCut(5, true, {});
  ASSERT_TRUE(WaitLog("3 created"));
  EXPECT_EQ(kDetailIndex, panel->controller()->CurrentDetailKind());
  // The same call returned null above while news was the only tag; the index detail has now added
  // the second one it needs.
  CCControlMenu* menu = panel->OpenCloseAllMenu(300, 300);
  ASSERT_NE(nullptr, menu);
  const HWND menuWnd = menu->GetHWND();
  // Escape reaches the controller, which hands it to the detail in front.
  panel->OnShortCut(19, true, {});
  // Checked without pumping, so the key must have reached the detail by the time OnShortCut
  // returns. The 3 is the index detail's kind.
  EXPECT_TRUE(LogHas("3 escape"));

  // The pop-ups: null before when only the existing one is asked for, then made once.
  EXPECT_EQ(nullptr, handler->GetMarketTrendPopWebFrame(true));
  EXPECT_EQ(nullptr, handler->GetCommonPopWebFrmMgr(true));
  EXPECT_EQ(nullptr, handler->GetSuperHandicapStockFrame(true));
  // This getter has no flag and makes the frame on first use. The others take one: true asks for
  // an existing object and may give null, false makes it if needed.
  PopWebFrame* pop = handler->GetPopWebFrame();
  ASSERT_NE(nullptr, pop);
  EXPECT_EQ(pop, handler->GetPopWebFrame());
  MarketTrendPopWebFrame* trend = handler->GetMarketTrendPopWebFrame(false);
  ASSERT_NE(nullptr, trend);
  // Asking with true again now yields the object just made, so creation also stored it for later
  // callers.
  EXPECT_EQ(trend, handler->GetMarketTrendPopWebFrame(true));
  CommonPopWebFrmMgr* common = handler->GetCommonPopWebFrmMgr(false);
  ASSERT_NE(nullptr, common);
  EXPECT_EQ(common, handler->GetCommonPopWebFrmMgr(false));
  SuperHandicapStockFrame* handicap = handler->GetSuperHandicapStockFrame(false);
  ASSERT_NE(nullptr, handicap);
  EXPECT_EQ(handicap, handler->GetSuperHandicapStockFrame(true));

  // Operations a secondary window does not offer log and return; a page type its table does not
  // hold (the stock-watching page) is one of them.
  ui_controls_test::ClientLogCapture lines;
  handler->ShowPageTypeTag(45);
  handler->ShowBlockPanel(1);
  handler->ShowExecLikedList();
  handler->ShowSmHeroList(1);
  handler->ShowForeignFollowed();
  // The five calls above match these names one for one, and each must log its own line. A call
  // that returned silently would fail here.
  for (const char* name : {"ShowPageTypeTag", "ShowBlockPanel", "ShowExecLikedList", "ShowSmHeroList",
                           "ShowForeignFollowed"}) {
    EXPECT_TRUE(lines.Contains(std::string("[SubMainPanel] ") + name + " is not offered in a secondary window"))
        << lines.Joined();
  }
  // A refused operation must leave the window standing, and the parts below still need it.
  EXPECT_TRUE(IsWindow(frame->WindowHandle()));

  // A window-number text of the wrong shape formats without harm.
  ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(
      L"<Texts><Text id=\"IDR_TEXT_SUB_WND_NO\" value=\"%s %s %d\"/></Texts>"));
  // The template asks for two strings and a number where one number is supplied. The window number
  // must be stored whatever the template, and the label must still get some text.
  panel->SetWndNo(5);
  EXPECT_TRUE(panel->IsWndNo(5));
  EXPECT_FALSE(WndName(frame).empty());
  // The resource manager is shared by the whole process, so the regular texts are loaded again
  // before any other test reads them.
  ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));

  // The close-all menu's item closes the window through its page-tag handler.
  const HWND hwnd = frame->WindowHandle();
  // The menu was opened several parts ago; its item can only be tried if it has stayed open
  // through all of them.
  ASSERT_TRUE(IsWindow(menuWnd));
  DuiLib::TNotifyUI click;
  click.sType = L"itemclick";
  menu->OnItemEvent(&click);
  // The window need not be gone when OnItemEvent returns, so the test waits for it.
  EXPECT_TRUE(RunUntil([&] { return !IsWindow(hwnd); }, 5000));
  // The menu may already have gone with its window, hence the check before destroying it.
  if (IsWindow(menuWnd)) DestroyWindow(menuWnd);
}

TEST_F(SubWindowTest, PageButtonsOpenTheirPagesAndAHiddenTagComesBack) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  SubMainPanel* panel = frame->panel();
  // Type 9 opens no page, so the strip starts empty and the seven buttons account for all seven
  // tags.
  SendStart(frame, Start(9));
  DuiLib::CPaintManagerUI& manager = frame->GetPaintManager();
  struct Button {
    const wchar_t* name;
    const char* shown;
  };
  const Button buttons[] = {{L"main_mine", "2 created"},   {L"main_hushen", "3 created"}, {L"main_index", "10 created"},
                            {L"main_global", "14 created"}, {L"zixun_btn", "41 created"},  {L"xuangu_btn", "42 created"},
                            {L"xiaoxi_btn", "44 created"}};
  for (const Button& b : buttons) {
    DuiLib::CControlUI* button = manager.FindControl(b.name);
    ASSERT_NE(nullptr, button) << Narrow(b.name);
    manager.SendNotify(button, L"click", 0, 0, false);
    EXPECT_TRUE(WaitLog(b.shown)) << Narrow(b.name);
  }
  // A strip too narrow for seven tags hides some; the menu lists them and its choice, sent as
  // "tagtabshowitem", brings one back.
  panel->OnSizeChanged(SIZE{272 + 260, 600});
  // Invalidating and updating makes the window paint now, so the new width has taken effect before
  // the hidden tags are read.
  InvalidateRect(frame->WindowHandle(), nullptr, FALSE);
  UpdateWindow(frame->WindowHandle());
  CTagTabLayoutUI* bar = panel->pageTagBar();
  std::vector<DuiLib::CControlUI*> hidden = bar->GetHiddenItems();
  ASSERT_FALSE(hidden.empty());
  CCControlMenu* menu = panel->OnShowHiddenItems();
  ASSERT_NE(nullptr, menu);
  // The menu itself is not needed further: its choice is sent by hand below as the notification it
  // would produce.
  DestroyWindow(menu->GetHWND());
  // Taken before the choice is sent, because bringing the tag back changes which tags are hidden.
  DuiLib::CControlUI* back = hidden.back();
  // The lParam is the choice's place in the list of hidden tags, so size - 1 names the last one,
  // the same tag as hidden.back().
  manager.SendNotify(bar->GetItemAt(0), L"tagtabshowitem", 0, static_cast<LPARAM>(hidden.size() - 1), false);
  // Places count from zero: with three tags visible the returning one must be at 2. Merely
  // becoming visible is not enough, as the selection is checked too.
  EXPECT_EQ(bar->GetVisibleCount() - 1, bar->GetItemIndex(back)) << "the chosen tag takes the last visible place";
  auto* option = static_cast<DuiLib::COptionUI*>(back->GetInterface(L"Option"));
  ASSERT_NE(nullptr, option);
  EXPECT_TRUE(option->IsSelected());
}

TEST_F(SubWindowTest, WindowsOpenedByTheManagerFollowTheirGroupAndRenumber) {
  MultiScreenMgr* screens = MultiScreenMgr::GetInstance();
  std::vector<HWND> opened;
  // The manager calls this for each window it opens. The handles are kept in order of creation, so
  // opened[0] is the first record's window.
  screens->SetSubWindowCreator([&](const std::wstring& title) -> multi_screen::ISubWindow* {
    multi_screen::ISubWindow* w = CreateSubMainWindow(title, Services());
    if (w) {
      opened.push_back(w->WindowHandle());
      windows_.push_back(w->WindowHandle());
    }
    return w;
  });
  multi_screen::WndInfo first;
  // The window number is left at 0 because the manager gives it: the first window it opens becomes
  // 2 and the next 3.
  first.cmd = Start(1, 0, 1, L"600000");
  first.maximised = false;
  first.rect = {40, 40, 840, 600};
  first.group = 3;
  // The copy keeps group 3, and the shared group is what makes a stock picked in one window reach
  // the other.
  multi_screen::WndInfo second = first;
  // Set code 0 makes 000001 a single stock. The group command later sends the same code with set
  // code 1, an index, so a change of kind shows that it arrived.
  second.cmd = Start(1, 0, 0, L"000001");
  second.rect = {200, 100, 1000, 660};
  ASSERT_TRUE(screens->CreateSubWindow(first));
  ASSERT_TRUE(screens->CreateSubWindow(second));
  ASSERT_EQ(2u, opened.size());
  auto* panel2 = static_cast<SubMainPanel*>(screens->FindHandlerOfWindow(opened[0]));
  auto* panel3 = static_cast<SubMainPanel*>(screens->FindHandlerOfWindow(opened[1]));
  ASSERT_TRUE(panel2 && panel3);
  EXPECT_EQ(2, panel2->GetWndNo());
  EXPECT_EQ(3, panel3->GetWndNo());
  RECT rc{};
  GetWindowRect(opened[1], &rc);
  EXPECT_EQ(200, rc.left);
  // The record's rectangle holds edges, not a size: left 200 and right 1000 make a width of 800.
  EXPECT_EQ(800, rc.right - rc.left);
  // A linked stock is followed only while a detail is in front, so the command must wait until
  // window 3 shows one.
  ASSERT_TRUE(RunUntil([&] { return panel3->controller()->CurrentDetailKind() == kDetailSingleStock; }, 5000));
  // An index picked in window 2 switches window 3's detail.
  screens->SendGroupStock(opened[0], 1, L"000001");
  EXPECT_TRUE(RunUntil([&] { return panel3->controller()->CurrentDetailKind() == kDetailIndex; }, 5000));
  // Window 2 closes: window 3 becomes 2.
  SendMessageW(opened[0], WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(opened[0]));
  // The variable keeps the name of the old number. From here panel3 is window 2, and panel2 must
  // not be used since its window has ended.
  EXPECT_EQ(2, panel3->GetWndNo());
  EXPECT_EQ(1, screens->open_sub_windows());
  PumpUntilIdle();
  SavePng(opened[1], "secondary_window_detail");
}

TEST_F(SubWindowTest, AUserLayoutOnTwoScreensOpensRealWindowsAtTheirPlaces) {
  // The second screen begins at x 1920, directly right of the first. That offset is what the
  // maximised window is checked against.
  platform::user::SetMonitors(platform::user::ParseScreens("1920x1080;1600x900@1920,0"));
  MultiScreenMgr::Options options;
  // The manager gets folders under the test's own directory, so the layout is saved and read there
  // and no user's real layouts are touched.
  options.app_data_dir = DuiLib::Utf8ToWide(dir_) + L"/two/";
  options.system_folder = DuiLib::Utf8ToWide(dir_) + L"/two/system/";
  options.account_name = [] { return std::wstring(L"tester"); };
  MultiScreenMgr* screens = MultiScreenMgr::CreateInstance(std::move(options));
  std::vector<HWND> opened;
  screens->SetSubWindowCreator([&](const std::wstring& title) -> multi_screen::ISubWindow* {
    multi_screen::ISubWindow* w = CreateSubMainWindow(title, Services());
    if (w) {
      opened.push_back(w->WindowHandle());
      windows_.push_back(w->WindowHandle());
    }
    return w;
  });
  multi_screen::WndInfo mainRecord;
  // The layout also records the main window. It has to be passed over when secondary windows are
  // opened: three records must lead to two windows.
  mainRecord.cmd = Start(multi_screen::kPanelMainWindow, 0);
  multi_screen::WndInfo news;
  news.cmd = Start(3, 0);
  news.maximised = true;
  // Screens are counted from 1, so 2 is the one at x 1920. No rectangle is given, as a maximised
  // window takes its place from the screen.
  news.screen = 2;
  news.group = 3;
  multi_screen::WndInfo stock;
  stock.cmd = Start(1, 0, 1, L"600000");
  stock.maximised = false;
  stock.screen = 1;
  stock.group = 3;
  stock.rect = {60, 50, 960, 650};
  // Saving is a plain write into this folder, so it has to exist first.
  std::filesystem::create_directories(DuiLib::WideToUtf8(screens->UserLayoutFolder().c_str()));
  multi_screen::LayoutFromXml layout;
  layout.records = {mainRecord, news, stock};
  // The file is saved under the name SwitchLayout is given below; the two must agree for the
  // layout to be found.
  ASSERT_TRUE(layout.Save(L"两屏", multi_screen::LayoutFilePath(screens->UserLayoutFolder(), L"两屏")));

  screens->SwitchLayout(multi_screen::kUserLayouts, L"两屏");
  ASSERT_EQ(2u, opened.size());
  EXPECT_TRUE(IsZoomed(opened[0]));
  RECT rc{};
  GetWindowRect(opened[0], &rc);
  // The left edge shows that the window was maximised on the screen of its record and not on the
  // first one.
  EXPECT_EQ(1920, rc.left) << "maximised on the second screen";
  EXPECT_FALSE(IsZoomed(opened[1]));
  GetWindowRect(opened[1], &rc);
  EXPECT_EQ(60, rc.left);
  EXPECT_EQ(50, rc.top);
  // The saved edges 60 and 960 make a width of 900, so the rectangle came through the file
  // unchanged.
  EXPECT_EQ(900, rc.right - rc.left);
  auto* first = static_cast<SubMainPanel*>(screens->FindHandlerOfWindow(opened[0]));
  auto* second = static_cast<SubMainPanel*>(screens->FindHandlerOfWindow(opened[1]));
  ASSERT_TRUE(first && second);
  // Numbers follow the order of the records with the main window left out: news becomes 2 and the
  // stock 3.
  EXPECT_EQ(2, first->GetWndNo());
  EXPECT_EQ(3, second->GetWndNo());
  EXPECT_TRUE(WaitLog("41 created"));
  EXPECT_TRUE(RunUntil([&] { return second->controller()->CurrentDetailKind() == kDetailSingleStock; }, 5000));
  platform::user::SetMonitors(platform::user::ParseScreens(""));
}

// A picture with real fonts of a window on the program's own Shanghai-Shenzhen page, saved only
// when QRVL_TEST_PNG_DIR is set.
TEST_F(SubWindowTest, WindowShowingAMarketPagePicture) {
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  platform::gdi::SetBoxFontMode(false);
  SubMainFrame::Services services = Services();
  // With the fixture's page table emptied, the controller falls back on the program's own pages.
  // The wait below therefore asks the controller for page 3 instead of reading the log.
  services.panel.controller.pageTypes.clear();
  SubMainFrame* frame = Make(services);
  ASSERT_NE(nullptr, frame);
  SendStart(frame, Start(2, 2));
  SubMainPanel* panel = frame->panel();
  ASSERT_TRUE(RunUntil([&] { return panel->controller()->GetPage(3) != nullptr; }, 5000));
  // Puts the window in a group before the picture is taken, so the group button is shown with a
  // number other than the default.
  panel->SetGroup(3);
  SavePng(frame->WindowHandle(), "secondary_window_market_page");
}

}  // namespace
}  // namespace subwnd_test
