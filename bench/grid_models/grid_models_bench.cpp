// A full-market model of 5,000 securities after one full-market answer merged by the store:
// refresh, re-sort by a numeric column and rebuild the cells of the 30 visible rows, as the
// grid does on every answer. Goal: under 2 ms (release). Anchors in the same run, printed as
// ratios at the end: a plain loop sorting the same 5,000 values and formatting the same cells
// with swprintf, and the 40 x 30 grid repaint of bench/gdi.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/common/grid_scene.h"
#include "bench/common/median_reporter.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace {

constexpr int kSecurities = 5000;
constexpr int kVisibleRows = 30;
const std::vector<int> kColumnIds = {0, 1, 2, 3, 4, 5, 6, 16, 18, 20};

std::string CodeOf(int i) {
  char code[8];
  std::snprintf(code, sizeof(code), "%06d", 600000 + i);
  return code;
}

double PriceOf(int i, int tick) { return 5.0 + (i * 7919 % 5000) * 0.01 + tick * 0.01; }

// The store holds 5,000 Shanghai securities with a merged full-market quote.
void FillStore(int tick) {
  static bool codes_loaded = false;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  if (!codes_loaded) {
    std::vector<data_center::MarketCodeInfo> codes(kSecurities);
    for (int i = 0; i < kSecurities; ++i) {
      codes[i].sCode = CodeOf(i);
      codes[i].sName = "NAME" + std::to_string(i);
      codes[i].cDecimals = 2;
      codes[i].shtType = 2;
    }
    store->UpdateMarketCodes(1, 1, "", codes);
    codes_loaded = true;
  }
  std::vector<data_center::structs::StockHqItem> items(kSecurities);
  for (int i = 0; i < kSecurities; ++i) {
    auto& item = items[i];
    item.shtKind = 3;
    item.shtMarket = 1;
    item.sCode = CodeOf(i);
    item.price.dPreClose = 10;
    item.price.dNowPrice = PriceOf(i, tick);
    item.price.dOpen = item.price.dHigh = item.price.dLow = 10;
    item.price.lVolume = 1000 + i;
    item.price.dAmount = 1e6 + i;
    item.depth.dTurnoverRate = 1.5;
    item.price.dPeRatio = 12;
  }
  store->UpdateType2StockSimple(items, {"type2StockSimple", 100, 0, 2});
}

class FullMarketModel : public GridModelHQBase {
 public:
  FullMarketModel() {
    for (int i = 0; i < kSecurities; ++i) m_vecRows.push_back({1, CodeOf(i), "NAME" + std::to_string(i), 0});
    for (int id : kColumnIds) m_vecColumns.push_back(CopyGridColumn(id, L""));
  }
};

void BM_ModelRefreshSortAndVisibleCells(benchmark::State& state) {
  FillStore(0);
  FullMarketModel model;
  int current = 0;
  std::vector<int> selection;
  bool ascending = false;
  for (auto _ : state) {
    model.RefreshData();
    model.Sort(2, ascending = !ascending, current, selection);  // by change ratio
    for (int row = 0; row < kVisibleRows; ++row) {
      for (int col = 0; col < static_cast<int>(kColumnIds.size()); ++col) {
        std::wstring text;
        COLORREF color = 0, background = 0;
        UINT format = 0;
        bool rich = false;
        model.GetCellData(row, col, false, text, color, background, format, rich);
        benchmark::DoNotOptimize(text.data());
      }
    }
  }
}
BENCHMARK(BM_ModelRefreshSortAndVisibleCells)->Unit(benchmark::kMillisecond);

// What the sort cannot avoid: one copy of each security's quote out of the store.
void BM_StoreCopies(benchmark::State& state) {
  FillStore(0);
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  std::vector<std::string> codes;
  for (int i = 0; i < kSecurities; ++i) codes.push_back(CodeOf(i));
  data_center::structs::HStockHq quote;
  for (auto _ : state) {
    for (const std::string& code : codes) store->GetCurrStockData(1, code, quote);
    benchmark::DoNotOptimize(quote.dNowPrice);
  }
}
BENCHMARK(BM_StoreCopies)->Unit(benchmark::kMillisecond);

// The anchor: the same values sorted in a plain vector and the same cells formatted with swprintf.
void BM_PlainSortAndSwprintf(benchmark::State& state) {
  std::vector<std::pair<double, int>> values(kSecurities);
  bool ascending = false;
  for (auto _ : state) {
    for (int i = 0; i < kSecurities; ++i) values[i] = {(PriceOf(i, 0) - 10) * 10, i};
    ascending = !ascending;
    std::stable_sort(values.begin(), values.end(), [ascending](const auto& a, const auto& b) {
      return ascending ? a.first < b.first : a.first > b.first;
    });
    for (int row = 0; row < kVisibleRows; ++row) {
      for (size_t col = 0; col < kColumnIds.size(); ++col) {
        wchar_t text[64];
        std::swprintf(text, 64, L"%.2f%%", values[row].first + static_cast<double>(col));
        benchmark::DoNotOptimize(text);
      }
    }
  }
}
BENCHMARK(BM_PlainSortAndSwprintf)->Unit(benchmark::kMillisecond);

void BM_GridRepaint30Rows(benchmark::State& state) {
  grid_scene::Grid grid(kVisibleRows);
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_GridRepaint30Rows)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string ours = "BM_ModelRefreshSortAndVisibleCells";
    if (!Has(ours)) return;
    std::printf("model refresh + sort + %d visible rows: %.3f ms CPU (goal < 2 ms)\n", kVisibleRows, Time(ours));
    for (const char* anchor : {"BM_StoreCopies", "BM_PlainSortAndSwprintf", "BM_GridRepaint30Rows"}) {
      if (HavePair(ours, anchor))
        std::printf("  %.2fx %s (%.3f ms)\n", Time(ours) / Time(anchor), anchor, Time(anchor));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
