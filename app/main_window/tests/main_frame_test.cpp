// The main window: its data start against the local servers, what closing means, the window
// state signal, the keyboard search it opens, the boss key and the tray icon with its menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/main_window/tests/main_window_fixture.h"
#include "app/main_window/tray_icon_menu_wnd.h"
#include "app/windows/mini/mini_wnd_frame.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "ui/search_windows/keyboard_search_frame.h"
#include "ui/search_windows/keybord_edit_ui.h"
#include "base/sys/process_control.h"
#include "charts/drawing/draw_tool_bar.h"
#include "charts/kline/marks/public_offering_frame.h"
#include "platform/testing/modal_action.h"
#include "web/cef_web_ui.h"
#include "platform/tray.h"
#include "win32/instance.h"
#include "ui/controls/msg_box.h"

namespace main_window_test {
namespace {

// Appends each state the main window signals, in order and with repeats kept. Listening starts in
// the constructor, so a recorder made after the window has opened hears none of the states sent
// while it was opening.
class StateRecorder : public sigslot::has_slots<> {
 public:
  StateRecorder() { GetMainWndStateSignal().connect(this, &StateRecorder::On); }
  ~StateRecorder() override { disconnect_all(); }
  void On(int state, HWND) { states.push_back(state); }
  std::vector<int> states;
};

// Stands in for another part of the program that is asked before the window closes, and counts the
// exit signals that follow. The question and the exit are separate signals, so a test can see that
// a vetoed close never gets as far as the exit.
class CloseQueryVeto : public sigslot::has_slots<> {
 public:
  CloseQueryVeto(bool cancel, bool skip) : cancel_(cancel), skip_(skip) {
    GetMainWndCloseQuerySignal().connect(this, &CloseQueryVeto::On);
    GetAppExitSignal().connect(this, &CloseQueryVeto::OnExit);
  }
  ~CloseQueryVeto() override { disconnect_all(); }
  void On(bool& cancel, bool& skip) {
    // The flags arrive by reference and are shared by the listeners of the signal. Each is
    // combined with "or", so a yes that another listener has already given is not wiped out by a
    // no from here.
    cancel = cancel || cancel_;
    skip = skip || skip_;
  }
  void OnExit() { ++exits; }
  int exits = 0;

