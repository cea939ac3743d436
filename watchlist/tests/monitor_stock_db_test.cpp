// The monitored-stock store on a real SQLite file in the fixture's work folder: the answers of
// add and delete, what survives a restart, refusals that leave file and list as they were, and
// the account folders.
#include "watchlist/monitor_stock_db.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"

namespace {

namespace fs = std::filesystem;

class MonitorStockDbTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    auto entry = [](const std::string& code, int16_t type) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = "name";
      info.shtType = type;
      return info;
    };
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "", {entry("600000", 2), entry("600519", 2), entry("600001", 50)});
    store->UpdateMarketCodes(0, 1, "", {entry("000001", 7), entry("000002", 7)});
  }
  // A store aimed at |account|'s file, opened and loaded as the controller does it.
  static void Open(CMonitorStockDBObject& db, const std::wstring& account = L"alice") {
    ASSERT_TRUE(db.InitUserDir(account));
    db.InitMonitorStockDB();
    db.LoadMonitorStock();
  }
  static std::vector<std::wstring> Listed(const CMonitorStockDBObject& db) {
    std::vector<MonitorStockItem> items;
    db.GetMonitorStockList(items);
    std::vector<std::wstring> out;
    for (const MonitorStockItem& item : items) {
      EXPECT_EQ(0, item.rowNumber);
      out.push_back(std::to_wstring(item.market) + L":" + item.code);
    }
    return out;
  }
  // The rows of the file, read past the store.
  static int64_t FileRows(const CMonitorStockDBObject& db) {
    fc::SQLite3DB raw;
    EXPECT_TRUE(raw.open(WideToUtf8(db.db_path()), true));
    return raw.execScalar("select count(*) from monitor_stock;", -1);
  }
  static void Sql(const CMonitorStockDBObject& db, const std::string& sql) {
    fc::SQLite3DB raw;
    ASSERT_TRUE(raw.open(WideToUtf8(db.db_path())));
    ASSERT_GE(raw.execDML(sql), 0) << raw.lastError().errorMessage();
  }
};

TEST_F(MonitorStockDbTest, AddAnswersAndTheStoredOrderAfterARestart) {
  CMonitorStockDBObject db;
  Open(db);
  const struct {
    int16_t market;
    const wchar_t* code;
    int answer;
  } adds[] = {
      {1, L"600519", 0}, {0, L"000001", 0}, {1, L"600519", 1},  // already stored
      {0, L"600519", 3},                                      // not in that market
      {1, L"600001", 3},                                      // listed, but not a searchable type
      {1, L"", 3},       {1, L"600000", 0},
  };
  for (const auto& a : adds) EXPECT_EQ(a.answer, db.AddMonitorStock(a.market, a.code, L"alice")) << a.market << ":" << WideToUtf8(a.code);
  const std::vector<std::wstring> want = {L"1:600519", L"0:000001", L"1:600000"};
  EXPECT_EQ(want, Listed(db));
  EXPECT_EQ(3, FileRows(db));

  CMonitorStockDBObject restarted;
  Open(restarted);
  EXPECT_EQ(want, Listed(restarted));
  EXPECT_NE(0, restarted.IsMonitorStock(0, L"000001", L"alice"));
  EXPECT_EQ(0, restarted.IsMonitorStock(1, L"000001", L"alice"));
}

