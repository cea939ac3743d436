// What the K-line chart draws, on recorded operations: candles, crosses, axes, date labels,
// gaps, the highest and lowest labels, cursor badges and cross lines, the interval, the
// indicator titles and outputs, the layer cache; and pictures of charts fed by the local
// quote server (saved only with QRVL_TEST_PNG_DIR).
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "charts/common/tests/moved_chart_texts.h"
#include "charts/kline/region_painter.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "platform/testing/picture_pair.h"

namespace kline_tests {
namespace {

constexpr COLORREF kRise = Bgr(0xEA2827), kFall = Bgr(0x02E2F4), kFlat = Bgr(0xBCBFC4);

class KLinePaintTest : public KLineChartTest {
 protected:
  // The rectangles of the candle pass (bodies), in bar order.
  static std::vector<DrawOp> Bodies(const DrawOps& ops) { return OpsOf(ops, "rectangle"); }
};

TEST_F(KLinePaintTest, CandlesAndCrosses) {
  KLineBarMap bars;
  bars[kline::DayKey(20240102)] = MakeBar(20240102, 10, 11, 9.5, 10.8, 10);     // rising: hollow
  bars[kline::DayKey(20240103)] = MakeBar(20240103, 10.8, 11, 9.8, 10, 10.8);   // falling: filled
  bars[kline::DayKey(20240104)] = MakeBar(20240104, 10.2, 10.5, 9.9, 10.2, 10);  // cross above: rise
  bars[kline::DayKey(20240105)] = MakeBar(20240105, 9.9, 10.1, 9.7, 9.9, 10.2);  // cross below: fall
  bars[kline::DayKey(20240108)] = MakeBar(20240108, 9.9, 10, 9.8, 9.9, 9.9);     // flat cross
  auto chart = FedChart(bars);
  std::vector<int64_t> keys;
  const DrawOps ops = Record(*chart, [&](HDC dc) { keys = PaintCandles(*chart, dc); });
  const std::vector<DrawOp> bodies = Bodies(ops);
  ASSERT_EQ(2u, bodies.size());
  EXPECT_EQ(kRise, bodies[0].pen);
  EXPECT_EQ(platform::gdi::kNoColor, bodies[0].brush);
  EXPECT_EQ(kFall, bodies[1].pen);
  EXPECT_EQ(kFall, bodies[1].brush);
  // The crosses are horizontal lines in the colour of their close against the previous close.
  std::vector<COLORREF> crossColours;
  for (const DrawOp& op : OpsOf(ops, "line")) {
    if (op.points.size() == 2 && op.points[0].y == op.points[1].y && op.points[0].x != op.points[1].x) {
      crossColours.push_back(op.pen);
    }
  }
  EXPECT_EQ((std::vector<COLORREF>{kRise, kFall, kFlat}), crossColours);
  EXPECT_EQ(5u, keys.size());
}

TEST_F(KLinePaintTest, DateLabelsValueLabelsGapsAndExtremes) {
  auto chart = FedChart(DayBars(60));
  chart->View().SetDateLabels({DateLabel{200, L"A"}, DateLabel{269, L"B"}, DateLabel{339, L"C"}});
  const DrawOps axis = Record(*chart, [&](HDC dc) { kline::StaticLayerPainter(chart->BuildScene()).PaintDateAxis(dc); });
  EXPECT_NE(nullptr, TextOp(axis, L"C"));
  EXPECT_NE(nullptr, TextOp(axis, L"B"));  // 70 apart: both
  EXPECT_EQ(nullptr, TextOp(axis, L"A"));  // 69 from B: dropped

  // A region under 40 pixels has no value labels.
  auto low = FedChart(DayBars(60), RECT{0, 0, 800, 160});
  const tagTREGION* vol = low->RegionList()->GetRegion(1);
  ASSERT_LT(vol->rect.bottom - vol->plot.top, 40);
  EXPECT_TRUE(Record(*low, [&](HDC dc) { kline::StaticLayerPainter(low->BuildScene()).PaintValueAxis(dc, 1); }).Of("text").empty());
  EXPECT_FALSE(Record(*chart, [&](HDC dc) { kline::StaticLayerPainter(chart->BuildScene()).PaintValueAxis(dc, 0); }).Of("text").empty());

  // A rising gap between bars 1 and 2, filled again by bar 4; a falling one stays open.
  KLineBarMap bars;
  bars[kline::DayKey(20240102)] = MakeBar(20240102, 10, 10.2, 9.8, 10.1, 10);
  bars[kline::DayKey(20240103)] = MakeBar(20240103, 10.1, 10.3, 10, 10.2, 10.1);
  bars[kline::DayKey(20240104)] = MakeBar(20240104, 10.6, 10.9, 10.5, 10.8, 10.2);
  bars[kline::DayKey(20240105)] = MakeBar(20240105, 10.8, 10.9, 10.6, 10.7, 10.8);
  auto gapped = FedChart(bars);
  Peer(gapped).m_nGapCount = 3;
  DrawOps gaps = Record(*gapped, [&](HDC dc) { kline::StaticLayerPainter(gapped->BuildScene()).PaintGaps(dc); });
  EXPECT_NE(nullptr, TextOp(gaps, L"10.30-10.50"));
  bars[kline::DayKey(20240108)] = MakeBar(20240108, 10.4, 10.5, 10.2, 10.3, 10.7);
  auto filled = FedChart(bars);
  Peer(filled).m_nGapCount = 3;
  gaps = Record(*filled, [&](HDC dc) { kline::StaticLayerPainter(filled->BuildScene()).PaintGaps(dc); });
  EXPECT_EQ(nullptr, TextOp(gaps, L"10.30-10.50"));

  // The highest and lowest prices with their arrows.
  const DrawOps extremes = Record(*gapped, [&](HDC dc) { kline::StaticLayerPainter(gapped->BuildScene()).PaintHighLow(dc); });
  EXPECT_NE(nullptr, TextOp(extremes, L"10.90"));
  EXPECT_NE(nullptr, TextOp(extremes, L"9.80"));
}

TEST_F(KLinePaintTest, CursorBadgesCrossLinesAndTheInterval) {
  auto chart = FedChart(DayBars(60));
  const tagTREGION* main = chart->RegionList()->GetRegion(0);
  Peer(chart).m_ptMouse = POINT{chart->IndexToCenterX(30), (main->plot.top + main->plot.bottom) / 2};
  chart->UpdateHoverRegion();
  const KLineBar& bar = *chart->GetShowBar(30);
  wchar_t date[32];
  swprintf(date, 32, L"%.4d-%.2d-%.2d/", bar.iDate / 10000, bar.iDate / 100 % 100, bar.iDate % 100);
  CBaseLine::s_bCrossCursorOn = false;
  DrawOps ops = Record(*chart, [&](HDC dc) { kline::MovingLayerPainter(chart->BuildScene()).PaintCursorBadges(dc); });
  bool dated = false;
  for (const std::wstring& t : ops.Texts()) dated |= t.rfind(date, 0) == 0;
  EXPECT_TRUE(dated);
  size_t dotted = 0;
  for (const DrawOp& op : OpsOf(ops, "line")) dotted += op.pen_style == PS_DOT;
  EXPECT_EQ(0u, dotted);
  CBaseLine::s_bCrossCursorOn = true;
  ops = Record(*chart, [&](HDC dc) { kline::MovingLayerPainter(chart->BuildScene()).PaintCursorBadges(dc); });
  dotted = 0;
  for (const DrawOp& op : OpsOf(ops, "line")) dotted += op.pen_style == PS_DOT;
  EXPECT_EQ(static_cast<size_t>(chart->RegionList()->GetRegionCount() + 1), dotted);
  CBaseLine::s_bCrossCursorOn = false;

  Peer(chart).m_nIntervalBeginKey = chart->GetShowBarKey(10);
  Peer(chart).m_nIntervalEndKey = chart->GetShowBarKey(20);
  ops = Record(*chart, [&](HDC dc) { chart->PaintDynamicLayer(dc, chart->BuildScene()); });
  bool translucent = false;
  for (const DrawOp& op : ops.ops()) translucent |= op.alpha == 20;
  EXPECT_TRUE(translucent);
  EXPECT_EQ(chart->IndexToCenterX(10), Peer(chart).m_nIntervalX1);
}

TEST_F(KLinePaintTest, IndicatorTitlesAndSticks) {
  KLineBarMap bars = DayBars(60);
  // The newest bar: open = close = previous close, and a volume too small to rise off the floor.
  KLineBar& last = bars.rbegin()->second;
  last.dOpen = last.dClose = last.dPreClose = std::prev(bars.end(), 2)->second.dClose;
  last.lVolume = 1;
  auto chart = FedChart(bars);
  const DrawOps titles = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionTitles(dc); });
  const DrawOp* ma = TextOp(titles, L"MA(5,10,20) ");
  ASSERT_NE(nullptr, ma);
  EXPECT_EQ(Bgr(0xE3E3E3), ma->text_color);
  const std::vector<COLORREF> expected = {Bgr(0xE3E3E3), Bgr(0xFFFF11), Bgr(0xFF80FF)};
  std::vector<COLORREF> seen;
  for (const DrawOp& op : OpsOf(titles, "text")) {
    if (op.text.rfind(L"MA5 : ", 0) == 0 || op.text.rfind(L"MA10 : ", 0) == 0 || op.text.rfind(L"MA20 : ", 0) == 0) {
      seen.push_back(op.text_color);
    }
  }
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(L"1.23亿", FormatFloatWithUnit(123456789.f));
  EXPECT_EQ(L"2万", FormatFloatWithUnit(20000.f));
  EXPECT_EQ(L"12.5", FormatFloatWithUnit(12.5f));

