// The engine's pushed-quote merges: which groups each (kind, flags) brings, the volume and
// trade blocks, and the items that are skipped or end the pass.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/latency/tick_probe.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using structs::HStockHq;
using structs::kInvalidDouble;
using structs::StockHqItem;

// An item whose every group carries a recognisable value.
StockHqItem FullItem(int16_t market, const std::string& code) {
  // Each group gets at least one value that a default quote does not have, since Groups tells a
  // merged group from an untouched one by exactly these numbers. Changing one of them means
  // changing Groups and the expected values too.
  StockHqItem item;
  item.shtKind = 3;
  item.shtMarket = market;
  item.sCode = code;
  item.price.dNowPrice = 10.5;
  item.price.dPreClose = 10;
  item.price.dOpen = item.price.dHigh = item.price.dLow = 10.5;
  item.depth.dAvgPrice = 10.25;
  item.depth.vBuyp = {10.4};
  item.depth.vBuyv = {100};
  item.extra.dExtValue[0] = 1;
  item.extra.dExtValue[1] = 2;
  // The third value less the fourth gives the stored difference: 30 - 4 = 26.
  item.extra.dExtValue[2] = 30;
  item.extra.dExtValue[3] = 4;
  item.extra.iExtValue = 7;
  item.valuation.dLiangBi = 1.25;
  item.valuation.dRatioExt = 0.5;
  item.valuation.lValue = 900;
  item.valuation.iLotSize = 200;
  // The statistics and money-flow parts carry a market and code of their own, so they have to be
  // set besides those of the item.
  item.stat.shtMarket = market;
  item.stat.sCode = code;
  item.stat.dTotalMarketValue = 5e9;
  item.mflow.shtMarket = market;
  item.mflow.sCode = code;
  item.mflow.iFlowDate = 1700000000;
  item.mflow.dFlow[0] = 500;
  return item;
}

// The order of the fields matters: Groups and the case table fill this struct by position, so a
// swapped pair of fields would compile and silently test the wrong group.
struct Seen {
  bool price, volume, order_book, trade, extension, period;
};

// Which groups reached the stored quote, read from one field of each.
Seen Groups(const HStockHq& hq) {
  // A default quote supplies the unset market value to compare with, so the test need not know
  // what that value is.
  const HStockHq fresh;
  // The period kinds and flags pick different slots.
  bool period = hq.mfFlow.dFlow[0] == 500;
  // True as soon as some slot holds the 500; which slot it was is left to the test of second
  // merges.
  for (const auto& slot : hq.mfPeriods) period = period || slot.dFlow[0] == 500;
  return {hq.dNowPrice == 10.5,
          hq.dExtValue[0] == 1,
          hq.depth.dAvgPrice == 10.25,
          hq.dLiangBi == 1.25,
          hq.hqExt.dTotalMarketValue != fresh.hqExt.dTotalMarketValue,
          period};
}

