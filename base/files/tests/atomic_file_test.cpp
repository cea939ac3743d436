/*
 * Tests WriteFileBytesAtomic on real files, in a folder named after the process id that is removed
 * before and after each test. One test covers replacing a file, the other covers failures. Both
 * end by counting the folder's entries, which shows that no temporary file stayed behind.
 */
#include "base/files/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/text/encoding.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("atomic_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::wstring Path(const std::string& name) const { return Utf8ToWide((dir_ / name).string()); }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesWholeBinaryContentAndLeavesNoTemporary) {
  // The explicit length keeps the embedded zeros; from the literal alone the string would end
  // after its first byte.
  const std::string first("\x08\0\0\0\0\0\0\0ab\0cd\xff", 14);
  ASSERT_TRUE(WriteFileBytesAtomic(Path("data"), first.data(), first.size()));
  EXPECT_EQ(first, Bytes("data"));
  ASSERT_TRUE(WriteFileBytesAtomic(Path("data"), "", 0));
  EXPECT_EQ("", Bytes("data"));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

TEST_F(AtomicFileTest, FailureReportsTheErrorAndKeepsWhatWasThere) {
  int error = 0;
  // The parent folder is missing, so the temporary cannot be created and the error of open comes
  // back.
  EXPECT_FALSE(WriteFileBytesAtomic(Path("missing/data"), "x", 1, &error));
  EXPECT_EQ(ENOENT, error);
  // A folder in the way cannot be replaced by a file.
  fs::create_directories(dir_ / "folder" / "inside");
  error = 0;
  // Here the temporary is written and the rename is what fails, so the clean-up after a late
  // failure is covered too.
  EXPECT_FALSE(WriteFileBytesAtomic(Path("folder"), "x", 1, &error));
  EXPECT_NE(0, error);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

}  // namespace
