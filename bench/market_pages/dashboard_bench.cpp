// The overview dashboard's refresh in one run: the Shanghai composite's quote, the three ranking
// answers, the breadth quotes of "888002" and "888201", and one tick push merged into 5,000
// stored ticks of the current stock, to the repainted page. Goal under 5 ms; anchor in the same
// run: the grid scene of bench/gdi (15 rows of 40 columns repainted); the ratio is printed at
// the end. The host window's messages reach the paint manager, so each refresh ends on a painted
// frame of the window or the bench fails, and the frames so painted must match a repaint of the
// whole window.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/bench_codes.h"
#include "bench/common/grid_scene.h"
#include "bench/common/page_host.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "charts/kline/kline_controls.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/dashboard/dashboard_page.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tick_list_ui.h"
#include "ui/grid/controls/grid_registration.h"

namespace {

namespace structs = data_center::structs;

constexpr int kStoredTicks = 5000;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

structs::GetZhRank_ans Ranking(int n, int tick) {
  structs::GetZhRank_ans answer;
  for (int i = 0; i < n; ++i) {
    structs::ZhRankItem item;
    item.shtMarket = 1;
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    item.sCode = code;
    item.dValue = 10 - i * 0.5 + (tick % 3) * 0.01;
    answer.vItem.push_back(item);
  }
  return answer;
}

class DashboardScene {
 public:
  DashboardScene() {
    RegisterCommonControls();
    RegisterGridControls();
    RegisterKLineChartControls();
    qrvl_bench::LoadSkinAndStrings();
    FillCodes();

    DuiLib::CContainerUI* area = host_.area();
    std::unique_ptr<IMarketPage> page = page_kit::KitPageCreator<MarketZongHeKanPanPanel>()(
        PageCreateContext{MarketZongHeKanPanPanel::kType, &host_.manager(), L"", "MarketZongHeKanPanPanel"});
    if (!area || !page->CreatePage(area, nullptr)) return;
    page_ = static_cast<MarketZongHeKanPanPanel*>(page.release());
    page_->OnCurrStockChanged(1, L"600000");
    page_->controller()->SetStock(1, L"600000", L"S600000");
    MakeQuotes();
    // The day's ticks so far, pushed once.
    structs::GetTickData_ans day;
    for (int i = 0; i < kStoredTicks; ++i) day.vTicks.push_back(Tick(i));
    data_center::GetTickDataSignal()(day, tick_request_, structs::ResultMsg());
    UpdateWindow(host_.window());
  }

  bool Ready() const { return page_ && page_->stored_ticks().size() >= kStoredTicks; }
  // Every pushed tick is a new one: the page holds the day's and each push's.
  bool TicksMerged() const { return page_->stored_ticks().size() == static_cast<size_t>(kStoredTicks + pushes_); }

  // The window's pixels as they stand.
  std::vector<uint32_t> Pixels() const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = GetDC(host_.window());
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;
    if (bitmap && bits) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      BitBlt(memory, 0, 0, kWidth, kHeight, window, 0, 0, SRCCOPY);
      const auto* p = static_cast<const uint32_t*>(bits);
      pixels.assign(p, p + kWidth * kHeight);
      SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(host_.window(), window);
    return pixels;
  }
  // Whether the refreshes' partial repaints left the window as a repaint of all of it draws it.
  bool RepaintedLikeAFullPaint() {
    const std::vector<uint32_t> partial = Pixels();
    InvalidateRect(host_.window(), nullptr, FALSE);
    UpdateWindow(host_.window());
    return !partial.empty() && partial == Pixels();
  }

  // One refresh; whether it ended on a painted frame.
  bool Refresh() {
    const int tick = ++pushes_;
    data_center::GetStockHqSignal()(composite_, structs::RegStockHq_req(), structs::ResultMsg());
    page_->OnHotBlockRank(Ranking(16, tick));
    page_->OnShAgRank(Ranking(8, tick));
    page_->OnSzAgRank(Ranking(8, tick));
    stat_[0].hqExt.iCount[3] = 2000 + tick % 50;
    page_->OnUpDownStatQuote(stat_[0]);
    page_->OnUpDownDistQuote(dist_[0]);
    stock_[0].dNowPrice = 10 + (tick % 5) * 0.01;
    page_->OnStockQuote(stock_[0]);
    structs::GetTickData_ans push;
    push.vTicks.push_back(Tick(kStoredTicks + tick));
    data_center::GetTickDataSignal()(push, tick_request_, structs::ResultMsg());
    const bool invalid = GetUpdateRect(host_.window(), nullptr, FALSE) != FALSE;
    UpdateWindow(host_.window());
    return invalid && GetUpdateRect(host_.window(), nullptr, FALSE) == FALSE;
  }

