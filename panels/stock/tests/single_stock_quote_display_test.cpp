// What the single-stock panel's price header and handicap show for a quote: one table of
// quotes to (control, text, colour), the price-level row's own rules, and the change column of
// the level-2 layout against the previous push.
#include <gtest/gtest.h>

#include <functional>

#include "panels/stock/single/quote_texts.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"

namespace single_panel_test {
namespace {

// Each test opens a panel through the fixture, pushes quotes into it with PushHQInfo and reads the
// resulting control texts and colours back by role. Pushes within a test go to the same panel, so
// what an earlier push left behind, such as the reference price or the level volumes, is part of
// what the next one is checked against. The price-level test uses a push only to set the reference
// price and then calls the row function directly. Opening must succeed first, hence the fatal null
// checks before any push.
struct Expect {
  int32_t role;
  const char* text;
  DWORD colour;  // 0: not checked
};

// The edit changes a fresh full quote in place, and the expectations list only the controls that
// the case is about; other controls go unchecked.
struct QuoteCase {
  const char* name;
  std::function<void(structs::HStockHq&)> edit;
  std::vector<Expect> expects;
};

TEST_F(SingleStockPanelTest, QuoteFieldsShowTheirTextsAndColours) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // In the full quote the change is 10.05 - 10.00 = 0.05 and the range 0.05 / 10.00 = 0.50%, both
  // red for a rise. Each price is coloured by its own side of the previous close, so the open of
  // 9.98 is green while the latest price is red. Blanking is not uniform: without a latest price
  // the range reads 0.00% rather than dashes, and the previous close, market value and P/E stay.
  const std::vector<QuoteCase> cases = {
      {"a full quote",
       [](structs::HStockHq&) {},
       {{qs::kStockPrice, "10.05", kRed},
        {qs::kLastPrice, "10.05", kRed},
        {qs::kYesPrice, "10.00", 0},
        {qs::kUpDown, "0.05", kRed},
        {qs::kUpDownRange, "0.50%", kRed},
        {qs::kStartPrice, "9.98", kGreen},
        {qs::kVolume, "12.35万手", 0},
        {qs::kOutside, "6.35万", 0xFFEA2827},
        {qs::kInside, "6万", 0xFF0FBA0F},
        {qs::kPeRatio, "5.43", 0},
        {qs::kWeiBi, "12.50%", kRed},
        {qs::kWeiCha, "2000", kRed}}},
      {"latest price 0 blanks what depends on it",
       [](structs::HStockHq& q) { q.dNowPrice = 0; },
       {{qs::kStockPrice, "---", kGreyText},
        {qs::kLastPrice, "---", kGreyText},
        {qs::kUpDownRange, "0.00%", kGreyText},
        {qs::kUpDown, "---", kGreyText},
        {qs::kStartPrice, "---", kGreyText},
        {qs::kVolume, "---", 0},
        {qs::kYesPrice, "10.00", 0},
        {qs::kTotalMarketValue, "3200亿", 0},
        {qs::kPeRatio, "5.43", 0},
        {qs::kWeiBi, "---", kGreyText},
        {qs::kWeiCha, "---", kGreyText}}},
      {"suspended",
       [](structs::HStockHq& q) { q.depth.shtTradeStatus = 9; },
       {{qs::kTradeState, "停牌", 0},
        {qs::kUpDownRange, "0.00%", kGreyText},
        {qs::kStartPrice, "---", kGreyText},
        {qs::kVolume, "---", 0},
        {qs::kWeiBi, "---", kGreyText},
        {qs::kWeiCha, "---", kGreyText}}},
      {"temporarily suspended keeps the fields",
       [](structs::HStockHq& q) { q.depth.shtTradeStatus = 10; },
       {{qs::kTradeState, "临时停牌", 0}, {qs::kStartPrice, "9.98", kGreen}, {qs::kWeiCha, "2000", kRed}}},
      {"order ratio exactly 0",
       [](structs::HStockHq& q) { q.depth.dImbalancePercent = 0; },
       {{qs::kWeiBi, "0.00", kGreyText}}},
      {"negative P/E", [](structs::HStockHq& q) { q.dPeRatio = -3; }, {{qs::kPeRatio, "亏损", 0}}},
  };
  for (const QuoteCase& c : cases) {
    // A fresh quote keeps edits from adding up, but the panel is shared, so each push must also
    // replace what the case before it left. The temporary suspension case, for one, has to bring
    // back the open that the suspended case blanked.
    structs::HStockHq quote = FullQuote();
    c.edit(quote);
    panel->PushHQInfo(quote);
    for (const Expect& e : c.expects) {
      EXPECT_EQ(e.text, RoleText(panel, e.role)) << c.name << " role " << e.role;
      if (e.colour) { EXPECT_EQ(e.colour, RoleColour(panel, e.role)) << c.name << " role " << e.role; }
    }
  }
  // The suspension badge follows the flag.
  structs::HStockHq suspended = FullQuote();
  // Status 9 is the full suspension from the table above. The normal push afterwards proves that
  // the badge is hidden again and not only ever switched on.
  suspended.depth.shtTradeStatus = 9;
  panel->PushHQInfo(suspended);
  EXPECT_TRUE(panel->Slot(qs::kTingPai)->IsVisible());
  EXPECT_TRUE(panel->IsSuspended());
  panel->PushHQInfo(FullQuote());
  EXPECT_FALSE(panel->Slot(qs::kTingPai)->IsVisible());
}

TEST_F(SingleStockPanelTest, OrderDifferencesUpTo64BitsKeepTheirSizeAndSign) {
  // Shortening starts at 1000000 and applies to positive values only: 999999 and -5000000 keep all
  // their digits. 123456789 / 100000000 gives 1.23亿. Cut to 32 bits, 3000000000 would become
  // -1294967296 and turn green, so the colour checks guard the sign as well.
  const struct {
    double value;
    const char* text;
    DWORD colour;
  } cases[] = {
      {999999, "999999", kRed},          {1000000, "100万", kRed}, {123456789, "1.23亿", kRed},
      {-5000000, "-5000000", kGreen},    {3000000000.0, "30.00亿", kRed},  // beyond 32 bits
      {-3000000000.0, "-3000000000", kGreen},
  };
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  for (const auto& c : cases) {
    structs::HStockHq quote = FullQuote();
    quote.depth.dImbalance = c.value;
    panel->PushHQInfo(quote);
    EXPECT_EQ(c.text, RoleText(panel, qs::kWeiCha)) << c.value;
    EXPECT_EQ(c.colour, RoleColour(panel, qs::kWeiCha)) << c.value;
  }
  // The function returns the text and writes the whole number through the pointer. Converting a
  // double outside the int64_t range is undefined in C++, which is why 1e30 has to end at
  // INT64_MAX.
  int64_t whole = 0;
  EXPECT_EQ(L"30.00亿", FormatOrderDifference(3e9, &whole));
  EXPECT_EQ(3000000000LL, whole);
  FormatOrderDifference(1e30, &whole);  // clamped, not undefined
  EXPECT_EQ(INT64_MAX, whole);
}

TEST_F(SingleStockPanelTest, ShortBooksAnInvalidPreviousCloseAndTheCodeTablesDecimals) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // This push supplies the sell price, the order difference of 2000 and the reference of 10.00
  // that the later pushes must leave standing.
  panel->PushHQInfo(FullQuote());
  const std::string sell1 = RoleText(panel, qs::LevelSlot(qs::kSell, 1, qs::kPrice));
  EXPECT_EQ("10.06", sell1);
  // Four ask levels: header fields move, the levels and the order figures stay.
  structs::HStockHq shortBook = FullQuote(10.2);
  shortBook.depth.vSellp.resize(4);
  shortBook.depth.vSellv.resize(4);
  // 777 differs from the 2000 already shown, so an order figure taken from the short book would be
  // noticed.
  shortBook.depth.dImbalance = 777;
  panel->PushHQInfo(shortBook);
  EXPECT_EQ("10.20", RoleText(panel, qs::kStockPrice));
  EXPECT_EQ(sell1, RoleText(panel, qs::LevelSlot(qs::kSell, 1, qs::kPrice)));
  EXPECT_EQ("2000", RoleText(panel, qs::kWeiCha));
  // An invalid previous close keeps the older reference for every colour.
  structs::HStockHq noClose = FullQuote(9.99, SingleStockPanel::kInvalidDouble);
  // 9.99 lies just below the kept reference of 10.00, so green shows that the old reference is
  // still in use although the previous close itself reads as dashes.
  panel->PushHQInfo(noClose);
  EXPECT_EQ("---", RoleText(panel, qs::kYesPrice));
  EXPECT_DOUBLE_EQ(10.0, panel->GetReferencePrice());
  EXPECT_EQ(kGreen, RoleColour(panel, qs::kStockPrice));

