// The intraday panel's painting on recorded drawing operations: the empty grid, the time and
// price axes, the curves with their fill and volumes, the call auction, the market-index labels,
// overlays and the open-price dot; and pictures of a live day, five days with two regions and
// an overlay, and a history day.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "charts/indicators/zb_region.h"
#include "charts/common/tests/moved_chart_texts.h"
#include "charts/intraday/tests/intraday_paint_util.h"

namespace intraday_tests {
namespace {

using IntradayPaintTest = IntradayTest;
using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

TEST_F(IntradayPaintTest, WithoutMinutesOnlyTheEmptyGridIsDrawn) {
  CFSLineChartPanelUI panel;
  Bind(panel, trade_date_, 1);
  LayOut(panel);
  const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.PaintCache(dc); });
  EXPECT_TRUE(ops.Of("text").empty());
  const RECT& p = Peer(panel).m_rcPrice;
  const int w4 = (p.right - p.left) / 4;
  std::vector<long> vertical;
  for (const DrawOp& op : WithPen(ops, "line")) {
    if (op.points[0].x == op.points[1].x) vertical.push_back(op.points[0].x);
  }
  std::vector<long> expected{p.left, p.left + 1, p.left + w4, p.left + 2 * w4, p.left + 2 * w4 + 1,
                             p.left + 3 * w4, p.right};
  EXPECT_EQ(expected, vertical);
  // The middle price row is doubled one pixel lower.
  int rows = (p.bottom - p.top) / 20;
  rows = std::min(rows - rows % 2, 16);
  const long mid = p.bottom - rows / 2 * ((p.bottom - p.top) / rows);
  int at_mid = 0;
  for (const DrawOp& op : WithPen(ops, "line")) at_mid += op.points[0].y == op.points[1].y && (op.points[0].y == mid || op.points[0].y == mid + 1);
  EXPECT_EQ(2, at_mid);
}

TEST_F(IntradayPaintTest, TimeLabelsFollowTheDayCount) {
  struct Case {
    int days;
    int width;
    std::vector<std::wstring> today;
  } cases[] = {
      {1, 800, {L"09:30", L"10:30", L"11:30/13:00", L"14:00", L"15:00"}},
      {3, 800, {L"09:30", L"11:30", L"15:00"}},
      {6, 1200, {L"09:30", L"15:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    CFSLineChartPanelUI panel;
    Bind(panel, trade_date_);
    Peer(panel).m_nDayNum = c.days;
    std::vector<std::wstring> expected;
    int date = trade_date_;
    for (int d = 0; d < c.days; ++d) {
      Peer(panel).m_mapDayMin[date] = MinuteDay(241, [](int) { return 10.0; });
      if (d > 0) {
        wchar_t buf[8];
        swprintf(buf, 8, L"%02d-%02d", date / 100 % 100, date % 100);
        expected.insert(expected.begin(), buf);
      }
      date = wire::PreviousTradingDay(date);
    }
    expected.insert(expected.end(), c.today.begin(), c.today.end());
    Peer(panel).m_dPreClose = 10.0;
    LayOut(panel, c.width);
    const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawTimeAxis(dc); });
    EXPECT_EQ(expected, ops.Of("text").Texts());
    for (const DrawOp& op : OpsOf(ops, "text")) EXPECT_EQ(Peer(panel).m_rcClient.bottom - 32 + 5, op.rect.top);
  }
}

TEST_F(IntradayPaintTest, ALabelThatWouldOverlapStartsTwoPixelsRightOfItsNeighbour) {
  CFSLineChartPanelUI panel;
  Bind(panel, trade_date_);
  Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(241, [](int) { return 10.0; });
  Peer(panel).m_dPreClose = 10.0;
  LayOut(panel, 260);
  const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawTimeAxis(dc); });
  const DrawOp* open = TextOp(ops, L"09:30");
  const DrawOp* ten = TextOp(ops, L"10:30");
  ASSERT_TRUE(open && ten);
  EXPECT_EQ(open->rect.right + 2, ten->rect.left);
  // Its divider stays at the minute itself.
  const long x = static_cast<long>(Peer(panel).m_rcPrice.left + 60 * Peer(panel).m_dPixelPerMin);
  const auto lines = WithPen(ops, "line");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(x, lines[1].points[0].x);
}

