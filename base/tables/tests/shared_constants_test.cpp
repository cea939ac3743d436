/*
 * Pins the shared templates, name tables and lookup helpers to literal expected values. SQL
 * templates are checked by running them: one is filled with a table name, executed in an in-memory
 * SQLite database, and the resulting columns are read back for comparison. The lookup tests probe
 * values inside and outside what each lookup accepts. The panel image test depends on mutable
 * global strings, so it runs under a fixture.
 */
#include "base/tables/shared_constants.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"

namespace {

using Columns = std::vector<std::pair<std::string, std::string>>;

// Creates the table from the template in a fresh in-memory database and lists its columns.
Columns CreateAndDescribe(const wchar_t* tmpl, const std::wstring& table) {
  Columns cols;
  sqlite3* db = nullptr;
  // An empty list comes back on failure; both callers expect nine columns, so their comparison
  // fails too.
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return cols;
  char* err = nullptr;
  const std::string sql = WideToUtf8(FormatTableSql(tmpl, table));
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    ADD_FAILURE() << (err ? err : "?") << "\n" << sql;
    sqlite3_free(err);
    sqlite3_close(db);
    return cols;
  }
  sqlite3_stmt* stmt = nullptr;
  const std::string pragma = "PRAGMA table_info(" + WideToUtf8(table) + ")";
  sqlite3_prepare_v2(db, pragma.c_str(), -1, &stmt, nullptr);
  // In a table_info row, field 1 is the column name and field 2 its declared type; rows come in
  // declaration order. A failed prepare leaves stmt null and the list empty.
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
    cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                      reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
  // The statement must go first, because sqlite3_close refuses to close a connection that still
  // has one open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return cols;
}

TEST(SharedConstantsTest, WatchListTemplatesCreateTheListedColumnsInOrder) {
  const Columns plates = {{"id", "varchar(255)"},          {"name", "varchar(255)"},
                          {"deletetime", "varchar(128)"},  {"updatetime", "varchar(128)"},
                          {"createtime", "varchar(128)"},  {"status", "varchar(10)"},
                          {"position", "varchar(128)"},    {"updatestatus", "varchar(10)"},
                          {"servergroupid", "varchar(255)"}};
  const Columns stocks = {{"stock", "varchar(255)"},       {"addtime", "varchar(128)"},
                          {"deletetime", "varchar(128)"},  {"updatetime", "varchar(128)"},
                          {"status", "varchar(10)"},       {"position", "varchar(128)"},
                          {"updatestatus", "varchar(10)"}, {"groupid", "varchar(255)"},
                          {"sortnum", "INTEGER"}};
  EXPECT_EQ(plates, CreateAndDescribe(ZxgPlateTableSql, kWatchListPlateTableName));
  EXPECT_EQ(stocks, CreateAndDescribe(ZxgStockTableSql, kWatchListStockTableName));
  // SQLite drops comments and spacing, so the column comparison cannot see them. A find result of
  // 0 means the template starts with exactly this text. The newline matters, since a "--" comment
  // runs to the end of its line and would otherwise swallow the next column.
  EXPECT_EQ(0u, std::wstring(ZxgPlateTableSql).find(L"Create  TABLE %s(id\tvarchar(255),--板块ID\t\n"));
  EXPECT_EQ(0u, std::wstring(ZxgStockTableSql).find(L"Create  TABLE %s(stock varchar(255),--股票\t\n"));
}

TEST(SharedConstantsTest, BlockCategoryNamesShowOnlyForOneToEight) {
  // Both sides of the range are covered: 0 and 9 give an empty name, while 1 and 8 give theirs.
  const std::pair<int32_t, std::wstring> cases[] = {
      {-1, L""}, {0, L""}, {1, L"地域板块"}, {3, L"概念板块"}, {8, L"证监会二级"}, {9, L""}, {100, L""}};
  for (const auto& c : cases) EXPECT_EQ(c.second, BlockCategoryDisplayName(c.first)) << c.first;
  // Entry 0 does hold a caption, so the empty result for 0 above comes from the function and not
  // from the table.
  EXPECT_STREQ(L"未定义", BlockCategoryNames[0]);
}

TEST(SharedConstantsTest, KeyboardCodesMatchWholeAndExactly) {
  // A null caption means no command may be found. "00" is only a prefix of "002", and "030" and
  // "03 " only extend "03", so none of them may match.
  const std::pair<std::wstring, const wchar_t*> cases[] = {
      {L"0", L"A股热点"},   {L"03", L"上证分时图"}, {L"002", L"中小板涨幅排名"},
      {L"08", L"切换周期"}, {L"6", nullptr},        {L"030", nullptr},
      {L"00", nullptr},     {L"", nullptr},         {L"03 ", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.first));
    const KeyboardCommand* cmd = FindKeyboardCommand(c.first);
    if (!c.second) {
      EXPECT_EQ(nullptr, cmd);
    } else {
      // Fatal, because the next lines dereference cmd.
      ASSERT_NE(nullptr, cmd);
      EXPECT_EQ(c.first, cmd->code);
      EXPECT_STREQ(c.second, cmd->caption);
    }
  }
}

TEST(SharedConstantsTest, SeatTypesAreGbkAndRankedSixDownToOne) {
  const wchar_t* names[] = {L"龙头席位", L"机构", L"特殊席位", L"新股专家", L"敢死队", L"普通席位"};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(names[i], AnsiToWide(LhbSeatTypeNames[i]));
    EXPECT_EQ(i, LhbSeatTypeNumber(WideToAnsi(names[i])));
    // Rank runs against the index: entry 0 ranks 6 and entry 5 ranks 1, which leaves 0 for a name
    // outside the table.
    EXPECT_EQ(6 - i, LhbSeatTypeRank(WideToAnsi(names[i])));
  }
  EXPECT_EQ(0, LhbSeatTypeRank(WideToAnsi(L"游资")));
  EXPECT_EQ(-1, LhbSeatTypeNumber(""));
}

// PanelSwitchImages is filled once by the program; the test empties it before and after so that
// it sees the first fill in every run of the process.
class PanelSwitchImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (std::wstring& image : PanelSwitchImages) image.clear();
  }
};

TEST_F(PanelSwitchImagesTest, ImagePairs) {
  EXPECT_STREQ(L"file = 'common\\grid_arrow.png' source='0,0,7,9'", GridSortArrowImage(true));
  // The two rectangles are neighbouring cells, 7 wide and 9 high, of one picture: x runs from 0 to
  // 7, then from 7 to 14.
  EXPECT_STREQ(L"file = 'common\\grid_arrow.png' source='7,0,14,9'", GridSortArrowImage(false));
  EXPECT_TRUE(PanelSwitchImages[0].empty());
  SetPanelSwitchImages();
  EXPECT_EQ(L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'", PanelSwitchImages[0]);
  EXPECT_EQ(L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'", PanelSwitchImages[1]);
}

}  // namespace
