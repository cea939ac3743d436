// A thin wrapper over SQLite 3 for the program's small local stores (search history, page
// history, watch-list tables). It keeps SQLite's own model: a database handle, statements
// compiled once with '?' parameters, a row cursor, and explicit transactions.
//
// Errors are values: every call that can fail returns bool (or an empty object) and leaves the
// failure in the object's lastError(); nothing throws. A store logs the error where it handles
// it and, for writes, rolls back through SQLite3Transaction.
//
// Text goes in and out as the bytes the caller hands over (UTF-8 for SQL and paths; a column
// may hold any encoding the caller chooses, GBK for one, and reads back byte for byte).
//
// Thread safety: none. An SQLite3DB and everything compiled from it belong to the thread that
// uses them; open a second SQLite3DB for another thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace fc {

// One failed call: SQLite's result code (SQLITE_ERROR, SQLITE_BUSY, ...; 0 for none) and its
// message. A value, carried back to the caller; the wrapper never throws it.
class SQLite3Exception {
 public:
  SQLite3Exception() = default;
  SQLite3Exception(int code, std::string message) : code_(code), message_(std::move(message)) {}

  int errorCode() const { return code_; }
  const std::string& errorMessage() const { return message_; }
  bool failed() const { return code_ != 0; }

 private:
  int code_ = 0;
  std::string message_;
};

// printf with SQLite's quoting: %q doubles single quotes, %Q also wraps in quotes (NULL for a
// null pointer), %w doubles double quotes for identifiers. Use bound parameters for values
// wherever the statement allows them; this is for names and fixed statement texts.
std::string SQLite3Format(const char* format, ...);

class SQLite3Statement;

// The rows of one executed statement. Positioned on the first row after execQuery; eof() once
// the rows are exhausted or a step failed (then lastError() tells which). Moving only; it steps
// the statement it came from, so it must not outlive that statement.
class SQLite3Query {
 public:
  SQLite3Query() = default;
  SQLite3Query(SQLite3Query&& other) noexcept;
  SQLite3Query& operator=(SQLite3Query&& other) noexcept;
  // Resets the statement, releasing its read lock.
  ~SQLite3Query() { finalize(); }

  bool eof() const { return stmt_ == nullptr || eof_; }
  // Steps to the next row; false at the end or on an error.
  bool nextRow();
  // Stops reading; the statement can be bound and run again.
  void finalize();

  int numFields() const;
  int fieldIndex(const std::string& name) const;  // -1 when the row has no such column
  bool fieldIsNull(int field) const;
  // A column by index or name; the default when the column is NULL, missing or there is no row.
  int64_t getInt64Field(int field, int64_t null_value = 0) const;
  int64_t getInt64Field(const std::string& name, int64_t null_value = 0) const;
  int getIntField(int field, int null_value = 0) const;
  int getIntField(const std::string& name, int null_value = 0) const;
  double getFloatField(int field, double null_value = 0.0) const;
  std::string getStringField(int field, const std::string& null_value = std::string()) const;
  std::string getStringField(const std::string& name,
                             const std::string& null_value = std::string()) const;

  const SQLite3Exception& lastError() const { return error_; }

 private:
  friend class SQLite3Statement;
  explicit SQLite3Query(sqlite3_stmt* stmt) : stmt_(stmt) {}
  bool step();

  sqlite3_stmt* stmt_ = nullptr;  // owned by the SQLite3Statement
  bool eof_ = true;
  SQLite3Exception error_;
};

// A compiled statement with '?' (or ?N, :name) parameters, numbered from 1. Reusable: bind,
// execute, reset() (execQuery and execDML reset first on their own). Finalised on destruction.
class SQLite3Statement {
 public:
  SQLite3Statement() = default;
  SQLite3Statement(SQLite3Statement&& other) noexcept;
  SQLite3Statement& operator=(SQLite3Statement&& other) noexcept;
  ~SQLite3Statement();

  // False when compiling failed (see SQLite3DB::lastError) or after finalize().
  bool valid() const { return stmt_ != nullptr; }

