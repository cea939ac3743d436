// The boss key on a real X server: the manager's registration grabs Alt+Z through the
// presenter, and an Alt+Z typed anywhere on the display reaches shortcut 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "shell/shortcut_mgr.h"
#include "shell/tests/test_frame.h"
#include "platform/testing/x11_test_support.h"

namespace {

// Types Alt+Z through the XTest extension and checks that it comes back as a hot-key message for
// shortcut 1. The handler notes each call as the id plus "^" for a release or "v" for a press, so
// the expected "1^" reflects that a hot key is reported as released.
class BossKey : public shortcut_rel::IShortCutHandler {
 public:
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) override {
    fired.push_back(std::to_string(id) + (released ? "^" : "v"));
    return true;
  }
  std::vector<std::string> fired;
};

TEST(BossKeyX11, AltZReachesShortcutOneThroughTheServersGrab) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: the boss key under X11 is not tested";
  qrvl_test::PresentedDisplay x;
  ASSERT_TRUE(x.Start()) << "Xvfb or the presenter did not start";
  Display* dpy = x.display();
  HWND main = shell_test::MakePlainWindow(L"main");
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  mgr->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
  mgr->SetMainWnd(main);
  mgr->RegisterShortcut();
  BossKey boss;
  ASSERT_TRUE(mgr->RegisterShortcutHandler(1, &boss, nullptr));

  const KeyCode alt = XKeysymToKeycode(dpy, XK_Alt_L), z = XKeysymToKeycode(dpy, XK_z);
  XTestFakeKeyEvent(dpy, alt, True, 0);
  XTestFakeKeyEvent(dpy, z, True, 0);
  XTestFakeKeyEvent(dpy, z, False, 0);
  XTestFakeKeyEvent(dpy, alt, False, 0);
  XFlush(dpy);
  // Each step lets the presenter take in X events, then drains the message queue through
  // HandleKeyMessage before dispatching, until the handler has fired or the wait runs out.
  const bool fired = qrvl_test::StepUntil(
      [&] {
        x.presenter().Pump();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          mgr->HandleKeyMessage(msg);
          DispatchMessageW(&msg);
        }
      },
      [&] { return !boss.fired.empty(); }, qrvl_test::kEventWait);
  EXPECT_TRUE(fired);
  EXPECT_EQ(std::vector<std::string>{"1^"}, boss.fired);

  // The manager outlives the test, so its table, which points to the local handler, is emptied
  // first; the hot keys are freed while the window still exists.
  mgr->UnRegisterShortcut();
  mgr->SetMainWnd(nullptr);
  DestroyWindow(main);
}

}  // namespace
