// The compact intraday chart of the order-book pane: one pushed quote merged into the last
// minute of a day of 240 minutes, then the chart repainted with its cached layer rebuilt (full
// display, call auction shown); goal under 2 ms. intraday_bench.cpp reports it against the
// same run's anchors.
#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/common/chart_scene.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "charts/intraday/tests/super_fs_line_chart_peer.h"
#include "platform/gdi.h"

namespace {

constexpr int kCompactWidth = 520, kCompactHeight = 340, kCompactMinutes = 240, kCompactDay = 20240108;

double CompactPrice(int i) { return 10.0 + 0.3 * std::sin(i / 29.0) + 0.0004 * i; }

class CompactScene {
 public:
  CompactScene() {
    platform::gdi::SetBoxFontMode(false);
    chart_scene::ListPufa();
    chart_ = std::make_unique<CSuperFSLineChartUI>();
    Peer(chart_).m_nSimpleMode = 0;
    Peer(chart_).m_bShowJhjj = true;
    chart_->SetStock(1, L"600000", INT_MAX);
    CSuperFSLineChartUI::s_cptClock = SuperCptClock{kCompactDay, kCompactDay, 140000};
    std::vector<CSuperFSLineChartUI::MinItem>& day = Peer(chart_).m_mapDayMin[kCompactDay];
    for (int i = 0; i < kCompactMinutes; ++i) {
      CSuperFSLineChartUI::MinItem m;
      m.shtMinute = static_cast<int16_t>(i < 121 ? 570 + i : 660 + i);
      m.dPrice = m.dAvgPrice = CompactPrice(i);
      m.lVolume = 100000 + 997 * (i % 89);
      m.dAmount = m.dPrice * static_cast<double>(m.lVolume);
      lots_ += m.lVolume / 100;
      day.push_back(m);
    }
    for (int t = 91500; t <= 92500; t += 100)
      Peer(chart_).m_vecJhjj.push_back(SuperJhjjPoint{t, CompactPrice(t % 37), 1000 + t % 700, t % 300, t % 2 == 0});
    Peer(chart_).m_dPreClose = 10.0;
    Peer(chart_).m_nHqReqId = 600000;
    chart_->SetPos(RECT{0, 0, kCompactWidth, kCompactHeight});
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, kCompactWidth, kCompactHeight);
    old_ = SelectObject(dc_, bmp_);
    Paint();
  }
  ~CompactScene() {
    chart_.reset();
    CSuperFSLineChartUI::ResetSharedStateForTests();
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  // A quote of the newest minute (14:59:30), each a few lots more.
  void Push(int tick) {
    data_center::structs::HStockHq q;
    q.shtMarket = 1;
    q.sCode = "600000";
    q.dNowPrice = q.dHigh = q.dLow = CompactPrice(tick % 500);
    q.dPreClose = 10.0;
    lots_ += 3;
    q.lVolume = lots_;
    q.dAmount = 0;
    q.depth.dAvgPrice = q.dNowPrice;
    q.depth.iDate = kCompactDay;
    q.depth.iTime = 145930;
    q.depth.iMinute = 899;
    chart_->HqDataHanding(q);
  }
  void Paint() { chart_->DoPaint(dc_, RECT{0, 0, kCompactWidth, kCompactHeight}); }

 private:
  std::unique_ptr<CSuperFSLineChartUI> chart_;
  int64_t lots_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

void BM_CompactPushAndRepaint(benchmark::State& state) {
  CompactScene scene;
  int tick = 0;
  for (auto _ : state) {
    scene.Push(++tick);
    scene.Paint();
  }
}
BENCHMARK(BM_CompactPushAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
