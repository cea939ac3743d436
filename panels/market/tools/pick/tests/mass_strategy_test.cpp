// The mass-selection page's request bodies byte for byte, and its strategies as options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/tools/pick/mass_strategy_bodies.h"
#include "panels/market/tools/pick/mass_strategy_options.h"

namespace mass_selection {
namespace {

using Item = data_web_signal::MassStrategyCountItem;

// Each body is built as the table is initialised and then compared whole, so member order, the
// absence of spaces and the closing newline all count. A day of 0 is still written as a number,
// not left out.
TEST(MassStrategyBodiesTest, WritesCompactMembersInKeyOrder) {
  const struct {
    const char* what;
    std::wstring body;
    std::wstring bytes;
  } cases[] = {
      {"counts", MassCountBody(20261217), L"{\"tradeDate\":20261217}\n"},
      {"securities", MassStockBody(20261217, "ma_bull"), L"{\"tradeDate\":20261217,\"type\":\"ma_bull\"}\n"},
      // A GBK key reaches the request as its characters, not as escaped bytes.
      {"GBK type", MassStockBody(20261216, WideToAnsi(L"超跌")), L"{\"tradeDate\":20261216,\"type\":\"超跌\"}\n"},
      {"malformed day", MassCountBody(0), L"{\"tradeDate\":0}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bytes, c.body) << c.what;
}

// The sort has to come before the cut: with counts 1, 2, 3 and room for two, the result is c(3),
// b(2), while cutting first would leave b(2), a(1). Equal counts need a stable order, so x stays
// ahead of y.
TEST(MassStrategyOptionsTest, SortsLabelsAndCutsTheStrategies) {
  const std::string gbk_name = WideToAnsi(L"放量突破");
  const struct {
    const char* what;
    std::vector<Item> items;
    size_t option_count;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> types;
  } cases[] = {
      {"largest count first",
       {{"a", 3, "ta"}, {"b", 12, "tb"}, {"c", 7, "tc"}},
       8,
       {L"b(12)", L"c(7)", L"a(3)"},
       {L"tb", L"tc", L"ta"}},
      {"longer than the options is cut",
       {{"a", 1, "ta"}, {"b", 2, "tb"}, {"c", 3, "tc"}},
       2,
       {L"c(3)", L"b(2)"},
       {L"tc", L"tb"}},
      {"equal counts keep the service's order", {{"x", 5, "tx"}, {"y", 5, "ty"}}, 8, {L"x(5)", L"y(5)"}, {L"tx", L"ty"}},
      {"GBK name widened", {{gbk_name, 0, "v"}}, 8, {L"放量突破(0)"}, {L"v"}},
      {"none", {}, 8, {}, {}},
  };
  // Texts and types are collected in the same pass, so matching positions in the two lists belong
  // to one option; a label sorted apart from its type would fail the second comparison.
  for (const auto& c : cases) {
    const std::vector<StrategyOption> options = StrategyOptions(c.items, c.option_count);
    std::vector<std::wstring> texts, types;
    for (const StrategyOption& o : options) {
      texts.push_back(o.text);
      types.push_back(o.type);
    }
    EXPECT_EQ(c.texts, texts) << c.what;
    EXPECT_EQ(c.types, types) << c.what;
  }
}

}  // namespace
}  // namespace mass_selection
