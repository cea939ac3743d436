// Index components and the Shenwan level-1 to level-2 relation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"

namespace data_center {
namespace {

using data_center_testing::BlockFolder;
using data_center_testing::Stocks;
using data_center_testing::Gbk;

TEST(IndexSampleTest, ComponentsAreFiledUnderTheIndexOwnMarketAndIdentifier) {
  BlockFolder folder;
  folder.WriteCache("sh_index_sample.xml",
                    Gbk(L"<SecurityBlocks>"
                        L"<SecurityBlock BlockId=\"100000300\" BlockName=\"沪深300\">"
                        L"<Security>100600000</Security><Security>200000001</Security>"
                        L"</SecurityBlock>"
                        L"<SecurityBlock BlockId=\"100000016\" BlockName=\"上证50\">"
                        L"<Security>100600030</Security>"
                        L"</SecurityBlock></SecurityBlocks>"));
  // Written with BlockID: the identifier reads as empty, so market 0 and key "".
  folder.WriteCache("sz_index_sample.xml",
                    "<SecurityBlocks><SecurityBlock BlockID=\"200399001\">"
                    "<Security>200000002</Security></SecurityBlock></SecurityBlocks>");
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  struct Case {
    const char* index;
    std::vector<std::string> stocks;
  } cases[] = {
      {"100000300", {"1:600000", "0:000001"}},
      {"100000016", {"1:600030"}},
      {"000300", {}},      // the identifier text is the key, not the code
      {"200399001", {}},   // its attribute was misspelt
  };
  for (const Case& c : cases) {
    std::vector<structs::StkInfo> out;
    EXPECT_EQ(static_cast<int32_t>(c.stocks.size()), store.GetIndexStks(c.index, out)) << c.index;
    EXPECT_EQ(c.stocks, Stocks(out)) << c.index;
  }

  // The misspelt file's components sit under the empty identifier of market 0, which no
  // lookup can ask for.
  IndexSampleTables tables;
  std::string text =
      "<SecurityBlocks><SecurityBlock BlockID=\"200399001\"><Security>200000002</Security>"
      "</SecurityBlock></SecurityBlocks>";
  ASSERT_EQ(XmlParse::kOk, ParseIndexSample(text.data(), &tables));
  EXPECT_EQ((std::vector<std::string>{"0:000002"}), Stocks(tables[0][""]));

  // Reloading the Shanghai file drops what it gave before.
  folder.WriteCache("sh_index_sample.xml", "<SecurityBlocks/>");
  store.Reload(L"sh_index_sample.xml");
  std::vector<structs::StkInfo> out;
  EXPECT_EQ(0, store.GetIndexStks("100000300", out));
}

TEST(SectorRelationTest, SubSectorsOfALevelOneSector) {
  BlockFolder folder;
  folder.WriteCache("sector_sw_relation.xml",
                    Gbk(L"<Sectors>"
                        L"<Sector SectorID=\"800801010\">"
                        L"<SubSector SectorID=\"800801011\" Name=\"国有大行\"/>"
                        L"<SubSector SectorID=\"800801012\" Name=\"股份制银行\"/>"
                        L"</Sector>"
                        L"<Sector SectorID=\"800801020\"><SubSector SectorID=\"800801021\"/></Sector>"
                        L"</Sectors>"));
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  std::vector<BlockInfo> out;
  ASSERT_EQ(2, store.GetSWSubSectors("801010", out));
  EXPECT_EQ((BlockInfo{"801011", Gbk(L"国有大行")}), out[0]);
  EXPECT_EQ((BlockInfo{"801012", Gbk(L"股份制银行")}), out[1]);
  ASSERT_EQ(1, store.GetSWSubSectors("801020", out));
  EXPECT_EQ((BlockInfo{"801021", ""}), out[0]);  // a missing Name reads as empty
  // An industry not listed answers 0 and leaves what the caller holds.
  EXPECT_EQ(0, store.GetSWSubSectors("801030", out));
  EXPECT_EQ((std::vector<BlockInfo>{{"801021", ""}}), out);
  out.clear();
  EXPECT_EQ(0, store.GetSWSubSectors("", out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace data_center
