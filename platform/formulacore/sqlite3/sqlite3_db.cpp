/*
 * Wraps SQLite's C interface in objects that own its handles and turn result codes into stored
 * error values. A database compiles text into a statement, the statement binds values and runs,
 * and the cursor it returns reads from that same sqlite3_stmt, so the two share one position. A
 * transaction object drives begin, commit and rollback through the database's execDML(). Success
 * does not clear an earlier error, except in open(), so lastError() describes a call only when
 * that call has failed.
 */
#include "platform/formulacore/sqlite3/sqlite3_db.h"

#include <sqlite3.h>

#include <cstdarg>
#include <utility>

namespace fc {

std::string SQLite3Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = sqlite3_vmprintf(format, args);
  va_end(args);
  std::string out = text ? text : "";
  sqlite3_free(text);
  return out;
}

namespace {

// The connection keeps only its latest message, so this has to run right after the failing call,
// before another can replace it; without a connection the generic text for the code is used.
SQLite3Exception ErrorOf(sqlite3* db, int rc) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return SQLite3Exception(rc, message ? message : "unknown error");
}

}  // namespace

// ---- SQLite3Query ----

SQLite3Query::SQLite3Query(SQLite3Query&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), eof_(other.eof_), error_(other.error_) {}

SQLite3Query& SQLite3Query::operator=(SQLite3Query&& other) noexcept {
  if (this == &other) return *this;
  finalize();
  stmt_ = std::exchange(other.stmt_, nullptr);
  eof_ = other.eof_;
  error_ = other.error_;
  return *this;
}

bool SQLite3Query::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    eof_ = false;
    return true;
  }
  eof_ = true;
  if (rc != SQLITE_DONE) error_ = ErrorOf(sqlite3_db_handle(stmt_), rc);
  return false;
}

bool SQLite3Query::nextRow() {
  // Stepping a finished statement again can restart it from the first row, so the end has to be
  // remembered here.
  if (eof()) return false;
  return step();
}

void SQLite3Query::finalize() {
  // Only a reset: the SQLite3Statement owns the handle and finalises it. Clearing stmt_ keeps a
  // second call, the destructor's included, from disturbing a later run of the statement.
  if (stmt_) sqlite3_reset(stmt_);
  stmt_ = nullptr;
  eof_ = true;
}

int SQLite3Query::numFields() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

int SQLite3Query::fieldIndex(const std::string& name) const {
  const int n = numFields();
  for (int i = 0; i < n; ++i) {
    const char* column = sqlite3_column_name(stmt_, i);
    // Names compare without regard to ASCII case, so "CODE" finds "code"; with duplicate names the
    // leftmost column wins.
    if (column && sqlite3_stricmp(column, name.c_str()) == 0) return i;
  }
  return -1;
}

bool SQLite3Query::fieldIsNull(int field) const {
  // The typed getters ask here first, so a field of -1 from fieldIndex(), an index past the last
  // column and a finished cursor all end in the caller's default.
  if (eof() || field < 0 || field >= numFields()) return true;
  return sqlite3_column_type(stmt_, field) == SQLITE_NULL;
}

int64_t SQLite3Query::getInt64Field(int field, int64_t null_value) const {
  if (fieldIsNull(field)) return null_value;
  return sqlite3_column_int64(stmt_, field);
}

int64_t SQLite3Query::getInt64Field(const std::string& name, int64_t null_value) const {
  return getInt64Field(fieldIndex(name), null_value);
}

int SQLite3Query::getIntField(int field, int null_value) const {
  if (fieldIsNull(field)) return null_value;
  // SQLite hands back the low 32 bits, so a stored 4294967297 reads as 1; getInt64Field() keeps
  // the whole value.
  return sqlite3_column_int(stmt_, field);
}

int SQLite3Query::getIntField(const std::string& name, int null_value) const {
  return getIntField(fieldIndex(name), null_value);
}

double SQLite3Query::getFloatField(int field, double null_value) const {
  if (fieldIsNull(field)) return null_value;
  return sqlite3_column_double(stmt_, field);
}

