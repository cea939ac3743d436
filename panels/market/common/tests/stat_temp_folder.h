#pragma once
// A fresh folder under /tmp for one statistics-file test, removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/text/encoding.h"

namespace market_common {

class StatTempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/stat_files_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    folder_ = Utf8ToWide(dir_ + "/");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;     // no trailing separator
  std::wstring folder_;  // with one
};

}  // namespace market_common
