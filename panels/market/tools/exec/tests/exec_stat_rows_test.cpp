// The executives' statistics rows as the reader makes them of a data file's text: which
// elements are rows, which rows enter, and how each field reads, against a small code table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "panels/market/tools/exec/exec_stat_rows.h"

namespace exec_pages {
namespace {

// The small code table: market 1 knows the codes that begin with 600, market 0 knows two codes and
// no others. Thus 999999 is unknown in market 1, and 600000, known in market 1, is unknown in
// market 0, which tests that the market takes part in the lookup.
bool TableKnows(int16_t market, const std::string& code) {
  return (market == 1 && code.compare(0, 3, "600") == 0) || (market == 0 && (code == "000001" || code == "300750"));
}

// %g keeps six significant digits, so a large double comes out in the short form that |none| below
// spells, and a whole value such as -150 has no decimal point. The longest such text is far below
// the 32 characters of the buffer.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// market:code:id:rateReturnMonth6:incrSuccessRatioMonth6:limitUpProfitDay:profitReturnRangeMonth6:chngPctYear1
std::string Seen(const TopManagerTradeStockStat& r) {
  // Joining the fields into one string makes a failed comparison show the whole row. An empty
  // profitReturnRangeMonth6 leaves two colons side by side, which is why most expected rows
  // contain "::".
  return std::to_string(r.market) + ":" + r.stockCode + ":" + std::to_string(r.id) + ":" + Number(r.rateReturnMonth6) +
         ":" + Number(r.incrSuccessRatioMonth6) + ":" + std::to_string(r.limitUpProfitDay) + ":" +
         r.profitReturnRangeMonth6 + ":" + Number(r.chngPctYear1);
}

// The fields are pasted in unescaped, so they must be well-formed markup themselves. A different
// |name| changes both tags and leaves the content a valid row.
std::string Row(const std::string& fields, const char* name = "TopManagerTradeStockStat") {
  return std::string("<") + name + ">" + fields + "</" + name + ">";
}

// marketType 2 in the text becomes market 1 in the row, so rows built here are expected to begin
// with "1:".
std::string Sh(const char* code, const char* more = "") {
  return std::string("<marketType>2</marketType><stockCode>") + code + "</stockCode>" + more;
}

TEST(ExecStatRows, ReadsRowsFromTheFirstStatOnAndEachFieldByItsExactName) {
  // What a double figure shows when its element is absent from the row. It is not zero, so a test
  // can tell an absent element from one that is present but empty: an empty chngPctYear1 reads 0.
  const std::string none = "7.65432e+06";
  // The same for the integer limitUpProfitDay, printed in full by to_string.
  const std::string no_int = "87654321";
  std::string deep = "<list><TopManagerTradeStockStat>" + Sh("600000");
  // Seventy levels inside the list and its row make 72 in all. As many closing tags follow, so the
  // text is balanced and its depth is the only ground for refusing it.
  for (int i = 0; i < 70; ++i) deep += "<n>";
  for (int i = 0; i < 70; ++i) deep += "</n>";
  deep += "</TopManagerTradeStockStat></list>";
  struct Case {
    const char* what;
    std::string xml;
    ExecStatFields fields;
    // The row lists below are compared when this is false too, so a refused text must leave no
    // rows.
    bool ok;
    std::vector<std::string> rows;       // in file order
    std::vector<std::string> by_stock;   // codes with ids, ascending security id
  };
  const ExecStatFields kAll = ExecStatFields::kAll;
  // The case of leading digits, traced: id "12abc" reads 12, and "-1.5e2" reads -150 as the double
  // rateReturnMonth6 but -1 as the integer limitUpProfitDay, whose reading stops at the point.
  // "abc" and an empty element both read 0.
  const Case cases[] = {
      {"a stock twice: the list keeps both, the map the first",
       "<list>" + Row(Sh("600000", "<id>1</id>")) + Row(Sh("600000", "<id>2</id>")) + "</list>", kAll, true,
       {"1:600000:1:" + none + ":" + none + ":" + no_int + "::" + none,
        "1:600000:2:" + none + ":" + none + ":" + no_int + "::" + none},
       {"600000:1"}},
      {"an unknown code and an unknown market's code are dropped",
       "<list>" + Row(Sh("600100", "<id>1</id>")) + Row(Sh("999999", "<id>2</id>")) +
           Row("<marketType>1</marketType><stockCode>600000</stockCode><id>3</id>") + "</list>",
       kAll, true, {"1:600100:1:" + none + ":" + none + ":" + no_int + "::" + none}, {"600100:1"}},
      {"elements before the first row are not rows, every element after it is",
       "<list>" + Row(Sh("600001", "<id>1</id>"), "other") + Row(Sh("600002", "<id>2</id>")) +
           Row(Sh("600003", "<id>3</id>"), "somethingElse") + "</list>",
       kAll, true,
       {"1:600002:2:" + none + ":" + none + ":" + no_int + "::" + none,
        "1:600003:3:" + none + ":" + none + ":" + no_int + "::" + none},
       {"600002:2", "600003:3"}},
      {"market types 1 and 2 give Shenzhen and Shanghai, 3 sets nothing",
       "<list>" + Row("<marketType>1</marketType><stockCode>000001</stockCode><id>1</id>") +
           Row("<marketType>2</marketType><stockCode>600004</stockCode><id>2</id>") +
           Row("<marketType>2</marketType><marketType>3</marketType><stockCode>600005</stockCode><id>3</id>") +
           Row("<marketType>3</marketType><stockCode>300750</stockCode><id>4</id>") + "</list>",
       kAll, true,
       {"0:000001:1:" + none + ":" + none + ":" + no_int + "::" + none,
        "1:600004:2:" + none + ":" + none + ":" + no_int + "::" + none,
        "1:600005:3:" + none + ":" + none + ":" + no_int + "::" + none,
        "0:300750:4:" + none + ":" + none + ":" + no_int + "::" + none},
       {"600004:2", "600005:3", "000001:1", "300750:4"}},  // Shanghai's ids are the lower
      {"numbers from their leading digits",
       "<list>" +
           Row(Sh("600010", "<id>12abc</id><rateReturnMonth6>-1.5e2</rateReturnMonth6><limitUpProfitDay>-1.5e2"
                            "</limitUpProfitDay><incrSuccessRatioMonth6>abc</incrSuccessRatioMonth6><chngPctYear1>"
                            "</chngPctYear1>")) +
           "</list>",
       kAll, true, {"1:600010:12:-150:0:-1::0"}, {"600010:12"}},
      {"names are case-sensitive and a repeated element's last text wins",
       "<list>" +
           Row(Sh("600011", "<ID>5</ID><id>6</id><id>7</id><RateReturnMonth6>3</RateReturnMonth6>"
                            "<profitReturnRangeMonth6>1,2,3,4</profitReturnRangeMonth6>"
                            "<profitReturnRangeMonth6>1,4,20,3</profitReturnRangeMonth6>")) +
           "</list>",
       kAll, true, {"1:600011:7:" + none + ":" + none + ":" + no_int + ":1,4,20,3:" + none}, {"600011:7"}},
      {"fields in any order",
       "<list>" + Row("<chngPctYear1>2.5</chngPctYear1><stockCode>600012</stockCode><id>9</id><marketType>2</marketType>") +
           "</list>",
       kAll, true, {"1:600012:9:" + none + ":" + none + ":" + no_int + "::2.5"}, {"600012:9"}},
      {"the decrease pool leaves the increase figures out",
       "<list>" +
           Row(Sh("600013", "<id>1</id><incrSuccessRatioMonth6>0.5</incrSuccessRatioMonth6><profitReturnRangeMonth6>"
                            "1,1,1,1</profitReturnRangeMonth6><rateReturnMonth6>4</rateReturnMonth6>")) +
           "</list>",
       ExecStatFields::kWithoutIncrease, true, {"1:600013:1:4:" + none + ":" + no_int + "::" + none}, {"600013:1"}},
      {"nesting past the cap is refused", deep, kAll, false, {}, {}},
      {"no list root", "<lists>" + Row(Sh("600000")) + "</lists>", kAll, false, {}, {}},
      {"text that is not XML", "<list><TopManagerTradeStockStat>", kAll, false, {}, {}},
      {"an empty list", "<list/>", kAll, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting with one blank row shows that the reader empties the vector before filling it, and
    // also when it refuses the text. Starting empty would hide a row left from before.
    std::vector<TopManagerTradeStockStat> rows{TopManagerTradeStockStat{}};  // replaced
    const ExecStatReadResult result = ReadExecStatRows(c.xml, TableKnows, c.fields, rows);
    EXPECT_EQ(c.ok, result.ok);
    std::vector<std::string> seen;
    for (const TopManagerTradeStockStat& r : rows) seen.push_back(Seen(r));
    // The vectors are compared whole, so a wrong order, a missing row or an extra one fails as
    // surely as a wrong field.
    EXPECT_EQ(c.rows, seen);
    std::vector<std::string> by_stock;
    // The map runs in ascending key order, and its key is the security id, not the code: 600004 in
    // market 1 is 100600004 and comes before 000001 in market 0, which is 200000001.
    for (const auto& [id, r] : ExecStatByStock(rows)) by_stock.push_back(r.stockCode + ":" + std::to_string(r.id));
    EXPECT_EQ(c.by_stock, by_stock);
  }
}

// Tries the size limit from both sides with a text that is otherwise good, so that only the limit
// can decide the outcome.
TEST(ExecStatRows, ATextOverTheCapIsRefusedUnread) {
  const std::string xml = "<list>" + Row(Sh("600000")) + "</list>";
  std::vector<TopManagerTradeStockStat> rows;
  // One byte less than the text needs: the refusal has its own flag, too_large, beside the false
  // |ok|.
  ExecStatReadResult result = ReadExecStatRows(xml, TableKnows, ExecStatFields::kAll, rows, xml.size() - 1);
  EXPECT_TRUE(result.too_large);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(rows.empty());
  // The limit is inclusive: a text of exactly that many bytes is read.
  result = ReadExecStatRows(xml, TableKnows, ExecStatFields::kAll, rows, xml.size());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(1u, rows.size());
}

}  // namespace
}  // namespace exec_pages
