// The engine's merges rewrite a stored quote in place, field by field; a quote of the caller's
// own merged with plain assignments is what they must read back as. A seeded mix of frames
// (every group and partial ones, snapshots, new and known codes, codes in other letters,
// longer and shorter order books, more than one market, frames longer than one hold of the
// guard) is merged both ways and compared field for field after every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_group_merges.h"

namespace data_center {
namespace {

using structs::HStockHq;
using structs::StockHqItem;

class ItemMaker {
 public:
  explicit ItemMaker(uint32_t seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // Often zero, since a zero means "not sent" for several fields.
  double Value() { return Pick(4) == 0 ? 0 : std::uniform_int_distribution<int>(1, 4000)(rng_) / 4.0; }

  StockHqItem Item() {
    static const int16_t kMarkets[] = {0, 1, 1, 5};  // market 5 has no store
    static const char* const kCodes[] = {"600000", "600001", "000001", "300750", "SZ300A",
                                         "sz300a", "688001", "NEW001", "NEW002", "110011"};
    StockHqItem item;
    item.shtKind = static_cast<int16_t>(Pick(5));
    item.shtMarket = kMarkets[Pick(4)];
    item.sCode = kCodes[Pick(10)];
    structs::PriceBlock& p = item.price;
    p.dNowPrice = Value();
    p.dOpen = Value();
    p.dHigh = Value();
    p.dLow = Value();
    p.dPreClose = Value();
    p.lVolume = Pick(100000);
    p.dAmount = Value();
    p.dPeRatio = Value();
    p.dPriceRatio = Value();
    structs::DepthBlock& d = item.depth;
    d.lExtVolume = Pick(1000);
    d.lInside = Pick(1000);
    d.lOutside = Pick(1000);
    // Mostly the lengths a quote already has, sometimes others.
    const size_t levels = Pick(4) == 0 ? static_cast<size_t>(Pick(6)) : 5;
    for (size_t i = 0; i < levels; ++i) {
      d.vBuyp.push_back(Value());
      d.vBuyv.push_back(Pick(900));
      d.vSellp.push_back(Value());
      d.vSellv.push_back(Pick(900));
    }
    if (levels > 0 && Pick(8) == 0) d.vSellv.pop_back();
    d.dAvgPrice = Value();
    d.dZTPrice = Value();
    d.dDTPrice = Value();
    d.dTurnoverRate = Value();
    d.iMinute = Pick(240);
    d.iDate = 20260101 + Pick(28);
    d.iTime = Pick(150000);
    d.cFlag = static_cast<uint8_t>('A' + Pick(3));
    d.cTradeStatus = static_cast<uint8_t>('T' + Pick(2));
    for (double& v : item.extra.dExtValue) v = Value();
    item.extra.iExtValue = Pick(50);
    item.mflow.iFlowDate = 1700000000 + Pick(86400 * 3);
    item.mflow.shtMarket = item.shtMarket;
    item.mflow.sCode = item.sCode;
    for (double& v : item.mflow.dFlow) v = Value();
    item.dExtAmount = Value();
    structs::StatBlock& s = item.stat;
    s.shtMarket = item.shtMarket;
    s.sCode = Pick(6) == 0 ? item.sCode + "X" : item.sCode;
    s.dStatValue[0] = Value();
    s.dStatValue[1] = Value();
    for (int32_t& c : s.iCount) c = Pick(30);
    s.dTotalMarketValue = Value();
    s.dCirculateValue = Value();
    s.iStat = Pick(9);
    for (double& v : s.dStatTail) v = Value();
    item.valuation.dLiangBi = Value();
    item.valuation.dRatioExt = Value();
    item.valuation.lValue = Pick(70000);
    item.valuation.iLotSize = 100 * (1 + Pick(3));
    return item;
  }

 private:
  std::mt19937 rng_;
};

// The stored quotes as plain merges leave them, keyed as the store keys them.
class PlainStore {
 public:
  // The quote the item leaves, or null for a market without a store.
  const HStockHq* Merge(uint32_t groups, const StockHqItem& item, const QuoteMergeInfo& info) {
    if (item.shtMarket != 0 && item.shtMarket != 1) return nullptr;
    HStockHq& hq = quotes_[{item.shtMarket, StringHashNoCase(item.sCode.c_str())}];
    MergeQuoteGroups(groups, item, info, hq, PlainFieldStore());
    return &hq;
  }
  const std::map<std::pair<int16_t, int32_t>, HStockHq>& Quotes() const { return quotes_; }