std::string SQLite3Query::getStringField(int field, const std::string& null_value) const {
  if (fieldIsNull(field)) return null_value;
  // The text call comes first because it may convert the value, and the byte count must describe
  // the converted text. Building from the count keeps embedded zero bytes.
  const auto* text = sqlite3_column_text(stmt_, field);
  const int size = sqlite3_column_bytes(stmt_, field);
  if (!text) return null_value;
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

std::string SQLite3Query::getStringField(const std::string& name,
                                         const std::string& null_value) const {
  return getStringField(fieldIndex(name), null_value);
}

// ---- SQLite3Statement ----

SQLite3Statement::SQLite3Statement(SQLite3Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      error_(other.error_) {}

SQLite3Statement& SQLite3Statement::operator=(SQLite3Statement&& other) noexcept {
  if (this != &other) {
    finalize();
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    error_ = other.error_;
  }
  return *this;
}

SQLite3Statement::~SQLite3Statement() { finalize(); }

bool SQLite3Statement::Check(int rc) {
  if (rc == SQLITE_OK) return true;
  error_ = ErrorOf(db_, rc);
  return false;
}

bool SQLite3Statement::bind(int param, const std::string& value) {
  if (!stmt_) return Check(SQLITE_MISUSE);
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the value may die before the
  // statement runs, as the temporary string in the const char* overload does.
  return Check(sqlite3_bind_text(stmt_, param, value.data(), static_cast<int>(value.size()),
                                 SQLITE_TRANSIENT));
}

bool SQLite3Statement::bind(int param, const char* value) {
  if (!value) return bindNull(param);
  return bind(param, std::string(value));
}

bool SQLite3Statement::bind(int param, int value) {
  if (!stmt_) return Check(SQLITE_MISUSE);
  return Check(sqlite3_bind_int(stmt_, param, value));
}

bool SQLite3Statement::bind(int param, int64_t value) {
  if (!stmt_) return Check(SQLITE_MISUSE);
  return Check(sqlite3_bind_int64(stmt_, param, static_cast<sqlite3_int64>(value)));
}

bool SQLite3Statement::bind(int param, double value) {
  if (!stmt_) return Check(SQLITE_MISUSE);
  return Check(sqlite3_bind_double(stmt_, param, value));
}

bool SQLite3Statement::bindBlob(int param, const void* data, int size) {
  if (!stmt_) return Check(SQLITE_MISUSE);
  return Check(sqlite3_bind_blob(stmt_, param, data, size, SQLITE_TRANSIENT));
}

bool SQLite3Statement::bindNull(int param) {
  if (!stmt_) return Check(SQLITE_MISUSE);
  return Check(sqlite3_bind_null(stmt_, param));
}

int SQLite3Statement::bindParameterIndex(const std::string& name) const {
  return stmt_ ? sqlite3_bind_parameter_index(stmt_, name.c_str()) : 0;
}

bool SQLite3Statement::bind(const std::string& name, const std::string& value) {
  const int index = bindParameterIndex(name);
  // Parameters count from 1, so 0 can only mean that the name is absent.
  if (index == 0) return Check(SQLITE_RANGE);
  return bind(index, value);
}

int SQLite3Statement::execDML() {
  if (!stmt_) {
    Check(SQLITE_MISUSE);
    return -1;
  }
  // SQLite refuses new bindings on a statement that was stepped and not reset; resetting here and
  // again on the way out lets callers bind straight after a run.
  sqlite3_reset(stmt_);
  const int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    error_ = ErrorOf(db_, rc);
    sqlite3_reset(stmt_);
    return -1;
  }
  const int changed = sqlite3_changes(db_);
  sqlite3_reset(stmt_);
  return changed;
}

SQLite3Query SQLite3Statement::execQuery() {
  if (!stmt_) {
    Check(SQLITE_MISUSE);
    SQLite3Query none;
    none.error_ = error_;
    return none;
  }
  sqlite3_reset(stmt_);
  SQLite3Query query(stmt_);
  // The first step happens now, so eof() is already meaningful on return; an empty result is eof
  // without an error.
  if (!query.step() && query.error_.failed()) error_ = query.error_;
  return query;
}

void SQLite3Statement::reset() {
  if (stmt_) sqlite3_reset(stmt_);
}

void SQLite3Statement::clearBindings() {
  if (stmt_) sqlite3_clear_bindings(stmt_);
}

void SQLite3Statement::finalize() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

// ---- SQLite3DB ----

SQLite3DB::SQLite3DB() = default;

SQLite3DB::~SQLite3DB() { close(); }

bool SQLite3DB::Check(int rc) {
  if (rc == SQLITE_OK) return true;
  error_ = ErrorOf(db_, rc);
  return false;
}

bool SQLite3DB::open(const std::string& utf8_path, bool read_only) {
  close();
  error_ = SQLite3Exception();
  const int flags = read_only ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(utf8_path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and has to be closed,
    // so the error is copied out before the close.
    error_ = ErrorOf(db, rc);
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  sqlite3_extended_result_codes(db_, 0);
  if (authorizer_) sqlite3_set_authorizer(db_, &SQLite3DB::AuthorizerThunk, this);
  return true;
}

void SQLite3DB::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SQLite3DB::setBusyTimeout(int milliseconds) {
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

int SQLite3DB::execDML(const std::string& sql) {
  if (!db_) {
    Check(SQLITE_MISUSE);
    return -1;
  }
  char* message = nullptr;
  // Statements run in order until one fails; the earlier ones keep their effect unless a
  // surrounding transaction is rolled back.
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error_ = SQLite3Exception(rc, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return -1;
  }
  return sqlite3_changes(db_);
}

int64_t SQLite3DB::execScalar(const std::string& sql, int64_t null_value) {
  SQLite3Statement statement = compileStatement(sql);
  if (!statement.valid()) return null_value;
  // Declared after the statement, so the cursor is destroyed first and resets a handle that is
  // still alive.
  SQLite3Query query = statement.execQuery();
  if (query.eof()) {
    if (query.lastError().failed()) error_ = query.lastError();
    return null_value;
  }
  return query.getInt64Field(0, null_value);
}

SQLite3Statement SQLite3DB::compileStatement(const std::string& sql) {
  if (!db_) {
    Check(SQLITE_MISUSE);
    return SQLite3Statement();
  }
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK || stmt == nullptr) {
    // An empty or comment-only text compiles to no statement: a misuse for the caller.
    Check(rc != SQLITE_OK ? rc : SQLITE_MISUSE);
    sqlite3_finalize(stmt);
    return SQLite3Statement();
  }
  return SQLite3Statement(db_, stmt);
}

bool SQLite3DB::tableExists(const std::string& table) {
  SQLite3Statement statement =
      compileStatement("select count(*) from sqlite_master where type='table' and name=?;");
  // Errors also give false, so false does not prove that the table is absent. The name comparison
  // is case-sensitive.
  if (!statement.valid() || !statement.bind(1, table)) return false;
  SQLite3Query query = statement.execQuery();
  return !query.eof() && query.getInt64Field(0) > 0;
}

int64_t SQLite3DB::lastRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int SQLite3DB::AuthorizerThunk(void* self, int action, const char* a1, const char* a2,
                               const char* db, const char* trigger) {
  auto* owner = static_cast<SQLite3DB*>(self);
  return owner->authorizer_ ? owner->authorizer_(action, a1, a2, db, trigger) : SQLITE_OK;
}

void SQLite3DB::setAuthorizer(Authorizer authorizer) {
  authorizer_ = std::move(authorizer);
  // On a closed database the function is only stored; open() installs it on the new connection.
  if (!db_) return;
  if (authorizer_) {
    sqlite3_set_authorizer(db_, &SQLite3DB::AuthorizerThunk, this);
  } else {
    sqlite3_set_authorizer(db_, nullptr, nullptr);
  }
}

// ---- SQLite3Transaction ----

SQLite3Transaction::SQLite3Transaction(SQLite3DB& db) : db_(db) {
  // Begin fails inside an open transaction; begun_ then stays false and this object neither
  // commits nor rolls back the outer one.
  begun_ = db_.execDML("begin transaction;") >= 0;
}

SQLite3Transaction::~SQLite3Transaction() { rollback(); }

bool SQLite3Transaction::commit() {
  if (!begun_ || done_) return false;
  if (db_.execDML("commit transaction;") < 0) {
    // A failed commit, for instance on SQLITE_BUSY, can leave the transaction open, so it is ended
    // here.
    rollback();
    return false;
  }
  done_ = true;
  return true;
}

void SQLite3Transaction::rollback() {
  if (!begun_ || done_) return;
  // Set before the SQL runs, so the destructor does not try again even if the rollback fails.
  done_ = true;
  // The error that made the caller give up is the one worth reporting, not the rollback's
  // (which fails when SQLite already rolled back on its own, after SQLITE_FULL for one).
  const SQLite3Exception cause = db_.error_;
  db_.execDML("rollback transaction;");
  db_.error_ = cause;
}

}  // namespace fc
