// The UI thread's main loop and the observer of its pump.
#include <gtest/gtest.h>

#include <atlwin.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/task/main_message_loop.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::Journal;
using testing::TrackedTask;

// Journals the messages in the order they are dispatched. The handlers return without calling
// DefWindowProc, so the made-up system commands have no effect on the window.
class RecordingWindow : public CWindowImpl<RecordingWindow, CWindow, CNullTraits> {
 public:
  static constexpr UINT kOther = WM_APP + 3;
  DECLARE_WND_CLASS(L"QrvlTaskTestRecorder")
  BEGIN_MSG_MAP(RecordingWindow)
    MESSAGE_HANDLER(WM_SYSCOMMAND, OnSysCommand)
    MESSAGE_HANDLER(kOther, OnOther)
  END_MSG_MAP()

  LRESULT OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL&) {
    journal.Add("sys-" + std::to_string(wParam));
    return 0;
  }
  LRESULT OnOther(UINT, WPARAM, LPARAM, BOOL&) {
    journal.Add("other");
    return 0;
  }
  Journal journal;
};

TEST(MainMessageLoopTest, TasksStillQueuedAtQuitAreDeletedUnrun) {
  std::atomic<int> runs{0}, deletions{0};
  {
    MainMessageLoopForUI loop;
    // Quits from inside the first task, so the immediate task behind it is still queued when the
    // loop stops, as is the one due in a minute.
    loop.PostTask(NewFunctionTask([] { PostQuitMessage(0); }));
    loop.PostTask(std::make_unique<TrackedTask>(&runs, &deletions));
    loop.PostDelayedTask(std::make_unique<TrackedTask>(&runs, &deletions), 60000);
    loop.Run();
    MSG msg;
    // Run leaves WM_QUIT in the thread's queue. It is taken out here because the next test runs
    // its loop on the same thread and would quit at once.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(deletions, 2);
}

TEST(MainMessageLoopTest, SystemCommandBurstIsDispatchedBeforeOtherQueuedMessages) {
  std::vector<UINT> shortcut_seen;
  // Declared before the loop, so the observer is still there while the loop that refers to it is
  // destroyed.
  MainMessageLoopWrapper wrapper([&](const MSG& msg) { shortcut_seen.push_back(msg.message); });
  MainMessageLoopForUI loop;
  loop.AddObserver(&wrapper);
  loop.AddObserver(&wrapper);  // added once only

  RecordingWindow window;
  ASSERT_NE(window.Create(nullptr, nullptr, L"recorder", WS_POPUP), nullptr);
  // Posted as 1, other, 2, 3 but expected as 1, 2, 3, other: handling the first system command
  // pulls the waiting ones ahead of the other message.
  window.PostMessage(WM_SYSCOMMAND, 1, 0);
  window.PostMessage(RecordingWindow::kOther, 0, 0);
  window.PostMessage(WM_SYSCOMMAND, 2, 0);
  window.PostMessage(WM_SYSCOMMAND, 3, 0);
  // A key message for the hidden task window never reaches the hot-key manager.
  PostMessageW(loop.pump_ui()->task_window(), WM_KEYDOWN, 'A', 0);
  window.PostMessage(WM_KEYUP, 'B', 0);
  loop.PostTask(std::make_unique<ThreadQuitTask>());
  loop.Run();

  EXPECT_EQ(window.journal.entries(),
            (std::vector<std::string>{"sys-1", "sys-2", "sys-3", "other"}));
  // The held-back commands went straight to their window, not through the observer again.
  EXPECT_EQ(shortcut_seen,
            (std::vector<UINT>{WM_SYSCOMMAND, RecordingWindow::kOther, WM_KEYUP}));
  // The window has to go before its C++ object does, because ATL routes the window's messages to
  // that object.
  window.DestroyWindow();
}

// Windows of an embedded browser page: frame > control > host > render widget.
class PlainWindow : public CWindowImpl<PlainWindow, CWindow, CNullTraits> {
 public:
  DECLARE_WND_CLASS(L"QrvlTaskTestPlain")
  BEGIN_MSG_MAP(PlainWindow)
  END_MSG_MAP()
};

class RenderWidget : public CWindowImpl<RenderWidget, CWindow, CNullTraits> {
 public:
  DECLARE_WND_CLASS(L"Chrome_RenderWidgetHostHWND")
  BEGIN_MSG_MAP(RenderWidget)
    MESSAGE_HANDLER(WM_MOUSEWHEEL, OnWheel)
  END_MSG_MAP()
  LRESULT OnWheel(UINT, WPARAM, LPARAM, BOOL&) {
    // Returning 0 without DefWindowProc keeps the wheel here; the default handling would pass it
    // up to the parent window.
    ++wheels;
    return 0;
  }
  int wheels = 0;
};

TEST(MainMessageLoopTest, WheelOverAnUnfocusedBrowserPageMovesTheFocusAndReachesThePage) {
  struct Case {
    const char* title;
    bool control_has_focus;
    int expected_wheels;
  };
  // One wheel message is posted in each case. When the focus has to move, the page gets that
  // message and one repeat, hence 2; otherwise just the one.
  const Case cases[] = {
      {"focus elsewhere: the control takes it and the page gets the wheel again", false, 2},
      {"control already focused: nothing extra", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MainMessageLoopWrapper wrapper;
    MainMessageLoopForUI loop;
    loop.AddObserver(&wrapper);

    PlainWindow frame, control, host;
    RenderWidget render;
    RECT frame_rect = {0, 0, 400, 300};
    // The three nested children share this rectangle at the frame's origin, so the point (50, 50)
    // lies in all of them and the hit test finds the innermost, the page. They must be visible, as
    // WindowFromPoint skips hidden windows.
    RECT child_rect = {0, 0, 200, 200};
    ASSERT_NE(frame.Create(nullptr, frame_rect, L"frame", WS_POPUP | WS_VISIBLE), nullptr);
    ASSERT_NE(control.Create(frame, child_rect, L"control", WS_CHILD | WS_VISIBLE), nullptr);
    ASSERT_NE(host.Create(control, child_rect, L"host", WS_CHILD | WS_VISIBLE), nullptr);
    ASSERT_NE(render.Create(host, child_rect, L"page", WS_CHILD | WS_VISIBLE), nullptr);
    SetFocus(c.control_has_focus ? control.m_hWnd : frame.m_hWnd);

    POINT inside = {50, 50};
    // Wheel messages carry screen coordinates, unlike other mouse messages, and WindowFromPoint
    // expects them too.
    ClientToScreen(frame, &inside);
    // Stops the test early if some other window covers the point, since the wheel would then be
    // judged against the wrong window.
    ASSERT_EQ(WindowFromPoint(inside), render.m_hWnd);
    // 120 in the high word is one notch of the wheel; the low word 0 means that no key or button
    // is held.
    render.PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(inside.x, inside.y));
    loop.PostTask(std::make_unique<ThreadQuitTask>());
    loop.Run();

    EXPECT_EQ(GetFocus(), control.m_hWnd);
    EXPECT_EQ(render.wheels, c.expected_wheels);
    // Takes the three child windows with it, so each window object is detached before it leaves
    // scope and the next case starts afresh.
    frame.DestroyWindow();
  }
}

}  // namespace
}  // namespace async_task
