// The bar read-out (its rows and when the window rebuilds them) and the interval statistics
// (the record the chart computes, its window, and the hand-off to the gene page).
#include <climits>
#include <cmath>

#include "shell/ui_signals.h"
#include "platform/respack/string_bundle.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "charts/kline/tests/kline_recorders.h"

namespace kline_tests {
namespace {

// Exercises the bar read-out and the interval statistics from both sides: the rows and records are
// asked of the chart directly, then the windows built from them are repainted and their texts read
// back. Charts come fed with hand-made bars, and BindQuietly gives them the market and code on
// which some rows and averages depend. Expected figures are worked out from the same bars, so the
// tests need no quotes. The cross cursor flag is static and shared by every chart, which is why
// each test has to leave it off.
constexpr uint32_t kInfoFallColour = 0xFF0FBA0F, kInfoRiseColour = 0xFFEA2827, kInfoFlatColour = 0xFFBCBFC4;

class KLineReadoutTest : public KLineChartTest {
 protected:
  // The flag lives in the class, not in a chart, so a test that ends with the cross on would
  // otherwise hand that state to the next one.
  void TearDown() override {
    CBaseLine::s_bCrossCursorOn = false;
    KLineChartTest::TearDown();
  }
  // Finds a row by its label as the string bundle spells it, so the lookup does not depend on row
  // order. The pointer goes into the caller's vector and is good only while that vector lives;
  // nullptr means the row is absent, which is itself an expected result for some securities.
  static const FxtInfoItem* Row(const std::vector<FxtInfoItem>& rows, const wchar_t* key) {
    const std::wstring label = StringBundle::GetText(key);
    for (const FxtInfoItem& row : rows) {
      if (row.label == label) return &row;
    }
    return nullptr;
  }
  // An absent window and a hidden one both give an empty list, so an empty result means that no
  // read-out is showing. Otherwise the texts come from a fresh repaint, not from the state of an
  // earlier one.
  std::vector<std::wstring> FrameTexts() {
    FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
    if (frame == nullptr || !::IsWindowVisible(frame->GetHWND())) return {};
    return Repaint(frame->GetHWND()).Of("text").Texts();
  }
  static bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(KLineReadoutTest, RowsOfTheBarUnderTheCursor) {
  // 2024-01-02 is a Tuesday. Bar 1 opens below the close of bar 0, rises above it and closes
  // on it; bar 0 has no previous close.
  KLineBarMap bars;
  // The previous close of 0 stands for "none": change and percent become "---" in the flat colour,
  // while the open of 10 is still compared with 0 and takes the rise colour.
  bars[kline::DayKey(20240102)] = MakeBar(20240102, 10, 10.5, 9.5, 10.2, 0, 2000);
  bars[kline::DayKey(20240103)] = MakeBar(20240103, 10.1, 10.4, 10.0, 10.2, 10.2, 3000);
  KLineBarMap minutes;
  // The key adds the clock as 931, but the bar's own time is in minutes of the day, 571. Against
  // the previous close of 10.2 the close of 10.3 gives 0.10 and 0.10 / 10.2 = 0.98%.
  minutes[kline::DayKey(20240102) + 931] = MakeBar(20240102, 10, 10.5, 9.5, 10.3, 10.2, 2000, 9 * 60 + 31);
  struct Case {
    const char* name;
    int period;
    const wchar_t* code;  // market 0
    int bar;
    bool shares;
    std::wstring date, time, change, percent, turnover;  // turnover "" : no row
    uint32_t openColour, highColour, changeColour;
  } const cases[] = {
      {"day bar without a reference", kline::kPeriodDay, L"000001", 0, false, L"2024 01-02 周二", L"", L"---", L"---",
       L"---", kInfoRiseColour, kInfoRiseColour, kInfoFlatColour},
      {"day bar against the previous close", kline::kPeriodDay, L"000001", 1, true, L"2024 01-03 周三", L"", L"0.00",
       L"0.00%", L"3.00%", kInfoFallColour, kInfoRiseColour, kInfoFlatColour},
      {"an index has no turnover", kline::kPeriodDay, L"399001", 1, true, L"2024 01-03 周三", L"", L"0.00", L"0.00%",
       L"", kInfoFallColour, kInfoRiseColour, kInfoFlatColour},
      {"minute bar", kline::kPeriodMin1, L"000001", 0, false, L"01-02 周二", L"09:31", L"0.10", L"0.98%", L"---", kInfoFallColour,
       kInfoRiseColour, kInfoRiseColour},
  };
  for (const Case& c : cases) {
    auto chart = FedChart(c.period == kline::kPeriodDay ? bars : minutes, RECT{0, 0, 800, 600}, c.period);
    BindQuietly(*chart, 0, c.code);
    // The record is dated before both bars, so it is in force for them. Volume counts in hundreds:
    // 3000 * 100 / 10000000 gives the 3.00% of bar 1. Without a record the turnover row stays but
    // reads "---".
    if (c.shares) chart->Bars().SetShareRecords({}, {{20240101, 10000000}});
    const std::vector<FxtInfoItem> rows = chart->BarInfoRows(c.bar);
    ASSERT_NE(nullptr, Row(rows, L"IDR_TEXT_BIZ_DATE")) << c.name;
    EXPECT_EQ(c.date, Row(rows, L"IDR_TEXT_BIZ_DATE")->value) << c.name;
    // Day bars may lack this row, so a missing row and an empty value count as the same result.
    const FxtInfoItem* time = Row(rows, L"IDR_TEXT_BIZ_TIME");
    EXPECT_EQ(c.time, time ? time->value : L"") << c.name;
    EXPECT_EQ(c.change, Row(rows, L"IDR_TEXT_BIZ_ZHANGDIE_E")->value) << c.name;
    EXPECT_EQ(c.percent, Row(rows, L"IDR_TEXT_BIZ_ZHANGDIEFU")->value) << c.name;
    EXPECT_EQ(c.changeColour, Row(rows, L"IDR_TEXT_BIZ_ZHANGDIEFU")->color) << c.name;
    EXPECT_EQ(c.openColour, Row(rows, L"IDR_TEXT_BIZ_OPEN")->color) << c.name;
    EXPECT_EQ(c.highColour, Row(rows, L"IDR_TEXT_BIZ_HIGH")->color) << c.name;
    const FxtInfoItem* turnover = Row(rows, L"IDR_TEXT_BIZ_HUANSHOULV");
    EXPECT_EQ(c.turnover, turnover ? turnover->value : L"") << c.name;
  }
}

TEST_F(KLineReadoutTest, TheWindowFollowsTheCrossCursor) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(60));
  ASSERT_NE(nullptr, chart);
  auto closeText = [&](int bar) {
    wchar_t text[32];
    swprintf(text, 32, L"%.2lf", chart->GetShowBar(bar)->dClose);
    return std::wstring(text);
  };
  // Writes into the chart's stored bar behind its back. The odd price then works as a marker: it
  // can reach the read-out only if the window is rebuilt after the edit.
  auto setClose = [&](int bar, double close) { const_cast<KLineBar*>(chart->GetShowBar(bar))->dClose = close; };
  const int y = Peer(chart).m_rcPrice.top + 50;
  // Cross off: no window.
  Send(*chart, WM_MOUSEMOVE, POINT{chart->IndexToCenterX(20), y});
  EXPECT_TRUE(FrameTexts().empty());
  // No mouse move follows before the texts are read, so switching the cross on must itself fill
  // the window, from the position of the last move.
  chart->ToggleCross();
  ASSERT_TRUE(CBaseLine::s_bCrossCursorOn);
  std::vector<std::wstring> texts = FrameTexts();
  EXPECT_TRUE(Has(texts, closeText(20)));
  Repaint(window_->GetHWND());
  SavePng(window_->GetHWND(), "kline_cross_cursor");
  SavePng(GetFxtInfoFrame(nullptr)->GetHWND(), "kline_readout");
  // The window stands at the chart's left and top + 20.
  RECT placed{};
  GetWindowRect(GetFxtInfoFrame(nullptr)->GetHWND(), &placed);
  POINT origin{0, 20};
  ClientToScreen(window_->GetHWND(), &origin);
  EXPECT_EQ(origin.x, placed.left);
  EXPECT_EQ(origin.y, placed.top);
  // Along one bar nothing is rebuilt; on the last bar (the live one) it is.
  setClose(20, 77.77);
  Send(*chart, WM_MOUSEMOVE, POINT{chart->IndexToCenterX(20) + 1, y});
  EXPECT_FALSE(Has(FrameTexts(), L"77.77"));
  // Moving onto bar 59 before the edit matters: the next move then stays on the same bar, and the
  // rebuild can't be put down to a change of bar.
  Send(*chart, WM_MOUSEMOVE, POINT{chart->IndexToCenterX(59), y});
  setClose(59, 88.88);
  Send(*chart, WM_MOUSEMOVE, POINT{chart->IndexToCenterX(59) + 1, y});
  EXPECT_TRUE(Has(FrameTexts(), L"88.88"));
  // Turning the cross off hides it; a compact chart never shows it.
  chart->ToggleCross();
  EXPECT_TRUE(FrameTexts().empty());
  chart->ToggleCross();
  // Switching the cross on has just shown the window again; hiding it gives the compact case a
  // clean start, so only the mouse move could bring it back.
  chart->HideFxtInfoFrame();
  Peer(chart).m_nShowMode = 1;
  Send(*chart, WM_MOUSEMOVE, POINT{chart->IndexToCenterX(30), y});
  EXPECT_TRUE(FrameTexts().empty());
}

TEST_F(KLineReadoutTest, IntervalRecords) {
  KLineBarMap days = DayBars(10);
  auto chart = FedChart(days);
  // A stock's average is amount / volume / 100.
  BindQuietly(*chart, 0, L"000001", L"平安银行");
  IntervalStatData d;
  // Both ends belong to the interval: 2 to 6 is five bars.
  ASSERT_TRUE(chart->BuildIntervalStat(2, 6, &d));
  const KLineBar* s = chart->GetShowBar(2);
  const KLineBar* e = chart->GetShowBar(6);
  double amount = 0, closes = 0;
  int64_t volume = 0;
  for (int i = 2; i <= 6; ++i) {
    amount += chart->GetShowBar(i)->dAmount;
    volume += chart->GetShowBar(i)->lVolume;
    closes += chart->GetShowBar(i)->dClose;
  }
  EXPECT_EQ(5, d.bar_count);
  EXPECT_EQ(5, d.rising + d.falling + d.flat);
  EXPECT_DOUBLE_EQ(amount / static_cast<double>(volume) / 100, d.average);
  // The change starts from the open of the first bar, the ratio below from its previous close, so
  // one can't be derived from the other.
  EXPECT_DOUBLE_EQ(e->dClose - s->dOpen, d.change);
  EXPECT_DOUBLE_EQ((e->dClose - s->dPreClose) / s->dPreClose, d.change_ratio);
  EXPECT_EQ(L"2024-01-04", d.begin_time);
  // An index averages the closes.
  BindQuietly(*chart, 0, L"399001");
  ASSERT_TRUE(chart->BuildIntervalStat(2, 6, &d));
  EXPECT_DOUBLE_EQ(closes / 5, d.average);
  // Money flow of the day period from the extended map; overlay changes over the interval.
  kline::MoneyFlowRecord flow;
  // Only the two end days get a record, so each sum is twice one record: inflow 2 * (1+2+3+4) =
  // 20, outflow 2 * 100 = 200, main_buy 2 * 7 = 14, and net_retail the negated main net, -(5+5) =
  // -10.
  flow.dIn1 = 1, flow.dIn2 = 2, flow.dIn3 = 3, flow.dIn4 = 4;
  flow.dOut1 = 10, flow.dOut2 = 20, flow.dOut3 = 30, flow.dOut4 = 40;
  flow.dMainNet = 5, flow.dExt2 = 7, flow.dExt3 = 8;
  Peer(chart).m_mapMFlowDayEx[s->iDate] = flow;
  Peer(chart).m_mapMFlowDayEx[e->iDate] = flow;
  KLineOverlay overlay;
  overlay.market = 1;
  overlay.code = "000001";
  overlay.name = L"上证指数";
  overlay.bars = DayBars(10, 20240102, 20);
  Peer(chart).m_mapOverlay[1000001] = overlay;
  ASSERT_TRUE(chart->BuildIntervalStat(2, 6, &d));
  EXPECT_DOUBLE_EQ(20, d.inflow);
  EXPECT_DOUBLE_EQ(200, d.outflow);
  EXPECT_DOUBLE_EQ(20.0 / 220, d.inflow_ratio);
  EXPECT_DOUBLE_EQ(14, d.main_buy);
  EXPECT_DOUBLE_EQ(-10, d.net_retail);
  const KLineBarMap& ob = overlay.bars;
  // The overlay's base is the close of bar 1, the one before the interval, which matches the
  // previous close used for the chart's own ratio.
  const double obStart = std::next(ob.begin(), 1)->second.dClose, obEnd = std::next(ob.begin(), 6)->second.dClose;
  ASSERT_EQ(1u, d.comparisons.count(1000001));
  EXPECT_FLOAT_EQ(static_cast<float>((obEnd - obStart) / obStart), d.comparisons[1000001].ratio);
  EXPECT_EQ(L"上证指数", d.comparisons[1000001].name);
  // Over a previous close of 0 the ratios stay 0 (the window shows "--"); so does an overlay's.
  const_cast<KLineBar*>(s)->dPreClose = 0;
  Peer(chart).m_mapOverlay[1000001].bars.clear();
  for (auto& bar : overlay.bars) bar.second.dClose = 0;
  Peer(chart).m_mapOverlay[1000001].bars = overlay.bars;
  ASSERT_TRUE(chart->BuildIntervalStat(2, 6, &d));
  EXPECT_EQ(0, d.change_ratio);
  EXPECT_EQ(0, d.amplitude);
  EXPECT_EQ(0, d.comparisons[1000001].ratio);
  // Minute bars give month-day hour:minute texts.
  KLineBarMap minutes;
  for (int m = 0; m < 5; ++m) {
    minutes[kline::DayKey(20240102) + 931 + m] = MakeBar(20240102, 10, 10.1, 9.9, 10, 10, 100, 9 * 60 + 31 + m);
  }
  auto minuteChart = FedChart(minutes, RECT{0, 0, 800, 600}, kline::kPeriodMin1);
  ASSERT_TRUE(minuteChart->BuildIntervalStat(0, 4, &d));
  EXPECT_EQ(L"01-02 09:31", d.begin_time);
  EXPECT_EQ(L"01-02 09:35", d.end_time);
  // The same record carried an inflow of 20 from the day chart, so 0 here also shows that a build
  // clears old figures.
  EXPECT_EQ(0, d.inflow);
}

TEST_F(KLineReadoutTest, TheIntervalWindowAndTheGenePage) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(60));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 0, L"000001", L"平安银行");
  RecordingPageHandler handler;
  RegisterPageTagHandler(window_->GetHWND(), &handler);
  // A start bar without a previous close: "--" for the change ratio and the amplitude.
  const_cast<KLineBar*>(chart->GetShowBar(10))->dPreClose = 0;
  chart->SetIntervalEnds(10, 20);
  chart->ShowIntervalStatistics(true);
  CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(nullptr);
  ASSERT_NE(nullptr, dlg);
  auto text = [&](const wchar_t* name) { return dlg->GetPaintManager().FindControl(name)->GetText().str(); };
  EXPECT_EQ(L"--", text(L"zdf"));
  EXPECT_EQ(L"--", text(L"zf"));
  // Bars 10 to 20 with both ends counted.
  EXPECT_EQ(L"11", text(L"cycle_num"));
  // The window's gene button hands the interval to the page handler.
  ASSERT_TRUE(Click(dlg->GetHWND(), L"btnExtractGene"));
  ASSERT_EQ(1u, handler.genes.size());
  EXPECT_EQ(0, handler.genes[0].kind);
  EXPECT_EQ(L"000001", handler.genes[0].code);
  EXPECT_EQ(L"平安银行", handler.genes[0].name);
  // The page receives bar keys, not the indexes that were passed to SetIntervalEnds.
  EXPECT_EQ(chart->GetShowBarKey(10), handler.genes[0].start);
  EXPECT_EQ(chart->GetShowBarKey(20), handler.genes[0].end);
  UnRegisterPageTagHandler(window_->GetHWND());
}

}  // namespace
}  // namespace kline_tests
