// The gene-extraction, chart-pattern, stock-pool and tactics steps against the local web
// service: each record on its own signal under the posted identifier, the identifier-list
// readers, the ANSI form, and malformed replies.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;
using Step = void (DataWeb::*)(const HttpRequestInfo&);
using Stocks = std::vector<std::pair<int, std::string>>;  // (market, code)

using webapi_testing::Body;
using webapi_testing::Got;

// Reduces the stocks to pairs that can be compared with a literal list, keeping order and
// duplicates so that both are checked as well.
Stocks Of(const std::vector<data_center::structs::StkInfo>& stocks) {
  Stocks out;
  for (const auto& s : stocks) out.emplace_back(s.market, s.code);
  return out;
}

// Ties a canned reply to one step and waits for the record it delivers. The wrappers below each
// bind three things that belong together: the signal, the key the reply is served under and the
// worker step. The key is a plain string, so the compiler cannot notice when it does not fit the
// other two.
class GenePatternsTest : public WebServiceTest {
 protected:
  // Serves |body| for |key|, runs |step| on the pool and waits for its record on |signal|.
  template <class Rsp>
  Got<Rsp> Run(sigslot::signal2<int, const Rsp&>& signal, const char* key, Step step,
               const std::string& body, int status = 200) {
    // The HTTP status travels with the body, so the same path serves both ordinary replies and
    // failed exchanges.
    return webapi_testing::RunOnPool(*service_, web_.get(), signal, key, step, Body(body, status));
  }

  DataSignalHub* hub() { return GetDataSignalHub(); }

  Got<GetGeneExtractRsp> Gene(const std::string& body) {
    return Run(hub()->m_sigGetGeneExtract, "IDR_URL_GET_GENE_EXTRACT", &DataWeb::DoGetGeneExtract,
               body);
  }
  Got<GetShapeStockListRsp> ShapeStocks(const std::string& body) {
    return Run(hub()->m_sigGetShapeStockList, "IDR_URL_GET_SHAPE_STOCK_LIST",
               &DataWeb::DoGetShapeStockList, body);
  }
  // The key spells the word differently from the signal and the step; here and in PioneerStocks
  // the spellings are separate and have to stay as they are.
  Got<GetPoineerBlockRsp> PioneerBlocks(const std::string& body) {
    return Run(hub()->m_sigGetPoineerBlock, "IDR_URL_GET_POINTEER_BLOCK",
               &DataWeb::DoGetPoineerBlock, body);
  }
  Got<GetPoineerStockRsp> PioneerStocks(const std::string& body) {
    return Run(hub()->m_sigGetPoineerStock, "IDR_URL_GET_POINTEER_STOCK",
               &DataWeb::DoGetPoineerStock, body);
  }
  Got<GetMassStrategyStockRsp> MassStocks(const std::string& body) {
    return Run(hub()->m_sigGetMassStrategyStock, "IDR_URL_GET_MASS_STOCK",
               &DataWeb::DoGetMassStrategyStock, body);
  }
  Got<GetThreeFlowersStockRsp> Flowers(const std::string& body) {
    return Run(hub()->m_sigGetThreeFlowersStock, "IDR_URL_GET_FLOWSER",
               &DataWeb::DoGetThreeFlowersStock, body);
  }
  // Shares its record type with Search but listens on another signal. Exchanging the two signals
  // would still compile, so the pairing with the step needs care.
  Got<GetIndexTacticsRsp> Tactics(const std::string& body) {
    return Run(hub()->m_sigGetIndexTactics, "IDR_URL_GET_INDEX_TACTICS",
               &DataWeb::DoGetIndexTactics, body);
  }
  Got<GetIndexTacticsRsp> Search(const std::string& body) {
    return Run(hub()->m_sigGetTacticsSearch, "IDR_URL_GET_TACTICS_SEARCH",
               &DataWeb::DoGetTacticsSearch, body);
  }
  Got<GetIndexSignalPoolRsp> Pool(const std::string& body) {
    return Run(hub()->m_sigGetIndexSignalPool, "IDR_URL_GET_INDEX_SIGNAL_POOL",
               &DataWeb::DoGetIndexSignalPool, body);
  }

  DataWebHolder web_;
};

