// Runs of the built helper, each in a folder of its own that holds a copy of the helper and a
// stand-in client (it records its path and arguments in arguments.txt beside itself).
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/sys/process_control.h"
#include "base/text/encoding.h"
#include "testing/child_program.h"

namespace {

namespace fs = std::filesystem;
using qrvl_testing::ChildProgram;
using Clock = std::chrono::steady_clock;

class RelaunchScratch {
 public:
  RelaunchScratch() {
    std::string pattern = (fs::temp_directory_path() / "qrvl-relaunch-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~RelaunchScratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits (at most 10 s) for the stand-in's record in `folder`.
std::string WaitForRecord(const std::string& folder) {
  const std::string file = folder + "/arguments.txt";
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ReadText(file);
}

// The process ended (a zombie counts as ended): its state letter in /proc, 'Z' or none.
bool ProcessRuns(pid_t pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

pid_t EndedProcessId() {
  ChildProgram done({"/bin/true"});
  const pid_t pid = done.pid();
  done.Wait();
  return pid;
}

enum class Old { kNone, kEnded, kClient, kOtherProgram };

struct RelaunchCase {
  const char* name;
  const char* folder;              // the installation's bin folder, below the scratch folder
  std::vector<std::string> args;   // "$PID" = the old process, "$PROGRAM" = the client's path,
                                   // "$STARRED" = that path with blanks written as "*"
  Old old;
  int exit_code;
  bool started;                    // the client was started with the switches
  bool old_ended;                  // the old process was ended by the helper
  bool waited;                     // at least the 3 s wait passed before the start
};

void PrintTo(const RelaunchCase& c, std::ostream* os) { *os << c.name; }

class RelaunchProcessTest : public ::testing::TestWithParam<RelaunchCase> {};

TEST_P(RelaunchProcessTest, EndsAndStartsOnlyWhatItShould) {
  const RelaunchCase& c = GetParam();
  RelaunchScratch scratch;
  const std::string bin = scratch.path() + "/" + c.folder;
  fs::create_directories(bin);
  fs::copy_file(QRVL_RELAUNCH_EXE, bin + "/relaunch");
  const std::string client = bin + "/QRVLSearch";
  fs::copy_file(QRVL_CLIENT_STANDIN, client);

  std::unique_ptr<ChildProgram> old;
  pid_t old_pid = 0;
  if (c.old == Old::kEnded) old_pid = EndedProcessId();
  if (c.old == Old::kClient) {
    old = std::make_unique<ChildProgram>(std::vector<std::string>{client, "--wait"});
    ASSERT_NE(WaitForRecord(bin), "") << "the old client never started";
    fs::remove(bin + "/arguments.txt");
  }
  if (c.old == Old::kOtherProgram) old = std::make_unique<ChildProgram>(std::vector<std::string>{"/bin/sleep", "60"});
  if (old) {
    ASSERT_TRUE(old->started());
    old_pid = old->pid();
  }

  std::string starred = client;
  for (char& ch : starred)
    if (ch == ' ') ch = '*';
  std::vector<std::string> argv{bin + "/relaunch"};
  for (std::string a : c.args) {
    if (a == "$PID") a = std::to_string(old_pid);
    if (a == "$PROGRAM") a = client;
    if (a == "$STARRED") a = starred;
    argv.push_back(a);
  }
  const auto begin = Clock::now();
  ChildProgram helper(argv);
  ASSERT_TRUE(helper.started());
  EXPECT_EQ(helper.Wait(), c.exit_code);
  const auto took = Clock::now() - begin;

  if (c.started) {
    EXPECT_EQ(WaitForRecord(bin), client + "\n-proname=relaunch.exe\n-clearcefcache=1\n-cleardatacahce=0\n");
  } else {
    // The helper has ended and started nothing that could still write.
    EXPECT_FALSE(fs::exists(bin + "/arguments.txt"));
  }
  if (old) {
    EXPECT_EQ(ProcessRuns(old_pid), !c.old_ended);
  }
  if (c.waited) {
    EXPECT_GE(took, std::chrono::milliseconds(3000));
  } else {
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << "nothing was to be waited for";
  }
}

const std::vector<std::string> kSwitches{"-clearcefcache=1", "-cleardatacahce=0"};

std::vector<std::string> Args(const std::string& pid, const std::string& program,
                              std::vector<std::string> rest = kSwitches) {
  rest.insert(rest.begin(), {pid, program});
  return rest;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RelaunchProcessTest,
    ::testing::Values(
        RelaunchCase{"ThreeArguments", "bin", {"$PID", "$PROGRAM", "-clearcefcache=1"}, Old::kClient, 255, false,
                     false, false},
        RelaunchCase{"ProcessIdZero", "bin", Args("0", "$PROGRAM"), Old::kNone, 255, false, false, false},
        RelaunchCase{"EndedProcess", "bin", Args("$PID", "$PROGRAM"), Old::kEnded, 0, true, false, false},
        RelaunchCase{"OldCopyEndedAfterTheWait", "bin", Args("$PID", "$PROGRAM"), Old::kClient, 0, true, true,
                     true},
        RelaunchCase{"ReusedIdOfAnotherProgram", "bin", Args("$PID", "$PROGRAM"), Old::kOtherProgram, 0, true, false,
                     false},
        RelaunchCase{"BlanksWrittenAsStars", "Program Files/Quorvel/bin", Args("$PID", "$STARRED"), Old::kEnded, 0,
                     true, false, false},
        RelaunchCase{"BlanksAsOneArgument", "Program Files/Quorvel/bin", Args("$PID", "$PROGRAM"), Old::kEnded, 0,
                     true, false, false},
        RelaunchCase{"FolderNameWithAStar", "Quor*vel/bin", Args("$PID", "$PROGRAM"), Old::kEnded, 0, true, false,
                     false},
        RelaunchCase{"ChineseFolderNames", "\xE7\xA8\x8B\xE5\xBA\x8F \xE6\x96\x87\xE4\xBB\xB6/bin",
                     Args("$PID", "$STARRED"), Old::kEnded, 0, true, false, false},
        RelaunchCase{"ParameterTextTooLong", "bin",
                     Args("$PID", "$PROGRAM", {"-clearcefcache=1", "-cleardatacahce=" + std::string(90, '0')}),
                     Old::kClient, 255, false, false, false},
        RelaunchCase{"NotARestartSwitch", "bin", Args("$PID", "$PROGRAM", {"--remote-debugging-port=9", "x"}),
                     Old::kClient, 255, false, false, false},
        RelaunchCase{"ProgramNotBesideTheHelper", "bin", Args("$PID", "/bin/true"), Old::kClient, 255, false, false,
                     false}),
    [](const ::testing::TestParamInfo<RelaunchCase>& info) { return std::string(info.param.name); });

// The client's own restart: RelaunchWith starts the helper from the installation's bin folder,
// the helper waits for the old copy (ended here as the client ends itself) and starts the client
// again, its path holding a blank and a "*".
TEST(RelaunchChainTest, RestartsTheClientThroughTheHelper) {
  RelaunchScratch scratch;
  const std::string home = scratch.path() + "/Quor vel*home";
  const std::string bin = home + "/bin";
  fs::create_directories(bin);
  fs::copy_file(QRVL_RELAUNCH_EXE, bin + "/relaunch");
  const std::string client = bin + "/QRVLSearch";
  fs::copy_file(QRVL_CLIENT_STANDIN, client);
  const char* old_home = ::getenv("QRVL_HOME");
  const std::string saved = old_home ? old_home : "";
  ::setenv("QRVL_HOME", home.c_str(), 1);

  ChildProgram old({client, "--wait"});
  ASSERT_NE(WaitForRecord(bin), "");
  fs::remove(bin + "/arguments.txt");
  const bool started = process_control::RelaunchWith(Utf8ToWide(home + "/"), Utf8ToWide(client),
                                                     static_cast<DWORD>(old.pid()), true, false);
  old.Terminate();
  EXPECT_TRUE(started);
  EXPECT_EQ(WaitForRecord(bin), client + "\n-proname=relaunch.exe\n-clearcefcache=1\n-cleardatacahce=0\n");
  if (old_home) ::setenv("QRVL_HOME", saved.c_str(), 1);
  else ::unsetenv("QRVL_HOME");
}

}  // namespace
