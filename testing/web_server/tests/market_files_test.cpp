// The whole market's data files as the client reads them: every security in the security file
// with its GBK name and class, and the block and index-sample files loaded by the program's own
// block loader give back the model's members. The same model gives the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "src/netfw/socket/frame_format.h"
#include "testing/http_server/http_test_server.h"
#include "testing/market/market_model.h"
#include "testing/market/calendar.h"
#include "testing/quote_server/market_simulator.h"
#include "testing/run_cache/file_map_bytes.h"
#include "testing/run_cache/scratch_run_cache.h"
#include "testing/quote_server/whole_market_simulator.h"
#include "testing/web_server/data_files.h"
#include "testing/web_server/market_files.h"

namespace qrvl_testing::web {
namespace {

// Unpacks the data files made from a seeded market model and compares them with that model or with
// the quote simulators, partly by fixed record offsets and partly through the program's
// BlockFileData. The whole-market tests share this one model, built on first use and kept for the
// life of the process. The loader tests must write the unpacked files into the cache folder before
// they call Init and LoadData. Ids carry the market above their lowest eight digits, and both the
// record checks and the block lookups split them there. The last test follows one set of files
// through a run cache: made, read back, and made again.
const market::MarketModel& Model() {
  static const std::shared_ptr<const market::MarketModel> model =
      market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  return *model;
}

// Drops the market and pads to six digits: 200000001 gives "000001" and 800801780 gives "801780",
// the form in which the block loader names codes.
std::string Code(int32_t id) {
  char text[16];
  std::snprintf(text, sizeof(text), "%06d", id % 100000000);
  return text;
}

TEST(MarketFilesTest, SecurityFileListsEverySecurityIndexAndBlock) {
  const auto files = MakeWholeMarketFiles(Model());
  const std::string info = GunzipForTest(files.at("SecurityInfo.dat.gz"));
  // The loops below step 300 bytes at a time and read at fixed offsets without a bounds check, so
  // a partial record at the end must stop the test here.
  ASSERT_EQ(info.size() % 300, 0u);
  // One record for each entry of the three lists, so a dropped or doubled record shows in the
  // total even where no later check looks it up.
  const size_t expected = Model().securities().size() + Model().indexes().size() + Model().blocks().size();
  ASSERT_EQ(info.size() / 300, expected);
  std::map<int32_t, std::pair<std::string, uint32_t>> read;
  std::map<int32_t, std::string> category;
  int32_t last = 0;
  for (size_t at = 0; at < info.size(); at += 300) {
    const int32_t id = netfw::frame::GetInt32Le(&info[at]);
    // The division leaves the market part: 100600519 gives 100 and 200300750 gives 200. Ids inside
    // one market may therefore come in any order.
    EXPECT_GE(id / 1000000, last / 1000000) << "the importer wants the market part never to decrease";
    last = id;
    // The id is at byte 0, the name at 24 in a field of 24 bytes and the class word at 96. strnlen
    // bounds the read, because a name that fills its field has no terminating zero.
    read[id] = {std::string(info.c_str() + at + 24, strnlen(info.c_str() + at + 24, 24)), static_cast<uint32_t>(netfw::frame::GetInt32Le(&info[at + 96]))};
    // The category has 48 bytes from offset 48, so it ends exactly where the class word begins.
    category[id] = std::string(info.c_str() + at + 48, strnlen(info.c_str() + at + 48, 48));
  }
  // The Shenwan sectors carry their category, which gives the code table their types.
  const struct {
    int32_t id;
    const char* name;
    uint32_t class_word;
    const char* category;
  } kCases[] = {
      {100600519, "贵州茅台", 0x20000000u, ""},     {200300750, "宁德时代", 0x20020000u, ""},
      {200830799, "艾融软件", 0x23130000u, ""},     {100000905, "中证500", 0x10000000u, ""},
      {200399678, "深证次新", 0x10000000u, ""},     {800880301, "银行", 0x19010000u, ""},
      {800880201, "北京板块", 0x19040000u, ""},     {800880401, "ST板块", 0x19030000u, ""},
      {800880501, "人工智能", 0x19020000u, ""},     {800801780, "银行", 0x19210000u, "申万一级行业"},
      {800801781, "国有大型银行", 0x19220000u, "申万二级行业"},
  };
  for (const auto& c : kCases) {
    // Asserted before the lookups with [], which would otherwise insert an empty record and report
    // a wrong name in place of an absent id.
    ASSERT_TRUE(read.count(c.id)) << c.id;
    EXPECT_EQ(AnsiToUtf8(read[c.id].first), c.name) << c.id;
    EXPECT_EQ(read[c.id].second, c.class_word) << c.id;
    EXPECT_EQ(AnsiToUtf8(category[c.id]), c.category) << c.id;
  }
  // The table above samples classes and categories; this pass checks the name of each stock in the
  // model, and the class word for two of the boards.
  for (const market::Security& s : Model().securities()) {
    ASSERT_TRUE(read.count(s.id)) << s.id;
    ASSERT_EQ(AnsiToUtf8(read[s.id].first), s.name) << s.id;
    // The boards with their own subclass, which the page filters that drop a board read.
    if (s.board == market::Board::kStar) {
      EXPECT_EQ(0x20030000u, read[s.id].second) << s.id;
    } else if (s.board == market::Board::kChiNext) {
      EXPECT_EQ(0x20020000u, read[s.id].second) << s.id;
    }
  }
  // The two prices of a stock's record are the day's limits.
  const market::Security& moutai = *Model().FindSecurity(100600519);
  // The maps above kept names, class words and categories but no offsets, so the stock's record is
  // found again by scanning. The loop over the securities has already asserted that its id is
  // present.
  for (size_t at = 0; at < info.size(); at += 300) {
    if (netfw::frame::GetInt32Le(&info[at]) != moutai.id) continue;
    // The upper limit is at byte 104 and the lower one at 108, both compared in the model's own
    // price unit without scaling.
    EXPECT_EQ(static_cast<uint32_t>(netfw::frame::GetInt32Le(&info[at + 104])), Model().LimitUp(moutai));
    EXPECT_EQ(static_cast<uint32_t>(netfw::frame::GetInt32Le(&info[at + 108])), Model().LimitDown(moutai));
  }
  // A separately constructed model with equal options must give equal maps. The values are the
  // packed bytes, so the compression has to be repeatable as well as the contents.
  EXPECT_EQ(files, MakeWholeMarketFiles(market::MarketModel(market::MarketOptions{7, 20261217})));
}

TEST(MarketFilesTest, SmallTableServesBeijingStocksUnderShenzhenWithTheBeijingClass) {
  // The small table's quote server and its security file name one market, as the whole market
  // does: Beijing's stocks under Shenzhen's market, of the Beijing class.
  const std::string info = GunzipForTest(MakeMarketDataFiles().at("SecurityInfo.dat.gz"));
  std::map<int32_t, uint32_t> classes;
  // This loop tests for a full record before it reads, so a short tail would be skipped and not
  // read past the end.
  for (size_t at = 0; at + 300 <= info.size(); at += 300) {
    classes[netfw::frame::GetInt32Le(&info[at])] = static_cast<uint32_t>(netfw::frame::GetInt32Le(&info[at + 96]));
  }
  const quote::MarketSimulator small{quote::SimulatorOptions()};
  std::set<int32_t> beijing;
  for (const quote::SecurityInfo& s : small.securities()) {
    // For 200830799 the market part is 2 and the code 830799, whose first digit, 8, puts it among
    // the Beijing stocks.
    const int32_t code = s.id % 100000000;
    const bool block = s.id / 100000000 == 8;
    // Blocks have to be left out first: 800801780 has the code 801780, which also starts with 8
    // and would pass for a Beijing stock.
    if (!block && (code / 100000 == 4 || code / 100000 == 8)) beijing.insert(s.id);
  }
  // The exact set is compared so that the loop below cannot pass by having nothing to look at.
  EXPECT_EQ((std::set<int32_t>{200430047, 200830799}), beijing);
  for (int32_t id : beijing) {
    ASSERT_TRUE(classes.count(id)) << id;
    EXPECT_EQ(0x23130000u, classes[id]) << id;
  }
}

TEST(MarketFilesTest, SmallSetGivesTheBlockLoaderEveryKindTheShenwanLevelsAndAHotGroup) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("small_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "cache");
  const auto files = MakeMarketDataFiles();
  for (const char* name : {"sector_SecuritySample.xml", "sector_sw_relation.xml", "HotSectorGroup.xml"}) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the loader opens it. An unknown name makes at() throw.
    std::ofstream(dir / "cache" / name, std::ios::binary) << GunzipForTest(files.at(std::string(name) + ".gz"));
  }
  data_center::BlockFileData blocks;
  blocks.Init((dir / "home").wstring() + L"/", (dir / "cache").wstring() + L"/");
  ASSERT_TRUE(blocks.LoadData());
  // Joins code and name into one string, so a single comparison covers codes, converted names and
  // order.
  auto listed = [](const std::vector<data_center::BlockInfo>& list) {
    std::vector<std::string> out;
    for (const data_center::BlockInfo& b : list) out.push_back(b.code + " " + AnsiToUtf8(b.name));
    return out;
  };
  const struct {
    const char* kind;
    std::vector<std::string> blocks;
  } kKinds[] = {
      {"DYBK", {"880303 上海"}},
      {"HYBK", {"880301 银行"}},
      {"CONCEPT", {"880501 人工智能"}},
      {"FGBK", {"880407 大盘股"}},
      {"SWYJHYBK", {"801780 银行"}},
      {"SWEJHYBK", {"801781 国有大型银行", "801782 股份制银行"}},
  };
  // Gathers the codes found under all six kinds; the end of the test looks each of them up in the
  // security file and in the quote table.
  std::set<std::string> in_file;
  for (const auto& k : kKinds) {
    std::vector<data_center::BlockInfo> list;
    blocks.GetBlks(k.kind, list);
    EXPECT_EQ(k.blocks, listed(list)) << k.kind;
    for (const data_center::BlockInfo& b : list) in_file.insert(b.code);
  }
  std::vector<data_center::BlockInfo> subs;
  ASSERT_EQ(2, blocks.GetSWSubSectors("801780", subs));
  EXPECT_EQ((std::vector<std::string>{"801781 国有大型银行", "801782 股份制银行"}), listed(subs));
  // The industry lists its sub-sectors' members.
  std::vector<data_center::structs::StkInfo> members;
  // The count is asserted before the two members are indexed. They are expected in the order
  // 600036, 601398, one list joined from both sub-sectors.
  ASSERT_EQ(2, blocks.GetStks("801780", members));
  EXPECT_EQ("600036", members[0].code);
  EXPECT_EQ("601398", members[1].code);
  const data_center::HotSectorGroupTables& hot = blocks.hot_sector_groups();
  // begin() is dereferenced next, which an empty map would not allow. The tables are keyed by
  // names in the ANSI code page, so the UTF-8 literals are converted before the lookup.
  ASSERT_EQ(1u, hot.groups.size());
  EXPECT_EQ(Utf8ToAnsi("金融"), hot.groups.begin()->first);
  ASSERT_EQ(1u, hot.subgroups.count(Utf8ToAnsi("银行")));
  EXPECT_EQ(2u, hot.subgroups.at(Utf8ToAnsi("银行")).size());

