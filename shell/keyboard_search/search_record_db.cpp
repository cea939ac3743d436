/*
 * Stores the securities a user picked in the keyboard search in an SQLite table and reads them
 * back. Each call opens its own connection, and text goes in and comes out through the ANSI code
 * page. Both loaders share one row reader that drops codes the engine no longer lists, while a
 * save either renews a stored pick or inserts a new one. A committed save moves a process-wide
 * generation number on, by which holders of loaded rows can tell that they are out of date.
 */
#include "shell/keyboard_search/search_record_db.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "shell/keyboard_search/search_record_statements.h"
#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/formulacore/sqlite3/sqlite3_db.h"
#include "platform/singletons/singleton_resets.h"
#include "src/logmgr/fw_log.h"

namespace {

std::mutex g_path_mutex;
std::wstring g_db_path;
// Counts the saves committed by this process; writes by another process do not move it.
std::atomic<uint64_t> g_generation{0};
std::atomic<int64_t (*)()> g_clock{nullptr};

// Only the path is forgotten, so the next GetSearchRecordDBPath works it out again from the
// application data directory; the generation and the clock keep their values.
QRVL_SINGLETON_RESET("SearchRecordDBPath", platform::ResetLayer::kApplication, [] {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  g_db_path.clear();
});

// The error a store call gives up on, filed under the line that met it.
void LogDbError(const fc::SQLite3Exception& error, int line) {
  fw::log::LogError("%d : %s! [%s:%d]\r\n", error.errorCode(), error.errorMessage(), __FILE__, line);
}

bool OpenDb(fc::SQLite3DB& db, const std::wstring& db_path) {
  // A failure is logged here, under this line for every caller, so callers just return false.
  if (db.open(WideToUtf8(db_path))) return true;
  LogDbError(db.lastError(), __LINE__);
  return false;
}

}  // namespace

// Numbers outside 1 to 6, zero and negatives included, get the label for unknown, so the result is
// never empty.
std::wstring BlockKindText(int32_t block_type) {
  switch (block_type) {
    case 1: return L"地域板块";
    case 2: return L"行业板块";
    case 3: return L"概念板块";
    case 4: return L"风格板块";
    case 5: return L"申万一级";
    case 6: return L"申万二级";
    default: return L"未知";
  }
}

std::wstring GetSearchRecordDBPath() {
  // The lock is held while the directory is made, so that threads arriving together do the
  // first-time work once. The caller gets a copy, which a later reset cannot change.
  std::lock_guard<std::mutex> lock(g_path_mutex);
  if (g_db_path.empty()) {
    const std::filesystem::path dir = std::filesystem::path(WideToUtf8(GetAppDataDir())) / "work" / "userinfo";
    std::error_code ec;
    // The error code overload keeps a failure from throwing; the path is returned all the same.
    std::filesystem::create_directories(dir, ec);
    g_db_path = Utf8ToWide((dir / "userinfo2.dat").string());
  }
  return g_db_path;
}

uint64_t SearchRecordGeneration() { return g_generation.load(); }

