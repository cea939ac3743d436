/*
 * Checks how tab-separated limit-up files become rows for the three kinds of list, numbered 0, 1
 * and 2, each with its own field order. Tabbed builds a line from fields, the reader parses it,
 * and Row prints the result as text so that a failure shows every field. The same rules are then
 * checked at the edges: lines that do not fit, odd headers and numbers, the size cap in memory and
 * on disk, and the setting behind that cap.
 */
#include "panels/market/overview/ranking/limit_up_file.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/overview/ranking/limit_up_settings.h"
#include "ui/controls/tests/log_capture.h"

namespace market_overview {
namespace limit_up_file_test {
namespace {

// The default cap, which the small files here do not reach, so cases using it test parsing only.
constexpr uint64_t kNoCap = kDefaultLimitUpMaxBytes;
using List = std::vector<std::string>;

// Every field a row can carry, so a failing case shows the whole row.
std::string Row(const CeilingStockItem& r) {
  char text[320];
  // The casts make the two volumes match %lld whatever integer type the fields have. Price and
  // change print four decimals because the file carries them in ten-thousandths.
  std::snprintf(text, sizeof text, "%d:%s %s d%d p%.4f c%.2f%% %.4f v%lld a%.2f t%.2f b%d s%lld/%.2f f%d l%d o%d",
                r.market, r.code.c_str(), r.name.c_str(), r.tradeDate, r.price, r.changePercent, r.change,
                static_cast<long long>(r.volume), r.amount, r.turnoverRate, r.boardCount,
                static_cast<long long>(r.sealVolume), r.sealAmount, r.firstLimitTime, r.lastLimitTime, r.lastOpenTime);
  return text;
}

List Rows(const LimitUpFile& file) {
  List rows;
  for (const CeilingStockItem& r : file.rows) rows.push_back(Row(r));
  return rows;
}

// Adds no line feed, so each caller decides how its line ends; one case needs a last line without
// any.
std::string Tabbed(const List& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
  return line;
}

// The same figures in each kind's own places.
const List kBoardLine = {"100600000", "浦发银行", "1002", "118800", "3", "45600", "5417280", "789000", "93732000",
                         "93000000", "145959120", "10800", "123"};
// Twelve fields. Percentages and amounts are in hundredths and prices in ten-thousandths: 998
// reads as 9.98%, 123400 as 12.34 and 1480800 as 14808.00. Volumes and times keep their value. The
// kind has one time, the last limit.
const List kContinueLine = {"200000001", "平安银行", "998", "123400", "2", "7000", "863800", "12000", "1480800",
                            "100102030", "11200", "45"};
// Ten fields, with no board count or sealed figures. Volume and amount follow the price directly,
// then come the first limit time, the last open time, the change and the turnover rate.
const List kBreakLine = {"100688001", "华兴源创", "1500", "456700", "3300", "15071100", "94500000", "131500250",
                         "59600", "1234"};

TEST(LimitUpFileTest, EachKindReadsItsOwnFieldsScaledAndItsTimesAsWritten) {
  // A figure that a kind's line does not carry must read 0: the last open time for kind 0, both
  // the first limit and last open times for kind 1, and the board count, sealed figures and last
  // limit time for kind 2.
  const struct Case {
    int kind;
    List line;
    const char* row;
  } cases[] = {
      {0, kBoardLine,
       "1:600000 浦发银行 d20240105 p11.8800 c10.02% 1.0800 v789000 a937320.00 t1.23 b3 s45600/54172.80 "
       "f93000000 l145959120 o0"},
      {1, kContinueLine,
       "0:000001 平安银行 d20240105 p12.3400 c9.98% 1.1200 v12000 a14808.00 t0.45 b2 s7000/8638.00 f0 l100102030 o0"},
      {2, kBreakLine,
       "1:688001 华兴源创 d20240105 p45.6700 c15.00% 5.9600 v3300 a150711.00 t12.34 b0 s0/0.00 f94500000 l0 "
       "o131500250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string file = "header\n" + Tabbed(c.line) + "\n";
    // The trade date is the caller's argument, stamped on the rows; no field of the line holds it.
    const LimitUpFile read = ReadLimitUpFile(c.kind, file.data(), file.size(), 20240105, kNoCap);
    EXPECT_TRUE(read.has_header);
    EXPECT_EQ(List{c.row}, Rows(read));
  }
}

TEST(LimitUpFileTest, LinesThatDoNotFitAreSkippedOneByOne) {
  // One field short of the 13 that kind 0 needs, yet enough for kind 1. A line carries no mark of
  // its kind, so the kind passed in alone decides how it is read.
  List twelve = kBoardLine;
  twelve.pop_back();
  List zero_code = kBreakLine;
  // The first digit is the market, which leaves 000000 as the code.
  zero_code[0] = "100000000";
  List no_name = kBreakLine;
  no_name[1] = "";
  List extra = kBreakLine;
  extra.push_back("99");
  List blank_name = kBreakLine;
  blank_name[1] = "  ";
  // Each case gives the codes that survive. A line with too few fields is dropped without stopping
  // the lines after it, and the reader keeps duplicates: the same row twice gives two rows.
  const struct Case {
    const char* name;
    int kind;
    std::string body;  // after the header line
    List codes;
  } cases[] = {
      {"a 10-field kind-2 line is read", 2, Tabbed(kBreakLine), {"688001"}},
      {"a 12-field kind-0 line is skipped", 0, Tabbed(twelve), {}},
      {"the same 12 fields make a kind-1 line", 1, Tabbed(twelve), {"600000"}},
      {"code 000000 is skipped", 2, Tabbed(zero_code), {}},
      {"an empty name is skipped", 2, Tabbed(no_name), {}},
      {"a name of blanks is empty once they are gone", 2, Tabbed(blank_name), {}},
      {"extra fields are ignored", 2, Tabbed(extra), {"688001"}},
      {"empty and blank lines between rows", 2, "\n  \n" + Tabbed(kBreakLine) + "\n\t\n" + Tabbed(kBreakLine), {"688001", "688001"}},
      {"comma-separated is one field", 2, "100600000,a,1,2,3,4,5,6,7,8", {}},
      {"spaces inside fields are removed", 2, " 1006 88001\t华兴 源创\t15 00\t1\t2\t3\t4\t5\t6\t7", {"688001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "header\n" + c.body + "\n";
    List codes;
    // Binding the loop to a member of the returned temporary keeps the whole result alive until
    // the loop ends.
    for (const CeilingStockItem& r : ReadLimitUpFile(c.kind, file.data(), file.size(), 1, kNoCap).rows)
      codes.push_back(r.code);
    EXPECT_EQ(c.codes, codes);
  }
  // Spaces go before fields are interpreted: " 1006 88001" becomes market 1, code 688001, and "15
  // 00" becomes 1500, which reads as 15.00%.
  const std::string spaced = "header\n 1006 88001\t华兴 源创\t15 00\t1\t2\t3\t4\t5\t6\t7\n";
  const LimitUpFile read = ReadLimitUpFile(2, spaced.data(), spaced.size(), 1, kNoCap);
  ASSERT_EQ(1u, read.rows.size());
  EXPECT_EQ("华兴源创", read.rows[0].name);
  EXPECT_DOUBLE_EQ(15.0, read.rows[0].changePercent);
}

TEST(LimitUpFileTest, HeaderLineEndingsAndNumbersThatAreNone) {
  const std::string row = Tabbed(kBreakLine);
  // has_header is true only when the first line has text. An empty first line makes the reader
  // give no rows even though a good row follows, and a header alone is a valid file with no rows.
  const struct Case {
    const char* name;
    std::string file;
    bool header;
    size_t rows;
  } cases[] = {
      {"an empty header gives no rows", "\n" + row + "\n", false, 0},
      {"an empty CRLF header gives no rows", "\r\n" + row + "\r\n", false, 0},
      {"CRLF endings", "header\r\n" + row + "\r\n" + row + "\r\n", true, 2},
      {"a last line without its line feed", "header\n" + row, true, 1},
      {"a header alone", "header", true, 0},
      {"no bytes", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LimitUpFile read = ReadLimitUpFile(2, c.file.data(), c.file.size(), 7, kNoCap);
    EXPECT_EQ(c.header, read.has_header);
    ASSERT_EQ(c.rows, read.rows.size());
    for (const CeilingStockItem& r : read.rows) {
      // The carriage return is no part of the last field.
      EXPECT_DOUBLE_EQ(12.34, r.turnoverRate);
      EXPECT_EQ(7, r.tradeDate);
    }
  }
  // A field that does not start with a number reads 0; a number past 64 bits reads 0 too.
  const std::string odd = "h\n100600000\tx\tabc\t-12\t99999999999999999999\t5\t6\t7\t8\t9\n";
  // The row is kept although two of its fields cannot be read; a bad number costs its own value,
  // not the line.
  const LimitUpFile read = ReadLimitUpFile(2, odd.data(), odd.size(), 1, kNoCap);
  ASSERT_EQ(1u, read.rows.size());
  EXPECT_EQ(0.0, read.rows[0].changePercent);
  // The sign survives the scaling: -12 / 10000 is -0.0012.
  EXPECT_DOUBLE_EQ(-0.0012, read.rows[0].price);
  EXPECT_EQ(0, read.rows[0].volume);
  // Reading goes on past the oversized volume: the 5 after it is still taken as the amount, 5 /
  // 100.
  EXPECT_DOUBLE_EQ(0.05, read.rows[0].amount);
}

TEST(LimitUpFileTest, AFileOverTheCapIsRefusedWithOneLine) {
  const std::string file = "header\n" + Tabbed(kBreakLine) + "\n";
  ui_controls_test::ClientLogCapture log;
  // A cap one byte below the size refuses the file, and the result looks like that of an empty
  // file: no header and no rows.
  const LimitUpFile refused = ReadLimitUpFile(2, file.data(), file.size(), 1, file.size() - 1);
  EXPECT_FALSE(refused.has_header);
  EXPECT_TRUE(refused.rows.empty());
  EXPECT_EQ(1u, log.Holding("[LimitUpFile] file larger than")) << log.Joined();
  EXPECT_EQ(1u, ReadLimitUpFile(2, file.data(), file.size(), 1, file.size()).rows.size());

  // From disk the size alone refuses the file.
  char folder[] = "/tmp/limit_up_file_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string path = std::string(folder) + "/up_lmt_moni_break_20240105.txt";
  std::ofstream(path, std::ios::binary) << file;
  EXPECT_EQ(1u, ReadLimitUpFileAt(2, Utf8ToWide(path), 1, file.size()).rows.size());
  EXPECT_FALSE(ReadLimitUpFileAt(2, Utf8ToWide(path), 1, file.size() - 1).has_header);
  // One line from the memory read above and one from the disk read; the two accepted reads added
  // none.
  EXPECT_EQ(2u, log.Holding("[LimitUpFile] file larger than")) << log.Joined();
  // A file that cannot be read is reported through has_header, the same way as a refused one.
  EXPECT_FALSE(ReadLimitUpFileAt(2, Utf8ToWide(std::string(folder) + "/missing.txt"), 1, kNoCap).has_header);
  EXPECT_FALSE(ReadLimitUpFileAt(2, Utf8ToWide(folder), 1, kNoCap).has_header);  // a folder
  // The file has to go first, since rmdir removes only an empty folder.
  std::remove(path.c_str());
  rmdir(folder);
}

TEST(LimitUpFileTest, TheKindOfAPathAndTheSizeCapSetting) {
  // The kind comes from the word in the file name. The folder may be missing and so may the date,
  // so dated and live names both work; an unknown word gives -1.
  EXPECT_EQ(0, LimitUpKindOfPath(L"/a/work/ztjk/up_lmt_moni_normal_20240105.txt"));
  EXPECT_EQ(1, LimitUpKindOfPath(L"/a/up_lmt_moni_continue.txt"));
  EXPECT_EQ(2, LimitUpKindOfPath(L"up_lmt_moni_break_1.txt"));
  EXPECT_EQ(-1, LimitUpKindOfPath(L"/a/up_lmt_moni_other.txt"));

  char folder[] = "/tmp/limit_up_ini_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string ini = std::string(folder) + "/server.ini";
  // The last case sets the same key in another section, which must not change this cap.
  const struct {
    const char* text;
    uint64_t cap;
  } cases[] = {
      {"[limitup]\nmaxmb=2\n", 2ull << 20},
      {"[limitup]\nmaxmb=0\n", kDefaultLimitUpMaxBytes},
      {"[limitup]\nmaxmb=-3\n", kDefaultLimitUpMaxBytes},
      {"[fundranking]\nmaxmb=2\n", kDefaultLimitUpMaxBytes},
  };
  for (const auto& c : cases) {
    // Truncating drops the previous case's text, and the stream is closed before the setting is
    // read.
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(c.cap, ReadLimitUpMaxBytes(Utf8ToWide(ini))) << c.text;
  }
  std::remove(ini.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace limit_up_file_test
}  // namespace market_overview
