/*
 * Tests the identity reader and the adapter against a throwaway directory tree, a file-backed
 * registry folder and fake hooks. AdapterEnv builds the folders and resets the shared
 * configuration around each test; AdapterTest adds a log file and a login signal that the test
 * fires by hand. The framework's root is process-wide, so the adapter tests destroy it themselves
 * before they end.
 */
#include "shell/netfw_adapter/netfw_adapter.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "shell/netfw_adapter/netfw_adapter_hooks.h"
#include "base/text/encoding.h"
#include "src/logmgr/client_log_mgr.h"
#include "src/netfw/common/configuration.h"
#include "src/netfw/netfw_factory.h"
#include "testing/thread_snapshot.h"

namespace netfw {
namespace {

namespace fs = std::filesystem;

class AdapterEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; leftovers under the same name are removed
    // before the folders are made.
    root_ = fs::temp_directory_path() /
            ("qrvl_adapter_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* d : {"home/config", "home/data/update", "appdata/QRVL-Search/update", "registry"})
      fs::create_directories(root_ / d);
    ::setenv("QRVL_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    std::ofstream(root_ / "home/config/netfw.ini") << "[common]\napp_id=t\n";
    common::Configuration::GetInstance().ResetForTesting();
    // The trailing separators matter: the adapter appends relative names such as
    // "config/netfw.ini" directly to home_dir.
    sources_ = {Utf8ToWide((root_ / "home").string() + "/"),
                Utf8ToWide((root_ / "appdata/QRVL-Search").string() + "/"), L"{TEST-GUID}"};
  }
  void TearDown() override {
    // The hooks set by AdapterTest capture the fixture, so they must go before it is destroyed.
    SetNetfwAdapterHooks({});
    common::Configuration::GetInstance().ResetForTesting();
    ::unsetenv("QRVL_REGISTRY_DIR");
    fs::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel, std::ios::binary | std::ios::trunc) << text;
  }
  // Creates the key when it is absent and overwrites an earlier value. A failed ASSERT_EQ leaves
  // this helper, not the calling test.
  void SetOriProductId(const std::wstring& key_path, DWORD value, DWORD size = 4) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, 0,
                                             KEY_READ | KEY_WRITE, nullptr, &key, nullptr));
    RegSetValueExW(key, L"OriProductID", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), size);
    RegCloseKey(key);
  }

  fs::path root_;
  AppIdentitySources sources_;
};

using AppIdentityTest = AdapterEnv;

TEST_F(AppIdentityTest, DefaultsWhenNothingIsThere) {
  // The version code is present on purpose: the 0 expected below then comes from the default type,
  // not from a missing file.
  Write("home/data/update/version.ini", "[VersionInfo]\nCurrentVersion=1002003\n");
  AppIdentity id = ReadAppIdentity(sources_);
  EXPECT_EQ("v0.0.0", id.ver_str);
  EXPECT_EQ(0, id.build_no);
  EXPECT_EQ("DD", id.ver_type);
  EXPECT_EQ(0, id.ver_code);  // the "DD" type zeroes the version code
  EXPECT_EQ(4001, id.curr_channel);
  EXPECT_EQ(4001, id.orig_channel);
}

TEST_F(AppIdentityTest, VersionFilesAndChannels) {
  Write("home/data/update/version.ini", "[VersionInfo]\nCurrentVersion=1002003\n");
  // The spaces check trimming, and "v3.1" and "5" join to "v3.1.5". The build number is 2^32 + 5,
  // so a 32-bit read would give 5.
  Write("home/data/build_info.ini",
        "[build]\nVer_No= v3.1 \nVer_Sub_No= 5 \nBuild_Number=4294967301\nVer_Type= RL \n");
  // A campaign id of zero, one that is not a number and an unclosed tag all fall back to 4001. The
  // last row has no file, so the registry's 9 sets the original channel while the current one
  // stays at the default.
  struct Case {
    const char* productid;  // null: no file
    DWORD ori;              // 0: no value
    int32_t curr, orig;
  } cases[] = {{"<x><campaignId> 12 </campaignId></x>", 0, 12, 12},
               {"<campaignId>0</campaignId>", 0, 4001, 4001},
               {"<campaignId>abc</campaignId>", 0, 4001, 4001},
               {"<campaignId>12", 0, 4001, 4001},
               {nullptr, 9, 4001, 9}};
  for (const Case& c : cases) {
    // Without this the file of the previous row would survive into the row that expects none.
    fs::remove(root_ / "appdata/QRVL-Search/update/productid.xml");
    if (c.productid) Write("appdata/QRVL-Search/update/productid.xml", c.productid);
    if (c.ori)
      SetOriProductId(
          L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + sources_.product_guid, c.ori);
    AppIdentity id = ReadAppIdentity(sources_);
    EXPECT_EQ("v3.1.5", id.ver_str);
    EXPECT_EQ(4294967301LL, id.build_no);
    EXPECT_EQ("RL", id.ver_type);
    EXPECT_EQ(1002003, id.ver_code);
    EXPECT_EQ(c.curr, id.curr_channel) << (c.productid ? c.productid : "none");
    EXPECT_EQ(c.orig, id.orig_channel);
  }
  // The 32-bit view of the uninstall key wins over the plain one.
  SetOriProductId(
      L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + sources_.product_guid, 21);
  // The plain key still holds 9 from the last row, so 21 proves which key takes precedence.
  EXPECT_EQ(21, ReadAppIdentity(sources_).orig_channel);
}

