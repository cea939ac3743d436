/*
 * Tests the single-instance lock, the activation of a running copy over a Unix socket, and
 * mutexes, partly with real second processes. The QRVL_CHILD_ROLE bodies run in children started
 * by StartChild or RunChild and report through exit code and standard output, which the parent
 * compares. An activation travels from Activate through the socket to the listener and on to the
 * handler, whose return value decides the answer. Handlers capture locals by reference, so
 * listening stops before those locals go away.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "process_test_child.h"
#include "win32/codepage.h"
#include "win32/errors.h"
#include "win32/instance.h"
#include "win32/mutex.h"
#include "win32/sync.h"

namespace {

namespace fs = std::filesystem;

std::wstring W(const std::string& s) { return fs::path(s).wstring(); }

std::string Utf8(const std::wstring& w) {
  // Four bytes per wide character are enough, since UTF-8 needs at most four for a code point. A
  // failed conversion gives n = 0 and an empty string.
  std::string out(w.size() * 4 + 1, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &out[0],
                              static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// The first copy: takes the single-instance lock, listens, and reports "raise" when a
// second copy activates it.
QRVL_CHILD_ROLE(instance_first) {
  // Each step has its own exit code, so the parent can tell a refused lock (1) from a failed
  // listener (2) and from no activation within 20 seconds (3).
  DWORD other = 0;
  if (!platform::instance::AcquireSingleInstance(W(args[0]), &other)) return 1;
  std::mutex mu;
  std::condition_variable cv;
  bool raised = false;
  // Installed before StartListening, so that no request can meet a listener without a handler. It
  // is called while this thread waits on cv, hence the lock around raised.
  platform::instance::SetActivateHandler([&](const std::vector<std::wstring>& argv) {
    std::lock_guard<std::mutex> lock(mu);
    std::printf("raise");
    for (const auto& a : argv) std::printf(" %s", Utf8(a).c_str());
    std::printf("\n");
    // Without the flush the text could stay in the stdio buffer while the parent waits for it.
    std::fflush(stdout);
    raised = true;
    cv.notify_all();
    return true;
  });
  if (!platform::instance::StartListening()) return 2;
  // The parent starts the second copy when it sees this line, so it must not be printed before the
  // listener is up.
  std::printf("ready\n");
  std::fflush(stdout);
  std::unique_lock<std::mutex> lock(mu);
  bool ok = cv.wait_for(lock, std::chrono::seconds(20), [&] { return raised; });
  // Unlocks before stopping, because a handler call still in progress may need mu to finish.
  lock.unlock();
  platform::instance::StopListening();
  return ok ? 0 : 3;
}

QRVL_CHILD_ROLE(instance_second) {
  DWORD running = 0;
  // Getting the lock is the failure here: the first copy must hold it, and the refused call must
  // report that copy's process id in running.
  if (platform::instance::AcquireSingleInstance(W(args[0]), &running)) return 1;
  if (running == 0 || running == static_cast<DWORD>(::getpid())) return 2;
  if (!platform::instance::Activate(running, {L"-from", L"第二"})) return 3;
  std::printf("activated %u", running);
  return 0;
}

// Reports GetLastError() after creating the named mutex, then whether it could own it.
QRVL_CHILD_ROLE(mutex_probe) {
  HANDLE h = CreateMutexW(nullptr, FALSE, W(args[0]).c_str());
  if (!h) return 1;
  // Read at once, before the wait can change it. A successful create also sets it:
  // ERROR_ALREADY_EXISTS for a known name, 0 for a new one.
  const DWORD created = GetLastError();
  const DWORD wait = WaitForSingleObject(h, static_cast<DWORD>(std::stoul(args[1])));
  std::printf("%u %s", created, wait == WAIT_OBJECT_0 ? "owned" : "busy");
  if (wait == WAIT_OBJECT_0) ReleaseMutex(h);
  CloseHandle(h);
  return 0;
}

// Unique per call, not only per process: the single-instance lock stays with this process once
// taken, so a repeated test needs a name no earlier run has held.
std::string UniqueName(const char* what) {
  static std::atomic<int> serial{0};
  return std::string("qrvl-test-") + what + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(++serial);
}

TEST(InstanceTest, ASecondCopyFindsTheFirstAndMakesItRaise) {
  const std::string name = UniqueName("single");
  int fd = -1;
  pid_t first = qrvl_test::StartChild("instance_first", {name}, &fd);
  ASSERT_GT(first, 0);
  std::string out = qrvl_test::ReadUntil(fd, "ready\n", 10000);
  ASSERT_NE(std::string::npos, out.find("ready")) << out;

  qrvl_test::ChildResult second = qrvl_test::RunChild("instance_second", {name});
  EXPECT_EQ(0, second.exit_code);
  EXPECT_EQ("activated " + std::to_string(first), second.out);
  // Appended to the earlier text, because the first read may already have taken part of the line
  // that follows "ready".
  out += qrvl_test::ReadUntil(fd, "\n", 10000);
  ::close(fd);
  EXPECT_NE(std::string::npos, out.find("raise -from 第二\n")) << out;
  // The first copy must be gone before the lock is tried below, since it holds that lock while it
  // runs.
  EXPECT_EQ(0, qrvl_test::WaitChild(first));

  // Once the first copy is gone, the next one becomes the single instance.
  DWORD running = 0;
  EXPECT_TRUE(platform::instance::AcquireSingleInstance(W(name), &running));
  EXPECT_TRUE(platform::instance::AcquireSingleInstance(W(name), &running));  // still ours
}

TEST(InstanceTest, ActivationFailsWithoutAListenerOrAHandler) {
  // A process id far above the range Linux hands out, so no process can be listening under it.
  EXPECT_FALSE(platform::instance::Activate(0x7ffffff0u, {L"x"}, 200));
  // Our own listener without a handler answers "nothing raised".
  ASSERT_TRUE(platform::instance::StartListening());
  platform::instance::SetActivateHandler(nullptr);
  EXPECT_FALSE(platform::instance::Activate(static_cast<DWORD>(::getpid()), {}, 2000));
  std::atomic<int> calls{0};
  platform::instance::SetActivateHandler([&](const std::vector<std::wstring>& argv) {
    // Adds up argument counts, so the 2 expected below shows that both a and b arrived.
    calls += static_cast<int>(argv.size());
    return true;
  });
  EXPECT_TRUE(platform::instance::Activate(static_cast<DWORD>(::getpid()), {L"a", L"b"}, 2000));
  EXPECT_EQ(2, calls.load());
  platform::instance::StopListening();
  platform::instance::SetActivateHandler(nullptr);
  EXPECT_FALSE(platform::instance::Activate(static_cast<DWORD>(::getpid()), {}, 200));
}

// Sends raw bytes to our own activation socket and returns what came back.
std::string RawRequest(const std::string& bytes) {
  // Repeats the listener's naming scheme, activate.<pid>.sock in the runtime directory; the two
  // must change together.
  const std::string path =
      platform::kernel::RuntimeDir() + "/activate." + std::to_string(::getpid()) + ".sock";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return "<no connection>";
  }
  (void)!::write(fd, bytes.data(), bytes.size());
  ::shutdown(fd, SHUT_WR);
  // Shutting down the write side marks the end of the request, so the listener can recognise one
  // that was cut short. The loop then reads until the listener closes its end.
  std::string reply;
  char buf[64];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) reply.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return reply;
}

TEST(InstanceTest, MalformedRequestsAreDroppedAndTheListenerKeepsServing) {
  std::atomic<int> calls{0};
  platform::instance::SetActivateHandler([&](const std::vector<std::wstring>&) {
    ++calls;
    return true;
  });
  ASSERT_TRUE(platform::instance::StartListening());
  // A request is a header line, a line with the argument count, then an argument's length on a
  // line and its bytes. The entry marked as cut short announces two arguments and five bytes but
  // delivers only ab.
  const std::string bad[] = {
      "",
      "HELLO\n1\n1\nx",
      "QRVL-ACTIVATE 1\n999999\n",             // too many arguments
      "QRVL-ACTIVATE 1\n1\n99999999\nabc",    // argument too long
      "QRVL-ACTIVATE 1\n2\n5\nab",            // cut short
      "QRVL-ACTIVATE 1\n-1\n",
      std::string(5000, 'Q'),
  };
  // A dropped request gets an empty reply. The "<no connection>" text would fail this comparison,
  // so a dead listener cannot pass for a silent one.
  for (const std::string& b : bad) EXPECT_EQ("", RawRequest(b)) << b.substr(0, 40);
  EXPECT_EQ(0, calls.load());
  // One argument of three bytes, sent after the bad requests on a new connection: the listener
  // must have survived them.
  EXPECT_EQ("raised\n", RawRequest("QRVL-ACTIVATE 1\n1\n3\nabc"));
  EXPECT_EQ(1, calls.load());
  platform::instance::StopListening();
  platform::instance::SetActivateHandler(nullptr);
}

TEST(InstanceMutexTest, NamedMutexesAreSharedBetweenProcesses) {
  const std::string name = UniqueName("mutex");
  // TRUE makes this thread the owner from the start, so the child's wait of 0 ms below has to
  // fail.
  HANDLE h = CreateMutexW(nullptr, TRUE, W(name).c_str());
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());

  // Another process sees the name and cannot own it while we do.
  qrvl_test::ChildResult r = qrvl_test::RunChild("mutex_probe", {name, "0"});
  EXPECT_EQ(std::to_string(ERROR_ALREADY_EXISTS) + " busy", r.out);

  // A second create in this process names the same object.
  HANDLE again = CreateMutexW(nullptr, FALSE, W(name).c_str());
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());

  // After release another process owns it.
  EXPECT_TRUE(ReleaseMutex(h));
  r = qrvl_test::RunChild("mutex_probe", {name, "2000"});
  EXPECT_EQ(std::to_string(ERROR_ALREADY_EXISTS) + " owned", r.out);

  // When no holder is left, the name is new again.
  CloseHandle(h);
  CloseHandle(again);
  r = qrvl_test::RunChild("mutex_probe", {name, "0"});
  EXPECT_EQ("0 owned", r.out);
  // The child closed its handle as well, so the name is gone. OpenMutexW does not create one,
  // unlike CreateMutexW.
  EXPECT_EQ(nullptr, OpenMutexW(SYNCHRONIZE, FALSE, W(name).c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(InstanceMutexTest, OwnershipIsPerThreadAndRecursive) {
  // The same steps run for an unnamed and a named mutex, because both must follow the same
  // ownership rules.
  for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L"qrvl-test-recursive"}) {
    HANDLE h = CreateMutexW(nullptr, FALSE, name);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0));
    DWORD other_wait = 0, other_release_error = 0;
    // Needs another thread, since a wait in this one would succeed and only nest deeper.
    std::thread([&] {
      other_wait = WaitForSingleObject(h, 50);
      if (!ReleaseMutex(h)) other_release_error = GetLastError();
    }).join();
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), other_wait);
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), other_release_error);
    // Two waits need two releases. After this one the mutex is still held once, the second frees
    // it, and a third is refused.
    EXPECT_TRUE(ReleaseMutex(h));
    std::thread([&] { other_wait = WaitForSingleObject(h, 50); }).join();
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), other_wait);  // still held once
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_FALSE(ReleaseMutex(h));
    std::thread([&] {
      other_wait = WaitForSingleObject(h, 1000);
      // Released by the thread that got it; a thread that ends as owner would leave the mutex
      // abandoned.
      ReleaseMutex(h);
    }).join();
    EXPECT_EQ(WAIT_OBJECT_0, other_wait);
    CloseHandle(h);
  }
}

}  // namespace