 private:
  std::map<std::pair<int16_t, int32_t>, HStockHq> quotes_;
};

TEST(MergePathsTest, InPlaceMergesReadBackAsPlainOnes) {
  const struct {
    const char* name;
    bool single_stock_push;
    int32_t kind, flags;
  } kinds[] = {
      {"single-stock push", true, 0, 15},  {"every group", false, 2, 0},
      {"kind 0, no flags", false, 0, 0},   {"price and volume", false, 0, 1},
      {"order book", false, 0, 2},         {"extension", false, 0, 4},
      {"trade", false, 0, 8},              {"all four of kind 0", false, 0, 15},
      {"current flow", false, 0, 48},      {"a flow period", false, 0, 144},
      {"last price", false, 1, 0},         {"price and current flow", false, 3, 0},
      {"price and a period", false, 6, 0}, {"unsupported kind", false, 9, 0},
  };
  for (uint32_t seed : {1u, 2u, 3u}) {
    ItemMaker maker(seed);
    CPTDBEngine engine;
    PlainStore plain;
    for (int frame = 0; frame < 120; ++frame) {
      const auto& kind = kinds[maker.Pick(sizeof(kinds) / sizeof(kinds[0]))];
      const QuoteMergeInfo info{kind.single_stock_push ? "stockHq" : "type2StockSimple",
                                maker.Pick(2) == 0 ? QuoteMergeInfo::kSnapshotQuoteType : 0, kind.flags,
                                kind.kind};
      SCOPED_TRACE("seed " + std::to_string(seed) + " frame " + std::to_string(frame) + ": " + kind.name);
      // Now and then longer than one hold of the guard.
      const int length = maker.Pick(10) == 0 ? 150 : 1 + maker.Pick(12);
      std::vector<StockHqItem> items;
      for (int i = 0; i < length; ++i) items.push_back(maker.Item());

      const uint32_t groups =
          kind.single_stock_push ? kSingleStockQuoteGroups : FullMarketQuoteGroups(kind.kind, kind.flags);
      // What the single-stock push must hand back: each item's quote right after it.
      std::vector<HStockHq> expected_copies;
      if (!(groups & kQuoteEndPass)) {
        for (const StockHqItem& item : items)
          if (const HStockHq* hq = plain.Merge(groups, item, info)) expected_copies.push_back(*hq);
      }
      if (kind.single_stock_push) {
        std::vector<HStockHq> merged;
        engine.UpdateStockHq(items, info, merged);
        ASSERT_EQ(expected_copies.size(), merged.size());
        for (size_t i = 0; i < merged.size(); ++i)
          EXPECT_TRUE(SameQuote(expected_copies[i], merged[i])) << "copy " << i << " " << merged[i].sCode;
      } else {
        engine.UpdateType2StockSimple(items, info);
      }
      for (const auto& [key, want] : plain.Quotes()) {
        HStockHq stored;
        ASSERT_TRUE(engine.GetCurrStockData(key.first, want.sCode, stored)) << want.sCode;
        EXPECT_TRUE(SameQuote(want, stored)) << "market " << key.first << " " << want.sCode;
      }
      if (HasFailure()) return;
    }
  }
}

// A single-stock push hands back each item's quote as that item left it, also when a frame
// brings one code more than once: twice in a row, apart within one hold of the guard, on both
// sides of a hold's end, around an item that changes a quote's shape, and three times.
TEST(MergePathsTest, ACodeTwiceInAFrameIsCopiedAsEachItemLeftIt) {
  auto item = [](const std::string& code, int tick, size_t levels) {
    StockHqItem it;
    it.shtMarket = 1;
    it.sCode = code;
    it.price.dNowPrice = 10 + tick;
    it.price.lVolume = 100 * tick + 1;
    it.price.dPreClose = 10;
    it.depth.vBuyp.assign(levels, 9 + tick);
    it.depth.vBuyv.assign(levels, tick + 1);
    it.depth.vSellp.assign(levels, 11 + tick);
    it.depth.vSellv.assign(levels, tick + 2);
    return it;
  };
  // Positions of the repeated code "600000" in a frame of other known codes, and where an item
  // with a longer order book (a new shape) stands, -1 for none.
  const struct {
    const char* name;
    std::vector<int> repeats;
    int reshaping;
    int length;
  } cases[] = {
      {"twice in a row", {0, 1}, -1, 8},
      {"apart in one hold", {2, 40}, -1, 50},
      {"on both sides of a hold's end", {63, 64}, -1, 100},
      {"a hold apart", {10, 74}, -1, 100},
      {"around a new shape", {3, 7}, 5, 10},
      {"the new shape itself repeated", {3, 5, 7}, 5, 10},
      {"three times", {1, 2, 30}, -1, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPTDBEngine engine;
    PlainStore plain;
    const QuoteMergeInfo info{"stockHq", 0, 15, 0};
    // Every code has its stored quote first.
    std::vector<StockHqItem> seed;
    for (int i = 0; i < c.length; ++i) seed.push_back(item(std::to_string(700000 + i), 0, 5));
    seed.push_back(item("600000", 0, 5));
    std::vector<HStockHq> merged;
    engine.UpdateStockHq(seed, info, merged);
    for (const StockHqItem& it : seed) plain.Merge(kSingleStockQuoteGroups, it, info);

    std::vector<StockHqItem> frame;
    for (int i = 0; i < c.length; ++i) {
      const bool repeated = std::find(c.repeats.begin(), c.repeats.end(), i) != c.repeats.end();
      frame.push_back(item(repeated ? "600000" : std::to_string(700000 + i), i + 1, i == c.reshaping ? 8 : 5));
    }
    std::vector<HStockHq> expected;
    for (const StockHqItem& it : frame) expected.push_back(*plain.Merge(kSingleStockQuoteGroups, it, info));
    merged.clear();
    engine.UpdateStockHq(frame, info, merged);
    ASSERT_EQ(expected.size(), merged.size());
    for (size_t i = 0; i < merged.size(); ++i)
      EXPECT_TRUE(SameQuote(expected[i], merged[i])) << "copy " << i << " " << merged[i].sCode << " now "
                                                     << merged[i].dNowPrice << ", wanted " << expected[i].dNowPrice;
  }
}

}  // namespace
}  // namespace data_center
