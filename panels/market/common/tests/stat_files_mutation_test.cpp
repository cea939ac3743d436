// Seeded mutations of the statistics files (the fuzz corpus's samples) through their readers:
// reading ends cleanly, an unread time file leaves its outputs alone, and every kept stock has a
// known market. Runs under the address and undefined-behaviour sanitizers in CI.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "testing/data_files/text_mutation.h"

#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/hero_stock_stat_file.h"
#include "panels/market/common/sm_hook_stock_file.h"
#include "panels/market/common/stat_time_file.h"

namespace market_common {
namespace {

constexpr int kMutations = 10000;

const char* const kTokens[] = {"<list>", "</list>", "<cirStockStatVO>", "</cirStockStatVO>", "<cirHolderHeroDTO>", "<cirHolderRecordVO>", "<HeroStockStat>", "<marketType>",
                               "<name>", "</name>", "---", "1e400", "99999999999999999999", "-5", "2147483647",
                               "\xFF", "\xE4\xB8", "&amp;", "<![CDATA[", "\n", "../"};

std::string Mutated(const std::string& text, std::mt19937& rng) { return qrvl_testing::MutatedText(text, rng, kTokens); }

// The sample without its format byte.
std::string Sample(const std::string& name) {
  std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/panels/market/common/fuzz/corpus/fuzz_stat_files/" + name,
                   std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.empty() ? all : all.substr(1);
}

TEST(StatFilesMutation, TimeFile) {
  const std::string sample = Sample("time.xml");
  ASSERT_FALSE(sample.empty());
  std::mt19937 rng(71);
  int read = 0;
  for (int i = 0; i < kMutations; ++i) {
    const std::string text = Mutated(sample, rng);
    std::string date = "d", md5 = "m";
    if (ReadStatTimeText(text, date, md5) == TimeFileStatus::kOk) {
      ++read;
      ASSERT_TRUE(IsStatToken(date)) << text;
      ASSERT_TRUE(IsStatToken(md5)) << text;
    } else {
      ASSERT_EQ(date, "d") << text;
      ASSERT_EQ(md5, "m") << text;
    }
  }
  EXPECT_GT(read, kMutations / 20);
}

TEST(StatFilesMutation, OrganisationFile) {
  const std::string sample = Sample("organisations.xml");
  ASSERT_FALSE(sample.empty());
  std::mt19937 rng(72);
  int read = 0;
  for (int i = 0; i < kMutations; ++i) {
    const std::string text = Mutated(sample, rng);
    std::vector<CirHolderHeroInfo> out;
    StatFileReadResult r = ReadCirHolderHeroText(text, out);
    if (!r.ok) {
      ASSERT_TRUE(out.empty()) << text;
    }
    if (!out.empty()) ++read;
    for (const CirHolderHeroInfo& h : out) ASSERT_TRUE(h.orgType == 1 || h.orgType == 2) << text;
  }
  EXPECT_GT(read, kMutations / 20);
}

TEST(StatFilesMutation, SeasonFile) {
  const std::string sample = Sample("season.xml");
  ASSERT_FALSE(sample.empty());
  std::mt19937 rng(73);
  int read = 0;
  for (int i = 0; i < kMutations; ++i) {
    const std::string text = Mutated(sample, rng);
    std::map<int32_t, ForeignStockPoolItem> out;
    StatFileReadResult r = ReadCirStockStatText(text, out);
    if (!r.ok) {
      ASSERT_TRUE(out.empty()) << text;
    }
    if (!out.empty()) ++read;
    for (const auto& [id, item] : out) {
      ASSERT_GT(id, 0) << text;
      ASSERT_GE(item.market, 0) << text;
      ASSERT_EQ(item.code.size(), 6u) << text;
    }
  }
  EXPECT_GT(read, kMutations / 20);
}

TEST(StatFilesMutation, HookedStockFile) {
  const std::string sample = Sample("hooked.xml");
  ASSERT_FALSE(sample.empty());
  std::mt19937 rng(74);
  int read = 0;
  for (int i = 0; i < kMutations; ++i) {
    const std::string text = Mutated(sample, rng);
    std::vector<SmHookStockItem> out;
    StatFileReadResult r = ReadSmHookStockText(text, out);
    if (!r.ok) {
      ASSERT_TRUE(out.empty()) << text;
    }
    if (!out.empty()) ++read;
    for (const SmHookStockItem& item : out) {
      ASSERT_GE(item.market, 0) << text;
      ASSERT_EQ(item.code.size(), 6u) << text;
    }
  }
  EXPECT_GT(read, kMutations / 20);
}

TEST(StatFilesMutation, TopTraderStatisticsFile) {
  const std::string sample = Sample("top_trader.xml");
  ASSERT_FALSE(sample.empty());
  std::mt19937 rng(75);
  int read = 0;
  for (int i = 0; i < kMutations; ++i) {
    const std::string text = Mutated(sample, rng);
    std::vector<HeroStockStatItem> out;
    StatFileReadResult r = ReadHeroStockStatText(text, out);
    if (!r.ok) {
      ASSERT_TRUE(out.empty()) << text;
    }
    if (!out.empty()) ++read;
    for (const HeroStockStatItem& item : out) ASSERT_TRUE(item.market == 0 || item.market == 1) << text;
  }
  EXPECT_GT(read, kMutations / 20);
}

}  // namespace
}  // namespace market_common
