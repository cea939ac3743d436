// A chart whose newest bar moved tick after tick, its indicators brought up to date one bar at
// a time, draws exactly what a chart given the same bars at once draws.
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_fixture.h"
#include "platform/formulacore/calc_kernel.h"

namespace kline_tests {
namespace {

class KLineTickPaintTest : public KLineChartTest {
 protected:
  // Tail runs off while it lives, on again however the test leaves the scope.
  struct WholeRunsOnly {
    WholeRunsOnly() { fc::AllowTailRuns(false); }
    ~WholeRunsOnly() { fc::AllowTailRuns(true); }
    WholeRunsOnly(const WholeRunsOnly&) = delete;
    WholeRunsOnly& operator=(const WholeRunsOnly&) = delete;
  };

  static void AddIndicators(CKLineChartPanelUI& chart) {
    ASSERT_TRUE(chart.AddZB(L"MACD"));
    ASSERT_TRUE(chart.AddZB(L"KDJ"));
    ShowAll(chart);
  }
  // Everything a repaint draws, the cached static layer rebuilt inside it (its lines and
  // sticks are where the indicators' values show).
  static std::string Drawn(CKLineChartPanelUI& chart) {
    const DrawOps ops = Record(chart, [&](HDC dc) {
      chart.ResetCurShowData(false);
      chart.PaintChart(dc);
    });
    EXPECT_FALSE(ops.Of("gp_draw_path").empty());
    return ops.Dump();
  }
};

TEST_F(KLineTickPaintTest, TicksDrawWhatTheSameBarsGivenAtOnceDraw) {
  KLineBarMap bars = DayBars(150);
  auto live = FedChart(bars);
  AddIndicators(*live);
  struct Move {
    double close;
    int64_t volume;
  };
  // Up past the day's high, down past its low, volume only, and back.
  const Move kMoves[] = {{0.31, 400}, {-0.62, 250}, {0.0, 90}, {0.17, 700}};
  for (const Move& m : kMoves) {
    KLineBar& newest = live->Bars().Current()->bars.rbegin()->second;
    newest.dClose += m.close;
    newest.dHigh = std::max(newest.dHigh, newest.dClose);
    newest.dLow = std::min(newest.dLow, newest.dClose);
    newest.lVolume += m.volume;
    live->ResetCurShowData(true);

    // Every indicator object took the tick on its newest bar alone.
    const ZBRegionList* list = live->RegionList();
    for (int r = 0; r < list->GetRegionCount(); ++r) {
      for (ZBModul* o : list->GetRegion(r)->objects) {
        EXPECT_TRUE(static_cast<fc::CalcKernel*>(o->kernel)->last_calc_was_tail()) << o->name;
      }
    }
    bars = live->Bars().Current()->bars;
    // The reference computes every bar of every run: it shares the live chart's bars, so with
    // tail runs on its own repaints would take the newest bar alone as well.
    std::string expected;
    {
      const WholeRunsOnly whole_runs;
      auto whole = FedChart(bars);
      AddIndicators(*whole);
      expected = Drawn(*whole);
    }
    ASSERT_EQ(expected, Drawn(*live)) << "after the move by " << m.close;
  }
}

}  // namespace
}  // namespace kline_tests
