// The pushed-quote merges over 6,000-item frames, in items merged per second (goal: at least
// 2 M/s): a full-market refresh (every group) and a single-stock push with its copies.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"

namespace {

using data_center::structs::HStockHq;
using data_center::structs::StockHqItem;

constexpr int kFrameItems = 6000;

std::vector<StockHqItem> Frame() {
  std::vector<StockHqItem> frame(kFrameItems);
  for (int i = 0; i < kFrameItems; ++i) {
    char code[8];
    std::snprintf(code, sizeof(code), "%06d", 600000 + i);
    StockHqItem& item = frame[static_cast<size_t>(i)];
    item.shtMarket = 1;
    item.sCode = code;
    item.price.dNowPrice = 10 + i % 7;
    item.price.dPreClose = 10;
    item.extra.dExtValue[2] = 5;
    item.valuation.iLotSize = 100;
    item.stat.shtMarket = 1;
    item.stat.sCode = code;
  }
  return frame;
}

void BM_MergeFullMarketFrame(benchmark::State& state) {
  data_center::CPTDBEngine engine;
  const std::vector<StockHqItem> frame = Frame();
  const data_center::QuoteMergeInfo info{"type2StockSimple", 100, 0, 2};
  engine.UpdateType2StockSimple(frame, info);  // every code has its stored quote from here on
  for (auto _ : state) engine.UpdateType2StockSimple(frame, info);
  state.SetItemsProcessed(state.iterations() * kFrameItems);
}
BENCHMARK(BM_MergeFullMarketFrame)->Unit(benchmark::kMicrosecond);

void BM_MergeStockHqFrameWithCopies(benchmark::State& state) {
  data_center::CPTDBEngine engine;
  const std::vector<StockHqItem> frame = Frame();
  const data_center::QuoteMergeInfo info{"stockHq", 100, 15, 0};
  std::vector<HStockHq> merged;
  merged.reserve(kFrameItems);
  engine.UpdateStockHq(frame, info, merged);
  for (auto _ : state) {
    merged.clear();
    engine.UpdateStockHq(frame, info, merged);
    benchmark::DoNotOptimize(merged.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrameItems);
}
BENCHMARK(BM_MergeStockHqFrameWithCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
