// The security-sample file through every lookup that reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using data_center_testing::BlockFolder;
using data_center_testing::Codes;
using data_center_testing::Stocks;
using data_center_testing::Gbk;

// Gives each test its own folder and a store already loaded from the shared sample, so a test
// cannot see what another one changed.
class SecuritySampleTest : public ::testing::Test {
 protected:
  // The file has to be in the cache folder before LoadData, since the store fills its tables from
  // disk at that point.
  void SetUp() override {
    folder_.WriteCache("sector_SecuritySample.xml", data_center_testing::SecuritySampleXml());
    store_.Init(folder_.HomeDir(), folder_.CacheDir());
    store_.LoadData();
  }
  // Declared before the store so that it is destroyed after it; the folder outlives the object
  // that was given its paths.
  BlockFolder folder_;
  BlockFileData store_;
};

// Lists within a kind keep file order and are not sorted, as 880311 before 880308 shows. 880400 is
// filed under both DYBK and FGBK, so ALL_BLOCK holds it twice and has nine entries for eight
// different codes.
TEST_F(SecuritySampleTest, BlocksPerKindInFileOrder) {
  struct Case {
    const char* kind;
    std::vector<std::string> codes;
  } cases[] = {
      {"HYBK", {"880301", "880302"}},
      {"CONCEPT", {"880311", "880308"}},
      {"DYBK", {"880201", "880400"}},
      {"FGBK", {"880400"}},
      {"SWYJHYBK", {"801010"}},
      {"SWEJHYBK", {"801011"}},
      // Every typed block, kind after kind; the untyped and the unknown-kind blocks are absent.
      {"ALL_BLOCK",
       {"880201", "880400", "880301", "880302", "880311", "880308", "880400", "801010", "801011"}},
  };
  for (const Case& c : cases) {
    // The stale entry proves that GetBlks replaces the output instead of appending to it; the
    // return value is the size of the new list.
    std::vector<BlockInfo> out{{"stale", "stale"}};
    EXPECT_EQ(static_cast<int32_t>(c.codes.size()), store_.GetBlks(c.kind, out)) << c.kind;
    EXPECT_EQ(c.codes, Codes(out)) << c.kind;
  }
  std::vector<BlockInfo> out;
  store_.GetBlks("HYBK", out);
  // Names are handed out as GBK bytes, so the expected text is converted before comparing.
  EXPECT_EQ(Gbk(L"银行"), out[0].name);

  // The result follows the order of the requested kinds, not that of ALL_BLOCK: one FGBK block,
  // then two HYBK blocks. The unknown kind between them is skipped without failing the call.
  EXPECT_EQ(3, store_.GetBlksByBigBlockCodes({"FGBK", "NOKIND", "HYBK"}, out));
  EXPECT_EQ((std::vector<std::string>{"880400", "880301", "880302"}), Codes(out));
}

// Checks both directions of the relation: members of a block, written as "market:code", and the
// blocks of a security. The two differ on purpose for market 3, which is listed under its block
// but cannot be looked up by security.
TEST_F(SecuritySampleTest, MembersAndBlocksOfASecurity) {
  struct Case {
    const char* block;
    std::vector<std::string> members;
  } cases[] = {
      // A market-3 member stays listed under its block.
      {"880301", {"1:600000", "0:000001", "3:430047"}},
      {"880308", {"1:600000", "0:000001"}},
      // Untyped by name: members kept although the type name is empty.
      {"880319", {"0:000001"}},
      // Unknown type name: nothing at all.
      {"880500", {}},
  };
  for (const Case& c : cases) {
    std::vector<structs::StkInfo> out;
    EXPECT_EQ(static_cast<int32_t>(c.members.size()), store_.GetStks(c.block, out)) << c.block;
    EXPECT_EQ(c.members, Stocks(out)) << c.block;
  }

  std::vector<BlockInfo> blocks;
  ASSERT_TRUE(store_.GetBlocksByCode(1, "600000", blocks));
  EXPECT_EQ((std::vector<std::string>{"880301", "880311", "880308"}), Codes(blocks));
  ASSERT_TRUE(store_.GetBlocksByCode(0, "000001", blocks));
  // The untyped block 880319 is part of this answer although it is absent from ALL_BLOCK, so the
  // lookup by security does not depend on a block having a kind.
  EXPECT_EQ((std::vector<std::string>{"880301", "880308", "880319"}), Codes(blocks));
  // Security 430047 is a member of 880301, yet the lookup by security refuses its market and
  // clears the blocks left by the call above.
  EXPECT_FALSE(store_.GetBlocksByCode(3, "430047", blocks));
  EXPECT_TRUE(blocks.empty());

  std::string industry;
  // Of the three blocks that hold 600000, the industry is the name of its HYBK block, 880301.
  ASSERT_TRUE(store_.GetIndustryByCode(1, "600000", industry));
  EXPECT_EQ(Gbk(L"银行"), industry);
  ASSERT_TRUE(store_.GetIndustryByCode(1, "600030", industry));
  EXPECT_EQ(Gbk(L"券商"), industry);
  ASSERT_TRUE(store_.GetIndustryByCode(0, "000001", industry));
  EXPECT_EQ(Gbk(L"银行"), industry);
  EXPECT_FALSE(store_.GetIndustryByCode(3, "430047", industry));
}

