/*
 * Gives the whole test process one log file and one logged-in user, and scans that log for secrets
 * after the last test. The environment registers itself during static initialization, so
 * GoogleTest runs its set-up before the first test and its tear-down at the end. Set-up, tear-down
 * and the log reader share one folder path.
 */
#include "webapi/tests/web_test_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "src/logmgr/client_log_mgr.h"

namespace webapi_testing {
namespace {

namespace fs = std::filesystem;

fs::path& Dir() {
  static fs::path dir;
  return dir;
}

class WebTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The process id keeps parallel runs apart; the removal clears what an earlier process with
    // the same id left.
    Dir() = fs::temp_directory_path() / ("qrvl_webapi_" + std::to_string(::getpid()));
    fs::remove_all(Dir());
    fs::create_directories(Dir() / "appdata");
    log_ = std::make_unique<fw::log::ClientLogMgr>(std::vector<std::wstring>{L"info"});
    ASSERT_TRUE(log_->Init(Utf8ToWide((Dir() / "client.log").string()), 0x4000000, 1));
    UserDataMgr& user = UserDataMgr::GetInstance();
    user.Init(Utf8ToWide((Dir() / "appdata").string()));
    LoginUserRecord info;
    info.centralToken = Utf8ToWide(kToken);
    info.phone = Utf8ToWide(kPhone);
    info.userId = 4321;
    info.productId = 7;
    user.SetLoginUser(info, 1, true, Utf8ToWide(kPhone), Utf8ToWide(kPassword), true);
  }

  void TearDown() override {
    UserDataMgr::GetInstance().Shutdown();
    const std::string log = LogText();
    for (const char* secret : {kToken, kPhone, kPassword, kSmsCode}) {
      EXPECT_EQ(std::string::npos, log.find(secret)) << secret << " reached the log";
    }
    std::smatch query;
    EXPECT_FALSE(std::regex_search(log, query, std::regex("https?://[^ ,]*\\?")))
        << "a URL with its query reached the log: " << query.str();
    log_.reset();
    fs::remove_all(Dir());
  }

 private:
  std::unique_ptr<fw::log::ClientLogMgr> log_;
};

// GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WebTestEnvironment);

}  // namespace

std::string LogText() {
  std::ifstream in(Dir() / "client.log", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace webapi_testing
