// A temporary per-user world for the engine-manager tests: $XDG_CACHE_HOME and $QRVL_HOME in a
// fresh folder, the process command line replaced, and the manager and engine reset after.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "browser/cef_web_browser.h"
#include "platform/cef/engine_control.h"

namespace browser_test {

class ManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("qrvl_cefmgr_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home");
    Save("XDG_CACHE_HOME", (root_ / "cache").string());
    Save("QRVL_HOME", (root_ / "home").string());
    platform::cef::ClearRecords();
    CCefWebBrower::GetInstance().ResetForTesting();
  }
  void TearDown() override {
    CefShutdown();
    CCefWebBrower::GetInstance().ResetForTesting();
    platform::process::SetCommandLineForTesting(std::nullopt);
    platform::cef::SetRendererApp(nullptr);
    platform::cef::SetFetchHook(nullptr);
    platform::cef::ClearScripts();
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::filesystem::remove_all(root_);
  }

  void Save(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }

  // Runs the manager's start with `command_line` as the process's.
  bool Initialize(const std::wstring& command_line, bool clear_cache = false) {
    platform::process::SetCommandLineForTesting(command_line);
    return CCefWebBrower::GetInstance().InitializeCef(nullptr, clear_cache);
  }

  std::filesystem::path cache() const { return root_ / "cache"; }
  // The exe name under $QRVL_HOME is this test program's.
  std::filesystem::path browser_cache() const {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    return cache() / (std::filesystem::path(module).stem().string() + "Browser");
  }

  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace browser_test