  const DrawOps sticks = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionOutputs(dc, 1); });
  const tagTREGION* vol = chart->RegionList()->GetRegion(1);
  const int lastLeft = chart->IndexToX(chart->View().Last());
  bool hollowRise = false, tinyStick = false;
  for (const DrawOp& op : sticks.ops()) {
    if ((op.kind == "rectangle" || op.kind == "line") && op.rect.left == lastLeft) {
      hollowRise |= op.pen == kRise && op.brush == platform::gdi::kNoColor;
      tinyStick |= op.rect.bottom - op.rect.top >= 0 && op.rect.top >= vol->plot.bottom - 2;
    }
  }
  EXPECT_TRUE(hollowRise);
  EXPECT_TRUE(tinyStick);
}

TEST_F(KLinePaintTest, MaximisedRegionFrameAndTheLayerCache) {
  auto chart = FedChart(DayBars(60));
  ASSERT_TRUE(chart->AddZB(L"MACD"));
  chart->RegionList()->SetMaximised(2);
  chart->AdjustZB();
  const DrawOps ops = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionFrame(dc, 2); });
  size_t framed = 0;
  for (const DrawOp& op : OpsOf(ops, "line")) framed += op.pen == Bgr(0x35497C);
  EXPECT_EQ(3u, framed);
}

