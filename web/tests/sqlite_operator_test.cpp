// The fenced database operation of web pages: which names reach which file, one statement only,
// what the authorizer refuses, the answer's rows, and the host allow-list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/formulacore/sqlite3/sqlite3_db.h"
#include "web/sqlite_operator.h"

namespace {

// Each test gets a new directory under /tmp with a work folder, an SQLite file holding a one-row
// table, and an empty file outside the work folder; TearDown removes it whole. The first two tests
// run the operator on settings_, which names these files, and Count looks at the table through a
// connection of its own, so it sees what reached the database and not what the operator claims.
// The last test uses the directory alone and reads its settings from ini files.
class SqliteOperatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable array and not a literal.
    char pattern[] = "/tmp/qrvl_webdb_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    // SQLite can create a database file but not its directory, so the folders come first.
    std::filesystem::create_directories(dir_ + "/work/userinfo");
    fc::SQLite3DB db;
    ASSERT_TRUE(db.open(dir_ + "/work/userinfo/u.dat"));
    // The result 1 is the one inserted row. That 'x' is the starting count, and the value the
    // duplicate insert later collides with.
    ASSERT_EQ(1, db.execDML("create table t(a text unique); insert into t values('x');"));
    // The file has to exist, so that refusing "escape" cannot be put down to a missing file.
    std::ofstream(dir_ + "/outside.dat") << "";
    settings_.workDir = dir_ + "/work/";
    settings_.databases = {{"userinfo", "userinfo/u.dat"}, {"escape", "../outside.dat"}, {"missing", "no.dat"}};
    settings_.allowedHosts = {"127.0.0.1:18080", "pages.example.com"};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int64_t Count() {
    fc::SQLite3DB db;
    db.open(dir_ + "/work/userinfo/u.dat");
    return db.execScalar("select count(*) from t;", -1);
  }

  std::string dir_;
  WebDbSettings settings_;
};

TEST_F(SqliteOperatorTest, OnlyOneAllowedStatementOnANamedDatabaseRuns) {
  SqliteOperator op(settings_);
  struct Case {
    const char* db;
    const char* sql;
    bool ok;
    int64_t rowsAfter;
  };
  // The cases share one table, so rowsAfter is a running total and the order matters: 1 at the
  // start, 2 after 'y', 3 after 'z', 4 after 'a;b'. With two statements in one text the count
  // stays at 3, so not even the first of them ran.
  const std::vector<Case> cases = {
      {"userinfo", "insert into t values('y');", true, 2},
      {"userinfo", "insert into t values('z')  \n", true, 3},
      {"userinfo", "insert into t values('x');", false, 3},  // the unique constraint fails
      {"userinfo", "insert into t values('p'); insert into t values('q');", false, 3},
      {"userinfo", "insert into t values('p'); -- more", false, 3},
      {"userinfo", "insert into t values('a;b');", true, 4},  // a ';' inside a literal
      {"userinfo", "attach database 'other.db' as o;", false, 4},
      {"userinfo", "pragma writable_schema=1;", false, 4},
      {"userinfo", "create table u(b);", false, 4},
      {"userinfo", "drop table t;", false, 4},
      {"userinfo", "alter table t add column c;", false, 4},
      {"userinfo", "", false, 4},
      {"userinfo", "select * from nowhere;", false, 4},
      {"/tmp/other.dat", "insert into t values('w');", false, 4},
      {"userinfo/u.dat", "insert into t values('w');", false, 4},
      {"escape", "select 1;", false, 4},
      {"missing", "select 1;", false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.db) + " | " + c.sql);
    const SqlResult r = op.ExcuteSqlStatement(c.db, c.sql);
    // The three parts of the answer have to agree: success goes with code 0 and an empty message,
    // failure with a nonzero code and a text.
    EXPECT_EQ(c.ok, r.success);
    EXPECT_EQ(c.ok, r.errcode == 0);
    EXPECT_EQ(c.ok, r.errmsg.empty());
    EXPECT_EQ(c.rowsAfter, Count());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/work/userinfo/other.db"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/work/no.dat"));  // a missing file is not made

  // "a;b" sorts before "x", so row 0 is the literal with the semicolon, and column 1 of row 1
  // shows that an SQL null stays a JSON null.
  const SqlResult rows = op.ExcuteSqlStatement("userinfo", "select a, null from t where a in ('x','a;b') order by a;");
  ASSERT_TRUE(rows.success);
  ASSERT_EQ(2u, rows.data["rows"].size());
  EXPECT_EQ("a;b", rows.data["rows"][0][0].asString());
  EXPECT_TRUE(rows.data["rows"][1][1].isNull());
}

TEST_F(SqliteOperatorTest, PagesOutsideTheAllowListAreRefused) {
  SqliteOperator op(settings_);
  struct Case {
    const char* url;
    bool allowed;
  };
  // An entry with a port admits that port alone, so 18081 fails; one without admits 8443 too, and
  // letter case does not count. The whole host is compared: a longer name that begins with the
  // entry fails, and so does the entry standing before '@', where it is user information. An
  // address without a host is refused.
  for (const Case& c : std::vector<Case>{{"http://127.0.0.1:18080/page", true},
                                         {"http://127.0.0.1:18081/page", false},
                                         {"https://PAGES.example.com:8443/a?b", true},
                                         {"https://pages.example.com.evil.test/", false},
                                         {"https://pages.example.com@evil.test/", false},
                                         {"file:///etc/passwd", false},
                                         {"", false}}) {
    EXPECT_EQ(c.allowed, op.IsHostAllowed(c.url)) << c.url;
  }
}

TEST_F(SqliteOperatorTest, SettingsDefaultToTheWebEndpointAndTheProgramsOwnDatabase) {
  std::ofstream(dir_ + "/endpoints.ini") << "[endpoints]\nweb=http://127.0.0.1:18080\n";
  // The work directory is passed without its final slash and comes back with one. The endpoint
  // loses its scheme and keeps its port.
  WebDbSettings s = WebDbSettings::Load(dir_ + "/endpoints.ini", dir_ + "/work");
  EXPECT_EQ((std::vector<std::string>{"127.0.0.1:18080"}), s.allowedHosts);
  EXPECT_EQ("userinfo/userinfo2.dat", s.databases["userinfo"]);
  EXPECT_EQ(dir_ + "/work/", s.workDir);

  std::ofstream(dir_ + "/web_db.ini") << "[hosts]\nallow = a.example, b.example:81\n[databases]\nnotes = notes.db\n";
  // Once web_db.ini lies beside the endpoints file, its lists replace both defaults instead of
  // adding to them: neither the endpoint's host nor "userinfo" is left.
  s = WebDbSettings::Load(dir_ + "/endpoints.ini", dir_ + "/work/");
  EXPECT_EQ((std::vector<std::string>{"a.example", "b.example:81"}), s.allowedHosts);
  EXPECT_EQ((std::map<std::string, std::string>{{"notes", "notes.db"}}), s.databases);
}

}  // namespace