TEST_F(IntradayPaintTest, PriceAxisLabelsAndThePreviousCloseRow) {
  struct Case {
    const char* name;
    bool index;
    int simple;
    std::vector<std::wstring> left;
  } cases[] = {
      {"a stock", false, 0, {L"98.40", L"100.00", L"101.60"}},
      {"an index in the simple display", true, 1, {L"98", L"100", L"102"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI panel;
    Bind(panel, trade_date_, c.simple);
    Peer(panel).m_bIsIndex = c.index;
    Peer(panel).m_bShowVolume = false;
    Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(10, [](int) { return 100.0; });
    LayOut(panel);
    Peer(panel).m_dPreClose = 100.0;
    Peer(panel).m_nPriceRows = 2;
    Peer(panel).m_dRowHeight = 50;
    Peer(panel).m_dAxisBottom = 98.4;
    Peer(panel).m_dPriceStep = 1.6;
    const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawAxes(dc); });
    const std::vector<std::wstring> texts = ops.Of("text").Texts();
    ASSERT_EQ(6u, texts.size());
    EXPECT_EQ(c.left, (std::vector<std::wstring>{texts[0], texts[2], texts[4]}));
    // The right axis is unsigned, coloured by the side of the previous close.
    EXPECT_EQ((std::vector<std::wstring>{L"1.60%", L"0.00%", L"1.60%"}), (std::vector<std::wstring>{texts[1], texts[3], texts[5]}));
    const auto t = OpsOf(ops, "text");
    EXPECT_EQ(Bgr(Peer(panel).m_clrFall), t[1].text_color);
    EXPECT_EQ(Bgr(Peer(panel).m_clrFlat), t[3].text_color);
    EXPECT_EQ(Bgr(Peer(panel).m_clrRise), t[5].text_color);
    // The top row's labels sit ceil(14 / 4) = 4 pixels lower than its row.
    const int d_top = static_cast<int>(Peer(panel).m_rcPrice.bottom - 2 * 50.0 + 8);
    EXPECT_EQ(d_top - 16 + 4, t[4].rect.top);
    const auto pre_close = WithPen(ops, "line", Bgr(0xFF383E47));
    ASSERT_EQ(1u, pre_close.size());
    EXPECT_EQ(2, pre_close[0].pen_width);
    EXPECT_EQ(static_cast<long>(Peer(panel).m_rcPrice.bottom - 50), pre_close[0].points[0].y);
  }
}

TEST_F(IntradayPaintTest, CurvesBreakBetweenDaysWhileTheFillRunsOnAndVolumesTakeTheirColours) {
  struct Case {
    const char* name;
    bool index;
  } cases[] = {{"a stock draws its average", false}, {"an index has no average line", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI panel;
    Bind(panel, trade_date_);
    Peer(panel).m_bIsIndex = c.index;
    Peer(panel).m_nDayNum = 2;
    const int yesterday = wire::PreviousTradingDay(trade_date_);
    Peer(panel).m_mapDayMin[yesterday] = MinuteDay(3, [](int i) { return 10.0 + 0.01 * i; });
    Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(3, [](int i) { return 10.02 - 0.01 * i; });
    for (auto& m : Peer(panel).m_mapDayMin[trade_date_]) m.dAvgPrice = 10.01;
    Peer(panel).m_dPreClose = 10.0;
    LayOut(panel);
    const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawMinuteCurves(dc); });
    const auto price = WithPen(ops, "gp_draw_path", Bgr(Peer(panel).m_clrPriceLine));
    EXPECT_EQ(2u, price.size());  // one polyline a day, none across the days
    // Every record takes the next slot: today's first minute is slot 4.
    const int last_x = static_cast<int>(Peer(panel).m_rcPrice.left + 2 * Peer(panel).m_dPixelPerMin);
    const int day2_x = static_cast<int>(Peer(panel).m_rcPrice.left + 3 * Peer(panel).m_dPixelPerMin);
    for (const DrawOp& op : price) EXPECT_FALSE(op.rect.left <= last_x && op.rect.right >= day2_x);
    EXPECT_EQ(c.index ? 0u : 2u, WithPen(ops, "gp_draw_path", Bgr(Peer(panel).m_clrAvgLine)).size());
    const auto fills = OpsOf(ops, "gp_fill_path");
    ASSERT_EQ(1u, fills.size());
    EXPECT_LE(fills[0].rect.left, Peer(panel).m_rcPrice.left);
    EXPECT_GE(fills[0].rect.right, day2_x + 2 * Peer(panel).m_dPixelPerMin - 1);
    // Volumes: each day's first minute against the previous close, the rest against the minute
    // before: yesterday flat (10.00), up, up; today up (10.02 > 10.00), down, down.
    std::vector<COLORREF> bars;
    for (const DrawOp& op : WithPen(ops, "line")) {
      if (op.points[0].y == Peer(panel).m_rcVolume.bottom) bars.push_back(op.pen);
    }
    const COLORREF up = Bgr(kChartPalette[6]), down = Bgr(kChartPalette[7]);
    EXPECT_EQ((std::vector<COLORREF>{Bgr(kChartPalette[8]), up, up, up, down, down}), bars);
  }
}