TEST_F(KLinePaintTest, AChartOffTheOriginDrawsItsMovingPartsInPlaceAndInsideItself) {
  // The same chart at the origin on a fresh DC, and moved by (120, 40) on a DC that earlier
  // painting left in another state: the texts the target receives over the cached layer are the
  // same ones in the same colours, moved by as much, and each is clipped to the chart.
  const POINT shift{120, 40};
  auto atOrigin = FedChart(DayBars(60), RECT{0, 0, 800, 600});
  auto moved = FedChart(DayBars(60), RECT{shift.x, shift.y, 800 + shift.x, 600 + shift.y});
  auto targetTexts = [&](CKLineChartPanelUI& chart, bool leftOver) {
    Peer(chart).m_nCursorBar = 30;  // the cursor badges join the region titles
    const DrawOps ops = Record(chart, [&](HDC dc) {
      if (leftOver) chart_tests::LeaveOtherState(dc);
      chart.PaintChart(dc);
    });
    return chart_tests::TextsOn(ops, std::string("bitmap:") + kRecordTag);
  };
  const auto expected = targetTexts(*atOrigin, false);
  chart_tests::ExpectMovedTexts(expected, targetTexts(*moved, true), shift, SIZE{800, 600});
}

TEST_F(KLinePaintTest, OverlaysScaleAtTheComparisonBaseOnAPercentAxis) {
  auto chart = FedChart(DayBars(60));
  // An overlay at twice the price: scaled by the opens of the first visible bar.
  KLineOverlay overlay;
  overlay.market = 1;
  overlay.code = "600036";
  overlay.colorSlot = 1;
  for (const auto& e : *chart->Bars().Shown()) {
    KLineBar b = e.second;
    b.dOpen *= 2, b.dHigh *= 2, b.dLow *= 2, b.dClose *= 2;
    overlay.bars[e.first] = b;
  }
  Peer(chart).m_mapOverlay[CKLineChartPanelUI::MakeCompareKey(1, "600036")] = overlay;
  chart->SelectShownBars();
  chart->ResetCurShowData(true);
  EXPECT_FLOAT_EQ(0.5f, Peer(chart).m_mapOverlay.begin()->second.ratio);
  const DrawOps candles = Record(*chart, [&](HDC dc) { kline::StaticLayerPainter(chart->BuildScene()).PaintOverlayCandles(dc); });
  const COLORREF colour = Bgr(kChartPalette[1]);
  size_t drawn = 0;
  for (const DrawOp& op : candles.ops()) drawn += op.kind == "rectangle" && op.pen == colour;
  EXPECT_GT(drawn, 0u);
  // The overlay at the base equals the main bar: the same body on the same y.
  const std::vector<DrawOp> main = OpsOf(Record(*chart, [&](HDC dc) { PaintCandles(*chart, dc); }), "rectangle");
  const std::vector<DrawOp> over = OpsOf(candles, "rectangle");
  ASSERT_FALSE(main.empty());
  ASSERT_FALSE(over.empty());
  EXPECT_EQ(main.front().rect.top, over.front().rect.top);
  // The main axis reads in percent while an overlay is shown.
  const DrawOps axis = Record(*chart, [&](HDC dc) { kline::StaticLayerPainter(chart->BuildScene()).PaintValueAxes(dc); });
  EXPECT_NE(nullptr, TextOp(axis, L"0"));
  bool percent = false;
  for (const std::wstring& t : axis.Texts()) percent |= !t.empty() && t.back() == L'%';
  EXPECT_TRUE(percent);
}

