// The trading client's account file.

#include "webapi/trade_account_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/text/encoding.h"
#include "webapi/tests/web_test_env.h"
#include "win32/profile.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own home folder under the temp directory, named by process id and test name
// so that parallel runs do not share one. SetUp creates the trade folder because a save does not:
// it fails when that folder is missing. The helpers then look at the saved file either as raw
// bytes or through the profile API.
class TradeAccountFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("qrvl_trade_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "trade");
  }
  void TearDown() override { fs::remove_all(home_); }

  std::wstring Home() const { return Utf8ToWide(home_.string() + "/"); }
  fs::path File() const { return home_ / "trade" / "MorsandUserPrivate.ini"; }
  std::string Bytes() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Read(const char* section, const char* key) const {
    char value[256] = {};
    GetPrivateProfileStringA(section, key, "<none>", value, sizeof(value), File().c_str());
    return value;
  }

  fs::path home_;
};

TEST_F(TradeAccountFileTest, AFirstSaveWritesTheTwoSectionsForTheOwnerOnly) {
  ASSERT_TRUE(SaveTradeAccountFile(Home(), "SIM10001", webapi_testing::kPassword));
  // Key 0 holds the account name, and that name is itself the key of the password in the second
  // section.
  EXPECT_EQ(std::string("[User_Name]\n0=SIM10001\n\n[UsrPwd]\nSIM10001=") + webapi_testing::kPassword + "\n",
            Bytes());
  struct stat info {};
  ASSERT_EQ(0, ::stat(File().c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(TradeAccountFileTest, ASecondNameKeepsTheFirstPasswordKeyAndTheMode) {
  ASSERT_TRUE(SaveTradeAccountFile(Home(), "SIM1", "one"));
  ASSERT_TRUE(SaveTradeAccountFile(Home(), "SIM2", "two"));
  // Key 0 names the latest account saved, while passwords add up under their own accounts.
  EXPECT_EQ("SIM2", Read("User_Name", "0"));
  EXPECT_EQ("one", Read("UsrPwd", "SIM1"));
  EXPECT_EQ("two", Read("UsrPwd", "SIM2"));
  struct stat info {};
  ASSERT_EQ(0, ::stat(File().c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(TradeAccountFileTest, AMissingTradeFolderFailsWithItsLine) {
  fs::remove_all(home_ / "trade");
  EXPECT_FALSE(SaveTradeAccountFile(Home(), "SIM1", "one"));
  // The failed save must not have made the folder as a side effect.
  EXPECT_FALSE(fs::exists(home_ / "trade"));
  const std::string line = "DataWeb::SaveAccountInfo | 模拟交易配置文件创建失败 " +
                           (home_ / "trade" / "MorsandUserPrivate.ini").string() + ", Error=[3]";  // the path is missing
  EXPECT_NE(std::string::npos, webapi_testing::LogText().find(line)) << webapi_testing::LogText();
}

TEST_F(TradeAccountFileTest, AnAccountThatWouldWriteOtherKeysIsRefused) {
  ASSERT_TRUE(SaveTradeAccountFile(Home(), "SIM1", "one"));
  const std::string before = Bytes();
  struct Case {
    // Each row would change the file's structure if written as it stands: a line break starts a
    // new key line, "=" moves the point where the key ends, and brackets can read as a section
    // header. The last row does it through the password, which would replace SIM1's entry.
    std::string account, password;
  } cases[] = {{"SIM2\n0=EVIL", "two"}, {"SIM2\r", "two"}, {"SIM2=x", "two"}, {"[UsrPwd]", "two"},
               {"SIM]2", "two"},        {"SIM2", "two\nSIM1=evil"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(SaveTradeAccountFile(Home(), c.account, c.password)) << c.account;
    // Comparing all the bytes also catches a refusal that comes after part of the data was
    // written.
    EXPECT_EQ(before, Bytes()) << c.account;
  }
}

}  // namespace