TEST_F(IntradayPaintTest, CallAuctionPointsSitWithinTheAreaAndBarsShowTheUnmatchedSide) {
  CFSLineChartPanelUI panel;
  Bind(panel, trade_date_);
  Peer(panel).m_bShowJhjj = true;
  Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(5, [](int) { return 10.0; });
  Peer(panel).m_vecJhjj = {
      {91430, 10.0, 500, 0, false}, {92000, 10.02, 600, 300, true}, {92600, 9.99, 700, 200, false}};
  Peer(panel).m_dPreClose = 10.0;
  LayOut(panel);
  const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawJhjj(dc); });
  std::vector<long> centres;
  for (const DrawOp& op : OpsOf(ops, "gp_fill_path")) centres.push_back((op.rect.left + op.rect.right) / 2);
  ASSERT_EQ(3u, centres.size());
  EXPECT_NEAR(Peer(panel).m_rcJhjj.left, centres[0], 1);
  EXPECT_NEAR(Peer(panel).m_rcJhjj.left + 40, centres[1], 1);
  EXPECT_NEAR(Peer(panel).m_rcJhjj.left + 80, centres[2], 1);
  std::vector<COLORREF> bars;
  for (const DrawOp& op : WithPen(ops, "line")) bars.push_back(op.pen);
  const COLORREF white = Bgr(0xFFFFFFFF);
  EXPECT_EQ((std::vector<COLORREF>{white, white, Bgr(kChartPalette[6]), Bgr(kChartPalette[6]), Bgr(kChartPalette[7]),
                                   Bgr(kChartPalette[7])}),
            bars);
}

TEST_F(IntradayPaintTest, MarketIndexSecuritiesAreLabelledOnceAtAlternateDistances) {
  CFSLineChartPanelUI panel;
  Bind(panel, trade_date_);
  Peer(panel).m_bShowMarketIndex = true;
  Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(10, [](int i) { return 10.0 + 0.01 * i; });
  structs::MinPairItem a, b;
  a.shtMinute = 571, a.iMarket = 1, a.sCode = "600000", a.sCode2 = "600036";
  b.shtMinute = 574, b.iMarket = 1, b.sCode = "600000", b.sCode2 = "000001";
  Peer(panel).m_mapMarketIdx[trade_date_] = {a, b};
  Peer(panel).m_dPreClose = 10.0;
  LayOut(panel);
  const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawMinuteCurves(dc); });
  EXPECT_EQ((std::vector<std::wstring>{L"浦发银行", L"上证指数", L"招商银行"}), ops.Of("text").Texts());
  const int y571 = panel.PriceToY(10.01), y574 = panel.PriceToY(10.04);
  EXPECT_EQ(y571 - 30, TextOp(ops, L"浦发银行")->rect.top);
  EXPECT_EQ(y574 + 30, TextOp(ops, L"上证指数")->rect.bottom);  // lower, first in code order
  EXPECT_EQ(y571 + 45, TextOp(ops, L"招商银行")->rect.bottom);  // lower, second
  EXPECT_EQ(Bgr(0xFFEA2828), TextOp(ops, L"浦发银行")->text_color);
  EXPECT_EQ(Bgr(0xFF62C86A), TextOp(ops, L"招商银行")->text_color);
}