// Checks one full reply member by member, then a table of odd replies that shows which of them
// fail and how much of the list survives a failure.
TEST_F(GenePatternsTest, GeneExtractionReadsSummaryAndListInTheAnsiForm) {
  // The Chinese note sits between the summary and the list, so a conversion to ANSI that damaged
  // the text there would also put the list at risk.
  const auto full = Gene(
      R"({"status":1,"data":{"summary":{"maxProfitDay3":1.5,"avgProfitDay3":2,)"
      R"("successedRatioDay20":0.75},"note":"中文说明","dataList":[{"stockId":100600000,)"
      R"("startDate":20260101,"endDate":20260301,"similarity":0.93,"chgBwdDay3":-1.25,)"
      R"("maxLossDay20":-7,"maxProfitDay10":3.5},{"stockId":1}]}})");
  EXPECT_EQ(1, full.flag);
  EXPECT_DOUBLE_EQ(1.5, full.rsp.summary.maxProfitDay3);
  EXPECT_DOUBLE_EQ(2, full.rsp.summary.avgProfitDay3);
  EXPECT_DOUBLE_EQ(0.75, full.rsp.summary.successedRatioDay20);
  // A summary member that the reply leaves out reads as zero.
  EXPECT_DOUBLE_EQ(0, full.rsp.summary.maxProfitDay5);
  ASSERT_EQ(2u, full.rsp.dataList.size());
  const GeneExtractItem& first = full.rsp.dataList[0];
  // The identifier splits into a market and a six-digit code: 100600000 gives market 1 and
  // "600000", while the bare 1 gives market 0 and is padded to "000001".
  EXPECT_EQ((Stocks{{1, "600000"}, {0, "000001"}}),
            (Stocks{{first.stock.market, first.stock.code},
                    {full.rsp.dataList[1].stock.market, full.rsp.dataList[1].stock.code}}));
  EXPECT_EQ(20260101, first.startDate);
  EXPECT_EQ(20260301, first.endDate);
  EXPECT_DOUBLE_EQ(0.93, first.similarity);
  EXPECT_DOUBLE_EQ(-1.25, first.chgBwdDay3);
  EXPECT_DOUBLE_EQ(-7, first.maxLossDay20);
  EXPECT_DOUBLE_EQ(3.5, first.maxProfitDay10);
  // The 1.5 under the same member name in the summary must not leak into the list element.
  EXPECT_DOUBLE_EQ(0, first.maxProfitDay3);

  // The entry count is checked apart from the flag, because a failed reply can still deliver the
  // elements read before the failure.
  struct Case {
    const char* body;
    int flag;
    size_t entries;
  };
  // A status of 1.0 counts as 1, but the text "1" fails. In the row with stockId "x" the first
  // element is kept, the second stops the reading and the third is not reached, hence flag 0 with
  // one entry. A missing summary is fine, whereas a summary or a list of the wrong kind fails the
  // reply.
  const Case cases[] = {
      {R"({"status":"1","data":{"dataList":[{"stockId":1}]}})", 0, 0},  // text status throws
      {R"({"status":1.0,"data":{"dataList":[{"stockId":1}]}})", 1, 1},
      {R"({"status":1,"data":{"dataList":[{"stockId":1}]}})", 1, 1},    // no summary: zeros
      {R"({"status":1,"data":null})", 0, 0},
      {R"({"status":1,"data":{"summary":[1]}})", 0, 0},                  // summary not an object
      {R"({"status":1,"data":{"dataList":[{"stockId":1},{"stockId":"x"},{"stockId":2}]}})", 0, 1},
      {R"({"status":1,"data":{"dataList":[{"stockId":1},7]}})", 0, 1},
      {R"({"status":1,"data":{"dataList":{"a":{"stockId":1}}}})", 0, 0},  // not an array
      {R"({"status":1,"data":{"dataList":[{"similarity":"high"}]}})", 0, 0},
  };
  for (const Case& c : cases) {
    const auto got = Gene(c.body);
    EXPECT_EQ(c.flag, got.flag) << c.body;
    EXPECT_EQ(c.entries, got.rsp.dataList.size()) << c.body;
    // No reply in the table sets this member, so it has to be zero whether the reading succeeded
    // or failed.
    EXPECT_DOUBLE_EQ(0, got.rsp.summary.maxProfitDay3) << c.body;
  }
}

