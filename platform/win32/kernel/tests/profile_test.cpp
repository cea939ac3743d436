/*
 * Checks the private profile (INI) functions: parsing and default rules, buffer limits, edits that
 * leave other lines alone, text encodings and use from several processes. The fixture gives each
 * test its own folder and a path where no file exists yet, so a test either writes raw bytes first
 * or lets the API create the file. Results are checked through the API and, where layout matters,
 * through the file's bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win32/kernel/tests/file_bytes.h"
#include "process_test_child.h"
#include "win32/profile.h"

namespace {

namespace fs = std::filesystem;

std::wstring W(const std::string& s) { return fs::path(s).wstring(); }

using kernel_test::Slurp;

QRVL_CHILD_ROLE(profile_read) {
  wchar_t buf[256];
  GetPrivateProfileStringW(W(args[1]).c_str(), W(args[2]).c_str(), L"<none>", buf, 256,
                           W(args[0]).c_str());
  std::printf("%s", fs::path(std::wstring(buf)).string().c_str());
  return 0;
}

QRVL_CHILD_ROLE(profile_write) {
  return WritePrivateProfileStringW(W(args[1]).c_str(), W(args[2]).c_str(), W(args[3]).c_str(),
                                    W(args[0]).c_str())
             ? 0
             : 1;
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run side by side apart; clearing first removes
    // what an earlier process with the same id left.
    dir_ = fs::temp_directory_path() /
           ("qrvl_ini_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ini_ = dir_ / "netfw.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const std::string& bytes) { std::ofstream(ini_, std::ios::binary) << bytes; }
  // Returns exactly the count of characters the call reported, so NULs inside a list survive and a
  // wrong count shows up as a wrong string.
  std::wstring Read(const wchar_t* app, const wchar_t* key, const wchar_t* def,
                    DWORD size = 256, DWORD* ret = nullptr) {
    std::vector<wchar_t> buf(size + 1, L'#');
    DWORD n = GetPrivateProfileStringW(app, key, def, buf.data(), size, ini_.wstring().c_str());
    if (ret) *ret = n;
    return std::wstring(buf.data(), n);
  }
  fs::path dir_;
  fs::path ini_;
};

TEST_F(ProfileTest, ReadsFollowWindowsRules) {
  WriteFile(
      "; comment\n"
      "[Proxy]\n"
      "  Host =  127.0.0.1  \n"
      "quoted = \"  spaced  \"\n"
      "single='x'\n"
      "half=\"open\n"
      "empty=\n"
      "host=second wins never\n"
      "port=8080\n"
      "neg=-5\n"
      "hex=0x1F\n"
      "junk=abc\n"
      "lead=12ab\n"
      "[proxy]\n"
      "other=1\n");
  struct Case {
    const wchar_t* app;
    const wchar_t* key;
    const wchar_t* def;
    std::wstring expected;
  } cases[] = {
      {L"proxy", L"HOST", L"d", L"127.0.0.1"},          // names ignore case; value trimmed
      {L"Proxy", L"quoted", L"d", L"  spaced  "},       // one pair of quotes removed
      {L"Proxy", L"single", L"d", L"x"},
      {L"Proxy", L"half", L"d", L"\"open"},
      {L"Proxy", L"empty", L"d", L""},                  // present but empty: no default
      {L"Proxy", L"missing", L"fallback  ", L"fallback"},  // default loses trailing blanks
      {L"Proxy", L"missing", nullptr, L""},
      {L"Proxy", L"other", L"d", L"d"},                 // a repeated section is not read
      {L"Nowhere", L"host", L"d", L"d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.key).string());
    EXPECT_EQ(c.expected, Read(c.app, c.key, c.def));
  }

  // Text without leading digits counts as 0, not as the default, which serves only a missing or
  // empty value. 12ab stops at 12, and -5 comes back as 4294967291 in the unsigned result.
  struct IntCase {
    const wchar_t* key;
    INT def;
    UINT expected;
  } ints[] = {
      {L"port", 1, 8080},         {L"neg", 1, static_cast<UINT>(-5)}, {L"hex", 1, 31},
      {L"junk", 7, 0},            {L"lead", 7, 12},                   {L"empty", 7, 7},
      {L"missing", 7, 7},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(fs::path(c.key).string());
    EXPECT_EQ(c.expected, GetPrivateProfileIntW(L"Proxy", c.key, c.def, ini_.wstring().c_str()));
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(L"def", Read(L"a", L"b", L"def"));
  EXPECT_EQ(9u, GetPrivateProfileIntW(L"a", L"b", 9, ini_.wstring().c_str()));
  // Reading must not create the file.
  EXPECT_FALSE(fs::exists(ini_));
}

TEST_F(ProfileTest, LongResultsAreCutToTheBuffer) {
  WriteFile("[s]\nk=abcdefghij\n[t]\n[u]\n");
  DWORD ret = 0;
  // Room is kept for the terminator: a buffer of 5 holds abcd and returns 4, and of these sizes
  // only 11 holds all ten letters.
  EXPECT_EQ(L"abcd", Read(L"s", L"k", L"", 5, &ret));
  EXPECT_EQ(4u, ret);
  EXPECT_EQ(L"abcdefghi", Read(L"s", L"k", L"", 10, &ret));
  EXPECT_EQ(L"abcdefghij", Read(L"s", L"k", L"", 11, &ret));
  EXPECT_EQ(L"de", Read(L"s", L"missing", L"default", 3, &ret));

  // Lists (section names here) end in two NULs; a cut list returns size - 2.
  EXPECT_EQ(std::wstring(L"s\0t\0u\0", 6), Read(nullptr, nullptr, L"", 7, &ret));
  // The whole list needs 7 characters, six for s, t and u with their NULs and one final NUL. With
  // 5, the result is 5 - 2 = 3: s, NUL, t.
  EXPECT_EQ(std::wstring(L"s\0t", 3), Read(nullptr, nullptr, L"", 5, &ret));
  EXPECT_EQ(3u, ret);
  // Read drops whatever lies past the returned count, so checking the two closing NULs needs a raw
  // buffer.
  wchar_t buf[8];
  GetPrivateProfileStringW(nullptr, nullptr, L"", buf, 5, ini_.wstring().c_str());
  EXPECT_EQ(L'\0', buf[3]);
  EXPECT_EQ(L'\0', buf[4]);
}

TEST_F(ProfileTest, WritesKeepCommentsOrderAndEncoding) {
  WriteFile("; keep me\r\n[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n");
  std::wstring path = ini_.wstring();
  // Four edits: x is replaced under its old spelling, new goes after the last entry of [a] but
  // before the blank line, a null value deletes z while [b] stays, and [c] is added at the end
  // after a blank line. Added lines take the file's CRLF endings.
  ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"X", L"10", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"new", L"n", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"b", L"z", nullptr, path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"c", L"k", L"v", path.c_str()));
  EXPECT_EQ("; keep me\r\n[a]\r\nx=10\r\ny=2\r\nnew=n\r\n\r\n[b]\r\n\r\n[c]\r\nk=v\r\n",
            Slurp(ini_));
  // A null key removes the whole section, and [a] must come through unchanged.
  ASSERT_TRUE(WritePrivateProfileStringW(L"B", nullptr, nullptr, path.c_str()));
  EXPECT_EQ(L"none", Read(L"b", L"z", L"none"));
  EXPECT_EQ(L"10", Read(L"a", L"x", L""));

  // A GBK file stays GBK; a UTF-16 file stays UTF-16.
  WriteFile("[\xD7\xD4\xD1\xA1]\nname=\xB9\xC9\xC6\xB1\n");  // [自选] name=股票
  EXPECT_EQ(L"股票", Read(L"自选", L"name", L""));
  ASSERT_TRUE(WritePrivateProfileStringW(L"自选", L"more", L"中", path.c_str()));
  EXPECT_EQ("[\xD7\xD4\xD1\xA1]\nname=\xB9\xC9\xC6\xB1\nmore=\xD6\xD0\n", Slurp(ini_));

  // The length is given because the text holds NULs: 2 bytes of byte order mark and 8 UTF-16 units
  // make 18.
  WriteFile(std::string("\xFF\xFE[\0s\0]\0\n\0k\0=\0\x2D\x4E\n\0", 18));  // [s] k=中
  EXPECT_EQ(L"中", Read(L"s", L"k", L""));
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"A", path.c_str()));
  EXPECT_EQ(std::string("\xFF\xFE[\0s\0]\0\n\0k\0=\0A\0\n\0", 18), Slurp(ini_));
}

TEST_F(ProfileTest, AWriteIsSeenByAnotherProcessAndTheirsByUs) {
  ASSERT_TRUE(WritePrivateProfileStringW(L"Main", L"server", L"127.0.0.1:8601",
                                         ini_.wstring().c_str()));
  qrvl_test::ChildResult r = qrvl_test::RunChild("profile_read", {ini_.string(), "MAIN", "Server"});
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("127.0.0.1:8601", r.out);

  // Two processes writing at once both land.
  int fd1 = -1, fd2 = -1;
  pid_t p1 = qrvl_test::StartChild("profile_write", {ini_.string(), "Main", "one", "1"}, &fd1);
  pid_t p2 = qrvl_test::StartChild("profile_write", {ini_.string(), "Main", "two", "2"}, &fd2);
  // The children write nothing to stdout, so their pipes need no reading before the wait.
  EXPECT_EQ(0, qrvl_test::WaitChild(p1));
  EXPECT_EQ(0, qrvl_test::WaitChild(p2));
  ::close(fd1);
  ::close(fd2);
  EXPECT_EQ(L"1", Read(L"Main", L"one", L""));
  EXPECT_EQ(L"2", Read(L"Main", L"two", L""));
  EXPECT_EQ(L"127.0.0.1:8601", Read(L"Main", L"server", L""));
  // Only the INI file itself may remain, with no lock or temporary file beside it.
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

TEST_F(ProfileTest, NarrowFormsUseGbkAndCountBytes) {
  const std::string file = ini_.string();
  // [版本] 名称=股票行情  (GBK)
  ASSERT_TRUE(WritePrivateProfileStringA("\xB0\xE6\xB1\xBE", "\xC3\xFB\xB3\xC6",
                                         "\xB9\xC9\xC6\xB1\xD0\xD0\xC7\xE9", file.c_str()));
  EXPECT_EQ(L"股票行情", Read(L"版本", L"名称", L""));
  char buf[16];
  // The narrow count is in bytes: four GBK characters give 8. Below, a buffer of 5 holds two whole
  // characters and the NUL.
  EXPECT_EQ(8u, GetPrivateProfileStringA("\xB0\xE6\xB1\xBE", "\xC3\xFB\xB3\xC6", "", buf,
                                         sizeof buf, file.c_str()));
  EXPECT_STREQ("\xB9\xC9\xC6\xB1\xD0\xD0\xC7\xE9", buf);
  EXPECT_EQ(4u, GetPrivateProfileStringA("\xB0\xE6\xB1\xBE", "\xC3\xFB\xB3\xC6", "", buf, 5,
                                         file.c_str()));
  EXPECT_STREQ("\xB9\xC9\xC6\xB1", buf);
  EXPECT_EQ(3u, GetPrivateProfileStringA("x", "y", "def", buf, sizeof buf, file.c_str()));
  EXPECT_STREQ("def", buf);
  ASSERT_TRUE(WritePrivateProfileStringA("n", "v", "42", file.c_str()));
  EXPECT_EQ(42u, GetPrivateProfileIntA("n", "v", 0, file.c_str()));
  // The file itself is UTF-8 (a new file), whatever the caller's code page.
  EXPECT_NE(std::string::npos, Slurp(ini_).find("[版本]\n名称=股票行情\n"));
}

}  // namespace
