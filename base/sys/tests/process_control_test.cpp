/*
 * Tests process lookup, relaunching and window raising with real child processes and windows. The
 * fixture gives each of its tests a fresh home folder, where copied or scripted programs are
 * placed and started. Work done by other processes is awaited by polling with a bound, so a
 * failure ends in a failed check instead of a hang. The last test pairs a child role with a
 * parent, which follow each other through lines printed to a pipe.
 */
#include "base/sys/process_control.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/win32/kernel/tests/process_test_child.h"
#include "win32/process.h"
#include "win32/sync.h"
#include "win32/winuser.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so the caller's comparison fails.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ProcessControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A blank in the folder name, as in "Program Files".
    home_ = fs::temp_directory_path() /
            ("qrvl home " + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run with the same pid would get in the way: copy_file refuses to
    // overwrite an existing file.
    fs::remove_all(home_);
    fs::create_directories(home_ / "bin");
    ::setenv("QRVL_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QRVL_HOME");
    fs::remove_all(home_);
  }
  fs::path home_;
};

TEST_F(ProcessControlTest, FindsAChildByNameButNeverItself) {
  // The pid makes the name unique, so copies started by another test run are not matched.
  const std::string name = "QrvlFindMe" + std::to_string(::getpid());
  const fs::path probe = home_ / "bin" / name;
  fs::copy_file("/bin/sleep", probe);
  // The quotes keep the path together, since the home folder's name contains a blank.
  std::wstring cmd = L"\"" + probe.wstring() + L"\" 30";
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  // Lower-case part of the name, matched by containment.
  const std::wstring part = fs::path("findme" + std::to_string(::getpid())).wstring();
  DWORD found = kNoProcessId;
  // The child may not be listed under its new name right away, so the search is repeated up to 200
  // times, 10 ms apart, for about two seconds.
  for (int i = 0; i < 200 && found != pi.dwProcessId; ++i) {
    found = FindProcessIdByName(part);
    if (found != pi.dwProcessId) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(pi.dwProcessId, found);
  // A second copy of the same name: the list holds both, so a caller can try each.
  std::wstring cmd2 = cmd;
  STARTUPINFOW si2{};
  PROCESS_INFORMATION pi2{};
  ASSERT_TRUE(CreateProcessW(nullptr, &cmd2[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si2, &pi2));
  std::vector<DWORD> both;
  for (int i = 0; i < 200 && both.size() < 2; ++i) {
    both = FindProcessIdsByName(part);
    if (both.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Snapshot order need not be start order, so both lists are sorted before comparing.
  std::sort(both.begin(), both.end());
  std::vector<DWORD> expected{pi.dwProcessId, pi2.dwProcessId};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, both);
  TerminateProcess(pi2.hProcess, 0);
  WaitForSingleObject(pi2.hProcess, 5000);
  CloseHandle(pi2.hProcess);
  TerminateProcess(pi.hProcess, 0);
  // Termination is only requested above; the final lookup expects no match, so both children must
  // have ended by then.
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(kNoProcessId, FindProcessIdByName(part));

  const std::wstring self = fs::read_symlink("/proc/self/exe").filename().wstring();
  // The test program's own name would match itself. Another process may share the name, so only
  // our pid is ruled out, not every result.
  EXPECT_NE(static_cast<DWORD>(::getpid()), FindProcessIdByName(self));
  EXPECT_EQ(kNoProcessId, FindProcessIdByName(L"no-such-program-" + std::to_wstring(::getpid())));
}

TEST_F(ProcessControlTest, RelaunchPassesTheExactCommandLine) {
  const fs::path out = home_ / "relaunch-args.txt";
  {
    std::ofstream script(home_ / "bin" / "relaunch");
    // The script writes to a temporary name and renames it at the end, so the polling loop never
    // reads half a file. "$*" records the arguments and "$#" their number: 4 shows that the path,
    // with its blank and "*", arrived as one. Using $(pwd) also checks that relaunch starts in the
    // home folder.
    script << "#!/bin/sh\nprintf '%s\\n' \"$*\" > \"$(pwd)/relaunch-args.txt.tmp\"\n"
              "printf '%s\\n' \"$#\" >> \"$(pwd)/relaunch-args.txt.tmp\"\n"
              "mv \"$(pwd)/relaunch-args.txt.tmp\" \"$(pwd)/relaunch-args.txt\"\n";
  }
  fs::permissions(home_ / "bin" / "relaunch", fs::perms::owner_all);
  // The slash is needed because RelaunchWith appends "bin" directly.
  const std::wstring home = home_.wstring() + L"/";
  const std::wstring exe = L"/opt/Quorvel Home/bin*dir/QRVLSearch";
  struct Case {
    bool cef, data;
    std::string expected;
  } cases[] = {
      {true, false, "1234 /opt/Quorvel Home/bin*dir/QRVLSearch -clearcefcache=1 -cleardatacahce=0\n4\n"},
      {false, true, "1234 /opt/Quorvel Home/bin*dir/QRVLSearch -clearcefcache=0 -cleardatacahce=1\n4\n"},
  };
  for (const Case& c : cases) {
    // Without this, the second case would find the first case's output and stop waiting at once.
    fs::remove(out);
    ASSERT_TRUE(process_control::RelaunchWith(home, exe, 1234, c.cef, c.data));
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(c.expected, Slurp(out));
  }

  // With the program gone, the start itself has to be reported as failed.
  fs::remove(home_ / "bin" / "relaunch");
  EXPECT_FALSE(process_control::RelaunchWith(home, exe, 1234, false, false));
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(RaiseWindowsTest, SecondaryFramesFirstAndTheLastEndsInFront) {
  EXPECT_FALSE(ActivateRunningInstance(static_cast<DWORD>(::getpid())));  // no windows yet

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameProc;
  // Registered in mixed case but created below as "frame_base", since window class names ignore
  // case.
  wc.lpszClassName = L"Frame_Base";
  RegisterClassExW(&wc);
  wc.lpszClassName = L"other_class";
  RegisterClassExW(&wc);
  // A screen value of 0 leaves the property unset, as for the dialog.
  auto make = [](const wchar_t* cls, intptr_t screen, bool visible) {
    HWND h = CreateWindowExW(0, cls, L"", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 0, 0,
                             200, 100, nullptr, nullptr, nullptr, nullptr);
    if (screen) SetPropW(h, L"multiscrwnd", reinterpret_cast<HANDLE>(screen));
    return h;
  };
  HWND main = make(L"frame_base", 1, true);
  HWND dialog = make(L"#32770", 0, true);
  HWND secondary = make(L"frame_base", 2, false);
  // The property value 3 marks neither a main nor a secondary frame, so this one must stay hidden.
  HWND ignored_frame = make(L"frame_base", 3, false);
  // Has the main frame's property value but the wrong class, so it must not be collected.
  HWND other = make(L"other_class", 1, true);
  ASSERT_TRUE(main && dialog && secondary && ignored_frame && other);
  ShowWindow(main, SW_MINIMIZE);
  ShowWindow(dialog, SW_MINIMIZE);
  // Puts an uncollected window in front, so the final foreground check cannot pass without the
  // raise.
  SetForegroundWindow(other);
  // Main frames and dialogs keep their enumeration (z) order; the later one ends in front.
  struct Order {
    HWND main, dialog, later = nullptr;
  } order{main, dialog};
  // Records whichever of the two is enumerated last. That is also the last entry in
  // RaiseOwnWindows' list, because the secondary frame goes to the front of it.
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* o = reinterpret_cast<Order*>(lp);
        if (h == o->main || h == o->dialog) o->later = h;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&order));

  EXPECT_TRUE(ActivateRunningInstance(static_cast<DWORD>(::getpid())));
  EXPECT_TRUE(IsWindowVisible(secondary));   // hidden and not last: shown
  EXPECT_FALSE(IsIconic(main));              // restored
  EXPECT_FALSE(IsWindowVisible(ignored_frame));
  EXPECT_FALSE(IsIconic(dialog));
  ASSERT_NE(nullptr, order.later);
  EXPECT_EQ(order.later, GetForegroundWindow());  // the last window of the list

  // Windows left behind would be found by later raises in this process.
  for (HWND h : {main, dialog, secondary, ignored_frame, other}) DestroyWindow(h);
}

// A running copy: a minimised main frame, the activation receiver, and a message loop that
// ends once the frame is restored.
QRVL_CHILD_ROLE(running_copy) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = L"frame_base";
  RegisterClassExW(&wc);
  HWND frame = CreateWindowExW(0, L"frame_base", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                               200, nullptr, nullptr, nullptr, nullptr);
  SetPropW(frame, L"multiscrwnd", reinterpret_cast<HANDLE>(intptr_t{1}));
  ShowWindow(frame, SW_MINIMIZE);
  // The receiver starts before "ready" is printed, so the parent cannot send its request too
  // early. Exit code 1 reports that it failed to start.
  if (!process_control::StartActivationReceiver()) return 1;
  std::printf("ready\n");
  // Output to a pipe is buffered, so without the flush the parent would not see the line in time.
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // PeekMessageW also delivers messages sent from other threads, which is how the raise request
  // reaches the receiver window. The 50 ms wait below lets the deadline be checked again.
  while (IsIconic(frame) && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0);
  }
  std::printf(IsIconic(frame) ? "still minimised\n" : "restored\n");
  std::fflush(stdout);
  // Keep serving until the requester has its answer.
  const auto linger = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  // The frame is restored before the reply has gone back through the listener thread, so returning
  // at once could end the process first.
  while (std::chrono::steady_clock::now() < linger) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
  }
  // Exit code 2 means the frame was never restored; the parent expects 0.
  return IsIconic(frame) ? 2 : 0;
}

TEST(RaiseWindowsTest, ASecondCopyRaisesTheRunningCopysFrame) {
  int fd = -1;
  pid_t copy = qrvl_test::StartChild("running_copy", {}, &fd);
  ASSERT_GT(copy, 0);
  // Waits until the child is listening; a request sent earlier would find nobody to answer.
  std::string out = qrvl_test::ReadUntil(fd, "ready\n", 10000);
  ASSERT_NE(std::string::npos, out.find("ready")) << out;
  EXPECT_TRUE(ActivateRunningInstance(static_cast<DWORD>(copy)));
  out += qrvl_test::ReadUntil(fd, "\n", 10000);
  ::close(fd);
  EXPECT_NE(std::string::npos, out.find("restored")) << out;
  EXPECT_EQ(0, qrvl_test::WaitChild(copy));
}

}  // namespace
