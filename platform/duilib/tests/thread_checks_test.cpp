// A paint manager and a window object belong to their window's UI thread: a call from any
// other thread aborts in a build with thread checks.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "UIlib.h"
#include "platform/testing/test_window.h"

namespace {

using DuiLib::CPaintManagerUI;

class NullNotifier : public DuiLib::INotifyUI {
 public:
  void Notify(DuiLib::TNotifyUI&) override {}
};

TEST(PaintManagerThreadDeathTest, UiThreadMethodsAbortOnAnotherThread) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CPaintManagerUI manager;
  NullNotifier notifier;
  RECT area{0, 0, 10, 10};
  LRESULT result = 0;
  const std::function<void()> calls[] = {
      [&] { manager.UpdateLayout(); },
      [&] { manager.Invalidate(area); },
      [&] { manager.SetFocus(nullptr); },
      [&] { manager.AddNotifier(&notifier); },
      [&] { manager.SendNotify(nullptr, L"click"); },
      [&] { manager.KillTimer(nullptr); },
      [&] { manager.MessageHandler(WM_NULL, 0, 0, result); },
  };
  for (const auto& call : calls) {
    EXPECT_DEATH(std::thread(call).join(), "called on the wrong thread");
  }
  manager.AddNotifier(&notifier);  // on its own thread: fine
#endif
}

TEST(WindowThreadDeathTest, CreatingOrShowingOnAnotherThreadAborts) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  duitest::MarkupWindow window(duitest::InWindow(L"<VerticalLayout/>"));
  EXPECT_DEATH(std::thread([&] { window.Open(0, 0, 100, 100); }).join(), "called on the wrong thread");
  ASSERT_NE(window.Open(0, 0, 100, 100), nullptr);
  EXPECT_DEATH(std::thread([&] { window.ShowWindow(false); }).join(), "called on the wrong thread");
  EXPECT_DEATH(std::thread([&] { window.CenterWindow(); }).join(), "called on the wrong thread");
  std::thread([&] { window.Close(); }).join();  // posted: any thread may ask
#endif
}

}  // namespace
