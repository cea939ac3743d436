// The install job in a temporary installation: the running client is ended (and no other
// program of its name), files are moved in, the shortcuts re-made, the cache deleted and the
// installed client started again.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "base/text/encoding.h"
#include "tools/update/tests/release_fixture.h"
#include "tools/update/update_install.h"
#include "win32/sync.h"

// Runs the install job on a temporary installation with real processes and files. A test publishes
// a release, lets DownloadFiles fill the cache and calls InstallFiles, which ends the client,
// moves the files and refreshes the shortcuts; FinishUpdate then deletes the cache and starts the
// client. Progress and pauses are read from the records ReleaseSetup keeps. POSIX leaves the
// declaration of environ to the program; handing it to posix_spawn gives the children the
// redirected folders set by InstallSetup.
extern char** environ;

namespace {

using namespace update_testing;

// An upper limit, not a fixed delay: WaitUntil returns as soon as its check holds.
constexpr auto kProcessWait = std::chrono::seconds(10);

// Returns the child's pid, or -1 when it could not be started. Success does not mean that the
// child has already done anything, so the tests wait for a file it writes. The caller must also
// collect the child with waitpid.
pid_t SpawnWaitingClient(const std::string& path) {
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("--wait"), nullptr};
  pid_t pid = -1;
  return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// Polls for an event another process causes, up to kProcessWait.
template <typename Check>
bool WaitUntil(Check check) {
  const auto deadline = std::chrono::steady_clock::now() + kProcessWait;
  // The check comes before the look at the clock, so it runs at least once.
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. That call also
// collects the child, so asking again for the same pid would fail after the full wait. It works
// only for children of this process.
bool Exited(pid_t pid) {
  return WaitUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; });
}

// Only text closed by a newline counts: "a\nb" gives just "a", and an empty file gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

// The release and the user's folders of one installation test.
class InstallSetup : public ReleaseSetup {
 public:
  // The base class has already made the scratch folder. Home, data, configuration and desktop are
  // all moved into it, so no shortcut reaches the real user's folders. The programs folder and the
  // pinned folders are not created here; a test makes those it needs.
  InstallSetup() {
    xdg_.Set("HOME", dir().Sub("home"));
    xdg_.Set("XDG_DATA_HOME", dir().Sub("home/share"));
    xdg_.Set("XDG_CONFIG_HOME", dir().Sub("home/config"));
    xdg_.Set("XDG_DESKTOP_DIR", dir().Sub("home/Desktop"));
    fs::create_directories(dir().Sub("home/Desktop"));
    fs::create_directories(dir().Sub("home/share/applications"));
    fs::create_directories(Install("/bin"));
    client_ = Install("/bin/QRVLSearch.exe");
    fs::copy_file(QRVL_UPDATER_STANDIN, client_);
  }
  const std::string& client() const { return client_; }
  std::string Desktop() const { return dir().Sub("home/Desktop/OrvaneQuorvelSendrik版.desktop"); }
  std::string Programs() const { return dir().Sub("home/share/applications/QuorvelSendrik版"); }
  std::string Pinned(const std::string& which) const {
    return dir().Sub("home/share/Microsoft/Internet Explorer/Quick Launch/User Pinned/" + which);
  }
  // Keeps a copy of the files, against which InstalledAsPublished later compares the installation.
  void Publish(const std::map<std::string, std::string>& files) {
    service().PublishRelease("search", kReleaseCode, files);
    files_ = files;
  }
  bool InstalledAsPublished() const {
    for (const auto& [path, bytes] : files_) {
      // Turns a release path into a local one: \bin\a.dll becomes /bin/a.dll below the
      // installation. A missing file reads as empty text and so differs from any published content
      // that is not empty.
      std::string rel = path;
      for (char& c : rel)
        if (c == '\\') c = '/';
      if (ReadFileBytes(Install(rel)) != bytes) return false;
    }
    return true;
  }

 private:
  ScopedEnv xdg_;
  std::string client_;
  std::map<std::string, std::string> files_;
};

