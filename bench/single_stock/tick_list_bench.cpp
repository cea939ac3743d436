// The single-stock panel's tick lists on a busy day. One tick pushed onto 20,000 held: the
// hub's emit, the controller's map, the panel's copy, the handicap's tick rows rebuilt and
// repainted; the same push onto 200 held beside it. And one page of the trade-detail columns
// (three columns of 20 rows) rebuilt and repainted. Goals: the push under 1 ms and at most 2
// times the push onto 200; the page under 2 ms. All printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include <windows.h>

#include "UIlib.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/single_stock/single_stock_page.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/requests.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/trade_lists.h"
#include "platform/singletons/singleton_resets.h"

namespace {

namespace structs = data_center::structs;

structs::TickItem BenchTick(int serial, double price) {
  structs::TickItem t;
  t.shtMarket = 1;
  t.sCode = "600000";
  t.iSerial = serial;
  t.shtMinute = static_cast<int16_t>(570 + serial % 240);
  t.dPrice = price;
  t.lVolume = 100 + serial % 5000;
  t.shtFlag = static_cast<int16_t>(serial % 3);
  return t;
}

class TickScene {
 public:
  explicit TickScene(int held) {
    single_stock_bench::LoadSkinAndStrings();
    async_task::AppLoops::ResetForTesting();
    loop_ = std::make_unique<async_task::MessageLoopForUI>();
    single_stock_bench::AddBenchStock();

    host_ = qrvl_bench::CreateHostWindow(L"qrvl_tick_list_bench_host", 1600, 900, WS_POPUP | WS_VISIBLE);
    controller_ = single_stock_bench::OpenSingleStockPage(host_, pm_, &panel_);
    if (!panel_) return;
    tickList_ = pm_.FindSubControlByName(panel_, L"level1_tickList");
    if (!tickList_) return;
    tickList_->SetPos(RECT{1250, 500, 1600, 900}, false);
    UpdateWindow(host_);
    // The day so far, as the tick query answers it.
    structs::GetTickData_ans day;
    for (int i = 1; i <= held; ++i) day.vTicks.push_back(BenchTick(i, 10.0 + (i % 50) * 0.01));
    request_.market = 1;
    request_.code = "600000";
    request_.shtFlag = 0;
    data_center::GetTickDataSignal()(day, request_, result_);
    request_.shtFlag = 1;
    next_ = held + 1;
  }
  ~TickScene() {
    single_stock_bench::CloseSingleStockPage(controller_);
    if (host_) DestroyWindow(host_);
    platform::SingletonResets::ResetAll();
    loop_.reset();
    async_task::AppLoops::ResetForTesting();
  }
  bool Ready() const { return panel_ && tickList_ && !panel_->Lists().Ticks().empty(); }
  size_t Held() const { return panel_ ? panel_->Lists().Ticks().size() : 0; }

  // One new tick as the push delivers it, then the tick list's repaint.
  void PushOne() {
    structs::GetTickData_ans push;
    push.vTicks.push_back(BenchTick(next_++, 10.2));
    data_center::GetTickDataSignal()(push, request_, result_);
    tickList_->Invalidate();
    UpdateWindow(host_);
  }

  // The trade-detail view with three columns of 20 rows.
  bool OpenTradeDetails() {
    panel_->SelectTradeDetailsOption();
    auto* columns = dynamic_cast<DuiLib::CContainerUI*>(pm_.FindSubControlByName(panel_, L"listContainer"));
    if (!columns) return false;
    // The page's own column management builds the three columns from the width.
    columns->SetAttribute(L"maxtemplatecount", L"3");
    columns->SetFixedHeight(600);
    columns->SetPos(RECT{0, 200, 810, 800}, false);
    if (panel_->Lists().Columns(false)->Columns() != 3) return false;
    listContainer_ = columns;
    return true;
  }
  void FillPage(int first) {
    panel_->Lists().FillTradeDetails(panel_->Lists().Ticks(), first);
    listContainer_->Invalidate();
    UpdateWindow(host_);
  }

 private:
  std::unique_ptr<async_task::MessageLoopForUI> loop_;
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  MainPanelController* controller_ = nullptr;
  SingleStockPanel* panel_ = nullptr;
  DuiLib::CControlUI* tickList_ = nullptr;
  DuiLib::CControlUI* listContainer_ = nullptr;
  structs::GetTickData_req request_;
  structs::ResultMsg result_;
  int next_ = 1;
};

void BM_TickPush(benchmark::State& state) {
  TickScene scene(static_cast<int>(state.range(0)));
  if (!scene.Ready()) state.SkipWithError("the panel was not built or the ticks did not reach it");
  for (auto _ : state) scene.PushOne();
}
BENCHMARK(BM_TickPush)->Arg(20000)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_TradeDetailPage(benchmark::State& state) {
  TickScene scene(20000);
  if (!scene.Ready() || !scene.OpenTradeDetails()) state.SkipWithError("the trade-detail view was not built");
  int first = 0;
  for (auto _ : state) {
    scene.FillPage(first);
    first = (first + 60) % 19000;
  }
}
BENCHMARK(BM_TradeDetailPage)->Unit(benchmark::kMicrosecond);

class TickReporter : public qrvl_bench::MedianReporter {
 public:
  TickReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string busy = "BM_TickPush/20000/iterations:400", quiet = "BM_TickPush/200/iterations:400";
    if (HavePair(busy, quiet)) {
      std::printf("tick push onto 20000: %.1f us CPU (goal < 1000 us), onto 200: %.1f us CPU, ratio %.2fx (goal <= 2x)\n",
                  Time(busy), Time(quiet), Time(busy) / Time(quiet));
    }
    const std::string page = "BM_TradeDetailPage";
    if (Has(page)) std::printf("trade-detail page of 3x20: %.1f us CPU (goal < 2000 us)\n", Time(page));
  }
};

}  // namespace

int main(int argc, char** argv) {
  TickReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
