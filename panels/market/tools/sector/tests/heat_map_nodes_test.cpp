// The heat map's tiles from a handful of stored quotes: which sectors make a tile, with what
// size, colour and texts, how the level-1 industries hold their sub-sectors, and what another
// indicator than the change does to them.
#include "panels/market/tools/sector/heat_map_nodes.h"

#include <gtest/gtest.h>

#include "data_center/security_id.h"

#include <map>
#include <string>

namespace {

namespace structs = data_center::structs;
using data_center::BlockInfo;

// The parts of a quote that decide a tile. The defaults describe a sector that trades at a price
// without having moved, which does get a tile.
struct Stored {
  double price = 10;
  double change_percent = 0;
  int64_t volume = 1000;
};

// Keeps quotes by market and code, so the same code on another market is another entry.
class Quotes {
 public:
  void Put(const std::string& code, Stored s, int16_t market = heat_map::kSectorMarket) { quotes_[{market, code}] = s; }
  // The reader looks quotes up in this object at each call, so the object must outlive it, and a
  // later Put is seen. An unknown code returns false and leaves the output untouched.
  heat_map::QuoteReader Reader() const {
    return [this](int16_t market, const std::string& code, structs::HStockHq& out) {
      auto it = quotes_.find({market, code});
      if (it == quotes_.end()) return false;
      out.shtMarket = market;
      out.sCode = code;
      out.sName = "stored-" + code;  // the page's names win over the store's
      out.dNowPrice = it->second.price;
      out.dChangePercent = it->second.change_percent;
      out.lVolume = it->second.volume;
      return true;
    };
  }

