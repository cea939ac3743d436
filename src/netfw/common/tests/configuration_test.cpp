/*
 * Drives the Configuration singleton through start-up against a private registry and folder tree,
 * then checks the stored values, the registry content and the log lines. Tests seed the registry
 * with PutValue, run Init or Start, and look at the result through the accessors, GetDword or
 * LogCapture. ResetForTesting plays the part of a process restart: memory is cleared while the
 * registry and files stay, so values found after the next Init alone come from the INI file, the
 * machine data or the cache.
 */
#include "src/netfw/common/configuration.h"

#include "win32/winbase.h"

#include <algorithm>

#include "base/text/encoding.h"
#include "src/netfw/common/config_registry.h"
#include "src/netfw/common/tests/config_test_env.h"
#include "testing/framed_server/log_capture.h"

namespace netfw::common {
namespace {

using qrvl_testing::LogCapture;

// Creates the key path when it is missing and writes the bytes exactly as given, with no
// terminator added, so a test can also store a wrong type or length. A failed ASSERT leaves this
// helper only; the calling test runs on.
void PutValue(const std::string& key_path, const std::string& name, DWORD type,
              const std::string& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToWide(key_path).c_str(), 0,
                                           nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, Utf8ToWide(name).c_str(), 0, type,
                                          reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size())));
  RegCloseKey(key);
}

DWORD GetDword(const std::string& name) {
  HKEY key = reg::GetAppRegRootKey("QRVL-Search");
  // No test expects this start value, so a read that leaves it untouched shows up as a mismatch.
  DWORD value = 0xFFFFFFFF;
  reg::GetReqDWORDValue(key, name, value);
  RegCloseKey(key);
  return value;
}

using ConfigurationTest = ConfigEnv;

