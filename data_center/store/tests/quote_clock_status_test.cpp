// The market status the store answers before the quote server reports one: read off the time
// of the security's own latest quote and the market's trade periods; a reported status wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_clock_status.h"
#include "data_center/trade_date.h"

namespace data_center {
namespace {

using structs::StockHqItem;

constexpr int32_t kClosed = 1, kNotOpen = 2, kAuction = 3, kUpcoming = 4, kTrading = 5, kNoonBreak = 7;

int32_t At(int hh, int mm) { return hh * 60 + mm; }

TEST(QuoteClockStatusTest, TheMinuteOfTheDayAgainstTheTradePeriods) {
  const std::vector<structs::TradePeriod> day = {{0, 570, 690}, {0, 780, 900}};
  const struct {
    int32_t minute;
    int32_t status;
  } cases[] = {
      {At(0, 0), kNotOpen},     {At(9, 14), kNotOpen},     {At(9, 15), kAuction},  {At(9, 24), kAuction},
      {At(9, 25), kUpcoming},   {At(9, 29), kUpcoming},    {At(9, 30), kTrading},  {At(11, 29), kTrading},
      {At(11, 30), kNoonBreak}, {At(12, 59), kNoonBreak},  {At(13, 0), kTrading},  {At(14, 59), kTrading},
      {At(15, 0), kClosed},     {At(23, 59), kClosed},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, StatusAtMinute(c.minute, day)) << c.minute;
  EXPECT_EQ(kClosed, StatusAtMinute(At(10, 0), {}));
}

class EngineQuoteClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_date_ = CurrentTradeDate();
    SetCurrentTradeDate(20240105);
    MarketCodeInfo stock;
    stock.sCode = "600000";
    stock.shtType = 2;
    MarketCodeInfo index;
    index.sCode = "000001";
    index.shtType = 1;
    engine_.UpdateMarketCodes(1, 1, "", {stock, index});
  }
  void TearDown() override { SetCurrentTradeDate(saved_date_); }
  // A pushed quote of |code| stamped with the trade date |date| and |minute|.
  void Push(const std::string& code, int32_t date, int32_t minute, int16_t market = 1) {
    StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = market;
    item.sCode = code;
    item.price.dNowPrice = 10.5;
    item.price.dPreClose = 10;
    item.depth.iDate = date;
    item.depth.iMinute = minute;
    item.depth.iTime = minute / 60 * 10000 + minute % 60 * 100;
    std::vector<structs::HStockHq> merged;
    engine_.UpdateStockHq({item}, QuoteMergeInfo{"stockHq", 100, 15, 0}, merged);
  }
  int32_t Status(const std::string& code, int16_t market = 1) {
    int32_t status = -1;
    EXPECT_TRUE(engine_.GetMarketStatus(market, code, status)) << market << " " << code;
    return status;
  }
  CPTDBEngine engine_;
  int32_t saved_date_ = 0;
};

TEST_F(EngineQuoteClockTest, ASecuritysLatestQuoteOfTheDayGivesItsMarketsStatusUntilTheServerReports) {
  EXPECT_EQ(kClosed, Status("600000"));  // no quote yet: the default table
  Push("600000", 20240105, At(10, 1));
  EXPECT_EQ(kTrading, Status("600000"));
  EXPECT_EQ(kClosed, Status("000001"));  // the index has no quote of its own yet
  Push("000001", 20240105, At(9, 20));
  EXPECT_EQ(kAuction, Status("000001"));
  Push("600000", 20240104, At(10, 1));  // a quote of another day says nothing about today
  EXPECT_EQ(kClosed, Status("600000"));
  Push("600000", 20240105, At(11, 30));
  EXPECT_EQ(kNoonBreak, Status("600000"));
  // A status the server reports holds for the whole market from then on.
  engine_.UpdateMarketStatus(1, {{1, 8}});
  EXPECT_EQ(8, Status("600000"));
  EXPECT_EQ(1, Status("000001"));  // type 2 keeps its table value
}

// The sectors' market has a store but no default row, and the quote service never delivers the
// report that would make one: its sectors are read off their quotes as well, and what the server
// reports later still wins.
TEST_F(EngineQuoteClockTest, ASectorsStatusIsReadOffItsQuoteBeforeTheServerReportsItsMarket) {
  MarketCodeInfo sector;
  sector.sCode = "881001";
  sector.shtType = 22;
  engine_.UpdateMarketCodes(8, 1, "", {sector});
  EXPECT_EQ(kClosed, Status("881001", 8));
  Push("881001", 20240105, At(13, 5), 8);
  EXPECT_EQ(kTrading, Status("881001", 8));
  engine_.UpdateMarketStatus(8, {{2, 7}});
  EXPECT_EQ(7, Status("881001", 8));
  int32_t status = -1;
  EXPECT_FALSE(engine_.GetMarketStatus(8, "881999", status));  // not a sector the table holds
}

}  // namespace
}  // namespace data_center