// The record is keyed by the ANSI name, so a repeated name collapses: three elements leave two
// entries, and the later "一字板" replaces the earlier one.
TEST_F(GenePatternsTest, ShapeStatisticsKeepTheLastElementOfANameInGbkByteOrder) {
  // "一" sorts before "阿" in Unicode but after it in GBK.
  const auto got = Run(hub()->m_sigGetShapeGroupStat, "IDR_URL_GET_SHAPE_GROUP_STAT",
                       &DataWeb::DoGetShapeGroupStat,
                       R"({"status":1,"data":{"dataList":[)"
                       R"({"patternName":"一字板","patternType":1,"patternCount":5,"oxBearType":1,"tradeDate":20261216},)"
                       R"({"patternName":"阿","patternType":2,"patternCount":3},)"
                       R"({"patternName":"一字板","patternType":4,"patternCount":9,"oxBearType":2,"tradeDate":20261217}]}})");
  EXPECT_EQ(1, got.flag);
  std::vector<std::wstring> names;
  // Walks the map in its own order, which is what the name list below checks, and confirms that
  // key and stored name agree.
  for (const auto& [key, item] : got.rsp.dataList) {
    EXPECT_EQ(key, item.patternName);
    names.push_back(AnsiToWide(key));
  }
  // In GBK "阿" is B0 A2 and "一" is D2 BB, so byte order puts "阿" first; by code point, U+4E00
  // against U+963F, it would come second.
  EXPECT_EQ((std::vector<std::wstring>{L"阿", L"一字板"}), names);
  // at() throws when the name is missing, so a lost entry cannot pass as a default one. The four
  // values below come from the last element, for example a count of 9 and not the earlier 5.
  const ShapeGroupStatItem& last = got.rsp.dataList.at(WideToAnsi(L"一字板"));
  EXPECT_EQ(4, last.patternType);
  EXPECT_EQ(9, last.patternCount);
  EXPECT_EQ(2, last.oxBearType);
  EXPECT_EQ(20261217, last.tradeDate);

  // A data object without the list is a success with nothing in it, not a failure.
  const auto without = Run(hub()->m_sigGetShapeGroupStat, "IDR_URL_GET_SHAPE_GROUP_STAT",
                           &DataWeb::DoGetShapeGroupStat, R"({"status":1,"data":{}})");
  EXPECT_EQ(1, without.flag);
  EXPECT_TRUE(without.rsp.dataList.empty());
}

// Each comma-separated item needs an identifier and two numbers joined by dashes. The table
// separates items that are skipped from items that fail the whole reply.
TEST_F(GenePatternsTest, ShapeStockListReadsThreePartItems) {
  struct Case {
    const char* ids;
    int flag;
    // Both numbers are 64 bits wide: 9000000000 in the table is beyond the 32-bit limit of
    // 2147483647.
    std::vector<std::tuple<int, std::string, int64_t, int64_t>> entries;
  };
  // "100600000-5" has two parts and is passed over with the flag still 1. "100600001-ab-1" has
  // three parts but no number in the second, so reading stops there: the item before it stays and
  // the one after it is lost. Twenty nines exceed the 64-bit maximum of 9223372036854775807 and
  // fail too. The identifier is read more leniently than the numbers, so "x" becomes 0 and the
  // code "000000".
  const Case cases[] = {
      {"100600000-5-6,200000001-7-8,", 1, {{1, "600000", 5, 6}, {0, "000001", 7, 8}}},
      {"100600000-5,123-1-9000000000", 1, {{0, "000123", 1, 9000000000}}},  // two parts skipped
      {"100600000-5-6,100600001-ab-1,100600002-1-2", 0, {{1, "600000", 5, 6}}},
      {"100600000-5-99999999999999999999", 0, {}},
      {"x-1-2", 1, {{0, "000000", 1, 2}}},
      {"", 1, {}},
  };
  for (const Case& c : cases) {
    // The identifiers go between the quotes unescaped, so a table entry must not contain a quote
    // or a backslash.
    const auto got =
        ShapeStocks(std::string(R"({"status":1,"data":{"stockIds":")") + c.ids + "\"}}");
    EXPECT_EQ(c.flag, got.flag) << c.ids;
    std::vector<std::tuple<int, std::string, int64_t, int64_t>> entries;
    for (const ShapeStockItem& e : got.rsp.stockIds)
      entries.emplace_back(e.market, e.code, e.firstNumber, e.secondNumber);
    EXPECT_EQ(c.entries, entries) << c.ids;
  }
  // A missing list is accepted, but a status sent as text is refused even with a valid item behind
  // it.
  EXPECT_EQ(1, ShapeStocks(R"({"status":1,"data":{}})").flag);
  EXPECT_EQ(0, ShapeStocks(R"({"status":"1","data":{"stockIds":"1-2-3"}})").flag);
}

