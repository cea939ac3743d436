/*
 * Checks how a pushed quote item is merged into a stored quote, one group of fields at a time, and
 * how the stored quote is then copied out. A table of cases drives the merges: each prepares a
 * quote and an item, runs a single group and inspects the result, with a number still at its
 * invalid default showing that the merge left it alone. Separate tests cover the money-flow slot
 * fills, their dates, the creation of a row on first use, and the copy that leaves out texts and
 * unrequested flow periods.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/util/date_number_format.h"
#include "data_center/store/market.h"
#include "data_center/store/quote_row.h"

namespace data_center {
namespace {

using structs::HqFlowBlock;
using structs::HStockHq;
using structs::kInvalidDouble;
using structs::kInvalidInt32;
using structs::StockHqItem;

// Selects the one merge function a case runs; RunGroup maps each value to its function.
enum class Group { kPrice, kOrderBook, kExtension, kPeriod };

struct MergeCase {
  std::string name;
  // Applied to a freshly built quote before the merge, so what it does not set is still at its
  // default when check looks at it.
  std::function<void(HStockHq&)> stored;
  std::function<void(StockHqItem&)> item;
  // The kind, the flags and the quote type steer the merge. They stand here in the opposite order
  // to QuoteMergeInfo, which takes quote type, flags and then kind.
  int32_t kind;
  int32_t flags;
  int32_t quote_type;
  Group group;
  std::function<void(const HStockHq&)> check;
};

// Runs a single group and none of the others, so a case can tell which group is responsible for a
// field.
void RunGroup(Group group, const StockHqItem& item, const QuoteMergeInfo& info, HStockHq& hq) {
  switch (group) {
    case Group::kPrice: CMarket::MergePriceGroup(item, info, hq); break;
    case Group::kOrderBook: CMarket::MergeOrderBookGroup(item, info, hq); break;
    case Group::kExtension: CMarket::MergeExtensionGroup(item, info, hq); break;
    case Group::kPeriod: CMarket::MergePeriodStatGroup(item, info, hq); break;
  }
}

void Nothing(HStockHq&) {}

// Item of a quote with last 10.5, open 10.2, high 11, low 9, previous close 10.
void FullPrice(StockHqItem& item) {
  // Against the previous close of 10 these give a change of 0.5, or 5 %, and a range of (11 - 9) /
  // 10, or 20 %. The cases below rely on these numbers.
  item.price.dNowPrice = 10.5;
  item.price.dOpen = 10.2;
  item.price.dHigh = 11;
  item.price.dLow = 9;
  item.price.dPreClose = 10;
  item.price.lVolume = 1234;
  item.price.dAmount = 5678.5;
  item.price.dPeRatio = 12.5;
  item.price.dPriceRatio = 1.5;
}

// Differs from FullPrice in the fields both set, so a check can tell a kept value from a replaced
// one. The last price of 8 is also the base of the tick change: 10.5 - 8 = 2.5.
void StoredQuote(HStockHq& hq) {
  hq.dNowPrice = 8;
  hq.dOpen = 7;
  hq.dHigh = 8.5;
  hq.dLow = 6.5;
  hq.dPreClose = 8;
  hq.lVolume = 99;
  hq.dTotalMarketValue = 50;
  hq.dCirculateValue = 40;
}

// Money-flow block: inflows 10, 8, 6, 2; outflows 4, 3, 5, 1; base price 8; main-force net 7.
void Flow(StockHqItem& item) {
  // Inflow and outflow alternate in the first eight places, so the nets are 6, 5, 1 and 1. Place 8
  // holds the base price and place 9 the main-force net.
  const double values[10] = {10, 4, 8, 3, 6, 5, 2, 1, 8, 7};
  std::memcpy(item.mflow.dFlow, values, sizeof(values));
  item.mflow.iFlowDate = 1699977600;  // 2023-11-15 00:00 in UTC+8
  item.mflow.shtMarket = 1;
  item.mflow.sCode = "600000";
  item.dExtAmount = 321;
  item.price.dNowPrice = 10;
}

// The slot that a period merge filled, or -1 for the day's slot, or -2 for none.
int FilledSlot(const HStockHq& hq) {
  // An invalid date marks a slot as untouched, so the dates alone tell where a merge wrote.
  int found = -2;
  if (hq.mfFlow.iFlowDate != kInvalidInt32) found = -1;
  // A second dated slot turns the result into 100, also when the first one was the day's slot. No
  // case expects 100, so a merge that writes to two places fails.
  for (int i = 0; i < HStockHq::kFlowPeriods; ++i)
    if (hq.mfPeriods[i].iFlowDate != kInvalidInt32) found = found == -2 ? i : 100;  // 100: several
  return found;
}

// Builds the table that GroupsGiveTheirFields walks through. Cases made in a loop put the kind,
// flags or value into their name, so a failure names the exact combination.
std::vector<MergeCase> Cases() {
  std::vector<MergeCase> cases;
  auto price = [](double now) { return [now](StockHqItem& i) { i.price.dNowPrice = now; }; };
  cases.push_back({"tick change on a stored 0", [](HStockHq& h) { h.dNowPrice = 0; }, price(10), 0, 0, 0,
                   Group::kPrice, [](const HStockHq& h) { EXPECT_EQ(0, h.dTickChange); }});
  // The stored price is the invalid marker here, and the tick change must still be 0 and not a
  // difference taken from that marker.
  cases.push_back({"tick change on a never-set price", Nothing, price(10), 0, 0, 0, Group::kPrice,
                   [](const HStockHq& h) { EXPECT_EQ(0, h.dTickChange); }});
  cases.push_back({"tick change on a set price", [](HStockHq& h) { h.dNowPrice = 9.5; }, price(10), 1, 0, 0,
                   Group::kPrice, [](const HStockHq& h) { EXPECT_DOUBLE_EQ(0.5, h.dTickChange); }});
  // For these kinds the price group takes the last price and, if it is not zero, the previous
  // close. Open, high and volume keep their stored values even though the item carries others.
  for (int kind : {1, 3, 4, 5, 6}) {
    cases.push_back({"last price only, kind " + std::to_string(kind) + ", previous close 0 kept", StoredQuote,
                     [](StockHqItem& i) {
                       FullPrice(i);
                       // Set after FullPrice, which would otherwise put the 10 back.
                       i.price.dPreClose = 0;
                     },
                     kind, 0, 0, Group::kPrice, [](const HStockHq& h) {
                       EXPECT_EQ(10.5, h.dNowPrice);
                       EXPECT_EQ(8, h.dPreClose);
                       // Worked against the kept previous close: 10.5 - 8 = 2.5, and 2.5 / 8 is
                       // 31.25 %. The range and the P/E ratio were not set before, so they stay
                       // invalid.
                       EXPECT_DOUBLE_EQ(2.5, h.dChange);
                       EXPECT_DOUBLE_EQ(31.25, h.dChangePercent);
                       EXPECT_EQ(7, h.dOpen);
                       EXPECT_EQ(8.5, h.dHigh);
                       EXPECT_EQ(99, h.lVolume);
                       EXPECT_EQ(kInvalidDouble, h.dRangePercent);
                       EXPECT_EQ(kInvalidDouble, h.dPeRatio);
                     }});
  }
  // The new previous close must be stored before the change is worked out: 0.5 on 10 gives 5 %,
  // while the old 8 would give 31.25 %.
  cases.push_back({"last price only takes a non-zero previous close", StoredQuote, FullPrice, 3, 0, 0,
                   Group::kPrice, [](const HStockHq& h) {
                     EXPECT_EQ(10, h.dPreClose);
                     EXPECT_DOUBLE_EQ(5, h.dChangePercent);
                   }});
  // These kinds replace the whole group, including the market values, which come from the item's
  // stat block and not from its price block.
  for (int kind : {0, 2}) {
    cases.push_back({"whole price group, kind " + std::to_string(kind), StoredQuote,
                     [](StockHqItem& i) {
                       FullPrice(i);
                       i.stat.dTotalMarketValue = 300;
                       i.stat.dCirculateValue = 200;
                     },
                     kind, 0, 0, Group::kPrice, [](const HStockHq& h) {
                       EXPECT_EQ(10.5, h.dNowPrice);
                       EXPECT_EQ(10.2, h.dOpen);
                       EXPECT_EQ(11, h.dHigh);
                       EXPECT_EQ(9, h.dLow);
                       EXPECT_EQ(1234, h.lVolume);
                       EXPECT_EQ(5678.5, h.dAmount);
                       EXPECT_DOUBLE_EQ(0.5, h.dChange);
                       EXPECT_DOUBLE_EQ(5, h.dChangePercent);
                       EXPECT_DOUBLE_EQ(20, h.dRangePercent);
                       // The tick change uses the last price stored before the merge, 10.5 - 8, so
                       // that old price has to be read before it is overwritten.
                       EXPECT_DOUBLE_EQ(2.5, h.dTickChange);
                       EXPECT_EQ(300, h.dTotalMarketValue);
                       EXPECT_EQ(200, h.dCirculateValue);
                       EXPECT_EQ(1.5, h.dPriceRatio);
                       EXPECT_EQ(12.5, h.dPeRatio);
                     }});
  }
  // Unlike the last-price kinds, a whole group stores the zero. The change is then the full 10.5,
  // and both percentages are 0 because there is nothing to divide by.
  cases.push_back({"whole price group stores a previous close of 0", StoredQuote,
                   [](StockHqItem& i) {
                     FullPrice(i);
                     i.price.dPreClose = 0;
                   },
                   0, 0, 0, Group::kPrice, [](const HStockHq& h) {
                     EXPECT_EQ(0, h.dPreClose);
                     EXPECT_EQ(10.5, h.dChange);
                     EXPECT_EQ(0, h.dChangePercent);
                     EXPECT_EQ(0, h.dRangePercent);
                   }});
  // If either value is zero, neither is taken, so the stored pair of 50 and 40 stays together. The
  // lambda copies the two into captures of its own because C++17 does not let it capture
  // structured bindings by name.
  for (auto [total, circulating] : {std::pair<double, double>{300, 0}, {0, 200}}) {
    cases.push_back({"market values need both, " + std::to_string(total), StoredQuote,
                     [total = total, circulating = circulating](StockHqItem& i) {
                       FullPrice(i);
                       i.stat.dTotalMarketValue = total;
                       i.stat.dCirculateValue = circulating;
                     },
                     2, 0, 0, Group::kPrice, [](const HStockHq& h) {
                       EXPECT_EQ(50, h.dTotalMarketValue);
                       EXPECT_EQ(40, h.dCirculateValue);
                     }});
  }
  // With no volume on either side the percentage would be 0 / 0; the merge has to give 0.
  cases.push_back({"imbalance of empty levels", Nothing, price(10), 0, 0, 0, Group::kOrderBook,
                   [](const HStockHq& h) {
                     EXPECT_EQ(0, h.depth.dImbalance);
                     EXPECT_EQ(0, h.depth.dImbalancePercent);
                   }});
  cases.push_back({"imbalance of the item's levels", Nothing,
                   [](StockHqItem& i) {
                     // A non-zero price is needed for the trade status 'T' to come through; the
                     // case after this one shows what happens without it.
                     i.price.dNowPrice = 10;
                     i.depth.vBuyp = {9.99, 9.98};
                     i.depth.vBuyv = {300, 200};
                     i.depth.vSellp = {10.01};
                     i.depth.vSellv = {100};
                     i.depth.cTradeStatus = 'T';
                     i.depth.lInside = 5;
                     i.depth.iTime = 93000;
                     i.depth.cFlag = 7;
                   },
                   0, 0, 0, Group::kOrderBook, [](const HStockHq& h) {
                     // The bid volume is 300 + 200 = 500 and the ask volume 100: the difference is
                     // 400, and 400 of the 600 in total is about 66.67 %.
                     EXPECT_EQ(400, h.depth.dImbalance);
                     EXPECT_DOUBLE_EQ(400.0 * 100 / 600, h.depth.dImbalancePercent);
                     EXPECT_EQ((std::vector<int64_t>{300, 200}), h.depth.vBuyv);
                     EXPECT_EQ((std::vector<double>{10.01}), h.depth.vSellp);
                     EXPECT_EQ('T', h.depth.shtTradeStatus);
                     EXPECT_EQ(5, h.depth.lInside);
                     EXPECT_EQ(93000, h.depth.iTime);
                     EXPECT_EQ(7, h.depth.cFlag);
                   }});
  // The item sets a status but no last price, and the stored status becomes 80 in place of the 'T'
  // it was sent.
  cases.push_back({"trade status 80 at price 0", Nothing,
                   [](StockHqItem& i) { i.depth.cTradeStatus = 'T'; }, 0, 0, 0, Group::kOrderBook,
                   [](const HStockHq& h) { EXPECT_EQ(80, h.depth.shtTradeStatus); }});
  // A zero limit price counts as absent, so 11 stays, while the 9.1 replaces the 9. The two limits
  // are decided separately.
  cases.push_back({"limit prices replaced only when non-zero",
                   [](HStockHq& h) {
                     h.depth.dZTPrice = 11;
                     h.depth.dDTPrice = 9;
                   },
                   [](StockHqItem& i) {
                     i.depth.dZTPrice = 0;
                     i.depth.dDTPrice = 9.1;
                   },
                   0, 0, 0, Group::kOrderBook, [](const HStockHq& h) {
                     EXPECT_EQ(11, h.depth.dZTPrice);
                     EXPECT_EQ(9.1, h.depth.dDTPrice);
                   }});
  // Shared by the next two cases, which differ only in the kind, so the kind alone explains why
  // the tail is taken or left.
  auto stat = [](StockHqItem& i) {
    i.stat.shtMarket = 1;
    i.stat.sCode = "000001";
    i.stat.sName = "name";
    i.stat.dStatValue[1] = 2.5;
    i.stat.iCount[4] = 17;
    i.stat.dCirculateValue = 80;
    i.stat.iStat = 3;
    i.stat.dStatTail[2] = 4.5;
  };
  cases.push_back({"extension without its tail", Nothing, stat, 0, 0, 0, Group::kExtension,
                   [](const HStockHq& h) {
                     EXPECT_EQ(1, h.hqExt.shtMarket);
                     EXPECT_EQ("000001", h.hqExt.sCode);
                     // The item does carry a name, yet the stored one stays empty with this kind.
                     EXPECT_EQ("", h.hqExt.sName);
                     EXPECT_EQ(2.5, h.hqExt.dStatValue[1]);
                     EXPECT_EQ(17, h.hqExt.iCount[4]);
                     EXPECT_EQ(80, h.hqExt.dCirculateValue);
                     EXPECT_EQ(kInvalidInt32, h.hqExt.iStat);
                     EXPECT_EQ(kInvalidDouble, h.hqExt.dStatTail[2]);
                   }});
  cases.push_back({"extension with kind 2 takes its tail", Nothing, stat, 2, 0, 0, Group::kExtension,
                   [](const HStockHq& h) {
                     EXPECT_EQ(3, h.hqExt.iStat);
                     EXPECT_EQ(4.5, h.hqExt.dStatTail[2]);
                   }});
  // (kind, flags) -> slot: -1 the day's slot, 1..4 the period slots, -2 none.
  const struct {
    // A kind from 2 to 7 picks the slot by itself. The flags count with kind 0 but not with kind
    // 1, and their low five bits do not matter: 47 and 48 act like 32, and 80 like 64. What
    // remains is matched as a whole number and not bit by bit, since 288, which is 256 + 32, has
    // its own slot and 96, which is 64 + 32, has none.
    int kind, flags, slot;
  } slots[] = {{2, 0, -1},   {3, 0, -1},   {0, 32, -1},  {0, 47, -1},  {0, 48, -1},  {4, 0, 1},
               {0, 64, 1},   {0, 80, 1},   {5, 0, 2},    {0, 128, 2},  {0, 144, 2},  {6, 0, 3},
               {0, 256, 3},  {0, 272, 3},  {7, 0, 4},    {0, 288, 4},  {0, 304, 4},  {0, 15, -2},
               {0, 0, -2},   {1, 0, -2},   {1, 32, -2},  {8, 0, -2},   {0, 96, -2}};
  for (const auto& s : slots) {
    // The stored last price of 10 is needed for the period change, which is measured from the
    // flow's base price.
    cases.push_back({"period slot for kind " + std::to_string(s.kind) + " flags " + std::to_string(s.flags),
                     [](HStockHq& h) { h.dNowPrice = 10; }, Flow, s.kind, s.flags, 0, Group::kPeriod,
                     [slot = s.slot](const HStockHq& h) {
                       EXPECT_EQ(slot, FilledSlot(h));
                       // For -2 there is no block to look at, and the check on FilledSlot above
                       // has already shown that nothing was written.
                       const HqFlowBlock* b = slot == -1 ? &h.mfFlow : slot >= 0 ? &h.mfPeriods[slot] : nullptr;
                       if (b == nullptr) return;
                       EXPECT_EQ(20231115, b->iFlowDate);
                       EXPECT_EQ(8, b->dRefPrice);
                       // From the base price 8 to the last price 10 is 2 / 8, or 25 %.
                       EXPECT_DOUBLE_EQ(25, b->dPricePercent);
                       EXPECT_EQ(7, b->dFlowTotal);
                       // The item's extra amount belongs to the day: a merge into a period slot
                       // must leave the stored one invalid.
                       EXPECT_EQ(slot == -1 ? 321 : kInvalidDouble, h.dExtAmount);
                     }});
  }
  // A base price of 0 gives a change of 0 instead of a division by zero. Kind 4 writes to slot 1,
  // so the 3 placed in slot 2 beforehand shows that the neighbouring period is not touched.
  cases.push_back({"period slot with base price 0",
                   [](HStockHq& h) {
                     h.dNowPrice = 10;
                     h.mfPeriods[2].dPricePercent = 3;
                   },
                   [](StockHqItem& i) {
                     Flow(i);
                     i.mflow.dFlow[8] = 0;
                   },
                   4, 0, 0, Group::kPeriod, [](const HStockHq& h) {
                     EXPECT_EQ(0, h.mfPeriods[1].dRefPrice);
                     EXPECT_EQ(0, h.mfPeriods[1].dPricePercent);
                     EXPECT_EQ(3, h.mfPeriods[2].dPricePercent);
                   }});
  // With quote type 100 the base price already in the slot wins over the item's 8, so the change
  // is (10 - 5) / 5, or 100 %. The other cases of this table use type 0.
  cases.push_back({"snapshot keeps the slot's base price",
                   [](HStockHq& h) {
                     h.dNowPrice = 10;
                     h.mfFlow.dRefPrice = 5;
                   },
                   Flow, 2, 0, 100, Group::kPeriod, [](const HStockHq& h) {
                     EXPECT_EQ(5, h.mfFlow.dRefPrice);
                     EXPECT_DOUBLE_EQ(100, h.mfFlow.dPricePercent);
                   }});
  return cases;
}

TEST(QuoteMergesTest, GroupsGiveTheirFields) {
  for (const MergeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new quote and a new item for each case keep the cases independent of their order in the
    // table.
    HStockHq hq;
    c.stored(hq);
    StockHqItem item;
    c.item(item);
    QuoteMergeInfo info{"stockHq", c.quote_type, c.flags, c.kind};
    RunGroup(c.group, item, info, hq);
    c.check(hq);
  }
}

// Gives the sample flow block with a chosen stamp and a code of nine characters, longer than the
// part a slot keeps.
structs::MoneyFlowBlock FlowRecord(int32_t stamp) {
  StockHqItem item;
  Flow(item);
  item.mflow.iFlowDate = stamp;
  item.mflow.sCode = "600000123";
  return item.mflow;
}

// Compares the two fills on the same record. They agree on the nets but differ in the flow total
// and in the amount their percentages are taken of.
TEST(QuoteMergesTest, SlotFillsNetAndPercentOverTheirTotals) {
  HqFlowBlock ex;
  CMarket::FillMFlowSlotEx(FlowRecord(1700000000), CMarket::FlowStamp::kTime, ex);
  EXPECT_EQ(20231115, ex.iFlowDate);
  EXPECT_EQ(1, ex.iFlowValue);
  // The first six characters are kept and the remaining two bytes must be zero; comparing all
  // eight catches leftovers of the longer code.
  EXPECT_EQ(0, std::memcmp(ex.szCode, "600000\0\0", 8));
  EXPECT_EQ(3, ex.dFlow[3]);
  // Each net is an inflow less its outflow: 10 - 4, 8 - 3, 6 - 5 and 2 - 1.
  EXPECT_EQ((std::vector<double>{6, 5, 1, 1}), std::vector<double>(ex.dNetFlow, ex.dNetFlow + 4));
  // This fill takes the total as sent in place 9 of the record. Its percentages are taken of 26,
  // the sum of the four inflows 10, 8, 6 and 2.
  EXPECT_EQ(7, ex.dFlowTotal);
  EXPECT_DOUBLE_EQ(600.0 / 26, ex.dNetFlowPercent[0]);
  EXPECT_DOUBLE_EQ(700.0 / 26, ex.dTotalPercent);
  // Neither fill touches the base price, the period change or the two spare values.
  EXPECT_EQ(kInvalidDouble, ex.dRefPrice);
  EXPECT_EQ(kInvalidDouble, ex.dPricePercent);
  EXPECT_EQ(kInvalidDouble, ex.dUnused[0]);

  HqFlowBlock plain;
  CMarket::FillMFlowSlot(FlowRecord(1700000000), CMarket::FlowStamp::kTime, plain);
  // Here the total is the sum of the first two nets, 6 + 5 = 11, and the sent 7 is not used. The
  // percentages are taken of 39, the sum of all eight flows.
  EXPECT_EQ(11, plain.dFlowTotal);
  EXPECT_DOUBLE_EQ(100.0 / 39, plain.dNetFlowPercent[3]);
  EXPECT_DOUBLE_EQ(1100.0 / 39, plain.dTotalPercent);

  // A record without flows has a total of 0 to divide by, and the percentages must come out as 0.
  structs::MoneyFlowBlock empty;
  HqFlowBlock zero;
  CMarket::FillMFlowSlot(empty, CMarket::FlowStamp::kTime, zero);
  EXPECT_EQ(0, zero.dTotalPercent);
  EXPECT_EQ(0, zero.dNetFlowPercent[1]);
  CMarket::FillMFlowSlotEx(empty, CMarket::FlowStamp::kTime, zero);
  EXPECT_EQ(0, zero.dNetFlowPercent[1]);
}

TEST(QuoteMergesTest, SlotDatesReadTheStampInUtcPlus8) {
  // The first two stamps are one second apart across midnight in UTC+8, so a date worked out in
  // UTC would put both on the 14th. Stamp 0 is 08:00 on the first day of 1970 there, and the last
  // falls on the leap day of 2000, a century year that has one.
  const struct {
    int32_t stamp;
    int32_t date;
  } cases[] = {{1699977599, 20231114}, {1699977600, 20231115}, {0, 19700101}, {951782400, 20000229}};
  for (const auto& c : cases) {
    HqFlowBlock slot;
    CMarket::FillMFlowSlotEx(FlowRecord(c.stamp), CMarket::FlowStamp::kTime, slot);
    EXPECT_EQ(c.date, slot.iFlowDate) << c.stamp;
  }
}

TEST(QuoteMergesTest, FileRecordsLeaveTheSlotUndated) {
  // The files carry the period code where pushes carry a time.
  for (int32_t period : {32, 288}) {
    HqFlowBlock slot;
    // An earlier date is put in first, so the fill has to clear it actively; merely skipping the
    // date would leave 20240102 standing. Read as a time, 32 or 288 would give 19700101.
    slot.iFlowDate = 20240102;
    CMarket::FillMFlowSlot(FlowRecord(period), CMarket::FlowStamp::kPeriodCode, slot);
    EXPECT_TRUE(IsInvalidInt64(slot.iFlowDate)) << slot.iFlowDate;
    // Leaving out the date does not stop the rest of the fill: the first net is still 10 - 4.
    EXPECT_EQ(6, slot.dNetFlow[0]);
  }
}

// Asking for a row creates it with invalid numbers, and a merge through the returned pointer is
// seen by later reads. Copying out does not create rows, so an unknown code gives false.
TEST(QuoteMergesTest, StoredQuoteIsCreatedWithItsDefaultsAndKept) {
  CMarket market;
  HStockHq* hq = market.GetStockHq("600000");
  ASSERT_NE(nullptr, hq);
  EXPECT_EQ(kInvalidDouble, hq->dNowPrice);
  StockHqItem item;
  FullPrice(item);
  CMarket::MergePriceGroup(item, QuoteMergeInfo{"stockHq", 100, 15, 0}, *hq);
  HStockHq copy;
  ASSERT_TRUE(market.GetCurrStockData("600000", copy));
  EXPECT_EQ(10.5, copy.dNowPrice);
  EXPECT_EQ(10.5, market.GetStockHq("600000")->dNowPrice);
  EXPECT_FALSE(market.GetCurrStockData("600001", copy));
}

// The copy a caller reading a few numbers takes: every number but the money-flow periods it did
// not ask for comes from the store; those and the texts keep what the caller's record held.
TEST(QuoteMergesTest, NumbersCopyWithSomeFlowPeriodsLeavesTextsAndOtherPeriodsAsTheyWere) {
  CMarket market;
  HStockHq* stored = market.GetStockHq("600000");
  ASSERT_NE(nullptr, stored);
  stored->sName = "PFYH";
  stored->hqExt.sCode = "600000";
  stored->dNowPrice = 10.5;
  stored->depth.vBuyp = {10.4, 10.3};
  stored->depth.iMinute = 601;
  stored->mfFlow.dFlowTotal = 7;
  stored->hqExt.iCount[3] = 12;
  stored->iLotSize = 100;
  for (int k = 0; k < HStockHq::kFlowPeriods; ++k) {
    // The value names its period, so a block copied to the wrong index is noticed.
    stored->mfPeriods[k].dFlowTotal = 100 + k;
    stored->mfPeriods[k].dPricePercent = 200 + k;  // the last field of a period
  }
  // A pair gives the first period and how many follow from it: {1, 3} covers 1, 2 and 3. The
  // default asks for none, and {9, 1} names period 9 alone.
  const struct {
    FlowPeriods periods;
  } cases[] = {{FlowPeriods()}, {FlowPeriods{1, 3}}, {FlowPeriods{9, 1}}, {FlowPeriods::All()}};
  for (const auto& c : cases) {
    // The end is exclusive, so a count of 0 makes the range empty.
    const int first = c.periods.first, last = c.periods.first + c.periods.count;
    SCOPED_TRACE(testing::Message() << "periods " << first << ".." << last);
    HStockHq copy;
    copy.sName = "an older name, longer than a short text's room";
    // Negative markers differ from the stored 100 and up, so a period that was copied without
    // being asked for stands out.
    for (int k = 0; k < HStockHq::kFlowPeriods; ++k) copy.mfPeriods[k].dFlowTotal = -1 - k;
    // Taken before the read, as the reference for the texts and periods that must keep their old
    // content.
    const HStockHq before = copy;
    ASSERT_TRUE(market.GetCurrStockNumbers("600000", copy, c.periods));
    EXPECT_EQ(before.sName, copy.sName);
    EXPECT_EQ(before.hqExt.sCode, copy.hqExt.sCode);
    for (int k = 0; k < HStockHq::kFlowPeriods; ++k) {
      const bool asked = k >= first && k < last;
      EXPECT_EQ(asked ? 100 + k : -1 - k, copy.mfPeriods[k].dFlowTotal) << k;
      EXPECT_EQ(asked ? 200 + k : before.mfPeriods[k].dPricePercent, copy.mfPeriods[k].dPricePercent) << k;
    }
    // With the texts and the periods it left out put back, the copy is the whole stored quote.
    copy.sCode = stored->sCode;
    copy.sName = stored->sName;
    copy.hqExt.sCode = stored->hqExt.sCode;
    copy.hqExt.sName = stored->hqExt.sName;
    for (int k = 0; k < HStockHq::kFlowPeriods; ++k)
      if (k < first || k >= last) copy.mfPeriods[k] = stored->mfPeriods[k];
    HStockHq whole;
    ASSERT_TRUE(market.GetCurrStockData("600000", whole));
    EXPECT_TRUE(SameQuote(whole, copy));
    // Also compared with the row itself, so an error shared by the two ways of copying cannot
    // hide.
    EXPECT_TRUE(SameQuote(*stored, copy));
  }
  HStockHq copy;
  EXPECT_FALSE(market.GetCurrStockNumbers("600001", copy, FlowPeriods()));
}

}  // namespace
}  // namespace data_center
