// The search history on a real SQLite file: the table's rows, the recent list built from it,
// the times kept as epoch milliseconds, and what a bad file does.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/keyboard_search/search_record_db.h"
#include "shell/keyboard_search/search_record_model.h"
#include "shell/keyboard_search/tests/search_fixture.h"
#include "data_center/tests/log_lines.h"
#include "platform/formulacore/sqlite3/sqlite3_db.h"

namespace kbsearch_testing {
namespace {

int64_t g_now_ms = 0;
// Each save takes the next millisecond, so no two picks tie.
int64_t TestNow() { return g_now_ms++; }

// Epoch milliseconds of a local-free calendar: day d at h:00 (the store keeps whatever the
// clock gives; only the order matters).
constexpr int64_t kDay = 86400000;
int64_t At(int day, int hour) { return int64_t{1766016000000} + day * kDay + hour * 3600000LL; }

class SearchRecordTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    SetSearchRecordClockForTesting(&TestNow);
    g_now_ms = At(0, 9);
    std::vector<Listing> listings;
    for (int i = 1; i <= 12; ++i) {
      wchar_t code[8];
      swprintf(code, 8, L"6000%02d", i);
      listings.push_back({1, code, 2, L"浦发银行" + std::to_wstring(i)});
    }
    listings.push_back({8, L"880301", 22, L"石油化工"});
    Feed(listings);
  }
  void TearDown() override {
    SetSearchRecordClockForTesting(nullptr);
    SearchFixture::TearDown();
  }

  SearchRecordModel::Env Env() {
    SearchRecordModel::Env env;
    env.db_path = db_path();
    env.user = [this] { return user_; };
    env.engine = engine_.get();
    return env;
  }
  static SearchResultItem Share(int i) {
    wchar_t code[8];
    swprintf(code, 8, L"6000%02d", i);
    return MakeItem(L"沪A", 1, code, L"浦发银行" + std::to_wstring(i));
  }
  static std::vector<std::wstring> Codes(const SearchRecordModel& model) {
    std::vector<SearchResultItem> rows;
    model.GetRecords(rows);
    std::vector<std::wstring> codes;
    for (const SearchResultItem& r : rows) codes.push_back(r.code);
    return codes;
  }
  int64_t TableRows(const std::string& where = "1") {
    fc::SQLite3DB db;
    EXPECT_TRUE(db.open(WideToUtf8(db_path())));
    return db.execScalar("select count(*) from searchrecord where " + where + ";", -1);
  }

  std::wstring user_ = L"alice";
};

TEST_F(SearchRecordTest, APickTwiceKeepsOneRowAndAnEleventhLeavesOnlyTheList) {
  SearchRecordModel model(Env());
  EXPECT_EQ(0, TableRows()) << "the constructor made the table";
  model.AddRecord(Share(1), true);
  model.AddRecord(Share(2), true);
  g_now_ms = At(0, 10);
  model.AddRecord(Share(1), true);
  EXPECT_EQ((std::vector<std::wstring>{L"600001", L"600002"}), Codes(model));
  EXPECT_EQ(2, TableRows());
  EXPECT_EQ(1, TableRows("code='600001' and timestamp=" + std::to_string(At(0, 10)))) << "renewed";

  for (int i = 3; i <= 11; ++i) {
    g_now_ms = At(0, 10) + i;
    model.AddRecord(Share(i), true);
  }
  std::vector<std::wstring> codes = Codes(model);
  ASSERT_EQ(10u, codes.size());
  EXPECT_EQ(L"600011", codes.front());
  EXPECT_EQ(L"600001", codes.back()) << "600002, the oldest in the list, left it";
  EXPECT_EQ(11, TableRows()) << "the table keeps every pick";

  // The same code and name under another market renews the stored row.
  model.AddRecord(MakeItem(L"深A", 0, L"600005", L"浦发银行5"), true);
  EXPECT_EQ(11, TableRows());

  SearchRecordModel reloaded(Env());
  reloaded.Reload();
  codes = Codes(reloaded);
  ASSERT_EQ(10u, codes.size());
  EXPECT_EQ(L"600005", codes.front());
  EXPECT_EQ(L"600011", codes[1]);
  EXPECT_EQ(L"600001", codes.back()) << "600002 is the 11th newest row";
}

