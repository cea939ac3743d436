// The three-star page over a day's list of 5,000 stocks in the market data store:
//   - all six filters (the three money-flow windows, both boards, listing age), goal under
//     2 ms; anchor in the same run: 5,000 GetCurrStockData copies in a plain loop;
//   - a quote answer's refresh with the money-flow filters on: the filters, the model's
//     UpdateRows and the grid's repaint with real fonts, goal under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/grid_host.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/picking/threestar/three_star_filters.h"
#include "platform/gdi.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid_models/tool_pages/three_star_model.h"

namespace {

using data_center::structs::StkInfo;

constexpr int kStocks = 5000;
constexpr int kToday = 20261217;
constexpr int kWidth = 1600;
constexpr int kHeight = 600;

std::string Code(int base, int i) { return std::to_string(1000000 + base + i).substr(1); }

// 2,500 stocks of each exchange: a sixth with a negative day, some STAR and ChiNext, some
// listed this year; every one with a quote, a code-table entry and a finance record.
const std::vector<StkInfo>& SeededList() {
  static const std::vector<StkInfo> list = [] {
    data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
    std::vector<StkInfo> stocks;
    for (int16_t market : {int16_t{1}, int16_t{0}}) {
      std::vector<data_center::structs::MarketCodeInfo> codes;
      std::vector<data_center::structs::StockHqItem> items;
      std::vector<data_center::CWDataItem> finance;
      for (int i = 0; i < kStocks / 2; ++i) {
        const std::string code = market == 1 ? Code(i % 7 == 0 ? 688000 : 600000, i) : Code(i % 7 == 0 ? 300000 : 0, i);
        data_center::structs::MarketCodeInfo info;
        info.sCode = code;
        info.sName = "S" + code;
        info.cDecimals = 2;
        info.shtType = static_cast<int16_t>(i % 7 == 0 ? (market == 1 ? 4 : 10) : (market == 1 ? 2 : 7));
        codes.push_back(info);
        data_center::structs::StockHqItem item;
        item.shtKind = 3;
        item.shtMarket = market;
        item.sCode = code;
        item.price.dNowPrice = item.price.dHigh = item.price.dLow = 10 + i % 50;
        item.price.dPreClose = item.price.dOpen = 10;
        item.price.lVolume = 1000;
        item.price.dAmount = 1e8;
        item.mflow.dFlow[9] = i % 6 == 0 ? -1e6 : 2e6;
        items.push_back(item);
        data_center::CWDataItem cw;
        cw.shtMarket = market;
        cw.sCode = code;
        cw.iListDate = i % 11 == 0 ? 20260601 : 20100104;
        finance.push_back(cw);
        stocks.push_back({market, code});
      }
      store->UpdateMarketCodes(market, 1, "", codes);
      // Kind 2 brings the whole quote with today's flow, kinds 4 and 5 the 3- and 5-day windows.
      for (int32_t kind : {2, 4, 5}) store->UpdateType2StockSimple(items, {"type2StockSimple", 0, 0, kind});
      store->UpdateCWInfo(market, finance);
    }
    return stocks;
  }();
  return list;
}

three_star::StockFilters AllSix() {
  three_star::StockFilters f;
  f.one_day = f.three_days = f.five_days = f.hide_star = f.hide_chinext = f.hide_new = true;
  return f;
}

void BM_AllSixFilters5000(benchmark::State& state) {
  const std::vector<StkInfo>& list = SeededList();
  const three_star::StockLookups lookups = three_star::StoreLookups();
  size_t kept = 0;
  for (auto _ : state) {
    const std::vector<StkInfo> filtered = three_star::FilterStocks(list, AllSix(), kToday, lookups);
    kept = filtered.size();
    benchmark::DoNotOptimize(filtered.data());
  }
  // A list the filters emptied (or left whole) would measure the wrong walk.
  if (kept == 0 || kept == list.size()) state.SkipWithError("the seeded store does not give the filters work");
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_AllSixFilters5000)->Unit(benchmark::kMicrosecond);

void BM_QuoteCopyAnchor(benchmark::State& state) {
  const std::vector<StkInfo>& list = SeededList();
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (auto _ : state) {
    data_center::structs::HStockHq quote;
    int found = 0;
    for (const StkInfo& s : list) found += store->GetCurrStockData(s.market, s.code, quote);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_QuoteCopyAnchor)->Unit(benchmark::kMicrosecond);

class GridScene {
 public:
  GridScene() {
    if (!host_.grid()) return;
    model_ = new GridModelStockThreeStart;
    model_->SetData(SeededList());
    host_.grid()->SetDataModel(model_, 1);
    model_->RefreshData();
    host_.Paint();
  }
  bool Ready() const { return model_ != nullptr; }
  // What the page does on a quote answer with a money-flow filter on.
  void Refresh(const three_star::StockLookups& lookups) {
    three_star::StockFilters f;
    f.one_day = f.five_days = true;
    model_->UpdateRows(three_star::FilterStocks(SeededList(), f, kToday, lookups));
    model_->FireDataChanged(0, 0);
    host_.Paint();
  }

 private:
  // Before the window: its manager and the grid are made on the UI loop.
  qrvl_bench::PageLoops loops_;
  qrvl_bench::GridHost host_{L"qrvl_three_star_bench_host", kWidth, kHeight};
  GridModelStockThreeStart* model_ = nullptr;  // the grid's
};

GridScene& Scene() {
  static GridScene* scene = new GridScene;  // lives to the process end with its window
  return *scene;
}

void BM_QuoteAnswerRefresh(benchmark::State& state) {
  GridScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError("the grid did not build");
    return;
  }
  const three_star::StockLookups lookups = three_star::StoreLookups();
  for (auto _ : state) scene.Refresh(lookups);
}
BENCHMARK(BM_QuoteAnswerRefresh)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (Has("BM_AllSixFilters5000")) {
      std::printf("all six filters over %d stocks: %.3f ms CPU (goal under 2 ms)\n", kStocks,
                  Time("BM_AllSixFilters5000") / 1000.0);
      if (HavePair("BM_AllSixFilters5000", "BM_QuoteCopyAnchor"))
        std::printf("  %d GetCurrStockData copies %.3f ms, ratio %.2fx\n", kStocks, Time("BM_QuoteCopyAnchor") / 1000.0,
                    Time("BM_AllSixFilters5000") / Time("BM_QuoteCopyAnchor"));
    }
    if (Has("BM_QuoteAnswerRefresh"))
      std::printf("a quote answer's refresh (filters, UpdateRows, repaint): %.3f ms CPU (goal under 5 ms)\n",
                  Time("BM_QuoteAnswerRefresh"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
