// What the level-2 window shows for a quote: one table of quotes to (control, text, colour), the
// change column of all ten levels against the previous quote, the market clock and the name.
#include <gtest/gtest.h>

#include <functional>

#include "panels/stock/tests/super_handicap_window_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace level2_test {
namespace {

// Colours are 0xAARRGGBB with full opacity. In the tables below, red goes with a rise, a price
// above the reference or a positive figure, and green with the opposite. Blue marks the "---" of a
// level's price, grey the "---" of a quote field and an order ratio of exactly 0.
constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kGreen = 0xFF0FBA0F;
constexpr DWORD kBlue = 0xFF2C7EFF;
constexpr DWORD kGreyText = 0xFFBCBFC4;

// One expectation on one control. The control is held as a lookup and not as a pointer, so a table
// can be written without a panel and is resolved when Check runs.
struct Expect {
  std::function<DuiLib::CControlUI*(Panel*)> control;
  const char* text;
  DWORD colour;  // 0: not checked
};

// Captures the field now and finds its control once Check passes the panel in.
std::function<DuiLib::CControlUI*(Panel*)> F(Panel::Field field) {
  return [field](Panel* p) { return p->Control(field); };
}
// Levels count from 1 while the quote's depth vectors count from 0: level 1 on the sell side is
// vSellp[0], level 3 on the buy side is vBuyp[2].
std::function<DuiLib::CControlUI*(Panel*)> L(Panel::Side side, int level, Panel::Column column) {
  return [=](Panel* p) { return p->LevelControl(side, level, column); };
}

class Level2DisplayTest : public Level2WindowTest {
 protected:
  // A missing control ends this call only: the rest of that case is skipped and the caller goes on
  // with its next case. A wrong text or colour is reported and the remaining expectations still
  // run. The control's name in the message tells which row failed.
  void Check(const char* name, const std::vector<Expect>& expects) {
    for (const Expect& e : expects) {
      DuiLib::CControlUI* c = e.control(panel());
      ASSERT_NE(nullptr, c) << name;
      EXPECT_EQ(e.text, TextOf(c)) << name << " " << Narrow(c->GetName().GetData());
      if (e.colour) {
        EXPECT_EQ(e.colour, ColourOf(c)) << name << " " << Narrow(c->GetName().GetData());
      }
    }
  }
};

// The cases share one open window, so what a quote leaves untouched still shows the text of an
// earlier case. The order of the table therefore matters: the suspended and five-level cases
// expect values that earlier full quotes put there.
TEST_F(Level2DisplayTest, QuoteFieldsShowTheirTextsAndColours) {
  Open();
  struct Case {
    const char* name;
    // Changes a fresh full quote in place; an empty body leaves it full.
    std::function<void(structs::HStockHq&)> edit;
    std::vector<Expect> expects;
  };
  const std::vector<Case> cases = {
      {"a full quote",
       [](structs::HStockHq&) {},
       {{F(Panel::kStockPrice), "10.05", kRed},
        {F(Panel::kUpDownRange), "0.50%", kRed},
        {F(Panel::kStartPrice), "9.98", kGreen},
        {F(Panel::kVolume), "12.35万手", 0},
        {F(Panel::kOutside), "6.35万手", kRed},
        {F(Panel::kWeiBi), "12.50%", kRed},
        {F(Panel::kWeiCha), "2000", kRed},
        {L(Panel::kSellSide, 1, Panel::kPriceColumn), "10.06", kRed},
        {L(Panel::kBuySide, 10, Panel::kVolumeColumn), "2000", 0xFFFDBE41}}},
      {"suspended",
       [](structs::HStockHq& q) {
         // Status 9 blanks the day's figures and the order figures but keeps the last price and
         // the book.
         q.depth.shtTradeStatus = 9;
         // A price that must not appear: level 1 is still expected at 10.06, the text from the
         // case before.
         q.depth.vSellp[0] = 20.0;
       },
       {{F(Panel::kTradeState), "停牌", 0},
        {F(Panel::kUpDown), "---", kGreyText},
        {F(Panel::kStartPrice), "---", kGreyText},
        {F(Panel::kVolume), "---", 0},
        {F(Panel::kStockPrice), "10.05", kRed},
        {L(Panel::kSellSide, 1, Panel::kPriceColumn), "10.06", 0},  // the levels stay
        {F(Panel::kWeiBi), "---", kGreyText},
        {F(Panel::kWeiCha), "---", kGreyText}}},
      {"temporarily suspended keeps the fields",
       [](structs::HStockHq& q) { q.depth.shtTradeStatus = 10; },
       {{F(Panel::kTradeState), "临时停牌", 0}, {F(Panel::kStartPrice), "9.98", kGreen}}},
      {"five levels only: the deeper levels and the order figures stay",
       [](structs::HStockHq& q) {
         // Only the sell side is cut to five. Level 1 takes the new 10.50, while level 6, which
         // this quote lacks, keeps 10.11.
         q.depth.vSellp.resize(5);
         q.depth.vSellv.resize(5);
         q.depth.vSellp[0] = 10.5;
         q.depth.vSellp.resize(5);
         // Must not reach the window: with five levels the order difference keeps the 2000 shown
         // before.
         q.depth.dImbalance = 7;
       },
       {{L(Panel::kSellSide, 1, Panel::kPriceColumn), "10.50", kRed},
        {L(Panel::kSellSide, 6, Panel::kPriceColumn), "10.11", kRed},
        {F(Panel::kWeiCha), "2000", kRed}}},
      {"order ratio exactly 0, difference below a million",
       [](structs::HStockHq& q) {
         // Exactly 0 is shown as "0.00", without the percent sign that 12.50% carries, and in
         // grey.
         q.depth.dImbalancePercent = 0;
         // The last value written out in full; one more, 1000000, is divided by 10000 and shows as
         // 100万 in the next case.
         q.depth.dImbalance = 999999;
       },
       {{F(Panel::kWeiBi), "0.00", kGreyText}, {F(Panel::kWeiCha), "999999", kRed}}},
      {"order difference in 万", [](structs::HStockHq& q) { q.depth.dImbalance = 1000000; },
       {{F(Panel::kWeiCha), "100万", kRed}}},
      {"order difference in 亿", [](structs::HStockHq& q) { q.depth.dImbalance = 123456789; },
       {{F(Panel::kWeiCha), "1.23亿", kRed}}},
      {"a negative order difference in full", [](structs::HStockHq& q) { q.depth.dImbalance = -5000000; },
       {{F(Panel::kWeiCha), "-5000000", kGreen}}},
      {"an order difference beyond 32 bits keeps its sign",
       [](structs::HStockHq& q) { q.depth.dImbalance = -3e9; },
       {{F(Panel::kWeiCha), "-3000000000", kGreen}}},
      {"an empty level", [](structs::HStockHq& q) {
         // Index 2 is level 3. Price and volume are both cleared, and both cells show "---".
         q.depth.vBuyp[2] = 0;
         q.depth.vBuyv[2] = 0;
       },
       {{L(Panel::kBuySide, 3, Panel::kPriceColumn), "---", kBlue},
        {L(Panel::kBuySide, 3, Panel::kVolumeColumn), "---", 0}}},
      {"a limit of 0 shows", [](structs::HStockHq& q) { q.depth.dZTPrice = 0; },
       {{F(Panel::kZTPrice), "0.00", kRed}}},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so an edit never leaks into the next quote; only the window's
    // state carries over.
    structs::HStockHq quote = single_panel_test::FullQuote();
    c.edit(quote);
    panel()->PushHQInfo(quote);
    Check(c.name, c.expects);
  }
}

TEST_F(Level2DisplayTest, AZeroLimitIsShownAfterItsWarning) {
  Open();
  // Must exist before the push, which is when the warning is written.
  ui_controls_test::ClientLogCapture log;
  structs::HStockHq quote = single_panel_test::FullQuote();
  quote.depth.dDTPrice = 0;
  panel()->PushHQInfo(quote);
  EXPECT_TRUE(log.Contains("跌停价为0")) << log.Joined();
  EXPECT_EQ("0.00", TextOf(panel()->Control(Panel::kDTPrice)));
}

TEST_F(Level2DisplayTest, TheChangeColumnComparesAllTenLevelsWithThePreviousQuote) {
  Open();
  // Switched on before the first quote, so that this quote's book becomes the one later quotes are
  // compared with.
  panel()->SetLevel2ForTests(true);
  structs::HStockHq first = single_panel_test::FullQuote();
  first.depth.vSellp[0] = 10.00;
  first.depth.vSellv[0] = 300;
  panel()->PushHQInfo(first);
  // 10.00 has no earlier volume to compare with, so the change is blank rather than 300.
  EXPECT_EQ("", TextOf(panel()->LevelControl(Panel::kSellSide, 1, Panel::kChangeColumn)));

  // The change is the new volume less the previous one at the same price: 500 - 300 = 200 in red,
  // 100 - 300 = -200 in green. At 10.02 the first book had nothing, so the cell stays blank
  // instead of showing 900 - 300 = 600.
  struct Case {
    const char* name;
    double price;
    int64_t volume;
    const char* change;
    DWORD colour;
  } cases[] = {{"more at 10.00", 10.00, 500, "200", kRed},
               {"less at 10.00", 10.00, 100, "-200", kGreen},
               {"a price not seen before", 10.02, 900, "", 0}};
  for (const Case& c : cases) {
    structs::HStockHq next = single_panel_test::FullQuote();
    next.depth.vSellp[0] = c.price;
    next.depth.vSellv[0] = c.volume;
    next.depth.vSellv[7] += 40;    // level 8: 800 -> 840
    next.depth.vBuyv[9] -= 2000;   // level 10: 2000 -> 0 at a price still listed
    next.depth.vSellv[4] += 5000000000LL;  // a move beyond 32 bits keeps its size
    panel()->PushHQInfo(next);
    DuiLib::CControlUI* change = panel()->LevelControl(Panel::kSellSide, 1, Panel::kChangeColumn);
    EXPECT_EQ(c.change, TextOf(change)) << c.name;
    if (c.colour) {
      EXPECT_EQ(c.colour, ColourOf(change)) << c.name;
    }
    // Levels six to ten compare with the previous quote too.
    EXPECT_EQ("40", TextOf(panel()->LevelControl(Panel::kSellSide, 8, Panel::kChangeColumn))) << c.name;
    EXPECT_EQ("-2000", TextOf(panel()->LevelControl(Panel::kBuySide, 10, Panel::kChangeColumn))) << c.name;
    EXPECT_EQ("5000000000", TextOf(panel()->LevelControl(Panel::kSellSide, 5, Panel::kChangeColumn))) << c.name;
    // Back to the first quote's book for the next case.
    panel()->PushHQInfo(first);
  }

  // Call auction: off the best levels "---" in blue, no change.
  const int auction = 3;
  // Calls the row's drawing directly, with the price and volume as arguments, so no auction quote
  // has to be built. The last argument tells whether the row is a best level.
  panel()->ShowPriceLevelRow(panel()->LevelControl(Panel::kSellSide, 2, Panel::kPriceColumn),
                             panel()->LevelControl(Panel::kSellSide, 2, Panel::kVolumeColumn),
                             panel()->LevelControl(Panel::kSellSide, 2, Panel::kChangeColumn), 10.00, 900, true,
                             auction, false);
  EXPECT_EQ("---", TextOf(panel()->LevelControl(Panel::kSellSide, 2, Panel::kPriceColumn)));
  EXPECT_EQ(kBlue, ColourOf(panel()->LevelControl(Panel::kSellSide, 2, Panel::kPriceColumn)));
  EXPECT_EQ("", TextOf(panel()->LevelControl(Panel::kSellSide, 2, Panel::kChangeColumn)));
  // Same price, volume and status, now as a best level: the price is shown.
  panel()->ShowPriceLevelRow(panel()->LevelControl(Panel::kSellSide, 1, Panel::kPriceColumn),
                             panel()->LevelControl(Panel::kSellSide, 1, Panel::kVolumeColumn),
                             panel()->LevelControl(Panel::kSellSide, 1, Panel::kChangeColumn), 10.00, 900, true,
                             auction, true);
  EXPECT_EQ("10.00", TextOf(panel()->LevelControl(Panel::kSellSide, 1, Panel::kPriceColumn)));
}

// Without a quote link, so that the test's quote is the first the window sees: the local server
// would otherwise send its own snapshot at the subscription, sometimes before the test's quote.
class Level2OfflineDisplayTest : public Level2DisplayTest {
 protected:
  bool StartsQuoteService() const override { return false; }
};

TEST_F(Level2OfflineDisplayTest, TheFirstQuoteAfterBindingRedrawsTheTickList) {
  Open();
  panel()->PushTickData(Level2TickList(3));
  // Counted after the ticks went in, so a redraw caused by that push is not mistaken for the
  // quote's.
  const int before = panel()->TickListRedraws();
  panel()->PushHQInfo(single_panel_test::FullQuote());
  EXPECT_EQ(before + 1, panel()->TickListRedraws());
  panel()->PushHQInfo(single_panel_test::FullQuote());
  // The second quote adds no redraw, so the count stays at one above the start.
  EXPECT_EQ(before + 1, panel()->TickListRedraws());
}

TEST_F(Level2DisplayTest, ClockNameAndResets) {
  Open();
  // The time is in minutes since midnight: 14 * 60 + 5 = 845 shows as 14:05. The date is yyyymmdd,
  // of which month and day are shown.
  panel()->PushCPTMin(Level2MarketClock{20261218, 14 * 60 + 5});
  EXPECT_EQ("14:05", TextOf(panel()->Control(Panel::kTime)));
  EXPECT_EQ("12-18", TextOf(panel()->Control(Panel::kDate)));
  panel()->UpdateStockName(L"浦发新名");
  // Only the name is replaced; the code of the bound stock stays behind it.
  EXPECT_EQ("浦发新名 600000", TextOf(panel()->Control(Panel::kStockName)));

  panel()->SetLevel2ForTests(true);
  panel()->PushHQInfo(single_panel_test::FullQuote());
  // Makes sure there is something to clear, or the check for empty volumes below would prove
  // nothing.
  ASSERT_FALSE(panel()->AskVolumes().empty());
  // The narrower reset: the opening price goes blank while the book stays.
  panel()->ResetOpeningFields();
  EXPECT_EQ("---", TextOf(panel()->Control(Panel::kStartPrice)));
  EXPECT_EQ("10.06", TextOf(panel()->LevelControl(Panel::kSellSide, 1, Panel::kPriceColumn)));
  // The wider reset clears the book, its volumes and the ticks, yet leaves the last price
  // standing.
  panel()->ResetQuoteFields();
  EXPECT_EQ("---", TextOf(panel()->LevelControl(Panel::kSellSide, 1, Panel::kPriceColumn)));
  EXPECT_EQ("10.05", TextOf(panel()->Control(Panel::kStockPrice)));
  EXPECT_TRUE(panel()->AskVolumes().empty());
  EXPECT_TRUE(panel()->Ticks().empty());
}

}  // namespace
}  // namespace level2_test
