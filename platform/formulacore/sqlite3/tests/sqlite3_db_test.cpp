// The wrapper against real SQLite files: values round-trip through bound parameters, errors come
// back as values with SQLite's text, transactions undo half-done writes, the authorizer decides.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/formulacore/sqlite3/sqlite3_db.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory named after the process id and the test, so parallel runs do not
// share a store.db; SetUp() also clears anything left under that name.
class SQLite3DBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qrvl_sqlite3_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "store.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The ASSERT macros return only from this helper, so after a failure here the calling test still
  // runs on.
  void MakeTable(SQLite3DB& db) {
    ASSERT_TRUE(db.open(path_)) << db.lastError().errorMessage();
    ASSERT_EQ(0, db.execDML("create table t(code varchar(64), market number(4,0), ts INTEGER);"))
        << db.lastError().errorMessage();
  }

  fs::path dir_;
  std::string path_;
};

// Three rows cover a text that is not UTF-8, a quote with extreme numbers, and all NULLs; they are
// read back by name, by index and through defaults.
TEST_F(SQLite3DBTest, BoundValuesReadBackWholeAndNullsGiveTheDefault) {
  SQLite3DB db;
  MakeTable(db);
  const int64_t big = int64_t{1} << 41;  // a millisecond epoch time needs more than 32 bits
  const std::string gbk = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // bytes that are not UTF-8
  const std::string quote = "it's";
  SQLite3Statement insert = db.compileStatement("insert into t values (?,?,?);");
  ASSERT_TRUE(insert.valid());
  struct Row { std::string code; int market; int64_t ts; };
  for (const Row& row : {Row{gbk, 1, big}, Row{quote, -3, std::numeric_limits<int64_t>::min()}}) {
    ASSERT_TRUE(insert.bind(1, row.code));
    ASSERT_TRUE(insert.bind(2, row.market));
    ASSERT_TRUE(insert.bind(3, row.ts));
    EXPECT_EQ(1, insert.execDML());  // reused without an explicit reset
  }
  ASSERT_TRUE(insert.bind(1, static_cast<const char*>(nullptr)));
  ASSERT_TRUE(insert.bindNull(2));
  ASSERT_TRUE(insert.bindNull(3));
  EXPECT_EQ(1, insert.execDML());
  // A fresh table numbers its rows 1, 2, 3, so the third insert has rowid 3.
  EXPECT_EQ(3, db.lastRowId());

  SQLite3Statement select = db.compileStatement("select * from t order by rowid;");
  SQLite3Query q = select.execQuery();
  ASSERT_FALSE(q.eof());
  EXPECT_EQ(3, q.numFields());
  EXPECT_EQ(gbk, q.getStringField("code"));
  EXPECT_EQ(1, q.getIntField("market"));
  EXPECT_EQ(big, q.getInt64Field("ts"));
  ASSERT_TRUE(q.nextRow());
  EXPECT_EQ(quote, q.getStringField(0));
  EXPECT_EQ(-3, q.getIntField(1));
  EXPECT_EQ(std::numeric_limits<int64_t>::min(), q.getInt64Field(2));
  ASSERT_TRUE(q.nextRow());
  EXPECT_TRUE(q.fieldIsNull(0));
  EXPECT_EQ("none", q.getStringField("code", "none"));
  EXPECT_EQ(7, q.getIntField("market", 7));
  // A missing name becomes index -1, which takes the same route to the default as the NULLs above.
  EXPECT_EQ(9, q.getInt64Field("no_such_column", 9));
  EXPECT_EQ(-1, q.fieldIndex("no_such_column"));
  EXPECT_FALSE(q.nextRow());
  EXPECT_TRUE(q.eof());
  EXPECT_FALSE(q.lastError().failed());
  EXPECT_EQ(5, q.getIntField(0, 5));  // past the end: the default, no read of a stale row
}

