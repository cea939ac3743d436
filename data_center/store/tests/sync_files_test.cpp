/*
 * Checks how CMarket refreshes the cache directory from the home directory, and what its loaders
 * do when a cache file is missing. The two version tests write files whose whole content is "home"
 * or "cache", set a version in the ini files, run one sync call on a market made for that case,
 * and read the cache back to see which side won. The last test uses encoded money-flow bodies
 * instead and tells the sides apart by which stock can be found.
 */
#include <gtest/gtest.h>

#include "data_center/store/tests/cache_files_fixture.h"

namespace data_center {
namespace {

using data_center_testing::CacheFilesTest;
namespace fs = std::filesystem;

class SyncFilesTest : public CacheFilesTest {
 protected:
  // An empty version leaves out its whole section, not just the value, so two empty versions give
  // an empty file.
  void WriteIni(const std::string& path, const std::string& stkinfo2, const std::string& version) {
    std::string text;
    if (!stkinfo2.empty()) text += "[stkinfo2]\nver=" + stkinfo2 + "\n";
    if (!version.empty()) text += "[version]\nver=" + version + "\n";
    WriteRaw(path, text);
  }
  // A missing section or key gives a marker text, distinct from a key with an empty value. With a
  // [stkinfo2] section holding 3 at the top of the file, ver= starts at 11 and the line ends at
  // 16, so 16 - 11 - 4 leaves one character.
  std::string IniValue(const std::string& path, const std::string& section) {
    const std::string text = ReadRaw(path);
    const size_t at = text.find("[" + section + "]");
    if (at == std::string::npos) return "<none>";
    const size_t ver = text.find("ver=", at);
    if (ver == std::string::npos) return "<none>";
    return text.substr(ver + 4, text.find_first_of("\r\n", ver) - ver - 4);
  }
};

TEST_F(SyncFilesTest, CodeTableFollowsItsVersionKey) {
  // A missing cache copy forces the replacement; with one present, the home version must be
  // non-empty and different. In the last case neither ini has the section, and the copy must not
  // add one.
  const struct {
    const char* name;
    bool cache_present;
    std::string home_ver, cache_ver;
    bool replaced;
    std::string cache_ver_after;
  } cases[] = {
      {"home version empty", true, "", "1", false, "1"},
      {"versions equal", true, "2", "2", false, "2"},
      {"versions differ", true, "3", "2", true, "3"},
      {"cache missing", false, "4", "", true, "4"},
      {"cache missing, home version empty", false, "", "", true, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto market = MakeMarket();
    WriteRaw(market->HomePath(kFileStkInfo2), "home");
    if (c.cache_present) {
      WriteRaw(market->CachePath(kFileStkInfo2), "cache");
    } else {
      fs::remove(market->CachePath(kFileStkInfo2));
    }
    WriteIni(market->HomePath(kFileVerControl), c.home_ver, "");
    WriteIni(market->CachePath(kFileVerControl), c.cache_ver, "");
    market->SyncStkInfo();
    EXPECT_EQ(c.replaced ? "home" : "cache", ReadRaw(market->CachePath(kFileStkInfo2)));
    EXPECT_EQ(c.cache_ver_after, IniValue(market->CachePath(kFileVerControl), "stkinfo2"));
  }
}

TEST_F(SyncFilesTest, VersionedSetIsCopiedWhenItsVersionDiffers) {
  const MarketFile kSet[] = {kFileVersion, kFileCaiwu, kFileChuquan, kFileLtgInfo, kFileShareChgHis};
  // A missing version file in the cache forces the copy even when the home version is empty; the
  // cache ini then gains a key with an empty value. Without a home ini nothing is copied and the
  // cache version stays 6.
  const struct {
    const char* name;
    bool cache_version_present;
    bool home_ini;
    std::string home_ver, cache_ver;
    bool copied;
    std::string cache_ver_after;
  } cases[] = {
      {"cache version missing", false, true, "5", "", true, "5"},
      {"cache version missing, home version empty", false, true, "", "", true, ""},
      {"versions equal", true, true, "6", "6", false, "6"},
      {"versions differ", true, true, "7", "6", true, "7"},
      {"no home ini", true, false, "", "6", false, "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Files copied by an earlier case would otherwise pass for copies made by this one.
    fs::remove_all(root_ / "cache" / "data" / "DB");
    fs::create_directories(root_ / "cache" / "data" / "DB" / "SH");
    auto market = MakeMarket();
    for (MarketFile f : kSet) WriteRaw(market->HomePath(f), "home");
    WriteRaw(market->HomePath(kFileStkInfo2), "home");
    // The cache copies other than "version" are missing: only the version decides.
    if (c.cache_version_present) WriteRaw(market->CachePath(kFileVersion), "cache");
    // WriteIni would drop the section for an empty version, and the second case needs the key to
    // be there.
    if (c.home_ini)
      WriteRaw(market->HomePath(kFileVerControl), "[version]\nver=" + c.home_ver + "\n");
    else
      fs::remove(market->HomePath(kFileVerControl));
    WriteIni(market->CachePath(kFileVerControl), "", c.cache_ver);
    market->SyncVersionFiles();
    for (MarketFile f : kSet) {
      const bool present = fs::exists(market->CachePath(f));
      if (c.copied) {
        EXPECT_EQ("home", ReadRaw(market->CachePath(f))) << MarketFileName(f);
      } else {
        EXPECT_EQ(f == kFileVersion, present) << MarketFileName(f);
      }
    }
    EXPECT_FALSE(fs::exists(market->ShareChgIncreasePath()));
    EXPECT_EQ(c.cache_ver_after, IniValue(market->CachePath(kFileVerControl), "version"));
  }
}

TEST_F(SyncFilesTest, MissingHomeFilesCopyNothing) {
  market_->SyncFiles();
  EXPECT_FALSE(fs::exists(Cache(kFileStkInfo2)));
  EXPECT_FALSE(fs::exists(Cache(kFileVersion)));
}

TEST_F(SyncFilesTest, FallbackLoadersTakeTheHomeCopyOnlyWhenTheCacheFails) {
  std::vector<uint8_t> body;
  ASSERT_TRUE(netfw::EncodeMFlowBody(data_center_testing::MoneyFlow(1), &body));
  ASSERT_TRUE(CMarket::WriteFileData(Home(kFileMFlow), body));
  // A cache file that reads well is kept, even when the home copy differs.
  std::vector<netfw::MFlowData> other = data_center_testing::MoneyFlow(2);
  // Dropping the first five items takes 600000 out and leaves 600001, so a failed lookup of 600000
  // shows that the cache was read and not the home copy, which has it.
  other.erase(other.begin(), other.begin() + 5);
  WriteBody(Cache(kFileMFlow), netfw::EncodeMFlowBody, other);
  ASSERT_TRUE(market_->LoadData_MFlow());
  structs::HStockHq hq;
  EXPECT_FALSE(market_->GetCurrStockData("600000", hq));
  EXPECT_TRUE(market_->GetCurrStockData("600001", hq));

  // A missing cache file is replaced by the home copy; no home copy means nothing loaded.
  fs::remove(Cache(kFileMFlow));
  auto fresh = MakeMarket();
  ASSERT_TRUE(fresh->LoadData_MFlow());
  EXPECT_TRUE(fresh->GetCurrStockData("600000", hq));
  EXPECT_TRUE(fs::exists(Cache(kFileMFlow)));
  auto none = MakeMarket();
  // The result is true although there is no file to load, so only the lookup tells that nothing
  // came in. The kFileMFlow copy is still in the cache, but this loader does not take it.
  EXPECT_TRUE(none->LoadData_MFlowEx());
  EXPECT_FALSE(none->GetCurrStockData("600000", hq));
}

}  // namespace
}  // namespace data_center
