// The few-field reader of a stored quote: each field comes out as the whole copy gives it, and
// nothing else of the reader's record moves.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data_center/store/market.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_fields.h"
#include "data_center/store/quote_row.h"

namespace data_center {
namespace {

using structs::HStockHq;

// Every number of |hq| set to its own value, the order books at five levels.
void FillDistinct(HStockHq& hq, double base) {
  double next = base;
  // Successive calls step by 1.25, which a double holds exactly, so the fields can be compared
  // without rounding. Base 10 starts at 11.25, 12.5 and 13.75, base 500 at 501.25, and the first
  // run ends far below the second, so a drawn number shows which quote it came from.
  auto v = [&next] { return next += 1.25; };
  hq.dNowPrice = v(), hq.dOpen = v(), hq.dHigh = v(), hq.dLow = v(), hq.dPreClose = v();
  hq.lVolume = static_cast<int64_t>(v() * 100);
  hq.dAmount = v(), hq.dChange = v(), hq.dChangePercent = v(), hq.dRangePercent = v(), hq.dTickChange = v();
  hq.dTotalMarketValue = v(), hq.dCirculateValue = v(), hq.dPriceRatio = v(), hq.dPeRatio = v();
  hq.depth.dTurnoverRate = v();
  // The status follows the base directly: 13 for base 10 and 503 for base 500.
  hq.depth.shtTradeStatus = static_cast<int16_t>(base) + 3;
  hq.depth.vBuyp = {v(), v(), v(), v(), v()};
  hq.depth.vSellp = {v(), v(), v(), v(), v()};
  hq.depth.vBuyv = {1, 2, 3, 4, 5};
  hq.depth.vSellv = {6, 7, 8, 9, 10};
  for (double& x : hq.dExtValue) x = v();
  hq.dExtDiff = v();
  hq.mfFlow.iFlowDate = 20261218;
  for (double& x : hq.mfFlow.dNetFlow) x = v();
  hq.mfFlow.dFlowTotal = v();
  hq.mfFlow.dPricePercent = v();
  // Truncating to an integer keeps neighbours apart because the step of 1.25 is larger than 1.
  for (int32_t& x : hq.hqExt.iCount) x = static_cast<int32_t>(v());
  hq.dLiangBi = v(), hq.dRatioExt = v();
  for (structs::HqFlowBlock& period : hq.mfPeriods) {
    period.iFlowDate = 20261218;
    period.dFlowTotal = v();
    period.dNetFlow[0] = v();
  }
}

// Each field with what it carries: the reader's record with that field of |from| put in.
struct FieldCase {
  QuoteField field;
  const char* name;
  // States the expected result by plain assignment, independent of the reader under test, so a
  // field wired to the wrong member shows up as a difference.
  std::function<void(const HStockHq& from, HStockHq& to)> put;
};

// The table is built on the first call and returned by reference to the same static vector
// afterwards. Array fields are copied whole, four extra values and five counts, and the 3-day and
// 5-day flows are entries 1 and 2 of the period array.
const std::vector<FieldCase>& FieldCases() {
  static const std::vector<FieldCase> cases = {
      {QuoteField::kNowPrice, "now price", [](const HStockHq& f, HStockHq& t) { t.dNowPrice = f.dNowPrice; }},
      {QuoteField::kOpen, "open", [](const HStockHq& f, HStockHq& t) { t.dOpen = f.dOpen; }},
      {QuoteField::kHigh, "high", [](const HStockHq& f, HStockHq& t) { t.dHigh = f.dHigh; }},
      {QuoteField::kLow, "low", [](const HStockHq& f, HStockHq& t) { t.dLow = f.dLow; }},
      {QuoteField::kPreClose, "previous close", [](const HStockHq& f, HStockHq& t) { t.dPreClose = f.dPreClose; }},
      {QuoteField::kVolume, "volume", [](const HStockHq& f, HStockHq& t) { t.lVolume = f.lVolume; }},
      {QuoteField::kAmount, "amount", [](const HStockHq& f, HStockHq& t) { t.dAmount = f.dAmount; }},
      {QuoteField::kChange, "change", [](const HStockHq& f, HStockHq& t) { t.dChange = f.dChange; }},
      {QuoteField::kChangePercent, "change %",
       [](const HStockHq& f, HStockHq& t) { t.dChangePercent = f.dChangePercent; }},
      {QuoteField::kRangePercent, "range %", [](const HStockHq& f, HStockHq& t) { t.dRangePercent = f.dRangePercent; }},
      {QuoteField::kTickChange, "tick change", [](const HStockHq& f, HStockHq& t) { t.dTickChange = f.dTickChange; }},
      {QuoteField::kTotalMarketValue, "total value",
       [](const HStockHq& f, HStockHq& t) { t.dTotalMarketValue = f.dTotalMarketValue; }},
      {QuoteField::kCirculateValue, "float value",
       [](const HStockHq& f, HStockHq& t) { t.dCirculateValue = f.dCirculateValue; }},
      {QuoteField::kPriceRatio, "price ratio", [](const HStockHq& f, HStockHq& t) { t.dPriceRatio = f.dPriceRatio; }},
      {QuoteField::kPeRatio, "pe ratio", [](const HStockHq& f, HStockHq& t) { t.dPeRatio = f.dPeRatio; }},
      {QuoteField::kTurnoverRate, "turnover",
       [](const HStockHq& f, HStockHq& t) { t.depth.dTurnoverRate = f.depth.dTurnoverRate; }},
      {QuoteField::kTradeStatus, "trade status",
       [](const HStockHq& f, HStockHq& t) { t.depth.shtTradeStatus = f.depth.shtTradeStatus; }},
      {QuoteField::kBuyPrices, "bid prices", [](const HStockHq& f, HStockHq& t) { t.depth.vBuyp = f.depth.vBuyp; }},
      {QuoteField::kSellPrices, "ask prices", [](const HStockHq& f, HStockHq& t) { t.depth.vSellp = f.depth.vSellp; }},
      {QuoteField::kExtValue, "extra values",
       [](const HStockHq& f, HStockHq& t) { std::copy(f.dExtValue, f.dExtValue + 4, t.dExtValue); }},
      {QuoteField::kExtDiff, "extra difference", [](const HStockHq& f, HStockHq& t) { t.dExtDiff = f.dExtDiff; }},
      {QuoteField::kMoneyFlow, "money flow", [](const HStockHq& f, HStockHq& t) { t.mfFlow = f.mfFlow; }},
      {QuoteField::kStatCounts, "member counts",
       [](const HStockHq& f, HStockHq& t) { std::copy(f.hqExt.iCount, f.hqExt.iCount + 5, t.hqExt.iCount); }},
      {QuoteField::kLiangBi, "volume ratio", [](const HStockHq& f, HStockHq& t) { t.dLiangBi = f.dLiangBi; }},
      {QuoteField::kRatioExt, "rise speed", [](const HStockHq& f, HStockHq& t) { t.dRatioExt = f.dRatioExt; }},
      {QuoteField::kFlow3Days, "3-day flow", [](const HStockHq& f, HStockHq& t) { t.mfPeriods[1] = f.mfPeriods[1]; }},
      {QuoteField::kFlow5Days, "5-day flow", [](const HStockHq& f, HStockHq& t) { t.mfPeriods[2] = f.mfPeriods[2]; }},
  };
  return cases;
}

// Reads one field at a time into a copy of a foreign record and compares the whole record with one
// patched by hand. That catches both a field that was not read and a neighbour that was
// overwritten.
TEST(QuoteFieldsTest, EachFieldReadsAsTheWholeCopyAndMovesNothingElse) {
  // Ties the table to the enum's count: a new field needs its own row in FieldCases, or the test
  // stops here.
  ASSERT_EQ(static_cast<size_t>(kQuoteFieldCount), FieldCases().size());
  CMarket market;
  // The pointer leads to the row inside the market, so filling it is what stores the quote; no
  // merge is involved.
  HStockHq* stored = market.GetStockHq("600000");
  stored->sCode = "600000";
  FillDistinct(*stored, 10);
  HStockHq whole;
  // The full copy serves as the source for the expected values, so the two ways of reading are
  // checked against each other.
  ASSERT_TRUE(market.GetCurrStockData("600000", whole));
  // The reader's record holds another quote's numbers, as a sort's scratch does after the
  // row before; longer order books than the stored ones must come back at the stored length.
  HStockHq before;
  FillDistinct(before, 500);
  // Ten levels against the five stored ones: a reader that overwrote elements without resizing
  // would leave five entries of -1 at the end.
  before.depth.vBuyp.assign(10, -1);
  // No entry of the table carries the code, so this one has to survive each read.
  before.sCode = "000001";
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.name);
    // Starts again from the foreign record for each field, so what an earlier read brought in
    // cannot hide a missing one.
    HStockHq read = before;
    ASSERT_TRUE(market.GetCurrStockFields("600000", QuoteFieldSet{c.field}, read));
    HStockHq expected = before;
    c.put(whole, expected);
    EXPECT_TRUE(SameQuote(expected, read));
  }
  // Several at once are each of them.
  const QuoteFieldSet some{QuoteField::kVolume, QuoteField::kBuyPrices, QuoteField::kMoneyFlow, QuoteField::kRatioExt};
  HStockHq read = before, expected = before;
  ASSERT_TRUE(market.GetCurrStockFields("600000", some, read));
  // Builds the expected record from the single-field rows whose field is in the set, so a combined
  // read has to equal the sum of its parts.
  for (const FieldCase& c : FieldCases())
    if (some.Has(c.field)) c.put(whole, expected);
  EXPECT_TRUE(SameQuote(expected, read));
  // An empty order book reads as empty.
  stored->depth.vSellp.clear();
  // The record again holds five ask prices, so the result is empty only if the reader really
  // replaces the vector when the stored one has no elements.
  read = before;
  ASSERT_TRUE(market.GetCurrStockFields("600000", QuoteFieldSet{QuoteField::kSellPrices}, read));
  EXPECT_TRUE(read.depth.vSellp.empty());
}