 private:
  structs::TickItem Tick(int i) const {
    structs::TickItem t;
    t.shtMarket = 1;
    t.sCode = "600000";
    t.iSerial = i;
    t.shtMinute = static_cast<int16_t>(570 + (i / 20) % 240);
    t.dPrice = 10 + (i % 7) * 0.01;
    t.lVolume = 100 + i % 900;
    t.shtFlag = static_cast<int16_t>(i % 3);
    return t;
  }
  void FillCodes() {
    std::vector<data_center::MarketCodeInfo> codes;
    for (int i = 0; i < 32; ++i) codes.push_back(qrvl_bench::PlainCode(600000 + i));
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", codes);
  }
  void MakeQuotes() {
    structs::HStockHq composite;
    composite.shtMarket = 1;
    composite.sCode = "000001";
    composite.depth.iMinute = 600;
    composite_.push_back(composite);
    structs::HStockHq stat;
    stat.shtMarket = 9;
    stat.sCode = "888002";
    stat.hqExt.iCount[3] = 2000;
    stat.hqExt.iCount[4] = 1800;
    stat.hqExt.iCount[1] = 200;
    stat_.push_back(stat);
    structs::HStockHq dist;
    dist.shtMarket = 9;
    dist.sCode = "888201";
    for (int k = -11; k <= 11; ++k) dist.hqExt.vSignedStat.push_back({100 + (k + 11) * 10, k});
    dist_.push_back(dist);
    structs::HStockHq stock;
    stock.shtMarket = 1;
    stock.sCode = "600000";
    stock.dPreClose = 10;
    stock.depth.vSellp = {10.01, 10.02, 10.03, 10.04, 10.05};
    stock.depth.vSellv = {100, 200, 300, 400, 500};
    stock.depth.vBuyp = {9.99, 9.98, 9.97, 9.96, 9.95};
    stock.depth.vBuyv = {100, 200, 300, 400, 500};
    stock_.push_back(stock);
    tick_request_.market = 1;
    tick_request_.code = "600000";
    tick_request_.shtFlag = -1;
  }

  qrvl_bench::PageHost host_{L"qrvl_dashboard_bench_host"};
  MarketZongHeKanPanPanel* page_ = nullptr;  // the page area owns it
  structs::RegStockHq_ans composite_, stat_, dist_, stock_;
  structs::GetTickData_req tick_request_;
  int pushes_ = 0;
  qrvl_bench::PageLoops loops_;  // the last member, so that it goes first
};

DashboardScene& Scene() {
  static DashboardScene* scene = new DashboardScene;  // lives to the process end with its window
  return *scene;
}

void BM_DashboardRefresh(benchmark::State& state) {
  DashboardScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError("the dashboard did not take the day's ticks");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) frames += scene.Refresh();
  if (frames != state.iterations()) state.SkipWithError("a refresh painted no frame");
  if (!scene.TicksMerged()) state.SkipWithError("a pushed tick was not merged");
  if (!scene.RepaintedLikeAFullPaint()) state.SkipWithError("a refresh left a changed control unpainted");
}
BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMillisecond);

void BM_GridSceneAnchor(benchmark::State& state) {
  grid_scene::Grid grid;
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_GridSceneAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const char* refresh = "BM_DashboardRefresh";
    if (Has(refresh)) {
      std::printf("dashboard refresh with %d stored ticks, to the repainted page: %.3f ms CPU (goal under 5 ms)\n",
                  kStoredTicks, Time(refresh));
    }
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("load average %.2f\n", load[0]);
    if (HavePair(refresh, "BM_GridSceneAnchor")) {
      std::printf("  %s / grid scene repaint %.3f ms: %.2fx\n", refresh, Time("BM_GridSceneAnchor"),
                  Time(refresh) / Time("BM_GridSceneAnchor"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