  // Each block has its record in the security file, the Shenwan ones of their category, and a
  // quote on the small quote table.
  const std::string info = GunzipForTest(files.at("SecurityInfo.dat.gz"));
  std::map<std::string, std::pair<uint32_t, std::string>> records;
  for (size_t at = 0; at + 300 <= info.size(); at += 300) {
    const int32_t id = netfw::frame::GetInt32Le(&info[at]);
    if (id / 100000000 != 8) continue;
    // Keyed by the bare code, as the loader's blocks are, so that the codes in in_file can be
    // looked up directly.
    records[Code(id)] = {static_cast<uint32_t>(netfw::frame::GetInt32Le(&info[at + 96])),
                         AnsiToUtf8(std::string(info.c_str() + at + 48, strnlen(info.c_str() + at + 48, 48)))};
  }
  const quote::MarketSimulator small{quote::SimulatorOptions()};
  std::set<std::string> priced;
  for (const quote::SecurityInfo& s : small.securities()) {
    if (s.id / 100000000 == 8) priced.insert(Code(s.id));
  }
  for (const std::string& code : in_file) {
    ASSERT_TRUE(records.count(code)) << code;
    EXPECT_TRUE(priced.count(code)) << code;
  }
  EXPECT_EQ((std::pair<uint32_t, std::string>{0x19210000u, "申万一级行业"}), records["801780"]);
  EXPECT_EQ((std::pair<uint32_t, std::string>{0x19220000u, "申万二级行业"}), records["801782"]);
  std::filesystem::remove_all(dir);
}

// Copies the bytes because an offset in a string need not be aligned for a 64-bit read. The caller
// must leave eight bytes after the offset; nothing here checks it.
int64_t Int64At(const std::string& bytes, size_t offset) {
  int64_t v = 0;
  std::memcpy(&v, bytes.data() + offset, sizeof v);  // little-endian, as the files are
  return v;
}

TEST(MarketFilesTest, MoneyFlowPeriodsAddUpTheQuoteServersDaysBeforeTheTradeDate) {
  // The 2-, 3-, 5-, 10- and 20-day sets (classes 1, 2, 4, 9 and 19) hold the 1, 2, 4, 9 and 19
  // days before the trade date, each day the one the quote server's day money-flow query
  // answers: the boards add today's.
  const std::string bytes = GunzipForTest(MakeWholeMarketFiles(Model()).at("stat_ex_summary.dat.gz"));
  // Each record takes 160 bytes, with the id at 0 and the class at 4. One id has a record per
  // class, so the map needs both as its key.
  ASSERT_EQ(bytes.size() % 160, 0u);
  std::map<std::pair<int32_t, int32_t>, size_t> at;  // (id, class) to offset
  for (size_t o = 0; o < bytes.size(); o += 160) {
    at[{netfw::frame::GetInt32Le(&bytes[o]), netfw::frame::GetInt32Le(&bytes[o + 4])}] = o;
  }
  // Made from the same seed and date as the files; with other options the sums would belong to
  // different markets.
  quote::WholeMarketSimulator quotes(market::MarketModel::Shared(market::MarketOptions{7, 20261217}),
                                     market::ClockOptions{market::kAfternoonClose, 1.0});
  // The sums stop at the trading day before the trade date, so the current day is not counted
  // twice when the boards add it.
  const int32_t last_past_day = market::PreviousTradingDay(Model().trade_date());
  // In these cases the class number equals the number of past days: class 4 holds four days, and
  // today's flow makes it the 5-day set.
  const struct {
    int32_t id;
    int32_t cls;
    int days;
  } kCases[] = {{100600519, 2, 2}, {100600519, 4, 4}, {200300750, 2, 2}, {200830799, 4, 4},
                {100600519, 1, 1}, {200300750, 9, 9}, {100600519, 19, 19}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.id) + " class " + std::to_string(c.cls));
    ASSERT_TRUE(at.count({c.id, c.cls}));
    const size_t o = at[{c.id, c.cls}];
    const std::vector<quote::MoneyFlow> days = quotes.FlowDays(c.id, last_past_day, c.days);
    ASSERT_EQ(days.size(), static_cast<size_t>(c.days));
    int64_t main_net = 0;
    // The four inflows lie at 72, 80, 88 and 96 and the four outflows at 104, 112, 120 and 128.
    // For i = 2 that means bytes 88 and 120.
    for (int i = 0; i < 4; ++i) {
      int64_t in = 0, out = 0;
      for (const quote::MoneyFlow& d : days) {
        in += d.in[i];
        out += d.out[i];
      }
      EXPECT_EQ(Int64At(bytes, o + 72 + 8 * i), in) << i;
      EXPECT_EQ(Int64At(bytes, o + 104 + 8 * i), out) << i;
      // The net figure at byte 136 takes in the first two groups; the other two are checked above
      // but left out of it.
      if (i < 2) main_net += in - out;
    }
    EXPECT_EQ(Int64At(bytes, o + 136), main_net);
  }
}

