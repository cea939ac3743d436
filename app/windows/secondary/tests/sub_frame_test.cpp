// The secondary main window's frame: its keyboard-search popup, its shortcuts, its state on the
// window-state signal, a panel that cannot be built, and the window's end.
#include <gtest/gtest.h>

#include "app/windows/secondary/tests/sub_window_fixture.h"
#include "ui/search_windows/keybord_edit_ui.h"
#include "base/sys/process_control.h"
#include "platform/input.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace subwnd_test {
namespace {

// One frame runs all the steps, and the popup state one step leaves is the next one's starting
// point, so the order of the table matters. The popup is then reopened for each message that must
// hide it.
TEST_F(SubWindowTest, TypedKeysOpenTheWindowsOwnSearchAboveItsSearchArea) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  SendStart(frame, Start(2));
  const HWND hwnd = frame->WindowHandle();
  KeyboardSearchFrame* search = frame->keyboardSearch();
  ASSERT_NE(nullptr, search);
  const HWND popup = search->GetHWND();
  auto editText = [&] { return Narrow(search->edit()->GetText().str()); };
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wp;
    // This is checked, not set up: a step whose predecessor left the popup in another state stops
    // the test at the ASSERT instead of giving a misleading result.
    bool visibleBefore;  // the popup's state the step starts from
    bool visibleAfter;
    const char* edit;  // the popup's edit afterwards (null: not looked at)
  };
  const Step steps[] = {
      {"a minus does not open it", WM_CHAR, L'-', false, false, nullptr},
      {"a space does not open it", WM_CHAR, L' ', false, false, nullptr},
      {"a digit opens it and is typed there", WM_CHAR, L'6', false, true, "6"},
      {"with it open any character goes there", WM_CHAR, L'-', true, true, "6-"},
      {"a composing key opens it", WM_KEYDOWN, VK_PROCESSKEY, false, true, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(s.visibleBefore, frame->KeyboardSearchVisible());
    SendMessageW(hwnd, s.msg, s.wp, 0);
    PumpUntilIdle();
    EXPECT_EQ(s.visibleAfter, frame->KeyboardSearchVisible());
    // The minus that was refused while the popup was hidden is taken once it is open: "6" becomes
    // "6-". The refusal therefore concerns opening the popup, not what may be typed into it.
    if (s.edit) { EXPECT_EQ(s.edit, editText()); }
    if (s.visibleAfter && !(s.visibleBefore)) {
      // Opened above "jpjl_layout": its left edge, its bottom 315 pixels higher.
      RECT area = frame->GetPaintManager().FindControl(L"jpjl_layout")->GetPos();
      // The control's rectangle is in client coordinates while GetWindowRect answers in screen
      // ones, hence the conversion before comparing. With a layout bottom at 700, the popup's top
      // would be client y 385.
      POINT at{area.left, area.bottom - 315};
      ClientToScreen(hwnd, &at);
      RECT rc{};
      GetWindowRect(popup, &rc);
      EXPECT_EQ(at.x, rc.left);
      EXPECT_EQ(at.y, rc.top);
      EXPECT_EQ(250, rc.right - rc.left);
    }
    // The composing-key step has to start from a hidden popup, so the step before it must end with
    // a hide. That step is recognised by the words "any character" in its name; renaming it would
    // leave the popup open and fail the next step's precondition.
    if (s.msg == WM_KEYDOWN || std::string(s.name).find("any character") != std::string::npos) {
      ShowWindow(popup, SW_HIDE);
    }
  }
  // A move, a resize and another program's activation hide it.
  for (UINT msg : {static_cast<UINT>(WM_MOVE), static_cast<UINT>(WM_SIZE), static_cast<UINT>(WM_ACTIVATEAPP)}) {
    // Every round has to open the popup again, because the message of the round before has just
    // hidden it.
    SendMessageW(hwnd, 1126, 0, 0);
    ASSERT_TRUE(frame->KeyboardSearchVisible()) << "message 1126 opens it";
    // For WM_SIZE the last argument is the new client size and for WM_MOVE the new position. The
    // zero wParam makes WM_ACTIVATEAPP mean that the program is losing activation.
    SendMessageW(hwnd, msg, 0, MAKELPARAM(1000, 640));
    EXPECT_FALSE(frame->KeyboardSearchVisible()) << msg;
  }
}

