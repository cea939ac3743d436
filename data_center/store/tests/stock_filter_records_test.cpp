// The engine's read for a list filter: each stock of a list longer than the read's look-ahead
// gets, in order, what the single reads give it, and only what was asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"

namespace data_center {
namespace {

using structs::HStockHq;
using structs::StkInfo;

// Gaps of three, four and five repeat together every 60 stocks, so 70 cover each mix of present
// and absent data; stocks 0 and 60 have none of the three.
constexpr int kStocks = 70;

std::string CodeOf(int i) { return std::to_string(600000 + i); }

// Stocks of market 1 with gaps: every third without a quote, every fourth without a code-table
// entry, every fifth without a finance record.
void Seed(CPTDBEngine* engine) {
  std::vector<MarketCodeInfo> codes;
  std::vector<structs::StockHqItem> items;
  std::vector<CWDataItem> finance;
  for (int i = 0; i < kStocks; ++i) {
    if (i % 4 != 0) {
      MarketCodeInfo info;
      info.sCode = CodeOf(i);
      // Types run from 0 to 10. Stock 11 has an entry of type 0, which must still be reported as
      // present and not taken for a missing one.
      info.shtType = static_cast<int16_t>(i % 11);
      codes.push_back(info);
    }
    if (i % 3 != 0) {
      structs::StockHqItem item;
      item.shtKind = 3;
      item.shtMarket = 1;
      item.sCode = CodeOf(i);
      item.price.dNowPrice = 10 + i;
      item.price.dPreClose = 9;
      item.mflow.dFlow[9] = 1000.0 * i;
      items.push_back(item);
    }
    if (i % 5 != 0) {
      CWDataItem cw;
      cw.shtMarket = 1;
      cw.sCode = CodeOf(i);
      cw.iListDate = 20000101 + i;
      finance.push_back(cw);
    }
  }
  engine->UpdateMarketCodes(1, 1, "", codes);
  for (int32_t kind : {2, 4, 5}) engine->UpdateType2StockSimple(items, {"type2StockSimple", 0, 0, kind});
  engine->UpdateCWInfo(1, finance);
}

// Holds copies of a record's values, so that nothing of the record is used after the callback
// returns. The -1 defaults lie outside the seeded values, whose lowest price is 11 and lowest type
// 0.
struct Seen {
  bool quote = false;
  double price = -1;
  double flow = -1;
  double flow_5_days = -1;
  bool has_type = false;
  int16_t type = -1;
  bool has_finance = false;
  int32_t list_date = -1;
};

TEST(StockFilterRecordsTest, EachStockGetsWhatTheSingleReadsGiveAndOnlyWhatWasAsked) {
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  engine->ResetForTesting();
  Seed(engine);
  std::vector<StkInfo> list;
  // Runs from stock 69 down to 0, against the seeding order, so records handed back in seeding
  // order would be noticed.
  for (int i = kStocks - 1; i >= 0; --i) list.push_back({1, CodeOf(i)});
  // An unknown market and an empty code in the middle of the look-ahead.
  list.insert(list.begin() + 20, StkInfo{77, CodeOf(1)});
  // Follows the market 77 entry at position 20, so two misses lie side by side. That entry uses
  // the code of stock 1, which has a quote, a type and a finance record in market 1, so a lookup
  // that ignored the market would find something.
  list.insert(list.begin() + 21, StkInfo{1, ""});
  list.push_back({1, "699999"});

  const struct Case {
    const char* name;
    QuoteFieldSet fields;
    bool with_type;
    bool with_list_date;
  } cases[] = {
      {"everything", QuoteFieldSet{QuoteField::kNowPrice, QuoteField::kMoneyFlow, QuoteField::kFlow5Days}, true, true},
      {"quotes alone", QuoteFieldSet{QuoteField::kNowPrice}, false, false},
      {"listing dates alone", QuoteFieldSet{}, false, true},
      {"types alone", QuoteFieldSet{}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Seen> seen;
    engine->GetStocksFilterRecords(list, c.fields, c.with_type, c.with_list_date,
                                   [&](size_t i, const StockFilterRecord& record) {
                                     // The index must equal the number of records already taken,
                                     // which rules out a skipped, repeated or reordered stock. A
                                     // failure here returns only from the callback and does not
                                     // end the test.
                                     ASSERT_EQ(seen.size(), i);
                                     Seen s;
                                     s.quote = record.quote != nullptr;
                                     if (record.quote) {
                                       s.price = record.quote->dNowPrice;
                                       s.flow = record.quote->mfFlow.dFlowTotal;
                                       s.flow_5_days = record.quote->mfPeriods[2].dFlowTotal;
                                     }
                                     s.has_type = record.has_code_entry;
                                     s.type = record.has_code_entry ? record.security_type : int16_t{-1};
                                     s.has_finance = record.has_finance;
                                     s.list_date = record.has_finance ? record.list_date : -1;
                                     seen.push_back(s);
                                   });
    ASSERT_EQ(list.size(), seen.size());
    for (size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(std::to_string(list[i].market) + ":" + list[i].code);
      const std::string& code = list[i].code;
      HStockHq whole;
      // The single reads are skipped for the empty code, for which nothing is expected.
      const bool has_quote = !code.empty() && engine->GetCurrStockData(list[i].market, code, whole);
      // Presence of a quote is compared in every case, even where no quote field was asked for;
      // the values are compared only for the fields asked.
      EXPECT_EQ(has_quote, seen[i].quote);
      if (has_quote && c.fields.Has(QuoteField::kNowPrice)) {
        EXPECT_EQ(whole.dNowPrice, seen[i].price);
      }
      if (has_quote && c.fields.Has(QuoteField::kMoneyFlow)) {
        EXPECT_EQ(whole.mfFlow.dFlowTotal, seen[i].flow);
      }
      if (has_quote && c.fields.Has(QuoteField::kFlow5Days)) {
        EXPECT_EQ(whole.mfPeriods[2].dFlowTotal, seen[i].flow_5_days);
      }
      MarketCodeInfo entry;
      const bool has_entry = !code.empty() && engine->GetMarketCodeInfo(list[i].market, code, entry);
      // An existing entry must go unreported when types were not asked for. With everything asked,
      // stock 6 has no quote, type 6 and listing date 20000107.
      EXPECT_EQ(c.with_type && has_entry, seen[i].has_type);
      if (c.with_type && has_entry) {
        EXPECT_EQ(entry.shtType, seen[i].type);
      }
      CWDataItem finance;
      const bool has_finance = !code.empty() && engine->GetCWData(list[i].market, code, finance);
      EXPECT_EQ(c.with_list_date && has_finance, seen[i].has_finance);
      if (c.with_list_date && has_finance) {
        EXPECT_EQ(finance.iListDate, seen[i].list_date);
      }
    }
  }
  engine->ResetForTesting();
}

}  // namespace
}  // namespace data_center