 private:
  std::map<std::pair<int16_t, std::string>, Stored> quotes_;
};

// The pointer goes into the given vector: it is good only until that vector changes or dies. Null
// means no tile has the name.
const charts::TreeMapNode* Named(const std::vector<charts::TreeMapNode>& nodes, const wchar_t* name) {
  for (const auto& n : nodes)
    if (n.name == name) return &n;
  return nullptr;
}

TEST(HeatMapNodes, SectorTilesTakeTheirChangeAsWeightColourAndText) {
  struct Case {
    const char* code;
    Stored quote;
    bool tile;
    // Weight is the change times 100, so 3.0001 gives 300.01 and a loss gives a negative weight.
    // The text is rounded to "+3.00%" while the colour follows the unrounded value, past the edge
    // at 3.
    double weight;
    uint32_t colour;
    const wchar_t* text;
  } const kCases[] = {
      {"880001", {10, 0, 100}, true, 0, 0xFF3B3D46, L"0.00%"},
      {"880002", {10, -0.5, 100}, true, -50, 0xFF245A36, L"-0.50%"},
      {"880003", {10, 2.0, 100}, true, 200, 0xFFA5383D, L"+2.00%"},
      {"880004", {10, 3.0001, 100}, true, 300.01, 0xFFFF383B, L"+3.00%"},
      {"880005", {10, -4.2, 100}, true, -420, 0xFF34CC5C, L"-4.20%"},
      // Not traded, no price, no change: no tile.
      {"880006", {10, 1.0, 0}, false, 0, 0, nullptr},
      {"880007", {10, 1.0, structs::kInvalidInt64}, false, 0, 0, nullptr},
      {"880008", {0, 1.0, 100}, false, 0, 0, nullptr},
      {"880009", {10, structs::kInvalidDouble, 100}, false, 0, 0, nullptr},
  };
  Quotes quotes;
  std::vector<BlockInfo> sectors;
  for (const Case& c : kCases) {
    quotes.Put(c.code, c.quote);
    sectors.push_back({c.code, std::string("S") + c.code});
  }
  sectors.push_back({"880010", "never quoted"});
  const auto nodes = heat_map::BuildSectorNodes(quotes.Reader(), heat_map::kChangeIndicator, sectors, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    // Widens the six ASCII digits one by one.
    const std::wstring name = L"S" + std::wstring(c.code, c.code + 6);
    const charts::TreeMapNode* node = Named(nodes, name.c_str());
    ASSERT_EQ(c.tile, node != nullptr);
    if (!node) continue;
    // A tolerance, because 3.0001 times 100 need not be exactly 300.01 in doubles.
    EXPECT_NEAR(c.weight, node->weight, 1e-9);
    EXPECT_EQ(c.colour, node->color);
    EXPECT_EQ(std::wstring(c.text), node->valueText.str());
    EXPECT_EQ(name, node->tipText.str());
    EXPECT_EQ(data_center::ToSecurityID(c.code, heat_map::kSectorMarket), node->id);
  }
  // Ten sectors went in; this count also covers the one that was never quoted, which the loop
  // above does not look for.
  ASSERT_EQ(5u, nodes.size());
  // Largest gain first, largest loss last.
  for (size_t i = 1; i < nodes.size(); ++i) EXPECT_GE(nodes[i - 1].weight, nodes[i].weight);
  EXPECT_EQ(L"S880004", nodes.front().name.str());
  EXPECT_EQ(L"S880005", nodes.back().name.str());
}

TEST(HeatMapNodes, LevelOneIndustriesHoldTheirSubSectorsAndAnUnquotedOneHasNoArea) {
  Quotes quotes;
  quotes.Put("801010", {10, 1.5, 100});
  quotes.Put("801011", {10, -1.0, 100});
  quotes.Put("801012", {10, 2.5, 100});
  const std::vector<BlockInfo> sectors = {{"801010", "farming"}};
  const std::map<std::string, std::vector<BlockInfo>> subs = {
      {"801010", {{"801011", "seeds"}, {"801012", "fish"}, {"801013", "forest"}}}};
  // Passing the map turns the sub-sectors listed under a level-1 code into children of its tile.
  const auto nodes = heat_map::BuildSectorNodes(quotes.Reader(), heat_map::kChangeIndicator, sectors, &subs);
  ASSERT_EQ(1u, nodes.size());
  const auto& children = nodes[0].children;
  ASSERT_EQ(3u, children.size());
  // Children are ordered by weight: fish 250, forest 0, seeds -100.
  EXPECT_EQ(L"fish", children[0].name.str());
  EXPECT_EQ(L"farming-fish", children[0].tipText.str());
  const charts::TreeMapNode* forest = Named(children, L"forest");
  ASSERT_NE(nullptr, forest) << "a sub-sector without a quote is still there";
  EXPECT_EQ(0.0, forest->weight);
  EXPECT_EQ(0xFF3B3D46u, forest->color);
  EXPECT_EQ(L"0.00%", forest->valueText.str());
  EXPECT_EQ(data_center::ToSecurityID("801013", heat_map::kSectorMarket), forest->id);
  // Guards the check above, which would also hold if both ids were 0.
  EXPECT_NE(0, forest->id);
  EXPECT_EQ(L"seeds", children[2].name.str()) << "the fall comes last";
}

TEST(HeatMapNodes, AnotherIndicatorDrawsEveryTileWhiteAndFlat) {
  Quotes quotes;
  quotes.Put("880001", {10, 2.0, 100});
  quotes.Put("880002", {10, -3.5, 100});
  quotes.Put("600000", {8, 4.0, 100}, 1);
  // 15 is included because FormatChange does sign a rise for it, yet its tiles must stay as flat
  // as the others.
  for (int indicator : {0, 2, 15}) {
    SCOPED_TRACE(indicator);
    auto nodes = heat_map::BuildSectorNodes(quotes.Reader(), indicator, {{"880001", "a"}, {"880002", "b"}}, nullptr);
    const auto members = heat_map::BuildMemberNodes(quotes.Reader(), indicator, {{1, "600000", "stock", 0}});
    nodes.insert(nodes.end(), members.begin(), members.end());
    ASSERT_EQ(3u, nodes.size());
    for (const auto& n : nodes) {
      EXPECT_EQ(0.0, n.weight) << n.name.str();
      EXPECT_EQ(0xFFFFFFFFu, n.color) << n.name.str();
      EXPECT_EQ(L"0.00%", n.valueText.str());
    }
  }
}

// Unlike a sector, a member keeps its tile with a volume of 0. It is dropped when its price is 0
// or the reader has no quote for it, as with 600001 and 000002.
TEST(HeatMapNodes, MembersWithoutAPriceOrChangeAreLeftOut) {
  Quotes quotes;
  quotes.Put("600000", {8, 1.0, 0}, 1);  // members need no volume
  quotes.Put("600001", {0, 1.0, 100}, 1);
  quotes.Put("000001", {5, -2.0, 100}, 0);
  const std::vector<data_center::StkNameInfo> members = {
      {1, "600000", "first", 0}, {1, "600001", "no price", 0}, {0, "000001", "second", 0}, {0, "000002", "unknown", 0}};
  const auto nodes = heat_map::BuildMemberNodes(quotes.Reader(), heat_map::kChangeIndicator, members);
  ASSERT_EQ(2u, nodes.size());
  EXPECT_EQ(L"first", nodes[0].name.str());
  EXPECT_EQ(L"+1.00%", nodes[0].valueText.str());
  EXPECT_EQ(L"second", nodes[1].name.str());
  EXPECT_EQ(data_center::ToSecurityID("000001", 0), nodes[1].id);
  EXPECT_NE(0, nodes[1].id);
}

// The plus sign is added for indicators 1 and 15 but not for 8. The minus comes with the number
// itself, and zero has no sign.
TEST(HeatMapNodes, OnlyTheChangeIndicatorsSignARise) {
  EXPECT_EQ(L"+1.25%", heat_map::FormatChange(1, 1.25));
  EXPECT_EQ(L"+1.25%", heat_map::FormatChange(15, 1.25));
  EXPECT_EQ(L"1.25%", heat_map::FormatChange(8, 1.25));
  EXPECT_EQ(L"-1.25%", heat_map::FormatChange(1, -1.25));
  EXPECT_EQ(L"0.00%", heat_map::FormatChange(1, 0));
}

}  // namespace