// Each failure is checked on the object that made the call: compile and execDML errors on the
// database, bind errors on the statement.
TEST_F(SQLite3DBTest, ErrorsComeBackAsValuesWithSQLitesText) {
  SQLite3DB db;
  // Calls on a closed database fail without touching SQLite.
  EXPECT_EQ(-1, db.execDML("create table x(a);"));
  EXPECT_EQ(SQLITE_MISUSE, db.lastError().errorCode());
  EXPECT_FALSE(db.compileStatement("select 1;").valid());

  MakeTable(db);
  SQLite3Statement bad = db.compileStatement("select * from missing_table;");
  EXPECT_FALSE(bad.valid());
  EXPECT_EQ(SQLITE_ERROR, db.lastError().errorCode());
  EXPECT_NE(std::string::npos, db.lastError().errorMessage().find("no such table: missing_table"));
  EXPECT_FALSE(db.compileStatement("   ").valid()) << "no statement in the text";

  SQLite3Statement insert = db.compileStatement("insert into t values (?,?,?);");
  // The statement has three parameters, so index 4 is out of range.
  EXPECT_FALSE(insert.bind(4, 1));
  EXPECT_EQ(SQLITE_RANGE, insert.lastError().errorCode());
  // The parameters are unnamed, so the lookup yields 0 and the bind is refused.
  EXPECT_FALSE(insert.bind(":absent", std::string("x")));

  EXPECT_EQ(-1, db.execDML("insert into t values (1,2);"));
  EXPECT_NE(std::string::npos, db.lastError().errorMessage().find("3 columns but 2 values"));
  // The table does not exist, so compilation fails and the default 7 comes back.
  EXPECT_EQ(7, db.execScalar("select count(*) from nowhere;", 7));

  SQLite3DB missing;
  // Read-only opening passes no create flag, so an absent file is an error; a default open would
  // create it.
  EXPECT_FALSE(missing.open((dir_ / "absent.db").string(), /*read_only=*/true));
  EXPECT_EQ(SQLITE_CANTOPEN, missing.lastError().errorCode());
  EXPECT_FALSE(missing.isOpen());
}

TEST_F(SQLite3DBTest, CorruptAndLockedFilesFailTheirStatements) {
  {
    std::ofstream garbage(path_, std::ios::binary);
    // 4,096 equal bytes hold no SQLite header, so the first statement reports SQLITE_NOTADB.
    garbage << std::string(4096, '\x5A');
  }
  SQLite3DB corrupt;
  ASSERT_TRUE(corrupt.open(path_)) << "SQLite opens lazily; the first statement finds the fault";
  EXPECT_FALSE(corrupt.compileStatement("select * from sqlite_master;").valid());
  EXPECT_EQ(SQLITE_NOTADB, corrupt.lastError().errorCode());
  // The failed compile inside tableExists() shows up as false.
  EXPECT_FALSE(corrupt.tableExists("t"));
  corrupt.close();
  // The file has to go, or the writer below would open the same garbage.
  fs::remove(path_);

  SQLite3DB writer;
  MakeTable(writer);
  // The exclusive lock shuts out the second connection for reading as well as writing. The result
  // is 0 because this connection has changed no rows yet.
  ASSERT_EQ(0, writer.execDML("begin exclusive transaction;"));
  SQLite3DB other;
  ASSERT_TRUE(other.open(path_));
  other.setBusyTimeout(0);
  EXPECT_EQ(-1, other.execDML("insert into t values ('a',1,1);"));
  EXPECT_EQ(SQLITE_BUSY, other.lastError().errorCode());
  // A default of -1 tells a failed read from an empty table's 0.
  EXPECT_EQ(-1, other.execScalar("select count(*) from t;", -1));
  EXPECT_EQ(SQLITE_BUSY, other.lastError().errorCode());
  ASSERT_EQ(0, writer.execDML("commit transaction;"));
  EXPECT_EQ(1, other.execDML("insert into t values ('a',1,1);"));
}

