// The import of downloaded data files: the records written into the per-market cache files, read
// back through the engine's queries or decoded from the files, and the damaged downloads.
#include <gtest/gtest.h>

#include <random>

#include "base/files/gzip_file.h"
#include "data_center/store/security_class.h"
#include "data_center/store/tests/engine_fixture.h"
#include "testing/data_files/data_file_writer.h"

namespace {

namespace df = qrvl_testing::data_files;
namespace fs = std::filesystem;
using data_center_testing::EngineTree;

const char kShenwan1[] = "\xC9\xEA\xCD\xF2\xD2\xBB\xBC\xB6\xD0\xD0\xD2\xB5";  // 申万一级行业

df::SecurityRow Row(int32_t id, const char* name, uint32_t class_word) {
  df::SecurityRow s;
  // The leading digit of the id selects the market (1 for market 1, 2 for market 0, 8 for market
  // 8) and the last six digits are the code: 200000001 reads back as 000001 in market 0.
  s.id = id;
  s.name = name;
  s.class_word = class_word;
  s.price1 = 0xF0000000u;  // beyond int32: read unsigned
  s.price2 = 123456;
  // Larger than 2^32 = 4294967296, so the value would not come back whole from a 32-bit field.
  // Share counts are stored unscaled, while prices, amounts and ratios are in ten-thousandths:
  // -25000 stands for -2.5.
  s.total_shares = 29352080397LL;
  s.float_shares = 1000;
  s.list_date = 19991110;
  s.total_assets = 12345678901234LL;
  s.nav_per_share = -25000;
  s.net_profit = 50000;
  s.eps = 15000;
  s.update_date = 20260930;
  s.revenue = 70000;
  s.current_ratio = 12500;
  return s;
}

// Put places a packed download in TEMP, Import passes its name to the engine, and the tests then
// look at the result through queries or by decoding the cache files with DecodeFile.
class DataFileImportTest : public EngineTree {
 protected:
  void SetUp() override {
    EngineTree::SetUp();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use engine_
    // without checking it.
    ASSERT_TRUE(InitEngine());
  }
  fs::path Temp() const { return root_ / "cache" / "data" / "TEMP"; }
  // Takes the name with its ".gz" ending but the content unpacked. The ASSERT returns from this
  // helper only: the test is marked as failed and still runs on.
  void Put(const std::string& name, const std::string& unpacked) {
    ASSERT_TRUE(df::WriteFiles(Temp(), {{name, df::Gzip(unpacked)}}));
  }
  // Returns the names that failed, in the order they were given. Names the import does not know
  // are not in the list, so an empty result does not prove that every file was taken.
  std::vector<std::wstring> Import(const std::vector<std::wstring>& names) {
    return engine_->ImportDataFiles(names);
  }
  // A file that cannot be opened gives an empty vector, so a comparison with non-empty content
  // also catches a missing file.
  static std::vector<uint8_t> Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  template <typename Record, typename Decode>
  std::vector<Record> DecodeFile(const fs::path& path, Decode decode) {
    std::vector<uint8_t> bytes;
    // An empty list is stored as an empty file, which the reader does not take.
    if (fs::exists(path) && fs::file_size(path) == 0) return {};
    // The expectations do not stop the function: a file that cannot be read or decoded is recorded
    // as a failure, and whatever was decoded is returned. Callers can therefore use DecodeFile as
    // a check and drop its result.
    EXPECT_TRUE(data_center::CMarket::ReadFileData(path.string(), bytes)) << path;
    std::vector<Record> out;
    EXPECT_TRUE(decode(bytes.data(), bytes.size(), &out)) << path;
    return out;
  }
};

TEST(SecurityClassTest, ClassWordsAndCategoryNames) {
  struct Case {
    int16_t market;
    std::string category;
    uint32_t class_word;
    int16_t type;
    int32_t attribute;
  };
  // The class word and the market pick the type together: 0x20000001 is 7 in market 0 and 2 in
  // market 1. The attribute is what the word adds to the base of its type, so 0x19040007 gives
  // type 23 and attribute 7. A known category name goes ahead of the word: with kShenwan1 the word
  // 0x20000001 becomes type 27, and subtracting that type's base 0x19210000 leaves the large
  // attribute 0x06DF0001. The word 0x30000001 falls through to type 99.
  const Case cases[] = {
      {0, "", 0x20000001, 7, 1},
      {1, "", 0x20000001, 2, 1},
      {1, "", 0x10000000, 1, 0},
      {8, "", 0x10000002, 6, 2},
      {0, "", 0x21000003, 8, 3},
      {1, "", 0x20030000, 4, 0},
      {0, "", 0x20020005, 10, 5},
      {8, "", 0x19040007, 23, 7},
      {1, "", 0x23130000, 75, 0},
      {1, kShenwan1, 0x20000001, 27, static_cast<int32_t>(0x20000001u - 0x19210000u)},
      {0, kShenwan1, 0x19210009, 27, 9},
      {8, "\xD6\xB8\xCA\xFD\xB0\xE5\xBF\xE9", 0x19050001, 26, 1},
      {8, "\xC9\xEA\xCD\xF2\xB6\xFE\xBC\xB6\xD0\xD0\xD2\xB5", 0x19220002, 28, 2},
      {8, "\xD6\xA4\xBC\xE0\xBB\xE1\xD2\xBB\xBC\xB6\xD0\xD0\xD2\xB5", 0x19110003, 29, 3},
      {8, "\xD6\xA4\xBC\xE0\xBB\xE1\xB6\xFE\xBC\xB6\xD0\xD0\xD2\xB5", 0x19120004, 30, 4},
      {8, "other", 0x19000004, 31, 4},
      {0, "", 0x30000001, 99, 1},
  };
  for (const Case& c : cases) {
    const data_center::SecurityClass got = data_center::ClassifySecurity(c.market, c.category, c.class_word);
    EXPECT_EQ(c.type, got.type) << std::hex << c.class_word << " market " << c.market;
    EXPECT_EQ(c.attribute, got.attribute) << std::hex << c.class_word << " market " << c.market;
  }
}

TEST_F(DataFileImportTest, SecurityMasterReadsBackThroughTheQueries) {
  const std::string name24(24, 'N');  // fills its field: no NUL, and the category follows
  df::SecurityRow no_nul = Row(200000001, name24.c_str(), 0x20000001);
  // If the reader ran past the end of the name field, "CAT" would be attached to the 24 letters,
  // and the exact comparison with name24 below would fail.
  no_nul.category = "CAT";
  Put("SecurityInfo.dat.gz", df::SecurityInfoBytes({Row(100600000, "PFYH", 0x20000001), no_nul,
                                                    Row(800880303, "SW1", 0x19210000)}));
  Put("security_history_name.txt.gz", df::FormerNamesText({{100600000, 19991110, "OLD"}}));
  // The names first, so that the code table carries them.
  EXPECT_TRUE(Import({L"security_history_name.txt.gz", L"SecurityInfo.dat.gz"}).empty());
  // This one name covers the code table, the base information and the finance data, which are all
  // queried below.
  ASSERT_TRUE(engine_->Reload({L"SecurityInfo.dat.gz"}));

  data_center::MarketCodeInfo info;
  ASSERT_TRUE(engine_->GetMarketCodeInfo(1, "600000", info));
  EXPECT_EQ("PFYH", info.sName);
  EXPECT_EQ(2, info.shtType);
  EXPECT_EQ(1, info.iAttribute);
  // Row sets neither a lot size nor decimals; 100 and 2 are filled in on the way from the download
  // to the query.
  EXPECT_EQ(100, info.shtLotSize);
  EXPECT_EQ(2, info.cDecimals);
  // The code table carries the former names the engine held when it was written.
  std::vector<uint8_t> bytes;
  // A table update clears former names, as code_table_test shows, so they are checked in the
  // encoded file and not through a query.
  ASSERT_TRUE(data_center::CMarket::ReadFileData((CacheMarket("SH") / "stkinfo2").string(), bytes));
  netfw::RegCodesData table;
  ASSERT_TRUE(netfw::DecodeCodeTableBody(bytes.data(), bytes.size(), &table));
  EXPECT_EQ(1, table.shtFlag);
  // The download has three rows for three markets, and only the row with the leading 1 belongs in
  // the SH file.
  ASSERT_EQ(1u, table.vCodes.size());
  ASSERT_EQ(1u, table.vCodes[0].vFormerName.size());
  EXPECT_EQ("OLD", table.vCodes[0].vFormerName[0].sName);
  EXPECT_EQ(19991110, table.vCodes[0].vFormerName[0].lDate);
  // The shipped Shanghai table is replaced whole.
  EXPECT_FALSE(engine_->IsStockCodeExist(1, "688001"));
  ASSERT_TRUE(engine_->GetMarketCodeInfo(0, "000001", info));
  EXPECT_EQ(name24, info.sName);
  EXPECT_EQ(7, info.shtType);
  ASSERT_TRUE(engine_->GetMarketCodeInfo(8, "880303", info));
  // The row has no category, so type 27 comes from the class word alone, which is exactly the base
  // of that type.
  EXPECT_EQ(27, info.shtType);

  data_center::StockBaseInfo base;
  ASSERT_TRUE(engine_->GetBaseInfo(1, "600000", base));
  EXPECT_EQ("PFYH", base.sText);
  // 0xF0000000 is 4026531840, so the price is 402653.184. Read as a signed number it would be
  // -268435456 and the price would be negative.
  EXPECT_DOUBLE_EQ(0xF0000000u * 0.0001, base.dExtra[4]);
  EXPECT_DOUBLE_EQ(12.3456, base.dExtra[5]);

  data_center::CWDataItem cw;
  ASSERT_TRUE(engine_->GetCWData(0, "000001", cw));
  EXPECT_EQ(0, cw.shtMarket);
  EXPECT_EQ("000001", cw.sCode);
  EXPECT_DOUBLE_EQ(29352080397.0, cw.dTotalShares);
  EXPECT_DOUBLE_EQ(1000.0, cw.dFloatShares);
  EXPECT_EQ(19991110, cw.iListDate);
  EXPECT_EQ(20260930, cw.iUpdateDate);
  // 12345678901234 ten-thousandths; the four decimals have to survive the conversion to double.
  EXPECT_DOUBLE_EQ(1234567890.1234, cw.dTotalAssets);
  EXPECT_DOUBLE_EQ(-2.5, cw.dNavPerShare);
  EXPECT_DOUBLE_EQ(5.0, cw.dNetProfit);
  EXPECT_DOUBLE_EQ(1.5, cw.dEps);
  EXPECT_DOUBLE_EQ(7.0, cw.dRevenue);
  EXPECT_DOUBLE_EQ(1.25, cw.dCurrentRatio);
}

TEST_F(DataFileImportTest, SecurityMasterStopsAtAMarketThatGoesBack) {
  // The rows go from market 1 to market 0 and then back to market 1. Reading stops at the third
  // row, so 600519 is dropped, and so is 880399 behind it, although its own market had not been
  // seen yet.
  Put("SecurityInfo.dat.gz", df::SecurityInfoBytes({Row(100600000, "A", 0x20000000),
                                                    Row(200000001, "B", 0x20000000),
                                                    Row(100600519, "C", 0x20000000),
                                                    Row(800880399, "D", 0x19010000)}) +
                                 std::string(150, 'x'));  // and a partial record
  // The file is listed as failed even though the rows ahead of the stop are stored, so a failed
  // name does not mean that nothing was written.
  EXPECT_EQ(std::vector<std::wstring>{L"SecurityInfo.dat.gz"}, Import({L"SecurityInfo.dat.gz"}));
  ASSERT_TRUE(engine_->Reload({L"SecurityInfo.dat.gz"}));
  EXPECT_TRUE(engine_->IsStockCodeExist(1, "600000"));
  EXPECT_FALSE(engine_->IsStockCodeExist(1, "600519"));
  EXPECT_TRUE(engine_->IsStockCodeExist(0, "000001"));
  EXPECT_FALSE(engine_->IsStockCodeExist(8, "880399"));
  // No row of market 8 was reached, so its table is not rewritten. A market that does get rows has
  // its table replaced.
  EXPECT_TRUE(engine_->IsStockCodeExist(8, "880301"));  // the shipped table stays
}

TEST_F(DataFileImportTest, ExRightsKeepTheLastRecordOfADayInDateOrder) {
  df::ExRightsRow a{200000001, 20200101, {10000, 0, 0, 0, 0, 1000000, 0}};
  df::ExRightsRow b{200000001, 20190101, {20000, 0, 0, 0, 0, 0, 0}};
  // Same code and day as a, but later in the file, so this record wins: 30000 becomes 3.0 and 5000
  // becomes 0.5. Record b is second in the file yet comes first in the result, because its date is
  // earlier.
  df::ExRightsRow c{200000001, 20200101, {30000, 5000, 0, 0, 0, 0, 2000000}};
  df::ExRightsRow d{100600000, 20210101, {40000, 0, 0, 0, 0, 0, 0}};
  Put("dired_right_factor.dat.gz", df::ExRightsBytes({a, b, c, d}));
  EXPECT_TRUE(Import({L"dired_right_factor.dat.gz"}).empty());
  auto sz = DecodeFile<netfw::QXData>(CacheMarket("SZ") / "chuquanfactor", netfw::DecodeQXDataBody);
  ASSERT_EQ(1u, sz.size());
  EXPECT_EQ("000001", sz[0].sCode);
  ASSERT_EQ(2u, sz[0].vItems.size());
  EXPECT_EQ(20190101, sz[0].vItems[0].lDate);
  EXPECT_EQ(20200101, sz[0].vItems[1].lDate);
  EXPECT_DOUBLE_EQ(3.0, sz[0].vItems[1].dCashPer10);
  EXPECT_DOUBLE_EQ(0.5, sz[0].vItems[1].dBonusPer10);
  // The winning record replaces the earlier one whole. The figure 1000000 that only a carries must
  // not be merged into it, so this stays zero.
  EXPECT_DOUBLE_EQ(0.0, sz[0].vItems[1].dValue9);
  // The last figure is scaled by 1000000, not by 10000 like the cash and bonus figures: 2000000
  // becomes 2.0.
  EXPECT_DOUBLE_EQ(2.0, sz[0].vItems[1].dValue10);
  auto sh = DecodeFile<netfw::QXData>(CacheMarket("SH") / "chuquanfactor", netfw::DecodeQXDataBody);
  ASSERT_EQ(1u, sh.size());
  EXPECT_EQ(1, sh[0].shtMarket);
}

TEST_F(DataFileImportTest, MoneyFlowFlagsAndNetFigure) {
  df::MoneyFlowRow m;
  m.id = 100600000;
  m.cls = 3;
  m.in[0] = 40000;  // 400.00
  m.in[1] = 60000;
  m.out[0] = 5000;
  m.out[1] = 7000;
  m.extra = 1234;
  df::MoneyFlowRow n = m;
  n.id = 800880303;
  n.cls = 19;
  df::MoneyFlowRow dropped = m;
  // A leading 3 belongs to none of the three markets. The row is skipped without making the import
  // fail.
  dropped.id = 300000001;
  Put("stat_summary.dat.gz", df::MoneyFlowBytes({m, n, dropped}, false));
  // The same row in the extended layout, which goes to a separate cache file, mflowex.
  Put("stat_ex_summary.dat.gz", df::MoneyFlowBytes({m}, true));
  EXPECT_TRUE(Import({L"stat_summary.dat.gz", L"stat_ex_summary.dat.gz"}).empty());

  auto sh = DecodeFile<netfw::MFlowData>(CacheMarket("SH") / "mflow", netfw::DecodeMFlowBody);
  ASSERT_EQ(1u, sh.size());
  // The class number is translated into a period: 3 is stored as 0, and 19, used for the block
  // row, as 288.
  EXPECT_EQ(0, sh[0].iPeriod);
  EXPECT_DOUBLE_EQ(400.0, sh[0].dIn1);
  EXPECT_DOUBLE_EQ(600.0, sh[0].dIn2);
  EXPECT_DOUBLE_EQ(50.0, sh[0].dOut1);
  EXPECT_DOUBLE_EQ(70.0, sh[0].dOut2);
  // The net figure is computed from the four sides and then divided by 100 once more: 600 + 400 -
  // 70 - 50 = 880, which gives 8.8.
  EXPECT_DOUBLE_EQ((600.0 + 400.0 - 70.0 - 50.0) / 100, sh[0].dNet12);
  auto block = DecodeFile<netfw::MFlowData>(CacheMarket("BLOCK") / "mflow", netfw::DecodeMFlowBody);
  ASSERT_EQ(1u, block.size());
  EXPECT_EQ(288, block[0].iPeriod);
  // An empty market is stored too: an empty file.
  EXPECT_TRUE(DecodeFile<netfw::MFlowData>(CacheMarket("SZ") / "mflow", netfw::DecodeMFlowBody).empty());
  auto ex = DecodeFile<netfw::MFlowData>(CacheMarket("SH") / "mflowex", netfw::DecodeMFlowBody);
  ASSERT_EQ(1u, ex.size());
  // In the extended file the net figure is not computed from the sides: it is the extra field in
  // hundredths, 1234 / 100.
  EXPECT_DOUBLE_EQ(12.34, ex[0].dNet12);
}

TEST_F(DataFileImportTest, TodaysInstStatDropsOtherDaysAndHistoryKeepsThem) {
  // The clocks have to be set before the import, because today's file is filtered by the trade
  // date, here 20261217. Both markets whose today file is checked get one.
  engine_->UpdateCPTMin(1, data_center::CPTMinInfo{1, 20261217, 930});
  engine_->UpdateCPTMin(0, data_center::CPTMinInfo{1, 20261217, 930});
  // Both downloads carry the same rows, so differences between the two cache files come from the
  // import. The first row is a day old and may appear in the history only.
  const std::vector<df::InstStatRow> rows = {{100600000, 20261216, 1, 100},
                                             {100600000, 20261217, 2, 250},
                                             {200000001, 20261217, 4, -300},
                                             {800880303, 20261217, 1, 1}};
  Put("inst_stat_summary.dat.gz", df::InstStatBytes(rows));
  Put("120_days_inst_stat.dat.gz", df::InstStatBytes(rows));
  EXPECT_TRUE(Import({L"inst_stat_summary.dat.gz", L"120_days_inst_stat.dat.gz"}).empty());

  auto today = DecodeFile<netfw::HisMFlowData>(CacheMarket("SH") / "todaymflow", netfw::DecodeHisMFlowBody);
  ASSERT_EQ(1u, today.size());
  // The column depends on the file as well as on the kind: kind 2 becomes 12288 in today's file
  // but 8192 in the 120-day file. Kind 4 becomes 20480 in today's file.
  EXPECT_EQ(12288, today[0].iColumn);
  // Values are in hundredths: 250 becomes 2.5.
  EXPECT_DOUBLE_EQ(2.5, today[0].dValue);
  auto today_sz = DecodeFile<netfw::HisMFlowData>(CacheMarket("SZ") / "todaymflow", netfw::DecodeHisMFlowBody);
  ASSERT_EQ(1u, today_sz.size());
  EXPECT_EQ(20480, today_sz[0].iColumn);
  auto his = DecodeFile<netfw::HisMFlowData>(CacheMarket("SH") / "hismflow", netfw::DecodeHisMFlowBody);
  ASSERT_EQ(2u, his.size());
  EXPECT_EQ(20261216, his[0].iDate);
  EXPECT_EQ(0, his[0].iColumn);  // kind 1 has no column in the 120-day file
  EXPECT_EQ(8192, his[1].iColumn);
  // The test accepts a missing file as well as a present one; it only requires that the block row
  // is not stored.
  if (fs::exists(CacheMarket("BLOCK") / "hismflow")) {
    for (const auto& r : DecodeFile<netfw::HisMFlowData>(CacheMarket("BLOCK") / "hismflow", netfw::DecodeHisMFlowBody))
      EXPECT_NE("880303", r.sCode);
  }
}

TEST_F(DataFileImportTest, FormerNamesImportedTwiceAreListedOnce) {
  // The appended line ends after its second field. It is skipped without failing the import, and
  // its code gets no former names.
  Put("security_history_name.txt.gz",
      df::FormerNamesText({{100600000, 1, "A"}, {100600000, 2, "B"}}) + "100600519\tshort\r\n");
  // The same name twice in one call makes the second pass meet entries that the engine already
  // holds.
  EXPECT_TRUE(Import({L"security_history_name.txt.gz", L"security_history_name.txt.gz"}).empty());
  std::vector<data_center::FormerNameEntry> names;
  // The names can be queried without a Reload, and they come back in the order of the file.
  ASSERT_TRUE(engine_->GetFormerNames(100600000, names));
  ASSERT_EQ(2u, names.size());
  EXPECT_EQ("A", names[0].sName);
  EXPECT_EQ("B", names[1].sName);
  EXPECT_FALSE(engine_->GetFormerNames(100600519, names));
}

TEST_F(DataFileImportTest, CopiesArriveByteExact) {
  const df::DataFileSet set = df::MakeDataFileSet(7, {100600000, 200000001}, 20261217);
  std::vector<std::wstring> names;
  for (const std::string& name : df::CopiedFileNames()) {
    // The set is keyed by the unpacked name, so the three characters ".gz" are cut off. A listed
    // file that is missing from the set makes at() throw, which gtest reports as a failure.
    Put(name, set.copies.at(name.substr(0, name.size() - 3)));
    names.push_back(Utf8ToWide(name));
  }
  // Fixes the number of files that are copied through, so a name added to or removed from the list
  // has to be reflected here.
  ASSERT_EQ(14u, names.size());
  EXPECT_TRUE(Import(names).empty());
  for (const auto& [name, body] : set.copies) {
    // A name that starts with "ShareChgInfo" goes to the DB folder and the others go to the blocks
    // folder; rfind with position 0 tests the start of the name only.
    const bool db = name.rfind("ShareChgInfo", 0) == 0;
    const fs::path target = (db ? root_ / "cache" / "data" / "DB" : CacheBlocks()) / name;
    const std::vector<uint8_t> got = Slurp(target);
    EXPECT_EQ(body, std::string(got.begin(), got.end())) << name;
  }
}

TEST_F(DataFileImportTest, DamagedDownloadsCostOnlyTheirOwnFile) {
  Put("SecurityInfo.dat.gz", df::SecurityInfoBytes({Row(100600000, "NEW", 0x20000000)}));
  const std::string packed = df::Gzip(df::ExRightsBytes({{100600000, 20200101, {1, 0, 0, 0, 0, 0, 0}}}));
  // Half of a packed file: it starts like a good one and breaks off, unlike the downloads in the
  // next test, which are not gzip from the first byte on.
  ASSERT_TRUE(df::WriteFiles(Temp(), {{"dired_right_factor.dat.gz", packed.substr(0, packed.size() / 2)}}));
  // Unpacks to 1 MiB of zeros, 16 times the 64 KiB allowed during the import, although the packed
  // file is small.
  Put("stat_summary.dat.gz", std::string(size_t{1} << 20, '\0'));  // a bomb beyond the limit below
  // Present but never imported: not ".gz", or a name the import does not know.
  ASSERT_TRUE(df::WriteFiles(Temp(), {{"HotSectorGroup.xml", "x"}, {"other.dat.gz", df::Gzip("x")}}));

  SetGzOutputLimit(size_t{64} << 10);
  // The one good file comes last, which shows that the failures ahead of it do not end the batch.
  // A download that is missing counts as failed, whereas the two names the import does not take
  // are left out of the list.
  const std::vector<std::wstring> failed =
      Import({L"dired_right_factor.dat.gz", L"stat_summary.dat.gz", L"HotSectorGroup.xml", L"other.dat.gz",
              L"ShareChgInfo.dat.gz" /* missing */, L"SecurityInfo.dat.gz"});
  // The limit is set by a free function and not on the engine, so it would otherwise stay in force
  // for tests that run later in the same process.
  SetGzOutputLimit(size_t{256} << 20);
  EXPECT_EQ((std::vector<std::wstring>{L"dired_right_factor.dat.gz", L"stat_summary.dat.gz",
                                       L"ShareChgInfo.dat.gz"}),
            failed);
  // A download that fails to unpack leaves no cache file behind, not even an empty one, which
  // would pass for an empty list.
  EXPECT_FALSE(fs::exists(CacheMarket("SH") / "chuquanfactor"));
  EXPECT_FALSE(fs::exists(CacheMarket("SH") / "mflow"));
  EXPECT_FALSE(fs::exists(CacheBlocks() / "HotSectorGroup.xml"));
  EXPECT_FALSE(fs::exists(root_ / "cache" / "data" / "DB" / "ShareChgInfo.dat"));
  ASSERT_TRUE(engine_->Reload({L"SecurityInfo.dat.gz"}));
  std::string name;
  ASSERT_TRUE(engine_->GetMarketCodeInfo(1, "600000", name));
  EXPECT_EQ("NEW", name);
}

// A download that is not gzip at all (empty, one byte, plain text) is listed as failed and
// the file the import keeps from the last good download stays as it was.
TEST_F(DataFileImportTest, DownloadsWithoutTheGzipMagicFailAndKeepTheCachedFile) {
  const std::string good = "<sample>kept</sample>";
  Put("sh_index_sample.xml.gz", good);
  // A good import comes first, so that there is a cached file which the bad downloads could spoil.
  ASSERT_TRUE(Import({L"sh_index_sample.xml.gz"}).empty());
  const fs::path cached = CacheBlocks() / "sh_index_sample.xml";
  for (const std::string& body : {std::string(), std::string("x"), std::string("<sample>plain</sample>")}) {
    ASSERT_TRUE(df::WriteFiles(Temp(), {{"sh_index_sample.xml.gz", body}}));
    EXPECT_EQ(std::vector<std::wstring>{L"sh_index_sample.xml.gz"}, Import({L"sh_index_sample.xml.gz"}))
        << body.size();
    const std::vector<uint8_t> kept = Slurp(cached);
    EXPECT_EQ(good, std::string(kept.begin(), kept.end())) << body.size();
  }
}

// Seeded damage to every parsed format: whatever the bytes, each cache file written decodes.
TEST_F(DataFileImportTest, MutatedFilesNeverWriteUndecodableCacheFiles) {
  // Ids from all three markets, so that the files of each folder checked below get data.
  const std::vector<int32_t> ids = {100600000, 100600519, 200000001, 200300750, 800880301};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const df::DataFileSet set = df::MakeDataFileSet(seed, ids, 20261217);
    std::map<std::string, std::string> unpacked = {
        {"SecurityInfo.dat.gz", df::SecurityInfoBytes(set.securities)},
        {"security_history_name.txt.gz", df::FormerNamesText(set.former_names)},
        {"dired_right_factor.dat.gz", df::ExRightsBytes(set.ex_rights)},
        {"stat_summary.dat.gz", df::MoneyFlowBytes(set.money_flow, false)},
        {"stat_ex_summary.dat.gz", df::MoneyFlowBytes(set.money_flow_ex, true)},
        {"120_days_inst_stat.dat.gz", df::InstStatBytes(set.inst_stat_120)},
        {"inst_stat_summary.dat.gz", df::InstStatBytes(set.inst_stat_today)}};
    // One seed gives both the data and the damage, and the standard fixes the output of mt19937,
    // so a failing seed can be run again. The map is sorted by name, which also keeps the order in
    // which the files draw their numbers.
    std::mt19937 rng(seed);
    std::vector<std::wstring> names;
    for (auto& [name, bytes] : unpacked) {
      // Writes up to 16 random bytes. Positions may repeat and a byte may keep its value, so a
      // file can end up with less damage. The test for an empty file also guards the division by
      // its size.
      for (int flips = 0; flips < 16 && !bytes.empty(); ++flips) bytes[rng() % bytes.size()] = static_cast<char>(rng());
      // About half of the files are also cut to a random shorter length, possibly to zero, which
      // usually leaves a partial record at the end.
      if (!bytes.empty() && rng() % 2) bytes.resize(rng() % bytes.size());
      Put(name, bytes);
      names.push_back(Utf8ToWide(name));
    }
    // The result is left unchecked, because a damaged file may be accepted or refused; what counts
    // is the state of the cache files.
    Import(names);
    for (const char* market : {"SH", "SZ", "BLOCK"}) {
      const fs::path dir = CacheMarket(market);
      // A refused download may write nothing, so only files that exist are examined. The folders
      // are kept from seed to seed, so a file found here may come from an earlier round.
      if (fs::exists(dir / "stkinfo2")) {
        std::vector<uint8_t> b;
        EXPECT_TRUE(data_center::CMarket::ReadFileData((dir / "stkinfo2").string(), b));
        netfw::RegCodesData table;
        EXPECT_TRUE(netfw::DecodeCodeTableBody(b.data(), b.size(), &table)) << seed << market;
      }
      if (fs::exists(dir / "caiwu")) DecodeFile<netfw::CWData>(dir / "caiwu", netfw::DecodeCWDataBody);
      if (fs::exists(dir / "baseinfo")) DecodeFile<netfw::BaseInfoData>(dir / "baseinfo", netfw::DecodeBaseInfoBody);
      if (fs::exists(dir / "chuquanfactor")) DecodeFile<netfw::QXData>(dir / "chuquanfactor", netfw::DecodeQXDataBody);
      for (const char* f : {"mflow", "mflowex"})
        if (fs::exists(dir / f)) DecodeFile<netfw::MFlowData>(dir / f, netfw::DecodeMFlowBody);
      for (const char* f : {"hismflow", "todaymflow"})
        if (fs::exists(dir / f)) DecodeFile<netfw::HisMFlowData>(dir / f, netfw::DecodeHisMFlowBody);
    }
  }
  // After the last round the engine still has to load what the damaged downloads left in the
  // cache.
  EXPECT_TRUE(engine_->Reload({L"SecurityInfo.dat.gz", L"dired_right_factor.dat.gz", L"stat_summary.dat.gz"}));
}

}  // namespace