  // Three decimals from the code table.
  panel = Open(1, L"600519");
  ASSERT_NE(nullptr, panel);
  structs::HStockHq fund = FullQuote(2.5, 2.49);
  // The quote must carry the code that was just opened.
  fund.sCode = "600519";
  panel->PushHQInfo(fund);
  EXPECT_EQ("2.500", RoleText(panel, qs::kStockPrice));
  EXPECT_EQ("2.490", RoleText(panel, qs::kYesPrice));
}

TEST_F(SingleStockPanelTest, PriceLevelRowRules) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  panel->PushHQInfo(FullQuote());  // reference price 10.00
  auto* price = panel->Slot(qs::LevelSlot(qs::kSell, 2, qs::kPrice));
  auto* volume = panel->Slot(qs::LevelSlot(qs::kSell, 2, qs::kVolumeColumn));
  ASSERT_TRUE(price && volume);
  // A missing price gets dashes in a colour of its own, not the green that 0 against 10.00 would
  // suggest, and the volume is shown independently of it. During the call auction only the best
  // level shows its price. " 9.90" is padded to the five characters of "10.10", and 12345 / 10000
  // gives 1.23万, so volumes shorten far earlier than order differences do.
  const struct {
    const char* name;
    double price;
    int64_t volume;
    // 5 is trading; 3 and 20 are both call auction.
    int32_t status;
    bool best;
    const char* priceText;
    DWORD priceColour;
    const char* volumeText;
  } cases[] = {
      {"no price and no volume", 0, 0, 5, false, "---", 0xFF02E2F4, "---"},
      {"no price, some volume", 0, 300, 5, false, "---", 0xFF02E2F4, "300"},
      {"call auction off the best level", 10.1, 300, 3, false, "---", 0xFF02E2F4, "300"},
      {"call auction on the best level", 10.1, 300, 20, true, "10.10", kRed, "300"},
      {"trading, below the reference", 9.9, 12345, 5, false, " 9.90", kGreen, "1.23万"},
  };
  for (const auto& c : cases) {
    panel->ShowPriceLevelRow(price, volume, nullptr, c.price, c.volume, qs::kSell, c.status, c.best);
    EXPECT_EQ(c.priceText, TextOf(price)) << c.name;
    EXPECT_EQ(c.priceColour, ColourOf(price)) << c.name;
    EXPECT_EQ(c.volumeText, TextOf(volume)) << c.name;
    EXPECT_EQ(0xFFBFC657u, ColourOf(volume)) << c.name;
  }
}

