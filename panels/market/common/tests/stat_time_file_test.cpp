/*
 * Checks the small files that tell the client whether its statistics are current. One table feeds
 * time-file bodies to ReadStatTimeFile and watches both the status and the two output strings.
 * Another test writes and rereads per-file stamps in md5config.ini, and the last compares a stamp
 * with the digests of a file's packed and unpacked bytes. The first two work in a temporary folder
 * that the base fixture makes anew for each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/text/encoding.h"
#include "panels/market/common/tests/stat_temp_folder.h"
#include "base/util/md5.h"
#include "panels/market/common/stat_time_file.h"

namespace market_common {
namespace {

class StatTimeFileTest : public StatTempFolderTest {
 protected:

  // Each call replaces the same t.xml, so the returned path is good for one body at a time. Binary
  // mode keeps line breaks in the body as given.
  std::wstring Write(const std::string& body) {
    std::ofstream(dir_ + "/t.xml", std::ios::binary | std::ios::trunc) << body;
    return folder_ + L"t.xml";
  }
  // Returns the raw bytes, so a refused write can be shown to have left the file unchanged; a
  // missing file gives an empty string.
  std::string Ini() const {
    std::ifstream in(dir_ + "/md5config.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

};

struct TimeCase {
  const char* name;
  std::string body;
  TimeFileStatus status;
  const char* date;  // outputs start as "old-date" / "old-md5"
  const char* md5;
};

TEST_F(StatTimeFileTest, TimeFileTable) {
  // A refused file changes neither output, even when one half is valid: the line-break row has
  // date 1, yet "old-date" remains. Dates are held to stricter rules than stamps, so ".." is
  // refused as a date but accepted as a stamp. Stamps may have 64 characters, not 65. The last
  // body is well-formed, but its 65536 spaces plus markup exceed 64 KiB.
  const TimeCase kCases[] = {
      {"both", "<HeroTradeDate><newTradeDate>2026-12-18</newTradeDate><md5>abc_1.x</md5></HeroTradeDate>",
       TimeFileStatus::kOk, "2026-12-18", "abc_1.x"},
      {"no md5 leaves it", "<HeroTradeDate><newTradeDate>20261218</newTradeDate></HeroTradeDate>", TimeFileStatus::kOk,
       "20261218", "old-md5"},
      {"other root", "<Other><md5>x</md5></Other>", TimeFileStatus::kOk, "old-date", "old-md5"},
      {"broken xml", "<HeroTradeDate><md5>x</HeroTradeDate>", TimeFileStatus::kMalformed, "old-date", "old-md5"},
      {"line break in the stamp", "<HeroTradeDate><newTradeDate>1</newTradeDate><md5>a\nb</md5></HeroTradeDate>",
       TimeFileStatus::kMalformed, "old-date", "old-md5"},
      {"path in the date", "<HeroTradeDate><newTradeDate>../x</newTradeDate><md5>a</md5></HeroTradeDate>",
       TimeFileStatus::kMalformed, "old-date", "old-md5"},
      {"a date one step up", "<HeroTradeDate><newTradeDate>..</newTradeDate><md5>a</md5></HeroTradeDate>",
       TimeFileStatus::kMalformed, "old-date", "old-md5"},
      {"a date of one dot", "<HeroTradeDate><newTradeDate>.</newTradeDate><md5>a</md5></HeroTradeDate>",
       TimeFileStatus::kMalformed, "old-date", "old-md5"},
      {"dots inside a date, dots as the stamp", "<HeroTradeDate><newTradeDate>2026.12.18</newTradeDate><md5>..</md5></HeroTradeDate>",
       TimeFileStatus::kOk, "2026.12.18", ".."},
      {"query in the date", "<HeroTradeDate><newTradeDate>1&amp;a=b</newTradeDate></HeroTradeDate>",
       TimeFileStatus::kMalformed, "old-date", "old-md5"},
      {"stamp of 65", "<HeroTradeDate><md5>" + std::string(65, 'a') + "</md5></HeroTradeDate>",
       TimeFileStatus::kMalformed, "old-date", "old-md5"},
      {"stamp of 64", "<HeroTradeDate><md5>" + std::string(64, 'a') + "</md5></HeroTradeDate>", TimeFileStatus::kOk,
       "old-date", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {"over 64 KiB", "<HeroTradeDate><md5>a</md5></HeroTradeDate><!--" + std::string(64 << 10, ' ') + "-->",
       TimeFileStatus::kMalformed, "old-date", "old-md5"},
  };
  for (const TimeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Reset for every row, so an unchanged value proves that this row's read did not touch it.
    std::string date = "old-date", md5 = "old-md5";
    EXPECT_EQ(ReadStatTimeFile(Write(c.body), date, md5), c.status);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(md5, c.md5);
  }
  std::string date = "d", md5 = "m";
  // An absent file has its own status, distinct from a malformed one, and also leaves the date
  // alone.
  EXPECT_EQ(ReadStatTimeFile(folder_ + L"none.xml", date, md5), TimeFileStatus::kMissing);
  EXPECT_EQ(date, "d");
}

TEST_F(StatTimeFileTest, Md5ConfigKeepsSectionsAndRefusesNonTokens) {
  EXPECT_EQ(ReadFileMd5(folder_, "foreignorg-1.xml.gz"), "");
  ASSERT_TRUE(WriteFileMd5(folder_, "foreignorg-1.xml.gz", "aaa"));
  ASSERT_TRUE(WriteFileMd5(folder_, "foreignorg-2.xml.gz", "bbb"));
  // Writing the first name again must replace its stamp and leave the second name's entry intact.
  ASSERT_TRUE(WriteFileMd5(folder_, "foreignorg-1.xml.gz", "ccc"));
  EXPECT_EQ(ReadFileMd5(folder_, "foreignorg-1.xml.gz"), "ccc");
  EXPECT_EQ(ReadFileMd5(folder_, "foreignorg-2.xml.gz"), "bbb");
  std::string before = Ini();
  // Written as it stands, this value would end its line and open a section named evil. The write
  // must report false and leave the file byte for byte the same, and the lookup of evil below must
  // find nothing.
  EXPECT_FALSE(WriteFileMd5(folder_, "foreignorg-1.xml.gz", "x\r\n[evil]\nmd5=1"));
  EXPECT_FALSE(WriteFileMd5(folder_, "foreignorg-1.xml.gz", "a=b"));
  EXPECT_EQ(Ini(), before);
  EXPECT_EQ(ReadFileMd5(folder_, "evil"), "");
}

// A stamp may be the digest of either the packed or the unpacked bytes, in upper or lower case.
// Comparison applies to stamps of exactly 32 hex characters; other forms, including an empty
// stamp, count as matching because there is no digest to compare.
TEST(StatStamp, HexStampsMustMatchEitherForm) {
  const std::string gz = "gz-bytes", xml = "<list/>";
  const std::string gz_md5 = Md5Hex(gz), xml_md5 = Md5Hex(xml);
  std::string upper = xml_md5;
  // The cast to unsigned char is required because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string stamp;
    bool matches;
  } kCases[] = {
      {gz_md5, true},
      {xml_md5, true},
      {upper, true},
      {Md5Hex("other"), false},
      {std::string(32, '0'), false},
      {"2026-12-18-v1", true},            // not a digest: not checked
      {std::string(31, 'a') + "g", true},  // 32 characters, not hex
      {"", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(StatStampMatches(c.stamp, gz, xml), c.matches);
  }
}

}  // namespace
}  // namespace market_common