TEST_F(ConfigurationTest, MissingIniCreatesNothing) {
  // Capturing starts before Init, so a line logged during the refusal would be seen.
  LogCapture capture;
  Configuration& c = Configuration::GetInstance();
  EXPECT_FALSE(c.Init(Base(), (root_ / "absent.ini").string(), "QRVL-Search"));
  EXPECT_FALSE(std::filesystem::exists(WorkDir()));
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(ConfigurationTest, ProfileFolderWithAChineseName) {
  // A user's application-data folder often carries the user's name.
  const std::filesystem::path base = root_ / std::filesystem::u8path("\xE7\x94\xA8\xE6\x88\xB7");
  std::filesystem::create_directories(base);
  Configuration& c = Configuration::GetInstance();
  // The folder goes in as UTF-8 and is looked up below through std::filesystem, so a wrong
  // conversion inside Init would put the folders under another name and fail the test.
  ASSERT_TRUE(c.Init(base.u8string(), WriteIni(""), "QRVL-Search"));
  EXPECT_TRUE(std::filesystem::is_directory(base / "QRVL-Search" / "logs"));
  EXPECT_TRUE(std::filesystem::is_directory(base / "QRVL-Search" / "data"));
}

// A count of zero or less falls back to 50. The interval is given in minutes and kept in
// milliseconds: 5 becomes 5 * 60000 = 300000, while -1 falls back to 1800000, which is 30 minutes.
TEST_F(ConfigurationTest, IniDefaultsAndTheRulesForSmallValues) {
  struct Case {
    std::string ini;
    int trigger_count;
    int trigger_interval_ms;
  } cases[] = {
      {"", 50, 1800000},
      {"[statistics]\ntrigger_count=0\ntrigger_interval=5\n", 50, 300000},
      {"[statistics]\ntrigger_count=-3\ntrigger_interval=-1\n", 50, 1800000},
      {"[statistics]\ntrigger_count=7\ntrigger_interval=1\n", 7, 60000},
  };
  for (const Case& c : cases) {
    Configuration& store = Configuration::GetInstance();
    // Without the reset, values from the previous case could hide a default that is no longer
    // applied.
    store.ResetForTesting();
    ASSERT_TRUE(store.Init(Base(), WriteIni(c.ini), "QRVL-Search")) << c.ini;
    EXPECT_EQ("WIN", store.platform_name());
    EXPECT_EQ("drover", store.module_name());
    EXPECT_EQ("1.0.1", store.netfw_sdk_ver());
    EXPECT_EQ("drover", store.statistics_bizz_id());
    EXPECT_EQ(3, store.debug_level());
    EXPECT_EQ(180, store.push_reconnect_time_interval_s());
    EXPECT_EQ(c.trigger_count, store.statistics_trigger_count()) << c.ini;
    EXPECT_EQ(c.trigger_interval_ms, store.statistics_trigger_interval_ms()) << c.ini;
  }
}

TEST_F(ConfigurationTest, ClientDescriptorText) {
  LogCapture capture;
  // VN joins the version code, text, build number and type that Start sets, and CHID its two
  // channel numbers; RL and OS come from the fixture's SystemInfo. The token is given here only to
  // prove that it stays out of the log.
  ASSERT_TRUE(Start("[common]\napp_id=qrvl\n[statistics]\ntoken=s3cr3t-token\n"));
  EXPECT_EQ(
      "SN=WIN_qrvl&VN=1002003_v1.2_33_RL&RL=1920_1080&OS=10.0.19041&CHID=5_7&MN=drover&SDK=1.0.1"
      "&MO=&VC=&RV=",
      Configuration::GetInstance().xua());
  EXPECT_TRUE(capture.Contains("[Configuration]BuildXua|SN=WIN_qrvl&VN="));
  EXPECT_FALSE(capture.Contains("s3cr3t-token"));
  // No app id leaves the field empty between the underscore and the ampersand.
  Configuration::GetInstance().ResetForTesting();
  ASSERT_TRUE(Start());
  // Searching backwards from position 0 makes this a test of the beginning of the text.
  EXPECT_EQ(0u, Configuration::GetInstance().xua().rfind("SN=WIN_&VN=", 0));
}

TEST_F(ConfigurationTest, ScreenSizeComesFromTheDisplayOwner) {
  // Drops the fixture's fixed 1920 x 1080, so the size handed to SetScreenSize is the one used.
  Configuration::SetSystemInfoForTesting(nullptr);
  Configuration::SetScreenSize(1366, 768);
  const bool started = Start();
  // The size is static and outlives the test, so it is put back before an ASSERT can leave the
  // function.
  Configuration::SetScreenSize(0, 0);
  ASSERT_TRUE(started);
  EXPECT_NE(std::string::npos, Configuration::GetInstance().xua().find("&RL=1366_768&OS="))
      << Configuration::GetInstance().xua();
}

TEST_F(ConfigurationTest, VersionAndChannelSetters) {
  Configuration& c = Configuration::GetInstance();
  // The high half is shifted by 32 bits and the low half added: 1 and 5 give 4294967301. A null
  // text gets the default, whereas an empty one is stored as it is.
  c.SetAppVersion(5, 1, nullptr, 2, "DD");
  EXPECT_EQ((int64_t{1} << 32) + 5, c.app_ver_code());
  EXPECT_EQ("V0.0.0", c.app_ver_str());
  c.SetAppVersion(0, 0, "", 0, "DD");
  EXPECT_EQ("", c.app_ver_str());
  c.SetChannelNum(3, 4);
  // Zero keeps the original channel at 3, while 7 replaces 4.
  c.SetChannelNum(0, 7);
  EXPECT_EQ(3, c.orig_channel_num());
  EXPECT_EQ(7, c.curr_channel_num());
}

TEST_F(ConfigurationTest, RegistryCacheSurvivesARestart) {
  const std::string ip_text =
      "[{\"ip_list\":[\"h1:443\",\"h2:443\"],\"ip_type\":\"3\",\"servant_list\":[\"quote\"]}]\n";
  // The value name ends in the INI's address_def, so the cached list is found only when both say
  // web1.
  PutValue("Software\\QRVL-Search", "netfw_iplist_web1", REG_MULTI_SZ, ip_text);
  PutValue("Software\\QRVL-Search", "netfw_push_token", REG_SZ, "tok");
  ASSERT_TRUE(Start("[web]\naddress_def=web1\n"));
  const std::string xua = Configuration::GetInstance().xua();

  Configuration::GetInstance().ResetForTesting();
  Configuration& c = Configuration::GetInstance();
  // Init is called alone, without Start's setters and Refresh, so the XUA and channel numbers
  // compared below must have been read from the registry.
  ASSERT_TRUE(c.Init(Base(), WriteIni("[web]\naddress_def=web1\n"), "QRVL-Search"));
  EXPECT_EQ(xua, c.xua());
  EXPECT_EQ(5, c.orig_channel_num());
  EXPECT_EQ(7, c.curr_channel_num());
  EXPECT_EQ("tok", c.push_token());
  ASSERT_EQ(1u, c.ip_list().size());
  EXPECT_EQ(3, c.ip_list()[0].ip_type);
  EXPECT_EQ((std::vector<std::string>{"h1:443", "h2:443"}), c.ip_list()[0].ip_list);

  // Same version and machine: the descriptor is unchanged and nothing is rewritten.
  HKEY key = reg::GetAppRegRootKey("QRVL-Search");
  // 99 is a marker that differs from the 5 in memory: it survives as long as the cache is not
  // saved again.
  reg::SetReqDWORDValue(key, "netfw_orig_channel_num", 99);
  RegCloseKey(key);
  c.SetAppVersion(1002003, 0, "v1.2", 33, "RL");
  // The channel numbers restored by Init count here too, as they are part of the text being
  // compared.
  EXPECT_FALSE(c.BuildXua());
  c.Refresh();
  EXPECT_EQ(99u, GetDword("netfw_orig_channel_num"));
  // A new build changes the descriptor and rewrites the whole cache.
  c.SetAppVersion(1002004, 0, "v1.2", 34, "RL");
  c.Refresh();
  EXPECT_EQ(5u, GetDword("netfw_orig_channel_num"));
}

TEST_F(ConfigurationTest, FirstRunSequence) {
  LogCapture capture;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(std::filesystem::is_directory(WorkDir() / "logs"));
  EXPECT_TRUE(std::filesystem::is_directory(WorkDir() / "data"));
  EXPECT_EQ((WorkDir() / "data" / "netfw.dat").string(),
            Configuration::GetInstance().cache_path_utf8());
  // Texts that must turn up in this order. The last entry is the exception: the loop stops short
  // of it, and it is checked for absence afterwards.
  const std::vector<std::string> expected = {
      "[netfw::common::Configuration]netfw::common::Configuration::LoadConfig|platform_name_=WIN",
      "|open regedit fail app",
      "GetReqStringValue|query value length failed, tag=netfw_xua",
      "ReadIpListFromStr | json parse fail, str=",
      "LoadCache|guid=",
      "InitLastUid|InitLastUid=",
      "GetRegeditGuidByTag|uid is empty",
      "GetReqGUIDValue|query value fail, tag=netfw_guid",
      "InitGuid|init guid=",
      "[Configuration]BuildXua|SN=",
      "SetReqDWORDValue",  // must not appear: writes succeed
  };
  const std::vector<std::string> lines = capture.Lines();
  size_t at = 0;
  for (size_t i = 0; i + 1 < expected.size(); ++i) {
    auto it = std::find_if(lines.begin() + at, lines.end(), [&](const std::string& line) {
      return line.find(expected[i]) != std::string::npos;
    });
    ASSERT_NE(lines.end(), it) << "missing in order: " << expected[i] << "\n" << capture.Joined();
    // The next search starts at the matched line itself, not after it, so one line may satisfy two
    // neighbouring texts.
    at = static_cast<size_t>(it - lines.begin());
  }
  EXPECT_EQ(1u, capture.Count("|open regedit fail app"));
  EXPECT_FALSE(capture.Contains(expected.back()));
  EXPECT_EQ(5u, GetDword("netfw_orig_channel_num"));  // the first Refresh wrote the cache
}

TEST_F(ConfigurationTest, GuidValuesAndUserSwitch) {
  std::string sixteen;
  // The first byte is zero; appending char by char keeps it, where building from a C string would
  // give an empty text.
  for (int i = 0; i < 16; ++i) sixteen += static_cast<char>(i);
  struct Case {
    DWORD type;
    std::string bytes;
    std::string text;
  } cases[] = {{REG_BINARY, sixteen, "000102030405060708090a0b0c0d0e0f"},
               {REG_BINARY, sixteen.substr(0, 15), ""},
               {REG_SZ, sixteen, ""}};
  for (const Case& c : cases) {
    LogCapture capture;
    // Must come before Start, since the GUID is read during Init.
    PutValue("Software\\QRVL-Search", "netfw_guid", c.type, c.bytes);
    Configuration::GetInstance().ResetForTesting();
    ASSERT_TRUE(Start());
    EXPECT_EQ(c.text, Configuration::GetInstance().guid_str());
    // Ties the log line to the outcome: it appears for a refused value and is absent for an
    // accepted one.
    EXPECT_EQ(c.text.empty(), capture.Contains("|type or len  not right. guid_type="));
  }
  // A user of its own has its GUID in a sub-key; the id is remembered for the next run.
  std::string user_guid(16, '\x11');
  // The last case left an unusable GUID in the main key, so the text expected below can only come
  // from this sub-key. Sixteen bytes of 0x11 print as 32 times the digit 1.
  PutValue("Software\\QRVL-Search\\u42", "netfw_guid", REG_BINARY, user_guid);
  Configuration& c = Configuration::GetInstance();
  EXPECT_FALSE(c.SetUserID(nullptr, nullptr));
  EXPECT_TRUE(c.SetUserID("u42", nullptr));
  EXPECT_EQ(std::string(32, '1'), c.guid_str());
  Configuration::GetInstance().ResetForTesting();
  // No SetUserID follows the reset, so both the id and its GUID have to be found again through the
  // registry.
  ASSERT_TRUE(Start());
  EXPECT_EQ("u42", Configuration::GetInstance().user_id());
  EXPECT_EQ(std::string(32, '1'), Configuration::GetInstance().guid_str());
}

TEST_F(ConfigurationTest, CachedIpListReachesTheAddressManagerOnlyForVersionTwo) {
  const std::string ip_text = "[{\"ip_list\":[\"h1:443\"],\"ip_type\":\"4\"}]";
  // The INI is empty here, so the value name ends right after the underscore.
  PutValue("Software\\QRVL-Search", "netfw_iplist_", REG_MULTI_SZ, ip_text);
  struct Case {
    DWORD login_ver;
    size_t stored;
  } cases[] = {{1, 0}, {2, 1}};
  for (const Case& c : cases) {
    // The address manager is a singleton too; clearing it keeps one case's groups out of the next
    // count.
    netfw::web::AddressManager::GetInstance().ResetForTesting();
    Configuration::GetInstance().ResetForTesting();
    // Stores the four raw bytes of the number, as REG_DWORD requires, before Start loads them.
    // Version 1 is turned away with a log line and stores nothing; version 2 passes one group on
    // under type 4.
    PutValue("Software\\QRVL-Search", "netfw_login_ver", REG_DWORD,
             std::string(reinterpret_cast<const char*>(&c.login_ver), 4));
    LogCapture capture;
    ASSERT_TRUE(Start());
    EXPECT_EQ(c.stored, netfw::web::AddressManager::GetInstance().PlainList(4).size());
    EXPECT_EQ(c.stored == 0, capture.Contains("|ip list not support https, login_ver=1curr_ver=2"));
  }
  LogCapture capture;
  // Version 2 is accepted, so the empty list is what gets logged here.
  Configuration::GetInstance().UpdateRemoteIpList(2, {});
  EXPECT_TRUE(capture.Contains("|ip list empty"));
}

}  // namespace
}  // namespace netfw::common
