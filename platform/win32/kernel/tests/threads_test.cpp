/*
 * Checks thread handles, ids, TLS slots, thread names and the OLE initialisation count.
 * CreateThread tests pass a StartArgs to ThreadMain, which records what it saw and may block on an
 * event until the test lets it finish. Tests of per-thread state use short std::threads that are
 * joined before their results are read, which also keeps the test runner's own thread state out of
 * the way.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include "win32/winbase.h"

namespace {

// Lives on the test's stack, so a test must wait for its thread to end before returning. A null
// release lets the thread finish without blocking.
struct StartArgs {
  std::atomic<DWORD> seen_id{0};
  std::atomic<bool> ran{false};
  HANDLE release = nullptr;
};

DWORD WINAPI ThreadMain(LPVOID p) {
  auto* args = static_cast<StartArgs*>(p);
  args->seen_id = GetCurrentThreadId();
  args->ran = true;
  if (args->release) WaitForSingleObject(args->release, INFINITE);
  return 42;
}

TEST(ThreadsTest, HandleIsSignalledWithExitCodeWhenThreadEnds) {
  StartArgs args;
  args.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, &ThreadMain, &args, 0, &id);
  ASSERT_NE(t, nullptr);
  DWORD code = 0;
  // The thread cannot end before release is set, so the timeout and STILL_ACTIVE do not depend on
  // timing.
  EXPECT_EQ(WaitForSingleObject(t, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  SetEvent(args.release);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(args.seen_id.load(), id);
  EXPECT_EQ(GetThreadId(t), id);
  CloseHandle(t);
  CloseHandle(args.release);
}

TEST(ThreadsTest, SuspendedThreadRunsOnlyAfterResume) {
  StartArgs args;
  HANDLE t = CreateThread(nullptr, 0, &ThreadMain, &args, CREATE_SUSPENDED, nullptr);
  Sleep(20);
  EXPECT_FALSE(args.ran.load());
  // The result is the suspend count before the call, so 1 means the thread really was suspended.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(args.ran.load());
  CloseHandle(t);
}

TEST(ThreadsTest, ThreadIdsAreUniqueAcrossLiveAndFinishedThreads) {
  std::set<DWORD> ids{GetCurrentThreadId()};
  for (int i = 0; i < 50; ++i) {
    DWORD id = 0;
    // Each thread ends before the next starts, so an id taken from a recycled system thread would
    // show up as a duplicate.
    std::thread([&id] { id = GetCurrentThreadId(); }).join();
    EXPECT_TRUE(ids.insert(id).second) << id;
  }
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

TEST(ThreadsTest, TlsIsPerThreadAndFreedSlotsReadNull) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  EXPECT_TRUE(TlsSetValue(slot, &mine));
  // Starts non-null, so the null expected later can only come from TlsGetValue.
  void* seen_before = &theirs;
  void* seen_after = nullptr;
  std::thread([&] {
    seen_before = TlsGetValue(slot);
    TlsSetValue(slot, &theirs);
    seen_after = TlsGetValue(slot);
  }).join();
  EXPECT_EQ(seen_before, nullptr);
  EXPECT_EQ(seen_after, &theirs);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  EXPECT_TRUE(TlsFree(slot));
  EXPECT_FALSE(TlsFree(slot));
  // Allocation takes the lowest free slot, normally the one just freed, where this thread still
  // holds its old entry for &mine.
  DWORD again = TlsAlloc();
  EXPECT_EQ(TlsGetValue(again), nullptr) << "a reused slot kept an old value";
  TlsFree(again);
}

TEST(ThreadsTest, NamesAreKeptInFullAndShortenedForTheKernel) {
  // The kernel name is limited to 15 bytes. The 20-byte ASCII name loses its last 5, and the six
  // CJK characters, 3 bytes each, keep five.
  const struct {
    std::string name;
    std::string kernel;
  } cases[] = {
      {"io", "io"},
      {"QuoteDecoderThread-1", "QuoteDecoderThr"},
      {"\xe8\xa1\x8c\xe6\x83\x85\xe8\xa7\xa3\xe7\xa0\x81\xe7\xba\xbf\xe7\xa8\x8b",  // 6 CJK chars
       "\xe8\xa1\x8c\xe6\x83\x85\xe8\xa7\xa3\xe7\xa0\x81\xe7\xba\xbf"},
  };
  for (const auto& c : cases) {
    std::string full, kernel;
    std::thread([&] {
      platform::thread::SetCurrentName(c.name);
      full = platform::thread::CurrentName();
      char buffer[32] = {};
      pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
      kernel = buffer;
    }).join();
    EXPECT_EQ(full, c.name);
    EXPECT_EQ(kernel, c.kernel);
  }
}

TEST(ThreadsTest, OleInitialisationCounts) {
  std::thread([] {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    CoUninitialize();
    OleUninitialize();
    // S_OK again shows that the mixed Co and Ole calls above brought one shared count back to
    // zero.
    EXPECT_EQ(CoInitializeEx(nullptr, 0), S_OK);
    CoUninitialize();
  }).join();
}

}  // namespace
