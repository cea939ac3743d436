// 10,000 day bars on a 1600 x 900 chart with MA, VOL, MACD and KDJ, real fonts. Goals:
// the window rebuilt with the four formulas evaluated plus a repaint with the static layer
// rebuilt under 10 ms; zoom in, zoom out and a 40-pixel scroll, each with its repaint, under
// 5 ms. A mouse move (dynamic layer over the cached static one) is reported beside them.
// Anchors in the same run: the grid repaint of bench/gdi and the kernel alone running the same
// four formulas over the same bars, in the order bench/formula's Chart case runs them.
// The full repaint: the same bars on a 1920 x 1080 chart with ten indicators (MA, BOLL and SAR
// over the candles, VOL, MACD, and KDJ with RSI, WR, BIAS and CCI below), its ranges taken and
// its static layer rebuilt, beside a plain cairo and pango program drawing the same candles,
// lines and texts (bench/common/cairo_replay.h); goal at most 1.5x the program's time.
// A pushed tick on that chart (the newest bar moved, rebuilt and repainted) is reported beside
// the same with the oldest bar moved, which recomputes every bar of every indicator.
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
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/layer_scene.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/formulacore/calc_kernel.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"

namespace {

constexpr int kWidth = 1600, kHeight = 900, kBars = 10000;
constexpr int kWideWidth = 1920, kWideHeight = 1080;
const char* const kFormulas[] = {"MA", "VOL", "MACD", "KDJ"};

double CloseAt(int i) { return 10.0 + 2.0 * std::sin(i / 53.0) + 0.5 * std::sin(i / 7.0) + 0.0003 * i; }

// The bars, weekdays only, oldest first.
KLineBarMap Bars() {
  KLineBarMap bars;
  int64_t day = kline::MakeUtcSeconds(19880104, 0) / 86400;
  double previous = CloseAt(0);
  for (int i = 0; i < kBars; ++i) {
    while ((day + 4) % 7 == 0 || (day + 4) % 7 == 6) ++day;
    const time_t t = static_cast<time_t>(day * 86400);
    tm parts{};
    gmtime_r(&t, &parts);
    const int date = (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
    KLineBar b;
    b.iDate = date;
    b.lPeriodDate = b.lTime = b.lTime2 = b.lTime3 = date;
    b.dPreClose = previous;
    b.dOpen = previous;
    b.dClose = CloseAt(i);
    b.dHigh = std::max(b.dOpen, b.dClose) + 0.05;
    b.dLow = std::min(b.dOpen, b.dClose) - 0.05;
    b.lVolume = 100000 + 997 * (i % 89);
    b.dAmount = b.dClose * static_cast<double>(b.lVolume) * 100;
    bars[kline::DayKey(date)] = b;
    previous = b.dClose;
    ++day;
  }
  return bars;
}

class Scene {
 public:
  // With `ten`, the full repaint's chart: 1920 x 1080 with ten indicators.
  explicit Scene(bool ten = false) : width_(ten ? kWideWidth : kWidth), height_(ten ? kWideHeight : kHeight) {
    platform::gdi::SetBoxFontMode(false);
    chart_scene::ListPufa();
    chart_ = std::make_unique<CKLineChartPanelUI>();
    chart_->SetShowMode(0);
    chart_->SetPeriod(kline::kPeriodDay);
    chart_->SetStock(1, L"600000", false, INT_MAX, 0);
    chart_->Bars().ReplaceBars(kline::kPeriodDay, Bars());
    chart_->SelectShownBars();
    chart_->AddZB(L"MACD");
    chart_->AddZB(L"KDJ");
    if (ten) {
      // Regions hold more than one formula; the chart's own adding replaces or drops regions.
      ZBRegionList* list = chart_->RegionList();
      for (const char* name : {"BOLL", "SAR"}) list->AddZBToRegion(0, name);
      for (const char* name : {"RSI", "WR", "BIAS", "CCI"}) list->AddZBToRegion(3, name);
    }
    RECT rc{0, 0, width_, height_};
    chart_->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
    chart_->View().SetRange(kBars - 120, kBars - 1);
    chart_->ResetCurShowData(true);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, width_, height_);
    old_ = SelectObject(dc_, bmp_);
    Paint();
  }
  ~Scene() {
    chart_.reset();
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  void Paint() { chart_->PaintChart(dc_); }
  // Ranges taken again and the static layer rebuilt, then the repaint.
  void FullRepaint() {
    chart_->ResetCurShowData(false);
    Paint();
  }
  CKLineChartPanelUI* chart() { return chart_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  int indicators() const {
    int n = 0;
    for (int i = 0; i < chart_->RegionList()->GetRegionCount(); ++i)
      n += static_cast<int>(chart_->RegionList()->GetRegion(i)->objects.size());
    return n;
  }

 private:
  const int width_, height_;
  std::unique_ptr<CKLineChartPanelUI> chart_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

#define REQUIRE_FORMULAS()                                   \
  if (!chart_scene::OpenFormulas()) {                                     \
    state.SkipWithError("the formula set did not open");    \
    return;                                                  \
  }

void BM_KLineResetAndRepaint(benchmark::State& state) {
  REQUIRE_FORMULAS();
  Scene scene;
  for (auto _ : state) {
    scene.chart()->ResetCurShowData(true);
    scene.Paint();
  }
}
BENCHMARK(BM_KLineResetAndRepaint)->Unit(benchmark::kMillisecond);

void BM_KLineZoomIn(benchmark::State& state) {
  REQUIRE_FORMULAS();
  Scene scene;
  CKLineChartPanelUI* c = scene.chart();
  for (auto _ : state) {
    // From 120 bars to the newest 60 of them, then back for the next pass (not timed).
    c->ZoomToRange(kBars - 60, kBars - 1);
    scene.Paint();
    state.PauseTiming();
    c->View().SetRange(kBars - 120, c->View().Last());
    c->ResetCurShowData(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KLineZoomIn)->Unit(benchmark::kMillisecond);

void BM_KLineZoomOut(benchmark::State& state) {
  REQUIRE_FORMULAS();
  Scene scene;
  CKLineChartPanelUI* c = scene.chart();
  for (auto _ : state) {
    // The window widens to 240 bars as the zoom-out key does, and is rebuilt and repainted.
    c->View().SetRange(kBars - 240, c->View().Last());
    c->ResetCurShowData(false);
    scene.Paint();
    state.PauseTiming();
    c->View().SetRange(kBars - 120, c->View().Last());
    c->ResetCurShowData(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KLineZoomOut)->Unit(benchmark::kMillisecond);

void BM_KLineScroll40(benchmark::State& state) {
  REQUIRE_FORMULAS();
  Scene scene;
  CKLineChartPanelUI* c = scene.chart();
  c->View().SetRange(kBars - 2000, kBars - 1881);
  c->ResetCurShowData(false);
  int direction = -1;
  for (auto _ : state) {
    c->ScrollByPixels(40 * direction);
    scene.Paint();
    direction = -direction;
  }
}
BENCHMARK(BM_KLineScroll40)->Unit(benchmark::kMillisecond);

void BM_KLineMouseMove(benchmark::State& state) {
  REQUIRE_FORMULAS();
  Scene scene;
  CKLineChartPanelUI* c = scene.chart();
  CBaseLine::s_bCrossCursorOn = true;
  int x = c->PriceArea().left;
  for (auto _ : state) {
    x = x + 7 < c->PriceArea().right ? x + 7 : c->PriceArea().left;
    c->OnChartMouse(WM_MOUSEMOVE, 0, POINT{x, (c->PriceArea().top + c->PriceArea().bottom) / 2});
    scene.Paint();
  }
  CBaseLine::s_bCrossCursorOn = false;
}
BENCHMARK(BM_KLineMouseMove)->Unit(benchmark::kMillisecond);

void BM_KLineFullRepaint1080(benchmark::State& state) {
  REQUIRE_FORMULAS();
  Scene scene(true);
  for (auto _ : state) scene.FullRepaint();
  state.counters["indicators"] = scene.indicators();
}
BENCHMARK(BM_KLineFullRepaint1080)->Unit(benchmark::kMillisecond);

// A pushed tick on the ten-indicator chart as the chart applies one: the newest bar's close
// moves, the window is rebuilt with every indicator brought up to date, and the chart repaints.
// Beside it the same with the oldest bar moved instead (a reload), after which every indicator
// computes every bar again, and the same tick with tail runs off (every bar computed, as
// before ticks were recomputed in part).
void RunMovedBar(benchmark::State& state, bool newest, bool tails = true) {
  REQUIRE_FORMULAS();
  fc::AllowTailRuns(tails);
  Scene scene(true);
  KLineBarMap& bars = scene.chart()->Bars().Current()->bars;
  KLineBar& moved = newest ? bars.rbegin()->second : bars.begin()->second;
  double step = 0.01;
  for (auto _ : state) {
    moved.dClose += step;
    step = -step;
    scene.chart()->ResetCurShowData(true);
    scene.Paint();
  }
  state.counters["indicators"] = scene.indicators();
  fc::AllowTailRuns(true);
}
void BM_KLinePushedTick1080(benchmark::State& state) { RunMovedBar(state, true); }
void BM_KLinePushedTickWhole1080(benchmark::State& state) { RunMovedBar(state, true, false); }
void BM_KLineOldestBarMoved1080(benchmark::State& state) { RunMovedBar(state, false); }
BENCHMARK(BM_KLinePushedTick1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLinePushedTickWhole1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineOldestBarMoved1080)->Unit(benchmark::kMillisecond);

// The indicator lines of the chart as it placed them: every series output drawn as a line, in
// the chart's bar and value geometry, with the pens the recorded GDI+ lines carried, in order.
std::vector<cairo_replay::Polyline> ChartLines(CKLineChartPanelUI* c, const std::vector<platform::gdi::DrawOp>& ops) {
  std::vector<const platform::gdi::DrawOp*> pens;
  for (const platform::gdi::DrawOp& op : ops)
    if (op.kind == "gp_draw_path") pens.push_back(&op);
  std::vector<cairo_replay::Polyline> lines;
  const ZBRegionList* list = c->RegionList();
  const kline::Viewport& view = c->View();
  for (int r = 0; r < list->GetRegionCount(); ++r) {
    for (ZBModul* o : list->GetRegion(r)->objects) {
      int32_t count = 0;
      const fc::OutputRecord* d = o->kernel ? o->kernel->GetOutputs(&count) : nullptr;
      for (int32_t k = 0; d && k < count && k < static_cast<int32_t>(o->outputs.size()); ++k) {
        if (d[k].is_drawing || d[k].kind != fc::OutputKind::Series || (d[k].line_type >= 1 && d[k].line_type <= 9) ||
            d[k].line_type == 255)
          continue;
        cairo_replay::Polyline line;
        for (int i = view.First(); i <= view.Last(); ++i) {
          const float v = o->outputs[static_cast<size_t>(k)][static_cast<size_t>(i)];
          if (fc::IsInvalid(v)) continue;
          const int y = kline::RegionValueToY(list, v, r);
          if (y != INT_MAX) line.points.push_back(POINT{view.IndexToCenterX(i), y});
        }
        if (lines.size() < pens.size()) {
          line.colour = pens[lines.size()]->pen;
          line.width = std::max(1, pens[lines.size()]->pen_width);
        }
        lines.push_back(std::move(line));
      }
    }
  }
  return lines;
}

void BM_KLineCairoAnchor1080(benchmark::State& state) {
  REQUIRE_FORMULAS();
  Scene scene(true);
  std::vector<platform::gdi::DrawOp> ops;
  {
    platform::gdi::Recorder recorder;
    scene.FullRepaint();
    ops = recorder.ops().ops();
  }
  cairo_replay::Replay replay(scene.width(), scene.height(), ops, ChartLines(scene.chart(), ops));
  static bool told = false;
  if (!told) std::fprintf(stderr, "K-line anchor: %s\n", replay.Summary().c_str());
  told = true;
  for (auto _ : state) replay.Paint();
  // QRVL_BENCH_PNG_DIR: the anchor's picture, to look at beside the chart's.
  if (const char* dir = std::getenv("QRVL_BENCH_PNG_DIR")) replay.SavePng(std::string(dir) + "/kline_cairo_anchor.png");
}
BENCHMARK(BM_KLineCairoAnchor1080)->Unit(benchmark::kMillisecond);

void BM_GridRepaintAnchor(benchmark::State& state) {
  grid_scene::Grid grid;
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_GridRepaintAnchor)->Unit(benchmark::kMillisecond);

// The four formulas alone over the same bars: one kernel each, data set, formula set,
// parameters, calculation and outputs read, as bench/formula's Chart case runs them.
void BM_KernelAnchor(benchmark::State& state) {
  REQUIRE_FORMULAS();
  std::vector<fc::BarRecord> bars;
  for (const auto& e : Bars()) {
    const KLineBar& b = e.second;
    fc::BarRecord r{};
    r.year = static_cast<uint16_t>(b.iDate / 10000);
    r.month = static_cast<uint8_t>(b.iDate / 100 % 100);
    r.day = static_cast<uint8_t>(b.iDate % 100);
    r.open = static_cast<float>(b.dOpen);
    r.high = static_cast<float>(b.dHigh);
    r.low = static_cast<float>(b.dLow);
    r.close = static_cast<float>(b.dClose);
    r.amount = static_cast<float>(b.dAmount);
    r.volume = b.lVolume * 100;
    bars.push_back(r);
  }
  std::vector<fc::ICalcKernel*> kernels;
  std::vector<int32_t> ids;
  for (const char* name : kFormulas) {
    kernels.push_back(fc::NewCalcKernel());
    const fc::FormulaRecord* record = ZBMgr::GetInstance().Root()->GetFormula(0, name);
    ids.push_back(record ? record->id : 0);
  }
  const int32_t n = static_cast<int32_t>(bars.size());
  for (auto _ : state) {
    for (size_t i = 0; i < kernels.size(); ++i) {
      fc::ICalcKernel* k = kernels[i];
      k->SetData(fc::kPDay, 1, "600000", bars.data(), n, 0, 0);
      k->SetFormula(ids[i], 0, 0);
      int32_t count = 0;
      benchmark::DoNotOptimize(k->GetParams(&count));
      benchmark::DoNotOptimize(k->Calc());
      benchmark::DoNotOptimize(k->GetOutputs(&count));
    }
  }
  for (fc::ICalcKernel* k : kernels) fc::DelCalcKernel(k);
}
BENCHMARK(BM_KernelAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    struct Goal {
      const char* name;
      const char* what;
      double goal;
    } const goals[] = {
        {"BM_KLineResetAndRepaint", "window rebuilt, four formulas evaluated, static layer repainted", 10},
        {"BM_KLineZoomIn", "zoom in with its repaint", 5},
        {"BM_KLineZoomOut", "zoom out with its repaint", 5},
        {"BM_KLineScroll40", "scroll by 40 pixels with its repaint", 5},
    };
    for (const Goal& g : goals) {
      if (!Has(g.name)) continue;
      std::printf("%s: %.3f ms CPU (goal under %.0f ms; median of %d runs)\n", g.what, Time(g.name), g.goal,
                  Runs(g.name));
      for (const char* anchor : {"BM_GridRepaintAnchor", "BM_KernelAnchor"}) {
        if (HavePair(g.name, anchor)) {
          std::printf("  %s %.3f ms, ratio %.2fx\n", anchor, Time(anchor), Time(g.name) / Time(anchor));
        }
      }
    }
    if (HavePair("BM_KLineFullRepaint1080", "BM_KLineCairoAnchor1080")) {
      std::printf("full repaint, 1920 x 1080, ten indicators: %.3f ms CPU, plain cairo and pango %.3f ms, "
                  "ratio %.2fx (goal at most 1.5x; median of %d runs)\n",
                  Time("BM_KLineFullRepaint1080"), Time("BM_KLineCairoAnchor1080"),
                  Time("BM_KLineFullRepaint1080") / Time("BM_KLineCairoAnchor1080"), Runs("BM_KLineFullRepaint1080"));
    }
    if (HavePair("BM_KLinePushedTick1080", "BM_KLineOldestBarMoved1080")) {
      std::printf("pushed tick, 1920 x 1080, ten indicators, rebuilt and repainted: %.3f ms CPU, "
                  "%.2fx the same with every bar recomputed (%.3f ms; median of %d runs)\n",
                  Time("BM_KLinePushedTick1080"),
                  Time("BM_KLinePushedTick1080") / Time("BM_KLineOldestBarMoved1080"),
                  Time("BM_KLineOldestBarMoved1080"), Runs("BM_KLinePushedTick1080"));
    }
    if (HavePair("BM_KLinePushedTick1080", "BM_KLinePushedTickWhole1080")) {
      std::printf("pushed tick: %.2fx the same tick with tail runs off (%.3f ms)\n",
                  Time("BM_KLinePushedTick1080") / Time("BM_KLinePushedTickWhole1080"),
                  Time("BM_KLinePushedTickWhole1080"));
    }
    if (Has("BM_KLineMouseMove")) {
      std::printf("mouse move (cached static layer + dynamic layer): %.3f ms CPU (median of %d runs)\n",
                  Time("BM_KLineMouseMove"), Runs("BM_KLineMouseMove"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