TEST(MarketFilesTest, ProgramBlockLoaderReadsTheModelsMembers) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("market_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "cache");
  const auto files = MakeWholeMarketFiles(Model());
  for (const char* name : {"sector_SecuritySample.xml", "sector_sw_relation.xml", "sh_index_sample.xml", "sz_index_sample.xml"}) {
    std::ofstream(dir / "cache" / name, std::ios::binary) << GunzipForTest(files.at(std::string(name) + ".gz"));
  }
  data_center::BlockFileData blocks;
  blocks.Init((dir / "home").wstring() + L"/", (dir / "cache").wstring() + L"/");
  ASSERT_TRUE(blocks.LoadData());
  std::vector<data_center::BlockInfo> all;
  // The call returns a count and fills the list. Comparing the count with the whole model catches
  // a block that was loaded under none of the kinds.
  EXPECT_EQ(static_cast<size_t>(blocks.GetBlks("ALL_BLOCK", all)), Model().blocks().size());
  std::vector<data_center::BlockInfo> industries;
  EXPECT_EQ(blocks.GetBlks("HYBK", industries), 30);
  // Each block under its own kind, in the model's order, with its members; a Shenwan level-1
  // industry's sub-sectors are the model's, named and in order.
  const std::pair<market::BlockKind, const char*> kKinds[] = {
      {market::BlockKind::kRegion, "DYBK"},       {market::BlockKind::kIndustry, "HYBK"},
      {market::BlockKind::kConcept, "CONCEPT"},   {market::BlockKind::kStyle, "FGBK"},
      {market::BlockKind::kSwLevel1, "SWYJHYBK"}, {market::BlockKind::kSwLevel2, "SWEJHYBK"},
  };
  for (size_t k = 0; k < std::size(kKinds); ++k) {
    SCOPED_TRACE(kKinds[k].second);
    std::vector<std::string> want, got;
    for (const market::Block& b : Model().blocks()) {
      if (b.kind == kKinds[k].first) want.push_back(Code(b.id) + " " + b.name);
    }
    std::vector<data_center::BlockInfo> listed;
    blocks.GetBlks(kKinds[k].second, listed);
    for (const data_center::BlockInfo& b : listed) got.push_back(b.code + " " + AnsiToUtf8(b.name));
    // A kind without blocks in the model would leave two empty lists, which compare equal and
    // prove nothing.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(want, got);
    // The block type is the position in kKinds plus one, so "DYBK" must give 1 and "SWEJHYBK" 6.
    // The order of the table is part of the check.
    EXPECT_EQ(static_cast<int32_t>(k + 1), blocks.GetBlockType(listed.front().code));
  }
  for (const market::Block& b : Model().blocks()) {
    std::vector<data_center::structs::StkInfo> members;
    ASSERT_EQ(static_cast<size_t>(blocks.GetStks(Code(b.id), members)), b.members.size()) << b.name;
    ASSERT_FALSE(members.empty()) << b.name;
    // The size was compared for the whole list; of the members themselves the first is compared,
    // with the market stripped from the model's id.
    EXPECT_EQ(members.front().code, Code(b.members.front()));
    // The placeholder shows what the call does to its output: for a level-1 industry it must be
    // gone from the result, and for other kinds it must still be there beside a count of 0.
    std::vector<data_center::BlockInfo> subs{{"kept", "kept"}};
    const int32_t count = blocks.GetSWSubSectors(Code(b.id), subs);
    std::vector<std::string> want, got;
    for (int sub : b.sub_sectors) {
      // Sub-sectors are stored as positions in blocks(), not as ids, and so are the industry and
      // block references of a security used further down.
      const market::Block& level2 = Model().blocks()[static_cast<size_t>(sub)];
      want.push_back(Code(level2.id) + " " + level2.name);
    }
    for (const data_center::BlockInfo& sub : subs) got.push_back(sub.code + " " + AnsiToUtf8(sub.name));
    if (b.kind == market::BlockKind::kSwLevel1) {
      EXPECT_EQ(static_cast<size_t>(count), want.size()) << b.name;
      EXPECT_EQ(want, got) << b.name;
    } else {
      EXPECT_EQ(0, count) << b.name;
      EXPECT_EQ((std::vector<std::string>{"kept kept"}), got) << b.name;
    }
  }
  for (const market::Index& i : Model().indexes()) {
    if (i.id / 100000000 > 2) continue;  // Beijing has no index-sample file
    std::vector<data_center::structs::StkInfo> members;
    // Index samples are looked up by the full id with its market, such as "100000905", unlike the
    // six-digit codes that GetStks takes.
    EXPECT_EQ(static_cast<size_t>(blocks.GetIndexStks(std::to_string(i.id), members)), i.members.size()) << i.name;
  }
  const market::Security& s = *Model().FindSecurity(100600519);
  std::string industry;
  ASSERT_TRUE(blocks.GetIndustryByCode(1, "600519", industry));
  EXPECT_EQ(AnsiToUtf8(industry), Model().blocks()[static_cast<size_t>(s.industry)].name);
  // Its blocks, the Shenwan industry and sub-sector among them, are the model's in its order.
  std::vector<data_center::BlockInfo> of_stock;
  ASSERT_TRUE(blocks.GetBlocksByCode(1, "600519", of_stock));
  std::vector<std::string> want, got;
  for (int b : s.blocks) want.push_back(Code(Model().blocks()[static_cast<size_t>(b)].id));
  for (const data_center::BlockInfo& b : of_stock) got.push_back(b.code);
  EXPECT_EQ(want, got);
  // The ordered comparison above does not tell which entry is the Shenwan sub-sector, so its
  // presence is checked by name of its code.
  EXPECT_NE(std::find(got.begin(), got.end(), Code(Model().blocks()[static_cast<size_t>(s.sw_level2)].id)), got.end());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qrvl_testing::web

namespace qrvl_testing::web {
namespace {

using Files = std::map<std::string, std::string>;

// What a later process of a test run reads is byte for byte what it would have made; an entry
// planted under the key is what is served (so the read path is the one compared); a cut entry
// is made again.
TEST(WholeMarketFilesCacheTest, ReadBackFilesAreTheMadeOnesAndACutEntryIsMadeAgain) {
  const Files made = MakeWholeMarketFiles(Model(), RunCache(std::filesystem::path()));
  // Makes sure the reference is not trivial: the value_or fallbacks below turn an unreadable entry
  // into an empty map, which must not be able to equal it.
  ASSERT_GT(made.size(), 10u);
  ScratchRunCache scratch;
  const RunCache& cache = scratch.cache();
  EXPECT_EQ(made, MakeWholeMarketFiles(Model(), cache));  // made, and stored
  ASSERT_EQ(1u, scratch.EntryFiles());
  // Decodes the stored entry directly, without the maker, to show that the call above wrote the
  // same files it returned.
  EXPECT_EQ(made, FileMapFromBytes(cache.Load(WholeMarketFilesKey(Model())).value_or("")).value_or(Files{}));
  EXPECT_EQ(made, MakeWholeMarketFiles(Model(), cache));  // read

  const Files planted = {{"SecurityInfo.dat.gz", "planted"}};
  ASSERT_TRUE(cache.Store(WholeMarketFilesKey(Model()), FileMapBytes(planted)));
  EXPECT_EQ(planted, MakeWholeMarketFiles(Model(), cache));

  const std::filesystem::path entry = cache.EntryPath(WholeMarketFilesKey(Model()));
  // Puts the real files back over the planted ones, so that the cut below damages an entry which
  // would otherwise have been served.
  ASSERT_TRUE(cache.Store(WholeMarketFilesKey(Model()), FileMapBytes(made)));
  // Takes the last 100 bytes off. The next call must notice the damage and make the files again,
  // not return a shortened set.
  std::filesystem::resize_file(entry, std::filesystem::file_size(entry) - 100);
  EXPECT_EQ(made, MakeWholeMarketFiles(Model(), cache));
  EXPECT_EQ(made, MakeWholeMarketFiles(Model(), cache));  // stored whole again
  // Equal results alone would also come from making the files on each call, so the entry itself is
  // decoded once more to show it was repaired.
  EXPECT_EQ(made, FileMapFromBytes(cache.Load(WholeMarketFilesKey(Model())).value_or("")).value_or(Files{}));

  // Another market's files are keyed apart.
  const market::MarketModel other(market::MarketOptions{8, 20261217}, RunCache(std::filesystem::path()));
  EXPECT_NE(WholeMarketFilesKey(Model()), WholeMarketFilesKey(other));
}

}  // namespace
}  // namespace qrvl_testing::web
