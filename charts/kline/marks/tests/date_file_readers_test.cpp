// The four date-file readers: how pieces become items, how elements of one code merge, and what
// a document that cannot be read leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/kline/marks/date_file_readers.h"

namespace kline_marks {
namespace {

// Wraps the elements in the "list" root that the reader looks for; without it the result is
// kNoList, as a later test shows.
std::string TopTraderDoc(const std::string& items) { return "<?xml version=\"1.0\"?><list>" + items + "</list>"; }
// Both arguments go in as raw text, so a test can pass an empty date list or a code that is no
// number.
std::string Hero(const std::string& code, const std::string& dates) {
  return "<StockHeroOnListDate><stockCode>" + code + "</stockCode><listDates>" + dates +
         "</listDates></StockHeroOnListDate>";
}

TEST(DateFileReaders, TopTraderPieces) {
  // A piece counts only as eight digits, alone or followed by a separator and a level. Other
  // lengths and letters give date 0 and level 0 instead of an error.
  struct Case {
    const char* piece;
    int32_t date, level;
  } cases[] = {
      {"20261216", 20261216, 0},    // eight digits
      {"20261216-3", 20261216, 3},  // date, separator, level
      {"20261216:12", 20261216, 12},
      {"2026121", 0, 0},   // seven characters
      {"202612161", 0, 0}, // nine characters
      {"", 0, 0},
      {"abcdefgh", 0, 0},
  };
  for (const Case& c : cases) {
    // The piece is printed on failure, so the broken table row can be told from the rest.
    const TopTraderItem item = TopTraderPiece(c.piece);
    EXPECT_EQ(c.date, item.date) << c.piece;
    EXPECT_EQ(c.level, item.level) << c.piece;
  }
}

TEST(DateFileReaders, TopTraderElementsMergeByNumberAndStopAtAMissingDateList) {
  TopTraderStore store;
  std::string error;
  // The order of the elements matters: an empty date list still yields an item, a missing code
  // skips its element, and a missing date list ends the reading, so the last element is never
  // reached.
  const std::string doc = TopTraderDoc(Hero("600000", "20261216") + Hero("000001", "") + Hero("1", "20261201-2") +
                                       "<StockHeroOnListDate><listDates>20261111</listDates></StockHeroOnListDate>" +
                                       Hero("x", "20261215") +
                                       "<StockHeroOnListDate><stockCode>600519</stockCode></StockHeroOnListDate>" +
                                       Hero("600519", "20261214"));
  // Ending early still counts as kRead; what was read up to that point is kept.
  ASSERT_EQ(ReadResult::kRead, ReadTopTraderDates(doc, &store, &error));
  // The size is checked before store[...] is used, because indexing an absent key would add it.
  ASSERT_EQ(3u, store.size());  // 1, 0 ("x") and 600000; the reading ended before 600519
  ASSERT_EQ(1u, store[600000].size());
  EXPECT_EQ(20261216, store[600000][0].date);
  // "000001" and "1" are one key: the empty list gives one item of date 0, then the other's.
  ASSERT_EQ(2u, store[1].size());
  EXPECT_EQ(0, store[1][0].date);
  EXPECT_EQ(20261201, store[1][1].date);
  EXPECT_EQ(2, store[1][1].level);
  // The element without a code comes before "x" in the document. Finding 20261215 first under key
  // 0 shows that its 20261111 was not filed there.
  EXPECT_EQ(20261215, store[0].at(0).date);
  // Uses count, since indexing would create the very key whose absence is tested.
  EXPECT_EQ(0u, store.count(600519));
}

TEST(DateFileReaders, ReadingStartsAtTheFirstItemElementThenTakesEverySibling) {
  TopTraderStore store;
  std::string error;
  // The byte order mark in front must not disturb parsing. "head" comes before the first item
  // element and is ignored, while "tail" comes after it and is read despite its different name.
  const std::string doc = "\xEF\xBB\xBF<list><head><stockCode>1</stockCode><listDates>20260101</listDates></head>" +
                          Hero("2", "20260102") +
                          "<tail><stockCode>3</stockCode><listDates>20260103</listDates></tail></list>";
  ASSERT_EQ(ReadResult::kRead, ReadTopTraderDates(doc, &store, &error));
  EXPECT_EQ(0u, store.count(1));
  EXPECT_EQ(1u, store.count(2));
  EXPECT_EQ(1u, store.count(3));
}

TEST(DateFileReaders, ExecutivesListsBothDirections) {
  ExecStore store;
  std::string error;
  // Code 600000 appears twice, the second time without a decrease list, and the last element has
  // no code at all.
  const std::string doc =
      "<list><manageOnListDate><stockCode>600000</stockCode><incrListDates>20261201,20261202</incrListDates>"
      "<decrListDates>20261203,x</decrListDates></manageOnListDate>"
      "<manageOnListDate><stockCode>600000</stockCode><incrListDates>20261204</incrListDates></manageOnListDate>"
      "<manageOnListDate><decrListDates>20261205</decrListDates></manageOnListDate></list>";
  ASSERT_EQ(ReadResult::kRead, ReadExecDates(doc, &store, &error));
  // One key remains: the two elements of 600000 merge, and the one without a code adds nothing.
  ASSERT_EQ(1u, store.size());
  std::vector<int32_t> buys, sells;
  for (const ExecItem& item : store[600000].first) buys.push_back(item.date);
  for (const ExecItem& item : store[600000].second) sells.push_back(item.date);
  // Dates keep document order across the merged elements: two from the first, then 20261204 from
  // the second.
  EXPECT_EQ((std::vector<int32_t>{20261201, 20261202, 20261204}), buys);
  // The unreadable piece "x" is kept as an item of date 0, not dropped.
  EXPECT_EQ((std::vector<int32_t>{20261203, 0}), sells);
}

TEST(DateFileReaders, PairPiecesOfPublicFundsAndBlockTrades) {
  std::string error;
  PublicFundStore funds;
  ASSERT_EQ(ReadResult::kRead,
            ReadPublicFundDates("<list><publicFundOnListDateVO><stockCode>600000</stockCode>"
                                "<listDates>20261210-20260930,20261211,1-2-3,-</listDates></publicFundOnListDateVO>"
                                "<publicFundOnListDateVO><stockCode>600001</stockCode></publicFundOnListDateVO></list>",
                                &funds, &error));
  // 600001 has no date list and so gets no key.
  ASSERT_EQ(1u, funds.size());
  // "a-b" gives date and report date; no "-" or three parts are skipped; "-" is two empty parts.
  ASSERT_EQ(2u, funds[600000].size());
  EXPECT_EQ(20261210, funds[600000][0].date);
  EXPECT_EQ(20260930, funds[600000][0].reportDate);
  EXPECT_EQ(0, funds[600000][1].date);

  BlockTradeStore blocks;
  ASSERT_EQ(ReadResult::kRead,
            ReadBlockTradeDates("<list><BlockTradeOnListDate><stockCode>600519</stockCode>"
                                "<listDates>20261210-1,20261212-5</listDates></BlockTradeOnListDate></list>",
                                &blocks, &error));
  ASSERT_EQ(2u, blocks[600519].size());
  // In a block-trade piece the part after "-" is the kind: "20261212-5" gives 5.
  EXPECT_EQ(5, blocks[600519][1].kind);
}

TEST(DateFileReaders, UnreadableDocumentsKeepTheStore) {
  struct Case {
    const char* text;
    ReadResult result;
  } cases[] = {
      {"<list><StockHeroOnListDate><stockCode>1</stockCode>", ReadResult::kSyntaxError},
      {"<other/>", ReadResult::kNoList},
      {"", ReadResult::kNoList},
  };
  for (const Case& c : cases) {
    TopTraderStore store;
    // An entry is placed in the store beforehand, so the size check below would notice a reader
    // that clears the store before it fails.
    store[7].push_back(TopTraderItem{20260101, 0, {}, {}});
    std::string error;
    EXPECT_EQ(c.result, ReadTopTraderDates(c.text, &store, &error)) << c.text;
    EXPECT_EQ(1u, store.size()) << c.text;
    // The error text is filled for a syntax error only; kNoList leaves it empty.
    EXPECT_EQ(c.result == ReadResult::kSyntaxError, !error.empty()) << c.text;
  }
}

}  // namespace
}  // namespace kline_marks
