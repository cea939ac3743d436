// The command line and edition settings, the folders, and the two workers.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/update/tests/manager_fixture.h"
#include "tools/update/update_files.h"
#include "tools/update/update_settings.h"
#include "win32/sync.h"

namespace {

using namespace update_testing;

TEST(UpdaterArgumentsTest, EditionRowDecidesTheSettings) {
  const update::UpdateEndpoints endpoints{L"https://svc.example", L"https://upd.example"};
  struct Row {
    std::vector<std::wstring> args;
    bool ok;
    const wchar_t* mutex;
    const wchar_t* exe;
    const wchar_t* other;
    const wchar_t* shortcut;
  };
  // The arguments are version, edition and the common-name flag. Only the exact text "1" sets the
  // flag, so "01" gives the same names as "0", while an edition written "03" fails the whole
  // parse.
  const Row rows[] = {
      {{L"1.0.5.13", L"3", L"0"}, true, L"VERSION_SEARCH", L"QRVLSearch.exe", L"qrvl.exe",
       L"OrvaneQuorvelSendrik版.lnk"},
      // The client runs under the common name: only the other name comes from the row.
      {{L"1.0.5.13", L"3", L"1"}, true, L"VERSION_QRVL", L"qrvl.exe", L"QRVLSearch.exe", L"OrvaneQuorvel.lnk"},
      {{L"1.0.5.13", L"3", L"01"}, true, L"VERSION_SEARCH", L"QRVLSearch.exe", L"qrvl.exe",
       L"OrvaneQuorvelSendrik版.lnk"},
      {{L"1.0.5.13", L"03", L"0"}, false, nullptr, nullptr, nullptr, nullptr},  // exact text
      {{L"1.0.5.13", L"3"}, false, nullptr, nullptr, nullptr, nullptr},
      {{}, false, nullptr, nullptr, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    update::CommandLine line;
    const bool ok = update::ParseUpdaterArguments(row.args, endpoints, &line);
    ASSERT_EQ(ok, row.ok) << row.args.size();
    // Refused rows hold null pointers for the expected names, so they must not reach the
    // comparisons below.
    if (!ok) continue;
    EXPECT_EQ(line.settings.mutex_name, row.mutex);
    EXPECT_EQ(line.settings.exe_name, row.exe);
    EXPECT_EQ(line.settings.other_exe_name, row.other);
    EXPECT_EQ(line.settings.shortcut_name, row.shortcut);
    // Both addresses are built on the given endpoints: edition 3 adds "/search" to the update one
    // and checkCode=3 to the query on the web one.
    EXPECT_EQ(line.settings.download_base_url, L"https://upd.example/search");
    EXPECT_EQ(line.settings.query_url, L"https://svc.example/client/queryClientVersion.htm?checkCode=3");
  }
}

// Commas, the full-width one included, count as dots, and blanks around the text go. A fourth
// number is dropped, so 1,0,5，13 becomes 1.0.5. Text that is only a blank comes back unchanged,
// and the doubled dot in 1..0.5.13 is kept.
TEST(UpdaterArgumentsTest, VersionNormalised) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"1,0,5，13", L"1.0.5"}, {L" 1.0.6 ", L"1.0.6"}, {L"\t1.0.6.2\r\n", L"1.0.6"},
      {L"1.0.6", L"1.0.6"},     {L" ", L" "},           {L"1..0.5.13", L"1..0.5"},
  };
  for (const auto& [given, expected] : rows) EXPECT_EQ(update::NormaliseVersion(given), expected) << WideToUtf8(given);
}

TEST(UpdaterArgumentsTest, EndpointsComeFromTheNamedFile) {
  ScratchDir dir;
  ScopedEnv env;
  WriteFileBytes(dir.Sub("endpoints.ini"), "[endpoints]\nweb=https://v.example/\nupdate=https://u.example\n");
  env.Set("QRVL_ENDPOINTS", dir.Sub("endpoints.ini"));
  update::UpdateEndpoints endpoints = update::LoadUpdateEndpoints();
  // The file ends this address with a slash, which must be gone after loading: the paths added to
  // an endpoint start with their own.
  EXPECT_EQ(endpoints.web, L"https://v.example");
  EXPECT_EQ(endpoints.update, L"https://u.example");
  env.Set("QRVL_ENDPOINTS", std::nullopt);
  // Loading again without the variable must give a usable address that is not left over from the
  // first load.
  endpoints = update::LoadUpdateEndpoints();
  EXPECT_FALSE(endpoints.web.empty());
  EXPECT_NE(endpoints.web, L"https://v.example");
}

