// The stock-watching page with 20,000 stored events (two thirds of them about stocks of the
// watch-list's plate 0): one screen of 3 columns of 20 rows drawn from a start that moves, in
// the whole-market mode and in the watch-list mode, goal under 3 ms a call. Anchor in the same
// run: the toolkit building the same 60 rows alone (each row from its layout, filled by the
// page's row routine, added to a list), the ratio printed. Beside them, with no goal: the
// watch-list mode's screen right after the watch-list changed, which judges every stored event
// again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/bench_codes.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/watching/market_stock_watching_panel.h"
#include "panels/stock/single/watching_feed.h"
#include "panels/stock/single/watching_item.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_object.h"

namespace {

namespace structs = data_center::structs;
using market_overview::MarketStockWatchingPanel;

constexpr int kEvents = 20000;
// 20,000 events over 300 stocks give each stock 66 or 67 of them. Since 300 divides by 3, event i
// is about a watched stock just when i % 3 is not 2, which leaves 13,334 events for the watch-list
// mode.
constexpr int kStocks = 300;
// The 3 columns of 20 rows that Ready() asks for; the anchor builds the same number, so the two
// times compare.
constexpr int kScreen = 60;

// Depends on i alone, so the page and the anchor get identical rows for the same i. Event(301) is
// stock 600001 with serial 301, minute 570 + 61 = 631, price 13.34 and volume 5301.
structs::TickItem Event(int i) {
  structs::TickItem e;
  e.shtMarket = 1;
  char code[8];
  std::snprintf(code, sizeof code, "%06d", 600000 + i % kStocks);
  e.sCode = code;
  e.iSerial = i;
  e.shtMinute = static_cast<int16_t>(570 + i % 240);
  e.shtFlag = 10300;
  e.dPrice = 12.34 + i % 100;
  e.lVolume = 5000 + i;
  // Written as unsigned because the top bit is set; the cast keeps the 32 bits in the signed
  // field.
  e.iColour = static_cast<int32_t>(0xFFEA2827u);
  e.sName = "\xe4\xb8\xbb\xe5\x8a\x9b\xe4\xb9\xb0\xe5\x85\xa5";  // the feed's names are UTF-8
  e.sFormat = "%.2f/%.0f";
  return e;
}

// One live page in a host window, shared by the benchmarks of this run. A failed set-up leaves
// page_ null or the page short of events; Ready() reports either, so a benchmark that needs the
// page asks it first.
class WatchingScene {
 public:
  // The order matters: controls and strings are there before a layout is built, and the page
  // exists and has its size before the signal brings the events.
  WatchingScene() {
    RegisterCommonControls();
    qrvl_bench::LoadSkinAndStrings();
    FillStoreAndWatchList();
    host_ = qrvl_bench::CreateHostWindow(L"qrvl_watching_bench_host", 1000, 700);
    pm_.Init(host_);
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(
        L"<Window size=\"1000,700\"><VerticalLayout name=\"bench_area\"/></Window>", nullptr, nullptr, &pm_);
    pm_.AttachDialog(root);
    auto* area = static_cast<DuiLib::CContainerUI*>(pm_.FindControl(L"bench_area"));
    std::unique_ptr<IMarketPage> page = page_kit::KitPageCreator<MarketStockWatchingPanel>()(
        PageCreateContext{MarketStockWatchingPanel::kType, &pm_, L"", "MarketStockWatchingPanel"});
    // On failure the unique_ptr still owns the page and frees it; release() comes only once
    // CreatePage has succeeded.
    if (!area || !page->CreatePage(area, nullptr)) return;
    page_ = static_cast<MarketStockWatchingPanel*>(page.release());
    if (auto* list = dynamic_cast<CHorizontalLayoutExUI*>(page_->ControlOfRole("list"))) {
      list->SetFixedWidth(1000);
      // Exactly twenty row heights, for the 20 rows per column that Ready() checks.
      list->SetFixedHeight(20 * MarketStockWatchingPanel::kRowHeight);
    }
    // Lays the tree out at once instead of waiting for a paint, so the list has its size when the
    // events arrive.
    root->SetPos(RECT{0, 0, 1000, 700}, false);
    UpdateWindow(host_);
    structs::GetTickData_ans answer;
    for (int i = 0; i < kEvents; ++i) answer.vTicks.push_back(Event(i));
    structs::GetTickData_req request;
    request.market = kStockWatchingMarket;
    request.code = kStockWatchingCode;
    data_center::GetTickDataSignal()(answer, request, structs::ResultMsg());
    // Pump() does not wait for messages, so the count of 200 bounds the loop if the events never
    // all arrive; Ready() is then false. The Pump() after it handles what the last round posted.
    for (int i = 0; i < 200 && page_->stored_events() < kEvents; ++i) Pump();
    Pump();
  }
  ~WatchingScene() {
    if (host_) DestroyWindow(host_);
  }

