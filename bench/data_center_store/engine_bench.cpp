// The store engine's guard on the hot paths: GetCurrStockData of a 6,000-code market alone,
// while a writer thread merges pushed items as fast as it can (goal for the copy: under
// 0.5 us) and, as the control, beside a writer that only builds the frames; each as the whole
// quote and as the numbers a caller reading a few fields takes (no texts, no money-flow
// periods), printed
// side by side at the end; and a list builder over the whole market.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "data_center/store/ptdb_engine.h"

namespace {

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
  // One price-only frame over every code, as the decoder hands it over.
  std::vector<data_center::structs::StockHqItem> Frame(int round) const {
    std::vector<data_center::structs::StockHqItem> frame(codes.size());
    for (size_t k = 0; k < codes.size(); ++k) {
      frame[k].shtMarket = 1;
      frame[k].sCode = codes[k];
      frame[k].price.dNowPrice = 10 + round % 50;
      frame[k].price.dPreClose = 10;
    }
    return frame;
  }
  // The frame through the real merge.
  void Merge(int round) {
    engine.UpdateType2StockSimple(Frame(round), data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 1});
  }
  CPTDBEngine engine;
  std::vector<std::string> codes;
};

EngineFixture& Shared() {
  static EngineFixture* fixture = new EngineFixture();
  return *fixture;
}

// One quote out of the store: the whole record, or its numbers without the money-flow periods.
bool Copy(EngineFixture& f, size_t i, bool few_fields, data_center::structs::HStockHq& hq) {
  const std::string& code = f.codes[i % f.codes.size()];
  return few_fields ? f.engine.GetCurrStockNumbers(1, code, hq, data_center::FlowPeriods())
                    : f.engine.GetCurrStockData(1, code, hq);
}

void EngineGetCurrStockData(benchmark::State& state, bool few_fields) {
  EngineFixture& f = Shared();
  data_center::structs::HStockHq hq;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Copy(f, i++, few_fields, hq));
}
void BM_EngineGetCurrStockData(benchmark::State& state) { EngineGetCurrStockData(state, false); }
void BM_EngineGetCurrStockDataFewFields(benchmark::State& state) { EngineGetCurrStockData(state, true); }
BENCHMARK(BM_EngineGetCurrStockData);
BENCHMARK(BM_EngineGetCurrStockDataFewFields);

// The fields a price cell reads, named: what a caller of a few numbers takes instead of a copy.
void BM_EngineGetCurrStockFields(benchmark::State& state) {
  EngineFixture& f = Shared();
  using data_center::QuoteField;
  const data_center::QuoteFieldSet fields{QuoteField::kNowPrice,      QuoteField::kChange, QuoteField::kChangePercent,
                                          QuoteField::kVolume,        QuoteField::kOpen,   QuoteField::kTradeStatus};
  data_center::structs::HStockHq hq;
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(f.engine.GetCurrStockFields(1, f.codes[i++ % f.codes.size()], fields, hq));
}
BENCHMARK(BM_EngineGetCurrStockFields);

// Copies quotes while a second thread runs |pass| (given the round) over and over; the
// writer's pass count shows that it really ran beside the copies.
template <class Pass>
void CopyBesideWriter(benchmark::State& state, EngineFixture& f, bool few_fields, Pass pass) {
  std::atomic<bool> stop{false};
  std::atomic<int64_t> passes{0};
  std::thread writer([&] {
    for (int round = 0; !stop.load(std::memory_order_relaxed); ++round) {
      pass(round);
      ++passes;
    }
  });
  data_center::structs::HStockHq hq;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Copy(f, i++, few_fields, hq));
  stop = true;
  writer.join();
  state.counters["writer_passes"] = static_cast<double>(passes.load());
}

// The writer merges whole frames: shared holds of the guard, each quote rewritten in place
// through its sequence lock, so the copy waits for no merge.
void EngineGetCurrStockDataWhileMerging(benchmark::State& state, bool few_fields) {
  EngineFixture& f = Shared();
  CopyBesideWriter(state, f, few_fields, [&](int round) { f.Merge(round); });
}
void BM_EngineGetCurrStockDataWhileMerging(benchmark::State& state) {
  EngineGetCurrStockDataWhileMerging(state, false);
}
void BM_EngineGetCurrStockDataFewFieldsWhileMerging(benchmark::State& state) {
  EngineGetCurrStockDataWhileMerging(state, true);
}
BENCHMARK(BM_EngineGetCurrStockDataWhileMerging)->UseRealTime();
BENCHMARK(BM_EngineGetCurrStockDataFewFieldsWhileMerging)->UseRealTime();

// The control of the one above: a writer that builds the same frames and never takes the
// guard. What the copy loses beside it is the machine's and the allocator's share, not the
// guard's.
void BM_EngineGetCurrStockDataBesideFrameBuilding(benchmark::State& state) {
  EngineFixture& f = Shared();
  CopyBesideWriter(state, f, false, [&](int round) { benchmark::DoNotOptimize(f.Frame(round)); });
}
BENCHMARK(BM_EngineGetCurrStockDataBesideFrameBuilding)->UseRealTime();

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
