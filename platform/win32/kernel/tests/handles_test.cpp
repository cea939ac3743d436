/*
 * Checks the handles that kernel objects share: closed or made-up values are refused, values do
 * not come back, and an object registered from outside can be duplicated, waited on and closed
 * like a built-in one. ProbeObject plays that outside object. Tests set its signal directly, so a
 * wait finds it either on its first check or by polling.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include "win32/winbase.h"

namespace {

// An object kind another area could register: counts its destruction and can be signalled
// either with a notification or silently (then only polling sees it).
struct ProbeObject : platform::kernel::KernelObject, platform::kernel::Waitable {
  explicit ProbeObject(std::atomic<int>* destroyed, DWORD poll = INFINITE)
      : destroyed(destroyed), poll(poll) {}
  // The counter belongs to the test and must outlive each handle and shared_ptr to the probe.
  ~ProbeObject() override { ++*destroyed; }
  Waitable* AsWaitable() override { return this; }
  // The flag is atomic because tests set it without a lock, once from another thread. Reading does
  // not reset it, so a signalled probe satisfies later waits too.
  bool IsSignaledLocked(DWORD) override { return signaled.load(); }
  DWORD PollIntervalMs() const override { return poll; }
  std::atomic<int>* destroyed;
  DWORD poll;
  std::atomic<bool> signaled{false};
};

TEST(HandlesTest, ClosedAndForgedHandlesAreRejected) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(CloseHandle(event));
  // The first entry was valid a moment ago; the others did not come from a create call.
  const HANDLE bad[] = {event, nullptr, INVALID_HANDLE_VALUE,
                        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0xDEADBEE0u)),
                        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234567890ull))};
  for (HANDLE h : bad) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h)) << h;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
  }
}

TEST(HandlesTest, HandleValuesAreNeverReused) {
  std::set<HANDLE> seen;
  for (int i = 0; i < 2000; ++i) {
    // Each handle is closed before the next one is created, which is when a recycled slot would
    // show. Without reuse, a stale handle cannot reach a newer object.
    HANDLE h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_TRUE(seen.insert(h).second) << "handle value came back after CloseHandle";
    CloseHandle(h);
  }
}

TEST(HandlesTest, ForeignObjectsAreClosedAndWaitedLikeOurOwn) {
  std::atomic<int> destroyed{0};
  auto probe = std::make_shared<ProbeObject>(&destroyed);
  HANDLE h = platform::kernel::RegisterObject(probe);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(platform::kernel::LookupObjectAs<ProbeObject>(copy), probe);
  // Typed lookup refuses a handle of another kind.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(platform::kernel::LookupObjectAs<ProbeObject>(event), nullptr);
  CloseHandle(event);

  EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  probe->signaled = true;
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);

  // Drops the test's own reference, so that only the two handles keep the object alive and the
  // counter shows when the last one closes.
  probe.reset();
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(destroyed.load(), 0) << "the duplicate still holds the object";
  EXPECT_TRUE(CloseHandle(copy));
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(HandlesTest, SilentlySignalledObjectIsFoundByPolling) {
  std::atomic<int> destroyed{0};
  // Polled every 5 ms. With the default of INFINITE, the endless wait below could miss the silent
  // signal.
  auto probe = std::make_shared<ProbeObject>(&destroyed, 5);
  HANDLE h = platform::kernel::RegisterObject(probe);
  std::thread setter([&] {
    Sleep(20);
    probe->signaled = true;  // no NotifyWaitersLocked: only the poll interval finds it
  });
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  setter.join();
  CloseHandle(h);
}

}  // namespace
