// The compact intraday chart's areas, scales and painting on recorded drawing operations: the
// rectangles of each display, the price range and its rows, the void volume scale, the empty
// grids, the time marks, the call-auction positions and what an index leaves out; and a
// picture of the full display with the call auction.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "charts/intraday/tests/intraday_paint_util.h"
#include "charts/intraday/tests/super_fs_line_test_util.h"

namespace intraday_tests {
namespace {

using SuperFSLinePaintTest = SuperFSLineTest;
using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

platform::gdi::DrawOps RecordChart(CSuperFSLineChartUI& chart, const std::function<void(HDC)>& step) {
  return intraday_tests::RecordStep(chart, step);
}

std::vector<long> AsVector(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(SuperFSLinePaintTest, TheAreasOfEachDisplay) {
  // A 400 x 300 control: the chart ends 22 pixels above the bottom (278), the band at 276, the
  // curves between the 70 and 60 pixel label columns, 10 pixels below the top or, in the full
  // display, below the 20-pixel legend strip.
  struct Case {
    const char* name;
    int simple;
    bool jhjj, volume;
    std::vector<long> price, volume_area, jhjj_area;
  } cases[] = {
      {"simple, volume", 1, false, true, {70, 10, 340, 185}, {70, 206, 340, 276}, {70, 0, 70, 278}},
      {"simple, call auction, no volume", 1, true, false, {150, 10, 340, 256}, {150, 276, 340, 276}, {70, 0, 150, 278}},
      {"full, call auction, volume", 0, true, true, {150, 30, 340, 191}, {150, 212, 340, 276}, {70, 20, 150, 278}},
      {"full, no volume", 0, false, false, {70, 30, 340, 256}, {70, 276, 340, 276}, {70, 20, 70, 278}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSuperFSLineChartUI chart;
    Peer(chart).m_nSimpleMode = c.simple;
    Peer(chart).m_bShowJhjj = c.jhjj;
    Peer(chart).m_bShowVolume = c.volume;
    chart.SetPos(RECT{0, 0, 400, 300});
    EXPECT_EQ(c.price, AsVector(Peer(chart).m_rcPrice));
    EXPECT_EQ(c.volume_area, AsVector(Peer(chart).m_rcVolume));
    EXPECT_EQ(c.jhjj_area, AsVector(Peer(chart).m_rcJhjj));
    EXPECT_EQ((std::vector<long>{0, 0, 400, 278}), AsVector(Peer(chart).m_rcChart));
    EXPECT_EQ(276, Peer(chart).m_rcBand.bottom);
    EXPECT_EQ(278, Peer(chart).m_nTimeAxisTop);
  }
}

TEST_F(SuperFSLinePaintTest, ThePriceRangeGrowsByATenthUpToATenthOfTheReference) {
  struct Case {
    const char* name;
    double high, low, rise_limit, fall_limit;
    double axis_top;
  } cases[] = {
      {"touching the rise limit: kept", 11.0, 9.9, 11.0, 9.0, 11.0},
      {"touching the fall limit: kept", 10.3, 9.5, 0, 9.5, 10.5},
      {"a small range grows by a tenth", 10.2, 9.9, 0, 0, 10.22},
      {"at most to a tenth of the reference", 10.95, 10.0, 0, 0, 11.0},
      {"within a cent of a tenth: kept", 10.995, 10.0, 0, 0, 10.995},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSuperFSLineChartUI chart;
    chart.SetStock(1, L"600000", INT_MAX);
    Peer(chart).m_dPreClose = 10.0;
    Peer(chart).m_rcPrice = RECT{0, 0, 480, 200};  // ten rows
    Peer(chart).m_rcVolume = RECT{0, 220, 480, 300};
    Peer(chart).m_dMaxPrice = c.high;
    Peer(chart).m_dMinPrice = c.low;
    Peer(chart).m_dRiseLimitPrice = c.rise_limit;
    Peer(chart).m_dFallLimitPrice = c.fall_limit;
    chart.ResetCurData();
    EXPECT_EQ(10, Peer(chart).m_nPriceRows);
    EXPECT_NEAR(c.axis_top, Peer(chart).m_dAxisTop, 1e-9);
    EXPECT_NEAR(20.0 - c.axis_top, Peer(chart).m_dAxisBottom, 1e-9);  // symmetric about the reference
    EXPECT_DOUBLE_EQ(2.0, Peer(chart).m_dPixelPerMin);                // 480 pixels over 241 slots
  }
}

TEST_F(SuperFSLinePaintTest, RowsAndTheVoidVolumeScale) {
  struct Case {
    int price_height, volume_height;
    int rows;
    bool volume_void;
  } cases[] = {
      {19, 60, 1, false},
      {340, 60, 16, false},
      {200, 19, 10, true},
      {200, 0, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price_height);
    SCOPED_TRACE(c.volume_height);
    CSuperFSLineChartUI chart;
    Fill(chart, trade_date_, 30, 800, 400, [](int) { return 10.0; });  // on every axis, even one of a single row
    Peer(chart).m_rcPrice = RECT{70, 10, 550, 10 + c.price_height};
    Peer(chart).m_rcVolume = RECT{70, 400 - c.volume_height, 550, 400};
    chart.ResetCurData();
    EXPECT_EQ(c.rows, Peer(chart).m_nPriceRows);
    EXPECT_EQ(c.volume_void, Peer(chart).m_llVolAxisMax < 0);
    // Volume bars stand on the volume area's bottom; the axes label each price row and, with a
    // scale, each volume row too; a mouse in the volume area labels its volume.
    const DrawOps curves = RecordChart(chart, [&](HDC dc) { chart.DrawMinuteCurves(dc); });
    size_t bars = 0;
    for (const DrawOp& op : OpsOf(curves, "line")) bars += op.points[0].y == Peer(chart).m_rcVolume.bottom;
    EXPECT_EQ(c.volume_void ? 0u : 30u, bars);
    const DrawOps axes = RecordChart(chart, [&](HDC dc) { chart.DrawAxes(dc); });
    const size_t price_labels = 2u * (c.rows + 1);
    EXPECT_EQ(c.volume_void ? price_labels : price_labels + 2u * (Peer(chart).m_nVolRows + 1), axes.Of("text").size());
    if (c.volume_height > 0) {
      Peer(chart).m_ptMouse = POINT{chart.SlotX(5), Peer(chart).m_rcVolume.bottom - c.volume_height / 2};
      const DrawOps cursor = RecordChart(chart, [&](HDC dc) { chart.DrawCursor(dc); });
      EXPECT_EQ(c.volume_void ? 1u : 3u, cursor.Of("text").size());  // the time label, then the two volumes
    }
  }
}

TEST_F(SuperFSLinePaintTest, WithoutPeriodsNothingAndWithoutAReferenceTheEmptyGrids) {
  CSuperFSLineChartUI chart;
  chart.SetStock(1, L"600000", INT_MAX);
  chart.SetPos(RECT{0, 0, 600, 400});
  // No reference price and no minutes: the empty price grid and the four-part time grid.
  const DrawOps axes = RecordChart(chart, [&](HDC dc) { chart.DrawAxes(dc); });
  EXPECT_TRUE(axes.Of("text").empty());
  const DrawOps time = RecordChart(chart, [&](HDC dc) { chart.DrawTimeAxis(dc); });
  EXPECT_TRUE(time.Of("text").empty());
  const RECT& p = Peer(chart).m_rcPrice;
  const long w4 = (p.right - p.left) / 4;
  std::vector<long> vertical;
  for (const DrawOp& op : OpsOf(time, "line")) {
    if (op.points[0].x == op.points[1].x) vertical.push_back(op.points[0].x);
  }
  EXPECT_EQ((std::vector<long>{p.left, p.left + 1, p.left + w4, p.left + 2 * w4, p.left + 2 * w4 + 1,
                               p.left + 3 * w4, p.right}),
            vertical);
  // A market without trading periods paints nothing at all.
  Fill(chart, trade_date_, 30);
  Peer(chart).m_mapTradePeriod.clear();
  const DrawOps paint = RecordChart(chart, [&](HDC dc) { chart.DoPaint(dc, RECT{0, 0, 600, 400}); });
  EXPECT_TRUE(paint.ops().empty());
}

TEST_F(SuperFSLinePaintTest, TimeMarksStandAtTheirMinutes) {
  CSuperFSLineChartUI chart;
  Fill(chart, trade_date_, 130);
  auto& day = Peer(chart).m_mapDayMin[trade_date_];
  for (size_t i = 121; i < day.size(); ++i) day[i].shtMinute = static_cast<int16_t>(660 + i);  // 13:01 on
  const DrawOps ops = RecordChart(chart, [&](HDC dc) { chart.DrawTimeAxis(dc); });
  // Each label is drawn centred on its x, then its divider at that x.
  std::vector<std::wstring> texts;
  std::vector<long> lines;
  for (const DrawOp& op : ops.ops()) {
    if (op.kind == "text") texts.push_back(op.text);
    if (op.kind == "line" && op.points[0].x == op.points[1].x) lines.push_back(op.points[0].x);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"09:30", L"10:30", L"11:30/13:00", L"14:00", L"15:00"}), texts);
  EXPECT_EQ((std::vector<long>{chart.SlotX(1), chart.SlotX(61), chart.SlotX(121), chart.SlotX(182),
                               Peer(chart).m_rcPrice.right}),
            lines);
  // The last morning minute is record 121 at the "11:30/13:00" line; 13:01 is one slot right.
  EXPECT_EQ(690, day[120].shtMinute);
  EXPECT_EQ(781, day[121].shtMinute);
  EXPECT_NEAR(Peer(chart).m_dPixelPerMin, chart.SlotX(122) - lines[2], 1.0);
  EXPECT_EQ(Peer(chart).m_rcPrice.right, chart.SlotX(chart.TotalMinutes() + 1));
}

TEST_F(SuperFSLinePaintTest, CallAuctionPointsAreClampedToTheArea) {
  CSuperFSLineChartUI chart;
  Peer(chart).m_bShowJhjj = true;
  Fill(chart, trade_date_, 10);
  Peer(chart).m_vecJhjj = {{91450, 10.0, 100, 0, false}, {92000, 10.02, 100, 50, true}, {92600, 10.01, 80, 0, false}};
  chart.CalcRange();
  chart.ResetCurData();
  const DrawOps ops = RecordChart(chart, [&](HDC dc) { chart.DrawJhjj(dc); });
  // Dots are 4 x 4, centred on the point.
  std::vector<long> centres;
  for (const DrawOp& op : OpsOf(ops, "gp_fill_path")) centres.push_back((op.rect.left + op.rect.right + 1) / 2);
  EXPECT_EQ((std::vector<long>{Peer(chart).m_rcJhjj.left, Peer(chart).m_rcJhjj.left + 40, Peer(chart).m_rcJhjj.right}),
            centres);
  EXPECT_EQ(80, Peer(chart).m_rcJhjj.right - Peer(chart).m_rcJhjj.left);
  // Bars: white without unmatched volume, rise-coloured for a buy-side rest.
  EXPECT_EQ(4u, WithPen(ops, "line", Bgr(0xFFFFFFFF)).size());
  EXPECT_EQ(2u, WithPen(ops, "line", Bgr(kChartPalette[kPaletteRise])).size());
}

TEST_F(SuperFSLinePaintTest, AnIndexHasNoAverageAndNoDecimalsInTheSimpleDisplay) {
  struct Case {
    const char* name;
    const wchar_t* code;
    int simple;
    size_t legend_texts;
    bool decimals;
    size_t avg_lines;
  } cases[] = {
      {"share, full", L"600000", 0, 2, true, 1},
      {"index, full", L"000001", 0, 1, true, 0},
      {"index, simple", L"000001", 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSuperFSLineChartUI chart;
    Peer(chart).m_nSimpleMode = c.simple;
    chart.SetStock(1, c.code, INT_MAX);
    Fill(chart, trade_date_, 10, 800, 400, [](int i) { return 10.0 + 0.05 * i; });
    for (auto& m : Peer(chart).m_mapDayMin[trade_date_]) m.dAvgPrice = 10.1;
    const DrawOps legend = RecordChart(chart, [&](HDC dc) { chart.DrawLegend(dc); });
    EXPECT_EQ(c.legend_texts, legend.Of("text").size());
    const DrawOps curves = RecordChart(chart, [&](HDC dc) { chart.DrawMinuteCurves(dc); });
    size_t avg = 0;
    for (const DrawOp& op : curves.ops())
      avg += op.kind.rfind("gp_", 0) == 0 && op.pen == Bgr(Peer(chart).m_clrAvgLine);
    EXPECT_EQ(c.avg_lines, avg);
    EXPECT_EQ(1u, curves.Of("gp_fill_path").size());  // the gradient under the price curve
    const DrawOps axes = RecordChart(chart, [&](HDC dc) { chart.DrawAxes(dc); });
    const std::vector<std::wstring> labels = axes.Of("text").Texts();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(c.decimals, labels.front().find(L'.') != std::wstring::npos) << DuiLib::WideToUtf8(labels.front());
  }
}

// A picture to look at (saved only with QRVL_TEST_PNG_DIR): the full display with the call
// auction, today's minutes from the quote server, a cursor standing on a minute.
TEST_F(SuperFSLinePaintTest, PictureOfTheFullDisplayWithTheCallAuction) {
  RunMarket(100 * 60);
  CSuperFSLineChartUI* chart = OpenChart(520, 340, 0, false);
  ASSERT_NE(nullptr, chart);
  Peer(chart).m_bShowJhjj = true;
  chart->OnVisible(true);
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1 && Day(chart, trade_date_).size() > 60; }));
  // Call-auction points around the reference price, two with an unmatched rest on each side.
  const double p = Peer(chart).m_dPreClose;
  Peer(chart).m_vecJhjj = {{91500, p * 0.996, 300, 120, true}, {91700, p * 0.998, 500, 90, false},
                           {92000, p * 1.003, 800, 200, true}, {92200, p * 1.001, 900, 0, false},
                           {92400, p * 1.0, 1000, 60, false},  {92500, p * 1.002, 1400, 0, false}};
  chart->SetPos(chart->GetPos());
  CBaseLine::s_bCrossCursorOn = true;
  Peer(chart).m_nCursorIndex = 40;
  PumpUntilIdle();
  Peer(chart).m_bDataChanged = true;  // the cached layer is drawn in the recorded pass
  const DrawOps ops = Repaint(window_->GetHWND());
  wchar_t legend[64];
  swprintf(legend, 64, L"分时走势 : %.2f", Day(chart, trade_date_)[39].dPrice);
  EXPECT_NE(nullptr, TextOp(ops, legend));
  EXPECT_NE(nullptr, TextOp(ops, L"09:15"));
  EXPECT_NE(nullptr, TextOp(ops, L"15:00"));
  size_t dots = 0;
  for (const DrawOp& op : OpsOf(ops, "gp_fill_path")) dots += op.brush == Bgr(0xFFFFFFFF);
  EXPECT_EQ(Peer(chart).m_vecJhjj.size(), dots);
  SavePng(window_->GetHWND(), "compact_intraday_full_call_auction");
}

}  // namespace
}  // namespace intraday_tests
