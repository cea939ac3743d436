// The Shanghai-Shenzhen board over a market of 5,000 securities (category 0, the tab made
// before): switching back to the quote-list tab until its first frame is painted (the fresh
// model's rows, its sort and the paint), goal under 16 ms; and a whole-market push naming every
// security refreshing the visible rows, goal under 2 ms. Anchors in the same run: the grid
// scene of bench/gdi (15 rows of 40 columns repainted) and a plain sort of the same 5,000
// change keys; the ratios are printed at the end. The host window's messages reach the paint
// manager, so the layout gives the grid its place and both steps paint: the switch ends on a
// painted frame of the window (its update region had something and is empty after) or the bench
// fails; on the push the grid draws its changed rows straight into the window (the share of
// pushes painted row by row rather than whole is printed as a counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"
#include "bench/common/bench_codes.h"
#include "bench/common/grid_scene.h"
#include "bench/common/page_host.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "charts/kline/kline_controls.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/quote_push_records.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/hushen/hushen_board.h"
#include "panels/market/overview/hushen/quote_list_page.h"
#include "platform/singletons/singleton_resets.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"

namespace {

namespace structs = data_center::structs;

constexpr int kPerExchange = 2500;

// The paint manager the host window's messages go to: its WM_PAINT is the board's frame.
class BoardScene {
 public:
  BoardScene() {
    RegisterCommonControls();
    RegisterGridControls();
    RegisterKLineChartControls();
    qrvl_bench::LoadSkinAndStrings();
    FillMarket();

    DuiLib::CContainerUI* area = host_.area();
    std::unique_ptr<IMarketPage> page = page_kit::KitPageCreator<MarketHushenPanel>()(
        PageCreateContext{MarketHushenPanel::kPageType, &host_.manager(), L"", "MarketHushenPanel"});
    if (!area || !page->CreatePage(area, nullptr)) return;
    board_ = static_cast<MarketHushenPanel*>(page.release());
    board_->SelectQuoteCategory(0);
    // The multi-stock tab made once, as the switch back finds it.
    board_->SwitchToPanelCreatePanel(MarketHushenPanel::kMultiStockTab);
    board_->SwitchToPanelCreatePanel(MarketHushenPanel::kQuoteListTab);
    UpdateWindow(host_.window());
  }

  bool Ready() const { return board_ && Grid() && Rows() == 2 * kPerExchange; }
  CGridCtrlUI* Grid() const {
    MarketHushenHangqingBaojiaPanel* list = board_ ? board_->quote_list() : nullptr;
    return list ? dynamic_cast<CGridCtrlUI*>(list->ControlOfRole("grid")) : nullptr;
  }
  int Rows() const {
    CGridCtrlUI* grid = Grid();
    return grid && grid->GetDataModel() ? grid->GetDataModel()->GetRowCount() : 0;
  }
  void ShowMultiStock() {
    board_->SwitchToPanelCreatePanel(MarketHushenPanel::kMultiStockTab);
    UpdateWindow(host_.window());
  }
  // Whether a frame was painted: something invalid before, nothing after.
  bool ShowQuoteList() {
    board_->SwitchToPanelCreatePanel(MarketHushenPanel::kQuoteListTab);
    return PaintFrame();
  }
  // The store's merge of a whole-market push (untimed), every price moved.
  void MergePush(int tick) {
    for (structs::StockHqItem& item : items_) {
      item.price.dNowPrice = item.price.dPreClose * (1 + ((tick + item.sCode.back()) % 7 - 3) / 100.0);
    }
    std::vector<structs::HStockHq> merged;
    data_center::CPTDBEngine::GetInstance()->UpdateStockHq(items_, {"stockHq", 0, 15, 0}, merged);
  }
  // The answer that follows the merge, naming every security of the exchange, then the frame.
  void DeliverPush() {
    data_center::GetType2StockSimpleSignal()(named_, request_, structs::ResultMsg());
    UpdateWindow(host_.window());
  }
  const std::vector<double>& change_keys() const { return keys_; }

 private:
  bool PaintFrame() {
    const bool invalid = GetUpdateRect(host_.window(), nullptr, FALSE) != FALSE;
    UpdateWindow(host_.window());
    return invalid && GetUpdateRect(host_.window(), nullptr, FALSE) == FALSE;
  }

