/*
 * Checks the Win32-style events, semaphores, critical sections, interlocked operations and wait
 * calls against this platform's own implementation. Waits with a zero timeout serve as probes:
 * they report an object's state at once, but a successful one also takes an auto-reset event or a
 * semaphore count, so the order of the expectations matters. Where blocking itself is tested, a
 * second thread waits or writes while the test thread acts, and results come back through atomics
 * or after a join. The last test gives the calling thread's waiter an extra descriptor, which is
 * served in the middle of an ordinary wait.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>
#include "win32/winbase.h"

namespace {

// Scope guard for the process-wide clock. The destructor restores real time even when an ASSERT
// leaves the test early, so later tests do not run on a clock that nobody advances.
struct ManualClock {
  ManualClock() { platform::clock::UseManual(1000000); }
  ~ManualClock() { platform::clock::UseReal(); }
};

TEST(SyncTest, AutoAndManualResetEvents) {
  struct Case {
    BOOL manual;
    BOOL initial;
    // Expected results of two zero waits in a row on the fresh event. An auto-reset event created
    // signalled gives success and then a timeout, because the first wait consumes it; a
    // manual-reset one succeeds twice.
    DWORD first, second;
  };
  const Case cases[] = {
      {FALSE, FALSE, static_cast<DWORD>(WAIT_TIMEOUT), static_cast<DWORD>(WAIT_TIMEOUT)},
      {FALSE, TRUE, WAIT_OBJECT_0, static_cast<DWORD>(WAIT_TIMEOUT)},
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
  };
  for (const Case& c : cases) {
    HANDLE e = CreateEventW(nullptr, c.manual, c.initial, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.first) << c.manual << c.initial;
    EXPECT_EQ(WaitForSingleObject(e, 0), c.second) << c.manual << c.initial;
    SetEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    ResetEvent(e);
    // For the auto-reset cases the wait above has already cleared the event; for the manual-reset
    // case only ResetEvent makes this time out.
    EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(e);
  }
}

TEST(SyncTest, SetEventWakesAnotherThread) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // Starts at a value other than WAIT_OBJECT_0, which is 0, so the check fails if the waiter never
  // stores its result.
  std::atomic<DWORD> result{0xFFFF};
  std::thread waiter([&] { result = WaitForSingleObject(e, INFINITE); });
  // Gives the waiter time to block first. If it is late, the event stays signalled until its wait
  // takes it, so the test does not depend on this delay.
  Sleep(10);
  SetEvent(e);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  CloseHandle(e);
}

TEST(SyncTest, WaitAnyReturnsLowestSignalledAndWaitAllTakesAllAtOnce) {
  HANDLE h[3] = {CreateEventW(nullptr, FALSE, FALSE, nullptr), CreateEventW(nullptr, FALSE, TRUE, nullptr),
                 CreateEventW(nullptr, FALSE, TRUE, nullptr)};
  // h[0] is clear while h[1] and h[2] are set, so the scan stops at index 1 and consumes only that
  // event; the next call then finds index 2.
  EXPECT_EQ(WaitForMultipleObjects(3, h, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, h, FALSE, 0), WAIT_OBJECT_0 + 2);
  SetEvent(h[1]);
  SetEvent(h[2]);
  // Two of three signalled: wait-all must not consume either.
  EXPECT_EQ(WaitForMultipleObjects(3, h, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // Success here shows that the failed wait-all left h[1] set. This probe consumes it, so it is
  // set again below, while h[2] is still signalled from before.
  EXPECT_EQ(WaitForSingleObject(h[1], 0), WAIT_OBJECT_0);
  SetEvent(h[0]);
  SetEvent(h[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, h, TRUE, 0), WAIT_OBJECT_0);
  for (HANDLE e : h) EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // One handle that cannot be waited on fails the whole call, even though h[0] is valid.
  HANDLE with_bad[2] = {h[0], nullptr};
  EXPECT_EQ(WaitForMultipleObjects(2, with_bad, FALSE, 0), WAIT_FAILED);
  for (HANDLE e : h) CloseHandle(e);
}

TEST(SyncTest, TimeoutsFollowTheManualClock) {
  ManualClock clock;
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<bool> done{false};
  std::atomic<uint64_t> start{0}, finished_at{0};
  std::atomic<DWORD> result{0};
  std::thread waiter([&] {
    // Read before the wait begins, so the wait's own deadline cannot be earlier than start + 100.
    // With a start of 1000005 the wait may not give up before 1000105.
    start = GetTickCount64();
    result = WaitForSingleObject(e, 100);
    finished_at = GetTickCount64();
    done = true;
  });
  // Move the clock in small steps until the wait gives up; real time plays no part.
  while (!done.load()) {
    // Loops until the waiter is done instead of advancing by 100 once, because this thread cannot
    // know whether the waiter has read its start time yet; a single jump before that reading would
    // leave it waiting forever.
    platform::clock::Advance(1);
    Sleep(1);
  }
  waiter.join();
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_GE(finished_at.load() - start.load(), 100u) << "timed out before the deadline";
  CloseHandle(e);
}

TEST(SyncTest, NamedEventIsSharedWithinTheProcess) {
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, L"qrvl-test-shared");
  // The last error is what tells creating from opening: both calls return a usable handle, but the
  // second reports that the name already existed. It has to be read before another call can change
  // it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE b = CreateEventW(nullptr, TRUE, FALSE, L"qrvl-test-shared");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE c = OpenEventW(EVENT_ALL_ACCESS, FALSE, L"qrvl-test-shared");
  ASSERT_NE(c, nullptr);
  // The event is manual-reset, so the wait through b does not consume the signal and c can still
  // see it.
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, L"qrvl-test-shared"), nullptr)
      << "the name outlived its last handle";
}

TEST(SyncTest, SemaphoreCountsAndRefusesOverRelease) {
  HANDLE s = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  LONG previous = -1;
  // The count goes from 0 to its maximum of 2, and previous receives the 0. One more release would
  // make 3 and is refused whole; the two successes and the timeout below show that the count
  // stayed at 2.
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(s);
}

TEST(SyncTest, CriticalSectionIsRecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);  // recursion must not deadlock
  std::atomic<BOOL> other{TRUE};
  // The attempt must come from another thread, since the owner would simply enter again.
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other.load());
  LeaveCriticalSection(&cs);
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other.load()) << "released after one of two enters";
  LeaveCriticalSection(&cs);
  std::thread([&] {
    other = TryEnterCriticalSection(&cs);
    // The thread that entered must also leave before it ends, or the section would still be owned
    // when it is deleted.
    if (other) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other.load());
  DeleteCriticalSection(&cs);
}

TEST(SyncTest, InterlockedOperationsAreAtomic) {
  LONG volatile counter = 0;
  LONGLONG volatile wide = 0;
  std::vector<std::thread> threads;
  // Four threads of 20000 rounds give 80000 increments and, at 3 a round, 240000 for the wide
  // counter. A single lost update would make a total fall short.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        InterlockedIncrement(&counter);
        InterlockedExchangeAdd64(&wide, 3);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  EXPECT_EQ(wide, 240000);
  // The return value is the one found before the call, swapped or not, so success shows only by
  // comparing it with the expected value.
  EXPECT_EQ(InterlockedCompareExchange(&counter, 5, 1), 80000);  // no swap on mismatch
  EXPECT_EQ(InterlockedCompareExchange(&counter, 5, 80000), 80000);
  EXPECT_EQ(counter, 5);
}

}  // namespace

namespace {

// Context handed to DrainPipe. drained counts reads that returned data, not bytes, and needs no
// atomic because the callback runs on the thread that waits.
struct PipeReader {
  int fd;
  int drained = 0;
};
// Called from inside ThreadWaiter::Wait. It has to read the byte: poll reports a descriptor for as
// long as data is left in it, so an undrained pipe would turn the wait into a busy loop.
void DrainPipe(void* arg) {
  auto* reader = static_cast<PipeReader*>(arg);
  char buffer[16];
  if (read(reader->fd, buffer, sizeof(buffer)) > 0) ++reader->drained;
}

TEST(SyncTest, ExtraDescriptorWakesAWaitAndIsDrainedByItsOwner) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  PipeReader reader{fds[0]};
  auto waiter = platform::kernel::CurrentThreadWaiter();
  waiter->SetExtraFd(fds[0], &DrainPipe, &reader);
  std::thread writer([&] {
    Sleep(10);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
  });
  HANDLE never = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The wait itself ends only by timeout; the descriptor is served while it waits.
  EXPECT_EQ(WaitForSingleObject(never, 200), static_cast<DWORD>(WAIT_TIMEOUT));
  writer.join();
  EXPECT_EQ(reader.drained, 1);
  // The waiter belongs to the thread and outlives this test, so the descriptor is detached before
  // the pipe is closed and reader goes out of scope.
  waiter->SetExtraFd(-1);
  CloseHandle(never);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