class AdapterTest : public AdapterEnv {
 protected:
  void SetUp() override {
    AdapterEnv::SetUp();
    log_path_ = root_ / "client.log";
    log_ = std::make_unique<fw::log::ClientLogMgr>(std::vector<std::wstring>{L"info"});
    log_->Init(Utf8ToWide(log_path_.string()), 0x500000, 3);
    NetfwAdapterHooks hooks;
    // Stands in for the login signal: it stores the slot for the test to call, and the returned
    // function empties it and counts the disconnect.
    hooks.connect_login_signal = [this](std::function<void(int&)> slot) {
      slot_ = std::move(slot);
      ++connects_;
      return [this] {
        slot_ = nullptr;
        ++disconnects_;
      };
    };
    hooks.velk_id = [] { return std::wstring(L"velk-7"); };
    hooks.notify_user_changed = [this] { ++notices_; };
    SetNetfwAdapterHooks(hooks);
  }
  void TearDown() override {
    // The log manager goes first, because the base class deletes the directory that holds its
    // file.
    log_.reset();
    AdapterEnv::TearDown();
  }
  std::string LogText() {
    std::ifstream in(log_path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path log_path_;
  std::unique_ptr<fw::log::ClientLogMgr> log_;
  std::function<void(int&)> slot_;
  int connects_ = 0, disconnects_ = 0, notices_ = 0;
};

TEST_F(AdapterTest, StartsAndShutsDownWithNoThreadLeft) {
  // Drops a root left by an earlier test, so that the snapshot on the next line is the baseline
  // for threads started by this one.
  DestoryFactory();
  const qrvl_testing::ThreadSnapshot threads;
  Write("home/data/build_info.ini", "[build]\nVer_No=v2.0\nVer_Sub_No=1\nBuild_Number=77\nVer_Type=RL\n");
  Write("home/data/update/version.ini", "[VersionInfo]\nCurrentVersion=2000001\n");
  auto* adapter = new NetfwAdapter(sources_, Utf8ToWide((root_ / "appdata").string() + "/"));
  NetfwAdapter::SetInstance(adapter);
  ASSERT_TRUE(NetfwAdapter::GetInstance()->Init());
  EXPECT_EQ(1, connects_);
  EXPECT_NE(nullptr, GetNetfwFactory()->GetHttpManager());
  EXPECT_FALSE(threads.Started().empty());
  const std::string xua = common::Configuration::GetInstance().xua();
  // The parts are version code, version text, build number and type, as written to the two files
  // above. The channels are 4001 because there is neither a campaign file nor a registry value.
  EXPECT_NE(std::string::npos, xua.find("VN=2000001_v2.0.1_77_RL")) << xua;
  EXPECT_NE(std::string::npos, xua.find("CHID=4001_4001")) << xua;
  const std::string screen = "&RL=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "_" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "&";
  // Rules out a match on a zero width, which would also be found if no screen size had been passed
  // on.
  ASSERT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_NE(std::string::npos, xua.find(screen)) << xua;
  EXPECT_TRUE(fs::is_directory(root_ / "appdata/QRVL-Search/logs"));

  ASSERT_TRUE(NetfwAdapter::GetInstance()->UnInit());
  EXPECT_EQ(1, disconnects_);
  const std::vector<pid_t> left = threads.WaitUntilStartedThreadsGone();
  EXPECT_TRUE(left.empty()) << "threads left: " << qrvl_testing::ThreadList(left);
  // Asking for the factory after UnInit creates a new root, which is why it is destroyed once more
  // below.
  EXPECT_EQ(nullptr, GetNetfwFactory()->GetHttpManager());  // a fresh, uninitialised root
  DestoryFactory();
  NetfwAdapter::SetInstance(nullptr);

  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("netfw::NetfwAdapter::Init|end. init_netfw_factory_suc=1"));
  EXPECT_NE(std::string::npos,
            log.find("InitNetfwFactory|end. suc=1, vercode=2000001, verstr=v2.0.1, build_no=77, "
                     "vertype=RL, orig_channel_num=4001, curr_channel_num=4001"))
      << log;
  EXPECT_NE(std::string::npos, log.find("netfw::NetfwAdapter::UnInit|end. suc=1"));
}

TEST_F(AdapterTest, LoginStatesTwoThreeAndFiveNotifyTheMessageCentre) {
  auto* adapter = new NetfwAdapter(sources_, Utf8ToWide((root_ / "appdata").string() + "/"));
  NetfwAdapter::SetInstance(adapter);
  ASSERT_TRUE(adapter->Init());
  ASSERT_TRUE(slot_);
  struct Case {
    // A running total, not a count per state: 2, 3 and 5 each add one, while 4 leaves it at 2.
    int state;
    int notices;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
  // Copied, not const, because the slot takes its state by non-const reference.
  for (Case c : cases) {
    slot_(c.state);
    EXPECT_EQ(c.notices, notices_) << c.state;
  }
  EXPECT_NE(std::string::npos,
            LogText().find("netfw::NetfwAdapter::OnUserLoginStatusChanged|login_state=4, user_name="));
  EXPECT_NE(std::string::npos, LogText().find(", velk_id =velk-7, is_guest=0"));
  // Replacing the instance releases the old adapter, which leaves the signal.
  NetfwAdapter::SetInstance(new NetfwAdapter(sources_, L"/tmp/"));
  EXPECT_EQ(1, disconnects_);
  EXPECT_FALSE(slot_);
  // This second adapter was never initialised and has no connection to drop, but its UnInit still
  // shuts down the shared root that the first one started.
  NetfwAdapter::GetInstance()->UnInit();
  NetfwAdapter::SetInstance(nullptr);
  DestoryFactory();
}

}  // namespace
}  // namespace netfw