// A program whose formula library did not open (a page embedding the chart before, or without,
// it): the compact chart has no indicators, yet its candles span its price area rather than
// collapsing into a line at its top.
TEST_F(KLinePaintTest, WithoutItsFormulasTheCandlesStillSpanThePriceArea) {
  ZBMgr::GetInstance().ResetForTesting();
  auto chart = NewChart();
  chart->SetPeriod(kline::kPeriodDay);
  Feed(*chart, DayBars(30), kline::kPeriodDay);
  RECT rc{0, 0, 800, 420};
  chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
  ShowAll(*chart);
  const RECT price = Peer(*chart).m_rcPrice;
  ASSERT_GT(price.bottom - price.top, 300);
  const DrawOps ops = Record(*chart, [&](HDC dc) { PaintCandles(*chart, dc); });
  ASSERT_FALSE(ops.ops().empty());
  int highest = INT_MAX, lowest = INT_MIN;
  for (const DrawOp& op : ops.ops()) {
    if (op.kind != "rectangle" && op.kind != "line") continue;
    EXPECT_TRUE(op.rect.top >= price.top && op.rect.bottom <= price.bottom + 1) << op.kind << " at " << op.rect.top;
    highest = std::min(highest, static_cast<int>(op.rect.top));
    lowest = std::max(lowest, static_cast<int>(op.rect.bottom));
  }
  EXPECT_GT(lowest - highest, (price.bottom - price.top) / 2);
  EXPECT_FALSE(Bodies(ops).empty()) << "the bars drew no bodies";
}

