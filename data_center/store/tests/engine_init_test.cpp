// The engine's start on a real tree, its market table and default tables, the market-status
// updates and the quote service's hookup.
#include <gtest/gtest.h>

#include "data_center/datacenter_manager.h"
#include "data_center/store/market_store_bridge.h"
#include "data_center/store/tests/engine_fixture.h"
#include "data_center/tests/log_lines.h"

namespace {

using data_center::CPTDBEngine;
using data_center::MarketCodeInfo;
using data_center_testing::EngineTree;
using data_center_testing::LogLines;
namespace fs = std::filesystem;

// Starts an engine over a temporary tree made afresh for each test and checks what the start
// builds, what lookups then find, and how later updates change the answers. Most tests call
// InitEngine first, because the cache folders, the code tables and the first index build come from
// it. Failures are checked twice, by the return value and by the log line that names the cause,
// with market 3 serving as the market without a store. The last test works on the process-wide
// engine instead, so it has to reinstall that one before it ends.
class EngineInitTest : public EngineTree {};

// Adds the "!=" part just when the code found again through GetMarketInfo differs from the fed
// entry, so an expected text without it also proves that market and position lead back to the same
// row. SZ 000001 with one former name gives "0:0:000001|OLDPA@7".
std::string Describe(const data_center_testing::RecordingKeyboardIndex::Added& a) {
  std::string text = std::to_string(a.market) + ":" + std::to_string(a.position) + ":" + a.entry.sCode;
  if (a.resolved_code != a.entry.sCode) text += "!=" + a.resolved_code;
  for (const auto& former : a.entry.vFormerNames) text += "|" + former.sName + "@" + std::to_string(former.lValue);
  return text;
}

TEST_F(EngineInitTest, InitBuildsFoldersSyncsLoadsAndFeedsEverySearchableEntry) {
  // Two names for SH 600000 and one for SZ 000001; a short line is skipped.
  WriteGz(root_ / "cache" / "data" / "TEMP" / "security_history_name.txt.gz",
          "100600000\t20200101\tOLDPF\r\n100600000\t20210101\tOLDPF2\r\nbad\t1\r\n200000001\t7\tOLDPA\r\n");
  // The history file must be in place before this call, since the index is built once within it
  // and takes the former names along. The leading digit of the nine-digit key selects the market:
  // 100600000 lands on SH 600000 and 200000001 on SZ 000001.
  ASSERT_TRUE(InitEngine());

  for (const char* folder : {"SZ", "SH", "BLOCK"}) {
    EXPECT_TRUE(fs::exists(CacheMarket(folder) / "stkinfo2")) << folder;  // synced from home
  }
  EXPECT_TRUE(fs::is_directory(CacheBlocks()));

  // One build covers the three markets together; a build per market would clear the recorded
  // entries each time and leave just the last market's rows.
  ASSERT_EQ(1, index_->builds);
  std::vector<std::string> fed;
  // Positions number the searchable entries, not the rows of the file. 880302 stands second in the
  // BLOCK table but takes no number, so 880303 is fed as position 1 and GetMarketInfo(8, 1) must
  // return it.
  for (const auto& a : index_->added) fed.push_back(Describe(a));
  // Types 99 and 26 are not searchable; positions count within each market's list.
  EXPECT_EQ((std::vector<std::string>{"0:0:000001|OLDPA@7", "0:1:399001",
                                      "1:0:600000|OLDPF@20200101|OLDPF2@20210101", "1:1:000001",
                                      "1:2:688001", "8:0:880301", "8:1:880303"}),
            fed);

  MarketCodeInfo entry;
  // Being left out of the keyboard index does not remove a code from the store: type 99 was not
  // fed above, yet its entry and name can still be read.
  ASSERT_TRUE(engine_->GetMarketCodeInfo(0, "000002", entry));
  EXPECT_EQ("OTHER", entry.sName);
  EXPECT_TRUE(engine_->IsStockCodeExist(1, "600000"));
  EXPECT_FALSE(engine_->IsKeySearchStock(8, "880302"));
  EXPECT_TRUE(engine_->IsKeySearchStock(8, "880303"));
}

TEST_F(EngineInitTest, StartFailuresNameTheirCause) {
  {
    LogLines log;
    // Init takes the cache directory first and the home directory second. The failure is logged at
    // both levels, by CreatFileSys for the cause and by Init for the aborted start, so both lines
    // are expected.
    EXPECT_FALSE(engine_->Init(L"", Home()));
    EXPECT_TRUE(log.Contains("[CPTDBEngine::CreatFileSys] param error,sCacheDir:,sHomeDir:"));
    EXPECT_TRUE(log.Contains("[CPTDBEngine::Init] CreatFileSys fail,sCacheDir:,sHomeDir:"));
  }
  {
    LogLines log;
    EXPECT_FALSE(engine_->Init(Cache(), L""));
    EXPECT_TRUE(log.Contains("[CPTDBEngine::CreatFileSys] param error"));
  }
  {
    // A file where the cache block folder should be.
    WriteText(root_ / "cache" / "data" / "BLOCK", "x");
    // A plain file already holds the BLOCK name, so no directory can be made there. The start has
    // to stop at this point instead of running on without a block cache.
    LogLines log;
    EXPECT_FALSE(InitEngine());
    EXPECT_TRUE(log.Contains("[CPTDBEngine::CreatFileSys] market Creat Block CacheDir fail"));
  }
  // None of the three failed starts may get as far as the index build, or the keyboard search
  // would be fed from a half-prepared engine.
  EXPECT_EQ(0, index_->builds);
}

TEST_F(EngineInitTest, DirectoriesKeepTheirSeparatorOrGainOne) {
  for (const std::wstring& suffix : {std::wstring(), std::wstring(L"/"), std::wstring(L"\\")}) {
    // CreatFileSys is called directly and three times on one engine, so it must also succeed when
    // the folders exist from the round before.
    ASSERT_TRUE(engine_->CreatFileSys(Cache() + suffix, Home() + suffix));
    // An ending separator of either kind is kept as given, and a bare path gains a slash. Without
    // that, the folder names appended later would run into the last part of the path.
    const std::wstring expected = suffix.empty() ? Cache() + L"/" : Cache() + suffix;
    EXPECT_EQ(expected, engine_->CacheDir());
  }
}

TEST_F(EngineInitTest, MarketThreeHasDefaultsButNoStore) {
  ASSERT_TRUE(InitEngine());
  LogLines log;
  MarketCodeInfo entry;
  EXPECT_FALSE(engine_->GetMarketCodeInfo(3, "000001", entry));
  EXPECT_TRUE(log.Contains("[CPTDBEngine::GetMarketCodeInfo] fail,market:3"));
  EXPECT_FALSE(engine_->HasMarket(3));

  std::map<int16_t, std::vector<data_center::TradePeriod>> periods;
  engine_->GetTradePeriods(periods);
  // Market 3 is listed here although HasMarket(3) is false: the default periods come from a table
  // of their own, not from the stores. Code that walks these keys can't assume a store behind each
  // of them.
  ASSERT_EQ((std::vector<int16_t>{0, 1, 3, 8}), [&] {
    std::vector<int16_t> keys;
    for (const auto& p : periods) keys.push_back(p.first);
    return keys;
  }());
  for (const auto& [market, list] : periods) {
    ASSERT_EQ(2u, list.size()) << market;
    EXPECT_EQ(570, list[0].iBegin);
    EXPECT_EQ(690, list[0].iEnd);
    EXPECT_EQ(780, list[1].iBegin);
    EXPECT_EQ(900, list[1].iEnd);
  }
  // A later answer replaces only the markets it lists.
  engine_->UpdateTradePeriod({{1, {{3, 555, 666}}}});
  // The same map is passed again with its earlier content. Market 1 must come back with the one
  // new period, not with three, so its list is replaced as a whole, while market 0 keeps its two
  // defaults.
  engine_->GetTradePeriods(periods);
  EXPECT_EQ(1u, periods[1].size());
  EXPECT_EQ(555, periods[1][0].iBegin);
  EXPECT_EQ(2u, periods[0].size());

  std::map<int16_t, std::string> names;
  engine_->GetMarketNames(names);
  // Names come from the stores, in contrast to the periods above, so market 3 is absent here.
  EXPECT_EQ((std::map<int16_t, std::string>{{0, "SZ"}, {1, "SH"}, {8, "BLOCK"}}), names);
}

TEST_F(EngineInitTest, MarketStatusUpdatesAndLoggedTables) {
  ASSERT_TRUE(InitEngine());
  // The market is printed once and its type rows follow it. Market 8 has no row at the start,
  // which is why the third case can show one being added at the end.
  const std::string defaults =
      "market:0,type:0,status:1, type:2,status:1, market:1,type:1,status:1, type:2,status:1, "
      "market:3,type:2,status:1, type:3,status:1, ";
  struct Case {
    const char* what;
    int16_t market;
    std::vector<std::pair<int32_t, int32_t>> list;
    std::vector<std::string> lines;  // expected in the log
    int32_t sz_status;               // GetMarketStatus(0, "000001") afterwards
    int32_t sector_status;           // GetMarketStatus(8, "880301") afterwards (closed until reported)
  };
  // The cases build on each other and their order matters: the status 5 given to market 8 in the
  // third is still expected in the fourth. The fourth also shows that a type listed twice, 5 then
  // 3, leaves a single row with 3 and does not touch the type 2 row beside it.
  const Case cases[] = {
      {"market 3 refused", 3, {{3, 5}}, {"[CPTDBEngine::UpdateMarketStatus] fail,market:3"}, 1, 1},
      {"empty list", 1, {}, {"[CPTDBEngine::UpdateMarketStatus] vTypeStatus is empty!"}, 1, 1},
      {"market 8 gets a row", 8, {{2, 5}},
       {"[CPTDBEngine::UpdateMarketStatus] old," + defaults,
        "[CPTDBEngine::UpdateMarketStatus]  vMarketStatus from server:market:8, type:2,status:5, ",
        "[CPTDBEngine::UpdateMarketStatus] new," + defaults + "market:8,type:2,status:5, "},
       1, 5},
      {"the later of one type wins", 0, {{0, 5}, {0, 3}},
       {"[CPTDBEngine::UpdateMarketStatus]  vMarketStatus from server:market:0, type:0,status:5, type:0,status:3, ",
        "[CPTDBEngine::UpdateMarketStatus] new,market:0,type:0,status:3, type:2,status:1, market:1,"},
       3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogLines log;
    engine_->UpdateMarketStatus(c.market, c.list);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
    // Reset before each lookup so that a call returning true without writing a status would be
    // noticed. The lookup goes from code to status type to row: 000001 is security type 7, which
    // reads the type 0 row of market 0, and 880301 is type 22, which reads the type 2 row of
    // market 8.
    int32_t status = -1;
    EXPECT_TRUE(engine_->GetMarketStatus(0, "000001", status));
    EXPECT_EQ(c.sz_status, status);
    status = -1;
    EXPECT_TRUE(engine_->GetMarketStatus(8, "880301", status));
    EXPECT_EQ(c.sector_status, status);
  }
}

TEST_F(EngineInitTest, StatusTypeBySecurityType) {
  ASSERT_TRUE(InitEngine());
  // The answer path carries B shares, which the cache files leave out.
  auto entry = [](const char* code, int16_t type) {
    MarketCodeInfo e;
    e.sCode = code;
    e.shtType = type;
    return e;
  };
  // The second argument 1 marks a full table, which replaces the rows loaded at the start. The
  // BLOCK table is not updated here, so the market 8 cases below still rely on the file from the
  // tree.
  engine_->UpdateMarketCodes(1, 1, "C1", {entry("600000", 2), entry("000001", 1), entry("900901", 3),
                                          entry("688001", 70)});
  engine_->UpdateMarketCodes(0, 1, "C0", {entry("000001", 7), entry("399001", 6), entry("200002", 8),
                                          entry("000002", 99)});
  // One build from InitEngine and one from each of the two full tables make three.
  EXPECT_EQ(3, index_->builds);  // each full table rebuilds the index
  // With 0 as the second argument the empty list must not be taken for an empty table: the market
  // 1 codes looked up below have to survive this call.
  engine_->UpdateMarketCodes(1, 0, "C2", {});  // a check code alone
  EXPECT_EQ(3, index_->builds);
  struct Case {
    int16_t market;
    const char* code;
    int32_t type;  // -1: fails
    const char* line;
  };
  // The status type is derived from the security type and is a different number: 2 and 3 give 1, 7
  // and 8 give 0, and 1, 6 and 22 give 2. Other types such as 26, 70 and 99 are refused with a log
  // line, even though their codes are in the table.
  const Case cases[] = {
      {1, "600000", 1, nullptr},  // Shanghai A share (type 2)
      {1, "900901", 1, nullptr},  // type 3
      {1, "000001", 2, nullptr},  // Shanghai index
      {0, "000001", 0, nullptr},  // Shenzhen A share (type 7)
      {0, "200002", 0, nullptr},  // type 8
      {0, "399001", 2, nullptr},  // Shenzhen index
      {8, "880301", 2, nullptr},  // industry sector (22)
      {1, "688001", -1, "[CPTDBEngine::GetMarketStatus] Unkonw stock type,market:1,code:688001,shtType:70"},
      {0, "000002", -1, "[CPTDBEngine::GetMarketStatus] Unkonw stock type,market:0,code:000002,shtType:99"},
      {8, "880302", -1, "Unkonw stock type,market:8,code:880302,shtType:26"},
      {3, "600000", -1, "[CPTDBEngine::GetMarketStatus] fail,market:3"},
      {1, "", -1, "[CPTDBEngine::GetMarketStatus] fail,code is null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + ":" + c.code);
    LogLines log;
    int32_t type = -1;
    EXPECT_EQ(c.type != -1, engine_->GetMarketStatusType(c.market, c.code, type));
    // For the failing rows this also checks that the output keeps the -1 it was given.
    EXPECT_EQ(c.type, type);
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    }
  }
}

TEST_F(EngineInitTest, MarketStatusOfACodeOutsideTheTableIsAQuietMiss) {
  ASSERT_TRUE(InitEngine());
  // A full table with a single row, so every other Shanghai code is gone afterwards and 000300 is
  // a true miss.
  engine_->UpdateMarketCodes(1, 1, "C1", {[] {
                               MarketCodeInfo e;
                               e.sCode = "688001";
                               e.shtType = 70;
                               return e;
                             }()});
  struct Case {
    int16_t market;
    const char* code;
    std::vector<std::string> errors;  // every ERROR line the lookup writes
  };
  const Case cases[] = {
      // An index the downloaded table lacks, asked for with every pushed quote.
      {1, "000300", {}},
      {0, "399006", {}},
      {1, "688001",
       {"[CPTDBEngine::GetMarketStatus] Unkonw stock type,market:1,code:688001,shtType:70",
        "[CPTDBEngine::GetMarketStatus] GetMarketStatusType fail"}},
      {3, "600000", {"[CPTDBEngine::GetMarketStatus] fail,market:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + ":" + c.code);
    LogLines log;
    // An arbitrary mark: each lookup here fails and must leave the caller's value alone.
    int32_t status = 42;
    EXPECT_FALSE(engine_->GetMarketStatus(c.market, c.code, status));
    EXPECT_EQ(42, status);
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines()) {
      const size_t at = line.find("ERROR client ");
      // The marker is 13 characters long, so what remains is the bare message. The lists are then
      // compared whole, which makes one extra ERROR line a failure; a check for contained text
      // would not notice it.
      if (at != std::string::npos) errors.push_back(line.substr(at + 13));
    }
    EXPECT_EQ(c.errors, errors);
  }
}

TEST_F(EngineInitTest, KeyboardHitsAndNameLookups) {
  ASSERT_TRUE(InitEngine());
  ASSERT_NE(nullptr, engine_->GetMarketInfo(1, 2));
  EXPECT_EQ("688001", engine_->GetMarketInfo(1, 2)->sCode);
  // Shanghai has three searchable entries at positions 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(nullptr, engine_->GetMarketInfo(1, 3));  // the list's size
  // This value has its top bit set. Read as a signed 32-bit number it is negative and would pass a
  // check against the upper bound alone.
  EXPECT_EQ(nullptr, engine_->GetMarketInfo(1, 0x80000000u));
  {
    LogLines log;
    EXPECT_EQ(nullptr, engine_->GetMarketInfo(3, 0));
    EXPECT_TRUE(log.Contains("[CPTDBEngine::GetMarketInfo] fail,market:3"));
  }

  // Names the import added are attached by the next build.
  engine_->AddFormerNames(100000001, {{5, "OLDIDX", 0}});
  // The key 100000001 used above stands for market 1 and code 000001. Init made the first build,
  // so this one is the second.
  ASSERT_TRUE(engine_->BuildKeyboardIndex());
  ASSERT_EQ(2, index_->builds);
  ASSERT_EQ(1u, engine_->GetMarketInfo(1, 1)->vFormerNames.size());
  EXPECT_EQ("OLDIDX", engine_->GetMarketInfo(1, 1)->vFormerNames[0].sName);
  // The recorder clears its list when a build begins, so index 3 counts within the second build:
  // two SZ entries, then SH 600000, then this one.
  EXPECT_EQ("1:1:000001|OLDIDX@5", Describe(index_->added[3]));

  std::string name = "kept";
  // True does not mean that the code was found. An unknown code in a known market leaves the name
  // as it was, so a caller has to preset it to tell the two apart; an empty code returns false.
  EXPECT_TRUE(engine_->GetMarketCodeInfo(1, "123456", name));
  EXPECT_EQ("kept", name);
  EXPECT_TRUE(engine_->GetMarketCodeInfo(1, "600000", name));
  EXPECT_EQ("PFYH", name);
  LogLines log;
  EXPECT_FALSE(engine_->GetMarketCodeInfo(1, "", name));
  EXPECT_TRUE(log.Contains("[CPTDBEngine::GetMarketCodeInfo] fail,code is NULL"));
}

TEST_F(EngineInitTest, ListBuildersCollectByTypeAndMarket) {
  ASSERT_TRUE(InitEngine());
  auto codes = [](const std::vector<data_center::StkNameInfo>& list) {
    std::vector<std::string> out;
    for (const auto& row : list) out.push_back(std::to_string(row.shtMarket) + ":" + row.sCode + ":" + row.sName);
    return out;
  };
  std::vector<data_center::StkNameInfo> out;
  EXPECT_FALSE(engine_->GetStockUpInfoByType({}, {2}, out));
  EXPECT_FALSE(engine_->GetStockUpInfoByType({1}, {}, out));
  // The rows follow the order of the markets asked for, not that of the types: going by type, 7
  // would have put 0:000001 first.
  ASSERT_TRUE(engine_->GetStockUpInfoByType({1, 3, 0}, {7, 2}, out));  // market 3 skipped
  EXPECT_EQ((std::vector<std::string>{"1:600000:PFYH", "0:000001:PAYH"}), codes(out));
  out.clear();
  // Here the order of the types decides, so 27 comes before 22 although 880301 precedes 880303 in
  // the table.
  ASSERT_TRUE(engine_->GetStockUpInfoByTypeAll({27, 22}, out));
  EXPECT_EQ((std::vector<std::string>{"8:880303:SW1", "8:880301:IND"}), codes(out));
  out.clear();
  EXPECT_FALSE(engine_->GetMarketStocks({}, out));
  std::vector<data_center::structs::StkInfo> keyed(1);
  EXPECT_FALSE(engine_->GetKeyedStocks("AH", keyed));
  EXPECT_EQ(1u, keyed.size());  // untouched
  engine_->SetKeyedStocks("AH", {{1, "600000"}, {0, "000001"}});
  ASSERT_TRUE(engine_->GetKeyedStocks("AH", keyed));
  // Two rows, not three: a successful call replaces the row the caller had put in.
  EXPECT_EQ(2u, keyed.size());
  ASSERT_TRUE(engine_->GetMarketStocks({8}, out));
  EXPECT_EQ((std::vector<std::string>{"8:880301:IND", "8:880302:IDXSEC", "8:880303:SW1"}), codes(out));
}

TEST_F(EngineInitTest, StoresWriteWholeCacheFilesAndReportFailures) {
  ASSERT_TRUE(InitEngine());
  using Store = bool (CPTDBEngine::*)(int16_t, const std::vector<uint8_t>&);
  struct Case {
    const char* name;
    Store store;
    const char* file;
  };
  const Case cases[] = {
      {"StoreBaseInfo", &CPTDBEngine::StoreBaseInfo, "baseinfo"},
      {"StoreCWInfo", &CPTDBEngine::StoreCWInfo, "caiwu"},
      {"StoreQXInfo", &CPTDBEngine::StoreQXInfo, "chuquanfactor"},
      {"StoreMFlowInfo", &CPTDBEngine::StoreMFlowInfo, "mflow"},
      {"StoreMFlowInfoEx", &CPTDBEngine::StoreMFlowInfoEx, "mflowex"},
      {"StoreHisMFlowInfo", &CPTDBEngine::StoreHisMFlowInfo, "hismflow"},
      {"StoreTodayMFlowInfo", &CPTDBEngine::StoreTodayMFlowInfo, "todaymflow"},
  };
  const std::vector<uint8_t> payload = {1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (CacheMarket("SH") / c.file).string();
    // The inner parentheses are needed because a call binds tighter than ->*. One loop can thus
    // run every store method against the file name it must write.
    EXPECT_TRUE((engine_.get()->*c.store)(1, payload));
    std::vector<uint8_t> read;
    ASSERT_TRUE(data_center::CMarket::ReadFileData(path, read));
    EXPECT_EQ(payload, read);

    const std::string line = std::string("[CPTDBEngine::") + c.name + "] fail,market:";
    {
      LogLines log;
      EXPECT_FALSE((engine_.get()->*c.store)(3, payload));
      EXPECT_TRUE(log.Contains(line + "3"));
    }
    // A file that cannot be written is a failure, not a store.
    fs::remove(path);
    // A folder under the file's own name makes the write fail, and the child inside keeps it from
    // being removed like an empty directory.
    fs::create_directories(fs::path(path) / "blocked");
    LogLines log;
    EXPECT_FALSE((engine_.get()->*c.store)(1, payload));
    EXPECT_TRUE(log.Contains(line + "1"));
  }

  const std::string codes = (CacheMarket("SZ") / "stkinfo2").string();
  fs::remove(codes);
  // The 0 in the middle means that no table comes with the check code, so the call succeeds
  // without writing the payload. The synced copy was deleted first, otherwise the file's absence
  // could not be checked.
  EXPECT_TRUE(engine_->StoreMarketCodes({0, 0, "CHK0"}, payload));  // the check code only
  EXPECT_FALSE(fs::exists(codes));
  EXPECT_TRUE(engine_->StoreMarketCodes({0, 1, "CHK1"}, payload));
  std::vector<uint8_t> read;
  ASSERT_TRUE(data_center::CMarket::ReadFileData(codes, read));
  EXPECT_EQ(payload, read);
  fs::remove(codes);
  fs::create_directories(fs::path(codes) / "blocked");
  LogLines log;
  EXPECT_FALSE(engine_->StoreMarketCodes({0, 1, "CHK2"}, payload));
  EXPECT_TRUE(log.Contains("[CPTDBEngine::StoreMarketCodes] fail,market:0"));
  EXPECT_FALSE(engine_->StoreMarketCodes({3, 1, "CHK"}, payload));
  EXPECT_TRUE(log.Contains("[CPTDBEngine::StoreMarketCodes] fail,market:3"));
}

TEST_F(EngineInitTest, TheQuoteServiceReachesTheProcessEngine) {
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  data_center::MarketStore* store = data_center::DataCenterManager::GetInstance()->market_store();
  ASSERT_NE(nullptr, store);
  // The markets exist from construction on; no Init has run on this store within the test.
  EXPECT_TRUE(store->HasMarket(8));
  EXPECT_FALSE(store->HasMarket(3));
  // The manager passes the installation root first; the cache folders must land in the cache.
  ASSERT_TRUE(store->Init(Home(), Cache()));
  EXPECT_TRUE(fs::is_directory(CacheMarket("SH")));
  EXPECT_TRUE(store->IsStockCodeExist(1, "600000"));
  EXPECT_FALSE(store->IsStockCodeExist(1, "600001"));
  EXPECT_TRUE(store->Reload({}));
  // This engine outlives the test while its tree is deleted, so the loaded codes must be dropped
  // for later tests.
  engine->ResetForTesting();
  EXPECT_FALSE(store->IsStockCodeExist(1, "600000"));

  // An engine going away uninstalls itself only when it is the installed one.
  {
    // While installed, this engine is reachable through the manager by a plain pointer. Its
    // destructor has to clear that pointer, which would otherwise dangle once the block ends.
    CPTDBEngine local;
    data_center::InstallMarketStore(&local);
    EXPECT_TRUE(data_center::DataCenterManager::GetInstance()->market_store()->HasMarket(1));
  }
  EXPECT_EQ(nullptr, data_center::DataCenterManager::GetInstance()->market_store());
  // Puts the process engine back, both for later users and for the next check: an engine that was
  // not installed must leave the pointer alone when it is destroyed.
  data_center::InstallMarketStore(engine);
  { CPTDBEngine other; }
  EXPECT_NE(nullptr, data_center::DataCenterManager::GetInstance()->market_store());
}

}  // namespace