// Covers two lists of pattern names: one packs several names into a single text that is split at
// blanks, the other gives a name with its start and end dates.
TEST_F(GenePatternsTest, SignalNamesSplitAtSingleBlanksAndShapesKeepTheirPeriods) {
  const auto multi = Run(hub()->m_sigGetMultiSignalStockList,
                         "IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST",
                         &DataWeb::DoGetMultiSignalStockList,
                         R"({"status":1,"data":{"dataList":[)"
                         R"({"stockId":100600000,"patternNames":"金叉  放量"},)"
                         R"({"stockId":200000002,"patternNames":"MACD"},{"stockId":12345}]}})");
  EXPECT_EQ(1, multi.flag);
  ASSERT_EQ(3u, multi.rsp.dataList.size());
  const auto& a = multi.rsp.dataList[0];
  EXPECT_EQ(100600000, a.stockId);
  EXPECT_EQ(1, a.market);
  EXPECT_EQ("600000", a.code);
  // Two blanks in a row enclose an empty name, so "金叉  放量" splits into three pieces with the
  // middle one empty. Merging blanks would shift the later positions.
  ASSERT_EQ(3u, a.patternNames.size());
  EXPECT_EQ(L"金叉", AnsiToWide(a.patternNames[0]));
  EXPECT_EQ("", a.patternNames[1]);
  EXPECT_EQ(L"放量", AnsiToWide(a.patternNames[2]));
  EXPECT_EQ(0, multi.rsp.dataList[1].market);
  EXPECT_EQ("000002", multi.rsp.dataList[1].code);
  EXPECT_EQ((std::vector<std::string>{"MACD"}), multi.rsp.dataList[1].patternNames);
  // The last element has no patternNames and is still listed; its five-digit identifier 12345 is
  // padded to six digits.
  EXPECT_EQ("012345", multi.rsp.dataList[2].code);

  const auto shapes = Run(hub()->m_sigGetStockShapeList, "IDR_URL_GET_STOCK_SHAPE_LIST",
                          &DataWeb::DoGetStockShapeList,
                          R"({"status":1,"data":{"dataList":[)"
                          R"({"patternName":"头肩底","startDate":20261101,"endDate":20261130}]}})");
  EXPECT_EQ(1, shapes.flag);
  ASSERT_EQ(1u, shapes.rsp.dataList.size());
  EXPECT_EQ(L"头肩底", AnsiToWide(shapes.rsp.dataList[0].patternName));
  EXPECT_EQ(20261101, shapes.rsp.dataList[0].startDate);
  EXPECT_EQ(20261130, shapes.rsp.dataList[0].endDate);
}

// Runs the same identifier texts through three different steps, because all three are expected to
// split and convert them alike.
TEST_F(GenePatternsTest, IdentifierListsSkipEmptyPieces) {
  struct Case {
    const char* ids;
    Stocks stocks;
  };
  // Empty pieces from doubled or trailing commas add no stock, so "," gives an empty list. A piece
  // that is not a number is not empty: "abc" reads as 0 and yields the code "000000", and the
  // blank before 42 is skipped.
  const Case cases[] = {
      {"100600000,200000001,", {{1, "600000"}, {0, "000001"}}},
      {"100600000,,200300750", {{1, "600000"}, {0, "300750"}}},
      {",", {}},
      {"", {}},
      {" 42,abc", {{0, "000042"}, {0, "000000"}}},  // read as atoi reads them
  };
  for (const Case& c : cases) {
    const std::string body = std::string(R"({"status":1,"data":{"stockIds":")") + c.ids + "\"}}";
    EXPECT_EQ(c.stocks, Of(PioneerStocks(body).rsp.stockIds)) << c.ids;
    EXPECT_EQ(c.stocks, Of(MassStocks(body).rsp.stockIds)) << c.ids;
    // This reply carries no tradeDate, which must not keep the stocks from being read.
    EXPECT_EQ(c.stocks, Of(Flowers(body).rsp.stockIds)) << c.ids;
  }
}

