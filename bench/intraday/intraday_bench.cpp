// Five days of 241 minutes with the 成交量 and MACD regions. The update: a pushed minute merged
// and refreshed (indicators recalculated), then the panel repainted with its cache rebuilt;
// goal under 5 ms; beside it the same with a push that moves no axis or range, which redraws
// only the cache's newest columns, and one where every push moves the price or the volume axis.
// Anchors in the same run: the 40 x 15 grid repaint of
// bench/gdi and a plain loop drawing the same 1,205 prices and volume bars into a memory DC of
// the panel's size. A mouse move (cached copy plus cursor layer) is reported beside them. Real
// fonts. The anchor a user could pick instead: a plain cairo and pango program drawing what one
// update's repaint drew (its lines, bars, rectangles and texts; bench/common/cairo_replay.h), on
// the same size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "bench/common/grid_scene.h"
#include "bench/common/cairo_replay.h"
#include "bench/common/chart_scene.h"
#include "bench/common/median_reporter.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/tests/fs_line_chart_peer.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"

namespace {

constexpr int kWidth = 1000, kHeight = 700, kDays = 5, kMinutes = 241;

double PriceAt(int i) { return 10.0 + 0.3 * std::sin(i / 37.0) + 0.0005 * i; }

class Scene {
 public:
  Scene() {
    platform::gdi::SetBoxFontMode(false);
    chart_scene::ListPufa();
    panel_ = std::make_unique<CFSLineChartPanelUI>();
    Peer(panel_).m_nSimpleMode = 0;
    panel_->SetStock(1, L"600000", INT_MAX, false);
    Peer(panel_).m_nDayNum = kDays;
    int date = 20240108;
    for (int d = 0; d < kDays; ++d, ++date) {
      std::vector<CFSLineChartPanelUI::MinItem>& day = Peer(panel_).m_mapDayMin[date];
      for (int i = 0; i < kMinutes; ++i) {
        CFSLineChartPanelUI::MinItem m;
        m.shtMinute = static_cast<int16_t>(i < 121 ? 570 + i : 659 + i);
        m.dPrice = m.dAvgPrice = PriceAt(d * kMinutes + i);
        m.lVolume = 100000 + 997 * ((d * kMinutes + i) % 89);
        m.dAmount = m.dPrice * static_cast<double>(m.lVolume);
        day.push_back(m);
      }
    }
    Peer(panel_).m_nTradeDate = date - 1;
    Peer(panel_).m_dPreClose = 10.0;
    panel_->CreateRegionList();
    panel_->SetPos(RECT{0, 0, kWidth, kHeight});
    panel_->ToggleIndicator(L"成交量");
    panel_->ToggleIndicator(L"MACD");
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
    old_ = SelectObject(dc_, bmp_);
    Paint();
  }
  ~Scene() {
    panel_.reset();
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  // The newest minute changes as a push brings it.
  void Push(int tick) { PushMinute(PriceAt(tick % 500), 100); }
  // The newest minute moves by a tick of 0.01 either way and gains a few shares: no axis or
  // indicator range moves, as with most ticks of a trading day.
  void PushWithinRange(int tick) { PushMinute(PriceAt(kDays * kMinutes - 1) - 0.05 + (tick % 2 ? 0.01 : 0.0), 1); }
  // Every push moves an axis: a new high of the day, which widens the price scale, and then a
  // minute whose volume passes the volume axis's top, in turn.
  void PushMovingAxes(int tick) {
    if (tick % 2) PushMinute(11.0 + 0.002 * tick, 1);
    else PushMinute(Peer(panel_).m_mapDayMin[Peer(panel_).m_nTradeDate].back().dPrice, 200000);
  }
  void Paint() { panel_->DoPaint(dc_, RECT{0, 0, kWidth, kHeight}); }
  CFSLineChartPanelUI* panel() { return panel_.get(); }

 private:
  void PushMinute(double price, int64_t shares) {
    data_center::structs::GetMinData_ans ans;
    CFSLineChartPanelUI::MinItem m = Peer(panel_).m_mapDayMin[Peer(panel_).m_nTradeDate].back();
    m.dPrice = price;
    m.lVolume += shares;
    ans.vItems = {m};
    ans.dPreClose = 10.0;
    data_center::structs::GetMinData_req req;
    req.market = 1;
    req.code = "600000";
    panel_->FSLineDataResponse(ans, req, data_center::structs::ResultMsg());
  }
  std::unique_ptr<CFSLineChartPanelUI> panel_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Pushes with `push` and repaints, tick after tick.
template <void (Scene::*push)(int)>
void PushAndRepaint(benchmark::State& state) {
  if (!chart_scene::OpenFormulas()) {
    state.SkipWithError("the formula set did not open");
    return;
  }
  Scene scene;
  int tick = 0;
  for (auto _ : state) {
    (scene.*push)(++tick);
    scene.Paint();
  }
}

void BM_IntradayPushAndRepaint(benchmark::State& state) { PushAndRepaint<&Scene::Push>(state); }
BENCHMARK(BM_IntradayPushAndRepaint)->Unit(benchmark::kMillisecond);

// The same update where the push leaves every axis and range as it was.
void BM_IntradayPushWithinRange(benchmark::State& state) { PushAndRepaint<&Scene::PushWithinRange>(state); }
BENCHMARK(BM_IntradayPushWithinRange)->Unit(benchmark::kMillisecond);

// The same update where every push moves the price or the volume axis.
void BM_IntradayPushMovingAxes(benchmark::State& state) { PushAndRepaint<&Scene::PushMovingAxes>(state); }
BENCHMARK(BM_IntradayPushMovingAxes)->Unit(benchmark::kMillisecond);

void BM_IntradayMouseMove(benchmark::State& state) {
  if (!chart_scene::OpenFormulas()) {
    state.SkipWithError("the formula set did not open");
    return;
  }
  Scene scene;
  CFSLineChartPanelUI::s_bCrossCursorOn = true;
  const RECT area = Peer(scene.panel()).m_rcPrice;
  int x = area.left;
  for (auto _ : state) {
    x = x + 7 < area.right ? x + 7 : area.left;
    scene.panel()->OnMouseMove(x, (area.top + area.bottom) / 2);
    scene.Paint();
  }
  CFSLineChartPanelUI::s_bCrossCursorOn = false;
}
BENCHMARK(BM_IntradayMouseMove)->Unit(benchmark::kMillisecond);

void BM_GridRepaintAnchor(benchmark::State& state) {
  grid_scene::Grid grid;
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_GridRepaintAnchor)->Unit(benchmark::kMillisecond);

// The same 1,205 prices as one polyline and 1,205 volume bars, on a memory DC of the same size.
void BM_PlainLoopAnchor(benchmark::State& state) {
  platform::gdi::SetBoxFontMode(false);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bmp);
  HPEN line = CreatePen(PS_SOLID, 1, RGB(0xF8, 0xF8, 0xF8));
  HPEN up = CreatePen(PS_SOLID, 1, RGB(0xEA, 0x28, 0x27));
  HPEN down = CreatePen(PS_SOLID, 1, RGB(0x02, 0xE2, 0xF4));
  const int n = kDays * kMinutes;
  const double step = 860.0 / (n - 1);
  for (auto _ : state) {
    HGDIOBJ old_pen = SelectObject(dc, line);
    MoveToEx(dc, 70, static_cast<int>(300 - (PriceAt(0) - 10) * 500), nullptr);
    for (int i = 1; i < n; ++i) LineTo(dc, static_cast<int>(70 + i * step), static_cast<int>(300 - (PriceAt(i) - 10) * 500));
    for (int i = 0; i < n; ++i) {
      SelectObject(dc, i % 2 ? up : down);
      const int x = static_cast<int>(70 + i * step);
      MoveToEx(dc, x, 560, nullptr);
      LineTo(dc, x, 560 - (i * 37) % 120);
    }
    SelectObject(dc, old_pen);
  }
  DeleteObject(line);
  DeleteObject(up);
  DeleteObject(down);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}
BENCHMARK(BM_PlainLoopAnchor)->Unit(benchmark::kMillisecond);

// One update recorded (the push and the repaint with its cache rebuilt), then drawn by cairo and
// pango alone.
void BM_IntradayCairoAnchor(benchmark::State& state) {
  if (!chart_scene::OpenFormulas()) {
    state.SkipWithError("the formula set did not open");
    return;
  }
  Scene scene;
  std::vector<platform::gdi::DrawOp> ops;
  {
    platform::gdi::Recorder recorder;
    scene.Push(1);
    scene.Paint();
    ops = recorder.ops().ops();
  }
  // The minute lines have one vertex a minute: 1,205 minutes across the curves' width.
  const RECT curves = Peer(scene.panel()).m_rcPrice;
  const double per_pixel = static_cast<double>(kDays * kMinutes) / std::max<LONG>(1, curves.right - curves.left);
  cairo_replay::Replay replay(kWidth, kHeight, ops, {}, per_pixel);
  static bool told = false;
  if (!told) std::fprintf(stderr, "intraday anchor: %s\n", replay.Summary().c_str());
  told = true;
  for (auto _ : state) replay.Paint();
  // QRVL_BENCH_PNG_DIR: the anchor's picture, to look at beside the panel's.
  if (const char* dir = std::getenv("QRVL_BENCH_PNG_DIR")) replay.SavePng(std::string(dir) + "/intraday_cairo_anchor.png");
}
BENCHMARK(BM_IntradayCairoAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const char* update = "BM_IntradayPushAndRepaint";
    if (!Has(update)) return;
    std::printf("push + recalc + repaint with cache: %.3f ms CPU (goal under 5 ms)\n", Time(update));
    for (const char* anchor : {"BM_IntradayCairoAnchor", "BM_GridRepaintAnchor", "BM_PlainLoopAnchor"}) {
      if (HavePair(update, anchor)) {
        std::printf("  %s %.3f ms, ratio %.2fx\n", anchor, Time(anchor), Time(update) / Time(anchor));
      }
    }
    const char* within = "BM_IntradayPushWithinRange";
    if (Has(within)) {
      std::printf("push within every range + repaint: %.3f ms CPU (goal under 5 ms)\n", Time(within));
      if (HavePair(within, "BM_IntradayCairoAnchor")) {
        std::printf("  ratio to BM_IntradayCairoAnchor %.2fx\n", Time(within) / Time("BM_IntradayCairoAnchor"));
      }
    }
    const char* moving = "BM_IntradayPushMovingAxes";
    if (Has(moving)) {
      std::printf("push moving an axis + repaint: %.3f ms CPU (goal under 5 ms)\n", Time(moving));
      if (HavePair(moving, "BM_IntradayCairoAnchor")) {
        std::printf("  ratio to BM_IntradayCairoAnchor %.2fx\n", Time(moving) / Time("BM_IntradayCairoAnchor"));
      }
    }
    const char* compact = "BM_CompactPushAndRepaint";
    if (Has(compact)) {
      std::printf("compact chart: push + repaint with cache: %.3f ms CPU (goal under 2 ms)\n", Time(compact));
      for (const char* anchor : {"BM_GridRepaintAnchor", "BM_PlainLoopAnchor"}) {
        if (HavePair(compact, anchor)) std::printf("  ratio to %s %.2fx\n", anchor, Time(compact) / Time(anchor));
      }
    }
    if (Has("BM_IntradayMouseMove")) {
      std::printf("mouse move (cached copy + cursor layer): %.3f ms CPU\n", Time("BM_IntradayMouseMove"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