// The whole course of a successful update. Two processes of the same name run, one from the
// installation and one from elsewhere, to show that the client is picked by its path and not by
// its name.
TEST(InstallTest, EndsThisClientOnlyMovesFilesRefreshesShortcutsAndRestarts) {
  InstallSetup setup;
  ASSERT_TRUE(setup.Ready());
  setup.Publish({{"\\bin\\a.dll", "alpha"}, {"\\data\\b.txt", "beta"}, {"\\bin\\plugins\\c.dll", "gamma"}});
  fs::create_directories(setup.Programs());
  fs::create_directories(setup.Pinned("TaskBar"));
  // Left empty on purpose: the job may re-point a pinned shortcut but must not add one where the
  // user had none.
  fs::create_directories(setup.Pinned("StartMenu"));
  ASSERT_TRUE(WriteFileBytes(setup.Pinned("TaskBar") + "/OrvaneQuorvelSendrik版.desktop", "[Desktop Entry]\nExec=/old\n"));
  // A program of the same name elsewhere is not this installation's client.
  fs::create_directories(setup.dir().Sub("elsewhere"));
  fs::copy_file(QRVL_UPDATER_STANDIN, setup.dir().Sub("elsewhere/QRVLSearch.exe"));
  const pid_t client = SpawnWaitingClient(setup.client());
  const pid_t stranger = SpawnWaitingClient(setup.dir().Sub("elsewhere/QRVLSearch.exe"));
  ASSERT_GT(client, 0);
  ASSERT_GT(stranger, 0);
  // The started program writes this file, so once it exists the process is surely running when the
  // job looks for it.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(setup.Install("/bin/arguments.txt")); }));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(setup.dir().Sub("elsewhere/arguments.txt")); }));

  ASSERT_TRUE(setup.manager().DownloadFiles());
  // Drops the messages of the download, so that what is checked below comes from the installation
  // alone.
  setup.ClearRecords();
  setup.manager().InstallFiles();

  EXPECT_TRUE(Exited(client));
  EXPECT_EQ(::waitpid(stranger, nullptr, WNOHANG), 0);  // still running
  ::kill(stranger, SIGKILL);
  ::waitpid(stranger, nullptr, 0);
  // Just the wait for the client to end; no move had to be repeated.
  EXPECT_EQ(setup.Pauses(), (std::vector<DWORD>{update::kClientEndWaitMs}));
  const auto progress = setup.Messages(update::kUmInstallProgress);
  // One message for each file, counting 1, 2, 3 of 3.
  ASSERT_EQ(progress.size(), 3u);
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].wparam, 3);
    EXPECT_EQ(progress[i].lparam, static_cast<long long>(i + 1));
  }
  const auto done = setup.Messages(update::kUmInstallDone);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].wparam, 0);
  EXPECT_TRUE(setup.InstalledAsPublished());
  // The files are moved, not copied, so the cache no longer holds them.
  EXPECT_FALSE(fs::exists(setup.Cache("/bin/a.dll")));

  // Shortcuts point at the installed client; a pinned one is re-pointed only where it was.
  for (const std::string& link : {setup.Desktop(), setup.Programs() + "/OrvaneQuorvelSendrik版.desktop",
                                  setup.Pinned("TaskBar") + "/OrvaneQuorvelSendrik版.desktop"})
    EXPECT_NE(ReadFileBytes(link).find("Exec=" + setup.client()), std::string::npos) << link;
  EXPECT_FALSE(fs::exists(setup.Pinned("StartMenu") + "/OrvaneQuorvelSendrik版.desktop"));

  // A read-only file stops the cache's deletion; the client starts all the same.
  ASSERT_TRUE(WriteFileBytes(setup.Cache("/keep/locked.txt"), "x"));
  ::chmod(setup.Cache("/keep/locked.txt").c_str(), 0444);
  // Left over from the first start; only after its removal does the file's return prove a new one.
  fs::remove(setup.Install("/bin/arguments.txt"));
  EXPECT_TRUE(setup.manager().FinishUpdate());
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(setup.Install("/bin/arguments.txt")); }));
  // The first line is the program's own path, the second its only argument.
  EXPECT_EQ(Lines(ReadFileBytes(setup.Install("/bin/arguments.txt"))),
            (std::vector<std::string>{setup.client(), "update.exe"}));
  // The client is started in the installation's top folder, not in bin where its executable lies.
  EXPECT_EQ(Lines(ReadFileBytes(setup.Install("/bin/started_in.txt"))),
            (std::vector<std::string>{setup.dir().Sub("install")}));
  EXPECT_TRUE(fs::exists(setup.Cache("/keep/locked.txt")));
}