TEST(EngineMergesTest, FullMarketKindAndFlagsPickTheGroups) {
  const struct {
    // The rows give the kind before the flags, the reverse of their order in QuoteMergeInfo. The
    // flags choose groups for kind 0, where 1 brings price and volume, 2 the order book, 4 the
    // extension and 8 the trade block; 15 joins these and 0 gives the same result. Kind 7 with
    // flags 15 brings the groups that kind 3 brings with 0.
    int32_t kind, flags;
    Seen expected;
  } cases[] = {
      {0, 0, {true, true, true, true, true, false}},
      {0, 1, {true, true, false, false, false, false}},
      {0, 2, {false, false, true, false, false, false}},
      {0, 4, {false, false, false, false, true, false}},
      {0, 8, {false, false, false, true, false, false}},
      {0, 15, {true, true, true, true, true, false}},
      {0, 48, {false, false, false, false, false, true}},
      {0, 304, {false, false, false, false, false, true}},
      {0, 16, {false, false, false, false, false, false}},
      {1, 0, {true, false, false, false, false, false}},
      {2, 0, {true, true, true, true, true, true}},
      {3, 0, {true, false, false, false, false, true}},
      {7, 15, {true, false, false, false, false, true}},
      {8, 0, {false, false, false, false, false, false}},
      {-1, 15, {false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " flags " + std::to_string(c.flags));
    // A new engine for each row, as groups left from the row before would count as merged. It
    // needs no Init: a code that no table lists still gets a quote.
    CPTDBEngine engine;
    engine.UpdateType2StockSimple({FullItem(1, "600000")}, QuoteMergeInfo{"type2StockSimple", 0, c.flags, c.kind});
    HStockHq hq;
    const bool stored = engine.GetCurrStockData(1, "600000", hq);
    const bool ends_pass = c.kind < 0 || c.kind > 7;
    // Kinds outside 0 to 7 stop before a quote is created, so the lookup fails and hq keeps its
    // defaults. That differs from kind 0 with flags 16, which brings no group but still stores a
    // quote.
    EXPECT_EQ(!ends_pass, stored);
    const Seen seen = Groups(hq);
    EXPECT_EQ(c.expected.price, seen.price);
    EXPECT_EQ(c.expected.volume, seen.volume);
    EXPECT_EQ(c.expected.order_book, seen.order_book);
    EXPECT_EQ(c.expected.trade, seen.trade);
    EXPECT_EQ(c.expected.extension, seen.extension);
    EXPECT_EQ(c.expected.period, seen.period);
    if (stored) {
      // The identity is written even when no group was picked, as in the row with flags 16.
      EXPECT_EQ(3, hq.shtKind);
      EXPECT_EQ(1, hq.shtMarket);
      EXPECT_EQ("600000", hq.sCode);
    }
  }
}

TEST(EngineMergesTest, SingleStockPushMergesAndCopiesEveryItem) {
  CPTDBEngine engine;
  data_center_testing::LogLines log;
  std::vector<HStockHq> merged;
  // Market 5 has no store: skipped silently, and the pass goes on.
  engine.UpdateStockHq({FullItem(5, "123456"), FullItem(1, "600000"), FullItem(0, "NEW001")},
                       QuoteMergeInfo{"stockHq", 0, 15, 0}, merged);
  // Three items go in and two copies come out, in the order of the input. Results therefore can't
  // be matched to the pushed items by index.
  ASSERT_EQ(2u, merged.size());
  EXPECT_EQ("600000", merged[0].sCode);
  EXPECT_EQ("NEW001", merged[1].sCode);
  const Seen seen = Groups(merged[0]);
  EXPECT_TRUE(seen.price && seen.volume && seen.order_book && seen.trade && seen.extension);
  // Flags 15 cover the other groups but bring no money flow, although the item carries one.
  EXPECT_FALSE(seen.period);
  EXPECT_EQ(7, merged[0].iExtValue);
  EXPECT_EQ(26, merged[0].dExtDiff);
  EXPECT_EQ(0.5, merged[0].dRatioExt);
  EXPECT_EQ(900, merged[0].lValue);
  EXPECT_EQ(200, merged[0].iLotSize);

  HStockHq stored;
  ASSERT_TRUE(engine.GetCurrStockData(0, "NEW001", stored));  // an unknown code gets a quote
  EXPECT_EQ(10.5, stored.dNowPrice);
  EXPECT_FALSE(engine.GetCurrStockData(5, "123456", stored));
  // Looks for the skipped code in the log, since the return path gives no hint that the item was
  // dropped.
  EXPECT_EQ(0u, log.Count("123456"));
}

TEST(EngineMergesTest, SnapshotZerosKeepTheStoredVolumeValues) {
  for (int32_t quote_type : {100, 0}) {
    SCOPED_TRACE(quote_type);
    CPTDBEngine engine;
    std::vector<HStockHq> merged;
    engine.UpdateStockHq({FullItem(1, "600000")}, QuoteMergeInfo{"stockHq", quote_type, 15, 0}, merged);
    StockHqItem zeros = FullItem(1, "600000");
    // The four values differ on purpose from the first push: zeros that may or may not be taken,
    // and 50 in the third place to show that this push did arrive.
    zeros.extra.dExtValue[0] = 0;
    zeros.extra.dExtValue[1] = 0;
    zeros.extra.dExtValue[2] = 50;
    zeros.extra.dExtValue[3] = 0;
    engine.UpdateStockHq({zeros}, QuoteMergeInfo{"stockHq", quote_type, 15, 0}, merged);
    // The output vector is appended to, not cleared, so the second push is found at index 1.
    ASSERT_EQ(2u, merged.size());
    const HStockHq& hq = merged[1];
    EXPECT_EQ(0, hq.dExtValue[0]);  // the first and third are always taken
    EXPECT_EQ(50, hq.dExtValue[2]);
    if (quote_type == 100) {
      EXPECT_EQ(2, hq.dExtValue[1]);
      EXPECT_EQ(4, hq.dExtValue[3]);
      // 50 less the kept 4, not less the 0 that was pushed. The difference has to be computed
      // after the decision to keep a value, or it would disagree with the two values stored beside
      // it.
      EXPECT_EQ(46, hq.dExtDiff);  // the kept value enters the difference
    } else {
      EXPECT_EQ(0, hq.dExtValue[1]);
      EXPECT_EQ(0, hq.dExtValue[3]);
      EXPECT_EQ(50, hq.dExtDiff);
    }
  }
}

// A second merge over a stored quote: in place when only numbers change, else with the guard
// alone; either way the copy afterwards holds both merges, and a period merge keeps the other
// periods.
TEST(EngineMergesTest, SecondMergeOverAStoredQuoteKeepsTheFirst) {
  // Kind 2 brings every group, so whatever a later, narrower merge leaves out must still be found
  // in the quote.
  const QuoteMergeInfo full{"type2StockSimple", 0, 0, 2};
  const struct {
    const char* name;
    QuoteMergeInfo first_info;
    QuoteMergeInfo second_info;
    // Plain function pointers suffice because the lambdas below capture nothing.
    void (*change)(StockHqItem&);
    void (*check)(const HStockHq&);
  } cases[] = {
      {"price only", full, {"type2StockSimple", 0, 0, 1},
       [](StockHqItem& item) { item.price.dNowPrice = 12; },
       [](const HStockHq& hq) {
         EXPECT_EQ(12, hq.dNowPrice);
         // The change is taken from the previous close, 12 - 10 = 2, and the tick change from the
         // price stored by the first merge, 12 - 10.5 = 1.5. The old price must therefore be read
         // before it is overwritten.
         EXPECT_EQ(2, hq.dChange);
         EXPECT_EQ(1.5, hq.dTickChange);
         EXPECT_EQ(10.25, hq.depth.dAvgPrice);
         EXPECT_EQ(std::vector<double>{10.4}, hq.depth.vBuyp);
         EXPECT_EQ(500, hq.mfFlow.dFlow[0]);
         EXPECT_EQ(5e9, hq.hqExt.dTotalMarketValue);
       }},
      {"longer order book", full, {"type2StockSimple", 0, 2, 0},
       [](StockHqItem& item) {
         item.depth.vBuyp = {10.4, 10.3};
         item.depth.vBuyv = {100, 300};
       },
       [](const HStockHq& hq) {
         EXPECT_EQ((std::vector<double>{10.4, 10.3}), hq.depth.vBuyp);
         EXPECT_EQ((std::vector<int64_t>{100, 300}), hq.depth.vBuyv);
         // The buy volumes add up to 100 + 300 = 400, and the item has no sell side to set against
         // them.
         EXPECT_EQ(400, hq.depth.dImbalance);
         EXPECT_EQ(10.5, hq.dNowPrice);
       }},
      {"code in other letters", {"type2StockSimple", 0, 0, 1}, {"type2StockSimple", 0, 0, 1},
       [](StockHqItem& item) {
         item.sCode = "sz300a";
         item.price.dNowPrice = 11;
       },
       [](const HStockHq& hq) {
         // The spelling of the latest item is stored, yet the quote is still found under SZ300A:
         // letter case does not separate quotes. Text changes here, not just numbers, so this
         // merge can't be done in place.
         EXPECT_EQ("sz300a", hq.sCode);
         EXPECT_EQ(11, hq.dNowPrice);
       }},
      {"a later period", {"type2StockSimple", 0, 0, 4}, {"type2StockSimple", 0, 0, 5},
       [](StockHqItem& item) { item.mflow.dFlow[0] = 700; },
       [](const HStockHq& hq) {
         // Kinds 4, 5 and 7 fill slots 1, 2 and 4, that is, the kind less 3. The separate mfFlow
         // slot stays invalid, as neither merge brings it.
         EXPECT_EQ(500, hq.mfPeriods[1].dFlow[0]);
         EXPECT_EQ(700, hq.mfPeriods[2].dFlow[0]);
         EXPECT_EQ(kInvalidDouble, hq.mfFlow.dFlow[0]);
       }},
      {"the same period again", {"type2StockSimple", 0, 0, 7}, {"type2StockSimple", 0, 0, 7},
       [](StockHqItem& item) { item.mflow.dFlow[0] = 800; },
       [](const HStockHq& hq) { EXPECT_EQ(800, hq.mfPeriods[4].dFlow[0]); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPTDBEngine engine;
    StockHqItem first = FullItem(1, "SZ300A");
    engine.UpdateType2StockSimple({first}, c.first_info);
    // Starts again from the full item, so that the case's change is the sole difference between
    // the two merges.
    StockHqItem second = FullItem(1, "SZ300A");
    c.change(second);
    engine.UpdateType2StockSimple({second}, c.second_info);
    HStockHq hq;
    ASSERT_TRUE(engine.GetCurrStockData(1, "SZ300A", hq));
    c.check(hq);
    // A single-stock push over it hands back the whole quote, periods included (the first push
    // may bring the statistics code; the second merges in place).
    std::vector<HStockHq> merged;
    for (int push = 0; push < 2; ++push)
      engine.UpdateStockHq({second}, QuoteMergeInfo{"stockHq", 0, 15, 0}, merged);
    ASSERT_EQ(2u, merged.size());
    HStockHq after;
    ASSERT_TRUE(engine.GetCurrStockData(1, "SZ300A", after));
    for (const HStockHq& copy : merged) {
      // The push itself brings no period, so equal values here show that the copy was taken from
      // the stored quote and not from the pushed item.
      for (int i = 0; i < HStockHq::kFlowPeriods; ++i)
        EXPECT_EQ(after.mfPeriods[i].dFlow[0], copy.mfPeriods[i].dFlow[0]) << "period " << i;
      EXPECT_EQ(after.dNowPrice, copy.dNowPrice);
    }
    // The copy of the last push is the stored quote in every field.
    EXPECT_TRUE(SameQuote(after, merged.back()));
    // Compares with the quote read before the two pushes, which must not have disturbed the period
    // already stored.
    EXPECT_EQ(hq.mfPeriods[1].dFlow[0], after.mfPeriods[1].dFlow[0]);
  }
}

TEST(EngineMergesTest, UnsupportedKindLeavesEarlierMergesIntact) {
  CPTDBEngine engine;
  engine.UpdateType2StockSimple({FullItem(1, "600000")}, QuoteMergeInfo{"type2StockSimple", 0, 0, 1});
  StockHqItem later = FullItem(1, "600000");
  later.price.dNowPrice = 99;
  // Kind 9 ends the pass before anything is written, so the price of 99 must not reach the quote.
  engine.UpdateType2StockSimple({later}, QuoteMergeInfo{"type2StockSimple", 0, 0, 9});
  HStockHq hq;
  ASSERT_TRUE(engine.GetCurrStockData(1, "600000", hq));
  EXPECT_EQ(10.5, hq.dNowPrice);
}

// With the tick probe on, a merge inside a received frame names the frame's securities: one
// shown and presented afterwards is a sample at least as old as the frame.
TEST(EngineMergesTest, MergesInAFrameStampTheirSecuritiesForTheTickProbe) {
  const struct {
    const char* name;
    bool single_stock_push;
    bool in_frame;
    int32_t kind;  // of a full-market merge
    size_t samples;
  } cases[] = {
      {"full-market answer", false, true, 0, 1},
      {"single-stock push", true, true, 0, 1},
      {"merge outside a frame (a file load)", false, false, 0, 0},
      {"a kind that ends the pass merges nothing", false, true, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Switched on and off within each case: the check for no samples further down would fail if
    // those of an earlier case were still there.
    base::latency::EnableTickProbe("");
    CPTDBEngine engine;
    {
      // The optional lets one block serve both kinds of case. The frame closes with the block,
      // before anything is shown, so the stamp made by the merge has to outlast it.
      std::optional<base::latency::FrameScope> frame;
      if (c.in_frame) frame.emplace(base::latency::ProbeClock::now() - std::chrono::milliseconds(40));
      if (c.single_stock_push) {
        std::vector<HStockHq> merged;
        engine.UpdateStockHq({FullItem(1, "600000")}, QuoteMergeInfo{"stockHq", 0, 15, 0}, merged);
      } else {
        engine.UpdateType2StockSimple({FullItem(1, "600000")}, QuoteMergeInfo{"type2StockSimple", 0, 0, c.kind});
      }
    }
    base::latency::Shown(0, "600000");  // another market's code: not this quote
    base::latency::Presented();
    // The same code in market 0 must give no sample; the probe has to match the market as well as
    // the code.
    EXPECT_TRUE(base::latency::TickProbeSamples().empty());
    base::latency::Shown(1, "600000");
    base::latency::Presented();
    const std::vector<int64_t> samples = base::latency::TickProbeSamples();
    ASSERT_EQ(c.samples, samples.size());
    if (!samples.empty()) {
      // The frame was dated 40 ms back and samples count microseconds, hence 40'000. It is a lower
      // bound because the time the test itself takes is added.
      EXPECT_GE(samples[0], 40'000);
    }
    base::latency::DisableTickProbe();
  }
}

}  // namespace
}  // namespace data_center
