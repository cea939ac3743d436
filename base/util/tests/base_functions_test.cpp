/*
 * Checks the path, number and file helpers. The first tests are pure value tables; the file tests
 * share a fixture that gives each one an empty scratch directory and removes it afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "base/text/encoding.h"
#include "base/util/base_functions.h"

namespace fs = std::filesystem;

namespace {

// Trailing separators are ignored before the last part is cut off, so "C:\a\b\" gives "C:\a".
// Roots are their own parent, and a bare name or an empty text gives ".".
TEST(BaseFunctionsTest, ParentDirectory) {
  struct Case {
    std::wstring path;
    std::wstring parent;
  } cases[] = {
      {L"C:\\a\\b", L"C:\\a"},   {L"C:\\a\\b\\", L"C:\\a"}, {L"C:\\a", L"C:\\"},
      {L"C:\\", L"C:\\"},        {L"C:", L"C:"},           {L"name", L"."},
      {L"\\\\server", L"\\\\"},  {L"/home/u/x", L"/home/u"}, {L"/home", L"/"},
      {L"/", L"/"},              {L"a/b//", L"a"},          {L"", L"."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parent, ParentDirectory(c.path)) << c.path;
}

TEST(BaseFunctionsTest, FormatInt64) {
  EXPECT_EQ("0", FormatInt64(0));
  EXPECT_EQ("-42", FormatInt64(-42));
  EXPECT_EQ("9223372036854775807", FormatInt64(std::numeric_limits<int64_t>::max()));
  // The minimum has no positive counterpart in 64 bits, so a formatter that simply negates its
  // input would overflow here.
  EXPECT_EQ("-9223372036854775808", FormatInt64(std::numeric_limits<int64_t>::min()));
}

class BaseFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::path(::testing::TempDir()) / ("base_functions_" + std::to_string(getpid()));
    // Clears remains of an earlier run that had the same id and did not reach TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::wstring W(const fs::path& p) { return Utf8ToWide(p.string()); }
  fs::path dir_;
};

TEST_F(BaseFilesTest, CreateDirectoryTree) {
  EXPECT_TRUE(CreateDirectoryTree(W(dir_ / "a" / "b" / "c")));
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
  EXPECT_TRUE(CreateDirectoryTree(W(dir_ / "a")));  // exists already
  // Backslashes separate as well.
  EXPECT_TRUE(CreateDirectoryTree(W(dir_) + L"\\x\\中文"));
  EXPECT_TRUE(fs::is_directory(dir_ / "x" / "中文"));

  // A regular file in the way must give false, both as the last part of the path and in the middle
  // of it, and nothing may be created below it.
  std::ofstream(dir_ / "file") << "x";
  EXPECT_FALSE(CreateDirectoryTree(W(dir_ / "file")));
  EXPECT_FALSE(CreateDirectoryTree(W(dir_ / "file" / "sub" / "deeper")));
  EXPECT_FALSE(fs::exists(dir_ / "file" / "sub"));
}

TEST_F(BaseFilesTest, ReadWholeFileAppends) {
  std::string big(200000, 'z');
  std::ofstream(dir_ / "f", std::ios::binary) << big;
  // The starting text shows that reading appends to the string rather than replacing it.
  std::string out = "head:";
  EXPECT_TRUE(ReadWholeFile(W(dir_ / "f"), &out));
  EXPECT_EQ("head:" + big, out);
  // A null output is allowed: the call still reports whether the file could be read.
  EXPECT_TRUE(ReadWholeFile(W(dir_ / "f"), nullptr));
  EXPECT_FALSE(ReadWholeFile(W(dir_ / "missing"), &out));
  EXPECT_TRUE(IsDirectory(W(dir_)));
  EXPECT_FALSE(IsDirectory(W(dir_ / "f")));
}

}  // namespace
