// The level-2 window's two lists on a busy day: one tick and one transaction pushed onto
// 20,000 ticks and 200,000 transactions held, both lists refilled (the tick list's rows, the
// tick-by-tick list's rows). Goal: under 1 ms per push of the two; printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/median_reporter.h"
#include "bench/level2_handicap/level2_page.h"
#include "panels/stock/level2/super_handicap_stock_panel.h"
#include "panels/stock/tests/full_quote.h"
#include "panels/stock/tests/trade_records.h"

namespace {

namespace structs = data_center::structs;

constexpr int kHeldTicks = 20000;
constexpr int kHeldTransactions = 200000;

// Every field follows from the serial, so each run builds the same data. The third argument cycles
// through -1, 0 and 1, and the price steps from 10.00 to 10.49 before it repeats.
structs::TickItem BenchTick(int serial) {
  return stock_panel_test::MakeTick(serial, 93000 + serial % 20000, static_cast<int16_t>(serial % 3 - 1),
                                    10.0 + serial % 50 * 0.01, 100 + serial % 5000);
}

// Neighbouring records share values at different rates: ten share the second argument, five the
// fourth and three the fifth. Serial 31 gives 93003, 131, 6, 10, 10.31 and 2.
structs::TransDataItem BenchTrans(int64_t serial) {
  return stock_panel_test::MakeTrans(serial, static_cast<int32_t>(93000 + serial / 10 % 20000), 100 + serial % 7777,
                                     serial / 5, serial / 3, 10.0 + serial % 50 * 0.01, static_cast<uint8_t>(1 + serial % 2));
}

class ListsScene {
 public:
  ListsScene() : page_(L"qrvl_level2_lists_bench_host") {
    panel_ = page_.panel();
    // Without a panel both vectors stay empty and Ready() returns false.
    if (!panel_) return;
    panel_->PushHQInfo(single_panel_test::FullQuote(10.05, 10.0));
    for (int i = 0; i < kHeldTicks; ++i) ticks_.push_back(BenchTick(i));
    for (int i = 0; i < kHeldTransactions; ++i) trans_.push_back(BenchTrans(i));
    panel_->PushTickData(ticks_);
    panel_->PushTransactions(trans_, -1);
  }
  bool Ready() const {
    // A null panel becomes a null list here, and the && chain below then stops before it reaches
    // panel_->Transactions().
    auto* ticks = dynamic_cast<DuiLib::CListUI*>(panel_ ? panel_->Control(SuperHandicapStockPanel::kTickList) : nullptr);
    auto* trans = dynamic_cast<DuiLib::CListUI*>(panel_ ? panel_->Control(SuperHandicapStockPanel::kTransList) : nullptr);
    return ticks && trans && ticks->GetCount() > 5 && trans->GetCount() > 5 &&
           panel_->Transactions().size() == trans_.size();
  }
  // One tick and one transaction more, as the controller hands over everything it holds.
  void PushOne() {
    // The size before the append is the next serial, so the first push adds tick 20000 and
    // transaction 200000.
    ticks_.push_back(BenchTick(static_cast<int>(ticks_.size())));
    trans_.push_back(BenchTrans(static_cast<int64_t>(trans_.size())));
    panel_->PushTickData(ticks_);
    panel_->PushTransactions(trans_, -1);
    // Drops the repaint area pending on the host, so it does not carry over into later pushes.
    ValidateRect(page_.host(), nullptr);
  }

 private:
  // Owns the panel that panel_ points to, so it has to outlive every use of that pointer.
  level2_bench::Level2Page page_;
  SuperHandicapStockPanel* panel_ = nullptr;
  std::vector<structs::TickItem> ticks_;
  std::vector<structs::TransDataItem> trans_;
};

void BM_Level2ListsPush(benchmark::State& state) {
  ListsScene scene;
  // After SkipWithError the range-for loop runs no iterations, so PushOne() never meets a null
  // panel.
  if (!scene.Ready()) state.SkipWithError("the panel was not built or its lists were not filled");
  for (auto _ : state) scene.PushOne();
}
// Every iteration lengthens both vectors, so the fixed count bounds the growth: a run ends at
// 21,000 ticks and 201,000 transactions.
BENCHMARK(BM_Level2ListsPush)->Unit(benchmark::kMicrosecond)->Iterations(1000);

class ListsReporter : public qrvl_bench::MedianReporter {
 public:
  ListsReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    // Google Benchmark appends the fixed iteration count to the name, so this string must change
    // together with Iterations(1000).
    const std::string push = "BM_Level2ListsPush/iterations:1000";
    if (Has(push)) {
      std::printf("level-2 lists, one push onto 20000 ticks and 200000 transactions: %.1f us CPU (goal < 1000 us)\n",
                  Time(push));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  ListsReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
