// The forms no standard file uses yet (block lists, margin marks) read through a registry
// that names them, and the hot-sector groups of the standard registry.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"

namespace data_center {
namespace {

using data_center_testing::BlockFolder;
using data_center_testing::Gbk;

// Writes both sides of a stock as "market:code:name|market:code:name", the second half from the _a
// fields. A stock read in the plain form therefore ends in "|0::".
std::vector<std::string> Stocks(const std::vector<SStockInfo>& stocks) {
  std::vector<std::string> out;
  for (const SStockInfo& s : stocks) {
    out.push_back(std::to_string(s.market) + ":" + s.code + ":" + s.name + "|" +
                  std::to_string(s.market_a) + ":" + s.code_a + ":" + s.name_a);
  }
  return out;
}

// Covers both layouts of ParseBlockList through the store, and the difference between a block
// without stocks and a file that was never loaded.
TEST(BlockListTest, StocksOfEveryBlockWithTheIdentifierAreAppended) {
  BlockFolder folder;
  folder.WriteCache("QRVL_HK.xml",
                    "<SBlock_ROOT>"
                    "<SBlock><BlockID>HK1</BlockID><BlockName>a</BlockName><Count>9</Count>"
                    "<SStock><Market>5</Market><StockID>00700</StockID><StockName>t</StockName></SStock>"
                    "<SStock><Market>5</Market><StockID>00005</StockID></SStock>"
                    "</SBlock>"
                    "<SBlock><BlockID>HK2</BlockID></SBlock>"
                    "<SBlock><BlockID>HK1</BlockID><SStock><StockID>09988</StockID></SStock></SBlock>"
                    "</SBlock_ROOT>");
  // The extra Market of 9 must not show up in the result, because the paired layout reads only the
  // names ending in _A and _H.
  folder.WriteCache("QRVL_AH.xml",
                    "<SBlock_ROOT><SBlock><BlockID>AH</BlockID>"
                    "<SStock><Market_A>1</Market_A><StockID_A>601398</StockID_A>"
                    "<StockName_A>a</StockName_A><Market_H>5</Market_H><StockID_H>01398</StockID_H>"
                    "<StockName_H>h</StockName_H><Market>9</Market></SStock>"
                    "</SBlock></SBlock_ROOT>");
  // The store is given its own registry of numeric keys and file names. Key 6 is read in the
  // paired layout and key 7 in the plain one.
  BlockFileData store({{6, L"QRVL_AH.xml"}, {7, L"QRVL_HK.xml"}, {8, L"QRVL_US.xml"}});
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  std::vector<SStockInfo> out(1);  // kept: the list is appended to
  ASSERT_TRUE(store.GetBlockFileStks(7, "HK1", out));
  // The first entry is the one out already held. Both HK1 blocks follow in file order, and the
  // stated count of 9 has no effect. The last stock has no Market or StockName, which read as 0
  // and empty.
  EXPECT_EQ((std::vector<std::string>{"0::|0::", "5:00700:t|0::", "5:00005:|0::", "0:09988:|0::"}),
            Stocks(out));
  out.clear();
  ASSERT_TRUE(store.GetBlockFileStks(6, "AH", out));
  EXPECT_EQ((std::vector<std::string>{"5:01398:h|1:601398:a"}), Stocks(out));
  out.clear();
  // A block without stocks is still a success that adds nothing.
  EXPECT_TRUE(store.GetBlockFileStks(7, "HK2", out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(store.GetBlockFileStks(8, "US", out));  // registered, but no file
  // Key 1 is not in this registry.
  EXPECT_FALSE(store.GetBlockFileStks(1, "HK1", out));

  // A reload replaces the key's blocks.
  folder.WriteCache("QRVL_HK.xml", "<SBlock_ROOT><SBlock><BlockID>HK3</BlockID></SBlock></SBlock_ROOT>");
  store.Reload(L"QRVL_HK.xml");
  // HK1 is gone after the reload, yet the call still succeeds: the result tells whether the file's
  // blocks are loaded, not whether the identifier was found.
  EXPECT_TRUE(store.GetBlockFileStks(7, "HK1", out));
  EXPECT_TRUE(out.empty());
}

// Market 1 lists 600000 twice to show that the later marks replace the earlier ones. Market 0
// states a count of 0 but lists a stock, which must not be found.
TEST(MarginTest, MarksBySecurityOfMarketsWithStocks) {
  BlockFolder folder;
  folder.WriteCache("margin.xml",
                    "<Margin>"
                    "<SMarket><MarketID>1</MarketID><MarketName>SH</MarketName><Count>2</Count>"
                    "<SStock><StockID>600000</StockID><rzmark>1</rzmark><rqmark>0</rqmark></SStock>"
                    "<SStock><StockID>600030</StockID><rzmark>1</rzmark><rqmark>1</rqmark></SStock>"
                    "<SStock><StockID>600000</StockID><rzmark>2</rzmark><rqmark>2</rqmark></SStock>"
                    "</SMarket>"
                    "<SMarket><MarketID>0</MarketID><Count>0</Count>"
                    "<SStock><StockID>000001</StockID><rzmark>1</rzmark></SStock></SMarket>"
                    "</Margin>");
  BlockFileData store({{40, L"margin.xml"}});
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  MarginStockInfo info;
  ASSERT_TRUE(store.GetRZRQInfo(1, "600000", info));
  EXPECT_EQ("2", info.rzmark);  // a repeated StockID overwrites
  EXPECT_EQ("2", info.rqmark);
  ASSERT_TRUE(store.GetRZRQInfo(1, "600030", info));
  EXPECT_EQ("1", info.rqmark);
  EXPECT_FALSE(store.GetRZRQInfo(1, "600519", info));
  EXPECT_FALSE(store.GetRZRQInfo(0, "000001", info));  // its market has count 0

  // A store that was never initialised or loaded answers false as well.
  BlockFileData empty;
  EXPECT_FALSE(empty.GetRZRQInfo(1, "600000", info));
}

TEST(HotSectorGroupTest, GroupsListTheirSubgroupsAndSubgroupsTheirSectors) {
  BlockFolder folder;
  folder.WriteCache("HotSectorGroup.xml",
                    Gbk(L"<HotSectorGroups>"
                        L"<HotSectorGroup name=\"科技\">"
                        L"<SubGroup name=\"芯片\"><HotSector>800880308</HotSector>"
                        L"<HotSector>800880311</HotSector></SubGroup>"
                        L"<SubGroup name=\"软件\"/>"
                        L"</HotSectorGroup>"
                        L"<HotSectorGroup name=\"消费\"><SubGroup name=\"白酒\">"
                        L"<HotSector>800880501</HotSector></SubGroup></HotSectorGroup>"
                        L"</HotSectorGroups>"));
  // No registry is passed, so the standard one has to name this file itself.
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  const HotSectorGroupTables& t = store.hot_sector_groups();
  EXPECT_EQ((std::map<std::string, std::vector<std::string>>{
                {Gbk(L"科技"), {Gbk(L"芯片"), Gbk(L"软件")}}, {Gbk(L"消费"), {Gbk(L"白酒")}}}),
            t.groups);
  // The leading 8 of 800880308 becomes the market and the last six digits the code.
  EXPECT_EQ((std::vector<structs::StkInfo>{{8, "880308"}, {8, "880311"}}),
            t.subgroups.at(Gbk(L"芯片")));
  // at() throws for an unknown name, so this also proves that a subgroup without sectors has an
  // entry of its own.
  EXPECT_TRUE(t.subgroups.at(Gbk(L"软件")).empty());

  folder.WriteCache("HotSectorGroup.xml", "<HotSectorGroups/>");
  // The file still parses after the rewrite but holds no group, so both tables must end up empty
  // instead of keeping the first load.
  store.Reload(L"HotSectorGroup.xml");
  EXPECT_TRUE(store.hot_sector_groups().groups.empty());
  EXPECT_TRUE(store.hot_sector_groups().subgroups.empty());
}

TEST(HotSectorRatioTest, TheFlatListIsReadWhenItsFileIsRegistered) {
  BlockFolder folder;
  // The words are the sector identifier, the record key 7 and four raw ratios.
  folder.WriteCache("HotSector_PxChgRatio.dat",
                    data_center_testing::Record24({800880301, 7, 100, 200, 300, 400}));
  BlockFileData store({{28, L"HotSector_PxChgRatio.dat"}});
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();
  ASSERT_EQ(1u, store.hot_sector_ratios().size());
  EXPECT_EQ("880301", store.hot_sector_ratios()[0].code);
  // The last raw ratio, 400, is scaled by 0.0001.
  EXPECT_DOUBLE_EQ(0.04, store.hot_sector_ratios()[0].ratios[3]);
  std::vector<HotSectorRatio> his;
  // The flat list does not feed the history lookup, even for the key 7 that its record carries.
  EXPECT_FALSE(store.GetHotSectorRatioHis(7, his));
}

}  // namespace
}  // namespace data_center
