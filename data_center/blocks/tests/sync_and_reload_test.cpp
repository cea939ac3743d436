// Supplying the cache folder from the home folder, and reloading one file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using data_center_testing::BlockFolder;
using data_center_testing::Codes;
using data_center_testing::Gbk;

// The home folder only fills gaps: the sample is copied, while the relation file already in the
// cache keeps its own content. Files missing at home do not make the call fail; it still returns
// true after logging them.
TEST(SyncBlockFileTest, MissingCacheFilesComeFromHomeAndPresentOnesStay) {
  BlockFolder folder;
  folder.WriteHome("sector_SecuritySample.xml", data_center_testing::SecuritySampleXml());
  folder.WriteHome("sector_sw_relation.xml", "<Sectors/>");
  folder.WriteCache("sector_sw_relation.xml", "<Sectors>cache</Sectors>");
  folder.WriteHome("margin.xml", "<Margin/>");  // not registered
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  data_center_testing::LogLines log;
  EXPECT_TRUE(store.SyncBlockFile());

  EXPECT_EQ(data_center_testing::SecuritySampleXml(),
            BlockFolder::Read(folder.CachePath("sector_SecuritySample.xml")));
  EXPECT_EQ("<Sectors>cache</Sectors>", BlockFolder::Read(folder.CachePath("sector_sw_relation.xml")));
  EXPECT_FALSE(std::filesystem::exists(folder.CachePath("margin.xml")));
  // Every registered file the home folder lacks is one line; no temporary file is left.
  EXPECT_EQ(15u, log.Count("[BlockFileData::SyncBlockFile] CopyFile fail,sBlockDataHomeDirFullPath:"));
  // The match spans the end of the home path and the label of the cache path, so it ties the
  // failure to this file.
  EXPECT_TRUE(log.Contains("ude_day_900888002.dat,sBlockDataCacheFullPath:"));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.CachePath(""))) {
    (void)entry;
    ++files;
  }
  // The two files are the copied sample and the relation file that was there before; a leftover
  // temporary file would make it three.
  EXPECT_EQ(2u, files);

  // Loading after the sync shows that the copied bytes are usable: the sample gives its nine typed
  // blocks.
  store.LoadData();
  std::vector<BlockInfo> out;
  EXPECT_EQ(9, store.GetBlks("ALL_BLOCK", out));
}

// A reload must rebuild every table derived from the sample, not just the block lists, and must
// leave tables of other files alone.
TEST(ReloadTest, ASecuritySampleReloadRebuildsFromTheNewFileOnly) {
  BlockFolder folder;
  folder.WriteCache("sector_SecuritySample.xml", data_center_testing::SecuritySampleXml());
  // The identifiers carry the market digit in front, so 800801010 is later looked up as "801010",
  // with one subsector.
  folder.WriteCache("sector_sw_relation.xml",
                    "<Sectors><Sector SectorID=\"800801010\"><SubSector SectorID=\"800801011\"/>"
                    "</Sector></Sectors>");
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  folder.WriteCache("sector_SecuritySample.xml",
                    Gbk(L"<SecurityBlocks>"
                        L"<SecurityBlock BlockID=\"800880900\" BlockName=\"新\" BlockTypeName=\"概念板块\">"
                        L"<Security>100600519</Security></SecurityBlock>"
                        L"</SecurityBlocks>"));
  // A name the registry does not hold, or one differing in case, changes nothing.
  EXPECT_TRUE(store.Reload(L"margin.xml"));
  // The name is compared with case. Reload still returns true, and the nine blocks below show that
  // the new file, already on disk, was not read.
  EXPECT_TRUE(store.Reload(L"SECTOR_SecuritySample.xml"));
  std::vector<BlockInfo> out;
  EXPECT_EQ(9, store.GetBlks("ALL_BLOCK", out));

  EXPECT_TRUE(store.Reload(L"sector_SecuritySample.xml"));
  EXPECT_EQ(1, store.GetBlks("ALL_BLOCK", out));
  EXPECT_EQ((std::vector<std::string>{"880900"}), Codes(out));
  // The new file has a single CONCEPT block, so the old kind lists, types, industries, members and
  // blocks by security must all be gone.
  EXPECT_EQ(0, store.GetBlks("HYBK", out));
  EXPECT_EQ(-1, store.GetBlockType("880301"));
  std::string industry;
  EXPECT_FALSE(store.GetIndustryByCode(1, "600000", industry));
  EXPECT_FALSE(store.GetBlocksByCode(1, "600000", out));
  ASSERT_TRUE(store.GetBlocksByCode(1, "600519", out));
  std::vector<structs::StkInfo> members;
  EXPECT_EQ(0, store.GetStks("880301", members));
  // The other file keeps its data.
  EXPECT_EQ(1, store.GetSWSubSectors("801010", out));

  // A second full load starts from empty containers.
  store.LoadData();
  // Counts that stay at 1 show that the second load did not append to the first; otherwise they
  // would be 2.
  EXPECT_EQ(1, store.GetBlks("ALL_BLOCK", out));
  EXPECT_EQ(1, store.GetSWSubSectors("801010", out));
}

}  // namespace
}  // namespace data_center