  // The event count must match exactly, so a dropped event fails the run as well.
  bool Ready() const {
    return page_ && page_->columns() == 3 && page_->rows_per_column() == 20 && page_->stored_events() == kEvents;
  }
  std::string State() const {
    if (!page_) return "no page";
    return "columns " + std::to_string(page_->columns()) + ", rows " + std::to_string(page_->rows_per_column()) +
           ", events " + std::to_string(page_->stored_events());
  }
  MarketStockWatchingPanel* page() const { return page_; }
  // Goes through the page's own click handling with a hand-made notice. It does nothing if the
  // option is not found, so RunShowEvents compares mode() afterwards.
  void SetMode(int mode) {
    DuiLib::CControlUI* option = pm_.FindControl(mode == 0 ? L"op_watching_hs" : L"op_watching_zx");
    if (!option || !page_) return;
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = option;
    page_->NotifyPump(msg);
  }
  // The rows on screen now.
  int Shown() const {
    // Each item of the list is a layout whose first child is the column's CListUI; an item of
    // another shape counts as no rows.
    auto* list = page_ ? dynamic_cast<CHorizontalLayoutExUI*>(page_->ControlOfRole("list")) : nullptr;
    int rows = 0;
    for (int c = 0; list && c < list->GetCount(); ++c) {
      auto* layout = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(c));
      auto* column = layout ? dynamic_cast<DuiLib::CListUI*>(layout->GetItemAt(0)) : nullptr;
      rows += column ? column->GetCount() : 0;
    }
    return rows;
  }
  DuiLib::CPaintManagerUI& pm() { return pm_; }

  // Empties the thread's queue, including messages posted while it runs, and returns without
  // blocking. Pending paints are dispatched here too.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

 private:
  static void FillStoreAndWatchList() {
    std::vector<data_center::MarketCodeInfo> codes;
    std::map<int, std::vector<ZxgStockInfo>> held;
    for (int i = 0; i < kStocks; ++i) {
      codes.push_back(qrvl_bench::PlainCode(600000 + i));
      // Stocks 0 and 1 of each three are watched and stock 2 is not: 200 of the 300.
      if (i % 3 != 2) {
        ZxgStockInfo stock;
        stock.market = 1;
        stock.code = DuiLib::Utf8ToWide(codes.back().sCode);
        // The key 0 is the plate_id given to the single plate below; the two must agree.
        held[0].push_back(stock);
      }
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", codes);
    std::vector<ZxgPlateRecord> plates(1);
    plates[0].plate_id = 0;
    plates[0].type = 0;
    ZxgMgrCenter::GetInstance()->SetLocalCopy(plates, held);
  }

  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  MarketStockWatchingPanel* page_ = nullptr;  // the page area owns it
  qrvl_bench::PageLoops loops_;  // the last member, so that it goes first
};

// Built by the first benchmark that asks, before its timed loop. The mode and the rows shown carry
// over to the next one, so each sets the mode it needs.
WatchingScene& Scene() {
  static WatchingScene* scene = new WatchingScene;  // lives to the process end with its window
  return *scene;
}

void RunShowEvents(benchmark::State& state, int mode) {
  WatchingScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError(("the page did not hold the events: " + scene.State()).c_str());
    return;
  }
  scene.SetMode(mode);
  if (scene.page()->mode() != mode) {
    state.SkipWithError("the mode did not change");
    return;
  }
  int start = 0;
  for (auto _ : state) {
    scene.page()->ShowEvents(start);
    // 997 shares no factor with 10,000, so every start below 10,000 comes up before one repeats:
    // 0, 997, ... 9970, 967. The furthest screen ends by 10,059, under the 13,334 watched events,
    // so both modes can fill it.
    start = (start + 997) % (kEvents / 2);
    // What the UI loop does between two screens: the notices the rows posted.
    state.PauseTiming();
    WatchingScene::Pump();
    state.ResumeTiming();
  }
  // Looks at the last screen only, outside the timed loop.
  if (scene.Shown() != kScreen) state.SkipWithError("a screen was not full");
}

