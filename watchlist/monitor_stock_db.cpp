/*
 * Keeps an account's monitored stocks in a SQLite table and mirrors them in a vector that answers
 * the queries. The calls build on each other: InitUserDir sets the path, InitMonitorStockDB opens
 * the file there, and LoadMonitorStock fills the vector. Changes write the file first and touch
 * the vector only after the commit. The code table is consulted at query time, so stored rows it
 * lacks stay stored but are not shown.
 */
#include "watchlist/monitor_stock_db.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/singletons/singleton_resets.h"
#include "src/logmgr/fw_log.h"

namespace {

constexpr const char* kTable = "monitor_stock";

// "%" is encoded too, which keeps names apart: "a/b" becomes "a%2Fb", while an account really
// called "a%2Fb" becomes "a%252Fb".
bool NeedsEncoding(wchar_t c) { return c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || c == L'%'; }

void AppendEncoded(std::wstring& out, wchar_t c) {
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  // Taking each byte as unsigned keeps the index into kHex between 0 and 15 for bytes above 0x7F.
  // For "/" (0x2F) the halves are 2 and 15, giving "%2F".
  for (unsigned char byte : WideToUtf8(std::wstring(1, c))) {
    out += L'%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

bool InCodeTable(int16_t market, const std::wstring& code) {
  return data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(market, WideToAnsi(code));
}

// A file marked read-only is not written, whoever runs the program.
bool MarkedReadOnly(const std::string& utf8_path) {
  // The mode bits are read because an access check would let a superuser write anyway. A missing
  // file makes stat fail and counts as writable, so it can be created.
  struct stat st {};
  return ::stat(utf8_path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

std::wstring MonitorAccountFolderName(const std::wstring& account) {
  // No other name yields a lone "%", since an encoded one is followed by two hex digits.
  if (account.empty()) return L"%";
  // "." and ".." would resolve to the work folder itself or its parent; ".." becomes "%2E%2E"
  // instead.
  const bool only_dots = account.find_first_not_of(L'.') == std::wstring::npos;
  std::wstring out;
  for (wchar_t c : account) {
    if (only_dots || NeedsEncoding(c)) {
      AppendEncoded(out, c);
    } else {
      out += c;
    }
  }
  return out;
}

CMonitorStockDBObject::CMonitorStockDBObject() = default;
CMonitorStockDBObject::~CMonitorStockDBObject() = default;

CMonitorStockDBObject* CMonitorStockDBObject::GetInstance() {
  static CMonitorStockDBObject store;
  return &store;
}

QRVL_SINGLETON_RESET("CMonitorStockDBObject", platform::ResetLayer::kApplication,
                     [] { CMonitorStockDBObject::GetInstance()->Reset(); });

void CMonitorStockDBObject::Reset() {
  db_.reset();
  db_path_.clear();
  stocks_.clear();
  thread_checker_.DetachFromThread();
}

bool CMonitorStockDBObject::InitUserDir(const std::wstring& account) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The old account's state goes first, so a failure below leaves the store without a file, not
  // still aimed at the previous account's.
  db_.reset();
  stocks_.clear();
  db_path_.clear();
  const std::wstring work = UserDataMgr::GetInstance().GetWorkDir();
  if (work.empty()) return false;
  std::wstring folder = work;
  if (folder.back() != L'/') folder += L'/';
  folder += MonitorAccountFolderName(account);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::u8path(WideToUtf8(folder)), ec);
  // create_directories returns false for a folder that already exists, so success is judged by
  // |ec| and by the folder being there.
  if (ec || !std::filesystem::is_directory(std::filesystem::u8path(WideToUtf8(folder)), ec)) {
    fw::log::LogError(L"[CMonitorStockDBObject] InitUserDir failed: %s", folder);
    return false;
  }
  db_path_ = folder + L"/" + kFileName;
  return true;
}

void CMonitorStockDBObject::InitMonitorStockDB() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (db_path_.empty()) return;
  const std::string path = WideToUtf8(db_path_);
  auto db = std::make_unique<fc::SQLite3DB>();
  if (!db->open(path, MarkedReadOnly(path))) {
    fw::log::LogError("[CMonitorStockDBObject] open failed: %s", db->lastError().errorMessage().c_str());
    db_.reset();
    return;
  }
  if (!db->tableExists(kTable) &&
      db->execDML(fc::SQLite3Format("create table %s (market integer not null, code text not null);", kTable)) < 0) {
    fw::log::LogError("[CMonitorStockDBObject] create table failed: %s", db->lastError().errorMessage().c_str());
  }
  db_ = std::move(db);
}

void CMonitorStockDBObject::LoadMonitorStock() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  stocks_.clear();
  if (!db_) return;
  // SQLite promises no row order without "order by"; the rowid gives the order of insertion.
  fc::SQLite3Statement select =
      db_->compileStatement(fc::SQLite3Format("select market, code from %s order by rowid;", kTable));
  if (!select.valid()) {
    fw::log::LogError("[CMonitorStockDBObject] load failed: %s", db_->lastError().errorMessage().c_str());
    return;
  }
  for (fc::SQLite3Query rows = select.execQuery(); !rows.eof(); rows.nextRow()) {
    const int market = rows.getIntField(0, -1);
    // The column can hold more than int16_t does; a plain cast would turn 65537 into market 1.
    if (market < INT16_MIN || market > INT16_MAX) continue;
    stocks_.emplace_back(static_cast<int16_t>(market), Utf8ToWide(rows.getStringField(1)));
  }
}

int CMonitorStockDBObject::GetMonitorStockList(std::vector<MonitorStockItem>& out) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  int added = 0;
  for (const auto& [market, code] : stocks_) {
    if (!InCodeTable(market, code)) continue;
    out.push_back(MonitorStockItem{market, code, 0});
    ++added;
  }
  return added;
}

