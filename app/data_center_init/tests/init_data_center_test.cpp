// The data center's start step: the compression flag of the settings file, and the updater
// started only after the data center came up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/data_center_init/init_data_center.h"
#include "app/global_data_mgr/global_data_mgr.h"
#include "data_center/datacenter_manager.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;

// Its Init returns the value it was built with, so a test decides whether the data center comes up
// without needing real data files.
class StoreStandIn : public MarketStore {
 public:
  explicit StoreStandIn(bool init_result) : init_result_(init_result) {}
  bool Init(const std::wstring&, const std::wstring&) override { return init_result_; }
  bool Reload(const std::vector<std::wstring>&) override { return true; }

 private:
  bool init_result_;
};

class InitDataCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side out of each other's folder, and
    // clearing it first drops what an earlier run with the same id left.
    root_ = fs::temp_directory_path() / ("init_dc_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    ::setenv("QRVL_HOME", root_.string().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "share").string().c_str(), 1);
    DataCenterManager::GetInstance()->ResetForTesting();
    // A new updater has no folders set up yet, so UpdaterStarted cannot report the work of an
    // earlier test.
    GlobalDataMgr::SetInstance(new GlobalDataMgr());
  }
  void TearDown() override {
    GlobalDataMgr::SetInstance(nullptr);
    // The stores are locals of the test bodies and already destroyed here, so the manager's
    // pointer is cleared before its reset.
    DataCenterManager::GetInstance()->SetMarketStore(nullptr);
    DataCenterManager::GetInstance()->ResetForTesting();
    ::unsetenv("QRVL_HOME");
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(root_);
  }

  // The updater is started when its folders were set up, which only its Init does.
  static bool UpdaterStarted() {
    const std::wstring& block = GlobalDataMgr::GetInstance()->block_dir();
    return !block.empty() && fs::is_directory(fs::path(block));
  }

  fs::path root_;
};

// Only a value of 1, read or defaulted, means compressed: the "2" case expects false, so the flag
// is not a plain nonzero test.
TEST_F(InitDataCenterTest, CompressionFlagFollowsTheSettingsFile) {
  StoreStandIn store(true);
  DataCenterManager::GetInstance()->SetMarketStore(&store);
  const struct {
    const char* name;
    const char* ini;  // null: no file
    bool compress;
  } cases[] = {
      {"file missing", nullptr, true},
      {"key missing", "[hqserver]\ntotal=0\n", true},
      {"0", "[hqserver]\ncompressflag=0\n", false},
      {"1", "[hqserver]\ncompressflag=1\n", true},
      {"2", "[hqserver]\ncompressflag=2\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous round's file, so that a null ini really runs with no file.
    fs::remove(root_ / "config" / "server.ini");
    if (c.ini) std::ofstream(root_ / "config" / "server.ini") << c.ini;
    // Without a new updater in each round, the folders set up in the first would make the later
    // UpdaterStarted checks pass by themselves.
    GlobalDataMgr::SetInstance(new GlobalDataMgr());
    ASSERT_TRUE(InitDataCenter());
    EXPECT_EQ(c.compress, DataCenterManager::GetInstance()->init_param().bCompress);
    EXPECT_FALSE(DataCenterManager::GetInstance()->init_param().sHomeDir.empty());
    EXPECT_FALSE(DataCenterManager::GetInstance()->init_param().sCacheDir.empty());
    EXPECT_TRUE(UpdaterStarted());
  }
}

// Covers two failures: a store whose Init returns false, then no store at all.
TEST_F(InitDataCenterTest, FailingDataCenterDoesNotStartTheUpdater) {
  StoreStandIn store(false);
  DataCenterManager::GetInstance()->SetMarketStore(&store);
  EXPECT_FALSE(InitDataCenter());
  DataCenterManager::GetInstance()->SetMarketStore(nullptr);
  EXPECT_FALSE(InitDataCenter());
  EXPECT_FALSE(UpdaterStarted());
}

}  // namespace
}  // namespace data_center
