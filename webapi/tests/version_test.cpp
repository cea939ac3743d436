// The version check: SplitNonEmpty, the reply's reading, when the updater is started and with
// which arguments, and the private folder it runs from. A stand-in takes the updater's place
// and writes down where it ran and what it was given.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "src/netfw/tests/root_test_env.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/version_check.h"
#include "webapi/version_reply_parser.h"
#include "win32/handles.h"
#include "win32/sync.h"

namespace {

namespace fs = std::filesystem;
using version_check::Launch;
using version_check::UpdaterSite;

// Empty pieces vanish wherever they stand, so text made only of separators gives an empty list,
// not a list of empty strings.
TEST(SplitNonEmptyTest, DropsEmptyPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"3.2.10", {"3", "2", "10"}}, {"3.2.", {"3", "2"}}, {".3..2", {"3", "2"}},
      {"", {}},                     {"...", {}},          {"35", {"35"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pieces, SplitNonEmpty(c.text, ".")) << c.text;
  // The separator is matched as a whole string. The four dashes in the middle are two separators
  // with an empty piece between them, which is dropped.
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), SplitNonEmpty("--a----b--", "--"));
}

class VersionCheckTest : public netfw::RootEnv {
 protected:
  void SetUp() override {
    RootEnv::SetUp();
    home_ = dir_ / "home";
    fs::create_directories(home_);
    fs::copy_file(QRVL_UPDATER_STANDIN, home_ / "update");
    site_.home_dir = Utf8ToWide(home_.string() + "/");
    // Only the path is set: the folder does not exist yet, so a launch has to create it.
    site_.app_data_dir = Utf8ToWide((dir_ / "appdata" / "QRVL-Search").string() + "/");
    site_.file_version = L"3.5.9.0";
    site_.exe_name = L"QRVLSearch";
  }
  void TearDown() override {
    for (HANDLE h : handles_) CloseHandle(h);
    RootEnv::TearDown();
  }

  void InstallRelease(const std::string& value) {
    fs::create_directories(home_ / "data" / "update");
    // The stream is a temporary, so the file is closed and complete when this statement ends. An
    // earlier version.ini is overwritten.
    std::ofstream(home_ / "data" / "update" / "version.ini")
        << "[VersionInfo]\nCurrentVersion=" << value << "\n";
  }

  // The reply read as the worker step reads it, then acted on.
  Launch OnReply(const std::string& reply) {
    rapidjson::Document root;
    root.Parse(reply.c_str());
    std::string version;
    int64_t code = 0;
    // A default Launch means that nothing was started. The parse error has to be tested first,
    // since ReadServerVersion needs a parsed document.
    if (root.HasParseError() || !version_check::ReadServerVersion(root, &version, &code))
      return Launch();
    return Track(version_check::OnServerVersion(site_, version, code));
  }
  Launch Track(Launch launch) {
    // The process handle is null when nothing was started, and then there is nothing to close
    // later.
    if (launch.process) handles_.push_back(launch.process);
    return launch;
  }