void BM_ShowEventsWholeMarket(benchmark::State& state) { RunShowEvents(state, 0); }
BENCHMARK(BM_ShowEventsWholeMarket)->Unit(benchmark::kMillisecond);

void BM_ShowEventsWatchList(benchmark::State& state) { RunShowEvents(state, 1); }
BENCHMARK(BM_ShowEventsWatchList)->Unit(benchmark::kMillisecond);

// Times what the handlers do inside the signal call; whatever they post runs in the untimed
// Pump().
void BM_WatchListChanged(benchmark::State& state) {
  WatchingScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError(("the page did not hold the events: " + scene.State()).c_str());
    return;
  }
  // Set here because a filter may run this benchmark alone.
  scene.SetMode(1);
  for (auto _ : state) {
    // What the watch-list manager announces when a plate's list changed.
    GetZxgStockChangedSignal()(0, 0, 0);
    state.PauseTiming();
    WatchingScene::Pump();
    state.ResumeTiming();
  }
  if (scene.Shown() != kScreen) state.SkipWithError("a screen was not full");
}
BENCHMARK(BM_WatchListChanged)->Unit(benchmark::kMillisecond);

void BM_SixtyRowsAnchor(benchmark::State& state) {
  WatchingScene& scene = Scene();
  auto* list = new DuiLib::CListUI;
  auto* area = static_cast<DuiLib::CContainerUI*>(scene.pm().FindControl(L"bench_area"));
  // Once added, the list belongs to the area and shares the page's paint manager.
  if (!area || !area->Add(list)) {
    state.SkipWithError("no list");
    return;
  }
  std::vector<structs::TickItem> events;
  // Made before the loop, so formatting the codes is not timed.
  for (int i = 0; i < kScreen; ++i) events.push_back(Event(i));
  for (auto _ : state) {
    // Clearing the previous iteration's 60 rows is part of the measured time.
    list->RemoveAll();
    for (const structs::TickItem& event : events) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* row = builder.Create(MarketStockWatchingPanel::kRowXml, nullptr, nullptr, &scene.pm());
      if (!row) {
        state.SkipWithError("no row layout");
        return;
      }
      list->Add(row);
      FillWatchingItem(row, event);
    }
    state.PauseTiming();
    WatchingScene::Pump();
    state.ResumeTiming();
  }
  // Leaves the area as the page had it for whatever runs next.
  area->Remove(list);
}
BENCHMARK(BM_SixtyRowsAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  // The base class goes first, then the summary. Has() and HavePair() guard each line, since a
  // filtered run may lack a benchmark or its anchor; with 1.2 ms against 0.8 ms the ratio prints
  // as 1.50x.
  void Finalize() override {
    MedianReporter::Finalize();
    for (const char* ours : {"BM_ShowEventsWholeMarket", "BM_ShowEventsWatchList"}) {
      if (!Has(ours)) continue;
      std::printf("%s, 20,000 events, 3 x 20 rows: %.3f ms CPU (goal under 3 ms)\n", ours, Time(ours));
      if (HavePair(ours, "BM_SixtyRowsAnchor")) {
        std::printf("  the toolkit's 60 rows alone %.3f ms, ratio %.2fx\n", Time("BM_SixtyRowsAnchor"),
                    Time(ours) / Time("BM_SixtyRowsAnchor"));
      }
    }
    if (Has("BM_WatchListChanged")) {
      std::printf("BM_WatchListChanged, the first watch-list screen after a change: %.3f ms CPU\n",
                  Time("BM_WatchListChanged"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
