/*
 * Exercises CMarket's code table: code lists go in through UpdateMarketCodes and are read back by
 * code, by type, through the keyboard search list and by stepping to a neighbouring code. The
 * keyboard list is filled on request, so a test calls GetKeySearchList(true) before it steps or
 * asks IsKeySearchStock. Log text is captured with LogLines, which has to exist before the call
 * whose lines are checked. The tests build their own CMarket objects, so no table carries over
 * from one test to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_center/security_id.h"
#include "data_center/store/market.h"
#include "data_center/tests/log_lines.h"
#include "src/logmgr/fw_log.h"
#include "src/logmgr/log_core.h"

namespace data_center {
namespace {

// An omitted or empty name becomes "N" plus the code, so Entry("I1", 22) is named "NI1". A test
// that wants a blank name has to pass spaces.
MarketCodeInfo Entry(const std::string& code, int16_t type, const std::string& name = "") {
  MarketCodeInfo entry;
  entry.sCode = code;
  entry.shtType = type;
  entry.sName = name.empty() ? "N" + code : name;
  entry.shtLotSize = 100;
  entry.cDecimals = 2;
  return entry;
}

std::vector<std::string> Codes(const std::vector<MarketCodeInfo>& list) {
  std::vector<std::string> codes;
  for (const auto& entry : list) codes.push_back(entry.sCode);
  return codes;
}

// Two different codes with one StringHashNoCase value, varying the last two characters.
std::pair<std::string, std::string> CollidingCodes() {
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::unordered_map<int32_t, std::string> seen;
  for (char a : alphabet) {
    for (char b : alphabet) {
      std::string code = std::string("6000") + a + b;
      // emplace changes nothing when the hash is already there, so `it` then points to the earlier
      // code and the pair comes back in the order of generation.
      auto [it, inserted] = seen.emplace(StringHashNoCase(code.c_str()), code);
      if (!inserted) return {it->second, code};
    }
  }
  // If none of the 36 * 36 = 1296 candidates collide, both strings are empty, and the caller's
  // check on the first one fails the test.
  return {};
}

TEST(CodeTableTest, CollidingCodesBothReadTheLaterEntry) {
  auto [first, second] = CollidingCodes();
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  CMarket market;
  // The pair surrounds an unrelated code and differs in type and name, so the result shows which
  // entry was read. The later one wins for both lookups: asking for `first` returns an entry whose
  // sCode is `second`.
  market.UpdateMarketCodes({Entry(first, 2, "FIRST"), Entry("600000", 2), Entry(second, 7, "SECOND")});
  MarketCodeInfo out;
  for (const std::string& code : {first, second}) {
    ASSERT_TRUE(market.GetStockUpInfo(code, out)) << code;
    EXPECT_EQ("SECOND", out.sName);
    EXPECT_EQ(second, out.sCode);
  }
}

TEST(CodeTableTest, UpdateTrimsBlanksKeepsBSharesAndIgnoresAnEmptyList) {
  CMarket market;
  MarketCodeInfo padded = Entry("000001", 7, "  PAYH  ");
  // Former names passed in with an entry do not survive the update, while plain fields such as the
  // lot size of 100 do.
  padded.vFormerNames.push_back({20200101, "OLD", 0});
  market.UpdateMarketCodes({padded, Entry("000002", 7, "   "), Entry("200002", 8, "\tB "),
                            Entry("900901", 3, "B")});
  MarketCodeInfo out;
  ASSERT_TRUE(market.GetStockUpInfo("000001", out));
  EXPECT_EQ("PAYH", out.sName);
  EXPECT_TRUE(out.vFormerNames.empty());
  EXPECT_EQ(100, out.shtLotSize);
  ASSERT_TRUE(market.GetStockUpInfo("000002", out));
  EXPECT_EQ("", out.sName);
  ASSERT_TRUE(market.GetStockUpInfo("200002", out));
  EXPECT_EQ("\tB", out.sName);  // only blanks are trimmed here
  EXPECT_TRUE(market.IsStockCodeExist("900901"));

  // An empty list leaves the four entries in place instead of clearing the table.
  market.UpdateMarketCodes({});
  EXPECT_EQ(4u, market.CodeTable().size());
}

TEST(CodeTableTest, KeyboardListHoldsOnlySearchableTypes) {
  CMarket market;
  market.SetMarket(1);
  std::vector<MarketCodeInfo> codes;
  // Of these 23 types, 17 reach the keyboard list; 26, 29, 30, 31, 76 and 99 are left out.
  const int16_t types[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 70, 75, 76, 99};
  for (int16_t type : types) codes.push_back(Entry("C" + std::to_string(type), type));
  market.UpdateMarketCodes(codes);
  // With false the call returns the list as it stands, still empty after the update. With true it
  // is filled, in the order the codes were given.
  EXPECT_TRUE(market.GetKeySearchList(false).empty());
  EXPECT_EQ((std::vector<std::string>{"C1", "C2", "C3", "C4", "C6", "C7", "C8", "C9", "C10", "C22", "C23",
                                      "C24", "C25", "C27", "C28", "C70", "C75"}),
            Codes(market.GetKeySearchList(true)));
  EXPECT_TRUE(market.IsKeySearchStock("C75"));
  EXPECT_FALSE(market.IsKeySearchStock("C26"));
  EXPECT_FALSE(market.IsKeySearchStock("c75"));  // the keyboard list compares exactly
  // The code table, unlike the keyboard list, ignores case.
  EXPECT_TRUE(market.IsStockCodeExist("c75"));

  // Other markets keep no keyboard list.
  CMarket other;
  other.SetMarket(2);
  other.UpdateMarketCodes(codes);
  EXPECT_TRUE(other.GetKeySearchList(true).empty());
}

TEST(CodeTableTest, SteppingWrapsAroundTheKeyboardList) {
  data_center_testing::LogLines log;
  CMarket market;
  // S26 stands between A and B, but type 26 keeps it off the keyboard list, so the ring is A, B,
  // C: forward from A gives B, forward from C wraps to A, and back from A wraps to C.
  market.UpdateMarketCodes({Entry("A", 2), Entry("S26", 26), Entry("B", 7), Entry("C", 1)});
  market.GetKeySearchList(true);
  const struct {
    const char* code;
    bool forward;
    const char* expected;
  } steps[] = {{"A", true, "B"}, {"C", true, "A"}, {"A", false, "C"}, {"B", false, "A"}};
  for (const auto& s : steps) {
    MarketCodeInfo out;
    ASSERT_TRUE(market.GetMarketCodeNextCodeInfo(s.code, s.forward, out)) << s.code;
    EXPECT_EQ(s.expected, out.sCode) << s.code << " " << s.forward;
  }
  MarketCodeInfo out;
  // A code that is in the table but not on the keyboard list has no neighbour. The logged market
  // is 0 because SetMarket was not called.
  EXPECT_FALSE(market.GetMarketCodeNextCodeInfo("S26", true, out));
  EXPECT_TRUE(log.Contains("[CMarket::GetStockUpInfo] m_vecKeySearchStockInfo not Find,code:S26,market:0"));

  CMarket single;
  MarketCodeInfo only = Entry("600000", 2);
  only.vFormerNames.push_back({1, "OLD", 0});
  single.UpdateMarketCodes({only});
  single.GetKeySearchList(true);
  for (bool forward : {true, false}) {
    ASSERT_TRUE(single.GetMarketCodeNextCodeInfo("600000", forward, out));
    EXPECT_EQ("600000", out.sCode);
  }
}

TEST(CodeTableTest, ListsByTypeFollowTheGivenTypeOrder) {
  CMarket market;
  market.SetMarket(8);
  market.UpdateMarketCodes({Entry("I1", 22), Entry("G1", 24), Entry("I2", 22), Entry("X", 2), Entry("G2", 24)});
  std::vector<StkNameInfo> out;
  // Rows are grouped in the order of the requested types and keep table order within a type, so
  // {24, 22} puts G1 and G2 ahead of I1, although I1 is first in the table.
  ASSERT_TRUE(market.GetStockUpInfoByType({24, 22}, out));
  std::vector<std::string> codes;
  for (const auto& row : out) {
    codes.push_back(row.sCode);
    EXPECT_EQ(8, row.shtMarket);
    EXPECT_EQ(0, row.iValue);
    EXPECT_EQ("N" + row.sCode, row.sName);
  }
  EXPECT_EQ((std::vector<std::string>{"G1", "G2", "I1", "I2"}), codes);
}

TEST(CodeTableTest, EmptyCodesLogAndUnknownCodesStayQuiet) {
  CMarket market;
  market.UpdateMarketCodes({Entry("600000", 2)});
  MarketCodeInfo info;
  structs::HStockHq hq;
  CWDataItem cw;
  ShareChgInfo share;
  StockBaseInfo base;
  std::vector<QXItem> qx;
  HisMFlowInfo flow;
  // The lambdas give queries with different signatures one shape. Their order matters, because the
  // second loop skips two of them by index: 1 is the stepping query and 7 the one by date.
  const std::vector<std::pair<std::function<bool(const std::string&)>, std::string>> queries = {
      {[&](const std::string& c) { return market.GetStockUpInfo(c, info); }, "[CMarket::GetStockUpInfo] fail,code is NULL"},
      {[&](const std::string& c) { return market.GetMarketCodeNextCodeInfo(c, true, info); },
       "[CMarket::GetStockUpInfo] fail,code is NULL"},
      {[&](const std::string& c) { return market.GetCurrStockData(c, hq); }, "[CMarket::GetCurrStockData] fail,code is NULL"},
      {[&](const std::string& c) { return market.GetCWData(c, cw); }, "[CMarket::GetCWData] fail,code is NULL"},
      {[&](const std::string& c) { return market.GetHistoryShareChgData(c, share); },
       "[CMarket::GetHistoryShareChgData] fail,code is NULL"},
      {[&](const std::string& c) { return market.GetBaseInfo(c, base); }, "[CMarket::GetBaseInfo] fail,code is NULL"},
      {[&](const std::string& c) { return market.GetQXInfo(c, qx); }, "[CMarket::GetQXInfo] fail,code is NULL"},
      {[&](const std::string& c) { return market.GetCurrStockHisMFlowDataByDate(c, 20240102, flow); },
       "[CMarket::GetCurrStockHisMFlowDataByDate] fail,code is NULL"},
  };
  for (const auto& [query, line] : queries) {
    // A new capture for each query keeps the count at one: the first two queries log the same
    // text.
    data_center_testing::LogLines log;
    EXPECT_FALSE(query("")) << line;
    EXPECT_EQ(1u, log.Count(line));
  }
  {
    data_center_testing::LogLines log;
    for (size_t i = 0; i < queries.size(); ++i) {
      if (i == 1 || i == 7) continue;  // these two log their own misses
      EXPECT_FALSE(queries[i].first("999999")) << queries[i].second;
    }
    EXPECT_FALSE(market.IsStockCodeExist(""));
    EXPECT_FALSE(market.IsKeySearchStock(""));
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(CodeTableTest, ClockUpdatesShiftAndLogBothClocks) {
  data_center_testing::LogLines log;
  // Set before the updates, so that a higher level cannot hold back the lines checked below.
  fw::log::NamedLogger("client").setLogLevel(fw::log::kLevelDebug);
  CMarket market;
  market.SetMarket(1);
  market.UpdateCPTMin({1, 20240102, 93000});
  // This update moves the first clock to previous, so previous becomes {1, 20240102, 93000} and
  // current {2, 20240103, 150000}.
  market.UpdateCPTMin({2, 20240103, 150000});
  EXPECT_EQ(20240102u, market.GetPrevCPTMin().dwTradeDate);
  EXPECT_EQ(2u, market.GetCurrCPTMin().dwTradeSequence);
  EXPECT_TRUE(log.Contains(
      "[CMarket::UpdateCPTMin] update begin,market:1,old dwTradeSequence:0,old dwTradeDate:0,old dwTradeTime:0,"
      "new dwTradeSequence:1,new dwTradeDate:20240102,new dwTradeTime:93000"));
  EXPECT_TRUE(log.Contains(
      "[CMarket::UpdateCPTMin] update end,market:1,old dwTradeSequence:1,old dwTradeDate:20240102,"
      "old dwTradeTime:93000,new dwTradeSequence:2,new dwTradeDate:20240103,new dwTradeTime:150000"));
}

}  // namespace
}  // namespace data_center
