/*
 * Exercises both ways a thread check shows itself: the plain boolean, and the abort reached
 * through a small class that guards its method with the macros. The second thread is joined before
 * the next check, so the binding is settled by then.
 */
#include "platform/threading/thread_checker.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

class Owned {
 public:
  void OwnerOnly() { QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_); }
  void HandOver() { QRVL_DETACH_FROM_THREAD(checker_); }

 private:
  platform::ThreadChecker checker_;
};

TEST(ThreadCheckerTest, BindsToTheConstructingThreadAndRebindsAfterDetach) {
  platform::ThreadChecker checker;
  EXPECT_TRUE(checker.CalledOnValidThread());
  // Starts true so that only a real write of false by the thread lets the next check pass.
  bool other = true;
  std::thread([&] { other = checker.CalledOnValidThread(); }).join();
  EXPECT_FALSE(other);

  checker.DetachFromThread();
  std::thread([&] { other = checker.CalledOnValidThread(); }).join();
  EXPECT_TRUE(other);
  EXPECT_FALSE(checker.CalledOnValidThread()) << "the first call after a detach binds";
}

TEST(ThreadCheckerDeathTest, CallFromAnotherThreadAborts) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  // This style runs the test binary afresh for the death statement instead of only forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Owned owned;
  owned.OwnerOnly();
  EXPECT_DEATH(std::thread([&] { owned.OwnerOnly(); }).join(), "called on the wrong thread");
#endif
}

TEST(ThreadCheckerDeathTest, HandedOverObjectBelongsToItsNewThread) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Owned owned;
  owned.HandOver();
  // The first checked call binds the object to this short-lived thread, which makes the
  // constructing thread the wrong one.
  std::thread([&] { owned.OwnerOnly(); }).join();
  EXPECT_DEATH(owned.OwnerOnly(), "called on the wrong thread");
#endif
}

}  // namespace