// The market holds one quote, so the lookups fail on the code itself and not on an empty store. An
// unknown code and an empty one are both refused with the record unchanged, including the bid
// prices, which a reader might clear early.
TEST(QuoteFieldsTest, MissingCodesGiveFalseAndLeaveTheRecord) {
  CMarket market;
  FillDistinct(*market.GetStockHq("600000"), 10);
  HStockHq before;
  FillDistinct(before, 500);
  for (const char* code : {"600001", ""}) {
    SCOPED_TRACE(code);
    HStockHq read = before;
    EXPECT_FALSE(market.GetCurrStockFields(code, QuoteFieldSet{QuoteField::kNowPrice, QuoteField::kBuyPrices}, read));
    EXPECT_TRUE(SameQuote(before, read));
  }
}

// A writer rewrites the row over and over with every number of one rewrite equal; a reader of a
// few fields beside it must never see two rewrites mixed.
TEST(QuoteFieldsTest, FieldsComeFromOneRewriteWhileTheRowIsRewritten) {
  CMarket market;
  // Makes a rewrite that puts the same k into fields of different types and places: plain numbers,
  // an int16, a vector and the flow block. The closure holds k by value, so it can be run after
  // this call has returned.
  const auto rewrite = [](int k) {
    return [k](HStockHq& hq) {
      hq.dNowPrice = k;
      hq.lVolume = k;
      hq.depth.shtTradeStatus = static_cast<int16_t>(k);
      hq.depth.vBuyp.assign(5, k);
      hq.mfFlow.dFlowTotal = k;
      hq.dRatioExt = k;
    };
  };
  // Round 0 is written directly, before the writer thread exists, so even the earliest read finds
  // a row whose fields agree.
  rewrite(0)(*market.GetStockHq("600000"));
  QuoteRow* row = market.FindQuoteRow("600000");
  ASSERT_NE(nullptr, row);
  // Stays below 32767, so k fits the int16 trade status without wrapping; a larger count would
  // make the comparison below fail on its own.
  constexpr int kRewrites = 20000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    HStockHq scratch;
    for (int k = 1; k <= kRewrites; ++k) EXPECT_TRUE(MergeInPlace(*row, FlowPeriods(), scratch, rewrite(k)));
    // Set after the last merge has returned, which is what lets the reader take a true value as
    // proof that nothing more will be written.
    done.store(true);
  });
  const QuoteFieldSet fields{QuoteField::kNowPrice, QuoteField::kVolume, QuoteField::kTradeStatus,
                             QuoteField::kBuyPrices, QuoteField::kMoneyFlow, QuoteField::kRatioExt};
  HStockHq read;
  int reads = 0;
  bool mixed = false;
  // Holds the previous value read, to catch a read that goes back to an older rewrite.
  double last = 0;
  // Reads until the writer is done, then once more: that read sees the last rewrite.
  for (bool writer_done = false; !writer_done && !mixed;) {
    // The flag has to be loaded before the read. Loaded afterwards, it could turn true between the
    // two, and the loop would end on a read taken before the last rewrite.
    writer_done = done.load();
    ASSERT_TRUE(market.GetCurrStockFields("600000", fields, read));
    ++reads;
    const double k = read.dNowPrice;
    // One number is taken as k and the others are measured against it. With k at 7, a volume of 6
    // or a bid vector that is not five long means that two rewrites were mixed.
    mixed = read.lVolume != static_cast<int64_t>(k) || read.depth.shtTradeStatus != static_cast<int16_t>(k) ||
            read.mfFlow.dFlowTotal != k || read.dRatioExt != k || read.depth.vBuyp.size() != 5 ||
            read.depth.vBuyp[4] != k || k < last;
    last = k;
  }
  writer.join();
  EXPECT_FALSE(mixed) << "read " << reads << " at " << read.dNowPrice;
  // The loop's last pass ran after the writer had finished, so the price must be exactly 20000.
  EXPECT_EQ(kRewrites, read.dNowPrice);
}

