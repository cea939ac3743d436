/*
 * Checks that the ConfigManager facade passes calls through to the one Configuration store and
 * copes with null arguments. Each test makes its own facade, yet the state behind it is the
 * singleton that ConfigEnv resets.
 */
#include "src/netfw/common/config_manager.h"

#include "src/netfw/common/tests/config_test_env.h"

namespace netfw::common {
namespace {

using ConfigManagerTest = ConfigEnv;

TEST_F(ConfigManagerTest, ForwardsToTheStore) {
  ConfigManager facade;
  // A null tag and a null INI path are both refused before the store changes, so its tag is still
  // empty below.
  EXPECT_FALSE(facade.Init(Base().c_str(), WriteIni("").c_str(), nullptr));
  EXPECT_FALSE(facade.Init(Base().c_str(), nullptr, "QRVL-Search"));
  EXPECT_TRUE(Configuration::GetInstance().app_tag().empty());  // untouched
  int length = -1;
  EXPECT_EQ(nullptr, facade.GetGuidBuffer(&length));
  EXPECT_EQ(0, length);
  EXPECT_EQ(nullptr, facade.GetGuidBuffer(nullptr));
  EXPECT_TRUE(facade.Reserved(1, 2, 3));

  ASSERT_TRUE(facade.Init(Base().c_str(), WriteIni("[web]\naddress_def=w\n").c_str(), "QRVL-Search"));
  facade.SetAppVersion(1, 0, "v", 2, "RL");
  facade.SetChannelNum(5, 7);
  EXPECT_TRUE(facade.Refresh());
  EXPECT_EQ(Configuration::GetInstance().xua(), facade.GetXua());
  EXPECT_STREQ("w", facade.GetWebAddressDef());
  EXPECT_EQ(Configuration::GetInstance().cache_path_utf8(), facade.GetCachePath());
  ASSERT_TRUE(facade.SetUserID("u1", nullptr));
  EXPECT_STREQ("u1", facade.GetUserID());
}

TEST_F(ConfigManagerTest, DeviceIdIsComputedOnceAndKept) {
  ConfigManager facade;
  ASSERT_TRUE(facade.Init(Base().c_str(), WriteIni("").c_str(), "QRVL-Search"));
  // Copied into a std::string, so the next check compares characters while the last one compares
  // pointers.
  const std::string first = facade.GetDeviceId();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, facade.GetDeviceId());
  EXPECT_EQ(facade.GetDeviceId(), facade.GetDeviceId());  // same stored text, same pointer
}

}  // namespace
}  // namespace netfw::common
