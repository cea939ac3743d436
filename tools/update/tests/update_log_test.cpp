/*
 * Writes entries through WriteLogAt into a scratch folder and compares the files it leaves under
 * log/. The time is passed in by the Day helper, so file names and time stamps are fixed and can
 * be checked exactly. Two tests cover the format, and two put something else where the file or the
 * folder belongs.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/update/tests/update_fixture.h"
#include "tools/update/update_log.h"

namespace {

using namespace update_testing;

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11. The
// weekday and day of the year stay 0.
std::tm Day(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(UpdateLogTest, EntriesOfOneDayShareOneFileWithOneMark) {
  ScratchDir dir;
  const std::wstring module = Utf8ToWide(dir.path());
  ASSERT_TRUE(update::WriteLogAt(module, Day(2026, 12, 18, 7, 5, 3), L"first\n"));
  ASSERT_TRUE(update::WriteLogAt(module, Day(2026, 12, 18, 23, 59, 59), L"second\n"));
  ASSERT_TRUE(update::WriteLogAt(module, Day(2026, 12, 19, 0, 0, 0), L"next day\n"));

  const std::string bytes = ReadFileBytes(dir.Sub("log/20261218.log"));
  // The search starts at offset 2 to pass over the mark that opens the file. Only the seconds are
  // padded in the stamps below: 7, 5, 3 gives 7:5:03.
  EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos) << "one byte-order mark";
  EXPECT_EQ(DecodeUtf16LeLog(bytes),
            L"\r\n2026/12/18 7:5:03\tfirst\n\r\n2026/12/18 23:59:59\tsecond\n");
  EXPECT_EQ(DecodeUtf16LeLog(ReadFileBytes(dir.Sub("log/20261219.log"))), L"\r\n2026/12/19 0:0:00\tnext day\n");
}

TEST(UpdateLogTest, WritesUtf16LittleEndianBytes) {
  ScratchDir dir;
  // A character of the basic plane, one beyond it (a surrogate pair) and a line end.
  ASSERT_TRUE(update::WriteLogAt(Utf8ToWide(dir.path()), Day(2026, 1, 2, 3, 4, 5), L"升\U0001F600\n"));
  // The lengths are explicit because the text is full of NUL bytes: 20 UTF-16 units make 40. The
  // literals are split so that \0 does not take the next digit into an octal escape.
  const std::string golden =
      std::string("\xFF\xFE", 2) +
      std::string("\r\0\n\0" "2\0" "0\0" "2\0" "6\0" "/\0" "0\0" "1\0" "/\0" "0\0" "2\0" " \0" "3\0" ":\0" "4\0"
                  ":\0" "0\0" "5\0" "\t\0", 40) +
      std::string("\x47\x53" "\x3D\xD8\x00\xDE" "\n\0", 8);
  EXPECT_EQ(ReadFileBytes(dir.Sub("log/20260102.log")), golden);
}

TEST(UpdateLogTest, LinkInTheFilesPlaceIsNotFollowed) {
  ScratchDir dir;
  WriteFileBytes(dir.Sub("victim"), "keep");
  fs::create_directories(dir.Sub("log"));
  fs::create_symlink(dir.Sub("victim"), dir.Sub("log/20260102.log"));
  // The result is left unchecked, as only the link's target matters here.
  update::WriteLogAt(Utf8ToWide(dir.path()), Day(2026, 1, 2, 3, 4, 5), L"entry\n");
  EXPECT_EQ(ReadFileBytes(dir.Sub("victim")), "keep");
}

TEST(UpdateLogTest, UnmakeableFolderReportsFalse) {
  ScratchDir dir;
  WriteFileBytes(dir.Sub("log"), "a file where the folder belongs");
  EXPECT_FALSE(update::WriteLogAt(Utf8ToWide(dir.path()), Day(2026, 1, 2, 3, 4, 5), L"entry\n"));
}

}  // namespace
