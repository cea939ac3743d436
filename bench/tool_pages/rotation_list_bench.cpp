// The sector-rotation page's stock-list build: 46 rotating, checked subgroups over 1,000 sectors
// with 5,000 member entries (3,000 distinct stocks, so many are reached twice), under 10 ms.
// Anchor in the same run: a plain ordered map of the same (stock, subgroup name) pairs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data_center/security_id.h"
#include "panels/market/tools/rotation/kawei_stock_list.h"

namespace {

namespace structs = data_center::structs;

// Builds one synthetic market of subgroups, sectors and member stocks, then times two ways of
// gathering its stocks with their subgroup names. Both benchmarks share that market, which is made
// once before their loops and stays constant. The list reads members through callbacks into the
// market, while the anchor flattens the pairs first and times only the map inserts.
constexpr int kSubgroups = 46;
constexpr int kSectors = 1000;
constexpr int kMembersPerSector = 5;
constexpr int kStocks = 3000;

struct Market {
  std::map<int, bool> flags;
  std::map<int, std::string> names;
  std::map<int, std::vector<structs::StkInfo>> sectors;
  std::map<std::string, std::vector<structs::StkInfo>> members;

  Market() {
    char code[8];
    for (int id = 1; id <= kSubgroups; ++id) {
      flags[id] = true;
      names[id] = "subgroup-" + std::to_string(id);
    }
    for (int s = 0; s < kSectors; ++s) {
      std::snprintf(code, sizeof code, "%06d", 880000 + s);
      // Sectors go round the subgroups in turn: s = 0 lands in subgroup 1, s = 45 in 46 and s = 46
      // in 1 again.
      sectors[1 + s % kSubgroups].push_back({9, code});
      // Taken before the inner loop reuses the code buffer for stock codes.
      auto& list = members[code];
      for (int m = 0; m < kMembersPerSector; ++m) {
        // 7 shares no factor with 3,000, so the first 3,000 entries reach each stock once and the
        // last 2,000 repeat the first 2,000. A repeat lies 600 sectors on, in another subgroup, so
        // that stock has two names. Entry 1 gives code 600007 in market 1; entry 215 gives 1505,
        // so code 001505 in market 0.
        const int stock = (s * kMembersPerSector + m) * 7 % kStocks;
        std::snprintf(code, sizeof code, "%06d", stock < kStocks / 2 ? 600000 + stock : stock);
        list.push_back({static_cast<int16_t>(stock < kStocks / 2 ? 1 : 0), code});
      }
    }
  }
  // The members callback keeps a pointer to this market, which must outlive the sources.
  kawei::StockListSources Sources() const {
    kawei::StockListSources s;
    s.members = [this](const std::string& sector, std::vector<structs::StkInfo>& out) {
      const auto found = members.find(sector);
      if (found != members.end()) out = found->second;
    };
    s.passes = [](int, const structs::StkInfo&) { return true; };
    return s;
  }
};

const Market& TheMarket() {
  static const Market market;
  return market;
}

void BM_KaWeiRefreshStockList(benchmark::State& state) {
  const Market& m = TheMarket();
  const kawei::StockListSources sources = m.Sources();
  for (auto _ : state) {
    kawei::StockList list;  // a fresh list: every pass builds
    if (list.Refresh(m.flags, m.flags, 0, m.names, m.sectors, sources) != kawei::StockList::Change::kRows ||
        list.rows().size() != static_cast<size_t>(kStocks)) {
      state.SkipWithError("rows lost");
    }
    benchmark::DoNotOptimize(list.rows().data());
  }
}
BENCHMARK(BM_KaWeiRefreshStockList)->Unit(benchmark::kMillisecond);

void BM_KaWeiPairsMapAnchor(benchmark::State& state) {
  const Market& m = TheMarket();
  // Pointing at the names is sound because the shared market's map is constant.
  std::vector<std::pair<int32_t, const std::string*>> pairs;
  for (const auto& [id, sectors] : m.sectors) {
    for (const auto& sector : sectors) {
      for (const auto& stock : m.members.at(sector.code)) {
        pairs.push_back({data_center::ToSecurityID(stock.code, stock.market), &m.names.at(id)});
      }
    }
  }
  for (auto _ : state) {
    std::map<int32_t, std::set<std::string>> map;
    for (const auto& [security, name] : pairs) map[security].insert(*name);
    benchmark::DoNotOptimize(map.size());
  }
}
BENCHMARK(BM_KaWeiPairsMapAnchor)->Unit(benchmark::kMillisecond);

}  // namespace