TEST_F(MonitorStockDbTest, DeleteAnswersAndAFailedDeleteLeavesFileAndListAsTheyWere) {
  CMonitorStockDBObject db;
  Open(db);
  ASSERT_EQ(0, db.AddMonitorStock(1, L"600519", L"alice"));
  ASSERT_EQ(0, db.AddMonitorStock(0, L"000002", L"alice"));
  ASSERT_EQ(0, db.AddMonitorStock(1, L"600000", L"alice"));
  EXPECT_EQ(0, db.DelMonitorStock(0, L"000002", L"alice"));
  EXPECT_EQ(1, db.DelMonitorStock(0, L"000002", L"alice"));
  EXPECT_EQ(1, db.DelMonitorStock(1, L"000002", L"alice"));
  EXPECT_EQ((std::vector<std::wstring>{L"1:600519", L"1:600000"}), Listed(db));

  // The file refuses every delete from now on: the store answers 2 and keeps both.
  Sql(db, "create trigger refuse before delete on monitor_stock begin select raise(abort, 'refused'); end;");
  EXPECT_EQ(2, db.DelMonitorStock(1, L"600519", L"alice"));
  EXPECT_EQ((std::vector<std::wstring>{L"1:600519", L"1:600000"}), Listed(db));
  EXPECT_EQ(2, FileRows(db));
  // The refused change left no transaction open: the next change goes through.
  EXPECT_EQ(0, db.AddMonitorStock(0, L"000001", L"alice"));
  CMonitorStockDBObject restarted;
  Open(restarted);
  EXPECT_EQ((std::vector<std::wstring>{L"1:600519", L"1:600000", L"0:000001"}), Listed(restarted));
}

TEST_F(MonitorStockDbTest, AReadOnlyFileRefusesChanges) {
  std::wstring path;
  {
    CMonitorStockDBObject db;
    Open(db);
    ASSERT_EQ(0, db.AddMonitorStock(1, L"600519", L"alice"));
    path = db.db_path();
  }
  ASSERT_EQ(0, ::chmod(WideToUtf8(path).c_str(), 0444));
  CMonitorStockDBObject db;
  Open(db);
  EXPECT_EQ(2, db.AddMonitorStock(1, L"600000", L"alice"));
  EXPECT_EQ(2, db.DelMonitorStock(1, L"600519", L"alice"));
  EXPECT_EQ(std::vector<std::wstring>{L"1:600519"}, Listed(db));
  EXPECT_EQ(1, FileRows(db));
  ::chmod(WideToUtf8(path).c_str(), 0644);
}

TEST_F(MonitorStockDbTest, CodesTheCodeTableLacksAreNotListed) {
  CMonitorStockDBObject db;
  Open(db);
  ASSERT_EQ(0, db.AddMonitorStock(0, L"000001", L"alice"));
  // A code that has since left the code table, and a market that has none.
  Sql(db, "insert into monitor_stock (market, code) values (1, '688999'), (5, '00700');");
  db.LoadMonitorStock();
  EXPECT_EQ(std::vector<std::wstring>{L"0:000001"}, Listed(db));
  EXPECT_EQ(0, db.IsMonitorStock(1, L"688999", L"alice"));
}

// Every account name gets a folder of its own directly inside the work folder; ordinary names
// keep their folder.
TEST_F(MonitorStockDbTest, AccountNamesMakeFoldersInsideTheWorkFolder) {
  const fs::path work = fs::u8path(WideToUtf8(UserDataMgr::GetInstance().GetWorkDir())).lexically_normal();
  const struct {
    const wchar_t* name;
    const wchar_t* folder;  // null: any name of its own
  } cases[] = {{L"张三", L"张三"}, {L"13800001111", L"13800001111"}, {L"a/b", nullptr}, {L"..", nullptr},
               {L".", nullptr},     {L"", nullptr},                   {L"a\nb", nullptr}, {L"../../x", nullptr},
               {L"a%2Fb", nullptr}};
  std::set<fs::path> folders;
  for (const auto& c : cases) {
    CMonitorStockDBObject db;
    ASSERT_TRUE(db.InitUserDir(c.name)) << WideToUtf8(c.name);
    const fs::path file = fs::u8path(WideToUtf8(db.db_path()));
    const fs::path folder = file.parent_path().lexically_normal();
    EXPECT_EQ(work, folder.parent_path().lexically_normal() / "") << WideToUtf8(c.name) << " -> " << folder;
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_TRUE(folders.insert(folder).second) << WideToUtf8(c.name) << " shares " << folder;
    if (c.folder) {
      EXPECT_EQ(WideToUtf8(c.folder), folder.filename().u8string());
    }
    EXPECT_EQ("monitorstockinfo.dat", file.filename().u8string());
  }
}

}  // namespace