 private:
  bool cancel_;
  bool skip_;
};

// Fills the caller's vector with the current tray icons and returns a pointer into it, or null
// when the window has no icon. The pointer holds only while that vector lives and is not refilled,
// which is why the caller supplies the storage.
const platform::tray::Icon* TrayIcon(HWND hwnd, std::vector<platform::tray::Icon>* icons) {
  *icons = platform::tray::Icons();
  for (const auto& icon : *icons) {
    if (icon.hwnd == hwnd && icon.id == CTrayIconEx::kIconId) return &icon;
  }
  return nullptr;
}

TEST_F(MainWindowTest, DataStartShowsTheWindowMaximisedWithTrayIconPanelAndUpgradeCheck) {
  InstallFakes();
  LoginCounter logins;
  ui_controls_test::ClientLogCapture log;
  // The frame is made by hand here instead of through OpenMainWindow(), because the test needs to
  // look at the window between its creation and its first showing.
  frame_ = new MainFrame(&destroyed_, services_);
  hwnd_ = frame_->CreateHidden();
  ASSERT_NE(nullptr, hwnd_);
  EXPECT_FALSE(IsWindowVisible(hwnd_)) << "hidden until its panel exists";
  ASSERT_TRUE(RunUntil([&] { return frame_->shown(); }));
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_TRUE(IsZoomed(hwnd_));
  EXPECT_EQ(reinterpret_cast<HANDLE>(1), GetPropW(hwnd_, L"multiscrwnd"));
  EXPECT_EQ(hwnd_, MainFrame::MainWindow());
  std::vector<platform::tray::Icon> icons;
  const platform::tray::Icon* icon = TrayIcon(hwnd_, &icons);
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(1125u, icon->callback_message);
  EXPECT_EQ(L"OrvaneQuorvelSendrik版", icon->tip);
  // The whole vector is compared, so this fixes the order of the three start steps as well as the
  // fact that each runs once.
  EXPECT_EQ((std::vector<std::string>{"data center", "server manager", "cookies"}), heard_.calls);
  EXPECT_EQ(std::vector<int>{5}, logins.states) << "the user-login signal fires once";
  EXPECT_EQ(1u, ShortcutMgr::GetInstance()->HandlerCount(1));
  EXPECT_EQ(1u, ShortcutMgr::GetInstance()->HandlerCount(21));
  // The panel is the window's page-tag handler and shows the home page.
  EXPECT_EQ(static_cast<global::IPageTagHandler*>(panel()), FindPageTagHandler(hwnd_));
  EXPECT_EQ(static_cast<global::IPageTagHandler*>(panel()), GetDefaultPageTagHandler());
  EXPECT_EQ(1, CurrentPage());
  // The upgrade check and the online report reach the web service.
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_UPGRADE").empty(); }));
  const auto upgrade = web_service().RequestsFor("IDR_URL_UPGRADE").front();
  EXPECT_NE(std::string::npos, upgrade.target.find("checkcode=3")) << upgrade.target;
  EXPECT_EQ("application/json", upgrade.Header("Content-Type"));
  EXPECT_EQ("4321", upgrade.Header("userId"));
  EXPECT_EQ("3", upgrade.Header("productCode"));
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_BURIED_POINT").empty(); }));
  EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_BURIED_POINT").front().body.find("online"));
  PumpUntilIdle();
  SavePng(hwnd_, "main_window");
}

// Both fakes report failure, and a failed step must cost no more than its log line: the start goes
// on to the next step and the window appears.
TEST_F(MainWindowTest, FailingDataStartStepsAreLoggedAndTheWindowStillShows) {
  InstallFakes();
  dataCenterOk_ = false;
  serverManagerOk_ = false;
  ui_controls_test::ClientLogCapture log;
  ASSERT_TRUE(OpenMainWindow());
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_TRUE(log.Contains("[App] 初始化数据适配失败！！！")) << log.Joined();
  EXPECT_TRUE(log.Contains("[App] 初始化代理主站设置失败！！！")) << log.Joined();
}

// The layout path names a panel that does not exist. The exit is recorded among the heard calls as
// "exit -1" instead of ending the test process, so the log and the hidden window can still be
// examined afterwards. It must be the last call heard: nothing may follow the exit.
TEST_F(MainWindowTest, APanelThatCannotBeBuiltEndsTheProcessAfterItsLine) {
  InstallFakes();
  services_.panel.layout = L"panel_layout/no_such_panel.xml";
  ui_controls_test::ClientLogCapture log;
  ASSERT_TRUE(OpenMainWindow());
  ASSERT_FALSE(heard_.calls.empty());
  EXPECT_EQ("exit -1", heard_.calls.back());
  EXPECT_TRUE(log.Contains("[MainPanel] 创建主空格失败！！！")) << log.Joined();
  EXPECT_TRUE(log.Contains("[MainFrame] MainFrame::InitPanel(), failed to create mainpanel.")) << log.Joined();
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  EXPECT_EQ(nullptr, frame_->panel());
}

TEST_F(MainWindowTest, TheTwoDrawingToolBarsAreMadeHiddenAndCentred) {
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  RECT main{};
  GetWindowRect(hwnd_, &main);
  // The full-screen bar is cast to the base type because a braced list in a range loop needs one
  // common element type. The check after the loop makes sure that the two pointers are not the
  // same bar tested twice.
  for (CDrawToolBar* bar : {MainDrawToolBar(), static_cast<CDrawToolBar*>(MainDrawToolBarFS())}) {
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, bar->GetHWND());
    EXPECT_FALSE(IsWindowVisible(bar->GetHWND()));
    EXPECT_EQ(hwnd_, GetWindow(bar->GetHWND(), GW_OWNER));
    RECT rc{};
    GetWindowRect(bar->GetHWND(), &rc);
    // The centres are halved as integers, so an odd sum loses half a pixel on either side; the
    // tolerance of 1 absorbs that.
    EXPECT_NEAR((main.left + main.right) / 2, (rc.left + rc.right) / 2, 1);
    EXPECT_NEAR((main.top + main.bottom) / 2, (rc.top + rc.bottom) / 2, 1);
  }
  EXPECT_NE(static_cast<CDrawToolBar*>(MainDrawToolBarFS()), MainDrawToolBar());
}

TEST_F(MainWindowTest, ASecondCopyOfTheProgramRaisesTheMinimisedWindow) {
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  ::ShowWindow(hwnd_, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(hwnd_));
  ASSERT_TRUE(process_control::StartActivationReceiver());
  // Written by the second thread and read by this one while it pumps, hence atomic.
  std::atomic<bool> done{false};
  std::atomic<bool> raised{false};
  // The second copy's side: it finds this process and asks it over the activation socket.
  std::thread second([&] {
    // The target is this very process, so one test plays both copies. The call waits for an answer
    // that the UI thread has to give, so it runs on its own thread while RunUntil below keeps the
    // messages moving.
    raised = platform::instance::Activate(static_cast<DWORD>(::getpid()), {}, 5000);
    done = true;
  });
  const bool answered = RunUntil([&] { return done.load(); });
  // The join and the two lines that undo the receiver come before the assertion on purpose: a
  // failed ASSERT returns at once, and destroying a thread that is still joinable would terminate
  // the whole test program.
  second.join();
  platform::instance::StopListening();
  platform::instance::SetActivateHandler(nullptr);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(raised);
  EXPECT_FALSE(IsIconic(hwnd_));
  EXPECT_EQ(hwnd_, GetForegroundWindow());
}

TEST_F(MainWindowTest, ClosePaths) {
  // One way of closing and its outcome. closeType 0 hides to the tray and 1 exits; noTip reads the
  // other way round from its name, since 1 lets the question appear and 0 suppresses it. An lParam
  // of 11 is what the tray menu's exit item sends, and it exits even with closeType 0, as the
  // "tray exit" row shows.
  struct Case {
    const char* name;
    bool veto;
    bool disabled;
    int closeType;
    int noTip;
    LPARAM lParam;
    bool questionCancelled;
    bool destroyed;
    bool hidden;
    const char* line;
  };
  const Case cases[] = {
      {"veto", true, false, 1, 1, 0, false, false, false, "[MainFrame] 退出操作被其他业务中止..."},
      {"modal open", false, true, 1, 1, 0, false, false, false, "[MainFrame] 有其它的模态窗口，不关闭主程序"},
      {"hide to tray", false, false, 0, 1, 0, false, false, true, "[MainFrame] 程序最小化到托盘..."},
      {"tray exit", false, false, 0, 1, 11, false, true, false, "[MainFrame] 执行以上信号后，程序马上退出..."},
      {"question cancelled", false, false, 1, 1, 0, true, false, false, "[MainFrame] 退出操作在退出对话框中被中止..."},
      {"question confirmed", false, false, 1, 1, 0, false, true, false, "[MainFrame] 执行以上信号后，程序马上退出..."},
      {"no question", false, false, 1, 0, 0, false, true, false, "[MainFrame] 执行以上信号后，程序马上退出..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row opens a window of its own, so the calls heard and the destroy count start again
    // from nothing; otherwise the counts below would add up over the rows.
    heard_ = Heard();
    destroyed_.calls = 0;
    InstallFakes();
    closeCancelled_ = c.questionCancelled;
    UserDataMgr::GetInstance().SetCloseAppType(c.closeType);
    UserDataMgr::GetInstance().SetCloseTypeNoTip(c.noTip);
    ASSERT_TRUE(OpenMainWindow());
    CloseQueryVeto veto(c.veto, false);
    if (c.disabled) EnableWindow(hwnd_, FALSE);
    // Opening the window has already made calls through the fakes. They are dropped here, and the
    // log capture starts only now, so that what is checked belongs to the close alone.
    heard_.calls.clear();
    ui_controls_test::ClientLogCapture log;
    SendMessageW(hwnd_, WM_CLOSE, 0, c.lParam);
    PumpUntilIdle();
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    EXPECT_EQ(c.destroyed, !IsWindow(hwnd_));
    EXPECT_EQ(c.destroyed ? 1 : 0, destroyed_.calls);
    EXPECT_EQ(c.destroyed ? 1 : 0, veto.exits) << "the exit signal goes out on the exit path only";
    EXPECT_EQ(c.destroyed ? 1 : 0, heard_.count("close secondary"));
    // The question is the last gate: a veto, a disabled window, the tray's exit, hiding to the
    // tray or a suppressed question each bypass it. For "question cancelled" all five conditions
    // hold and one question is expected; for "hide to tray" closeType is 0, so none is.
    const bool asked = !c.veto && !c.disabled && c.lParam != 11 && c.closeType != 0 && c.noTip != 0;
    EXPECT_EQ(asked ? 1 : 0, heard_.count("close question"));
    if (!c.destroyed) {
      EXPECT_EQ(!c.hidden, IsWindowVisible(hwnd_) != FALSE);
      std::vector<platform::tray::Icon> icons;
      EXPECT_NE(nullptr, TrayIcon(hwnd_, &icons)) << "hiding to the tray keeps the icon";
      // A window that survived its row is enabled again and destroyed, so that the next row does
      // not start with two main windows.
      EnableWindow(hwnd_, TRUE);
      DestroyWindow(hwnd_);
    }
    // Destroying the main window posts WM_QUIT. Left in the queue, it could end the message loop
    // of the next row.
    DropQuit();
    // The old handle serves only as a lookup key here, which is why hwnd_ is cleared after this
    // check and not before it.
    EXPECT_EQ(nullptr, FindPageTagHandler(hwnd_));
    hwnd_ = nullptr;
  }
}

// The user who chose "minimise to the tray" in the question means it for this close too: the
// window hides and the program keeps running (it used to quit this once).
TEST_F(MainWindowTest, MinimiseConfirmedInTheQuestionHidesNowAndOnTheNextClose) {
  InstallFakes();
  struct Case {
    int chosenType;  // what the question stores: 0 minimise, 1 exit
    bool exits;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.chosenType);
    heard_.calls.clear();
    UserDataMgr::GetInstance().SetCloseAppType(1);
    UserDataMgr::GetInstance().SetCloseTypeNoTip(1);
    // The question stores the user's choice with "do not ask again", as its frame does.
    services_.askClose = [this, c](HWND) {
      heard_.calls.push_back("close question");
      // The stored type changes while the close is still under way. The frame has to read it again
      // after the question: the close began with type 1, and with 0 stored here it must hide
      // instead of exit.
      UserDataMgr::GetInstance().SetCloseAppType(c.chosenType);
      UserDataMgr::GetInstance().SetCloseTypeNoTip(0);
      // False means the question was not cancelled, so the close goes on with the choice just
      // stored.
      return false;
    };
    ASSERT_TRUE(OpenMainWindow());
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    PumpUntilIdle();
    EXPECT_EQ(c.exits, !IsWindow(hwnd_));
    if (!c.exits) {
      EXPECT_FALSE(IsWindowVisible(hwnd_));
      // The next close hides again, without asking.
      ShowWindow(hwnd_, SW_SHOW);
      // By now the stored settings are type 0 and no question, so this close hides by itself. The
      // count after the loop body's cleanup stays at 1, which proves that nothing was asked a
      // second time.
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
      PumpUntilIdle();
      EXPECT_TRUE(IsWindow(hwnd_));
      EXPECT_FALSE(IsWindowVisible(hwnd_));
      DestroyWindow(hwnd_);
    }
    DropQuit();
    hwnd_ = nullptr;
    EXPECT_EQ(1, heard_.count("close question"));
  }
}

// The first count is taken straight after DestroyWindow, so the notice has to come during that
// call and not from a later message. The count is repeated after pumping to catch a second notice
// that was merely queued.
TEST_F(MainWindowTest, DestroyPostsQuitAndTellsTheApplicationOnceAfterTheFrameIsGone) {
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  DestroyWindow(hwnd_);
  EXPECT_EQ(1, destroyed_.calls);
  EXPECT_EQ(nullptr, MainFrame::Instance());
  EXPECT_EQ(nullptr, MainFrame::MainWindow());
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  DropQuit();
  PumpUntilIdle();
  EXPECT_EQ(1, destroyed_.calls);
}

TEST_F(MainWindowTest, StateSignalFollowsWindowEvents) {
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  StateRecorder states;
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wp;
    std::vector<int> expected;
  };
  // The steps share one window and build on each other, so their order matters. "hide again"
  // expects nothing because the step before it has already reported the hidden state, and "show"
  // reports 2 because the window counts as hidden at that point. Windows uses the low four bits of
  // a system command itself, so SC_RESTORE with 2 added must still be read as a restore.
  const Step steps[] = {
      {"minimise", WM_SYSCOMMAND, SC_MINIMIZE, {0}},
      {"restore with low bits", WM_SYSCOMMAND, SC_RESTORE | 2, {1}},
      {"hide", WM_SHOWWINDOW, FALSE, {3}},
      {"hide again", WM_SHOWWINDOW, FALSE, {}},
      {"show", WM_SHOWWINDOW, TRUE, {2}},
      {"move", WM_MOVE, 0, {4}},
      {"size", WM_SIZE, SIZE_RESTORED, {5}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    states.states.clear();
    // The system command itself is not carried out here: only the frame's reading of it counts.
    if (s.msg == WM_SYSCOMMAND) {
      SendMessageW(hwnd_, WM_SYSCOMMAND, s.wp, 0);
    } else {
      SendMessageW(hwnd_, s.msg, s.wp, 0);
    }
    std::vector<int> got;
    for (int st : states.states) {
      // A system command may also move or resize the window and so bring states 4 and 5 with it.
      // They are filtered out for those steps only; the "move" and "size" steps still have to
      // deliver theirs.
      if (s.msg != WM_SYSCOMMAND || (st != 4 && st != 5)) got.push_back(st);
    }
    EXPECT_EQ(s.expected, got);
  }
}

TEST_F(MainWindowTest, TypedLettersAndDigitsOpenTheKeyboardSearchWithTheCharacter) {
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  KeyboardSearchFrame* search = frame_->keyboardSearch();
  ASSERT_NE(nullptr, search);
  HWND searchWnd = search->GetHWND();
  EXPECT_FALSE(IsWindowVisible(searchWnd));
  SendMessageW(hwnd_, WM_CHAR, L'!', 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(searchWnd)) << "punctuation does not open it";
  SendMessageW(hwnd_, WM_CHAR, L'6', 0);
  PumpUntilIdle();
  ASSERT_TRUE(IsWindowVisible(searchWnd));
  // The character that opened the search must not be lost: it has to be in the edit already,
  // without the user typing it again.
  EXPECT_EQ(L"6", std::wstring(search->edit()->GetText().GetData()));
  RECT main{};
  RECT rc{};
  GetWindowRect(hwnd_, &main);
  GetWindowRect(searchWnd, &rc);
  // The search sits at the bottom right of the main window. With a right edge at 1920 its left is
  // 1549, and its width of 312 puts its right edge at 1861, 59 pixels inside the main window.
  EXPECT_EQ(main.right - 371, rc.left);
  EXPECT_EQ(main.bottom - 315, rc.top);
  EXPECT_EQ(312, rc.right - rc.left);
  // A move, the main window's own activation, or another application's activation hide it.
  for (UINT msg : {static_cast<UINT>(WM_MOVE), static_cast<UINT>(WM_ACTIVATE), static_cast<UINT>(WM_ACTIVATEAPP)}) {
    // The search is opened afresh in each round, since the round before has just hidden it.
    SendMessageW(hwnd_, WM_KEYDOWN, 229, 0);
    ASSERT_TRUE(IsWindowVisible(searchWnd)) << "key 229 opens it";
    // WM_ACTIVATE needs WA_ACTIVE to mean that the main window itself becomes active. For
    // WM_ACTIVATEAPP a zero means the opposite, that this application loses activation to another;
    // WM_MOVE does not use the value.
    SendMessageW(hwnd_, msg, msg == WM_ACTIVATE ? WA_ACTIVE : 0, 0);
    EXPECT_FALSE(IsWindowVisible(searchWnd)) << msg;
  }
}

TEST_F(MainWindowTest, BossKeyHidesAndShowsTheWindowWithItsTrayIcon) {
  // An answer of 0 confirms the tip and 1 cancels it. The "no reminder" row carries the cancelling
  // answer and hides all the same, which shows that the tip is not consulted there.
  struct Case {
    const char* name;
    bool noRemind;
    int answer;
    bool hides;
    int tips;
  };
  const Case cases[] = {
      {"no reminder", true, 1, true, 0},
      {"tip confirmed", false, 0, true, 1},
      {"tip cancelled", false, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard_ = Heard();
    InstallFakes();
    bossAnswer_ = c.answer;
    SetNoRemindBossKey(c.noRemind);
    ASSERT_TRUE(OpenMainWindow());
    std::vector<platform::tray::Icon> icons;
    frame_->OnShortCut(1, true, {});
    EXPECT_EQ(c.hides, !IsWindowVisible(hwnd_));
    // Unlike closing to the tray, which keeps the icon, the boss key takes the icon away too, so
    // nothing on screen gives the program away. Only the key can bring the window back.
    EXPECT_EQ(c.hides, TrayIcon(hwnd_, &icons) == nullptr);
    EXPECT_EQ(c.tips, heard_.count("boss tip"));
    if (c.hides) {
      frame_->OnShortCut(1, true, {});
      EXPECT_TRUE(IsWindowVisible(hwnd_));
      EXPECT_NE(nullptr, TrayIcon(hwnd_, &icons));
    }
    DestroyWindow(hwnd_);
    DropQuit();
    hwnd_ = nullptr;
  }
}

// The boss key hides the mini window along with the main one and brings both back; a minimised
// main window comes back on the key instead of being hidden out of reach.
TEST_F(MainWindowTest, BossKeyTakesTheMiniWindowAlongAndBringsAMinimisedWindowBack) {
  InstallFakes();
  SetNoRemindBossKey(true);
  ASSERT_TRUE(OpenMainWindow());
  ASSERT_TRUE(Click(hwnd_, L"mini_wnd_btn"));
  ASSERT_NE(MiniWndHolder::Existing(), nullptr);
  const HWND mini = MiniWndHolder::Existing()->frame()->GetHWND();
  ASSERT_TRUE(IsWindowVisible(mini));
  frame_->OnShortCut(1, true, {});
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  EXPECT_FALSE(IsWindowVisible(mini)) << "the mini window stayed on screen";
  frame_->OnShortCut(1, true, {});
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_TRUE(IsWindowVisible(mini));

  // The command tells the frame that it is being minimised, and ShowWindow then makes the window
  // really iconic, so the frame's own record and the system's state agree before the key is
  // pressed.
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ShowWindow(hwnd_, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(hwnd_));
  frame_->OnShortCut(1, true, {});
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  // A minimised window still counts as visible to IsWindowVisible, so the check above would pass
  // even if the key had done nothing; this one decides.
  EXPECT_FALSE(IsIconic(hwnd_)) << "the minimised window was not brought back";
}

TEST_F(MainWindowTest, TrayClicksShowTheWindowAndOpenTheMenuAtTheCursor) {
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  ShowWindow(hwnd_, SW_HIDE);
  ASSERT_TRUE(platform::tray::ClickTray(hwnd_, CTrayIconEx::kIconId, WM_LBUTTONUP));
  PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_EQ(hwnd_, GetForegroundWindow());

  // Near the bottom-right corner: the menu's bottom-left corner sits at the cursor, unclamped.
  SetCursorPos(5000, 3000);
  ASSERT_TRUE(platform::tray::ClickTray(hwnd_, CTrayIconEx::kIconId, WM_RBUTTONUP));
  PumpUntilIdle();
  HWND menu = FindWindowW(L"TrayIconMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  RECT rc{};
  GetWindowRect(menu, &rc);
  EXPECT_EQ(5000, rc.left);
  EXPECT_EQ(3000, rc.bottom);
  EXPECT_EQ(100, rc.bottom - rc.top) << "no pending messages: the layout's height";
  EXPECT_FALSE(Find(menu, L"menu_hidemsg")->IsVisible());
  SavePng(menu, "tray_menu");
  // Keys other than Esc are eaten; Esc closes it.
  SendMessageW(menu, WM_KEYDOWN, 'A', 0);
  PumpUntilIdle();
  EXPECT_TRUE(IsWindow(menu));
  SendMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(menu));
}

// Records the messages the tray menu posts to its owner.
class OwnerRecorder {
 public:
  // One recorder is made per menu, so from the second on the class is already registered; the
  // registration result is ignored and the window is created from the existing class.
  OwnerRecorder() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &OwnerRecorder::Proc;
    wc.lpszClassName = L"tray_owner_recorder";
    RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, L"tray_owner_recorder", L"owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                           nullptr);
    // Messages sent during creation arrive before this pointer is set. The procedure finds a null
    // and records nothing for them, so the list starts empty.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~OwnerRecorder() { DestroyWindow(hwnd); }
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<OwnerRecorder*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && (msg == WM_CLOSE || msg >= WM_USER)) self->got.push_back({msg, lp});
    // The default handling of WM_CLOSE would destroy the window. The recorder only notes the
    // request and keeps its window until the destructor.
    if (msg == WM_CLOSE) return 0;
    return DefWindowProcW(h, msg, wp, lp);
  }
  HWND hwnd = nullptr;
  std::vector<std::pair<UINT, LPARAM>> got;
};

