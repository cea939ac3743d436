// One-thread objects refuse calls from another thread in builds with thread checks.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/threading/thread_checker.h"
#include "ui/controls/control_holder.h"
#include "ui/controls/tray_icon.h"

namespace {

#if QRVL_THREAD_CHECKS
// Joining at once means the call has ended before this returns, so it may capture the caller's
// locals by reference.
void OnOtherThread(const std::function<void()>& call) { std::thread(call).join(); }

TEST(UiControlsThreadChecksDeathTest, CallsFromAnotherThreadAbort) {
  // This style runs the test program afresh for each death test instead of only forking, which
  // suits code that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // Each object is built inside its call, so it belongs to the thread that runs the case, and only
  // the marked call comes from another one.
  const Case cases[] = {
      {"ControlHolder::MoveTo",
       [] {
         duilib_base::ControlHolder holder(nullptr);
         OnOtherThread([&] { holder.MoveTo(nullptr); });
       }},
      {"CTrayIconEx::SetIcon",
       [] {
         CTrayIconEx tray;
         OnOtherThread([&] { tray.SetIcon(102); });
       }},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.call(), "called on the wrong thread") << c.what;
}
#endif

}  // namespace
