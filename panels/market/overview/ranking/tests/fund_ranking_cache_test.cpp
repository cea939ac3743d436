/*
 * Checks that the fund-ranking cache keeps one set of lists per date and that a later load
 * replaces that set whole. The fixture writes small files into a folder of its own, and the tests
 * load them by path. Load and Holds answer different questions: Load is false when the file cannot
 * be opened, while an oversized file loads as true and leaves its date not held.
 */
#include "panels/market/overview/ranking/fund_ranking_cache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text/encoding.h"
#include "ui/controls/tests/log_capture.h"

namespace market_overview {
namespace {

namespace fs = std::filesystem;

class FundRankingCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("fund_ranking_cache_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::wstring Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is handed to Load.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return Utf8ToWide((dir_ / name).string());
  }
  fs::path dir_;
};

// The one-day rows stand in rank order 2, 1, so list 0 must come out sorted as 000001, 600000. The
// third field picks the list: 1 goes to list 0 and 5 to list 3, which leaves list 2 without rows.
const char kFile[] =
    "header\n"
    "a,2,1,100600000,100,10\n"
    "b,1,1,200000001,300,30\n"
    "c,1,5,100600004,500,50\n";

TEST(FundRankingPlacesTest, NamesAndPathsOfADate) {
  EXPECT_EQ(L"inst_percent_ranking_20240105.txt", FundRankingFileName(20240105));
  EXPECT_EQ(L"/KData/stat_ranking/inst_percent_ranking_20240105.txt",
            FundRankingRemotePath(FundRankingFileName(20240105)));
  EXPECT_EQ(L"/home/u/.qrvl/work/zjph2/inst_percent_ranking_20240105.txt",
            FundRankingLocalPath(L"/home/u/.qrvl/", FundRankingFileName(20240105)));
}

TEST_F(FundRankingCacheTest, ADateHoldsTheRowsOfItsFileAndAReloadReplacesThem) {
  FundRankingCache cache(kDefaultFundRankingMaxBytes);
  EXPECT_FALSE(cache.Holds(20240105));
  ASSERT_TRUE(cache.Load(20240105, Write("a.txt", kFile)));
  ASSERT_TRUE(cache.Holds(20240105));
  EXPECT_FALSE(cache.Holds(20240104));
  // Used only until the reload below; the checks after it ask the cache again.
  const FundRankLists& lists = cache.Lists(20240105);
  ASSERT_EQ(2u, lists.at(0).size());
  EXPECT_EQ("000001", lists.at(0)[0].code);
  EXPECT_EQ("600000", lists.at(0)[1].code);
  // The list exists though the file has no row for it; at() would throw if the key were absent.
  EXPECT_TRUE(lists.at(2).empty());
  ASSERT_EQ(1u, lists.at(3).size());

  ASSERT_TRUE(cache.Load(20240105, Write("b.txt", "header\nz,1,3,100600009,1,1\n")));
  EXPECT_TRUE(cache.Lists(20240105).at(0).empty()) << "the earlier file's rows stayed";
  ASSERT_EQ(1u, cache.Lists(20240105).at(2).size());
  EXPECT_EQ("600009", cache.Lists(20240105).at(2)[0].code);
}

TEST_F(FundRankingCacheTest, AFileThatCannotBeOpenedChangesNothing) {
  FundRankingCache cache(kDefaultFundRankingMaxBytes);
  ASSERT_TRUE(cache.Load(20240105, Write("a.txt", kFile)));
  EXPECT_FALSE(cache.Load(20240105, Utf8ToWide((dir_ / "missing.txt").string())));
  EXPECT_FALSE(cache.Load(20240108, Utf8ToWide(dir_.string())));  // a folder
  EXPECT_EQ(2u, cache.Lists(20240105).at(0).size());
  EXPECT_FALSE(cache.Holds(20240108));
}

TEST_F(FundRankingCacheTest, AFileAboveTheCapIsRefusedWithOneLineAndItsDateKeepsNoRows) {
  const std::string file = kFile;
  const struct {
    uint64_t cap;
    bool held;
  } cases[] = {{file.size(), true}, {file.size() - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap);
    FundRankingCache cache(c.cap);
    // A date read before keeps nothing of its earlier rows when its new file is refused.
    ASSERT_TRUE(cache.Load(20240105, Write("small.txt", "h\nb,1,1,200000001,300,30\n")));
    // Capturing starts after the first load, so the count covers the second load alone.
    ui_controls_test::ClientLogCapture log;
    ASSERT_TRUE(cache.Load(20240105, Write("a.txt", file)));
    EXPECT_EQ(c.held, cache.Holds(20240105));
    // A file of exactly the cap is read without a log line; a cap one byte smaller refuses it with
    // one.
    EXPECT_EQ(c.held ? 0u : 1u, log.Holding("[FundRankingFile] file larger than")) << log.Joined();
  }
}

}  // namespace
}  // namespace market_overview