// Covers what differs between the pool replies: the parts of a block item, when a date is read,
// and which members may be missing.
TEST_F(GenePatternsTest, PoolRepliesFollowTheirOwnRules) {
  // A block item has exactly two parts, identifier and number. "200881002" has one and "1-2-3" has
  // three, so both are skipped without failing the reply, and two of the four items remain.
  const auto blocks = PioneerBlocks(
      R"({"status":1,"data":{"blockIds":"200881001-3,200881002,1-2-3,100000016-12,"}})");
  EXPECT_EQ(1, blocks.flag);
  ASSERT_EQ(2u, blocks.rsp.blockIds.size());
  EXPECT_EQ((Stocks{{0, "881001"}, {1, "000016"}}),
            (Stocks{{blocks.rsp.blockIds[0].stock.market, blocks.rsp.blockIds[0].stock.code},
                    {blocks.rsp.blockIds[1].stock.market, blocks.rsp.blockIds[1].stock.code}}));
  EXPECT_EQ(3, blocks.rsp.blockIds[0].number);
  EXPECT_EQ(12, blocks.rsp.blockIds[1].number);

  // A bare number in place of the text is accepted but holds no dash, so it gives no block. An
  // object in the same place, checked a few lines below, fails.
  const auto numeric = PioneerBlocks(R"({"status":1,"data":{"blockIds":200881001}})");
  EXPECT_EQ(1, numeric.flag);
  EXPECT_TRUE(numeric.rsp.blockIds.empty());
  EXPECT_EQ(0, PioneerBlocks(R"({"status":"1","data":{"blockIds":"1-2"}})").flag);
  EXPECT_EQ(0, PioneerStocks(R"({"status":"1","data":{"stockIds":"1"}})").flag);
  EXPECT_EQ(0, PioneerStocks(R"({"status":1,"data":null})").flag);
  EXPECT_EQ(0, PioneerBlocks(R"({"status":1,"data":{"blockIds":{"a":1}}})").flag);

  const auto no_stocks = Flowers(R"({"status":1,"data":{"stockIds":"","tradeDate":"20261217"}})");
  EXPECT_EQ(1, no_stocks.flag);
  EXPECT_TRUE(no_stocks.rsp.stockIds.empty());
  // With no stocks in the reply the date is left at 0 although the reply carries 20261217; the
  // next reply shows it being read once there is a stock.
  EXPECT_EQ(0, no_stocks.rsp.tradeDate);
  const auto dated = Flowers(R"({"status":1,"data":{"stockIds":"100600000","tradeDate":"20261217"}})");
  EXPECT_EQ(1, dated.flag);
  EXPECT_EQ(20261217, dated.rsp.tradeDate);
  // A date text that is not a number gives 0.
  EXPECT_EQ(0, Flowers(R"({"status":1,"data":{"stockIds":"1","tradeDate":"x"}})").rsp.tradeDate);

  const auto count = [&](const std::string& body) {
    return Run(hub()->m_sigGetMassStrategyCount, "IDR_URL_GET_MASS_COUNT",
               &DataWeb::DoGetMassStrategyCount, body);
  };
  // Here data has to be an array itself; a single object of the right form is refused.
  EXPECT_EQ(0, count(R"({"status":1,"data":{"name":"x","count":1}})").flag);
  const auto counted =
      count(R"({"status":1,"data":[{"name":"放量突破","count":12,"type":"短线"},{"count":3}]})");
  EXPECT_EQ(1, counted.flag);
  ASSERT_EQ(2u, counted.rsp.data.size());
  EXPECT_EQ(L"放量突破", AnsiToWide(counted.rsp.data[0].name));
  EXPECT_EQ(12, counted.rsp.data[0].count);
  EXPECT_EQ(L"短线", AnsiToWide(counted.rsp.data[0].type));
  // An element with only a count is kept, and its missing name reads as empty text.
  EXPECT_EQ("", counted.rsp.data[1].name);
  const auto empty_count = count(R"({"status":1,"data":[]})");
  EXPECT_EQ(1, empty_count.flag);
  EXPECT_TRUE(empty_count.rsp.data.empty());

  const auto dynamic = [&](const std::string& body) {
    return Run(hub()->m_sigGetDynamicStock, "IDR_URL_GET_DYNAMIC_STOCK",
               &DataWeb::DoGetDynamicStock, body);
  };
  // The counters are read even though the reply has no resultList, which just leaves the list
  // empty.
  const auto counts = dynamic(R"({"status":1,"data":{"total":120,"totalPage":6,"page":2}})");
  EXPECT_EQ(1, counts.flag);
  EXPECT_EQ((std::vector<int>{120, 6, 2}),
            (std::vector<int>{counts.rsp.total, counts.rsp.totalPage, counts.rsp.page}));
  EXPECT_TRUE(counts.rsp.resultList.empty());
  // The reverse case: totalPage and page are missing, and the stocks are still listed in reply
  // order.
  const auto listed = dynamic(
      R"({"status":1,"data":{"total":2,"resultList":[{"securityId":100600000},{"securityId":200000001}]}})");
  EXPECT_EQ((Stocks{{1, "600000"}, {0, "000001"}}), Of(listed.rsp.resultList));
}