TEST(UpdateFoldersTest, CacheDirAndStoredVersion) {
  ManagerSetup setup;
  ASSERT_TRUE(setup.started());
  const std::string install = setup.dir().Sub("install");
  const std::string fallback = setup.dir().Sub("app/data/update");
  const std::string elsewhere = setup.dir().Sub("elsewhere/cache");
  // One pair of settings files and what Init makes of them. An empty optional means that the file
  // does not exist.
  struct Row {
    std::optional<std::string> server_ini;
    std::optional<std::string> version_ini;
    std::string cache;
    const wchar_t* stored;
  };
  // CurrentVersion counts only as a number: "last" falls back to "0", while " 12 " is trimmed to
  // "12". The third row's CacheDir also loses its trailing slash and blank.
  const Row rows[] = {
      {std::nullopt, std::nullopt, fallback, L"0"},
      // A blank value must not put the cache (and its probe) at the file-system root.
      {"[Update]\nCacheDir =   \n", "[VersionInfo]\nCurrentVersion=last\n", fallback, L"0"},
      {"[Update]\nCacheDir = " + elsewhere + "/ \n", "[VersionInfo]\nCurrentVersion = 12 \n", elsewhere, L"12"},
  };
  for (const Row& row : rows) {
    // Files of the previous row would leak into this one. Removing a file that is not there is no
    // error, so the first row passes here too.
    fs::remove(install + "/server.ini");
    fs::remove(install + "/data/update/version.ini");
    if (row.server_ini) WriteFileBytes(install + "/server.ini", *row.server_ini);
    if (row.version_ini) WriteFileBytes(install + "/data/update/version.ini", *row.version_ini);
    update::UpdateManager manager(setup.Environment());
    ASSERT_TRUE(manager.Init({L"1.0.5.13", L"3", L"0"}));
    EXPECT_EQ(manager.install_dir(), Utf8ToWide(install));
    EXPECT_EQ(manager.cache_dir(), Utf8ToWide(row.cache));
    EXPECT_TRUE(fs::is_directory(row.cache));
    // Init tries the cache folder by writing this file, and must take it away again.
    EXPECT_FALSE(fs::exists(row.cache + "/tempqwer.tmp"));
    EXPECT_EQ(manager.stored_version(), row.stored);
  }
}

TEST(UpdateFoldersTest, ProbeDoesNotWriteThroughALink) {
  ScratchDir dir;
  fs::create_directories(dir.Sub("cache"));
  WriteFileBytes(dir.Sub("precious"), "keep");
  fs::create_symlink(dir.Sub("precious"), dir.Sub("cache/tempqwer.tmp"));
  // The link has the very name the probe uses, so the folder is reported as not writable instead
  // of the target being overwritten.
  EXPECT_FALSE(update::ProbeWritable(Utf8ToWide(dir.Sub("cache"))));
  EXPECT_EQ(ReadFileBytes(dir.Sub("precious")), "keep");
}

TEST(UpdateFoldersTest, EnsureDirectoryMakesFoldersNotTheFile) {
  ScratchDir dir;
  // The last part of the path is taken as a file name and is not created. Both kinds of slash
  // separate folders.
  EXPECT_TRUE(update::EnsureDirectory(Utf8ToWide(dir.Sub("a/b\\c/file.txt"))));
  EXPECT_TRUE(fs::is_directory(dir.Sub("a/b/c")));
  EXPECT_FALSE(fs::exists(dir.Sub("a/b/c/file.txt")));
  WriteFileBytes(dir.Sub("plain"), "x");
  EXPECT_FALSE(update::EnsureDirectory(Utf8ToWide(dir.Sub("plain/inner/f"))));
}

