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
    dir_ = std::filesystem::temp_directory_path() / ("dc_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "config");
  }
  void TearDown() override {
    ::unsetenv("QRVL_HOME");
    std::filesystem::remove_all(dir_);
  }
  std::wstring Write(const std::string& text) {
    const auto path = dir_ / "config" / "server.ini";
    std::ofstream(path) << text;
    return Utf8ToWide(path.string());
  }
  std::filesystem::path dir_;
};

TEST_F(SettingsTest, ServerListsClampWeightsAndFillDefaults) {
  const std::wstring ini = Write(
      "[hqserver]\ndefaulthost=10.9.9.9\n[hqserverL1]\ntotal=4\nip1=10.0.0.1\nport1=9000\nservername1=A\nweight1=150\n"
      "ip2=h2\nweight2=0\nip3=h3\nweight3=-5\n"
      "ip5=ignored\n"
      "[hqserverL2]\ntotal=0\nip1=x\n");
  std::vector<structs::ServerAddrInfo> l1, l2;
  ReadServerList(ini, L"hqserverL1", &l1);
  ReadServerList(ini, L"hqserverL2", &l2);
  ASSERT_EQ(4u, l1.size());
  EXPECT_EQ("10.0.0.1", l1[0].host);
  EXPECT_EQ(9000, l1[0].port);
  EXPECT_EQ("A", l1[0].name);
  EXPECT_EQ(99, l1[0].weight);
  EXPECT_EQ(1, l1[1].weight);
  EXPECT_EQ(1, l1[2].weight);
  // An entry whose keys are missing still counts, with the defaults.
  EXPECT_EQ("10.9.9.9", l1[3].host);
  EXPECT_EQ(8601, l1[3].port);
  EXPECT_EQ("BJ1", l1[3].name);
  EXPECT_EQ(1, l1[3].weight);
  EXPECT_TRUE(l2.empty());
}

TEST_F(SettingsTest, LoginCredentialsAreASettingWithTheBuiltInDefaults) {
  const std::wstring missing = Write("[hqserver]\ncompressflag=0\n");
  LoginCredentials c = ReadLoginCredentials(missing);
  EXPECT_EQ("olh_qhamqp", c.user);
  EXPECT_EQ("sek_tandor_qlm", c.password);
  EXPECT_FALSE(ReadCompressFlag(missing));
  const std::wstring set = Write("[hqlogin]\nuser=me\npassword=secret\n");
  c = ReadLoginCredentials(set);
  EXPECT_EQ("me", c.user);
  EXPECT_EQ("secret", c.password);
  EXPECT_TRUE(ReadCompressFlag(set));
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