// A tray menu from a layout of a given height.
class SizedTrayMenu : public TrayIconMenuWnd {
 public:
  SizedTrayMenu(HWND owner, bool pending, int height) : TrayIconMenuWnd(owner, 10, 500, pending), height_(height) {}

 protected:
  // Returns the layout text itself instead of a file name; DuiLib takes a string that starts with
  // "<" as markup. A height of 100 gives a window size of "120,100" with five items of 20 each, of
  // which the hidden-messages item starts invisible.
  DuiLib::CDuiString GetSkinFile() override {
    std::wstring items;
    for (const wchar_t* name : {L"menu_show", L"menu_user_switch", L"menu_setting", L"menu_hidemsg", L"menu_exit"}) {
      items += std::wstring(L"<ListContainerElement name=\"") + name + L"\" height=\"20\"" +
               (std::wstring(name) == L"menu_hidemsg" ? L" visible=\"false\"" : L"") + L"/>";
    }
    markup_ = L"<Window size=\"120," + std::to_wstring(height_) + L"\"><List name=\"menu\" header=\"hidden\">" + items +
              L"</List></Window>";
    return markup_.c_str();
  }

 private:
  int height_;
  std::wstring markup_;
};

TEST_F(MainWindowTest, TrayMenuItemsPostToTheOwnerAndPendingMessagesGrowTheMenu) {
  struct Item {
    const wchar_t* name;
    std::vector<std::pair<UINT, LPARAM>> posted;
  };
  // Exit is posted as a close with 11, the value that ClosePaths shows leaving the program even
  // when closing normally hides to the tray. The settings item posts nothing to the owner, yet it
  // still closes the menu like the others.
  const Item items[] = {
      {L"menu_show", {{1129, 0}}},
      {L"menu_exit", {{WM_CLOSE, 11}}},
      {L"menu_user_switch", {{1127, 0}}},
      {L"menu_setting", {}},
      {L"menu_hidemsg", {{1128, 0}}},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(WideToUtf8(item.name));
    OwnerRecorder owner;
    // Pending messages are switched on for every item, because the hidden-messages item can be
    // clicked only when they are.
    auto* menu = new SizedTrayMenu(owner.hwnd, true, 100);
    HWND hwnd = menu->Create(nullptr, L"TrayIconMenu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 0, 0);
    ASSERT_NE(nullptr, hwnd);
    ASSERT_TRUE(Click(hwnd, item.name));
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd)) << "a known item closes the menu";
    EXPECT_EQ(item.posted, owner.got);
    if (std::wstring(item.name) == L"menu_user_switch") {
      // The owner was created without WS_VISIBLE, so it can be visible here only because the item
      // showed it.
      EXPECT_TRUE(IsWindowVisible(owner.hwnd));
    }
  }
  // The growth depends on the layout: 25 pixels for a height of 100, but 20 for a height of 90.
  for (const auto& [layout, grown] : {std::pair{100, 125}, std::pair{90, 110}}) {
    OwnerRecorder owner;
    auto* menu = new SizedTrayMenu(owner.hwnd, true, layout);
    HWND hwnd = menu->Create(nullptr, L"TrayIconMenu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 0, 0);
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(grown, rc.bottom - rc.top) << layout;
    EXPECT_TRUE(Find(hwnd, L"menu_hidemsg")->IsVisible());
    SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd)) << "focus loss closes the menu";
  }
}