// Counts job runs and lets a test wait (bounded) for a count.
struct JobCounter {
  // Guards `runs`, which a worker thread raises while the test thread waits on it.
  std::mutex mu;
  std::condition_variable cv;
  int runs = 0;
  void Run() {
    std::lock_guard<std::mutex> lock(mu);
    ++runs;
    cv.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> lock(mu);
    // The predicate is checked before sleeping, so a run that finished before this call still
    // counts. The result is false if the count is not reached within 10 seconds.
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return runs >= n; });
  }
};

TEST(UpdateWorkersTest, SignalledJobsRunAndRunAgain) {
  ManagerSetup setup;
  ASSERT_TRUE(setup.started());
  auto download = std::make_shared<JobCounter>();
  auto install = std::make_shared<JobCounter>();
  update::UpdateEnvironment env = setup.Environment();
  // The job holds its own reference to the counter, so the counter lives as long as the job does.
  env.download_job = [download] { download->Run(); };
  env.install_job = [install] { install->Run(); };
  update::UpdateManager manager(env);
  ASSERT_TRUE(manager.Init({L"1.0.5.13", L"3", L"0"}));
  manager.StartDownload();
  // The first run is seen before the second signal is given, so reaching 2 shows that the worker
  // went back to waiting after a job.
  ASSERT_TRUE(download->WaitFor(1));
  manager.StartDownload();
  ASSERT_TRUE(download->WaitFor(2));
  manager.StartInstall();
  ASSERT_TRUE(install->WaitFor(1));
  EXPECT_EQ(install->runs, 1);
}

TEST(UpdateWorkersTest, ShutDownWaitsAtMostItsBoundForEachWorker) {
  ManagerSetup setup;
  ASSERT_TRUE(setup.started());
  // The download job hangs until the test lets it go; the install worker is idle.
  auto entered = std::make_shared<JobCounter>();
  auto release = std::make_shared<std::promise<void>>();
  // The job is stored in a copyable function object, and a plain future cannot be copied. A shared
  // one can.
  std::shared_future<void> released = release->get_future().share();
  struct Call {
    HANDLE handle;
    DWORD ms;
    DWORD result;
  };
  auto calls = std::make_shared<std::vector<Call>>();
  update::UpdateEnvironment env = setup.Environment();
  env.download_job = [entered, released] {
    entered->Run();
    released.wait();
  };
  // The injected wait gives the idle install worker (waited for first) a bounded chance to
  // end, and finds the busy download worker still running at once, as 3000 ms later would.
  env.wait = [calls](HANDLE handle, DWORD ms) {
    // The asked time is only recorded. `calls` is empty just for the first wait, because the entry
    // is added after waiting, so the test spends at most 2 seconds here.
    const DWORD result = WaitForSingleObject(handle, calls->empty() ? 2000 : 0);
    calls->push_back({handle, ms, result});
    return result;
  };
  {
    // Shutdown happens when this scope ends and the manager is destroyed. `calls` is complete only
    // after that.
    update::UpdateManager manager(env);
    ASSERT_TRUE(manager.Init({L"1.0.5.13", L"3", L"0"}));
    manager.StartDownload();
    // The job must be inside its wait before the manager goes. Otherwise the download worker could
    // still be idle and end in time, and the expected timeout would not come.
    ASSERT_TRUE(entered->WaitFor(1));
  }
  ASSERT_EQ(calls->size(), 2u);
  EXPECT_EQ((*calls)[0].ms, update::kWorkerStopWaitMs);
  EXPECT_EQ((*calls)[0].result, static_cast<DWORD>(WAIT_OBJECT_0)) << "the idle install worker ended";
  EXPECT_EQ((*calls)[1].ms, update::kWorkerStopWaitMs);
  EXPECT_EQ((*calls)[1].result, static_cast<DWORD>(WAIT_TIMEOUT)) << "the busy download worker was left";
  // Let the left worker finish: it must end on its own without the manager.
  release->set_value();
  EXPECT_EQ(entered->runs, 1);
}

}  // namespace
