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

// Mutations of a sample through a reader of a record list: a file that did not parse gives no
// records, every record kept passes |check|, and enough mutations still read.
template <class Record, class Read, class Check>
void MutateList(const char* sample_name, uint32_t seed, Read read, Check check) {
  const std::string sample = Sample(sample_name);
  ASSERT_FALSE(sample.empty());
  std::mt19937 rng(seed);
  int read_count = 0;
  for (int i = 0; i < kMutations; ++i) {
    const std::string text = Mutated(sample, rng);
    std::vector<Record> out;
    const StatFileReadResult r = read(text, out);
    if (!r.ok) {
      ASSERT_TRUE(out.empty()) << text;
    }
    if (!out.empty()) ++read_count;
    for (const Record& item : out) ASSERT_TRUE(check(item)) << text;
  }
  EXPECT_GT(read_count, kMutations / 20);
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
  MutateList<CirHolderHeroInfo>(
      "organisations.xml", 72, [](const std::string& t, auto& out) { return ReadCirHolderHeroText(t, out); },
      [](const CirHolderHeroInfo& h) { return h.orgType == 1 || h.orgType == 2; });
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
  MutateList<SmHookStockItem>(
      "hooked.xml", 74, [](const std::string& t, auto& out) { return ReadSmHookStockText(t, out); },
      [](const SmHookStockItem& item) { return item.market >= 0 && item.code.size() == 6; });
}

TEST(StatFilesMutation, TopTraderStatisticsFile) {
  MutateList<HeroStockStatItem>(
      "top_trader.xml", 75, [](const std::string& t, auto& out) { return ReadHeroStockStatText(t, out); },
      [](const HeroStockStatItem& item) { return item.market == 0 || item.market == 1; });
}

}  // namespace
}  // namespace market_common