// Service pages carry the user's token in their query: the browser's error lines name the page
// without it.
TEST_F(MainWindowTest, BrowserErrorLinesKeepNoTokenOfThePage) {
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  const std::wstring page = L"http://127.0.0.1:1/service/online?token=tok-secret-55&date=20261218";
  struct Case {
    UINT msg;
    LPARAM code;
    const char* line;
  };
  const Case cases[] = {
      {6032, 404, "http request status error! url: http://127.0.0.1:1/service/online"},
      {6033, -105, "web load error! url: http://127.0.0.1:1/service/online"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ui_controls_test::ClientLogCapture log;
    SendMessageW(hwnd_, c.msg, reinterpret_cast<WPARAM>(page.c_str()), c.code);
    // Contains looks for a part of the log, so this line would be found even with the query still
    // attached. The last check, that the token appears nowhere, is the one that proves the query
    // was cut off.
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    EXPECT_TRUE(log.Contains("error code:" + std::to_string(c.code))) << log.Joined();
    EXPECT_FALSE(log.Contains("tok-secret-55")) << log.Joined();
  }
}

TEST_F(MainWindowTest, TheChartsPublicFundNotificationOpensThePageOverTheWindow) {
  RegisterWebControls();
  InstallFakes();
  ASSERT_TRUE(OpenMainWindow());
  platform::testing::ModalAction action;
  std::vector<std::wstring> pages;
  bool ownerIsMain = false;
  HWND opened = nullptr;
  // The hook runs before the page's modal loop starts. It takes down what the test needs and posts
  // the close, so that the loop picks it up and ends; without it the notification below would not
  // return. A window of another type is recorded as "?" and fails the address checks.
  frame_->SetBeforeModalForTesting([&](DuiLib::WindowImplBase* window) {
    auto* page = dynamic_cast<PublicOfferingFrame*>(window);
    pages.push_back(page ? page->pageUrl() : L"?");
    opened = window->GetHWND();
    ownerIsMain = GetWindow(opened, GW_OWNER) == hwnd_;
    action.Post([window] { window->Close(0); });
  });
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd_);
  ASSERT_NE(nullptr, pm);
  const std::wstring code = L"600000";
  // The last argument makes the notification synchronous: the page has been opened and closed by
  // the time this returns, so the results can be checked without pumping. The date travels as one
  // number, and 20230930 has to come out as 2023-09-30 in the address.
  pm->SendNotify(pm->GetRoot(), L"dui_msgtype_kline_public_offering", reinterpret_cast<WPARAM>(code.c_str()),
                 static_cast<LPARAM>(20230930), false);
  ASSERT_EQ(1u, pages.size());
  EXPECT_NE(std::wstring::npos, pages[0].find(L"period=2023-09-30"));
  EXPECT_NE(std::wstring::npos, pages[0].find(L"code=600000"));
  EXPECT_TRUE(ownerIsMain);
  EXPECT_FALSE(IsWindow(opened));  // deleted once its loop returned
  // A notification with another name must not open the page, so the count stays at 1.
  pm->SendNotify(pm->GetRoot(), L"dui_msgtype_other", 0, 0, false);
  EXPECT_EQ(1u, pages.size());
}

}  // namespace
}  // namespace main_window_test