  // REQUIRES: 1 <= param <= the statement's parameter count. False (and lastError) otherwise.
  bool bind(int param, const std::string& value);
  bool bind(int param, const char* value);  // a null pointer binds NULL
  bool bind(int param, int value);
  bool bind(int param, int64_t value);
  bool bind(int param, double value);
  bool bindBlob(int param, const void* data, int size);
  bool bindNull(int param);
  bool bind(const std::string& name, const std::string& value);
  int bindParameterIndex(const std::string& name) const;  // 0 when absent

  // Runs a statement that returns no rows; the number of rows it changed, or -1 on an error.
  int execDML();
  // Runs a query; the returned cursor is on its first row (or eof). On an error the cursor is
  // eof and both it and lastError() carry the error.
  SQLite3Query execQuery();
  // Clears the last run so the statement can be run again; bindings are kept.
  void reset();
  void clearBindings();
  void finalize();

  const SQLite3Exception& lastError() const { return error_; }

 private:
  friend class SQLite3DB;
  SQLite3Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  bool Check(int rc);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  SQLite3Exception error_;
};

// One open database file. Closed on destruction (statements still compiled from it keep it
// open until they are finalised, as SQLite's close_v2 does).
class SQLite3DB {
 public:
  // Called for every action a statement would take while compiling it (SQLite's authorizer):
  // action code (SQLITE_INSERT, SQLITE_READ, ...) and up to four names, any of them null.
  // Returns SQLITE_OK, SQLITE_DENY (the statement fails to compile) or SQLITE_IGNORE.
  using Authorizer = std::function<int(int action, const char* arg1, const char* arg2,
                                       const char* database, const char* trigger)>;

  SQLite3DB();
  SQLite3DB(const SQLite3DB&) = delete;
  SQLite3DB& operator=(const SQLite3DB&) = delete;
  ~SQLite3DB();

  // Opens (creating when missing) the file at utf8_path; ":memory:" for a private in-memory
  // database. Closes an open one first. With read_only, the file must exist and is not written.
  bool open(const std::string& utf8_path, bool read_only = false);
  void close();
  bool isOpen() const { return db_ != nullptr; }

  // How long a statement waits for another connection's lock before failing with SQLITE_BUSY.
  void setBusyTimeout(int milliseconds);

  // Runs one or more statements without results (DDL, "begin transaction;", ...); the rows
  // changed by the last one, or -1 on an error.
  int execDML(const std::string& sql);
  // Runs a query of one integer ("select count(*) ..."); null_value when it yields no row or
  // fails (see lastError).
  int64_t execScalar(const std::string& sql, int64_t null_value = 0);
  // Compiles one statement. An invalid statement (valid() false) on an error.
  SQLite3Statement compileStatement(const std::string& sql);
  bool tableExists(const std::string& table);

  int64_t lastRowId() const;
  // Installs (or, with an empty function, removes) the authorizer for later compilations.
  void setAuthorizer(Authorizer authorizer);

  const SQLite3Exception& lastError() const { return error_; }

 private:
  friend class SQLite3Transaction;
  bool Check(int rc);
  static int AuthorizerThunk(void* self, int action, const char* a1, const char* a2,
                             const char* db, const char* trigger);

  sqlite3* db_ = nullptr;
  Authorizer authorizer_;
  SQLite3Exception error_;
};

// Begins a transaction on construction; rolls it back on destruction unless commit() succeeded,
// so every early return of a write path undoes its half-done work.
//   SQLite3Transaction tx(db);
//   if (!tx.begun() || stmt.execDML() < 0 || !tx.commit()) { log db.lastError(); return; }
class SQLite3Transaction {
 public:
  explicit SQLite3Transaction(SQLite3DB& db);
  SQLite3Transaction(const SQLite3Transaction&) = delete;
  SQLite3Transaction& operator=(const SQLite3Transaction&) = delete;
  ~SQLite3Transaction();

  bool begun() const { return begun_; }
  // False when committing failed; the transaction is then rolled back.
  bool commit();
  void rollback();

 private:
  SQLite3DB& db_;
  bool begun_ = false;
  bool done_ = false;
};

}  // namespace fc
