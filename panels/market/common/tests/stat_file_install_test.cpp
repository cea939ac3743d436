/*
 * Checks how a downloaded statistics file and its unpacked XML move from "incoming" over the last
 * good copy. Each case plants an old pair with its stamp, puts a new pair into "incoming", and
 * calls InstallStatDataFile with the stamp and size limit to apply. A success must replace both
 * files and the stamp together; a refusal must leave all three as they were. In either case
 * "incoming" is emptied and the stamp of another file stays.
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
#include "panels/market/common/stat_file_install.h"
#include "panels/market/common/stat_time_file.h"

namespace market_common {
namespace {

constexpr char kName[] = "foreignorg-1.xml.gz";
const std::string kOldXml = "<list><cirHolderHeroDTO><holderName>old</holderName></cirHolderHeroDTO></list>";
// The .gz contents are not real gzip data. The installer gets the XML already unpacked beside it,
// and the .gz bytes serve only for the digest and the move.
const std::string kOldGz = "old-gz-bytes";
const std::string kNewXml = "<list><cirHolderHeroDTO><holderName>new</holderName></cirHolderHeroDTO></list>";
const std::string kNewGz = "new-gz-bytes";

class StatFileInstallTest : public StatTempFolderTest {
 protected:
  void SetUp() override {
    StatTempFolderTest::SetUp();
    // Put opens files with an ofstream, which does not create folders, so "incoming" has to exist
    // first.
    std::filesystem::create_directories(dir_ + "/incoming");
  }

  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream(dir_ + "/" + rel, std::ios::binary | std::ios::trunc) << bytes;
  }
  // A missing file reads as "", the same as an empty one; Exists tells the two apart.
  std::string Get(const std::string& rel) const {
    std::ifstream in(dir_ + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(dir_ + "/" + rel); }

};

// An empty |gz| or |xml| means the file is not put into "incoming" at all.
struct InstallCase {
  const char* name;
  std::string gz;   // "" for none
  std::string xml;  // "" for none
  std::string stamp;
  size_t cap;
  StatInstallResult result;
};

TEST_F(StatFileInstallTest, ChecksBeforeReplacingTheLastGoodCopy) {
  const InstallCase kCases[] = {
      {"stamp of the fetched file", kNewGz, kNewXml, Md5Hex(kNewGz), 1 << 20, StatInstallResult::kInstalled},
      {"stamp of the xml", kNewGz, kNewXml, Md5Hex(kNewXml), 1 << 20, StatInstallResult::kInstalled},
      {"stamp not a digest", kNewGz, kNewXml, "v2026-12-18", 1 << 20, StatInstallResult::kInstalled},
      {"no stamp", kNewGz, kNewXml, "", 1 << 20, StatInstallResult::kInstalled},
      {"wrong bytes", kNewGz, kNewXml, Md5Hex("something else"), 1 << 20, StatInstallResult::kStampMismatch},
      {"xml without list", kNewGz, "<lists/>", "", 1 << 20, StatInstallResult::kNoList},
      {"xml cut short", kNewGz, kNewXml.substr(0, 30), "", 1 << 20, StatInstallResult::kNoList},
      {"over the cap", kNewGz, kNewXml, "", kNewXml.size() - 1, StatInstallResult::kTooLarge},
      {"not inflated", kNewGz, "", "", 1 << 20, StatInstallResult::kMissing},
      {"nothing fetched", "", "", "", 1 << 20, StatInstallResult::kMissing},
  };
  for (const InstallCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Put("foreignorg-1.xml", kOldXml);
    Put(kName, kOldGz);
    // WriteFileMd5 changes one entry of an existing file, so the stamps of the previous case are
    // dropped first and the file starts with just the two entries below.
    std::filesystem::remove(dir_ + "/md5config.ini");
    ASSERT_TRUE(WriteFileMd5(folder_, kName, "old-stamp"));
    ASSERT_TRUE(WriteFileMd5(folder_, "other.xml.gz", "kept"));
    const std::string ini_before = Get("md5config.ini");
    // A case without a file relies on "incoming" being empty, which the checks after the previous
    // case's install have confirmed.
    if (!c.gz.empty()) Put(std::string("incoming/") + kName, c.gz);
    if (!c.xml.empty()) Put("incoming/foreignorg-1.xml", c.xml);

    EXPECT_EQ(InstallStatDataFile(folder_, kName, c.stamp, c.cap), c.result);
    EXPECT_FALSE(Exists(std::string("incoming/") + kName));
    EXPECT_FALSE(Exists("incoming/foreignorg-1.xml"));
    EXPECT_EQ(ReadFileMd5(folder_, "other.xml.gz"), "kept");
    if (c.result == StatInstallResult::kInstalled) {
      EXPECT_EQ(Get("foreignorg-1.xml"), kNewXml);
      EXPECT_EQ(Get(kName), kNewGz);
      EXPECT_EQ(ReadFileMd5(folder_, kName), c.stamp);
    } else {
      EXPECT_EQ(Get("foreignorg-1.xml"), kOldXml);
      EXPECT_EQ(Get(kName), kOldGz);
      EXPECT_EQ(Get("md5config.ini"), ini_before);
    }
  }
}

// "gz" has no dot before it, so it is a whole name and not a suffix to drop.
TEST(StatXmlName, DropsOnlyATrailingGz) {
  EXPECT_EQ(StatXmlName("foreignorg-1.xml.gz"), "foreignorg-1.xml");
  EXPECT_EQ(StatXmlName("a.gz.xml"), "a.gz.xml");
  EXPECT_EQ(StatXmlName("gz"), "gz");
}

}  // namespace
}  // namespace market_common
