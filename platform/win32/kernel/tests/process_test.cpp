/*
 * Checks process creation, snapshots, ending processes by name, ShellExecute, desktop shortcuts
 * and special folders, mostly with real child processes. The fixture gives each test its own
 * directory, named after the process id and the test, and its helpers put programs into the bin
 * folder there. The ShellExecute tests point QRVL_HOME at that directory, which makes those
 * programs count as our own. A child may not have reached its exec or written its output when the
 * starting call returns, so tests poll with a limit before they check.
 */
#include <gtest/gtest.h>
#include <optional>
#include <map>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/win32/kernel/tests/file_bytes.h"
#include "win32/errors.h"
#include "win32/process.h"
#include "win32/shell.h"
#include "win32/sync.h"

namespace {

namespace fs = std::filesystem;

using kernel_test::Slurp;

// Tries for about five seconds, 500 times 10 ms. An empty file does not count, because a shell
// creates the target of a redirection before the command writes to it.
bool WaitForFile(const fs::path& p) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(p) && fs::file_size(p) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qrvl_proc_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, since copy_file fails
    // when its target exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
  }
  void TearDown() override {
    ::unsetenv("QRVL_HOME");
    fs::remove_all(dir_);
  }
  // A copy of sleep under a name of our own, so that it can be found by name.
  fs::path ProbeProgram(const std::string& name) {
    fs::path p = dir_ / "bin" / name;
    fs::copy_file("/bin/sleep", p);
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }
  fs::path Script(const std::string& name, const std::string& body) {
    fs::path p = dir_ / "bin" / name;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before anything runs it.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }
  fs::path dir_;
};

std::vector<PROCESSENTRY32W> Snapshot() {
  std::vector<PROCESSENTRY32W> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(INVALID_HANDLE_VALUE, snap);
  PROCESSENTRY32W e;
  // The caller states its structure size up front; Process32FirstW refuses one that is too small,
  // as the snapshot test shows.
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e)) out.push_back(e);
  // The loop ends in the same way on a failure and at the end of the list, and only this code
  // tells them apart. It is read before CloseHandle can change it.
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
  CloseHandle(snap);
  return out;
}

TEST_F(ProcessTest, SnapshotListsChildrenByExecutableNameAfterTheIdleEntry) {
  // The process id keeps parallel runs apart. With seven digits the name has 16 characters, one
  // more than Linux keeps in a process's short name, so the snapshot must get the full name
  // elsewhere.
  const std::string name = "QrvlProbe" + std::to_string(::getpid());
  // CreateProcessW takes a writable command line, hence a non-const string passed as &cmd[0]. With
  // no application name given, its first word names the program.
  std::wstring cmd = fs::path(ProbeProgram(name)).wstring() + L" 30";
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  std::vector<PROCESSENTRY32W> all;
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {  // exec may not have happened yet
    all = Snapshot();
    for (const auto& e : all)
      found = found || (e.th32ProcessID == pi.dwProcessId && fs::path(name).wstring() == e.szExeFile &&
                        e.th32ParentProcessID == static_cast<DWORD>(::getpid()));
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(found);
  ASSERT_FALSE(all.empty());
  // Windows lists the idle process with id 0 first. Keeping that order means that code which skips
  // the first entry loses no real process.
  EXPECT_EQ(0u, all[0].th32ProcessID);
  const std::wstring self = fs::read_symlink("/proc/self/exe").filename().wstring();
  bool found_self = false;
  for (const auto& e : all)
    found_self = found_self || (e.th32ProcessID == static_cast<DWORD>(::getpid()) && self == e.szExeFile);
  EXPECT_TRUE(found_self);

  // The 3 must come back as the exit code, although the child is ended from outside and does not
  // exit by itself.
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 3));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 5000));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(3u, code);
  CloseHandle(pi.hProcess);

  PROCESSENTRY32W small{};
  // 8 bytes cannot hold a PROCESSENTRY32W, so the call must fail and not write past what the
  // caller declared.
  small.dwSize = 8;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_FALSE(Process32FirstW(snap, &small));
  CloseHandle(snap);
}

