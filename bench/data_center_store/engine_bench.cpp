// The store engine's guard on the hot paths: GetCurrStockData of a 6,000-code market alone and
// while a writer thread merges pushed items as fast as it can (goal for the copy: under
// 0.5 us), and a list builder over the whole market.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "data_center/store/ptdb_engine.h"

namespace {

using data_center::CMarket;
using data_center::CPTDBEngine;
using data_center::MarketCodeInfo;

constexpr int kCodes = 6000;

struct EngineFixture {
  EngineFixture() {
    std::vector<MarketCodeInfo> table;
    for (int i = 0; i < kCodes; ++i) {
      char code[8];
      std::snprintf(code, sizeof(code), "%06d", 600000 + i);
      codes.push_back(code);
      MarketCodeInfo entry;
      entry.sCode = code;
      entry.sName = "NAME" + std::to_string(i);
      entry.shtType = i % 10 == 0 ? 1 : 2;
      table.push_back(entry);
    }
    engine.UpdateMarketCodes(1, 1, "", table);
    Merge(1);
  }
  // One pass over every code, the guard held alone for the pass.
  void Merge(int round) {
    data_center::QuoteMergeInfo info;
    info.iQuoteType = 100;
    data_center::structs::StockHqItem item;
    item.shtMarket = 1;
    engine.WithMarketExclusive(1, [&](CMarket& market) {
      for (const std::string& code : codes) {
        item.sCode = code;
        item.price.dNowPrice = 10 + round % 50;
        item.price.dPreClose = 10;
        CMarket::MergePriceGroup(item, info, *market.GetStockHq(code));
      }
    });
  }
  CPTDBEngine engine;
  std::vector<std::string> codes;
};

EngineFixture& Shared() {
  static EngineFixture* fixture = new EngineFixture();
  return *fixture;
}

void BM_EngineGetCurrStockData(benchmark::State& state) {
  EngineFixture& f = Shared();
  data_center::structs::HStockHq hq;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.engine.GetCurrStockData(1, f.codes[i++ % f.codes.size()], hq));
  }
}
BENCHMARK(BM_EngineGetCurrStockData);

void BM_EngineGetCurrStockDataWhileMerging(benchmark::State& state) {
  EngineFixture& f = Shared();
  std::atomic<bool> stop{false};
  std::atomic<int64_t> passes{0};
  // The writer merges one item per guard hold, the finest grain a merge may take.
  std::thread writer([&] {
    data_center::QuoteMergeInfo info;
    data_center::structs::StockHqItem item;
    item.shtMarket = 1;
    for (int round = 0; !stop.load(std::memory_order_relaxed); ++round) {
      for (size_t k = 0; k < f.codes.size() && !stop.load(std::memory_order_relaxed); ++k) {
        item.sCode = f.codes[k];
        item.price.dNowPrice = 10 + round % 50;
        item.price.dPreClose = 10;
        f.engine.WithMarketExclusive(1, [&](CMarket& market) {
          CMarket::MergePriceGroup(item, info, *market.GetStockHq(item.sCode));
        });
      }
      ++passes;
    }
  });
  data_center::structs::HStockHq hq;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.engine.GetCurrStockData(1, f.codes[i++ % f.codes.size()], hq));
  }
  stop = true;
  writer.join();
  state.counters["writer_passes"] = static_cast<double>(passes.load());
}
BENCHMARK(BM_EngineGetCurrStockDataWhileMerging)->UseRealTime();

void BM_EngineMarketStocksList(benchmark::State& state) {
  EngineFixture& f = Shared();
  std::vector<data_center::StkNameInfo> rows;
  for (auto _ : state) {
    rows.clear();
    f.engine.GetMarketStocks({1}, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_EngineMarketStocksList)->Unit(benchmark::kMicrosecond);

void BM_EngineStockListByType(benchmark::State& state) {
  EngineFixture& f = Shared();
  std::vector<data_center::StkNameInfo> rows;
  for (auto _ : state) {
    rows.clear();
    f.engine.GetStockUpInfoByType({1}, {2, 1}, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_EngineStockListByType)->Unit(benchmark::kMicrosecond);

}  // namespace