TEST_F(KLinePaintTest, AKLinePeriodWithoutBarsPaintsNoChild) {
  auto chart = FedChart(DayBars(30));
  auto* child = new DuiLib::CControlUI();
  child->SetBkColor(0xFF123456);
  chart->Add(child);
  chart->SetPos(RECT{0, 0, 800, 600});
  auto childFills = [](const DrawOps& ops) {
    size_t n = 0;
    for (const DrawOp& op : ops.ops()) n += op.kind == "fill_rect" && op.brush == Bgr(0x123456);
    return n;
  };
  DrawOps ops = Record(*chart, [&](HDC dc) { chart->DoPaint(dc, RECT{0, 0, 800, 600}); });
  EXPECT_GT(childFills(ops), 0u);
  Feed(*chart, KLineBarMap(), kline::kPeriodDay);
  chart->ResetCurShowData(false);
  ops = Record(*chart, [&](HDC dc) { chart->DoPaint(dc, RECT{0, 0, 800, 600}); });
  EXPECT_EQ(0u, childFills(ops));
  // The empty grid stands in for the bars.
  EXPECT_FALSE(ops.Of("line").empty());
}

TEST_F(KLinePaintTest, LinearPricesOfAFlatMainRegion) {
  auto chart = FedChart(DayBars(30));
  tagTREGION* main = chart->RegionList()->GetRegion(0);
  main->max_value = main->min_value = 10;
  EXPECT_EQ(main->plot.top + std::abs(main->plot.bottom - main->plot.top) / 2, chart->PriceToYLinear(3));
  EXPECT_EQ(main->plot.top + std::abs(main->plot.bottom - main->plot.top) / 2, chart->PriceToYLinear(30));
}

// In an intraday period the embedded chart paints its place after the K-line layer, which is
// then painted and copied only around it: on a target holding anything before, the picture is
// the one a copy of the whole layer under the paint gives, pixel for pixel; and once the
// embedded chart no longer covers that place the layer is whole again.
TEST_F(KLinePaintTest, AnIntradayPeriodPaintsWhatAWholeLayerCopyUnderItGives) {
  CKLineChartPanelUI* chart = WindowChart(KLineBarMap(), kline::kPeriodIntraday, 1000, 600);
  ASSERT_NE(nullptr, chart);
  const RECT pos = chart->GetPos();
  CFSLineChartPanelUI* embedded = Peer(chart).m_pFSLineChart.get();
  ASSERT_NE(nullptr, embedded);
  ASSERT_TRUE(embedded->PaintCoversPlace());
  const CBaseLine& place = *embedded;
  const RECT covers{place.left, place.top, place.right, place.bottom};
  RECT inside{};
  // The embedded chart lies on the chart and leaves some of it (the header) to the layer.
  ASSERT_TRUE(IntersectRect(&inside, &covers, &pos));
  ASSERT_FALSE(EqualRect(&inside, &pos));
  const int w = pos.right, h = pos.bottom;
  platform::testing::PicturePair pictures(w, h);
  chart->DoPaint(pictures.dc(1), pos);  // the layer and the embedded chart's picture are built
  const SIZE layer = Peer(chart).m_szLayer;
  ASSERT_GT(layer.cx, 0);
  HBRUSH other = CreateSolidBrush(RGB(250, 0, 250));
  for (int i = 0; i < 2; ++i) {
    const RECT all{0, 0, w, h};
    FillRect(pictures.dc(i), &all, other);
  }
  DeleteObject(other);
  BitBlt(pictures.dc(0), pos.left, pos.top, layer.cx, layer.cy, Peer(chart).m_hLayerDC, 0, 0, SRCCOPY);
  chart->DoPaint(pictures.dc(0), pos);
  chart->DoPaint(pictures.dc(1), pos);
  EXPECT_EQ(0, pictures.DifferingPixels());

  // The layer left out the embedded chart's place; with that chart hidden the chart paints the
  // layer whole again, as a layer painted afresh.
  static_cast<DuiLib::CControlUI*>(embedded)->SetVisible(false);
  ASSERT_FALSE(embedded->PaintCoversPlace());
  chart->DoPaint(pictures.dc(0), pos);
  Peer(chart).m_bLayerDirty = true;
  chart->DoPaint(pictures.dc(1), pos);
  EXPECT_EQ(0, pictures.DifferingPixels());
}

