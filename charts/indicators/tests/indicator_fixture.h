// A temporary program folder with the shipped formula set, the manager opened on it with the
// real calcplug, and the store reset around each test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "charts/indicators/zb_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/testing/ui_test.h"

namespace indicators_testing {

class IndicatorTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::string templ = (std::filesystem::temp_directory_path() / "zb_program_XXXXXX").string();
    folder_ = mkdtemp(templ.data());
    std::filesystem::create_directories(folder_ + "/formulas");
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, folder_ + "/formulas" + name);
    }
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
  }
  void TearDown() override {
    ZBMgr::GetInstance().ResetForTesting();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    UiTest::TearDown();
  }
  bool OpenManager() {
    return ZBMgr::GetInstance().Init(fc::RootOptions{folder_.c_str(), CALCPLUG_SO_PATH});
  }

  std::string folder_;
};

}  // namespace indicators_testing
