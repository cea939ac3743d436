/*
 * Feeds small XML texts to the readers of the statistics files and compares every field that comes
 * out. The shared parts come first: turning text into numbers and GBK strings, and the XML loader
 * with its size and depth limits. The tests of the organisation, season, hooked-stock and
 * top-trader readers build on those rules. Some go through a temporary file and others pass the
 * text directly. Bad values inside a record become defaults, while a file that is broken, too
 * large or has no "list" gives no records at all.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "base/text/encoding.h"
#include "panels/market/common/tests/stat_temp_folder.h"
#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/hero_stock_stat_file.h"
#include "panels/market/common/sm_hook_stock_file.h"
#include "panels/market/common/stat_xml_reader.h"

namespace market_common {
namespace {

class StatFilesReadTest : public StatTempFolderTest {
 protected:

  // The same file is overwritten on each call, so a returned path stands for the latest body only.
  // Read one body before writing the next.
  std::wstring Write(const std::string& body) {
    std::string path = dir_ + "/f.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    return Utf8ToWide(path);
  }

};

// One text with the result expected from each of the three converters.
struct NumberCase {
  const char* text;
  int32_t i32;
  int64_t i64;
  double d;
};

// Each converter reads the longest number at the start and ignores the rest, so "12abc" is 12. A
// value that does not fit becomes 0 instead of the nearest limit: 2147483648 is 0 in 32 bits but
// kept in 64. "1e400" shows the two kinds apart: the integers stop at "e" and give 1, while the
// double overflows and gives 0.
TEST(StatTextNumbers, ConvertLikeCWithoutOverflow) {
  const NumberCase kCases[] = {
      {"12abc", 12, 12, 12.0},
      {"abc", 0, 0, 0.0},
      {"", 0, 0, 0.0},
      {"  -7.5", -7, -7, -7.5},
      {"1e400", 1, 1, 0.0},
      {"-1e400", -1, -1, 0.0},
      {"2147483647", 2147483647, 2147483647LL, 2147483647.0},
      {"2147483648", 0, 2147483648LL, 2147483648.0},
      {"99999999999999999999", 0, 0, 1e20},
      {"nan", 0, 0, 0.0},
      {"inf", 0, 0, 0.0},
      {"0012", 12, 12, 12.0},
      {"999999999999999999", 0, 999999999999999999LL, 999999999999999999.0},
      {"9223372036854775807", 0, 9223372036854775807LL, 9223372036854775807.0},
      {"9223372036854775808", 0, 0, 9223372036854775808.0},
      {"+5", 5, 5, 5.0},
      {"5 ", 5, 5, 5.0},
  };
  for (const NumberCase& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StatTextToInt32(c.text), c.i32);
    EXPECT_EQ(StatTextToInt64(c.text), c.i64);
    EXPECT_DOUBLE_EQ(StatTextToDouble(c.text), c.d);
  }
}

TEST(StatTextNumbers, BadUtf8BecomesQuestionMarks) {
  EXPECT_EQ(StatTextToGbk("\xE4\xB8\xAD"), "\xD6\xD0");  // 中
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  // Written together, the escape would swallow the letter.
  std::string bad = StatTextToGbk("a\xFF" "b");
  EXPECT_EQ(bad.front(), 'a');
  EXPECT_EQ(bad.back(), 'b');
  EXPECT_NE(bad.find('?'), std::string::npos);
  // Plain ASCII stays as it is, up to a NUL as the code-page conversion reads it.
  EXPECT_EQ(StatTextToGbk("Fund 7"), "Fund 7");
  // The explicit length keeps the NUL inside the string; built from the literal alone, it would
  // end at "ab" before the converter saw it.
  EXPECT_EQ(StatTextToGbk(std::string("ab\0cd", 5)), "ab");
  // The same cut has to happen for text that needs a real conversion, not only for plain ASCII.
  EXPECT_EQ(StatTextToGbk(std::string("\xE4\xB8\xAD\0x", 5)), "\xD6\xD0");
}

TEST_F(StatFilesReadTest, ReaderRefusesOversizedAndBrokenFiles) {
  StatXmlReader reader;
  std::wstring path = Write("<list><a/></list>");
  // The text is 6 + 4 + 7 = 17 bytes long, so 16 is one too few and 17 just fits: the limit itself
  // is allowed.
  EXPECT_EQ(reader.Load(path, 16), StatXmlStatus::kTooLarge);
  EXPECT_EQ(reader.Root("list"), nullptr);
  EXPECT_EQ(reader.Load(path, 17), StatXmlStatus::kOk);
  EXPECT_NE(reader.Root("list"), nullptr);
  EXPECT_EQ(reader.Load(Write("<list><a></list>"), 100), StatXmlStatus::kBadXml);
  // The load before this one succeeded. A failed load must drop that document, or a caller could
  // read the previous file's records as if they were new.
  EXPECT_EQ(reader.Root("list"), nullptr);
  EXPECT_EQ(reader.Load(Utf8ToWide(dir_ + "/none.xml"), 100), StatXmlStatus::kMissing);
  // A folder at the path counts as a missing file.
  EXPECT_EQ(reader.Load(Utf8ToWide(dir_), 100), StatXmlStatus::kMissing);
  // The parser recurses per level: a file nested deep enough to end the process on the way is
  // refused before it is parsed, at any size within the cap.
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  for (int i = 0; i < 100000; ++i) nested += "</a>";
  // The limit equals the size and every tag is closed, so neither length nor form can be the
  // reason for the refusal; only the depth of 100000 levels is left.
  EXPECT_EQ(reader.LoadBytes(nested.data(), nested.size(), nested.size()), StatXmlStatus::kBadXml);
  EXPECT_EQ(reader.Root("a"), nullptr);
}

// |count| is the number of records read; the fields after it describe the first one and are not
// looked at when the count is 0.
struct HeroCase {
  const char* name;
  const char* body;
  bool ok;
  size_t count;
  // Checks on the first holder.
  const char* holder_name;
  int32_t org_type;
  int32_t stock_num;
  double avg_profit;
  double buy_thirty_chg;
  double sell_sixty_ratio;
  bool has_new;
};

TEST_F(StatFilesReadTest, OrganisationFile) {
  // A missing child keeps its mark, 7654321.0 for doubles and 87654321 for stockNum, and "---"
  // keeps it too, but other text that is no number gives 0. orgType takes only 1 or 2 and
  // otherwise stays 1; hasNew is set by "true" but not by "True". Reading starts at the first
  // cirHolderHeroDTO, and from there each sibling is a record, so the case with <x> and <y/> gives
  // 3.
  const HeroCase kCases[] = {
      {"full entry",
       "<list><cirHolderHeroDTO><holderName>\xE4\xB8\xAD</holderName><orgCode>C1</orgCode><orgType>2</orgType>"
       "<stockNum>12</stockNum><avgProfitRatio>3.5</avgProfitRatio><hasNew>true</hasNew>"
       "<buyStat><declareAvgThirtyPriceChg>1.25</declareAvgThirtyPriceChg></buyStat>"
       "<sellStat><declareAvgSixtyRatio>-2</declareAvgSixtyRatio></sellStat></cirHolderHeroDTO></list>",
       true, 1, "\xD6\xD0", 2, 12, 3.5, 1.25, -2.0, true},
      {"later duplicates win; \"---\" keeps the missing mark",
       "<list><cirHolderHeroDTO><stockNum>1</stockNum><stockNum>9</stockNum>"
       "<buyStat><declareAvgThirtyPriceChg>---</declareAvgThirtyPriceChg></buyStat>"
       "<hasNew>True</hasNew></cirHolderHeroDTO></list>",
       true, 1, "", 1, 9, 7654321.0, 7654321.0, 7654321.0, false},
      {"orgType 3 stays 1, missing children default",
       "<list><cirHolderHeroDTO><orgType>3</orgType></cirHolderHeroDTO></list>", true, 1, "", 1, 87654321,
       7654321.0, 7654321.0, 7654321.0, false},
      {"elements after the first record read whatever their names; those before do not",
       "<list><other><stockNum>5</stockNum></other><cirHolderHeroDTO><stockNum>1</stockNum></cirHolderHeroDTO>"
       "<x><stockNum>2</stockNum></x><y/></list>",
       true, 3, "", 1, 1, 7654321.0, 7654321.0, 7654321.0, false},
      {"numbers that do not convert",
       "<list><cirHolderHeroDTO><stockNum>12abc</stockNum><avgProfitRatio>1e400</avgProfitRatio>"
       "<buyStat><declareAvgThirtyPriceChg>abc</declareAvgThirtyPriceChg></buyStat></cirHolderHeroDTO></list>",
       true, 1, "", 1, 12, 0.0, 0.0, 7654321.0, false},
      {"no record element", "<list><x/></list>", true, 0, "", 0, 0, 0, 0, 0, false},
      {"no list", "<lists><cirHolderHeroDTO/></lists>", false, 0, "", 0, 0, 0, 0, 0, false},
      {"broken xml", "<list><cirHolderHeroDTO></list>", false, 0, "", 0, 0, 0, 0, 0, false},
  };
  for (const HeroCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<CirHolderHeroInfo> out(2);  // stale rows must go
    StatFileReadResult r = ReadCirHolderHeroFile(Write(c.body), out);
    EXPECT_EQ(r.ok, c.ok);
    // front() below needs at least one record, and a wrong count would make the field checks
    // meaningless.
    ASSERT_EQ(out.size(), c.count);
    if (c.count == 0) continue;
    const CirHolderHeroInfo& h = out.front();
    EXPECT_EQ(h.holderName, c.holder_name);
    EXPECT_EQ(h.orgType, c.org_type);
    EXPECT_EQ(h.stockNum, c.stock_num);
    EXPECT_DOUBLE_EQ(h.avgProfitRatio, c.avg_profit);
    EXPECT_DOUBLE_EQ(h.buyStat.declareAvgThirtyPriceChg, c.buy_thirty_chg);
    EXPECT_DOUBLE_EQ(h.sellStat.declareAvgSixtyRatio, c.sell_sixty_ratio);
    // No case has an allStat element, so this figure must keep its missing mark in every record.
    EXPECT_DOUBLE_EQ(h.allStat.declareAvgNinetyRatio, 7654321.0);
    EXPECT_EQ(h.hasNew, c.has_new);
  }
  std::vector<CirHolderHeroInfo> out;
  // The table looks only at the first record; this shows that the values of a later element with
  // another name are read as well.
  ReadCirHolderHeroFile(Write("<list><cirHolderHeroDTO/><x><stockNum>2</stockNum></x></list>"), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].stockNum, 2);
}

// The ids of a listed stock, which its web page takes, and the three-board probability.
TEST_F(StatFilesReadTest, HeroStockRowsKeepTheServicesIds) {
  std::vector<HeroStockStatItem> out;
  ASSERT_TRUE(ReadHeroStockStatFile(Write("<list><HeroStockStat><id>7</id><stockId>100600519</stockId>"
                                          "<tradingLimitUp3>0.1</tradingLimitUp3></HeroStockStat><HeroStockStat/></list>"),
                                    out).ok);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].id, 7);
  // The id stays whole here and is not split into market and code, because it is passed on as it
  // is.
  EXPECT_EQ(out[0].stockId, 100600519);
  EXPECT_DOUBLE_EQ(out[0].tradingLimitUp3, 0.1);
  // The second element is empty, yet it still makes a record, with its id at 0.
  EXPECT_EQ(out[1].id, 0);
}

TEST_F(StatFilesReadTest, OrganisationFileOverTheCapReadsNothing) {
  std::string body = "<list><cirHolderHeroDTO><stockNum>1</stockNum></cirHolderHeroDTO></list>";
  std::vector<CirHolderHeroInfo> out;
  // One byte under the file's length is refused as too large, and the exact length is accepted
  // further down. too_large lets a caller tell this apart from broken XML, which also gives ok ==
  // false.
  StatFileReadResult r = ReadCirHolderHeroFile(Write(body), out, body.size() - 1);
  EXPECT_TRUE(r.too_large);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(out.empty());
  r = ReadCirHolderHeroFile(Write(body), out, body.size());
  EXPECT_FALSE(r.too_large);
  EXPECT_EQ(out.size(), 1u);
}

TEST_F(StatFilesReadTest, RecordCapCountsTheRest) {
  std::string hero = "<list>", season = "<list>", hooked = "<list>", top_trader = "<list>";
  // Three records more than the limit, so each reader must keep exactly kStatMaxRecords and report
  // 3 as skipped.
  for (size_t i = 0; i < kStatMaxRecords + 3; ++i) {
    hero += "<cirHolderHeroDTO/>";
    top_trader += "<HeroStockStat/>";
    // The season reader keeps its stocks in a map by id, so the ids have to differ or the map
    // would never fill up. The remainder keeps the code part within six digits, since 101000000
    // would be refused. The hooked-stock reader keeps a plain list, so one repeated id is enough
    // there.
    season += "<cirStockStatVO><stockId>" + std::to_string(100000000 + i % 1000000) + "</stockId></cirStockStatVO>";
    hooked += "<cirHolderRecordVO><stockId>100600000</stockId></cirHolderRecordVO>";
  }
  hero += "</list>";
  season += "</list>";
  hooked += "</list>";
  top_trader += "</list>";
  std::vector<HeroStockStatItem> hero_stocks;
  StatFileReadResult t = ReadHeroStockStatText(top_trader, hero_stocks);
  EXPECT_EQ(hero_stocks.size(), kStatMaxRecords);
  EXPECT_EQ(t.skipped, 3u);
  std::vector<SmHookStockItem> hooks;
  StatFileReadResult h = ReadSmHookStockText(hooked, hooks);
  EXPECT_EQ(hooks.size(), kStatMaxRecords);
  EXPECT_EQ(h.skipped, 3u);
  std::vector<CirHolderHeroInfo> holders;
  StatFileReadResult r = ReadCirHolderHeroText(hero, holders);
  EXPECT_EQ(holders.size(), kStatMaxRecords);
  EXPECT_EQ(r.skipped, 3u);
  std::map<int32_t, ForeignStockPoolItem> stocks;
  r = ReadCirStockStatText(season, stocks);
  EXPECT_EQ(stocks.size(), kStatMaxRecords);
  EXPECT_EQ(r.skipped, 3u);
}

// |market| and |code| are compared only for ids that are kept.
struct StockIdCase {
  const char* stock_id;
  bool kept;
  short market;
  const char* code;
};

// An id is a leading digit times 100000000 plus a six-digit code: 100600000 is 1 and 600000, which
// gives market 1. A leading 2 means market 0 and a leading 9 means market 9, while 7 and 21 are
// unknown. 101000000 is refused because its remainder, 1000000, has seven digits. "abc" converts
// to 0 and is refused like "0".
TEST_F(StatFilesReadTest, SeasonFileSecurityIds) {
  const StockIdCase kCases[] = {
      {"100600000", true, 1, "600000"},
      {"200000001", true, 0, "000001"},
      {"0", false, 0, ""},
      {"-5", false, 0, ""},
      {"2147483647", false, 0, ""},
      {"700000001", false, 0, ""},
      {"101000000", false, 0, ""},
      {"900999999", true, 9, "999999"},
      {"5", false, 0, ""},
      {"abc", false, 0, ""},
  };
  for (const StockIdCase& c : kCases) {
    SCOPED_TRACE(c.stock_id);
    std::map<int32_t, ForeignStockPoolItem> out;
    StatFileReadResult r = ReadCirStockStatFile(
        Write(std::string("<list><cirStockStatVO><stockId>") + c.stock_id + "</stockId></cirStockStatVO></list>"), out);
    EXPECT_TRUE(r.ok);
    // An id that cannot be used drops its record and raises the skipped count, but the file still
    // counts as read.
    EXPECT_EQ(r.skipped, c.kept ? 0u : 1u);
    ASSERT_EQ(out.size(), c.kept ? 1u : 0u);
    // The hooked-stock file names its stocks by the same ids.
    std::vector<SmHookStockItem> hooked;
    StatFileReadResult h = ReadSmHookStockText(
        std::string("<list><cirHolderRecordVO><stockId>") + c.stock_id + "</stockId></cirHolderRecordVO></list>", hooked);
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.skipped, c.kept ? 0u : 1u);
    ASSERT_EQ(hooked.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    // The map key is the whole id, not the code.
    EXPECT_EQ(out.begin()->first, StatTextToInt32(c.stock_id));
    EXPECT_EQ(out.begin()->second.market, c.market);
    // The code is padded to six digits: 200000001 leaves a remainder of 1, which becomes "000001".
    EXPECT_EQ(out.begin()->second.code, c.code);
    EXPECT_EQ(hooked[0].market, c.market);
    EXPECT_EQ(hooked[0].code, c.code);
  }
}

// The tuples list the fields in the order the loop below picks them out by position, so a new
// field has to be added in both places.
struct HeroStockCase {
  const char* name;
  std::string entries;  // inside "list"
  // market, code, name, bsRatio, tradingLimitUp2, onlistCountYear of each row
  std::vector<std::tuple<int, std::string, std::string, double, double, int>> want;
};

TEST_F(StatFilesReadTest, TopTraderStatisticsFile) {
  // marketType 2 becomes market 1 and type 1 becomes market 0. An unknown or absent type also
  // leaves 0, and the record is kept, unlike a stock with an unknown id in the season file. Absent
  // numbers are 0 here instead of carrying a missing mark. onlistCountYear 99999999999 does not
  // fit in 32 bits and so gives 0. The escapes before "z" need no split literal, as "z" is not a
  // hex digit.
  const HeroStockCase kCases[] = {
      {"markets by type, others left at 0",
       "<HeroStockStat><marketType>2</marketType><stockCode>600519</stockCode></HeroStockStat>"
       "<HeroStockStat><marketType>1</marketType><stockCode>000001</stockCode></HeroStockStat>"
       "<HeroStockStat><marketType>3</marketType><stockCode>x</stockCode></HeroStockStat>"
       "<HeroStockStat><stockCode>y</stockCode></HeroStockStat>",
       {{1, "600519", "", 0, 0, 0}, {0, "000001", "", 0, 0, 0}, {0, "x", "", 0, 0, 0}, {0, "y", "", 0, 0, 0}}},
      {"later duplicate wins, later elements whatever their names",
       "<head/><HeroStockStat><bsRatio>1.5</bsRatio><bsRatio>2.5</bsRatio></HeroStockStat>"
       "<other><onlistCountYear>9</onlistCountYear></other>",
       {{0, "", "", 2.5, 0, 0}, {0, "", "", 0, 0, 9}}},
      {"numbers like C, without overflow",
       "<HeroStockStat><bsRatio>1e400</bsRatio><tradingLimitUp2>12abc</tradingLimitUp2>"
       "<onlistCountYear>99999999999</onlistCountYear></HeroStockStat>"
       "<HeroStockStat><bsRatio>abc</bsRatio><tradingLimitUp2>2.9</tradingLimitUp2></HeroStockStat>"
       "<HeroStockStat><tradingLimitUp2>0.35</tradingLimitUp2></HeroStockStat>",
       {{0, "", "", 0, 12, 0}, {0, "", "", 0, 2.9, 0}, {0, "", "", 0, 0.35, 0}}},
      {"names to GBK, bad UTF-8 as question marks",
       "<HeroStockStat><stockName>\xE4\xB8\xAD</stockName></HeroStockStat>"
       "<HeroStockStat><stockName>a\xFFz</stockName></HeroStockStat>",
       {{0, "", "\xD6\xD0", 0, 0, 0}, {0, "", "a?z", 0, 0, 0}}},
  };
  for (const HeroStockCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<HeroStockStatItem> out(2);  // replaced, not appended to
    StatFileReadResult r = ReadHeroStockStatFile(Write("<list>" + c.entries + "</list>"), out);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(out.size(), c.want.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].market, std::get<0>(c.want[i])) << i;
      EXPECT_EQ(out[i].stockCode, std::get<1>(c.want[i])) << i;
      EXPECT_EQ(out[i].stockName, std::get<2>(c.want[i])) << i;
      EXPECT_DOUBLE_EQ(out[i].bsRatio, std::get<3>(c.want[i])) << i;
      EXPECT_DOUBLE_EQ(out[i].tradingLimitUp2, std::get<4>(c.want[i])) << i;
      EXPECT_EQ(out[i].onlistCountYear, std::get<5>(c.want[i])) << i;
    }
  }
}

// |skipped| counts the records dropped for their stock id, which do not appear in |want|.
struct HookCase {
  const char* name;
  std::string entries;  // inside "list"
  std::vector<SmHookStockItem> want;
  size_t skipped;
};

TEST_F(StatFilesReadTest, HookedStockFile) {
  // Builds an expected row from the six fields compared below.
  auto item = [](short market, const char* code, const char* date, double price, int64_t hold, int32_t num) {
    SmHookStockItem s;
    s.market = market;
    s.code = code;
    s.endDateStr = date;
    s.declareClosePrice = price;
    s.totalHoldNum = hold;
    s.totalNum = num;
    return s;
  };
  // totalHoldNum is 64 bits wide, so 123456789012 is kept whole, while a value of twenty nines
  // gives 0. In the last case 200000002 appears twice and gives two rows in file order: this
  // reader does not merge a repeated stock. The element <renamed> is read because it comes after
  // the first record, and 700000001 is the one record skipped.
  const HookCase kCases[] = {
      {"all children",
       "<cirHolderRecordVO><stockId>100600000</stockId><endDateStr>2026-09-30</endDateStr>"
       "<totalHoldNum>123456789012</totalHoldNum><totalNum>4</totalNum><declareClosePrice>9.75</declareClosePrice>"
       "<other>x</other></cirHolderRecordVO>",
       {item(1, "600000", "2026-09-30", 9.75, 123456789012, 4)}, 0},
      {"later duplicate child wins, missing children default",
       "<cirHolderRecordVO><stockId>200000001</stockId><totalNum>1</totalNum><totalNum>2</totalNum></cirHolderRecordVO>",
       {item(0, "000001", "", 0, 0, 2)}, 0},
      {"numbers like C, without overflow",
       "<cirHolderRecordVO><stockId>200000001</stockId><totalHoldNum>99999999999999999999</totalHoldNum>"
       "<totalNum>12abc</totalNum><declareClosePrice>1e400</declareClosePrice></cirHolderRecordVO>"
       "<cirHolderRecordVO><stockId>200000002</stockId><declareClosePrice>abc</declareClosePrice></cirHolderRecordVO>",
       {item(0, "000001", "", 0, 0, 12), item(0, "000002", "", 0, 0, 0)}, 0},
      {"file order, later elements whatever their names, unknown stocks counted",
       "<head/><cirHolderRecordVO><stockId>200000002</stockId></cirHolderRecordVO>"
       "<renamed><stockId>100600000</stockId></renamed><cirHolderRecordVO><stockId>700000001</stockId></cirHolderRecordVO>"
       "<cirHolderRecordVO><stockId>200000002</stockId><totalNum>3</totalNum></cirHolderRecordVO>",
       {item(0, "000002", "", 0, 0, 0), item(1, "600000", "", 0, 0, 0), item(0, "000002", "", 0, 0, 3)}, 1},
  };
  for (const HookCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<SmHookStockItem> out(3);  // replaced, not appended to
    StatFileReadResult r = ReadSmHookStockFile(Write("<list>" + c.entries + "</list>"), out);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.skipped, c.skipped);
    ASSERT_EQ(out.size(), c.want.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].market, c.want[i].market) << i;
      EXPECT_EQ(out[i].code, c.want[i].code) << i;
      EXPECT_EQ(out[i].endDateStr, c.want[i].endDateStr) << i;
      EXPECT_DOUBLE_EQ(out[i].declareClosePrice, c.want[i].declareClosePrice) << i;
      EXPECT_EQ(out[i].totalHoldNum, c.want[i].totalHoldNum) << i;
      EXPECT_EQ(out[i].totalNum, c.want[i].totalNum) << i;
    }
  }
}

TEST_F(StatFilesReadTest, SeasonFileEntries) {
  std::map<int32_t, ForeignStockPoolItem> out;
  // The first and last records share id 100600000, so the result holds two stocks from three
  // records.
  StatFileReadResult r = ReadCirStockStatFile(
      Write("<list><head/><cirStockStatVO><stockId>100600000</stockId><stockName>a\xFFz</stockName>"
            "<foreignHoldPct>1.5</foreignHoldPct><foreignHoldPct>2.5</foreignHoldPct>"
            "<holderForeignNum>12abc</holderForeignNum><endDate>2026-09-30</endDate>"
            "<cirHolderTotal><h><name>\xE4\xB8\xAD</name><holdNum>100</holdNum><addNum>1e400</addNum></h>"
            "<h><holdNum>7</holdNum></h>"
            "<h><name>B</name><holdNum>1</holdNum></h><h><name>B</name><newNum>5</newNum></h></cirHolderTotal>"
            "</cirStockStatVO>"
            "<later><stockId>200000001</stockId><totalForeignInputCapital>abc</totalForeignInputCapital></later>"
            "<cirStockStatVO><stockId>100600000</stockId><stockName>again</stockName></cirStockStatVO></list>"),
      out);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(out.size(), 2u);
  // One security twice: the later entry replaces the whole earlier one.
  const ForeignStockPoolItem& sh = out.at(100600000);
  EXPECT_EQ(sh.stockName, "again");
  // 0 and not 2.5: the earlier record's values are not carried over into the later one, which has
  // no foreignHoldPct.
  EXPECT_DOUBLE_EQ(sh.foreignHoldPct, 0.0);
  EXPECT_TRUE(sh.cirHolderTotal.empty());
  const ForeignStockPoolItem& sz = out.at(200000001);
  // This stock comes from the element <later>, which is read as a record because it follows the
  // first cirStockStatVO.
  EXPECT_EQ(sz.code, "000001");
  EXPECT_DOUBLE_EQ(sz.totalForeignInputCapital, 0.0);

  // The replacement above hides what the first record held, so nearly the same record is read
  // again on its own to check its fields.
  std::map<int32_t, ForeignStockPoolItem> first;
  ReadCirStockStatFile(
      Write("<list><cirStockStatVO><stockId>100600000</stockId><stockName>a\xFFz</stockName>"
            "<foreignHoldPct>1.5</foreignHoldPct><foreignHoldPct>2.5</foreignHoldPct>"
            "<holderForeignNum>12abc</holderForeignNum><endDate>2026-09-30</endDate>"
            "<cirHolderTotal><h><name>\xE4\xB8\xAD</name><holdNum>100</holdNum><addNum>99999999999999999999</addNum></h>"
            "<h><holdNum>7</holdNum></h>"
            "<h><name>B</name><holdNum>1</holdNum></h><h><name>B</name><newNum>5</newNum></h></cirHolderTotal>"
            "</cirStockStatVO></list>"),
      first);
  ASSERT_EQ(first.size(), 1u);
  const ForeignStockPoolItem& s = first.begin()->second;
  EXPECT_EQ(s.stockName.front(), 'a');
  EXPECT_NE(s.stockName.find('?'), std::string::npos);
  // The element appears twice, with 1.5 and then 2.5, and the later one wins.
  EXPECT_DOUBLE_EQ(s.foreignHoldPct, 2.5);
  EXPECT_EQ(s.holderForeignNum, 12);
  EXPECT_EQ(s.endDate, "2026-09-30");
  ASSERT_EQ(s.cirHolderTotal.size(), 2u);  // the holder without a name is skipped
  // Holders are keyed by their names after conversion to GBK, so a lookup with the UTF-8 bytes of
  // the file would not find this one.
  const PoolHolderFigures& zh = s.cirHolderTotal.at("\xD6\xD0");
  EXPECT_DOUBLE_EQ(zh.at("holdNum"), 100.0);
  // The text is twenty nines. StatTextToDouble would give 1e20, so the 0 shows that holder figures
  // follow the 64-bit integer rule, although they are stored as doubles.
  EXPECT_DOUBLE_EQ(zh.at("addNum"), 0.0);
  // The holder has no newNum element. The figure is still in the map under its name, with the
  // missing mark, so at() finds it.
  EXPECT_DOUBLE_EQ(zh.at("newNum"), 7654321.0);
  const PoolHolderFigures& b = s.cirHolderTotal.at("B");
  EXPECT_DOUBLE_EQ(b.at("newNum"), 5.0);
  // Holder B is listed twice, first with holdNum 1 and then with only newNum 5. The second entry
  // replaces the first as a whole, so holdNum is missing again and not 1.
  EXPECT_DOUBLE_EQ(b.at("holdNum"), 7654321.0);
}

TEST_F(StatFilesReadTest, SeasonFileCapsHoldersOfAStock) {
  std::string body = "<list><cirStockStatVO><stockId>100600000</stockId><cirHolderTotal>";
  // Names run from n0 up to five past the limit, and every one is different, so each would need a
  // place of its own.
  for (size_t i = 0; i < kStatMaxHoldersPerStock + 5; ++i) body += "<h><name>n" + std::to_string(i) + "</name></h>";
  // n0 comes once more after the limit has been reached, this time with a figure that shows
  // whether the entry was read.
  body += "<h><name>n0</name><holdNum>3</holdNum></h></cirHolderTotal></cirStockStatVO></list>";
  std::map<int32_t, ForeignStockPoolItem> out;
  ReadCirStockStatFile(Write(body), out);
  ASSERT_EQ(out.size(), 1u);
  const auto& holders = out.begin()->second.cirHolderTotal;
  EXPECT_EQ(holders.size(), kStatMaxHoldersPerStock);
  // A holder already kept is still updated past the cap.
  EXPECT_DOUBLE_EQ(holders.at("n0").at("holdNum"), 3.0);
  // n0 up to the limit less one fill the places, so the name numbered with the limit is the first
  // to be left out: holders are kept in file order.
  EXPECT_EQ(holders.count("n" + std::to_string(kStatMaxHoldersPerStock)), 0u);
}

}  // namespace
}  // namespace market_common
