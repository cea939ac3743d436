// The sector heat map's work per full-market push: after a push of 5,000 stocks and 400 sectors
// (31 level-1 industries holding the other 369 as sub-sectors) into the store, the tiles built
// from the store and laid out, under 2 ms; the map painted at 1920 x 1080, under 16 ms. The
// tree map's own case of bench/controls (5,000 random leaves at 1600 x 900) runs beside them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/common/tree_map_scene.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/heat_map_nodes.h"

namespace {

namespace structs = data_center::structs;

constexpr int kStocks = 5000;
constexpr int kSectors = 400;
constexpr int kLevelOne = 31;

std::string Code(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%06d", n);
  return text;
}

structs::StockHqItem Quote(int16_t market, const std::string& code, int n) {
  structs::StockHqItem q;
  q.shtMarket = market;
  q.sCode = code;
  q.price.dPreClose = 10;
  q.price.dNowPrice = 10 + (n * 7919 % 101 - 50) * 0.01;  // -5% to +5%
  q.price.lVolume = 1000 + n;
  q.stat.shtMarket = market;
  q.stat.sCode = code;
  return q;
}

// The pushed store and the sector lists the page holds for the level-1 kind.
struct Market {
  Market() {
    std::vector<structs::StockHqItem> stocks, sectors;
    for (int i = 0; i < kStocks; ++i) stocks.push_back(Quote(1, Code(600000 + i), i));
    for (int i = 0; i < kSectors; ++i) sectors.push_back(Quote(heat_map::kSectorMarket, Code(801000 + i), i));
    store.UpdateType2StockSimple(stocks, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
    store.UpdateType2StockSimple(sectors, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
    for (int i = 0; i < kLevelOne; ++i) level_one.push_back({Code(801000 + i), "一级行业"});
    for (int i = kLevelOne; i < kSectors; ++i)
      subs[level_one[static_cast<size_t>(i % kLevelOne)].code].push_back({Code(801000 + i), "二级行业"});
  }
  heat_map::QuoteReader Reader() const {
    return [this](int16_t market, const std::string& code, structs::HStockHq& out) {
      return store.GetCurrStockData(market, code, out);
    };
  }
  std::vector<charts::TreeMapNode> Build() const {
    return heat_map::BuildSectorNodes(Reader(), heat_map::kChangeIndicator, level_one, &subs);
  }
  data_center::CPTDBEngine store;
  std::vector<data_center::BlockInfo> level_one;
  std::map<std::string, std::vector<data_center::BlockInfo>> subs;
};

const Market& TheMarket() {
  static const Market market;
  return market;
}

// The squarified layout the map makes of the tiles: the sectors over the whole map, each
// sector's sub-sectors inside its rectangle.
size_t LayOut(const std::vector<charts::TreeMapNode>& nodes, float w, float h) {
  std::vector<float> weights;
  for (const auto& n : nodes) weights.push_back(static_cast<float>(n.weight < 0 ? -n.weight : n.weight));
  const std::vector<charts::TreeMapRect> rects = charts::Squarify(weights, w, h, 0, 0);
  size_t laid = rects.size();
  for (size_t i = 0; i < nodes.size() && i < rects.size(); ++i) {
    std::vector<float> inner;
    for (const auto& c : nodes[i].children) inner.push_back(static_cast<float>(c.weight < 0 ? -c.weight : c.weight));
    float total = 0;
    for (float v : inner) total += v;
    if (total > 0) laid += charts::Squarify(inner, rects[i].w, rects[i].h, rects[i].x, rects[i].y).size();
  }
  return laid;
}

void BM_HeatMapBuildAndLayOut(benchmark::State& state) {
  const Market& market = TheMarket();
  const auto first = market.Build();
  size_t subs = 0;
  for (const auto& n : first) subs += n.children.size();
  if (first.size() != kLevelOne || subs != kSectors - kLevelOne) {
    state.SkipWithError("the push did not reach every sector");
    return;
  }
  for (auto _ : state) {
    const auto nodes = market.Build();
    benchmark::DoNotOptimize(LayOut(nodes, 1920, 1000));
  }
}
BENCHMARK(BM_HeatMapBuildAndLayOut)->Unit(benchmark::kMillisecond);

void BM_HeatMapPaint1920x1080(benchmark::State& state) {
  qrvl_bench::TreeMapScene scene(1920, 1080, TheMarket().Build());
  scene.Paint();
  if (scene.Leaves() == 0) state.SkipWithError("nothing drawn");
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_HeatMapPaint1920x1080)->Unit(benchmark::kMillisecond);

// bench/controls' case, as the anchor of the two above.
void BM_TreeMapLayoutAndPaint5000Anchor(benchmark::State& state) {
  qrvl_bench::TreeMapScene scene(1600, 900, qrvl_bench::RandomTreeMapNodes());
  scene.Paint();
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_TreeMapLayoutAndPaint5000Anchor)->Unit(benchmark::kMillisecond);

}  // namespace
