// Files that are cut short, malformed, too large or of the wrong length cost only their own
// data: the other files stay loaded, the file's line is logged and nothing crashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/block_file_reader.h"
#include "data_center/blocks/block_file_settings.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using data_center_testing::BlockFolder;
using data_center_testing::Gbk;
using data_center_testing::Record24;

// One level-1 sector with one subsector, so a lookup of "801010" answers 1 whenever this file was
// loaded.
constexpr char kRelation[] =
    "<Sectors><Sector SectorID=\"800801010\"><SubSector SectorID=\"800801011\" Name=\"n\"/>"
    "</Sector></Sectors>";

// Lines that hold both texts.
size_t CountLines(const data_center_testing::LogLines& log, const std::string& text,
                  const std::string& file) {
  // Both texts must be in the same line. Several files share the message
  // "[BlockFileData::ParseHSBlockData] fail", so only the file name tells whose failure it is.
  size_t n = 0;
  for (const std::string& line : log.Lines()) {
    if (line.find(text) != std::string::npos && line.find(file) != std::string::npos) ++n;
  }
  return n;
}

// What the good files around the broken one give.
void ExpectOthersLoaded(BlockFileData& store, const std::string& broken) {
  std::vector<BlockInfo> blocks;
  if (broken != "sector_SecuritySample.xml") {
    // The sample holds eleven blocks. The one of unknown kind and the untyped one are in no kind
    // list, which leaves 2 HYBK, 2 CONCEPT, 1 FGBK, 2 DYBK and one of each Shenwan level.
    EXPECT_EQ(9, store.GetBlks("ALL_BLOCK", blocks)) << broken;
  }
  if (broken != "sector_sw_relation.xml") {
    EXPECT_EQ(1, store.GetSWSubSectors("801010", blocks)) << broken;
  }
}