int64_t SearchRecordNowMs() {
  // The pointer is loaded once, so a change of clock between the test and the call cannot lead to
  // calling null. Setting null brings back the system clock.
  if (auto clock = g_clock.load()) return clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SetSearchRecordClockForTesting(int64_t (*now_ms)()) { g_clock.store(now_ms); }

bool InitSearchRecordDB(const std::wstring& db_path) {
  DWORD error = 0;
  if (!CreateEmptyFile(db_path, error)) return false;
  fc::SQLite3DB db;
  if (!OpenDb(db, db_path)) return false;
  const std::string count = fc::SQLite3Format(search_record_sql::kCountTable, search_record_sql::kTableName);
  // The default of -1 tells a failed query from a count of 0, which means that the table has yet
  // to be created.
  const int64_t tables = db.execScalar(count, -1);
  if (tables < 0) {
    LogDbError(db.lastError(), __LINE__);
    return false;
  }
  if (tables > 0) return true;
  fc::SQLite3Transaction tx(db);
  if (!tx.begun() || db.execDML(search_record_sql::kCreateTable) < 0 || !tx.commit()) {
    LogDbError(db.lastError(), __LINE__);
    return false;
  }
  return true;
}

namespace {

// Runs |sql| (parameter 1: the user, in the ANSI code page) and hands each row whose code the
// engine still lists for the keyboard search to |take| (the row, its market, its code). False
// on a database error, after the rows read before it.
template <typename Take>
bool ReadUserRows(const std::wstring& db_path, const std::wstring& user, const char* sql,
                  const data_center::CPTDBEngine& engine, Take take) {
  fc::SQLite3DB db;
  if (!OpenDb(db, db_path)) return false;
  fc::SQLite3Statement select = db.compileStatement(sql);
  if (!select.valid()) {
    LogDbError(db.lastError(), __LINE__);
    return false;
  }
  // The user must be converted just as SaveSearchRecord converts it, or the stored rows would not
  // match.
  select.bind(1, WideToAnsi(user));
  for (fc::SQLite3Query rows = select.execQuery(); !rows.eof(); rows.nextRow()) {
    const auto market = static_cast<int16_t>(rows.getIntField("setcode", 0));
    const std::string code = rows.getStringField("code");
    // The check runs on rows the SQL has already chosen, so a dropped row is not replaced by
    // another one.
    if (engine.IsKeySearchStock(market, code)) take(rows, market, AnsiToWide(code));
  }
  // The loop also ends when a step fails, so only this check tells an error from the end of the
  // rows.
  if (select.lastError().failed()) {
    LogDbError(select.lastError(), __LINE__);
    return false;
  }
  return true;
}

}  // namespace

// Rows are appended: |out| is not emptied first, and after an error it keeps those read so far.
bool LoadSearchRecords(const std::wstring& db_path, const std::wstring& user,
                       const data_center::CPTDBEngine& engine, std::vector<SearchResultItem>& out) {
  return ReadUserRows(db_path, user, search_record_sql::kSelectUserRows, engine,
                      [&](const fc::SQLite3Query& row, int16_t market, std::wstring code) {
                        SearchResultItem item;
                        item.typeText = AnsiToWide(row.getStringField("setcodetype"));
                        item.market = market;
                        item.code = std::move(code);
                        item.name = AnsiToWide(row.getStringField("name"));
                        out.push_back(std::move(item));
                      });
}

// Works like LoadSearchRecords but with the statement for recent rows, and takes each row's time
// instead of its type text.
bool LoadSearchHistory(const std::wstring& db_path, const std::wstring& user,
                       const data_center::CPTDBEngine& engine, std::vector<SearchHistoryEntry>& out) {
  return ReadUserRows(db_path, user, search_record_sql::kSelectRecentRows, engine,
                      [&](const fc::SQLite3Query& row, int16_t market, std::wstring code) {
                        out.push_back({market, std::move(code), AnsiToWide(row.getStringField("name")),
                                       row.getInt64Field("timestamp", 0)});
                      });
}

// A pick is known by user, code and name; the market is not part of the key. Saving the same three
// at 1000 and again at 2000 inserts a row, then renews it with time 2000.
bool SaveSearchRecord(const std::wstring& db_path, const std::wstring& user,
                      const SearchResultItem& row, int64_t now_ms) {
  fc::SQLite3DB db;
  if (!OpenDb(db, db_path)) return false;
  const std::string ansi_user = WideToAnsi(user);
  const std::string code = WideToAnsi(row.code);
  const std::string name = WideToAnsi(row.name);

  fc::SQLite3Statement select = db.compileStatement(search_record_sql::kSelectPick);
  if (!select.valid()) {
    LogDbError(db.lastError(), __LINE__);
    return false;
  }
  select.bind(1, ansi_user);
  select.bind(2, code);
  select.bind(3, name);
  bool stored = false;
  {
    fc::SQLite3Query found = select.execQuery();
    if (found.lastError().failed()) {
      LogDbError(found.lastError(), __LINE__);
      return false;
    }
    // Only this flag is needed later; the inner scope ends the query object before the write
    // transaction begins.
    stored = !found.eof();
  }

  fc::SQLite3Transaction tx(db);
  if (!tx.begun()) {
    LogDbError(db.lastError(), __LINE__);
    return false;
  }
  fc::SQLite3Statement write =
      db.compileStatement(stored ? search_record_sql::kRenewPick : search_record_sql::kInsertPick);
  if (!write.valid()) {
    LogDbError(db.lastError(), __LINE__);
    return false;
  }
  // The two statements number their parameters differently. A renewal is given just the new time
  // and the key, an insert the whole row.
  if (stored) {
    write.bind(1, now_ms);
    write.bind(2, ansi_user);
    write.bind(3, code);
    write.bind(4, name);
  } else {
    write.bind(1, WideToAnsi(row.typeText));
    write.bind(2, static_cast<int>(row.market));
    write.bind(3, code);
    write.bind(4, name);
    write.bind(5, ansi_user);
    write.bind(6, now_ms);
  }
  if (write.execDML() < 0) {
    LogDbError(write.lastError(), __LINE__);
    return false;
  }
  // The write is finished before the commit, because SQLite refuses to commit while a writing
  // statement is still in progress.
  write.finalize();
  if (!tx.commit()) {
    LogDbError(db.lastError(), __LINE__);
    return false;
  }
  // Counted only after the commit: a failed save leaves kept rows valid, and whoever sees the new
  // number can already read the new row.
  ++g_generation;
  return true;
}