  // What the started stand-in wrote: its own path, then its arguments.
  std::vector<std::string> Recorded(const Launch& launch) {
    // Waiting for the process to end ensures that arguments.txt is complete before it is read. The
    // launch must have started, since its handle is used here.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(launch.process, 20000));
    std::ifstream in(WideToUtf8(launch.folder) + "arguments.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path home_;
  UpdaterSite site_;
  std::vector<HANDLE> handles_;
};

std::string Reply(const std::string& version, const std::string& code) {
  // Both arguments are pasted in as raw JSON, so the caller decides the type: R"("3.5.9")" gives a
  // string and 9 gives a number.
  return R"({"status":"1","data":{"versionCode":)" + version + R"(,"upgradeCode":)" + code + "}}";
}

TEST_F(VersionCheckTest, StartsTheUpdaterOnlyForANewerVersionOrRelease) {
  struct Case {
    const char* installed;  // nullptr: no version.ini
    std::string reply;
    bool started;
  } cases[] = {
      {nullptr, Reply(R"("3.5.9")", "1"), true},
      {"120", Reply(R"("3.5.9")", "120"), false},
      {"120", Reply(R"("3.4.0")", "121"), true},
      {"120", Reply(R"("3.5.10")", "120"), true},
      {"120", Reply(R"("3.5.8")", "120"), false},
      {"120", Reply(R"("3.6")", "120"), false},
      {"120", Reply(R"("3.6")", "121"), true},
      {"120", Reply(R"("3.5.10.1")", "120"), false},
      {"120", Reply(R"("3..5.10")", "120"), true},
      {"120", Reply(R"("3..5.5")", "120"), false},
      {"120", Reply(R"("9.9.9")", "0"), false},
      {"120", Reply(R"("9.9.9")", "-5"), false},
      {nullptr, Reply(R"("")", "200"), false},
      {nullptr, Reply("9", "200"), false},
      {nullptr, Reply(R"("9.9.9")", R"("200")"), false},
      {"abc", Reply(R"("3.5.9")", "1"), true},
      {nullptr, R"({"status":1,"data":{"versionCode":"9.9.9","upgradeCode":200}})", false},
      {nullptr, R"({"status":"1","data":{"versionCode":"9.9.9"}})", false},
      {nullptr, R"({"status":"1"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installed ? c.installed : "none") + " " + c.reply);
    // Clears the version.ini of the row before, otherwise the rows without an installed release
    // would inherit it.
    fs::remove_all(home_ / "data");
    if (c.installed) InstallRelease(c.installed);
    const Launch launch = OnReply(c.reply);
    EXPECT_EQ(c.started, launch.started);
    if (launch.started) {
      EXPECT_EQ((std::vector<std::string>{WideToUtf8(launch.folder) + "update_temp", "3.5.9.0",
                                          "3", "0"}),
                Recorded(launch));
    }
  }
}

TEST_F(VersionCheckTest, InstalledReleaseReadsTheLeadingNumber) {
  // No version.ini has been written yet, and a missing file reads as release 0.
  EXPECT_EQ(0, version_check::InstalledRelease(site_.home_dir));
  struct Case {
    const char* text;
    // 9000000000 does not fit in 32 bits, so the release must stay 64 bits wide all the way. Text
    // after the digits is ignored, and text without leading digits gives 0.
    int64_t release;
  } cases[] = {{"120", 120}, {"9000000000", 9000000000}, {"12abc", 12}, {"abc", 0}, {"", 0}};
  for (const Case& c : cases) {
    InstallRelease(c.text);
    EXPECT_EQ(c.release, version_check::InstalledRelease(site_.home_dir)) << c.text;
  }
}

TEST_F(VersionCheckTest, NameFlagIsOneOnlyForTheCommonExecutableName) {
  struct Case {
    const wchar_t* exe;
    // The name must match exactly, including lower case and the .exe ending.
    const char* flag;
  } cases[] = {{L"qrvl.exe", "1"}, {L"QRVL.exe", "0"}, {L"qrvl", "0"}, {L"QRVLSearch", "0"}};
  for (const Case& c : cases) {
    site_.exe_name = c.exe;
    // LaunchUpdater starts the updater even for the version already running. Whether an update is
    // due is decided earlier, in OnServerVersion.
    const Launch launch = Track(version_check::LaunchUpdater(site_, "3.5.9", 1));
    ASSERT_TRUE(launch.started);
    const std::vector<std::string> args = Recorded(launch);
    ASSERT_EQ(4u, args.size());
    EXPECT_EQ(c.flag, args[3]) << WideToUtf8(c.exe);
  }
}

TEST_F(VersionCheckTest, EachLaunchRunsFromAFreshPrivateFolder) {
  const Launch first = Track(version_check::LaunchUpdater(site_, "3.5.10", 0));
  const Launch second = Track(version_check::LaunchUpdater(site_, "3.5.10", 0));
  ASSERT_TRUE(first.started);
  ASSERT_TRUE(second.started);
  // With a folder for each launch, the second copy cannot overwrite a program that the first
  // launch may still be running.
  EXPECT_NE(first.folder, second.folder);
  for (const Launch* launch : {&first, &second}) {
    const fs::path folder = WideToUtf8(launch->folder);
    // The folder ends in a slash, so the first parent_path only strips that slash and the second
    // goes up one level. Appending an empty part puts a slash back, to match app_data_dir.
    EXPECT_EQ(fs::path(WideToUtf8(site_.app_data_dir)), folder.parent_path().parent_path() / "");
    struct stat st {};
    ASSERT_EQ(0, ::stat(folder.c_str(), &st));
    // The wider mask also covers the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_EQ((folder / "update_temp").string(), Recorded(*launch).at(0));
  }
}

TEST_F(VersionCheckTest, AFailedCopyStartsNothing) {
  // A planted program where the copy used to go must never run in its place.
  const fs::path app_data = WideToUtf8(site_.app_data_dir);
  fs::create_directories(app_data);
  fs::copy_file(QRVL_UPDATER_STANDIN, app_data / "update_temp");
  // With the source gone the copy must fail, although the version and code passed below would
  // otherwise lead to a launch.
  fs::remove(home_ / "update");
  Launch launch = Track(version_check::LaunchUpdater(site_, "9.9.9", 200));
  EXPECT_FALSE(launch.started);
  EXPECT_EQ(nullptr, launch.process);

  // A target folder that cannot be made.
  fs::copy_file(QRVL_UPDATER_STANDIN, home_ / "update");
  // A plain file stands where a parent folder is needed, so creating the target folder fails. The
  // updater is back in place by now, which leaves the folder as the only cause of failure.
  std::ofstream(dir_ / "blocked") << "a file, not a folder";
  site_.app_data_dir = Utf8ToWide((dir_ / "blocked" / "QRVL-Search").string() + "/");
  launch = Track(version_check::LaunchUpdater(site_, "9.9.9", 200));
  EXPECT_FALSE(launch.started);
  EXPECT_FALSE(fs::exists(app_data / "arguments.txt"));
}

class ClientVersionStepTest : public qrvl_testing::web::WebServiceTest {
 protected:
  std::string LoggedFor(const qrvl_testing::HttpReply& reply) {
    // Sets the reply for the request that this call makes. Only the log text added by the step is
    // returned, so earlier calls in the same test do not interfere.
    EXPECT_TRUE(service_->Script("IDR_URL_UPGRADE", reply));
    CParamTemplate params;
    params.SetParam(L"CHECKCODE", L"3");
    const HttpRequestInfo request = web_.NewRequest(L"IDR_URL_UPGRADE", params);
    const size_t before = webapi_testing::LogText().size();
    web_.DoGetClientVersion(request);
    return webapi_testing::LogText().substr(before);
  }
  DataWebHolder holder_;
  DataWeb& web_ = *holder_.get();
};

TEST_F(ClientVersionStepTest, FailuresLogTheirLineAndRefusedRepliesNone) {
  qrvl_testing::HttpReply reply;
  reply.status = 500;
  std::string log = LoggedFor(reply);
  EXPECT_NE(std::string::npos, log.find("DataWeb::DoGetClientVersion | 数据获取失败，500, "))
      << log;
  // The failure line must not show the request parameter that LoggedFor sets.
  EXPECT_EQ(std::string::npos, log.find("checkcode")) << log;

  reply.status = 200;
  reply.body = "<upgrade/>";
  log = LoggedFor(reply);
  EXPECT_NE(std::string::npos,
            log.find("DataWeb::DoGetClientVersion | response error,reason:<upgrade/>"))
      << log;

  // A well-formed reply with a status other than "1" is refused silently, unlike the body above
  // that is not JSON, which is logged with its text.
  reply.body = R"({"status":"0","data":{"versionCode":"9.9.9","upgradeCode":0}})";
  EXPECT_EQ(std::string::npos, LoggedFor(reply).find("DataWeb::DoGetClientVersion"));
  // Three calls made three requests, so neither the 500 nor the unreadable reply was tried again.
  EXPECT_EQ(3u, service_->RequestsFor("IDR_URL_UPGRADE").size());
  EXPECT_EQ("GET", service_->RequestsFor("IDR_URL_UPGRADE").back().method);
}

}  // namespace
