// The sector-rotation page's live recompute: 1,000 codes read from the store after a quote
// answer, under 1 ms. Anchor in the same run: building an ordered map of the same 1,000
// (code, change) pairs, the ratio printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/median_reporter.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/rotation/kawei_live_values.h"

namespace {

namespace structs = data_center::structs;

constexpr int kCodes = 1000;

std::vector<structs::StkInfo> Codes() {
  std::vector<structs::StkInfo> codes;
  char code[8];
  for (int i = 0; i < kCodes; ++i) {
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    codes.push_back({1, code});
  }
  return codes;
}

void Fill(data_center::CPTDBEngine& store, const std::vector<structs::StkInfo>& codes) {
  std::vector<structs::StockHqItem> frame(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    structs::StockHqItem& item = frame[i];
    item.shtMarket = codes[i].market;
    item.sCode = codes[i].code;
    item.price.dNowPrice = 10 + static_cast<double>(i % 7) / 10;
    item.price.dPreClose = 10;
    item.stat.shtMarket = codes[i].market;
    item.stat.sCode = codes[i].code;
  }
  store.UpdateType2StockSimple(frame, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
}

void BM_KaWeiLiveRecompute(benchmark::State& state) {
  data_center::CPTDBEngine store;
  const std::vector<structs::StkInfo> codes = Codes();
  Fill(store, codes);
  for (auto _ : state) {
    std::vector<KaWeiValueItem> values = KaWeiLiveValues(codes, store);
    if (values.size() != codes.size()) state.SkipWithError("values lost");
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_KaWeiLiveRecompute)->Unit(benchmark::kMillisecond);

void BM_OrderedMapAnchor(benchmark::State& state) {
  const std::vector<structs::StkInfo> codes = Codes();
  for (auto _ : state) {
    std::map<std::pair<int16_t, std::string>, double> map;
    for (size_t i = 0; i < codes.size(); ++i) map.emplace(std::make_pair(codes[i].market, codes[i].code), i % 7 * 0.1);
    if (map.size() != codes.size()) state.SkipWithError("pairs lost");
    benchmark::DoNotOptimize(map);
  }
}
BENCHMARK(BM_OrderedMapAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (Has("BM_MoneyFlowStockPush")) {
      std::printf("money-flow push into a 500-stock sector, 20 rows: %.3f ms CPU (goal under 3 ms)\n",
                  Time("BM_MoneyFlowStockPush"));
      if (HavePair("BM_MoneyFlowStockPush", "BM_MoneyFlowSortAnchor")) {
        std::printf("  plain sort of the same 500 values %.3f ms, ratio %.2fx\n", Time("BM_MoneyFlowSortAnchor"),
                    Time("BM_MoneyFlowStockPush") / Time("BM_MoneyFlowSortAnchor"));
      }
    }
    if (Has("BM_MoneyFlowRegroupBigOrders")) {
      std::printf("money-flow big orders, 50 pushed onto 100,000: %.3f ms CPU (goal under 5 ms)\n",
                  Time("BM_MoneyFlowRegroupBigOrders"));
    }
    if (!Has("BM_KaWeiLiveRecompute")) return;
    std::printf("sector-rotation live recompute, 1,000 codes: %.3f ms CPU (goal under 1 ms)\n",
                Time("BM_KaWeiLiveRecompute"));
    if (HavePair("BM_KaWeiLiveRecompute", "BM_OrderedMapAnchor")) {
      std::printf("  ordered-map build of the same pairs %.3f ms, ratio %.2fx\n", Time("BM_OrderedMapAnchor"),
                  Time("BM_KaWeiLiveRecompute") / Time("BM_OrderedMapAnchor"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