// The engine's read of a list: one call per security in order, null where the single read
// would fail, the fields of the right security otherwise.
TEST(QuoteFieldsTest, EngineReadsAListInOrderWithNullForWhatItLacks) {
  // The engine is a shared single instance, so it is reset before use and again at the end to keep
  // quotes from leaking between tests.
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  engine->ResetForTesting();
  std::vector<MarketCodeInfo> codes(2);
  codes[0].sCode = "600000";
  codes[1].sCode = "600004";
  // The codes are registered before the quotes are pushed; 600009, asked for below, is left out on
  // purpose.
  engine->UpdateMarketCodes(1, 1, "", codes);
  std::vector<structs::StockHqItem> items(2);
  for (int i = 0; i < 2; ++i) {
    items[static_cast<size_t>(i)].shtKind = 3;
    items[static_cast<size_t>(i)].shtMarket = 1;
    items[static_cast<size_t>(i)].sCode = codes[static_cast<size_t>(i)].sCode;
    items[static_cast<size_t>(i)].price.dNowPrice = 10 + i;
    items[static_cast<size_t>(i)].price.dPreClose = 9;
  }
  std::vector<HStockHq> merged;
  engine->UpdateStockHq(items, QuoteMergeInfo{"stockHq", 100, 15, 0}, merged);
  // Two known codes in reverse order surround three that must fail: an unregistered code, a market
  // number that was never set up, and an empty code.
  const std::vector<StkNameInfo> list = {
      {1, "600004", "", 0}, {1, "600009", "", 0}, {77, "600000", "", 0}, {1, "", "", 0}, {1, "600000", "", 0}};
  std::vector<double> prices;
  // Comparing the count so far with i proves that the callback runs once per entry and in order. A
  // null quote is noted as -1, a value no price here takes.
  engine->GetCurrStocksFields(list, QuoteFieldSet{QuoteField::kNowPrice}, [&](size_t i, const HStockHq* quote) {
    EXPECT_EQ(prices.size(), i);
    prices.push_back(quote ? quote->dNowPrice : -1);
  });
  EXPECT_EQ((std::vector<double>{11, -1, -1, -1, 10}), prices);
  // Repeats the list one security at a time: the single read must succeed exactly where the list
  // gave a quote.
  for (size_t i = 0; i < list.size(); ++i) {
    HStockHq single;
    EXPECT_EQ(prices[i] >= 0, engine->GetCurrStockFields(list[i].shtMarket, list[i].sCode,
                                                          QuoteFieldSet{QuoteField::kNowPrice}, single))
        << i;
  }
  // Some positions only, in the order given: each is told with its own position, and one
  // past the list names nothing.
  std::vector<std::pair<size_t, double>> some;
  // Position 4 is 600000 at 10, position 1 is the unregistered code and gives null, 9 lies past
  // the five entries and produces no call at all, and 0 is 600004 at 11.
  engine->GetCurrStocksFields(list, {4, 1, 9, 0}, QuoteFieldSet{QuoteField::kNowPrice},
                              [&](size_t i, const HStockHq* quote) { some.emplace_back(i, quote ? quote->dNowPrice : -1); });
  EXPECT_EQ((std::vector<std::pair<size_t, double>>{{4, 10}, {1, -1}, {0, 11}}), some);
  engine->ResetForTesting();
}

}  // namespace
}  // namespace data_center