// Each case swaps one file for a damaged one, then checks three things: what was logged about it,
// that the other files still answer, and what is left of the damaged file's own data.
TEST(MalformedFileTest, ABrokenFileCostsOnlyItsOwnData) {
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    const char* line;  // null: nothing logged about the file
    std::function<void(BlockFileData&)> check;
  } cases[] = {
      {"unclosed element", "sector_SecuritySample.xml",
       Gbk(L"<SecurityBlocks><SecurityBlock BlockID=\"800880301\" BlockName=\"x\" "
           L"BlockTypeName=\"行业板块\"><Security>100600000</Security>"),
       "[BlockFileData::ParseHSBlockData] fail,sPath:",
       [](BlockFileData& s) {
         std::vector<structs::StkInfo> out;
         EXPECT_EQ(0, s.GetStks("880301", out));
       }},
      {"missing root", "sector_SecuritySample.xml", "<Blocks><SecurityBlock/></Blocks>", nullptr,
       [](BlockFileData& s) {
         std::vector<BlockInfo> out;
         // Well-formed text with another root gives no blocks, and unlike malformed text it is not
         // logged as a failure.
         EXPECT_EQ(0, s.GetBlks("ALL_BLOCK", out));
       }},
      {"missing attributes", "sector_SecuritySample.xml",
       "<SecurityBlocks><SecurityBlock><Security>100600000</Security></SecurityBlock>"
       "<SecurityBlock BlockTypeName=\"\"/></SecurityBlocks>",
       nullptr,
       [](BlockFileData& s) {
         std::vector<BlockInfo> out;
         // A missing kind reads as empty, which the kind map does not hold, and an empty name is
         // not one of the untyped names. Both blocks are therefore skipped.
         EXPECT_EQ(0, s.GetBlks("ALL_BLOCK", out));
         EXPECT_FALSE(s.GetBlocksByCode(1, "600000", out));
       }},
      {"text that is not GBK", "sector_SecuritySample.xml",
       "<SecurityBlocks>"
       "<SecurityBlock BlockID=\"800880301\" BlockName=\"\xff\x80\xfe\" BlockTypeName=\"" +
           Gbk(L"行业板块") +
           "\"><Security>100600000</Security></SecurityBlock>"
           "<SecurityBlock BlockID=\"800880302\" BlockName=\"y\" BlockTypeName=\"\xff\xff\">"
           "<Security>100600030</Security></SecurityBlock></SecurityBlocks>",
       nullptr,
       [](BlockFileData& s) {
         std::vector<BlockInfo> out;
         // Only the first block counts. Its name is not valid text but its kind is known, while
         // the second block's kind bytes match nothing in the map.
         ASSERT_EQ(1, s.GetBlks("ALL_BLOCK", out));
         EXPECT_EQ("\xff\x80\xfe", out[0].name);  // carried byte for byte
         std::string industry;
         EXPECT_TRUE(s.GetIndustryByCode(1, "600000", industry));
         // This security is listed only in the skipped block, so it has no industry.
         EXPECT_FALSE(s.GetIndustryByCode(1, "600030", industry));
       }},
      {"unclosed relation", "sector_sw_relation.xml", "<Sectors><Sector SectorID=\"800801010\">",
       "[BlockFileData::ParseHSBlockSWRelationData] fail,sPath:",
       [](BlockFileData& s) {
         std::vector<BlockInfo> out;
         EXPECT_EQ(0, s.GetSWSubSectors("801010", out));
       }},
      {"relation without attributes", "sector_sw_relation.xml",
       "<Sectors><Sector><SubSector/></Sector></Sectors>", nullptr,
       [](BlockFileData& s) {
         std::vector<BlockInfo> out;
         // A missing SectorID is converted like any other identifier and comes out as code
         // "000000", for the sector and its subsector alike.
         ASSERT_EQ(1, s.GetSWSubSectors("000000", out));
         EXPECT_EQ((BlockInfo{"000000", ""}), out[0]);
       }},
      {"unclosed index sample", "sh_index_sample.xml",
       "<SecurityBlocks><SecurityBlock BlockId=\"100000300\"><Security>1",
       "[BlockFileData::ParseHSBlockData] fail,sPath:",
       [](BlockFileData& s) {
         std::vector<structs::StkInfo> out;
         EXPECT_EQ(0, s.GetIndexStks("100000300", out));
       }},
      {"unclosed hot-sector groups", "HotSectorGroup.xml", "<HotSectorGroups><HotSectorGroup",
       "[BlockFileData] fail,sPath:",
       [](BlockFileData& s) { EXPECT_TRUE(s.hot_sector_groups().groups.empty()); }},
      {"empty day file", "ude_day_900888002.dat", "", "data_center::BlockFileData::ReadFile",
       [](BlockFileData& s) { EXPECT_TRUE(s.ude_day_list(0).empty()); }},
      {"day file of 23 bytes", "ude_day_900888002.dat", Record24({1, 0, 0, 0, 0, 1}).substr(0, 23),
       nullptr, [](BlockFileData& s) { EXPECT_TRUE(s.ude_day_list(0).empty()); }},
      {"day file of 25 bytes", "ude_day_900888002.dat", Record24({1, 0, 0, 0, 0, 1}) + "x",
       nullptr, [](BlockFileData& s) { EXPECT_EQ(1u, s.ude_day_list(0).size()); }},
      {"ratio history of 23 bytes", "HotSector_PxChgRatio_His.dat",
       Record24({800880301, 1, 0, 0, 0, 0}).substr(0, 23), nullptr,
       [](BlockFileData& s) {
         std::vector<std::vector<HotSectorRatio>> all;
         s.GetAllHotSectorRatioHis(all);
         // The file is one byte short of a record, so nothing is decoded and no empty group is
         // left behind.
         EXPECT_TRUE(all.empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockFolder folder;
    folder.WriteCache("sector_SecuritySample.xml", data_center_testing::SecuritySampleXml());
    folder.WriteCache("sector_sw_relation.xml", kRelation);
    // Written after the two good files, so a case that names one of them overwrites it.
    folder.WriteCache(c.file, c.bytes);
    BlockFileData store;
    store.Init(folder.HomeDir(), folder.CacheDir());
    // Created before LoadData so that the lines of the load are caught.
    data_center_testing::LogLines log;
    store.LoadData();
    if (c.line) {
      EXPECT_EQ(1u, CountLines(log, c.line, c.file));
    } else {
      // A file that parses to little or nothing must produce neither a parse failure nor a read
      // failure line.
      EXPECT_EQ(0u, CountLines(log, "fail,sPath:", c.file));
      EXPECT_EQ(0u, CountLines(log, "ReadFile", c.file));
    }
    ExpectOthersLoaded(store, c.file);
    c.check(store);
  }
}

// Reloads ever longer prefixes of the sample into one store. The longest stops before the closing
// root tag, so each of them is incomplete and must leave no blocks from the part that was
// readable.
TEST(MalformedFileTest, AFileCutShortAnywhereGivesNothingAndIsNeverReadPastItsEnd) {
  const std::string whole = data_center_testing::SecuritySampleXml();
  const size_t root_end = whole.rfind("</SecurityBlocks>");
  BlockFolder folder;
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  data_center_testing::LogLines log;
  size_t cuts = 0;
  // Starts at 1 because an empty file is reported as a read failure, not a parse failure. The step
  // of 7 moves the cut through tags, attributes and text while keeping the number of reloads low.
  for (size_t len = 1; len <= root_end; len += 7, ++cuts) {
    folder.WriteCache("sector_SecuritySample.xml", whole.substr(0, len));
    store.Reload(L"sector_SecuritySample.xml");
    std::vector<BlockInfo> out;
    ASSERT_EQ(0, store.GetBlks("HYBK", out)) << len;
  }
  // One failure line for each reload, no more and no fewer.
  EXPECT_EQ(cuts, log.Count("[BlockFileData::ParseHSBlockData] fail,sPath:"));

  // The reader hands every parser a terminated copy.
  folder.WriteCache("x.dat", "abc");
  BlockFileBytes file = ReadBlockFile(folder.CacheDir() + L"x.dat", 100);
  ASSERT_EQ(BlockFileRead::kOk, file.status);
  EXPECT_EQ(3u, file.size);
  // The buffer holds the three bytes read plus the terminator, which size does not count.
  ASSERT_EQ(4u, file.bytes.size());
  EXPECT_EQ('\0', file.bytes[3]);
}

TEST(MalformedFileTest, FilesOverTheSizeCapAreRefused) {
  BlockFolder folder;
  const std::string sample = data_center_testing::SecuritySampleXml();
  folder.WriteCache("sector_SecuritySample.xml", sample);
  folder.WriteCache("ude_day_900888002.dat", Record24({1, 0, 0, 0, 0, 1}) + Record24({2, 0, 0, 0, 0, 1}));
  folder.WriteCache("sector_star_chart_his_data.txt", "h\n1\t800880301\t3\t4\n");
  folder.WriteCache("sector_sw_relation.xml", kRelation);
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  // With 40 bytes allowed, the sample, the relation and the day file of two records (48 bytes) are
  // too large. Only the star chart text fits.
  store.SetMaxFileBytes(40);
  data_center_testing::LogLines log;
  store.LoadData();

  std::vector<BlockInfo> blocks;
  EXPECT_EQ(0, store.GetBlks("ALL_BLOCK", blocks));
  EXPECT_TRUE(store.ude_day_list(0).empty());
  std::vector<StarChartPoint> points;
  EXPECT_TRUE(store.GetSectorStarChartHis("880301", points));  // 21 bytes, under the cap
  EXPECT_EQ(0, store.GetSWSubSectors("801010", blocks));
  EXPECT_EQ(3u, log.Count("[BlockFileData::ReadFile] file larger than 40 bytes,sPath:"));
  // A refused XML file is logged twice: once for its size and once as a parse failure.
  EXPECT_EQ(1u, CountLines(log, "[BlockFileData::ParseHSBlockData] fail,sPath:",
                           "sector_SecuritySample.xml"));

  // At the cap exactly the file is read.
  store.SetMaxFileBytes(sample.size());
  // The cap is inclusive, and a reload is enough to recover a file refused earlier under a smaller
  // cap.
  store.Reload(L"sector_SecuritySample.xml");
  EXPECT_EQ(9, store.GetBlks("ALL_BLOCK", blocks));
}

// The setting is in megabytes, so 8 gives 8 * 1048576 = 8388608 bytes. Zero, a negative number, a
// missing key and a missing file all fall back to the default.
TEST(MalformedFileTest, TheSizeCapIsASetting) {
  BlockFolder folder;
  const std::wstring ini = folder.HomeDir() + L"server.ini";
  struct Case {
    const char* text;
    uint64_t cap;
  } cases[] = {
      {"[blockfile]\nmaxmb=8\n", 8ull << 20},
      {"[blockfile]\nmaxmb=0\n", kDefaultBlockFileMaxBytes},
      {"[blockfile]\nmaxmb=-3\n", kDefaultBlockFileMaxBytes},
      {"[hqserver]\ncompressflag=1\n", kDefaultBlockFileMaxBytes},
  };
  for (const Case& c : cases) {
    folder.WriteHome("server.ini", c.text);
    EXPECT_EQ(c.cap, ReadBlockFileMaxBytes(ini)) << c.text;
  }
  EXPECT_EQ(kDefaultBlockFileMaxBytes, ReadBlockFileMaxBytes(folder.HomeDir() + L"absent.ini"));
}

// A parser that called itself for each level could exhaust the stack at 200000 levels, so the
// depth has to be refused before that.
TEST(MalformedFileTest, NestingDeeperThanAnyBlockFileIsRefusedWithoutRecursing) {
  std::string deep = "<SecurityBlocks>";
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  SecuritySampleTables tables;
  EXPECT_EQ(XmlParse::kMalformed, ParseSecuritySample(deep.data(), MakeKindNames(), &tables));

  // Here every element is closed, so the text is well formed and its depth alone is the reason for
  // the refusal. The first text would also fail for its unclosed elements.
  std::string nested = "<Margin>";
  for (int i = 0; i < 200000; ++i) nested += "<SMarket>";
  for (int i = 0; i < 200000; ++i) nested += "</SMarket>";
  nested += "</Margin>";
  MarginTable margin;
  EXPECT_EQ(XmlParse::kMalformed, ParseMargin(nested.data(), &margin));
  // The refusal comes before any market is read, so the caller's table is left untouched.
  EXPECT_TRUE(margin.empty());
}

}  // namespace
}  // namespace data_center
