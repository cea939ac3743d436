// The pioneer page's queries: how its choices turn into the block and stock request bodies, byte
// for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "panels/market/picking/pioneer/pioneer_query.h"

namespace pioneer {
namespace {

// The tiles the user chose, in the order the page lays its tiles out.
std::vector<std::wstring> Tiles(const std::set<std::wstring>& chosen) {
  std::vector<std::wstring> tiles;
  for (const std::wstring& name : PatternTileNames())
    if (chosen.count(name)) tiles.push_back(name);
  return tiles;
}

// A query as the page has it after its first block reply on 2026-12-18.
PioneerQuery Replied() {
  PioneerQuery q;
  q.SetTradeDate(20261218);
  q.OnBlockReplied();
  return q;
}

TEST(PioneerBlockBodyTest, ChoicesGiveTheirBodies) {
  const struct {
    const char* what;
    std::vector<std::wstring> options;  // "selectchanged" senders, in order
    std::wstring period;                // empty: none chosen
    std::set<std::wstring> tiles;
    std::wstring bytes;
  } cases[] = {
      {"after the first reply", {}, L"", {}, L"{\"datePeriod\":5,\"pioneerType\":1,\"tradeDate\":20261218}\n"},
      // The tiles stand in the table's order, in which 倒转锤头 comes before 锤头.
      {"two tiles", {}, L"", {L"锤头", L"倒转锤头"},
       L"{\"datePeriod\":5,\"patternTypes\":\"1003,1001\",\"pioneerType\":1,\"tradeDate\":20261218}\n"},
      {"a month", {}, L"最近一个月", {}, L"{\"datePeriod\":20,\"pioneerType\":1,\"tradeDate\":20261218}\n"},
      {"three months and an open strategy", {L"op_open_strategy"}, L"最近三个月", {L"锤头"},
       L"{\"datePeriod\":60,\"openFixType\":1,\"patternTypes\":\"1001\",\"pioneerType\":1,\"tradeDate\":20261218}\n"},
      {"add strategy", {L"op_add_strategy"}, L"", {},
       L"{\"datePeriod\":5,\"openFixType\":2,\"pioneerType\":1,\"tradeDate\":20261218}\n"},
      // A type change goes back to the type alone and drops the open or add strategy.
      {"second type", {L"op_open_strategy", L"option_pioneer_no2"}, L"", {L"锤头"}, L"{\"pioneerType\":2}\n"},
      {"vanguard", {L"option_Vanguard"}, L"", {}, L"{\"pioneerType\":0}\n"},
      {"another option", {L"ursl_buy"}, L"", {}, L"{\"datePeriod\":5,\"pioneerType\":1,\"tradeDate\":20261218}\n"},
  };
  for (const auto& c : cases) {
    PioneerQuery q = Replied();
    for (const std::wstring& sender : c.options) q.OnOptionSelectChanged(sender);
    if (!c.period.empty()) {
      EXPECT_TRUE(q.SetPeriodText(c.period)) << c.what;
    }
    EXPECT_EQ(c.bytes, q.BlockBody(Tiles(c.tiles))) << c.what;
  }
}

TEST(PioneerBlockBodyTest, FirstBodyAndTypeChangesCarryTheTypeAlone) {
  PioneerQuery q;
  q.SetTradeDate(20261218);
  EXPECT_EQ(L"{\"pioneerType\":1}\n", q.BlockBody(Tiles({L"锤头"})));

  q.OnBlockReplied();
  EXPECT_EQ(OptionAction::kQuery, q.OnOptionSelectChanged(L"op_add_strategy"));
  EXPECT_EQ(OptionAction::kResetAndQuery, q.OnOptionSelectChanged(L"option_pioneer_no2"));
  EXPECT_EQ(L"{\"pioneerType\":2}\n", q.BlockBody({}));
  // Until the next reply every block body stays the type alone, whatever is chosen meanwhile.
  EXPECT_TRUE(q.SetPeriodText(L"最近一个月"));
  EXPECT_EQ(L"{\"pioneerType\":2}\n", q.BlockBody(Tiles({L"锤头"})));

  // The next query after the reply: no open-fix member until an open or add option again, and
  // the period chosen meanwhile kept.
  q.OnBlockReplied();
  EXPECT_EQ(L"{\"datePeriod\":20,\"pioneerType\":2,\"tradeDate\":20261218}\n", q.BlockBody({}));
  EXPECT_EQ(OptionAction::kQuery, q.OnOptionSelectChanged(L"op_open_strategy"));
  EXPECT_EQ(L"{\"datePeriod\":20,\"openFixType\":1,\"pioneerType\":2,\"tradeDate\":20261218}\n", q.BlockBody({}));
  EXPECT_EQ(OptionAction::kNone, q.OnOptionSelectChanged(L"calc_shape_btn"));
}

TEST(PioneerBlockBodyTest, PeriodTextsAndPatternNumbers) {
  const struct {
    std::wstring text;
    int32_t days;
  } periods[] = {{L"最近一周", 5}, {L"最近一个月", 20}, {L"最近三个月", 60}, {L"最近一年", 0}, {L"", 0}};
  for (const auto& p : periods) {
    PioneerQuery q;
    EXPECT_EQ(p.days != 0, q.SetPeriodText(p.text));
    // Another text leaves the period as it was.
    EXPECT_EQ(p.days != 0 ? p.days : 5, q.date_period());
  }
  EXPECT_EQ("", PatternTypesText({}));
  EXPECT_EQ("1001,0", PatternTypesText({L"锤头", L"不是形态"}));
  const std::vector<std::wstring> tiles = PatternTileNames();
  EXPECT_LT(std::find(tiles.begin(), tiles.end(), L"倒转锤头"), std::find(tiles.begin(), tiles.end(), L"锤头"));
}

TEST(PioneerStockBodyTest, SignalOptionsGiveTheirMembers) {
  const struct {
    const char* what;
    std::vector<std::wstring> texts;
    std::optional<std::wstring> bytes;
  } cases[] = {
      {"buy and another's sell", {L"Ursilon（买入）", L"Twinmarl（卖出）"},
       L"{\"scope_blockIds\":2000881,\"tradeDate\":20261218,\"twmlBsSignal\":2,\"urslBsSignal\":1}\n"},
      {"buy and sell of one", {L"Ursilon（买入）", L"Ursilon（卖出）"},
       L"{\"scope_blockIds\":2000881,\"tradeDate\":20261218,\"urslBsSignal\":2}\n"},
      // The buy option is visited first, but the order must not matter.
      {"sell then buy", {L"Ursilon（卖出）", L"Ursilon（买入）"},
       L"{\"scope_blockIds\":2000881,\"tradeDate\":20261218,\"urslBsSignal\":2}\n"},
      {"no option", {}, std::nullopt},
      {"ASCII brackets are no option's text", {L"Ursilon(买入)"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bytes, PioneerStockBody(20261218, 2000881, c.texts)) << c.what;
}

}  // namespace
}  // namespace pioneer