  void FillMarket() {
    auto* store = data_center::CPTDBEngine::GetInstance();
    for (int16_t market : {1, 0}) {
      std::vector<data_center::MarketCodeInfo> codes;
      for (int i = 0; i < kPerExchange; ++i) {
        const data_center::MarketCodeInfo info =
            qrvl_bench::PlainCode(market == 1 ? 600000 + i : 1 + i, market == 1 ? 2 : 9);
        codes.push_back(info);
        structs::StockHqItem item;
        item.shtKind = 3;
        item.shtMarket = market;
        item.sCode = info.sCode;
        item.price.dPreClose = 10 + i % 50;
        item.price.dNowPrice = item.price.dOpen = item.price.dHigh = item.price.dLow = item.price.dPreClose;
        item.price.lVolume = 1000 + i;
        item.price.dAmount = 1e6 + i;
        items_.push_back(item);
        if (market == 1) {
          structs::HStockHq named;
          named.shtMarket = market;
          named.sCode = info.sCode;
          named_.push_back(named);
        }
        keys_.push_back(((i * 2654435761u) % 2001) / 100.0 - 10);
      }
      store->UpdateMarketCodes(market, 1, "", codes);
    }
    MergePush(0);
    request_.market = 1;
    request_.eStockHqData = 15;
  }

  qrvl_bench::PageHost host_{L"qrvl_hushen_board_bench_host"};
  MarketHushenPanel* board_ = nullptr;  // the page area owns it
  std::vector<structs::StockHqItem> items_;
  structs::RegType2StockSimple_ans named_;
  structs::RegType2StockSimple_req request_;
  std::vector<double> keys_;
  qrvl_bench::PageLoops loops_;  // the last member, so that it goes first
};

BoardScene& Scene() {
  static BoardScene* scene = new BoardScene;  // lives to the process end with its window
  return *scene;
}

void BM_SwitchToQuoteListTab(benchmark::State& state) {
  BoardScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError("the board did not list the market");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.ShowMultiStock();
    state.ResumeTiming();
    frames += scene.ShowQuoteList();
  }
  if (scene.Rows() != 2 * kPerExchange) state.SkipWithError("rows lost");
  if (frames != state.iterations()) state.SkipWithError("a switch painted no frame");
}
BENCHMARK(BM_SwitchToQuoteListTab)->Unit(benchmark::kMillisecond);

void BM_FullMarketPushRefreshesVisibleRows(benchmark::State& state) {
  BoardScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError("the board did not list the market");
    return;
  }
  int tick = 0;
  int64_t partial = 0;
  int64_t cells = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.MergePush(++tick);
    state.ResumeTiming();
    scene.DeliverPush();
    partial += !scene.Grid()->GetGrid()->LastPaintWasFull();
    cells += scene.Grid()->GetGrid()->LastPaintCellCount();
  }
  // Every push re-sorts the list; the repaint redraws the rows that changed, not the grid.
  state.counters["cell_by_cell"] = static_cast<double>(partial) / static_cast<double>(state.iterations());
  // Cells drawn again per push on the cell-by-cell paints: those whose content changed.
  state.counters["cells_redrawn"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullMarketPushRefreshesVisibleRows)->Unit(benchmark::kMillisecond);

void BM_GridSceneAnchor(benchmark::State& state) {
  grid_scene::Grid grid;
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_GridSceneAnchor)->Unit(benchmark::kMillisecond);

void BM_PlainSortAnchor(benchmark::State& state) {
  const std::vector<double>& keys = Scene().change_keys();
  std::vector<int> order;
  for (auto _ : state) {
    qrvl_bench::PlainSortDescending(keys, order);
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_PlainSortAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const char* sw = "BM_SwitchToQuoteListTab";
    const char* push = "BM_FullMarketPushRefreshesVisibleRows";
    if (Has(sw)) std::printf("quote-list tab, 5,000 securities, to the first frame: %.3f ms CPU (goal under 16 ms)\n", Time(sw));
    if (Has(push)) {
      std::printf("whole-market push, visible rows refreshed: %.3f ms CPU (goal under 2 ms), %d runs\n", Time(push),
                  Runs(push));
    }
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("load average %.2f\n", load[0]);
    for (const char* ours : {sw, push}) {
      if (HavePair(ours, "BM_GridSceneAnchor")) {
        std::printf("  %s / grid scene repaint %.3f ms: %.2fx\n", ours, Time("BM_GridSceneAnchor"),
                    Time(ours) / Time("BM_GridSceneAnchor"));
      }
      if (HavePair(ours, "BM_PlainSortAnchor")) {
        std::printf("  %s / plain sort of 5,000 keys %.3f ms: %.2fx\n", ours, Time("BM_PlainSortAnchor"),
                    Time(ours) / Time("BM_PlainSortAnchor"));
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