// One of two files cannot be put in place. The job must report failure and leave the rest usable,
// so that a second attempt completes the update from what is already there.
TEST(InstallTest, BlockedDestinationFailsWithoutRestartAndTheRetryFetchesNothing) {
  InstallSetup setup;
  ASSERT_TRUE(setup.Ready());
  setup.Publish({{"\\bin\\a.dll", "alpha"}, {"\\bin\\b.dll", "beta"}});
  // The folder is not empty, so a rename cannot replace it.
  fs::create_directories(setup.Install("/bin/b.dll/inside"));  // a folder where the file goes

  ASSERT_TRUE(setup.manager().DownloadFiles());
  setup.ClearRecords();
  setup.manager().InstallFiles();

  // The second pause belongs to the repeated attempt at the blocked file.
  EXPECT_EQ(setup.Pauses(), (std::vector<DWORD>{update::kClientEndWaitMs, update::kMoveRetryWaitMs}));
  const auto progress = setup.Messages(update::kUmInstallProgress);
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress.back().wparam, 2);
  // Two messages but a count of 1: the number tells how many files were moved, not how many were
  // tried.
  EXPECT_EQ(progress.back().lparam, 1);
  const auto done = setup.Messages(update::kUmInstallDone);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].wparam, -1);
  // Logged once, although the move was tried again after the pause.
  EXPECT_EQ(CountOf(setup.Log(), L"升级 替换文件 " + Utf8ToWide(setup.Install("/bin/b.dll")) + L" 失败 error = "), 1u);
  EXPECT_FALSE(fs::exists(setup.Desktop()));  // no shortcut refreshed
  // Nothing is rolled back: a file moved before the failure stays, and the retry below finds it
  // current.
  EXPECT_EQ(ReadFileBytes(setup.Install("/bin/a.dll")), "alpha");

  // The retry: the moved file is current, the cached one ready; nothing is fetched again.
  fs::remove_all(setup.Install("/bin/b.dll"));
  const size_t fetched_before = setup.FileRequests();
  setup.ClearRecords();
  ASSERT_TRUE(setup.manager().DownloadFiles());
  EXPECT_EQ(setup.FileRequests(), fetched_before);
  const auto end = setup.Messages(update::kUmDownloadDone);
  ASSERT_EQ(end.size(), 1u);
  // No file had to be fetched, yet the pass still ends with its message, so the window can go on
  // to the installation.
  EXPECT_EQ(end[0].wparam, 0);
  setup.manager().InstallFiles();
  ASSERT_EQ(setup.Messages(update::kUmInstallDone).size(), 1u);
  EXPECT_EQ(setup.Messages(update::kUmInstallDone)[0].wparam, 0);
  EXPECT_TRUE(setup.InstalledAsPublished());
  // Without the programs folder only that step fails; the desktop shortcut is made.
  EXPECT_TRUE(fs::exists(setup.Desktop()));
  EXPECT_EQ(CountOf(setup.Log(), L"替换开始快捷方式失败"), 1u);
}

TEST(InstallTest, ShutDownDuringTheClientsWaitMovesNothing) {
  InstallSetup setup;
  // Real pauses, because the shutdown has to meet the job while it is waiting for the client to
  // end.
  ASSERT_TRUE(setup.Ready(/*low_speed_seconds=*/1, /*real_pauses=*/true));
  setup.Publish({{"\\bin\\a.dll", "alpha"}});
  ASSERT_TRUE(setup.manager().DownloadFiles());
  setup.manager().StartInstall();
  // The fixture records a pause just before it begins, so a first entry means that the job has
  // reached its wait and has moved nothing yet.
  ASSERT_TRUE(WaitUntil([&] { return !setup.Pauses().empty(); }));
  EXPECT_EQ(setup.DestroyManager(), (std::vector<DWORD>{WAIT_OBJECT_0, WAIT_OBJECT_0}));
  EXPECT_FALSE(fs::exists(setup.Install("/bin/a.dll")));
  // The download is kept in the cache, where a later run can find it.
  EXPECT_TRUE(fs::exists(setup.Cache("/bin/a.dll")));
  // An abandoned job reports neither success nor failure.
  EXPECT_TRUE(setup.Messages(update::kUmInstallDone).empty());
}

}  // namespace

namespace {

// A replaced file keeps the mode of the one it replaces, so an updated client can still be
// started; a new file is made executable only when it is a program.
TEST(InstallTest, MovedFilesKeepTheirProgramsExecutable) {
  update_testing::ScratchDir dir;
  struct Case {
    const char* name;
    int old_mode;  // -1: no file there yet
    // The first bytes decide the mode of a new file: the ELF mark or "#!" gives 0755, anything
    // else 0644. The ELF literal is written in two parts because E is a hexadecimal digit and
    // would otherwise be read into the \x7F escape.
    std::string bytes;
    int mode;
  } cases[] = {{"client replaced", 0755, "new build", 0755},
               {"private file replaced", 0600, "data", 0600},
               {"new program", -1, std::string("\x7F" "ELF") + "rest", 0755},
               {"new script", -1, "#!/bin/sh\n", 0755},
               {"new data file", -1, "plain", 0644}};
  for (const Case& c : cases) {
    const std::string source = dir.Sub(std::string("cache/") + c.name);
    const std::string destination = dir.Sub(std::string("install/") + c.name);
    ASSERT_TRUE(update_testing::WriteFileBytes(source, c.bytes));
    ::chmod(source.c_str(), 0644);  // as a download arrives
    // Both modes are set with chmod, which ignores the umask, so the outcome does not depend on
    // who runs the test.
    if (c.old_mode >= 0) {
      ASSERT_TRUE(update_testing::WriteFileBytes(destination, "old"));
      ::chmod(destination.c_str(), static_cast<mode_t>(c.old_mode));
    }
    ASSERT_EQ(update::MoveIntoPlace(source, destination), 0) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(destination.c_str(), &st), 0) << c.name;
    // Masked to the permission bits, as st_mode also holds the file type.
    EXPECT_EQ(static_cast<int>(st.st_mode & 0777), c.mode) << c.name;
    EXPECT_EQ(update_testing::ReadFileBytes(destination), c.bytes) << c.name;
  }
}

}  // namespace
