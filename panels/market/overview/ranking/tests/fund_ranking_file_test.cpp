/*
 * Feeds the fund-ranking reader buffers held in memory and compares the lists it returns, as text,
 * with the expected rows. An accepted buffer gives three lists keyed 0, 2 and 3, even when it
 * holds no rows, while one over the cap gives an empty map, so callers can tell the two apart. The
 * last test writes a settings file to check where the cap comes from.
 */
#include "panels/market/overview/ranking/fund_ranking_file.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "panels/market/overview/ranking/fund_ranking_settings.h"
#include "ui/controls/tests/log_capture.h"

namespace market_overview {
namespace {

// Not unlimited: this is the default cap, which the small buffers here stay under, so no case
// using it is refused for its size.
constexpr uint64_t kNoCap = kDefaultFundRankingMaxBytes;

// A row as "rank market code netBuy ratio", so a failing case shows the whole list.
std::string Row(const FundRankItem& item) {
  char text[128];
  std::snprintf(text, sizeof text, "%d %d %s %.2f %.2f", item.rank, item.market, item.code.c_str(), item.netBuy,
                item.ratio);
  return text;
}

// The kind is the map key, not the period written in the file: period 1 is kind 0, 3 is kind 2 and
// 5 is kind 3. A missing kind gives the same empty result as a list without rows, so the test
// checks the number of lists before it calls this.
std::vector<std::string> Rows(const FundRankLists& lists, int kind) {
  std::vector<std::string> rows;
  auto found = lists.find(kind);
  if (found == lists.end()) return rows;
  for (const FundRankItem& item : found->second) {
    // Each row must repeat the key it is filed under, and its name stays empty because the file
    // has no name field.
    EXPECT_EQ(kind, item.dayType) << Row(item);
    EXPECT_TRUE(item.name.empty()) << Row(item);
    rows.push_back(Row(item));
  }
  return rows;
}

using List = std::vector<std::string>;

TEST(FundRankingFileTest, ReadsRowsByDayKindSortedByRank) {
  // The first digit of the security field gives the market and the rest the code: 200000001
  // becomes market 0, code 000001. Net buy and ratio are divided by 100, so 12345 and 678 become
  // 123.45 and 6.78. Each case lists its rows in rank order, whatever their order in the file. The
  // NUL case gives its length, because a string built from the literal alone would stop at the
  // NUL.
  struct Case {
    const char* name;
    std::string file;
    List one_day, three_days, five_days;
  } cases[] = {
      {"periods mixed in any order",
       "id,rank,period,security,netbuy,ratio\n"
       "a,2,5,100600001,500,50\n"
       "b,2,1,200000001,200,20\n"
       "c,1,3,100600002,300,30\n"
       "d,1,5,100600003,400,40\n"
       "e,1,1,100600004,100,10\n"
       "f,3,1,100600005,-700,-70\n",
       {"1 1 600004 1.00 0.10", "2 0 000001 2.00 0.20", "3 1 600005 -7.00 -0.70"},
       {"1 1 600002 3.00 0.30"},
       {"1 1 600003 4.00 0.40", "2 1 600001 5.00 0.50"}},
      {"a period of 2 or of 0 is skipped, the lines after it are read",
       "header\n1,1,2,100600000,100,10\n1,2,0,100600001,100,10\n1,3,1,100600002,100,10\n",
       {"3 1 600002 1.00 0.10"}, {}, {}},
      {"five fields are skipped, seven read",
       "header\n1,1,1,100600000,100\n1,2,1,100600001,100,10,extra\n",
       {"2 1 600001 1.00 0.10"}, {}, {}},
      {"spaces around and inside fields are removed",
       "header\n 1, 2 ,1,100600000,12345,678\n1,3,3,1006 00001,1 00,2\n",
       {"2 1 600000 123.45 6.78"}, {"3 1 600001 1.00 0.02"}, {}},
      {"CRLF endings", "header\r\n1,1,1,100600000,100,10\r\n1,2,3,100600001,200,20\r\n",
       {"1 1 600000 1.00 0.10"}, {"2 1 600001 2.00 0.20"}, {}},
      {"an empty header yields no rows", "\n1,1,1,100600000,100,10\n", {}, {}, {}},
      {"an empty header before CRLF yields no rows", "\r\n1,1,1,100600000,100,10\r\n", {}, {}, {}},
      {"a field without a number reads 0",
       "header\nx,abc,1,100600000,zz,9x\n1,7,1,100600001,12.5,+3\n",
       {"0 1 600000 0.00 0.09", "7 1 600001 0.12 0.03"}, {}, {}},
      {"a number beyond its width reads 0",
       "header\n1,99999999999,1,100600000,99999999999999999999,5\n",
       {"0 1 600000 0.00 0.05"}, {}, {}},
      {"blank, short and garbage lines between rows are skipped",
       "header\n\n   \n,,,,\ngarbage\n1,1,1,100600000,100,10\n\r\n1,2,1,100600001,100,10",
       {"1 1 600000 1.00 0.10", "2 1 600001 1.00 0.10"}, {}, {}},
      {"a header alone", "header", {}, {}, {}},
      {"no bytes", "", {}, {}, {}},
      {"a NUL inside a line ends its number only",
       std::string("header\n1,4\0,1,100600000,100,10\n", 32), {"4 1 600000 1.00 0.10"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size goes along with the pointer, so a NUL inside the data does not end the file early.
    const FundRankLists lists = ReadFundRankingFile(c.file.data(), c.file.size(), kNoCap);
    ASSERT_EQ(3u, lists.size());  // every kind present, even when empty: the date counts as loaded
    EXPECT_EQ(c.one_day, Rows(lists, 0));
    EXPECT_EQ(c.three_days, Rows(lists, 2));
    EXPECT_EQ(c.five_days, Rows(lists, 3));
  }
}

TEST(FundRankingFileTest, AFileOverTheCapIsRefusedWithOneLine) {
  const std::string file = "header\n1,1,1,100600000,100,10\n";
  ui_controls_test::ClientLogCapture log;
  // The result is an empty map, not three empty lists, so a refused file does not count as a
  // loaded date.
  EXPECT_TRUE(ReadFundRankingFile(file.data(), file.size(), file.size() - 1).empty());
  EXPECT_EQ(1u, log.Holding("[FundRankingFile] file larger than")) << log.Joined();
  // At the cap exactly the file is read.
  EXPECT_EQ(List{"1 1 600000 1.00 0.10"}, Rows(ReadFundRankingFile(file.data(), file.size(), file.size()), 0));
  // Still one line: the accepted read logged nothing of this kind.
  EXPECT_EQ(1u, log.Holding("[FundRankingFile] file larger than")) << log.Joined();
}

TEST(FundRankingFileTest, TheSizeCapIsASetting) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char folder[] = "/tmp/fund_ranking_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string ini = std::string(folder) + "/server.ini";
  // Widening byte by byte is enough here because the path is plain ASCII.
  const std::wstring wide_ini(ini.begin(), ini.end());
  // 2 MB is 2 << 20, or 2097152 bytes. Zero and a negative number fall back to the default, and so
  // does the same key in another section, which shows that the section name counts.
  struct Case {
    const char* text;
    uint64_t cap;
  } cases[] = {
      {"[fundranking]\nmaxmb=2\n", 2ull << 20},
      {"[fundranking]\nmaxmb=0\n", kDefaultFundRankingMaxBytes},
      {"[fundranking]\nmaxmb=-1\n", kDefaultFundRankingMaxBytes},
      {"[blockfile]\nmaxmb=2\n", kDefaultFundRankingMaxBytes},
  };
  for (const Case& c : cases) {
    // Each case overwrites the file of the one before, and the stream closes at the end of the
    // statement, before the setting is read.
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(c.cap, ReadFundRankingMaxBytes(wide_ini)) << c.text;
  }
  // Removing the file serves twice: the next check needs it missing, and rmdir works only on an
  // empty folder.
  std::remove(ini.c_str());
  EXPECT_EQ(kDefaultFundRankingMaxBytes, ReadFundRankingMaxBytes(wide_ini));
  rmdir(folder);
}

}  // namespace
}  // namespace market_overview
