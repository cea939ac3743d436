#pragma once
// A private registry store for tests that bring the framework root up (its start writes the
// configuration cache).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace netfw {

class RootEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qrvl_root_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "registry");
    ::setenv("QRVL_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QRVL_REGISTRY_DIR");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

}  // namespace netfw
