// Runs of the built updater, each with its own temporary configuration, registry, runtime and
// home folders and a private copy of the program (as the client starts it).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_program.h"
#include "testing/http_server/http_test_server.h"
#include "testing/web_server/update_service.h"
#include "tools/update/tests/update_fixture.h"

namespace {

using namespace update_testing;
using qrvl_testing::ChildProgram;

struct StartCase {
  const char* name;
  std::vector<std::string> args;
  bool app_path = true;        // the installer's App Paths value exists
  bool cache_blocked = false;  // a file stands where the cache folder should be
  bool first_running = false;  // another updater of the edition runs (waiting for its reply)
  const char* version_ini;     // null: no file
  const char* output;          // the program's first output line ("" when silent)
  std::vector<std::wstring> log;  // texts the log holds (none: no log at all)
};

// Waits (at most 10 s) until the service has received `n` queries.
bool WaitForQueries(const qrvl_testing::web::UpdateService& service, size_t n) {
  for (int i = 0; i < 1000; ++i) {
    if (service.Queries().size() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class UpdateProgramTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(UpdateProgramTest, StartsOrEndsAsItShould) {
  const StartCase& c = GetParam();
  ScratchDir dir;
  const std::string app = dir.Sub("app"), install = dir.Sub("install"), runtime = dir.Sub("runtime");
  fs::create_directories(app);
  fs::create_directories(install);
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  const std::string exe = app + "/update_temp";
  fs::copy_file(QRVL_UPDATE_EXE, exe);

  // Set before the server starts and restored after it stopped, so no server thread sees a
  // change.
  ScopedEnv env;
  env.Set("QRVL_REGISTRY_DIR", dir.Sub("registry"));
  env.Set("XDG_RUNTIME_DIR", runtime);
  qrvl_testing::HttpTestServer server;
  ASSERT_TRUE(server.Start());
  qrvl_testing::web::UpdateService service(&server);
  qrvl_testing::web::ReleaseRecord release;
  release.version_code = "1.0.6";
  release.upgrade_code = 10;
  service.SetRelease(release);
  ASSERT_TRUE(WriteFileBytes(dir.Sub("endpoints.ini"),
                             "[endpoints]\nweb=" + server.BaseUrl() + "\nupdate=" + server.BaseUrl() + "\n"));

  if (c.app_path) { ASSERT_TRUE(WriteAppPath(L"QRVLSearch.exe", install)); }
  if (c.cache_blocked) {
    ASSERT_TRUE(WriteFileBytes(dir.Sub("blocker"), "not a folder"));
    ASSERT_TRUE(WriteFileBytes(install + "/server.ini", "[Update]\nCacheDir = " + dir.Sub("blocker") + "\n"));
  }
  if (c.version_ini != nullptr) {
    ASSERT_TRUE(WriteFileBytes(install + "/data/update/version.ini", c.version_ini));
  }
  ChildProgram::Options options;
  options.env = {"QRVL_REGISTRY_DIR=" + dir.Sub("registry"), "XDG_RUNTIME_DIR=" + runtime,
                 "XDG_CONFIG_HOME=" + dir.Sub("config"), "XDG_DATA_HOME=" + dir.Sub("data"),
                 "XDG_CACHE_HOME=" + dir.Sub("cache"), "HOME=" + dir.Sub("home"),
                 "QRVL_ENDPOINTS=" + dir.Sub("endpoints.ini"), "QRVL_HOME=" + install, "QRVL_HEADLESS=1"};
  std::unique_ptr<ChildProgram> first;
  if (c.first_running) {
    // The first updater, a copy of its own, holds the edition's mutex while it waits for a
    // slow reply; it is killed when the test ends.
    fs::create_directories(dir.Sub("first"));
    fs::copy_file(QRVL_UPDATE_EXE, dir.Sub("first/update_temp"));
    service.Script(qrvl_testing::web::ScriptedVersionReply(qrvl_testing::web::VersionScript::kSlow, release, "",
                                                           std::chrono::seconds(30)));
    first = std::make_unique<ChildProgram>(
        std::vector<std::string>{dir.Sub("first/update_temp"), "1.0.5.13", "3", "0"}, options);
    ASSERT_TRUE(WaitForQueries(service, 1)) << "the first updater never asked";
  }

  std::vector<std::string> argv{exe};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  ChildProgram program(argv, options);
  ASSERT_TRUE(program.started());
  if (c.log.empty()) {
    EXPECT_EQ(program.ReadLine(), c.output);
    EXPECT_EQ(program.Wait(), 0);
  } else {
    // A newer release is offered: the window waits for the user, who here never answers.
    const auto logged = [&] {
      const std::wstring log = ReadAllLogs(app);
      for (const std::wstring& text : c.log)
        if (log.find(text) == std::wstring::npos) return false;
      return true;
    };
    for (int i = 0; i < 1000 && !logged(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(logged()) << "the update was never offered";
    program.Terminate();
    EXPECT_EQ(program.Wait(), -1) << "the program ended before it was ended: the window did not wait";
    EXPECT_EQ(program.ReadLine(), c.output);
  }

  const std::wstring log = ReadAllLogs(app);
  if (c.log.empty()) {
    // Nothing beside the program itself: no log, no cache folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(app)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"update_temp"});
  }
  for (const std::wstring& text : c.log) EXPECT_NE(log.find(text), std::wstring::npos) << WideToUtf8(text);
  if (c.args.empty()) { EXPECT_TRUE(fs::is_empty(runtime)) << "no mutex is made"; }
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    EXPECT_NE(entry.path().filename(), "tempqwer.tmp");
  const bool asked = !c.log.empty();
  ASSERT_EQ(service.Queries().size(), (asked ? 1u : 0u) + (c.first_running ? 1u : 0u));
  if (asked) {
    EXPECT_EQ(service.Queries()[0].target, "/client/queryClientVersion.htm?checkCode=3");
    EXPECT_EQ(service.Queries()[0].Header("User-Agent"), "restclient for cpp v1.0");
  }
}

const char kBoxNoInstall[] = "message box \"update_temp\": 没找到安装目录，请重新安装！";
const char kBoxNoPermission[] = "message box \"update_temp\": 权限不足，请以管理员身份运行！";

INSTANTIATE_TEST_SUITE_P(
    Runs, UpdateProgramTest,
    ::testing::Values(
        StartCase{"NoArguments", {}, true, false, false, nullptr, "", {}},
        StartCase{"UnknownEdition", {"1.0.5.13", "7", "0"}, true, false, false, nullptr, "", {}},
        StartCase{"SecondInstance", {"1.0.5.13", "3", "0"}, true, false, true, nullptr, "", {}},
        StartCase{"NoAppPath", {"1.0.5.13", "3", "0"}, false, false, false, nullptr, kBoxNoInstall, {}},
        StartCase{"CacheNotWritable", {"1.0.5.13", "3", "0"}, true, true, false, nullptr, kBoxNoPermission, {}},
        StartCase{"CommasAndNoKey",
                  {"1,0,5\xEF\xBC\x8C" "13", "3", "0"}, true, false, false, "[VersionInfo]\nOther=1\n", "",
                  {L"current version 1.0.5, installed release 0\n", L"update 1.0.5 -> 1.0.6 (10)\n"}},
        StartCase{"Blanks", {" 1.0.6 ", "3", "0"}, true, false, false, "[VersionInfo]\nCurrentVersion = 9\n", "",
                  {L"current version 1.0.6, installed release 9\n", L"update 1.0.6 -> 1.0.6 (10)\n"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The whole update as a user meets a forced one: the updater asks the local version service,
// fetches the published release, ends the running client, installs, makes the shortcut again,
// deletes its cache and starts the new client, its window closing by itself at the end.
TEST(UpdateEndToEndTest, ForcedReleaseIsInstalledAndTheNewClientStarted) {
  ScratchDir dir;
  const std::string app = dir.Sub("app"), install = dir.Sub("install"), runtime = dir.Sub("runtime");
  // The installer made the start menu's folder (the programs folder of the edition).
  for (const std::string& d : {app, install + "/bin", runtime, dir.Sub("home/Desktop"),
                               dir.Sub("home/share/applications/QuorvelSendrik版")})
    fs::create_directories(d);
  ::chmod(runtime.c_str(), 0700);
  const std::string exe = app + "/update_temp";
  fs::copy_file(QRVL_UPDATE_EXE, exe);
  // The installed client is an older build: the stand-in with a mark of its own at the end.
  const std::string standin = ReadFileBytes(QRVL_UPDATER_STANDIN);
  const std::string client = install + "/bin/QRVLSearch.exe";
  ASSERT_TRUE(WriteFileBytes(client, standin + "old build"));
  ::chmod(client.c_str(), 0755);
  const std::string desktop = dir.Sub("home/Desktop/OrvaneQuorvelSendrik版.desktop");
  ASSERT_TRUE(WriteFileBytes(desktop, "[Desktop Entry]\nExec=/old/client\n"));

  ScopedEnv env;
  env.Set("QRVL_REGISTRY_DIR", dir.Sub("registry"));
  qrvl_testing::HttpTestServer server;
  ASSERT_TRUE(server.Start());
  qrvl_testing::web::UpdateService service(&server);
  qrvl_testing::web::ReleaseRecord release;
  release.version_code = "1.0.6";
  release.upgrade_code = 10;
  release.is_upgrade = 1;
  release.description = "修复了若干问题";
  service.SetRelease(release);
  const std::map<std::string, std::string> files{{"\\bin\\QRVLSearch.exe", standin},
                                                 {"\\data\\notes.txt", "new notes"}};
  service.PublishRelease("search", 10, files);
  ASSERT_TRUE(WriteFileBytes(dir.Sub("endpoints.ini"),
                             "[endpoints]\nweb=" + server.BaseUrl() + "\nupdate=" + server.BaseUrl() + "\n"));
  ASSERT_TRUE(WriteAppPath(L"QRVLSearch.exe", install));

  ChildProgram::Options options;
  options.env = {"QRVL_REGISTRY_DIR=" + dir.Sub("registry"), "XDG_RUNTIME_DIR=" + runtime,
                 "XDG_CONFIG_HOME=" + dir.Sub("home/config"), "XDG_DATA_HOME=" + dir.Sub("home/share"),
                 "XDG_CACHE_HOME=" + dir.Sub("cache"), "HOME=" + dir.Sub("home"),
                 "XDG_DESKTOP_DIR=" + dir.Sub("home/Desktop"), "QRVL_ENDPOINTS=" + dir.Sub("endpoints.ini"),
                 "QRVL_HOME=" + install, "QRVL_HEADLESS=1"};
  // The running client, started from the installation.
  ChildProgram old_client({client, "--wait"}, options);
  ASSERT_TRUE(old_client.started());
  const std::string record = install + "/bin/arguments.txt";
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(record)) << "the old client never started";
  fs::remove(record);

  ChildProgram updater({exe, "1.0.5.13", "3", "0"}, options);
  ASSERT_TRUE(updater.started());
  EXPECT_EQ(updater.ReadLine(), "") << "no message box";
  EXPECT_EQ(updater.Wait(), 0);
  EXPECT_EQ(old_client.Wait(), -1) << "the running client was ended";

  for (const auto& [path, bytes] : files) {
    std::string rel = path;
    for (char& c : rel)
      if (c == '\\') c = '/';
    EXPECT_EQ(ReadFileBytes(install + rel), bytes) << rel;
  }
  EXPECT_NE(ReadFileBytes(desktop).find("Exec=" + client), std::string::npos) << "the shortcut is made again";
  EXPECT_FALSE(fs::exists(app + "/data/update")) << "the cache is gone";
  // The new client was started by the updater (which has ended): its record comes by itself.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFileBytes(record), client + "\nupdate.exe\n");
  const std::wstring log = ReadAllLogs(app);
  EXPECT_NE(log.find(L"update 1.0.5 -> 1.0.6 (10)"), std::wstring::npos) << WideToUtf8(log);
  for (const wchar_t* failure : {L"失败", L"failed", L"不一致", L"rejected", L"不安全"})
    EXPECT_EQ(log.find(failure), std::wstring::npos) << WideToUtf8(log);
}

}  // namespace