// Block types number the kinds from 1 in ALL_BLOCK order: DYBK 1, HYBK 2, CONCEPT 3, SWYJHYBK 5,
// SWEJHYBK 6. A block filed under two kinds gets the lower number, and -1 stands for untyped,
// unknown and empty codes.
TEST_F(SecuritySampleTest, BlockTypesTagsAndBlocksByCode) {
  struct Case {
    const char* code;
    int32_t type;
  } cases[] = {
      {"880201", 1}, {"880400", 1},  // filed as FGBK first, but DYBK ranks first
      {"880301", 2}, {"880311", 3}, {"801010", 5}, {"801011", 6},
      {"880319", -1}, {"880500", -1}, {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type, store_.GetBlockType(c.code)) << c.code;

  // Each flag tells whether the security is a member of that block: 600000 is in 880311 and 880308
  // but not in 880319.
  StockTag tag = store_.GetStockTag(1, "600000");
  EXPECT_EQ((std::vector<int>{0, 1, 1}),
            (std::vector<int>{tag.in_880319, tag.in_880311, tag.in_880308}));
  tag = store_.GetStockTag(0, "000001");
  EXPECT_EQ((std::vector<int>{1, 0, 1}),
            (std::vector<int>{tag.in_880319, tag.in_880311, tag.in_880308}));

  std::vector<BlockInfo> out;
  // The answer follows the request, repeats included. The unknown 999999 is skipped, so four codes
  // give three blocks, and 880400 appears once although two kinds hold it.
  EXPECT_EQ(3, store_.GetBlksByBlkCodes({"880308", "999999", "880308", "880400"}, out));
  EXPECT_EQ((std::vector<std::string>{"880308", "880308", "880400"}), Codes(out));
  EXPECT_EQ(Gbk(L"深圳"), out[2].name);
}

// Failed lookups return 0 or false and log a line that tells an empty argument, an unknown key and
// an unsupported market apart. Callers may match these texts, so the odd spacing and wording are
// part of what is checked.
TEST_F(SecuritySampleTest, EmptyArgumentsAndMissingKeysLogTheirLines) {
  data_center_testing::LogLines log;
  std::vector<BlockInfo> blocks{{"stale", "stale"}};
  std::vector<structs::StkInfo> stocks{{1, "stale"}};
  std::string name;
  struct Case {
    // The calls return counts, booleans or tag flags; converting them to one integer type lets a
    // single loop expect 0 from them.
    std::function<int32_t()> call;
    const char* line;
  } cases[] = {
      {[&] { return store_.GetBlks("", blocks); }, "[BlockFileData::GetBlks] strBigBlockCode is empty"},
      {[&] { return store_.GetBlks("NOKIND", blocks); },
       "[BlockFileData::GetBlks]Not find strBigBlockCode, strBigBlockCode:NOKIND"},
      {[&] { return store_.GetBlksByBigBlockCodes({}, blocks); },
       "[BlockFileData::GetBlks] vecBigBlockCode is empty"},
      {[&] { return store_.GetBlksByBigBlockCodes({"NOKIND"}, blocks); },
       "[BlockFileData::GetBlks]Not find blockCode, strBigBlockCode:NOKIND"},
      {[&] { return store_.GetBlksByBlkCodes({}, blocks); },
       "[BlockFileData::GetBlksByBlkCodes] vecBlkCodes is empty"},
      {[&] { return store_.GetStks("", stocks); }, "[BlockFileData::GetStks] strBlockCode is empty"},
      {[&] { return store_.GetStks("123456", stocks); },
       "[BlockFileData::GetStks]Not find strBlockCode, strBlockCode:123456"},
      {[&] { return store_.GetIndexStks("", stocks); },
       "[BlockFileData::GetIndexStks] strIndexId is empty"},
      {[&] { return store_.GetIndexStks("100000300", stocks); },
       "[BlockFileData::GetIndexStks]Not find strIndexId, strIndexId:100000300"},
      {[&] { return int32_t{store_.GetIndustryByCode(1, "688001", name)}; },
       "[BlockFileData::GetIndustryByCode]Not find, code:688001,market:1"},
      {[&] { return int32_t{store_.GetIndustryByCode(8, "880301", name)}; },
       "[BlockFileData::GetIndustryByCode]market not SZ or SH,code:880301,market:8"},
      {[&] { return int32_t{store_.GetBlocksByCode(1, "688001", blocks)}; },
       "[BlockFileData::GetBlocksByCode]Not find, code:688001,market:1"},
      {[&] { return int32_t{store_.GetBlocksByCode(5, "000001", blocks)}; },
       "[BlockFileData::GetBlocksByCode]market not SZ or SH,code:000001,market:5"},
      {[&] { return int32_t{store_.GetStockTag(1, "688001").in_880311}; },
       "[BlockFileData::GetStockTag]Not find, code:688001,market:1"},
      {[&] {
         // The flags are summed so that one set flag is enough to make the result differ from 0.
         StockTag t = store_.GetStockTag(9, "600000");
         return int32_t{t.in_880308} + t.in_880311 + t.in_880319;
       },
       "[BlockFileData::GetStockTag]market not SZ or SH,code:600000,market:9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(0, c.call()) << c.line;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  // Both lists started with a stale entry, so being empty here shows that failing calls clear
  // their output.
  EXPECT_TRUE(blocks.empty());
  EXPECT_TRUE(stocks.empty());
}

// With no file, ALL_BLOCK itself does not exist, which is logged differently from an unknown code
// in an existing list.
TEST(BlockFileDataTest, WithoutTheFileNothingIsFoundAndAllBlockIsMissing) {
  BlockFolder folder;
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  // The capture must exist before LoadData, because the parse failure is logged during the load
  // and not by the lookup.
  data_center_testing::LogLines log;
  store.LoadData();
  std::vector<BlockInfo> out;
  EXPECT_EQ(0, store.GetBlksByBlkCodes({"880301"}, out));
  EXPECT_TRUE(log.Contains("[BlockFileData::GetBlksByBlkCodes]Not find ALL_BLOCK"));
  EXPECT_TRUE(log.Contains("[BlockFileData::ParseHSBlockData] fail,sPath:"));
}

}  // namespace
}  // namespace data_center
