// A full-market model of 5,000 securities after one full-market answer merged by the store:
// refresh, re-sort by a numeric column and rebuild the cells of the 30 visible rows, as the
// grid does on every answer. Goal: under 2 ms (release). Anchors in the same run, printed as
// ratios at the end: a plain loop sorting the same 5,000 values and formatting the same cells
// with swprintf, the 40 x 30 grid repaint of bench/gdi, the store's whole copies of the 5,000
// quotes and its read of the sort key's fields alone.
//
// A full-market answer as the UI thread takes it, the same scene before and after a change:
// the model over the same 5,000 securities in a real grid of 30 visible rows sorted by change
// ratio, the answer's refresh re-sorting and repainting it (the store's merge of the new
// prices runs on the data thread and is left out). Goal: at most 5 ms.
//
// A full-market tick with 10% of the securities changed, the UI thread's part (the store's merge
// runs on the data thread and is left out): the whole-cache path (drop every cell, sort again,
// rebuild the visible rows) against the row-level path (drop the changed rows' cells, the
// grid's neighbour test per changed run, a sort only when a key passed a neighbour, the
// visible rows from the cache). Goal: at least 5x less time on the row-level path, for a tick
// whose moves keep the order; a tick that reorders the list sorts on both paths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/common/grid_scene.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/gdi.h"
#include "ui/grid/grid_ctrl.h"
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
  int ColumnsWidth() const {
    int width = 0;
    for (const GridColumnDef& column : m_vecColumns) width += column.width;
    return width;
  }
};

// Reads the visible rows' cells as the grid's paint does.
void ReadVisibleCells(GridModelHQBase& model) {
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

void BM_ModelRefreshSortAndVisibleCells(benchmark::State& state) {
  FillStore(0);
  FullMarketModel model;
  int current = 0;
  std::vector<int> selection;
  bool ascending = false;
  for (auto _ : state) {
    model.RefreshData();
    model.Sort(2, ascending = !ascending, current, selection);  // by change ratio
    ReadVisibleCells(model);
  }
}
BENCHMARK(BM_ModelRefreshSortAndVisibleCells)->Unit(benchmark::kMillisecond);

void BM_FullMarketAnswerInGrid(benchmark::State& state) {
  platform::gdi::SetBoxFontMode(false);
  FillStore(0);
  auto* model = new FullMarketModel();  // owned by the grid
  const int width = model->ColumnsWidth() + 55 + 55 + 8;  // the row numbers on both sides and the bar
  const int height = 28 + kVisibleRows * 28;
  HWND host = qrvl_bench::CreateHostWindow(L"qrvl_grid_models_bench_host", width, height);
  {
    GridCtrl grid;
    grid.Create(0, 0, width, height, host, false);
    grid.setDataModel(model, true, -1);
    grid.SetSortColumn(2, false);  // by change ratio, falling
    model->RefreshData();
    int tick = 0;
    for (auto _ : state) {
      state.PauseTiming();
      FillStore(++tick % 2);  // the answer's prices, merged on the data thread
      state.ResumeTiming();
      model->RefreshData();  // as the answer's handler does: re-sort and repaint
    }
  }
  DestroyWindow(host);
}
BENCHMARK(BM_FullMarketAnswerInGrid)->Unit(benchmark::kMillisecond);

// The securities a tick changes: every tenth, and the store's merge of their new prices.
// |jump| moves them far enough to pass their neighbours in the order.
std::vector<data_center::structs::HStockHq> TickChanges(int tick, bool jump) {
  std::vector<data_center::structs::StockHqItem> items;
  std::vector<data_center::structs::HStockHq> changed;
  for (int i = tick % 10; i < kSecurities; i += 10) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = 1;
    item.sCode = CodeOf(i);
    item.price.dPreClose = 10;
    item.price.dNowPrice = jump ? PriceOf(i, 0) + ((tick + i) % 7) * 3.0 : PriceOf(i, 0);
    item.price.dOpen = item.price.dHigh = item.price.dLow = 10;
    item.price.lVolume = 1000 + i + tick;
    item.price.dAmount = 1e6 + i;
    item.depth.dTurnoverRate = 1.5;
    item.price.dPeRatio = 12;
    items.push_back(item);
    data_center::structs::HStockHq q;
    q.shtMarket = 1;
    q.sCode = item.sCode;
    changed.push_back(q);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateType2StockSimple(items, {"type2StockSimple", 100, 0, 2});
  return changed;
}

// The grid's side of a rows-changed notice (GridCtrl::OnModelRowsChanged), without the paint.
class GridSide {
 public:
  GridSide(GridModelHQBase& model, int column) : model_(model), column_(column) {
    model_.AddRowsChangedHandler(new MemHandler<GridSide>(this, &GridSide::OnRowsChanged));
  }
  void OnRowsChanged(INT_PTR first, INT_PTR last) {
    if (model_.RowsInSortOrder(static_cast<int>(first), static_cast<int>(last), column_, false)) return;
    model_.Sort(column_, false, current_, selection_);
  }

 private:
  GridModelHQBase& model_;
  int column_;
  int current_ = 0;
  std::vector<int> selection_;
};

void TickWholeCache(benchmark::State& state, bool jump) {
  FillStore(0);
  FullMarketModel model;
  int current = 0;
  std::vector<int> selection;
  model.Sort(2, false, current, selection);
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TickChanges(++tick, jump);
    state.ResumeTiming();
    model.RefreshData();
    model.Sort(2, false, current, selection);
    ReadVisibleCells(model);
  }
}

