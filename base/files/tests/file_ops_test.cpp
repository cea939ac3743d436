/*
 * Tests the folder lookup, the shared file operations and gzip unpacking on real files, with the
 * md5sum and gzip tools as references. Each test works in a fresh folder named after the process
 * and the test, and the gzip tests reuse that fixture. Tests of refused gzip input install a log
 * sink that gathers error lines in g_error_lines, clear the list first and take the sink out at
 * the end. The sink, the environment variables and the output limit are process-wide, so a test
 * that leaves them changed would affect later ones.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/files/gzip_file.h"
#include "base/logging/log.h"
#include "base/text/encoding.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty text, just as an empty file does; fs::exists tells
// the two apart.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns what the command wrote to standard output, or nothing when it cannot be started. The
// exit status is not passed on, so the caller has to check the text.
std::string RunCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
  pclose(p);
  return out;
}

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("file_ops_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The file operations join folder and name as plain text, so the separator has to be part of
    // the folder.
    base_ = W(dir_) + L"/";
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::wstring W(const fs::path& p) { return Utf8ToWide(p.string()); }
  void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

  fs::path dir_;
  std::wstring base_;
};

TEST_F(FileOpsTest, UserFoldersFollowXdg) {
  // These folders are worked out on each call, so new values take effect at once. The home folder
  // is cached and needs a fresh process instead, as further below.
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
  EXPECT_EQ(W(dir_ / "data") + L"/QRVL-Search/", GetAppDataDir());
  EXPECT_EQ(W(dir_ / "data") + L"/QRVL-Search/data/custom.ini", GetCustomIniPath());
  EXPECT_FALSE(fs::exists(dir_ / "data"));  // not created
  // This call creates the folder and, unlike GetAppDataDir, returns it without a trailing slash.
  EXPECT_EQ(W(dir_ / "cache"), GetLocalAppDataDir());
  EXPECT_TRUE(fs::is_directory(dir_ / "cache"));
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
}

// The first GetHomeDir() of a process: the folder above QRVL_HOME's bin becomes the home and the
// current directory, and later calls give the cached folder without moving again. Returns what
// went wrong, empty when nothing.
std::string CheckFirstHomeDirCall(const fs::path& dir) {
  // Findings are gathered as text because this runs in a child process, which reports through
  // standard error and its exit code.
  std::string problems;
  auto check = [&problems](bool ok, const std::string& what) {
    if (!ok) problems += what + "\n";
  };
  const fs::path before = fs::current_path();
  fs::create_directories(dir / "App" / "bin");
  setenv("QRVL_HOME", (dir / "App" / "bin").c_str(), 1);
  // canonical resolves symbolic links, as getcwd does inside GetHomeDir. Without it the comparison
  // would fail when the temporary folder is reached through a link.
  const fs::path app = fs::canonical(dir / "App");
  const std::wstring home = GetHomeDir();
  check(home == Utf8ToWide(app.string()) + L"/", "home is " + WideToUtf8(home));
  check(fs::current_path() == app, "the current directory is " + fs::current_path().string());
  check(GetImageDir() == home + L"image/", "image folder is " + WideToUtf8(GetImageDir()));
  check(!GetExeFileName().empty() && GetExeFileName().find(L'/') == std::wstring::npos,
        "executable name is " + WideToUtf8(GetExeFileName()));
  // Moves away first, so that another change of directory by the second call would be noticed.
  fs::current_path(before);
  check(GetHomeDir() == home, "the second call gave " + WideToUtf8(GetHomeDir()));
  check(fs::current_path() == before, "the second call moved to " + fs::current_path().string());
  unsetenv("QRVL_HOME");
  return problems;
}

// The home folder is computed once per process, so the first call is made in a fresh copy of this
// program ("threadsafe" death tests re-execute the binary): an earlier test or an earlier
// --gtest_repeat iteration cannot have cached it there.
TEST_F(FileOpsTest, HomeDirIsAboveTheExecutablesFolderAndSetOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child has its own process id and so its own test folder, which it removes itself because
  // _Exit ends it before TearDown. Exit code 0 means that no problem was found.
  EXPECT_EXIT(
      {
        const std::string problems = CheckFirstHomeDirCall(dir_);
        fs::remove_all(dir_);
        std::fputs(problems.c_str(), stderr);
        std::_Exit(problems.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FileOpsTest, CreateEmptyFileAndMakeSureDirExists) {
  Write(dir_ / "full", "keep me");
  DWORD error = 0;
  EXPECT_TRUE(CreateEmptyFile(base_ + L"full", error));
  EXPECT_EQ("keep me", Slurp(dir_ / "full"));
  EXPECT_TRUE(CreateEmptyFile(base_ + L"new", error));
  EXPECT_TRUE(fs::exists(dir_ / "new"));
  // The missing parent is reported as 3. If the backslash were not taken as a separator, the call
  // would succeed by creating a file named "missing\x".
  EXPECT_FALSE(CreateEmptyFile(base_ + L"missing\\x", error));
  EXPECT_EQ(3u, error);

  EXPECT_FALSE(MakeSureDirExists(nullptr));
  // An existing plain file is enough for true, although it is no folder.
  EXPECT_TRUE(MakeSureDirExists((base_ + L"full").c_str()));
  EXPECT_TRUE(MakeSureDirExists((base_ + L"a\\b").c_str()));
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b"));
}

TEST_F(FileOpsTest, FolderScans) {
  for (const char* name : {"a.txt", "b.txt", "exit_bk.png", "cache_exit_bk.png"}) Write(dir_ / name, name);
  // Gives the copy other contents than its source, so that the overwriting below can be seen.
  Write(dir_ / "cache_exit_bk.png", "old copy");
  // A folder whose name fits the pattern must be neither listed nor deleted.
  fs::create_directories(dir_ / "sub.txt");

  std::vector<std::wstring> found;
  EXPECT_TRUE(FindFilesContaining(base_.c_str(), L".txt", found));
  // The order of entries is up to the file system, so they are sorted before comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ((std::vector<std::wstring>{base_ + L"a.txt", base_ + L"b.txt"}), found);
  EXPECT_FALSE(FindFilesContaining(base_.c_str(), L".TXT", found));
  EXPECT_FALSE(FindFilesContaining(nullptr, L"a", found));

  CopyFilesNotContaining(base_, L"cache_exit_bk");
  EXPECT_EQ("exit_bk.png", Slurp(dir_ / "cache_exit_bk.png"));
  // The old copy matched the pattern, so it was not copied again under a doubled prefix.
  EXPECT_FALSE(fs::exists(dir_ / "cache_cache_exit_bk.png"));

  // A keep list entry that is only a name does not protect the file.
  DeleteFilesInDirExcept({base_ + L"a.txt", L"b.txt"}, base_.c_str());
  EXPECT_TRUE(fs::exists(dir_ / "a.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "b.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "exit_bk.png"));
  EXPECT_TRUE(fs::is_directory(dir_ / "sub.txt"));
  // A null folder is ignored; the check is that the call returns normally.
  DeleteFilesInDirExcept({}, nullptr);
}

TEST_F(FileOpsTest, DeleteDirRecursiveNeverLeavesTheTree) {
  fs::create_directories(dir_ / "outside");
  Write(dir_ / "outside" / "precious", "x");
  fs::create_directories(dir_ / "tree" / "deep" / "er");
  Write(dir_ / "tree" / "f", "1");
  Write(dir_ / "tree" / "deep" / "er" / "g", "2");
  // Two links lead out of the tree, one to a folder and one to a file. Both must go while their
  // targets stay.
  fs::create_directory_symlink(dir_ / "outside", dir_ / "tree" / "deep" / "link");
  fs::create_symlink(dir_ / "outside" / "precious", dir_ / "tree" / "filelink");

  DeleteDirRecursive(W(dir_ / "tree"));
  EXPECT_FALSE(fs::exists(dir_ / "tree"));
  EXPECT_TRUE(fs::exists(dir_ / "outside" / "precious"));

  // A link given as the folder itself is not followed either.
  fs::create_directory_symlink(dir_ / "outside", dir_ / "alias");
  DeleteDirRecursive(W(dir_ / "alias"));
  EXPECT_TRUE(fs::exists(dir_ / "outside" / "precious"));
  DeleteDirRecursive(L"");
}

TEST_F(FileOpsTest, FileMd5MatchesMd5sum) {
  std::mt19937 rng(7);
  // 100037 bytes are 97 blocks of 1024 and 709 more, so the last read is a partial one. 709 is no
  // multiple of MD5's 64-byte block either, which covers the padding of an incomplete block.
  std::string bytes(100000 + 37, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  Write(dir_ / "random.bin", bytes);
  // md5sum prints the digest before the file name, so the first 32 characters are the digest. The
  // length check below catches a tool that could not run.
  std::string md5sum = RunCommand("md5sum '" + (dir_ / "random.bin").string() + "'").substr(0, 32);
  ASSERT_EQ(32u, md5sum.size());
  EXPECT_EQ(md5sum, FileMd5Hex(base_ + L"random.bin"));

  Write(dir_ / "empty", "");
  // An empty file has a digest, which sets it apart from a missing one, whose result is an empty
  // text.
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", FileMd5Hex(base_ + L"empty"));
  EXPECT_EQ("", FileMd5Hex(base_ + L"missing"));
}

TEST_F(FileOpsTest, ReadFileBytes) {
  Write(dir_ / "empty", "");
  // Starts with contents, to show that an empty file clears them.
  std::vector<uint8_t> out = {1, 2};
  EXPECT_TRUE(ReadFileBytes(base_ + L"empty", out));
  EXPECT_TRUE(out.empty());
  Write(dir_ / "中文.bin", std::string("a\0b", 3));
  EXPECT_TRUE(ReadFileBytes(base_ + L"中文.bin", out));
  EXPECT_EQ((std::vector<uint8_t>{'a', 0, 'b'}), out);
  EXPECT_FALSE(ReadFileBytes(base_ + L"missing", out));
  std::filesystem::create_directories(dir_ / "folder");
  // The folder exists, so the existence check lets it pass; the test for a plain file is what
  // refuses it.
  EXPECT_FALSE(ReadFileBytes(base_ + L"folder", out));
}

class GzipTest : public FileOpsTest {};

TEST_F(GzipTest, UnpacksWhatGzipWrote) {
  std::string text;
  // Each line has at least 7 bytes, so the text exceeds 35000 bytes and takes several reads of the
  // 4096-byte block.
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i * 7919) + "\n";
  Write(dir_ / "a.xml", text);
  ASSERT_EQ(0, std::system(("gzip -9 '" + (dir_ / "a.xml").string() + "'").c_str()));
  // gzip removes its source after packing, so the a.xml read at the end can only come from
  // GunzipFileNextTo.
  ASSERT_FALSE(fs::exists(dir_ / "a.xml"));

  std::vector<uint8_t> data = {9};
  ASSERT_TRUE(ReadGzFileData(WideToAnsi(base_ + L"a.xml.gz").c_str(), data));
  EXPECT_EQ(text, std::string(data.begin(), data.end()));

  std::wstring out_path;
  int status = 1;
  EXPECT_TRUE(GunzipFileNextTo(base_ + L"a.xml.gz", out_path, status));
  EXPECT_EQ(base_ + L"a.xml", out_path);
  EXPECT_EQ(text, Slurp(dir_ / "a.xml"));
}

TEST_F(GzipTest, PathWithoutGzDoesNothing) {
  std::wstring out_path;
  int status = 1;
  EXPECT_TRUE(GunzipFileNextTo(base_ + L"a.xml", out_path, status));
  // The last three characters are cut before the path is tested for ".gz", so "a.xml" gives "a.".
  // A true result therefore does not prove that the file named by out_path exists.
  EXPECT_EQ(base_ + L"a.", out_path);
  EXPECT_FALSE(fs::exists(dir_ / "a."));
}

// Error lines reach whatever sink the program installed; this one keeps them.
std::vector<std::string> g_error_lines;
bool AtLeastInfo(int level) { return level >= base::logging::kLevelInfo; }
// Keeps error lines alone, so that other messages do not disturb the checks on the last line or
// the number of lines.
void KeepNarrow(int level, std::string text, const char*, int) {
  if (level == base::logging::kLevelError) g_error_lines.push_back(std::move(text));
}
// Wide lines are turned into UTF-8 and take the same way, so the tests have one list to search.
void KeepWide(int level, std::wstring text, const char* f, int line) {
  KeepNarrow(level, WideToUtf8(text), f, line);
}
const base::logging::LogSink kKeepErrors{&AtLeastInfo, &KeepWide, &KeepNarrow};

TEST_F(GzipTest, TruncatedOrMissingFilesFailWithALogLine) {
  g_error_lines.clear();
  base::logging::SetLogSink(&kKeepErrors);

  std::string text(200000, 'q');
  for (size_t i = 0; i < text.size(); i += 13) text[i] = static_cast<char>('a' + i % 26);
  Write(dir_ / "b.bin", text);
  ASSERT_EQ(0, std::system(("gzip -k '" + (dir_ / "b.bin").string() + "'").c_str()));
  std::string packed = Slurp(dir_ / "b.bin.gz");
  // The cuts fall in the 8-byte trailer with checksum and length, in the packed data, and at 12
  // bytes, inside the file name that gzip stores after its fixed 10-byte header. All three leave
  // the magic whole, so the check for it does not refuse them.
  for (size_t cut : {packed.size() - 4, packed.size() / 2, size_t{12}}) {
    Write(dir_ / "cut.gz", packed.substr(0, cut));
    // Starts non-empty, so that the empty result below is the work of the call.
    std::vector<uint8_t> data = {1};
    EXPECT_FALSE(ReadGzFileData((dir_ / "cut.gz").c_str(), data)) << cut;
    EXPECT_TRUE(data.empty());
  }
  std::wstring out_path;
  int status = 1;
  // cut.gz still holds the last and shortest cut.
  EXPECT_FALSE(GunzipFileNextTo(base_ + L"cut.gz", out_path, status));
  std::vector<uint8_t> data;
  EXPECT_FALSE(ReadGzFileData((dir_ / "nope.gz").c_str(), data));
  base::logging::SetLogSink(nullptr);
  ASSERT_FALSE(g_error_lines.empty());
  // rfind from position 0 tests for a prefix. The missing file adds no line of its own, since it
  // fails at the opening, so the last line comes from a cut file.
  EXPECT_EQ(0u, g_error_lines.back().rfind("ReadGzFileData|", 0)) << g_error_lines.back();
}

// zlib reads input without the gzip magic through unchanged; such a file is refused with a
// line, and the one-byte or plain-text file is not handed back as its own contents.
TEST_F(GzipTest, InputWithoutTheGzipMagicFailsWithALogLine) {
  g_error_lines.clear();
  base::logging::SetLogSink(&kKeepErrors);
  // An empty file, the first half of the two-byte magic, and a text that is not packed at all.
  for (const std::string& body : {std::string(), std::string("\x1f", 1), std::string("plain text, not packed\n")}) {
    Write(dir_ / "raw.gz", body);
    std::vector<uint8_t> data = {7};
    EXPECT_FALSE(ReadGzFileData((dir_ / "raw.gz").c_str(), data)) << body.size();
    EXPECT_TRUE(data.empty()) << body.size();
    std::wstring out_path;
    int status = 1;
    EXPECT_FALSE(GunzipFileNextTo(base_ + L"raw.gz", out_path, status)) << body.size();
  }
  base::logging::SetLogSink(nullptr);
  ASSERT_FALSE(g_error_lines.empty());
  EXPECT_NE(std::string::npos, g_error_lines.back().find("ReadGzFileData|not a gzip file")) << g_error_lines.back();
}

TEST_F(GzipTest, OutputBeyondTheLimitFailsWithALogLine) {
  g_error_lines.clear();
  base::logging::SetLogSink(&kKeepErrors);
  // A megabyte of zeros packs to about a kilobyte: the shape of a decompression bomb.
  Write(dir_ / "bomb", std::string(size_t{1} << 20, '\0'));
  ASSERT_EQ(0, std::system(("gzip -k '" + (dir_ / "bomb").string() + "'").c_str()));
  const std::string path = (dir_ / "bomb.gz").string();
  std::vector<uint8_t> data;
  // One byte less than the contents need. 255 blocks of 4096 bytes fit and leave room for 4095, so
  // the last block is one byte too many and the data read so far is dropped.
  SetGzOutputLimit((size_t{1} << 20) - 1);
  EXPECT_FALSE(ReadGzFileData(path.c_str(), data));
  EXPECT_TRUE(data.empty());
  SetGzOutputLimit(size_t{1} << 20);  // exactly enough
  EXPECT_TRUE(ReadGzFileData(path.c_str(), data));
  EXPECT_EQ(size_t{1} << 20, data.size());
  // The limit holds for the whole process, so the default is put back for later tests.
  SetGzOutputLimit(size_t{256} << 20);
  base::logging::SetLogSink(nullptr);
  // The refused read logs one line, and the read that just fits must add none.
  ASSERT_EQ(1u, g_error_lines.size());
  EXPECT_NE(std::string::npos, g_error_lines[0].find("beyond the limit")) << g_error_lines[0];
}

}  // namespace
