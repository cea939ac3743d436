// The single-stock panel's level-2 trade details on a busy day: 100 transactions pushed onto
// 200,000 held, the order totals updated and the visible columns (three of 20 rows, with order
// restoration) refilled. Beside it, the anchor: the totals summed afresh over all 200,000 in a
// plain hash map, as a full rebuild on every push would. Goal: the push under 1 ms; both
// printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/single_stock/single_stock_page.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/trade_lists.h"
#include "panels/stock/tests/level2_right.h"
#include "panels/stock/tests/trade_records.h"
#include "panels/stock/trade_lists/order_totals.h"
#include "platform/singletons/singleton_resets.h"
#include "ui/controls/horizontal_layout_ex_ui.h"

namespace {

namespace structs = data_center::structs;

// Measures one push into a live single-stock page and, separately, a rebuild of the order totals
// from the same generated day. TradeDetailsScene opens the page in a real window, lays out the
// columns, loads the day and records in ready_ whether that worked; the timed loop then only calls
// Push(). The held day grows with each push, so the iteration count is fixed to keep runs
// comparable. TotalsReporter prints both medians side by side.
constexpr int kHeld = 200000;
constexpr int kPushed = 100;

// Orders of several trades on both sides.
structs::TransDataItem BenchTrans(int64_t serial) {
  // Integer division makes neighbours share orders: five serials in a row have the same serial / 5
  // and three the same serial / 3. Serial 17 gives orders 3 and 5, time 93001, volume 117 and
  // price 10.17. The 200,000 held trades thus span 40,000 orders on one side and 66,667 on the
  // other.
  return stock_panel_test::MakeTrans(serial, static_cast<int32_t>(93000 + serial / 10 % 20000), 100 + serial % 7777,
                                     serial / 5, serial / 3, 10.0 + serial % 50 * 0.01, static_cast<uint8_t>(1 + serial % 2));
}

std::vector<structs::TransDataItem> HeldDay() {
  std::vector<structs::TransDataItem> day;
  day.reserve(kHeld + 100000);
  for (int i = 0; i < kHeld; ++i) day.push_back(BenchTrans(i));
  return day;
}

// A failed step in the constructor returns early with ready_ still false; the destructor runs even
// then, which is why it checks host_. Call Push() only when Ready() is true, since panel_ may be
// null otherwise.
class TradeDetailsScene {
 public:
  TradeDetailsScene() {
    single_stock_bench::LoadSkinAndStrings();
    async_task::AppLoops::ResetForTesting();
    loop_ = std::make_unique<async_task::MessageLoopForUI>();
    single_stock_bench::AddBenchStock();
    // The right is granted before the page opens, because the level-2 mode is checked straight
    // after opening.
    stock_panel_test::SetLevel2Right(true);
    host_ = qrvl_bench::CreateHostWindow(L"qrvl_order_totals_bench_host", 1600, 900, WS_POPUP | WS_VISIBLE);
    controller_ = single_stock_bench::OpenSingleStockPage(host_, pm_, &panel_);
    if (!panel_ || !panel_->IsLevel2Mode()) return;
    // The page opened without a notify pump: the trade-details view is shown by hand.
    DuiLib::CControlUI* page = pm_.FindSubControlByName(panel_, L"tradeDetailsContainer");
    if (!page) return;
    page->SetVisible(true);
    auto* columns = dynamic_cast<CHorizontalLayoutExUI*>(pm_.FindSubControlByName(panel_, L"level2_listContainer"));
    if (!columns) return;
    columns->SetAttribute(L"maxtemplatecount", L"3");
    columns->SetFixedHeight(600);
    columns->SetPos(RECT{0, 200, 1560, 800}, false);
    // The day is loaded only once the layout has really produced three columns; with fewer, the
    // push would refill less than the benchmark claims to measure.
    if (panel_->Lists().Columns(true)->Columns() != 3) return;
    day_ = HeldDay();
    structs::RegTransData_ans answer;
    answer.vTrans = day_;
    panel_->PushTransactions(answer);
    auto* column = dynamic_cast<DuiLib::CContainerUI*>(columns->GetItemAt(0));
    auto* list = column ? dynamic_cast<DuiLib::CContainerUI*>(column->GetItemAt(0)) : nullptr;
    // Ready means that the panel holds the whole day and that the first column's list has its 20
    // rows.
    ready_ = panel_->Lists().Transactions().Records().size() == day_.size() && list && list->GetCount() == 20;
    // Room for 100,000 more: the 300 pushes add 30,000, so the vector does not reallocate during
    // the timed loop.
    held_.vTrans.reserve(kHeld + 100000);
    held_.vTrans = day_;
  }
  ~TradeDetailsScene() {
    // The page closes while its window, the singletons and the message loop still exist; these
    // then go in that order.
    single_stock_bench::CloseSingleStockPage(controller_);
    if (host_) DestroyWindow(host_);
    stock_panel_test::SetLevel2Right(false);
    platform::SingletonResets::ResetAll();
    loop_.reset();
    async_task::AppLoops::ResetForTesting();
  }
  bool Ready() const { return ready_; }
  // 100 more at the end, as the day held so far is handed over.
  void Push() {
    // The current size is the next serial, so the first push adds 200000 to 200099 and continues
    // the day without gaps or repeats.
    for (int i = 0; i < kPushed; ++i) held_.vTrans.push_back(BenchTrans(static_cast<int64_t>(held_.vTrans.size())));
    panel_->PushTransactions(held_);
    // Clears the window's pending paint region, so repaint requests do not build up from push to
    // push.
    ValidateRect(host_, nullptr);
  }
  const std::vector<structs::TransDataItem>& Day() const { return day_; }

 private:
  std::unique_ptr<async_task::MessageLoopForUI> loop_;
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  MainPanelController* controller_ = nullptr;
  SingleStockPanel* panel_ = nullptr;
  std::vector<structs::TransDataItem> day_;
  structs::RegTransData_ans held_;
  bool ready_ = false;
};

void BM_OrderTotalsPush(benchmark::State& state) {
  TradeDetailsScene scene;
  // After SkipWithError the loop below runs no iterations, so Push() is not reached on an
  // unfinished scene.
  if (!scene.Ready()) state.SkipWithError("the level-2 trade details were not built or did not take the day");
  for (auto _ : state) scene.Push();
}
// The fixed count becomes part of the reported name, "/iterations:300", which TotalsReporter looks
// up; change both together.
BENCHMARK(BM_OrderTotalsPush)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_OrderTotalsFullRebuild(benchmark::State& state) {
  const std::vector<structs::TransDataItem> day = HeldDay();
  trade_lists::OrderTotals totals;
  for (auto _ : state) {
    totals.Rebuild(day);
    benchmark::DoNotOptimize(totals.SellOrders());
  }
}
BENCHMARK(BM_OrderTotalsFullRebuild)->Unit(benchmark::kMicrosecond);

class TotalsReporter : public qrvl_bench::MedianReporter {
 public:
  TotalsReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string push = "BM_OrderTotalsPush/iterations:300", full = "BM_OrderTotalsFullRebuild";
    if (HavePair(push, full)) {
      // The sizes in this text are written out by hand and do not follow kHeld and kPushed.
      std::printf("100 transactions onto 200000, totals and columns: %.1f us CPU (goal < 1000 us); "
                  "the totals summed afresh over 200000: %.1f us CPU\n",
                  Time(push), Time(full));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  TotalsReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