void TickRowLevel(benchmark::State& state, bool jump) {
  FillStore(0);
  FullMarketModel model;
  int current = 0;
  std::vector<int> selection;
  model.Sort(2, false, current, selection);
  GridSide grid(model, 2);
  ReadVisibleCells(model);
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<data_center::structs::HStockHq> changed = TickChanges(++tick, jump);
    state.ResumeTiming();
    model.RowsChangedFor(changed);
    ReadVisibleCells(model);
  }
}

void BM_TickWholeCachePath(benchmark::State& state) { TickWholeCache(state, false); }
void BM_TickRowLevelPath(benchmark::State& state) { TickRowLevel(state, false); }
void BM_TickWholeCachePathReordering(benchmark::State& state) { TickWholeCache(state, true); }
void BM_TickRowLevelPathReordering(benchmark::State& state) { TickRowLevel(state, true); }
BENCHMARK(BM_TickWholeCachePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickRowLevelPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickWholeCachePathReordering)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickRowLevelPathReordering)->Unit(benchmark::kMillisecond);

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

// What the sort reads instead: the change-ratio key's fields of every security in one pass.
void BM_StoreSortKeyReads(benchmark::State& state) {
  FillStore(0);
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  std::vector<data_center::StkNameInfo> securities;
  for (int i = 0; i < kSecurities; ++i) securities.push_back({1, CodeOf(i), "", 0});
  using data_center::QuoteField;
  const data_center::QuoteFieldSet fields{QuoteField::kChangePercent, QuoteField::kVolume, QuoteField::kOpen,
                                          QuoteField::kTradeStatus};
  for (auto _ : state) {
    double sum = 0;
    store->GetCurrStocksFields(securities, fields, [&](size_t, const data_center::structs::HStockHq* quote) {
      if (quote) sum += quote->dChangePercent;
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StoreSortKeyReads)->Unit(benchmark::kMillisecond);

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
    const std::pair<const char*, const char*> ticks[] = {
        {"BM_TickWholeCachePath", "BM_TickRowLevelPath"},
        {"BM_TickWholeCachePathReordering", "BM_TickRowLevelPathReordering"}};
    for (const auto& [whole, rows] : ticks) {
      if (HavePair(whole, rows))
        std::printf("tick, 10%% changed: whole cache %.3f ms, row level %.3f ms: %.1fx less (goal >= 5x when the order holds)\n",
                    Time(whole), Time(rows), Time(whole) / Time(rows));
    }
    double loadavg[1] = {0};
    getloadavg(loadavg, 1);
    const std::string answer = "BM_FullMarketAnswerInGrid";
    if (Has(answer))
      std::printf("full-market answer in a grid of %d securities, %d rows visible: %.3f ms CPU (goal <= 5 ms); "
                  "%d runs, load average %.2f\n",
                  kSecurities, kVisibleRows, Time(answer), Runs(answer), loadavg[0]);
    const std::string ours = "BM_ModelRefreshSortAndVisibleCells";
    if (!Has(ours)) return;
    std::printf("model refresh + sort + %d visible rows: %.3f ms CPU (goal < 2 ms)\n", kVisibleRows, Time(ours));
    for (const char* anchor : {"BM_StoreCopies", "BM_StoreSortKeyReads", "BM_PlainSortAndSwprintf", "BM_GridRepaint30Rows"}) {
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
