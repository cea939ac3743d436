// The pushed-quote merges over 6,000-item frames, in items merged per second: a full-market
// refresh (every group; goal: at least 4 M/s) and a single-stock push with its copies (goal: at
// least 2 M/s). Each is printed at the end beside an anchor that does in the same run what the
// merge cannot do without, so that the ratio holds when the machine is loaded: for the copies,
// copy-constructing the same 6,000 stored quotes into a reserved list; for the refresh, copying
// the bytes of the same 6,000 quotes into a reserved buffer. Each merge runs twice: over one
// frame again and again, which after the first pass changes no stored number, and over two
// frames in turn whose prices and volumes differ, so that every pass rewrites every quote.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"
#include "data_center/store/ptdb_engine.h"

namespace {

using data_center::structs::HStockHq;
using data_center::structs::StockHqItem;

constexpr int kFrameItems = 6000;

// |tick| moves every price and volume, so that frames of two ticks differ in every quote.
std::vector<StockHqItem> Frame(int tick = 0) {
  std::vector<StockHqItem> frame(kFrameItems);
  for (int i = 0; i < kFrameItems; ++i) {
    char code[8];
    std::snprintf(code, sizeof(code), "%06d", 600000 + i);
    StockHqItem& item = frame[static_cast<size_t>(i)];
    item.shtMarket = 1;
    item.sCode = code;
    item.price.dNowPrice = 10 + i % 7 + 0.01 * tick;
    item.price.dHigh = item.price.dNowPrice + 0.5;
    item.price.dLow = 9.5;
    item.price.lVolume = 1000 * (i % 13) + tick;
    item.price.dAmount = static_cast<double>(item.price.lVolume) * item.price.dNowPrice;
    item.price.dPreClose = 10;
    item.extra.dExtValue[2] = 5;
    item.valuation.iLotSize = 100;
    item.stat.shtMarket = 1;
    item.stat.sCode = code;
  }
  return frame;
}

void MergeFullMarketFrames(benchmark::State& state, int ticks) {
  data_center::CPTDBEngine engine;
  const std::vector<StockHqItem> frames[] = {Frame(0), Frame(1)};
  const data_center::QuoteMergeInfo info{"type2StockSimple", 100, 0, 2};
  engine.UpdateType2StockSimple(frames[0], info);  // every code has its stored quote from here on
  size_t pass = 0;
  for (auto _ : state) engine.UpdateType2StockSimple(frames[pass++ % ticks], info);
  state.SetItemsProcessed(state.iterations() * kFrameItems);
}
void BM_MergeFullMarketFrame(benchmark::State& state) { MergeFullMarketFrames(state, 1); }
BENCHMARK(BM_MergeFullMarketFrame)->Unit(benchmark::kMicrosecond);
void BM_MergeFullMarketFrameChanging(benchmark::State& state) { MergeFullMarketFrames(state, 2); }
BENCHMARK(BM_MergeFullMarketFrameChanging)->Unit(benchmark::kMicrosecond);

void MergeStockHqFramesWithCopies(benchmark::State& state, int ticks) {
  data_center::CPTDBEngine engine;
  const std::vector<StockHqItem> frames[] = {Frame(0), Frame(1)};
  const data_center::QuoteMergeInfo info{"stockHq", 100, 15, 0};
  std::vector<HStockHq> merged;
  merged.reserve(kFrameItems);
  engine.UpdateStockHq(frames[0], info, merged);
  size_t pass = 0;
  for (auto _ : state) {
    merged.clear();
    engine.UpdateStockHq(frames[pass++ % ticks], info, merged);
    benchmark::DoNotOptimize(merged.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrameItems);
}
void BM_MergeStockHqFrameWithCopies(benchmark::State& state) { MergeStockHqFramesWithCopies(state, 1); }
BENCHMARK(BM_MergeStockHqFrameWithCopies)->Unit(benchmark::kMicrosecond);
void BM_MergeStockHqFrameWithCopiesChanging(benchmark::State& state) { MergeStockHqFramesWithCopies(state, 2); }
BENCHMARK(BM_MergeStockHqFrameWithCopiesChanging)->Unit(benchmark::kMicrosecond);

// The stored quotes of the frame's codes after a single-stock push: the quotes both merges
// rewrite and the copies hand back, order books included.
std::vector<HStockHq> StoredQuotes() {
  data_center::CPTDBEngine engine;
  const std::vector<StockHqItem> frame = Frame();
  std::vector<HStockHq> merged;
  engine.UpdateStockHq(frame, data_center::QuoteMergeInfo{"stockHq", 100, 15, 0}, merged);
  return merged;
}

void BM_AnchorCopyQuotesIntoList(benchmark::State& state) {
  const std::vector<HStockHq> stored = StoredQuotes();
  std::vector<HStockHq> copies;
  copies.reserve(stored.size());
  for (auto _ : state) {
    copies.clear();
    for (const HStockHq& hq : stored) copies.emplace_back(hq);
    benchmark::DoNotOptimize(copies.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrameItems);
}
BENCHMARK(BM_AnchorCopyQuotesIntoList)->Unit(benchmark::kMicrosecond);

void BM_AnchorCopyQuoteBytes(benchmark::State& state) {
  const std::vector<HStockHq> stored = StoredQuotes();
  std::vector<char> bytes(stored.size() * sizeof(HStockHq));
  for (auto _ : state) {
    char* to = bytes.data();
    for (const HStockHq& hq : stored) {
      std::memcpy(to, static_cast<const void*>(&hq), sizeof(HStockHq));
      to += sizeof(HStockHq);
    }
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrameItems);
}
BENCHMARK(BM_AnchorCopyQuoteBytes)->Unit(benchmark::kMicrosecond);

// The medians, then each merge's speed beside its anchor's.
class MergeReporter : public qrvl_bench::MedianReporter {
 public:
  MergeReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const struct {
      const char* merge;
      const char* anchor;
      double goal;  // items per second
    } pairs[] = {{"BM_MergeStockHqFrameWithCopies", "BM_AnchorCopyQuotesIntoList", 2e6},
                 {"BM_MergeStockHqFrameWithCopiesChanging", "BM_AnchorCopyQuotesIntoList", 2e6},
                 {"BM_MergeFullMarketFrame", "BM_AnchorCopyQuoteBytes", 4e6},
                 {"BM_MergeFullMarketFrameChanging", "BM_AnchorCopyQuoteBytes", 4e6}};
    double loadavg[1] = {0};
    getloadavg(loadavg, 1);
    // The store's lookups beside a text-keyed map of the same codes (store_bench.cpp).
    for (const char* what : {"CodeInfo", "Quote"}) {
      const std::string store = std::string("BM_Store") + (what[0] == 'C' ? "GetStockUpInfo" : "GetCurrStockData");
      const std::string map = std::string("BM_StringMap") + what;
      if (HavePair(store, map) && Time(store) > 0)
        std::printf("%s: %.2fx the speed of %s\n", store.c_str(), Time(map) / Time(store), map.c_str());
    }
    // The store's quote by text code, whole and in the two forms of a caller of a few numbers.
    if (Has("BM_StoreGetCurrStockData") && Unit("BM_StoreGetCurrStockData") == "ns") {
      std::printf("BM_StoreGetCurrStockData: %.0f ns whole quote (goal < 500 ns)", Time("BM_StoreGetCurrStockData"));
      for (const char* form : {"BM_StoreGetCurrStockNumbers", "BM_StoreGetCurrStockFields"})
        if (Has(form) && Unit(form) == "ns") std::printf(", %s %.0f ns", form, Time(form));
      std::printf("; %d runs, load average %.2f\n", Runs("BM_StoreGetCurrStockData"), loadavg[0]);
    }
    // The whole quote beside the few-fields form (engine_bench.cpp), alone and beside a merging
    // writer.
    for (const char* beside : {"", "WhileMerging/real_time"}) {
      const std::string whole = std::string("BM_EngineGetCurrStockData") + beside;
      const std::string few = std::string("BM_EngineGetCurrStockDataFewFields") + beside;
      if (HavePair(whole, few) && Unit(whole) == "ns" && Unit(few) == "ns" && Time(few) > 0)
        std::printf("%s: %.0f ns whole quote, %.0f ns its numbers without money-flow periods (goal < 500 ns): %.2fx less; "
                    "%d runs, load average %.2f\n",
                    whole.c_str(), Time(whole), Time(few), Time(whole) / Time(few), Runs(few), loadavg[0]);
    }
    const std::string named = "BM_EngineGetCurrStockFields";
    if (HavePair("BM_EngineGetCurrStockData", named) && Unit(named) == "ns" && Time(named) > 0)
      std::printf("%s: %.0f ns six named fields (goal < 500 ns), %.2fx less than the whole quote; %d runs, "
                  "load average %.2f\n",
                  named.c_str(), Time(named), Time("BM_EngineGetCurrStockData") / Time(named), Runs(named), loadavg[0]);
    for (const auto& p : pairs) {
      if (!HavePair(p.merge, p.anchor) || Unit(p.merge) != "us" || Unit(p.anchor) != "us") continue;
      const double merge_rate = kFrameItems / (Time(p.merge) * 1e-6);
      const double anchor_rate = kFrameItems / (Time(p.anchor) * 1e-6);
      std::printf("%s: %.2f M items/s (goal >= %.0f M/s); anchor %s %.2f M items/s; %.2fx the anchor's speed; "
                  "%d runs, load average %.2f\n",
                  p.merge, merge_rate / 1e6, p.goal / 1e6, p.anchor, anchor_rate / 1e6, merge_rate / anchor_rate,
                  Runs(p.merge), loadavg[0]);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  MergeReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