TEST_F(SearchRecordTest, UserChangeAndDelistedCodes) {
  SearchRecordModel model(Env());
  model.AddRecord(Share(1), true);
  model.AddRecord(Share(2), true);
  user_ = L"bob";
  model.AddRecord(Share(3), true);
  model.AddRecord(MakeItem(L"沪A", 1, L"609999", L"退市"), true);  // not in any code table
  model.Reload();
  EXPECT_EQ((std::vector<std::wstring>{L"600003"}), Codes(model));
  EXPECT_EQ(1, TableRows("code='609999'")) << "skipped, not deleted";
  user_ = L"alice";
  model.Reload();
  EXPECT_EQ((std::vector<std::wstring>{L"600002", L"600001"}), Codes(model));

  // A block row gets its kind; the same code of another market is another row.
  model.AddRecord(MakeItem(L"板块", 8, L"880301", L"石油化工"), false);
  std::vector<SearchResultItem> rows;
  model.GetRecords(rows);
  EXPECT_EQ(L"未知", rows[0].blockKind) << "no block files loaded here";
  EXPECT_TRUE(rows[1].blockKind.empty());
}

TEST_F(SearchRecordTest, EpochMillisecondsOrderAcrossDaysAndReadBackWhole) {
  SearchRecordModel model(Env());
  g_now_ms = At(-1, 23);
  model.AddRecord(Share(1), true);
  g_now_ms = At(0, 9);
  model.AddRecord(Share(2), true);
  // A row from a writer that stored the time of day: older than anything stored since.
  {
    fc::SQLite3DB db;
    ASSERT_TRUE(db.open(WideToUtf8(db_path())));
    ASSERT_EQ(1, db.execDML("insert into searchrecord values ('沪A',1,'600003','x','alice'," +
                            std::to_string(23 * 3600000) + ");"));
  }
  std::vector<SearchHistoryEntry> history;
  ASSERT_TRUE(LoadSearchHistory(db_path(), L"alice", *engine_, history));
  ASSERT_EQ(3u, history.size());
  EXPECT_EQ(L"600002", history[0].code) << "today 09:00 before yesterday 23:00";
  EXPECT_EQ(At(0, 9), history[0].timestamp) << "64 bits, read back whole";
  EXPECT_EQ(L"600001", history[1].code);
  EXPECT_EQ(L"600003", history[2].code);

  // GBK in the file, the same wide text back.
  EXPECT_EQ(L"浦发银行2", history[0].name);
  EXPECT_EQ(1, TableRows("hex(name)='C6D6B7A2D2F8D0D032'"));
  std::vector<SearchResultItem> rows;
  ASSERT_TRUE(LoadSearchRecords(db_path(), L"alice", *engine_, rows));
  EXPECT_EQ(L"沪A", rows[0].typeText);
}

TEST_F(SearchRecordTest, CorruptOrLockedFileLogsAndLeavesTheList) {
  data_center_testing::LogLines log;
  SearchRecordModel model(Env());
  model.AddRecord(Share(1), true);
  model.AddRecord(Share(2), false);
  const std::vector<std::wstring> before = Codes(model);

  {
    fc::SQLite3DB locker;
    ASSERT_TRUE(locker.open(WideToUtf8(db_path())));
    ASSERT_EQ(0, locker.execDML("begin exclusive transaction;"));
    model.Reload();
    EXPECT_EQ(before, Codes(model));
    EXPECT_FALSE(SaveSearchRecord(db_path(), L"alice", Share(3), At(0, 11)));
    locker.execDML("rollback transaction;");
  }
  EXPECT_EQ(2, log.Count("5 : database is locked! ["));
  EXPECT_EQ(0, TableRows("code='600003'"));

  {
    std::ofstream garbage(WideToUtf8(db_path()), std::ios::binary | std::ios::trunc);
    garbage << std::string(2048, 'Q');
  }
  model.Reload();
  EXPECT_EQ(before, Codes(model));
  EXPECT_TRUE(log.Contains("26 : file is not a database! ["));
  // A pick still goes to the front of the list when it cannot be saved.
  model.AddRecord(Share(4), true);
  EXPECT_EQ(L"600004", Codes(model).front());
  EXPECT_FALSE(InitSearchRecordDB(db_path()));
}

}  // namespace
}  // namespace kbsearch_testing
