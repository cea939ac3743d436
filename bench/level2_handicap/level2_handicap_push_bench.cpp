// One quote push reaching the level-2 window's panel: the header, the ten price levels a side
// with their change column and the order figures. With both previous-volume maps holding 4,000
// prices (a busy day's book) against the same push with the maps holding only the prices of the
// two alternating quotes. Goal: under 0.5 ms per push, at most 1.3 times the push with small
// maps; both printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/median_reporter.h"
#include "bench/level2_handicap/level2_page.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "panels/stock/level2/super_handicap_stock_panel.h"
#include "panels/stock/tests/full_quote.h"

namespace {

namespace structs = data_center::structs;

constexpr int kBusyDayPrices = 4000;

class Level2Scene {
 public:
  explicit Level2Scene(bool busyDay) : page_(L"qrvl_level2_bench_host") {
    panel_ = page_.panel();
    if (!panel_) return;
    panel_->SetLevel2ForTests(true);
    quotes_[0] = single_panel_test::FullQuote(10.05, 10.0);
    quotes_[1] = single_panel_test::FullQuote(10.06, 10.0);
    quotes_[1].depth.vSellv[0] += 300;
    quotes_[1].depth.vBuyv[2] -= 100;
    // A busy day: the book moved through 4,000 prices a side before these quotes.
    if (busyDay) {
      for (int i = 0; i < kBusyDayPrices / 10; ++i) {
        structs::HStockHq q = single_panel_test::FullQuote(5.0 + 0.1 * i, 10.0);
        panel_->PushHQInfo(q);
      }
    }
    panel_->PushHQInfo(quotes_[0]);
    panel_->PushHQInfo(quotes_[1]);
  }
  bool Ready(size_t prices) const {
    return panel_ && panel_->AskVolumes().size() >= prices && panel_->BidVolumes().size() >= prices &&
           panel_->LevelControl(SuperHandicapStockPanel::kSellSide, 1, SuperHandicapStockPanel::kChangeColumn);
  }
  // The push; then the window's pending repaint area is dropped, as the repaint that follows a
  // push in the program empties it (the repaint itself is not measured here).
  void Push(int which) {
    panel_->PushHQInfo(quotes_[which]);
    ValidateRect(page_.host(), nullptr);
  }

 private:
  level2_bench::Level2Page page_;
  SuperHandicapStockPanel* panel_ = nullptr;
  structs::HStockHq quotes_[2];
};

void BM_Level2PushBusyDay(benchmark::State& state) {
  Level2Scene scene(true);
  if (!scene.Ready(kBusyDayPrices)) state.SkipWithError("the panel was not built or its maps were not filled");
  int which = 0;
  for (auto _ : state) {
    scene.Push(which);
    which ^= 1;
  }
}
BENCHMARK(BM_Level2PushBusyDay)->Unit(benchmark::kMicrosecond);

void BM_Level2PushSmallMaps(benchmark::State& state) {
  Level2Scene scene(false);
  if (!scene.Ready(10)) state.SkipWithError("the panel was not built or its maps were not filled");
  int which = 0;
  for (auto _ : state) {
    scene.Push(which);
    which ^= 1;
  }
}
BENCHMARK(BM_Level2PushSmallMaps)->Unit(benchmark::kMicrosecond);

class Level2Reporter : public qrvl_bench::MedianReporter {
 public:
  Level2Reporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string ours = "BM_Level2PushBusyDay", anchor = "BM_Level2PushSmallMaps";
    if (HavePair(ours, anchor)) {
      std::printf("level-2 push: %.1f us CPU with a busy day's maps (goal < 500 us), %.1f us CPU with small maps, "
                  "ratio %.2fx (goal <= 1.3x)\n",
                  Time(ours), Time(anchor), Time(ours) / Time(anchor));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Level2Reporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