TEST_F(SQLite3DBTest, TransactionRollsBackUnlessCommitted) {
  SQLite3DB db;
  MakeTable(db);
  {
    // The inner scope makes the destructor run before the count below is taken.
    SQLite3Transaction tx(db);
    ASSERT_TRUE(tx.begun());
    ASSERT_EQ(1, db.execDML("insert into t values ('gone',1,1);"));
    // The failing write: the guard's destructor undoes the first one.
    ASSERT_EQ(-1, db.execDML("insert into t values ('x');"));
  }
  // This query succeeds and so leaves the stored error alone, which lets the next check still see
  // the failed insert's message.
  EXPECT_EQ(0, db.execScalar("select count(*) from t;", -1));
  EXPECT_NE(std::string::npos, db.lastError().errorMessage().find("1 values"))
      << "the rollback keeps the cause: " << db.lastError().errorMessage();
  {
    SQLite3Transaction tx(db);
    ASSERT_EQ(1, db.execDML("insert into t values ('kept',1,1);"));
    EXPECT_TRUE(tx.commit());
    EXPECT_FALSE(tx.commit()) << "a second commit has nothing to commit";
  }
  // A second connection sees only committed rows, so its count proves that the commit reached the
  // file.
  SQLite3DB reader;
  ASSERT_TRUE(reader.open(path_));
  EXPECT_EQ(1, reader.execScalar("select count(*) from t where code='kept';"));
  EXPECT_TRUE(reader.tableExists("t"));
  EXPECT_FALSE(reader.tableExists("T2"));
  {
    // Nested begin fails: the inner guard never began and must not roll back the outer one.
    SQLite3Transaction outer(db);
    ASSERT_EQ(1, db.execDML("insert into t values ('outer',1,1);"));
    {
      SQLite3Transaction inner(db);
      EXPECT_FALSE(inner.begun());
      EXPECT_FALSE(inner.commit());
    }
    EXPECT_TRUE(outer.commit());
  }
  // One row shows that the inner guard's end left the outer transaction whole.
  EXPECT_EQ(1, reader.execScalar("select count(*) from t where code='outer';"));
}

TEST_F(SQLite3DBTest, AuthorizerSeesActionsAndCanDeny) {
  SQLite3DB db;
  std::vector<std::string> read_tables;
  // Installed before open: it applies to the connection once opened.
  db.setAuthorizer([&](int action, const char* a1, const char*, const char*, const char*) {
    if (action == SQLITE_READ && a1) read_tables.push_back(a1);
    return action == SQLITE_DELETE ? SQLITE_DENY : SQLITE_OK;
  });
  MakeTable(db);
  read_tables.clear();  // creating the table read the schema
  EXPECT_TRUE(db.compileStatement("select code from t;").valid());
  // Authorizer calls come per column read: one column gives one "t".
  EXPECT_EQ(std::vector<std::string>{"t"}, read_tables);
  // The denial takes effect at compile time, so the statement is invalid before anything could
  // run.
  EXPECT_FALSE(db.compileStatement("delete from t;").valid());
  EXPECT_EQ(SQLITE_AUTH, db.lastError().errorCode());
  db.setAuthorizer(nullptr);
  EXPECT_TRUE(db.compileStatement("delete from t;").valid());
}

TEST(SQLite3FormatTest, QuotesTextForStatements) {
  EXPECT_EQ("select count(*) from sqlite_master where name='it''s';",
            SQLite3Format("select count(*) from sqlite_master where name='%q';", "it's"));
  // The cast passes a real pointer through the variable arguments; %Q turns it into a bare NULL
  // but quotes the text.
  EXPECT_EQ("values (NULL,'a''b',42)",
            SQLite3Format("values (%Q,%Q,%d)", static_cast<const char*>(nullptr), "a'b", 42));
  // The outer quotes come from the format; %w only doubles the one inside the name.
  EXPECT_EQ("\"we\"\"ird\"", SQLite3Format("\"%w\"", "we\"ird"));
}

}  // namespace
}  // namespace fc
