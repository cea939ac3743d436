// The sentiment page's answer to one get_data call for 100 sectors with 50 member stocks each,
// read from a store that holds all their quotes, written as JSON and Base64: under 3 ms. Anchor
// in the same run: reading the call's text alone.
#include <benchmark/benchmark.h>
#include <json/value.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_fields.h"
#include "panels/market/tools/sector/sentiment_answer.h"
#include "web/page_json.h"

namespace {

// Times a full answer to a page call against the mere parsing of the same text. Items fills a
// store with quotes, and Call writes a request whose ids name exactly those quotes, so the two
// must agree on first codes and counts. The answer reaches the store only through the callbacks in
// SentimentReads. The reporter then sets the two medians side by side.
constexpr int kSectors = 100;
constexpr int kStocks = 50;

std::vector<data_center::structs::StockHqItem> Items(int16_t market, int first, int count) {
  std::vector<data_center::structs::StockHqItem> items(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char code[8];
    std::snprintf(code, sizeof(code), "%06d", first + i);
    auto& item = items[static_cast<size_t>(i)];
    item.shtMarket = market;
    item.sCode = code;
    // Prices run from 10 to 16 against a previous close of 10, so items with i % 7 = 0 are
    // unchanged and the others have risen.
    item.price.dNowPrice = 10 + i % 7;
    item.price.dPreClose = 10;
    item.price.lVolume = 1000;
    item.stat.shtMarket = market;
    item.stat.sCode = code;
  }
  return items;
}

std::string Call() {
  std::string blocks;
  for (int s = 0; s < kSectors; ++s) {
    std::string stocks;
    // An id is the market times 100,000,000 plus the code: market 1 and code 600000 give
    // 100600000. The last one, s = 99 and k = 49, is 100604999, which matches the last of the
    // 5,000 stored stocks.
    for (int k = 0; k < kStocks; ++k) stocks += (k ? "," : "") + std::to_string(100600000 + s * kStocks + k);
    blocks += (s ? "," : "") + std::string("{\"blockId\":") + std::to_string(800880001 + s) + ",\"stock\":[" + stocks +
              "]}";
  }
  return R"({"type":"get_data","data":{"callback":"onSentiment","reqid":"1","block":[)" + blocks + "]}}";
}

void BM_SentimentAnswer(benchmark::State& state) {
  data_center::CPTDBEngine engine;
  const data_center::QuoteMergeInfo info{"type2StockSimple", 100, 0, 2};
  engine.UpdateType2StockSimple(Items(8, 880001, kSectors), info);
  engine.UpdateType2StockSimple(Items(1, 600000, kSectors * kStocks), info);
  sector_tools::SentimentReads reads;
  // The callbacks hold the engine by reference, so it is declared before them and outlives them.
  reads.quote = [&engine](int16_t market, const std::string& code, data_center::structs::HStockHq* quote) {
    return engine.GetCurrStockData(market, code, *quote);
  };
  reads.stock_quotes = [&engine](const std::vector<data_center::StkNameInfo>& stocks,
                        const std::function<void(size_t, const data_center::structs::HStockHq*)>& each) {
    engine.GetCurrStocksFields(stocks, sector_tools::SentimentStockFields(), each);
  };
  // The count is the size of a list filled afresh on each call, so filling it is part of the cost
  // whenever the answer asks for a count.
  reads.member_count = [&engine](const std::string& code) {
    std::vector<data_center::StkNameInfo> members;
    engine.GetBlockStockInfos(code, members);
    return static_cast<int32_t>(members.size());
  };
  const std::string call = Call();
  const sector_tools::SentimentLimits limits;
  for (auto _ : state) {
    sector_tools::SentimentOutcome out = sector_tools::SentimentAnswer(call, reads, limits);
    // Without this check, a call that was turned down early would pass for a very fast answer.
    if (out.result != sector_tools::SentimentResult::kAnswered) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(out.script.data());
  }
}
BENCHMARK(BM_SentimentAnswer)->Unit(benchmark::kMicrosecond);

// Anchor: reading the call's text alone, the floor of any answer to it.
void BM_ParseCallAnchor(benchmark::State& state) {
  const std::string call = Call();
  for (auto _ : state) {
    Json::Value root;
    if (!web_json::ParsePageJson(call, &root)) state.SkipWithError("the call does not parse");
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_ParseCallAnchor)->Unit(benchmark::kMicrosecond);

class GoalReporter : public qrvl_bench::MedianReporter {
 public:
  GoalReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    // A run filtered to other benchmarks has no such time, so nothing more is printed.
    if (!Has("BM_SentimentAnswer")) return;
    // Time is in the unit the benchmark was registered with, so the "us" here depends on
    // kMicrosecond above. The goal is only printed; missing it does not change the exit code here.
    std::printf("sentiment answer for %d sectors of %d stocks: %.2f us CPU (goal under 3000 us)\n", kSectors, kStocks,
                Time("BM_SentimentAnswer"));
    if (HavePair("BM_SentimentAnswer", "BM_ParseCallAnchor"))
      std::printf("  reading the call alone %.2f us, ratio %.2fx\n", Time("BM_ParseCallAnchor"),
                  Time("BM_SentimentAnswer") / Time("BM_ParseCallAnchor"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  GoalReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