// Pictures: a day chart with MA, VOL, MACD and an overlay; a week chart.
TEST_F(KLinePaintTest, PicturesOfDayAndWeekCharts) {
  // One dividend inside the shown window: its mark stands under its bar.
  data_center::QXStockInfo info;
  info.shtMarket = 1;
  info.sCode = "600000";
  data_center::QXItem item;
  item.lDate = trade_date_ / 100 * 100 + 1;  // the first of this month
  item.dCashPer10 = 3;
  info.vItems.push_back(item);
  data_center::CPTDBEngine::GetInstance()->UpdateQXInfo(1, std::vector<data_center::QXStockInfo>{info});
  CKLineChartPanelUI* chart = OpenChart(1200, 720);
  ASSERT_NE(nullptr, chart);
  chart->SetWebClient(&web_client());
  chart->SetShowMode(0);
  chart->CreateEmbeddedParts();
  chart->SetPeriod(kline::kPeriodDay);
  chart->SetStock(1, L"600000", true, INT_MAX, 0);
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  ASSERT_TRUE(chart->AddZB(L"MACD"));
  ASSERT_TRUE(chart->AddOverlay(1, "600036"));
  ASSERT_TRUE(RunUntil([&] { return !Peer(chart).m_mapOverlay.begin()->second.bars.empty(); }));
  chart->SetPos(chart->GetPos());
  Peer(chart).m_ptMouse = POINT{chart->IndexToCenterX(chart->View().Last() - 10), 200};
  chart->UpdateHoverRegion();
  // The static layer is rebuilt only after the dirty flag: a mouse move redraws no candle.
  Peer(chart).m_bLayerDirty = true;
  const DrawOps full = Record(*chart, [&](HDC dc) { chart->PaintChart(dc); });
  EXPECT_FALSE(full.Of("rectangle").empty());
  const DrawOps move = Record(*chart, [&](HDC dc) { chart->PaintChart(dc); });
  EXPECT_TRUE(move.Of("rectangle").empty());
  EXPECT_FALSE(move.Of("text").empty());
  ASSERT_EQ(1u, Peer(chart).m_vecQXEventMarks.size());
  EXPECT_NE(nullptr, TextOp(move, L"q"));
  SavePng(window_->GetHWND(), "kline_day_ma_vol_macd_overlay");
  chart->SetPeriod(kline::kPeriodWeek);
  ASSERT_TRUE(WaitForPushAnswer(*chart, kline::kPeriodWeek));
  chart->SetPos(chart->GetPos());
  Repaint(window_->GetHWND());
  SavePng(window_->GetHWND(), "kline_week");
}

TEST_F(KLinePaintTest, ArrowsPointAtTheHighestHighAndTheLowestLow) {
  auto chart = FedChart(DayBars(60));
  const DrawOps ops = Record(*chart, [&](HDC dc) { kline::StaticLayerPainter(chart->BuildScene()).PaintHighLow(dc); });
  struct Row {
    const char* what;
    int index;
    double value;
  } const rows[] = {
      {"the highest high", Peer(chart).m_nHighestIndex, chart->GetShowBar(Peer(chart).m_nHighestIndex)->dHigh},
      {"the lowest low", Peer(chart).m_nLowestIndex, chart->GetShowBar(Peer(chart).m_nLowestIndex)->dLow},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const POINT tip{chart->IndexToCenterX(row.index), chart->RegionValueToY(row.value, 0)};
    // The shaft ends at the tip and both wings leave from it.
    size_t atTip = 0;
    for (const DrawOp& op : OpsOf(ops, "line")) {
      for (const POINT& p : op.points) atTip += p.x == tip.x && p.y == tip.y;
    }
    EXPECT_EQ(3u, atTip);
  }
}

}  // namespace
}  // namespace kline_tests