// Sends one body through three steps that differ in which elements they take. Its six elements
// are, in order: a null date, no desc, an empty desc, no stockId, a null stockId, and a plain
// number.
TEST_F(GenePatternsTest, TacticsAcceptElementsByTheirMembers) {
  const std::string body =
      R"({"status":1,"data":[{"stockId":100600000,"tradeDate":null,"desc":"a,b"},)"
      R"({"stockId":200000001,"tradeDate":20261217},{"stockId":200000002,"tradeDate":20261216,"desc":""},)"
      R"({"tradeDate":20261215,"desc":"c"},{"stockId":null,"tradeDate":20261214,"desc":"放量,缩量"},5]})";
  // This step needs stockId and tradeDate to be present but lets them be null, reading null as 0.
  // That drops the fourth and the sixth element and keeps four.
  const auto tactics = Tactics(body);
  EXPECT_EQ(1, tactics.flag);
  std::vector<std::pair<std::string, int>> seen;
  for (const auto& e : tactics.rsp.data) {
    seen.emplace_back(e.stock.code, e.tradeDate);
    // The description is not filled by this step, not even for the element that sends "a,b".
    EXPECT_TRUE(e.desc.empty());
    EXPECT_TRUE(e.stockName.empty());
  }
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{
                {"600000", 0}, {"000001", 20261217}, {"000002", 20261216}, {"000000", 20261214}}),
            seen);

  // The search also needs desc, so the second element goes as well and the first, third and fifth
  // are left.
  const auto search = Search(body);
  EXPECT_EQ(1, search.flag);
  ASSERT_EQ(3u, search.rsp.data.size());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), search.rsp.data[0].desc);
  EXPECT_EQ(0, search.rsp.data[0].tradeDate);
  // An empty desc splits into one empty piece and not into an empty list, unlike the identifier
  // lists above, which drop empty pieces.
  EXPECT_EQ((std::vector<std::string>{""}), search.rsp.data[1].desc);
  // Position 1 holds the third element of the reply, since the second was dropped.
  EXPECT_EQ("000002", search.rsp.data[1].stock.code);
  ASSERT_EQ(2u, search.rsp.data[2].desc.size());
  EXPECT_EQ(L"缩量", AnsiToWide(search.rsp.data[2].desc[1]));

  // The pool is strict in another way: a null stockId or tradeDate rules an element out, while
  // desc plays no part. Only the second and third elements qualify.
  const auto pool = Pool(body);
  EXPECT_EQ(1, pool.flag);
  std::vector<std::pair<std::string, int>> pooled;
  for (const auto& e : pool.rsp.data) pooled.emplace_back(e.stock.code, e.tradeDate);
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"000001", 20261217}, {"000002", 20261216}}),
            pooled);

  // All three steps refuse the same roots: data that is an object, missing data, and a status sent
  // as text.
  for (const char* refused : {R"({"status":1,"data":{"stockId":1,"tradeDate":2}})",
                              R"({"status":1})", R"({"status":"1","data":[]})"}) {
    EXPECT_EQ(0, Tactics(refused).flag) << refused;
    EXPECT_EQ(0, Search(refused).flag) << refused;
    EXPECT_EQ(0, Pool(refused).flag) << refused;
  }
  // An empty array is a valid answer, so the flag is 1 with no entries.
  const auto empty = Pool(R"({"status":1,"data":[]})");
  EXPECT_EQ(1, empty.flag);
  EXPECT_TRUE(empty.rsp.data.empty());
}