bool CMonitorStockDBObject::Stored(int16_t market, const std::wstring& code) const {
  return std::find(stocks_.begin(), stocks_.end(), std::make_pair(market, code)) != stocks_.end();
}

int CMonitorStockDBObject::AddMonitorStock(int16_t market, const std::wstring& code, const std::wstring& account) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  (void)account;
  if (!data_center::CPTDBEngine::GetInstance()->IsKeySearchStock(market, WideToAnsi(code))) return 3;
  if (Stored(market, code)) return 1;
  if (!db_) return 2;
  // Each early return below leaves the transaction uncommitted, and it is rolled back when it goes
  // out of scope.
  fc::SQLite3Transaction transaction(*db_);
  fc::SQLite3Statement insert =
      db_->compileStatement(fc::SQLite3Format("insert into %s (market, code) values (?, ?);", kTable));
  // The chain stops at the first failure, and the commit comes last, so it is reached only after
  // exactly one row was inserted.
  if (!transaction.begun() || !insert.valid() || !insert.bind(1, static_cast<int>(market)) ||
      !insert.bind(2, WideToUtf8(code)) || insert.execDML() != 1 || !transaction.commit()) {
    const fc::SQLite3Exception& error = insert.lastError().failed() ? insert.lastError() : db_->lastError();
    fw::log::LogError("[CMonitorStockDBObject] add failed: %s", error.errorMessage().c_str());
    return 2;
  }
  stocks_.emplace_back(market, code);
  return 0;
}

int CMonitorStockDBObject::DelMonitorStock(int16_t market, const std::wstring& code, const std::wstring& account) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  (void)account;
  // Unlike the add, this does not ask whether the security is searchable, so one that has left the
  // code table can still be removed.
  if (!Stored(market, code)) return 1;
  if (!db_) return 2;
  fc::SQLite3Transaction transaction(*db_);
  fc::SQLite3Statement remove =
      db_->compileStatement(fc::SQLite3Format("delete from %s where market = ? and code = ?;", kTable));
  // Only a negative count is an error. The table has no unique key, so one delete may remove
  // several equal rows, and the erase below likewise drops every equal entry.
  if (!transaction.begun() || !remove.valid() || !remove.bind(1, static_cast<int>(market)) ||
      !remove.bind(2, WideToUtf8(code)) || remove.execDML() < 0 || !transaction.commit()) {
    const fc::SQLite3Exception& error = remove.lastError().failed() ? remove.lastError() : db_->lastError();
    fw::log::LogError("[CMonitorStockDBObject] delete failed: %s", error.errorMessage().c_str());
    return 2;
  }
  stocks_.erase(std::remove(stocks_.begin(), stocks_.end(), std::make_pair(market, code)), stocks_.end());
  return 0;
}

int CMonitorStockDBObject::IsMonitorStock(int16_t market, const std::wstring& code, const std::wstring& account) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  (void)account;
  // The code table is checked as in GetMonitorStockList, so a stored security that the list leaves
  // out also answers 0 here.
  return Stored(market, code) && InCodeTable(market, code) ? 1 : 0;
}