TEST_F(SubWindowTest, CtrlDigitActivatesOnlyTheWindowOfThatNumberAndTheBossKeyTogglesEach) {
  SubMainFrame* frames[3] = {Make(), Make(), Make()};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(nullptr, frames[i]);
    // The frames get the numbers 2, 3 and 4, so 5 stays free for the shortcut that must find no
    // window.
    SendStart(frames[i], Start(2, i + 2));
  }
  for (bool released : {false, true}) {
    SCOPED_TRACE(released ? "release" : "press");
    // The previous pass ended with the second frame in front. Without this reset the release pass
    // would find the expected window already there and prove nothing.
    SetForegroundWindow(frames[0]->WindowHandle());
    ASSERT_EQ(frames[0]->WindowHandle(), GetForegroundWindow());
    // Every frame is handed the shortcut and decides for itself whether it is meant. Id 25 asks
    // for number 5 and id 23 for number 3, so the number is the id less 20.
    for (SubMainFrame* f : frames) f->OnShortCut(25, released, {});
    EXPECT_EQ(frames[0]->WindowHandle(), GetForegroundWindow()) << "no window is number 5";
    for (SubMainFrame* f : frames) f->OnShortCut(23, released, {});
    EXPECT_EQ(frames[1]->WindowHandle(), GetForegroundWindow()) << "the window numbered 3";
  }
  // With one window hidden and two visible, a toggle can be told from a plain hide: each window
  // must flip its own state, so two disappear and the third comes back.
  ShowWindow(frames[2]->WindowHandle(), SW_HIDE);
  for (SubMainFrame* f : frames) f->OnShortCut(1, true, {});
  EXPECT_FALSE(IsWindowVisible(frames[0]->WindowHandle()));
  EXPECT_FALSE(IsWindowVisible(frames[1]->WindowHandle()));
  EXPECT_TRUE(IsWindowVisible(frames[2]->WindowHandle()));
  // Each window's drop shadow follows it.
  ASSERT_NE(nullptr, frames[0]->shadow());
  EXPECT_FALSE(IsWindowVisible(frames[0]->shadow()->GetHWND()));
  EXPECT_TRUE(IsWindowVisible(frames[2]->shadow()->GetHWND()));
}

// F3 and Ctrl+Tab through the shortcut manager, as the UI loop hands it keys: both are keys of
// the window they are pressed in, and F3 acts on the release.
TEST_F(SubWindowTest, F3OnReleaseAndCtrlTabActInTheWindowTheyArePressedIn) {
  SubMainFrame* frames[2] = {Make(), Make()};
  for (SubMainFrame* f : frames) {
    ASSERT_NE(nullptr, f);
    SendStart(f, Start(3));
  }
  // Both windows write into the same log_, so the wait is for two news pages, not one.
  ASSERT_TRUE(RunUntil([&] { return std::count(log_.begin(), log_.end(), "41 created") == 2; }, 5000));
  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  // The manager is a singleton that outlives this test, which is why the handle is taken back on
  // the last line.
  shortcuts->SetMainWnd(frames[0]->WindowHandle());
  // The message goes straight to the manager without passing through a queue. Its hwnd is what
  // says which window the key was pressed in.
  auto key = [&](SubMainFrame* to, UINT type, WPARAM vk) {
    MSG msg{};
    msg.hwnd = to->WindowHandle();
    msg.message = type;
    msg.wParam = vk;
    return shortcuts->HandleKeyMessage(msg);
  };
  // Creations are compared with a count taken just before the key: the first window's F3 moves it
  // from 0 to 1, and the second window starts from 1 and must reach 2.
  auto created = [&] { return std::count(log_.begin(), log_.end(), "3 created"); };
  for (SubMainFrame* f : frames) {
    const auto before = created();
    EXPECT_TRUE(key(f, WM_KEYDOWN, VK_F3));
    // Pumping here gives a page wrongly opened by the press the chance to reach the log before the
    // count is compared.
    PumpUntilIdle();
    EXPECT_EQ(before, created()) << "nothing on the press";
    EXPECT_TRUE(key(f, WM_KEYUP, VK_F3));
    EXPECT_TRUE(RunUntil([&] { return created() == before + 1; }, 5000));
    EXPECT_EQ(kDetailIndex, f->panel()->controller()->CurrentDetailKind());
  }
  // Gives the place of the selected tag, or -1 when none is selected. Items without an Option
  // interface are passed over.
  auto selected = [](SubMainFrame* f) {
    CTagTabLayoutUI* bar = f->panel()->pageTagBar();
    for (int i = 0; i < bar->GetCount(); ++i) {
      auto* option = static_cast<DuiLib::COptionUI*>(bar->GetItemAt(i)->GetInterface(L"Option"));
      if (option && option->IsSelected()) return i;
    }
    return -1;
  };
  // The news start gave each window one tag and F3 added a second, which is now in front. The next
  // tag after place 1 is therefore place 0, so Ctrl+Tab has to wrap round.
  ASSERT_EQ(1, selected(frames[0]));
  ASSERT_EQ(1, selected(frames[1]));
  // The Tab message carries no modifier, so Ctrl is held down in the platform's key state while it
  // is handled, and released afterwards so that later keys are not read as Ctrl combinations.
  platform::input::KeyDown(VK_CONTROL);
  key(frames[0], WM_KEYDOWN, VK_TAB);
  key(frames[0], WM_KEYUP, VK_TAB);
  platform::input::KeyUp(VK_CONTROL);
  PumpUntilIdle();
  EXPECT_EQ(0, selected(frames[0])) << "the window the keys went to moves to its next tag";
  EXPECT_EQ(1, selected(frames[1]));
  shortcuts->SetMainWnd(nullptr);
}