TEST_F(SingleStockPanelTest, LevelTwoChangesCompareEveryLevelWithThePreviousPush) {
  SetLevel2Right(true);
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The change column belongs to the level-2 layout, so the test stops here if the panel opened in
  // another one.
  ASSERT_TRUE(panel->IsLevel2Mode());
  structs::HStockHq first = FullQuote();
  panel->PushHQInfo(first);
  // The first push has nothing to compare with.
  EXPECT_EQ("", RoleText(panel, qs::LevelSlot(qs::kSell, 1, qs::kChange)));
  EXPECT_EQ("", RoleText(panel, qs::LevelSlot(qs::kBuy, 8, qs::kChange)));

  // Copying the first quote leaves every unedited level with a difference of exactly zero. Vector
  // index n holds level n + 1.
  structs::HStockHq second = first;
  second.depth.vSellv[0] += 50;           // level 1 grows
  second.depth.vSellv[7] -= 300;          // level 8 shrinks
  second.depth.vBuyv[9] += 4000000000LL;  // level 10 grows by more than 32 bits hold
  panel->PushHQInfo(second);
  // Changes are written in full, without a unit or a plus sign; an unchanged level is empty, not
  // 0. In 32 bits 4000000000 would wrap to -294967296 and show as a fall.
  const struct {
    qs::Side side;
    int32_t level;
    const char* text;
    DWORD colour;
  } cases[] = {
      {qs::kSell, 1, "50", 0xFFEA2827},
      {qs::kSell, 8, "-300", 0xFF0FBA0F},
      {qs::kBuy, 10, "4000000000", 0xFFEA2827},
      {qs::kBuy, 6, "", 0},  // unchanged
  };
  for (const auto& c : cases) {
    DuiLib::CControlUI* change = panel->Slot(qs::LevelSlot(c.side, c.level, qs::kChange));
    EXPECT_EQ(c.text, TextOf(change)) << c.side << " " << c.level;
    if (c.colour) { EXPECT_EQ(c.colour, ColourOf(change)) << c.side << " " << c.level; }
  }
  // After the push the stored volumes, keyed by price, must be those of the second quote, ready
  // for the next comparison. The key is taken from the quote itself, and at() throws if that price
  // has no entry.
  EXPECT_EQ(second.depth.vSellv[7], panel->SellVolumes().at(second.depth.vSellp[7]));
}

}  // namespace
}  // namespace single_panel_test
