// The trends page's season at a size beyond any real season: 4,000 stocks with 20 funds each
// read from the file's text and its pool grid built (goal under 250 ms), and a switch to another
// pool rebuilt from the season in memory (under 20 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/sm_season_file.h"
#include "panels/market/private_equity/sm_trends/pool_stocks.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"

namespace {

// Keep this equal to kStocks in fund_pages_bench.cpp: the ids made below run over the same codes
// as that store, and a larger season would name stocks it was never given.
constexpr int kSeasonStocks = 4000;
constexpr int kHoldersPerStock = 20;

// The value goes in unescaped, so it must not contain markup characters such as < or &.
std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + value + "</" + name + ">";
}

// Half Shanghai (600000 on), half Shenzhen (000001 on), as the bench's store holds them.
std::string SeasonText() {
  static const char* const kFunds[] = {"\xE6\x99\xAF\xE6\x9E\x97\xE8\xB5\x84\xE4\xBA\xA7", "\xE9\xAB\x98\xE6\xAF\x85\xE8\xB5\x84\xE4\xBA\xA7",
                                       "\xE6\xB7\xA1\xE6\xB0\xB4\xE6\xB3\x89", "\xE9\x87\x8D\xE9\x98\xB3\xE6\x8A\x95\xE8\xB5\x84"};
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  for (int i = 0; i < kSeasonStocks; ++i) {
    const bool shanghai = i < kSeasonStocks / 2;
    const int n = shanghai ? i : i - kSeasonStocks / 2;
    // The leading digit carries the market and the last six the code: i = 0 gives 100600000, while
    // i = 2000 gives n = 0 and so 200000001.
    const int id = shanghai ? 100600000 + n : 200000001 + n;
    xml += "<cirStockStatVO>" + Element("id", std::to_string(i)) + Element("stockId", std::to_string(id)) +
           Element("stockName", "\xE8\x82\xA1\xE7\xA5\xA8" + std::to_string(i)) + Element("declareDate", "2026-10-30") +
           Element("endDate", "2026-09-30") + Element("declareClosePrice", "12.34") +
           Element("retailAddHolderNum", std::to_string(i % 3)) + Element("retailNewHolderNum", std::to_string(i % 5 == 0)) +
           Element("retailHoldPct", "3.21") + Element("totalRetailNum", std::to_string(kHoldersPerStock)) +
           Element("totalRetailInputCapital", "123456789") + "<cirHolderTotal>";
    for (int h = 0; h < kHoldersPerStock; ++h) {
      // The index at the end keeps the 20 names of one stock distinct although only four base
      // names rotate; h = 5 takes the second name followed by 5. Every stock gets the same 20
      // holders.
      xml += "<cirHolderTotalItem>" + Element("name", std::string(kFunds[h % 4]) + std::to_string(h)) +
             Element("holdNum", std::to_string(1000000 + h)) + Element("addNum", std::to_string(h * 100)) +
             Element("newNum", std::to_string(h)) + Element("reduceNum", "0") + "</cirHolderTotalItem>";
    }
    xml += "</cirHolderTotal></cirStockStatVO>";
  }
  return xml + "</list>";
}

// Built on the first call and kept to the process end. Both benchmarks call it ahead of their
// loops, so making the text is not timed.
const std::string& Season() {
  static const std::string* text = new std::string(SeasonText());
  return *text;
}

}  // namespace

// The store's stocks the pool grid reads its quotes from (fund_pages_bench.cpp).
void EnsureFundBenchStore();

void BM_ReadSeasonAndBuildPool(benchmark::State& state) {
  EnsureFundBenchStore();
  const std::string& text = Season();
  // It lives across iterations, so from the second one on the reader is handed a map that is
  // already filled. Holders appended to old entries instead of replacing them would fail the count
  // of 20 below.
  std::map<int32_t, SmPoolStockItem> stocks;
  int rows = 0;
  for (auto _ : state) {
    market_common::ReadSmSeasonText(text, stocks);
    // A new model each time, so its construction and destruction are part of the measured time.
    auto model = std::make_unique<GridModelSmPoolStock>();
    model->SetData(private_equity::PoolStocks(stocks, 0), 0);
    rows = model->GetRowCount();
    benchmark::DoNotOptimize(rows);
  }
  // The size test comes first so that begin() is not dereferenced on an empty map.
  if (stocks.size() != static_cast<size_t>(kSeasonStocks)) state.SkipWithError("stocks lost");
  else if (stocks.begin()->second.cirHolderTotal.size() != static_cast<size_t>(kHoldersPerStock))
    state.SkipWithError("holders lost");
}
// GoalReporter finds its goals by these function names as strings; after a rename it would skip
// the goal line without an error.
BENCHMARK(BM_ReadSeasonAndBuildPool)->Unit(benchmark::kMillisecond);

void BM_SwitchPool(benchmark::State& state) {
  EnsureFundBenchStore();
  std::map<int32_t, SmPoolStockItem> stocks;
  // Read once before the loop, so only the rebuild from memory is timed.
  market_common::ReadSmSeasonText(Season(), stocks);
  int pool = 1;
  for (auto _ : state) {
    auto model = std::make_unique<GridModelSmPoolStock>();
    model->SetData(private_equity::PoolStocks(stocks, pool), pool);
    benchmark::DoNotOptimize(model->GetRowCount());
    // Alternating 1, 2, 1 makes each iteration build a different pool from the one before.
    pool = pool == 1 ? 2 : 1;
  }
}
BENCHMARK(BM_SwitchPool)->Unit(benchmark::kMillisecond);
