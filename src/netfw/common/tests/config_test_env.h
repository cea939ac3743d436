/*
 * Gives each test its own folder tree under the system's temporary folder and resets the
 * process-wide singletons around it. SetUp points the registry and the machine data at test values
 * before resetting the store; tests then call Init themselves or let Start do it.
 */
#pragma once
// A private registry store, application-data folder and INI file for one configuration test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "src/netfw/common/configuration.h"
#include "src/netfw/web/address_manager.h"

namespace netfw::common {

class ConfigEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes that run at the same time apart.
    root_ = std::filesystem::temp_directory_path() /
            ("qrvl_cfg_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "registry");
    std::filesystem::create_directories(root_ / "appdata");
    ::setenv("QRVL_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    system_.screen_width = 1920;
    system_.screen_height = 1080;
    system_.os_version = "10.0.19041";
    Configuration::SetSystemInfoForTesting(&system_);
    Configuration::GetInstance().ResetForTesting();
    netfw::web::AddressManager::GetInstance().ResetForTesting();
  }
  void TearDown() override {
    Configuration::GetInstance().ResetForTesting();
    // Unhooked here because system_ dies with the fixture.
    Configuration::SetSystemInfoForTesting(nullptr);
    ::unsetenv("QRVL_REGISTRY_DIR");
    std::filesystem::remove_all(root_);
  }

  std::string WriteIni(const std::string& text) {
    std::filesystem::path ini = root_ / "netfw.ini";
    // The temporary stream closes at the end of this statement, so the text is on disk before Init
    // reads it.
    std::ofstream(ini) << text;
    return ini.string();
  }
  std::string Base() const { return (root_ / "appdata").string(); }
  std::filesystem::path WorkDir() const { return root_ / "appdata" / "QRVL-Search"; }

  // Runs the start-up sequence the adapter runs.
  bool Start(const std::string& ini_text = "") {
    // Version and channels must be set before Refresh, which builds the XUA from them.
    Configuration& c = Configuration::GetInstance();
    if (!c.Init(Base(), WriteIni(ini_text), "QRVL-Search")) return false;
    c.SetAppVersion(1002003, 0, "v1.2", 33, "RL");
    c.SetChannelNum(5, 7);
    c.Refresh();
    return true;
  }

  std::filesystem::path root_;
  SystemInfo system_;
};

}  // namespace netfw::common