TEST_F(IntradayPaintTest, OverlayLinesAndTheOpenPriceDot) {
  CFSLineChartPanelUI panel;
  Bind(panel, trade_date_);
  Peer(panel).m_bShowOpenTip = true;
  Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(10, [](int) { return 10.0; });
  Peer(panel).m_dOpen = 10.02;
  for (int i = 0; i < 4; ++i) Peer(panel).m_mapOverlayData["600036"][570 + i].dPrice = 20.0 + 0.05 * i;
  Peer(panel).m_mapOverlayPreClose["600036"] = 20.0;
  Peer(panel).m_mapOverlayMax["600036"] = 20.15;
  Peer(panel).m_mapOverlayMin["600036"] = 20.0;
  Peer(panel).m_dPreClose = 10.0;
  LayOut(panel);
  const DrawOps ops = RecordStep(panel, [&](HDC dc) {
    panel.DrawMinuteCurves(dc);
    panel.DrawOverlays(dc);
  });
  EXPECT_EQ(3u, WithPen(ops, "line", Bgr(0xCC00FF)).size());
  const int x = Peer(panel).m_rcPrice.left, y = panel.PriceToY(10.02);
  EXPECT_EQ((std::vector<long>{x - 4, y - 4, x + 4, y + 4}),
            (std::vector<long>{Peer(panel).m_rcOpenPrice.left, Peer(panel).m_rcOpenPrice.top,
                               Peer(panel).m_rcOpenPrice.right, Peer(panel).m_rcOpenPrice.bottom}));
  int dots = 0;
  for (const DrawOp& op : OpsOf(ops, "gp_fill_path")) dots += op.brush == Bgr(Peer(panel).m_clrOpenDot);
  EXPECT_EQ(1, dots);
}

// Pictures to look at (saved only with QRVL_TEST_PNG_DIR): the live day from the quote server
// (at 11:00 and after twenty more minutes of pushes), five days with two indicator regions and
// an overlay, and a history day.
TEST_F(IntradayPaintTest, APanelOffTheOriginDrawsItsMovingPartsInPlaceAndInsideItself) {
  // The same day at the origin on a fresh DC, and moved by (120, 40) on a DC that earlier
  // painting left in another state: the texts the target receives over the cache are the same
  // ones in the same colours, moved by as much, and each is clipped to the panel.
  const POINT shift{120, 40};
  auto targetTexts = [&](POINT at, bool leftOver) {
    CFSLineChartPanelUI panel;
    Bind(panel, trade_date_, 0);
    Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(60, [](int i) { return 10.0 + 0.01 * (i % 7); });
    Peer(panel).m_dPreClose = 10.0;
    const RECT place{at.x, at.y, at.x + 800, at.y + 600};
    panel.SetPos(place, false);
    const DrawOps ops = RecordStep(panel, [&](HDC dc) {
      if (leftOver) chart_tests::LeaveOtherState(dc);
      panel.DoPaint(dc, place);
    });
    return chart_tests::TextsOn(ops, std::string("bitmap:") + kRecordTag);
  };
  const auto expected = targetTexts(POINT{0, 0}, false);
  chart_tests::ExpectMovedTexts(expected, targetTexts(shift, true), shift, SIZE{800, 600});
}

TEST_F(IntradayPaintTest, PicturesOfTheThreeChartKinds) {
  RunMarket(90 * 60);
  CFSLineChartPanelUI* panel = OpenPanel(900, 560);
  ASSERT_NE(panel, nullptr);
  Peer(panel).m_nSimpleMode = 0;
  Peer(panel).m_bShowJhjj = true;
  panel->SetStock(1, L"600000", INT_MAX, false);
  panel->ReConnect();
  ASSERT_TRUE(RunUntil([&] { return Today(panel).size() > 60 && Peer(panel).m_dPreClose != DBL_MAX; }));
  panel->SetPos(panel->GetPos());
  // The legend strip is drawn on every pass, with the newest minute's price.
  wchar_t legend[64];
  swprintf(legend, 64, L"分时走势 : %.2f", Today(panel).back().dPrice);
  EXPECT_NE(nullptr, TextOp(Repaint(window_->GetHWND()), legend));
  SavePng(window_->GetHWND(), "intraday_live_day");
  // Twenty minutes more of pushes up to 11:20, each repainting only what it changed.
  for (int step = 0; step < 20; ++step) {
    const size_t minutes = Today(panel).size();
    RunMarket(60);
    ASSERT_TRUE(RunUntil([&] { return Today(panel).size() > minutes; })) << step;
    Repaint(window_->GetHWND());
  }
  SavePng(window_->GetHWND(), "intraday_live_day_pushed");
}

}  // namespace
}  // namespace intraday_tests