TEST_F(ProcessTest, CreateProcessReportsExitCodesAndMissingPrograms) {
  // The quotes keep "exit 7" as one argument. Split in two, sh would run a bare exit with 7 as $0
  // and return 0.
  std::wstring cmd = L"/bin/sh -c \"exit 7\"";
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 5000));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(7u, code);
  CloseHandle(pi.hProcess);

  std::wstring sleeper = L"/bin/sleep 5";
  ASSERT_TRUE(CreateProcessW(nullptr, &sleeper[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(pi.hProcess, 0));
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  // The call succeeds for a running process and reports STILL_ACTIVE, which is 259. Only a wait on
  // the handle tells this apart from a real exit code of 259.
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  TerminateProcess(pi.hProcess, 1);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hProcess);

  std::wstring missing = (dir_ / "bin" / "nothing.exe").wstring();
  EXPECT_FALSE(CreateProcessW(nullptr, &missing[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &si, &pi));
  // A missing program fails in CreateProcessW itself and does not turn up later as the exit code
  // of a started child.
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(ProcessCommandLineTest, SplitsWithWindowsQuoting) {
  // Backslashes are special only before a quote: four of them there become two and the quote still
  // opens a quoted part, while those in C:\dir\x.exe stay as they are. Two quotes in a row inside
  // a quoted part give one literal quote.
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"a b\tc", {L"a", L"b", L"c"}},
      {L"  \"a b\" c  ", {L"a b", L"c"}},
      {L"\"a\\\"b\"", {L"a\"b"}},
      {L"a\\\\\\\\\"b c\"", {L"a\\\\b c"}},
      {L"C:\\dir\\x.exe", {L"C:\\dir\\x.exe"}},
      {L"\"\"", {L""}},
      {L"\"a\"\"b\"", {L"a\"b"}},
      {L"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.args, platform::process::SplitCommandLine(c.line)) << fs::path(c.line).string();
}

TEST_F(ProcessTest, ShellExecuteStartsOnlyOurOwnPrograms) {
  ::setenv("QRVL_HOME", dir_.c_str(), 1);
  const fs::path out = dir_ / "args.txt";
  // The shell's printf repeats its format for each argument, so the bars in the output show where
  // the parameters were split.
  Script("helper", "printf '%s|' \"$@\" > '" + out.string() + "'");
  // "X.exe" falls back to X; parameters are split like a Windows command line.
  const std::wstring exe = (dir_ / "bin" / "helper.exe").wstring();
  HINSTANCE r = ShellExecuteW(nullptr, L"open", exe.c_str(), L"1 \"two words\" x*y",
                              dir_.wstring().c_str(), SW_SHOW);
  // ShellExecuteW reports success as a value above 32; the SE_ERR_ codes expected below are not
  // above it.
  EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ("1|two words|x*y|", Slurp(out));

  struct Case {
    const wchar_t* verb;
    std::wstring file;
    INT_PTR expected;
  } cases[] = {
      {L"open", (dir_ / "bin" / "absent.exe").wstring(), SE_ERR_FNF},
      {L"open", L"/bin/true", SE_ERR_ACCESSDENIED},          // not one of ours
      {L"print", exe, SE_ERR_NOASSOC},
      {L"open", L"ftp://example.com/x", SE_ERR_FNF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, c.verb, c.file.c_str(),
                                                                  nullptr, nullptr, SW_SHOW)))
        << fs::path(c.file).string();

  fs::path text = dir_ / "bin" / "notes.txt";
  // Lies in our own bin folder but has no execute permission, so the right place alone is not
  // enough to be started.
  std::ofstream(text) << "not a program";
  EXPECT_EQ(SE_ERR_ACCESSDENIED,
            reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", text.wstring().c_str(),
                                                    nullptr, nullptr, SW_SHOW)));
}

TEST_F(ProcessTest, ShellExecuteExGivesAWaitableProcess) {
  ::setenv("QRVL_HOME", dir_.c_str(), 1);
  // Exits with its first parameter, so the 9 read back below shows that lpParameters reached the
  // program.
  Script("exiter", "exit \"$1\"");
  const std::string file = (dir_ / "bin" / "exiter.exe").string();
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // Asks for the process handle in hProcess. The caller owns it and has to close it.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "runas";
  info.lpFile = file.c_str();
  info.lpParameters = "9";
  ASSERT_TRUE(ShellExecuteExA(&info));
  ASSERT_NE(nullptr, info.hProcess);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, 5000));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(9u, code);
  CloseHandle(info.hProcess);

  info.lpFile = "/bin/true";
  // Still holds the handle closed above; cleared so that the null check after the refused call
  // means something.
  info.hProcess = nullptr;
  EXPECT_FALSE(ShellExecuteExA(&info));
  EXPECT_EQ(nullptr, info.hProcess);
  EXPECT_EQ(SE_ERR_ACCESSDENIED, reinterpret_cast<INT_PTR>(info.hInstApp));
}