// With linkage on, the control that issued the last linked selection gets the focus back on
// 6034, and a click that activates a window ends that link.
TEST_F(SubWindowTest, LinkSourceTakesTheFocusBackAndAClickActivationClearsIt) {
  MultiScreenMgr* screens = MultiScreenMgr::GetInstance();
  std::vector<SubMainFrame*> opened;
  // These windows are made by the manager and not by Make(), so the creator itself enters them in
  // windows_ and keeps the frames for the checks.
  screens->SetSubWindowCreator([&](const std::wstring& title) -> multi_screen::ISubWindow* {
    multi_screen::ISubWindow* w = CreateSubMainWindow(title, Services());
    if (w) {
      opened.push_back(static_cast<SubMainFrame*>(w));
      windows_.push_back(w->WindowHandle());
    }
    return w;
  });
  multi_screen::WndInfo record;
  record.cmd = Start(2, 0);
  record.group = 3;
  ASSERT_TRUE(screens->CreateSubWindow(record));
  ASSERT_TRUE(screens->CreateSubWindow(record));
  ASSERT_EQ(2u, opened.size());
  screens->SetLinkageEnabled(true);
  DuiLib::CControlUI* source = opened[1]->GetPaintManager().FindControl(L"main_mine");
  ASSERT_NE(nullptr, source);
  screens->SetLinkSource(source);
  // Without this check the final comparison with null could pass although no link had ever been
  // set.
  ASSERT_EQ(source, screens->link_source());
  // The message goes to the first window while the focus must return to a control of the second:
  // the link source belongs to the manager, not to the window that receives 6034.
  SendMessageW(opened[0]->WindowHandle(), 6034, 0, 0);
  EXPECT_EQ(source, opened[1]->GetPaintManager().GetFocus());
  // The activation that must keep the link comes first, since after the click activation there
  // would be no link left to observe.
  SendMessageW(opened[0]->WindowHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(source, screens->link_source()) << "an activation by other means keeps the link";
  SendMessageW(opened[0]->WindowHandle(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_EQ(nullptr, screens->link_source());
}

TEST_F(SubWindowTest, StateSignalFollowsMinimiseRestoreHideAndShowOnce) {
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  StateRecorder states;
  // Limits the recorder to this frame's window, so signals from other windows cannot enter the
  // lists.
  states.only = frame->WindowHandle();
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wp;
    // The exact signals the step must raise, in order: 0 minimised, 1 restored, 2 shown, 3 hidden.
    // An empty list means the state did not change and nothing may be signalled.
    std::vector<int> expected;
  };
  const Step steps[] = {
      {"minimise", WM_SYSCOMMAND, SC_MINIMIZE, {0}},
      {"restore", WM_SYSCOMMAND, SC_RESTORE, {1}},
      {"restore again", WM_SYSCOMMAND, SC_RESTORE, {}},
      {"hide", WM_SHOWWINDOW, FALSE, {3}},
      {"hide again", WM_SHOWWINDOW, FALSE, {}},
      {"show", WM_SHOWWINDOW, TRUE, {2}},
      {"show again", WM_SHOWWINDOW, TRUE, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    states.states.clear();
    if (s.msg == WM_SYSCOMMAND) {
      SendMessageW(frame->WindowHandle(), WM_SYSCOMMAND, s.wp, 0);
      // The system command's own show and hide are not what this step reads.
      std::vector<int> own;
      for (int st : states.states) {
        if (st == 0 || st == 1) own.push_back(st);
      }
      EXPECT_EQ(s.expected, own);
    } else {
      // Sent directly because ShowWindow on a window already in the wanted state sends no
      // WM_SHOWWINDOW, and the repeated steps need the second message to arrive.
      SendMessageW(frame->WindowHandle(), s.msg, s.wp, 0);
      EXPECT_EQ(s.expected, states.states);
    }
  }
  // 1129 shows and activates a hidden window.
  ShowWindow(frame->WindowHandle(), SW_HIDE);
  SendMessageW(frame->WindowHandle(), 1129, 0, 0);
  EXPECT_TRUE(IsWindowVisible(frame->WindowHandle()));
  EXPECT_EQ(frame->WindowHandle(), GetForegroundWindow());
}

TEST_F(SubWindowTest, APanelThatCannotBeBuiltLeavesAnEmptyUnmarkedWindow) {
  // The capture has to exist before Make, because the failure is logged while the frame is being
  // built.
  ui_controls_test::ClientLogCapture log;
  SubMainFrame::Services services = Services();
  services.panel.layout = L"panel_layout/no_such_panel.xml";
  SubMainFrame* frame = Make(services);
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(log.Contains("[SubMainFrame] SubMainFrame::InitPanel(), failed to create mainpanel.")) << log.Joined();
  // Creation still hands back a live window, so whoever uses a frame must allow for a null panel,
  // handler and search popup.
  EXPECT_EQ(nullptr, frame->panel());
  EXPECT_EQ(nullptr, frame->Handler());
  EXPECT_EQ(nullptr, frame->keyboardSearch());
  EXPECT_EQ(nullptr, GetPropW(frame->WindowHandle(), L"multiscrwnd"));
  EXPECT_EQ(nullptr, FindPageTagHandler(frame->WindowHandle()));
  // Characters and 1126 do nothing without a popup.
  SendMessageW(frame->WindowHandle(), WM_CHAR, L'6', 0);
  SendMessageW(frame->WindowHandle(), 1126, 0, 0);
  EXPECT_FALSE(frame->KeyboardSearchVisible());
  // A second start raises the program's marked windows: the sound one, not the empty one.
  SubMainFrame* sound = Make();
  ASSERT_NE(nullptr, sound);
  // Both windows are minimised first so that IsIconic tells afterwards which of them was raised.
  ShowWindow(frame->WindowHandle(), SW_MINIMIZE);
  ShowWindow(sound->WindowHandle(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(frame->WindowHandle()) && IsIconic(sound->WindowHandle()));
  EXPECT_TRUE(process_control::RaiseOwnWindows());
  EXPECT_FALSE(IsIconic(sound->WindowHandle()));
  EXPECT_TRUE(IsIconic(frame->WindowHandle()));
}

TEST_F(SubWindowTest, TheWindowsEndTellsTheManagerOnceAndLeavesNoRegistration) {
  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  std::map<uint16_t, size_t> before;
  // Other code may have handlers under these ids, so the test compares with the counts found now
  // instead of expecting 1 while the window lives and 0 after it.
  for (uint16_t id : {1, 22, 29, 3, 5, 6, 19}) before[id] = shortcuts->HandlerCount(id);
  SubMainFrame* frame = Make();
  ASSERT_NE(nullptr, frame);
  const HWND hwnd = frame->WindowHandle();
  SubMainPanel* panel = frame->panel();
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(reinterpret_cast<HANDLE>(2), GetPropW(hwnd, L"multiscrwnd"));
  EXPECT_EQ(static_cast<global::IPageTagHandler*>(panel), FindPageTagHandler(hwnd));
  for (auto& [id, count] : before) EXPECT_EQ(count + 1, shortcuts->HandlerCount(id)) << id;
  std::vector<multi_screen::IMultiScreenWndHandler*> closed;
  frame->ClosedEvent().Add(this, [&](void* param) {
    // A cast back from void* adjusts nothing, so the event must pass the panel as this very base.
    // A pointer to another base or to the whole object could differ in value and fail the
    // comparison below.
    closed.push_back(static_cast<multi_screen::IMultiScreenWndHandler*>(param));
    return true;
  });
  // SendMessageW returns after the close has been handled, so the checks that follow need no
  // pumping: the window, its page-tag handler and its shortcut handlers must all be gone by then.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  ASSERT_EQ(1u, closed.size());
  EXPECT_EQ(static_cast<multi_screen::IMultiScreenWndHandler*>(panel), closed[0]);
  EXPECT_EQ(nullptr, FindPageTagHandler(hwnd));
  for (auto& [id, count] : before) EXPECT_EQ(count, shortcuts->HandlerCount(id)) << id;
}

}  // namespace
}  // namespace subwnd_test