// Every step delivers flag 0 with its head for a failed exchange, a reply that is not JSON, a
// root that is not an object and a text that is not GBK-clean.
TEST_F(GenePatternsTest, MalformedRepliesDeliverFlagZero) {
  // Holds a step with its record type erased, leaving only the flag, so that steps with different
  // records can share one table.
  struct Target {
    const char* key;
    std::function<int(const std::string& body, int status)> flag;
  };
  // The signal parameter is generic, which lets Run deduce the record type of each step. The
  // closure refers to the hub's own signal object, so no signal is copied.
  auto target = [&](auto& signal, const char* key, Step step) {
    return Target{key, [this, &signal, key, step](const std::string& body, int status) {
                    return Run(signal, key, step, body, status).flag;
                  }};
  };
  DataSignalHub* h = hub();
  const Target targets[] = {
      target(h->m_sigGetGeneExtract, "IDR_URL_GET_GENE_EXTRACT", &DataWeb::DoGetGeneExtract),
      target(h->m_sigGetShapeGroupStat, "IDR_URL_GET_SHAPE_GROUP_STAT", &DataWeb::DoGetShapeGroupStat),
      target(h->m_sigGetShapeStockList, "IDR_URL_GET_SHAPE_STOCK_LIST", &DataWeb::DoGetShapeStockList),
      target(h->m_sigGetMultiSignalStockList, "IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST",
             &DataWeb::DoGetMultiSignalStockList),
      target(h->m_sigGetStockShapeList, "IDR_URL_GET_STOCK_SHAPE_LIST", &DataWeb::DoGetStockShapeList),
      target(h->m_sigGetDynamicStock, "IDR_URL_GET_DYNAMIC_STOCK", &DataWeb::DoGetDynamicStock),
      target(h->m_sigGetPoineerBlock, "IDR_URL_GET_POINTEER_BLOCK", &DataWeb::DoGetPoineerBlock),
      target(h->m_sigGetPoineerStock, "IDR_URL_GET_POINTEER_STOCK", &DataWeb::DoGetPoineerStock),
      target(h->m_sigGetMassStrategyCount, "IDR_URL_GET_MASS_COUNT", &DataWeb::DoGetMassStrategyCount),
      target(h->m_sigGetMassStrategyStock, "IDR_URL_GET_MASS_STOCK", &DataWeb::DoGetMassStrategyStock),
      target(h->m_sigGetThreeFlowersStock, "IDR_URL_GET_FLOWSER", &DataWeb::DoGetThreeFlowersStock),
      target(h->m_sigGetIndexTactics, "IDR_URL_GET_INDEX_TACTICS", &DataWeb::DoGetIndexTactics),
      target(h->m_sigGetTacticsSearch, "IDR_URL_GET_TACTICS_SEARCH", &DataWeb::DoGetTacticsSearch),
      target(h->m_sigGetIndexSignalPool, "IDR_URL_GET_INDEX_SIGNAL_POOL", &DataWeb::DoGetIndexSignalPool),
  };
  // Pairs of body and HTTP status. The first body is valid JSON that the pool step above accepts
  // with status 200, so there the 500 alone has to cause the failure. The array root wraps a valid
  // object to show that the reader does not look inside it, and the last body is cut off after the
  // colon.
  const std::pair<std::string, int> bad[] = {
      {R"({"status":1,"data":[]})", 500},
      {"<html>busy</html>", 200},
      {R"([{"status":1,"data":[]}])", 200},
      {"{\"status\":1,\xB7\xC5\"data\":[]}", 200},  // raw GBK bytes outside a string
      {R"({"status":1,"data":)", 200},
  };
  // Runs every step against every bad reply; the key and the body in the message tell which pair
  // failed.
  for (const Target& t : targets)
    for (const auto& [body, status] : bad) EXPECT_EQ(0, t.flag(body, status)) << t.key << " " << body;
}

}  // namespace
}  // namespace qrvl_testing::web