TEST_F(ProcessTest, ShortcutsAreDesktopEntries) {
  const std::wstring target = (dir_ / "Quorvel Home" / "bin" / "QRVLSearch").wstring();
  // In the Exec line a percent sign is doubled, because a single one starts a field code. The
  // dollar sign needs a backslash inside quotes, and the file's own string escaping doubles that
  // backslash, which gives two before $b. An argument without special characters, such as -from,
  // stays unquoted.
  ASSERT_TRUE(platform::shell::CreateShortcut(target, dir_.wstring(), L"OrvaneQuorvel.lnk",
                                              L"-from 100% \"a $b\""));
  EXPECT_EQ("[Desktop Entry]\nType=Application\nName=OrvaneQuorvel\n"
            "Exec=\"" + (dir_ / "Quorvel Home" / "bin" / "QRVLSearch").string() +
                "\" -from \"100%%\" \"a \\\\$b\"\n"
                "Path=" + (dir_ / "Quorvel Home" / "bin").string() + "\nTerminal=false\n",
            Slurp(dir_ / "OrvaneQuorvel.desktop"));
  EXPECT_FALSE(platform::shell::CreateShortcut(target, (dir_ / "missing").wstring(), L"x.lnk"));
  // The shortcut name must not lead out of the chosen folder.
  EXPECT_FALSE(platform::shell::CreateShortcut(target, dir_.wstring(), L"../escape.lnk"));
}

TEST_F(ProcessTest, KillByNameEndsMatchingProcessesOnly) {
  const std::string name = "QrvlKill" + std::to_string(::getpid());
  std::wstring cmd = fs::path(ProbeProgram(name)).wstring() + L" 30";
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  int killed = 0;
  // Until its exec has happened the child does not carry the probe's name, so a pass that ends
  // nothing is repeated.
  for (int i = 0; i < 100 && killed == 0; ++i) {
    // The file has no extension, yet the name is given with .EXE: the match ignores that ending.
    killed = platform::process::KillByName(fs::path(name + ".EXE").wstring().c_str(), true);
    if (!killed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(1, killed);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 5000));
  CloseHandle(pi.hProcess);
  // Asked without the extension this time. The ended process must no longer count, which is why
  // the wait comes first.
  EXPECT_EQ(0, platform::process::KillByName(fs::path(name).wstring().c_str(), true));
}

TEST_F(ProcessTest, SpecialFoldersFollowXdg) {
  const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"};
  std::map<std::string, std::optional<std::string>> saved;
  // Copies the values, as setenv may invalidate what getenv returned. The optional keeps an unset
  // variable apart from an empty one, so the loop at the end can restore either state.
  for (const char* n : names) saved[n] = ::getenv(n) ? std::optional<std::string>(::getenv(n)) : std::nullopt;
  ::setenv("HOME", (dir_ / "home").c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  ::unsetenv("XDG_DESKTOP_DIR");
  fs::create_directories(dir_ / "config");
  // The folder name differs from the usual Desktop, so the row below passes only if this file is
  // read and $HOME is expanded.
  std::ofstream(dir_ / "config" / "user-dirs.dirs") << "# made by xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  struct Row {
    int csidl;
    fs::path folder;
  };
  // With XDG_DATA_HOME unset, both data rows fall back to .local/share under HOME.
  const Row rows[] = {{CSIDL_DESKTOPDIRECTORY, dir_ / "home" / "Schreibtisch"},
                      {CSIDL_APPDATA, dir_ / "home" / ".local/share"},
                      {CSIDL_PROGRAMS, dir_ / "home" / ".local/share/applications"}};
  for (const Row& row : rows) {
    wchar_t path[MAX_PATH] = {0};
    // The last argument decides whether a missing folder is created: with FALSE the call fails,
    // with TRUE the folder exists afterwards.
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, row.csidl, FALSE)) << row.csidl;  // not there yet
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, row.csidl, TRUE)) << row.csidl;
    EXPECT_EQ(fs::path(path), row.folder);
    EXPECT_TRUE(fs::is_directory(row.folder));
  }
  wchar_t path[MAX_PATH] = {0};
  ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAMS, TRUE));
  // Once XDG_DATA_HOME is set, it replaces the .local/share default.
  EXPECT_EQ(fs::path(path), dir_ / "data" / "applications");
  // An unknown folder id fails even when creation is requested.
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, 0x7777, TRUE));
  for (const auto& [n, v] : saved) {
    if (v) ::setenv(n.c_str(), v->c_str(), 1);
    else ::unsetenv(n.c_str());
  }
}

}  // namespace
