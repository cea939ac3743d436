/*
 * Checks the readers of server.ini against small files written into a temporary folder, and
 * against the configuration in the source tree. Each fixture test writes its text, passes the
 * returned path to a reader and compares the result, so missing keys show the built-in defaults.
 */
#include "data_center/hq_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text/encoding.h"

namespace data_center {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running in parallel out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("dc_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "config");
  }
  // Unsetting the variable keeps later tests in this process from resolving paths under the
  // deleted folder.
  void TearDown() override {
    ::unsetenv("QRVL_HOME");
    std::filesystem::remove_all(dir_);
  }
  std::wstring Write(const std::string& text) {
    const auto path = dir_ / "config" / "server.ini";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // reader opens it.
    std::ofstream(path) << text;
    return Utf8ToWide(path.string());
  }
  std::filesystem::path dir_;
};

TEST_F(SettingsTest, LoginCredentialsAreASettingWithTheBuiltInDefaults) {
  const std::wstring missing = Write("[hqserver]\ncompressflag=0\n");
  LoginCredentials c = ReadLoginCredentials(missing);
  EXPECT_EQ("olh_qhamqp", c.user);
  EXPECT_EQ("sek_tandor_qlm", c.password);
  EXPECT_FALSE(ReadCompressFlag(missing));
  // This overwrites the file that `missing` also names, so the checks on the first text must come
  // before it.
  const std::wstring set = Write("[hqlogin]\nuser=me\npassword=secret\n");
  c = ReadLoginCredentials(set);
  EXPECT_EQ("me", c.user);
  EXPECT_EQ("secret", c.password);
  // With no compressflag key the flag reads as true.
  EXPECT_TRUE(ReadCompressFlag(set));
}

TEST_F(SettingsTest, LoginDeadlineDefaultsTo15SecondsAndStaysInRange) {
  // Out-of-range values are clamped, not replaced by the default: 0 and -5 give 1, 99999999 gives
  // 3600.
  const struct {
    const char* text;
    int seconds;
  } cases[] = {{"", 15}, {"[hqserver]\nlogindeadline=3\n", 3}, {"[hqserver]\nlogindeadline=0\n", 1},
               {"[hqserver]\nlogindeadline=-5\n", 1}, {"[hqserver]\nlogindeadline=99999999\n", 3600}};
  for (const auto& c : cases) EXPECT_EQ(c.seconds, ReadLoginDeadlineSeconds(Write(c.text))) << c.text;
}

TEST_F(SettingsTest, InstallRootHonoursQrvlHome) {
  ::setenv("QRVL_HOME", dir_.c_str(), 1);
  EXPECT_EQ(Utf8ToWide(dir_.string()) + L"/config/server.ini", ServerIniPath());
}

TEST_F(SettingsTest, ShippedFileListsBothLevelsAndTheDefaultAccount) {
  const std::wstring shipped = Utf8ToWide(std::string(QRVL_SOURCE_DIR) + "/config/server.ini");
  std::vector<structs::ServerAddrInfo> l1, l2;
  ReadServerList(shipped, L"hqserverL1", &l1);
  ReadServerList(shipped, L"hqserverL2", &l2);
  ASSERT_FALSE(l1.empty());
  ASSERT_FALSE(l2.empty());
  EXPECT_EQ("127.0.0.1", l1[0].host);
  EXPECT_EQ("127.0.0.1", ReadDefaultQuoteHost(shipped));
  const LoginCredentials c = ReadLoginCredentials(shipped);
  EXPECT_EQ("olh_qhamqp", c.user);
  EXPECT_EQ("sek_tandor_qlm", c.password);
}

}  // namespace
}  // namespace data_center
