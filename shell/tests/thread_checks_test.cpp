// The page-tag registry and the hot-key manager belong to the UI thread: a call from any other
// thread aborts in a build with thread checks.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"

namespace {

TEST(ShellThreadDeathTest, RegistryAndShortcutCallsAbortOnAnotherThread) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Both bind to this thread on first use.
  ASSERT_EQ(nullptr, FindPageTagHandler(nullptr));
  ShortcutMgr* mgr = ShortcutMgr::GetInstance();
  mgr->GetMainWnd();
  shortcut_rel::IShortCutHandler handler;
  const MSG key{nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  const std::function<void()> calls[] = {
      [] { FindPageTagHandler(reinterpret_cast<HWND>(0x10)); },
      [] { RegisterPageTagHandler(reinterpret_cast<HWND>(0x10), nullptr); },
      [] { UnRegisterPageTagHandler(reinterpret_cast<HWND>(0x10)); },
      [] { GetDefaultPageTagHandler(); },
      [] { SetDefaultPageTagHandler(nullptr); },
      [&] { mgr->HandleKeyMessage(key); },
      [&] { mgr->RegisterShortcutHandler(2, &handler, nullptr); },
      [&] { mgr->UnRegisterShortcutHandler(2, &handler); },
      [&] { mgr->LoadShortcut(ShortcutMgr::MakeShortcutIdList()); },
      [&] { mgr->SetMainWnd(nullptr); },
      [&] { mgr->RegisterShortcut(); },
      [&] { mgr->UnRegisterShortcut(); },
  };
  for (const auto& call : calls) {
    EXPECT_DEATH(std::thread(call).join(), "called on the wrong thread");
  }
  FindPageTagHandler(nullptr);  // on its own thread: fine
  EXPECT_FALSE(mgr->HandleKeyMessage(key));
#endif
}

}  // namespace
