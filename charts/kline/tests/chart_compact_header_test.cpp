// The compact chart's header line on recorded operations: the period badge or the period's box,
// the title, and the info line of the bar in focus with its change against the bar before.
#include <algorithm>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_fixture.h"

namespace kline_tests {
namespace {

class KLineCompactHeaderTest : public KLineChartTest {
 protected:
  std::unique_ptr<CKLineChartPanelUI> CompactChart(const KLineBarMap& bars, bool badge) {
    auto chart = NewChart();
    chart->SetShowMode(1);
    Peer(chart).m_bPeriodButtonWanted = badge;
    chart->SetPeriod(kline::kPeriodDay);
    Feed(*chart, bars, kline::kPeriodDay);
    RECT rc{0, 0, 600, 300};
    chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
    ShowAll(*chart);
    Peer(chart).m_strTitle = L"浦发银行";
    return chart;
  }
  static std::vector<std::wstring> Texts(const DrawOps& ops) {
    std::vector<std::wstring> texts;
    for (const DrawOp& op : OpsOf(ops, "text")) texts.push_back(op.text);
    return texts;
  }
  static bool HasFill(const DrawOps& ops, int colour) {
    for (const DrawOp& op : ops.ops()) {
      if (op.brush == Bgr(colour)) return true;
    }
    return false;
  }
};

TEST_F(KLineCompactHeaderTest, TheInfoLineShowsTheBarInFocusAgainstTheBarBefore) {
  // Closes 10, 10.5 (+5 %), 9.45 (-10 %); volumes in hands.
  KLineBarMap bars;
  const double closes[] = {10, 10.5, 9.45};
  int date = 20240102;
  for (int i = 0; i < 3; ++i) {
    bars[kline::DayKey(date)] = MakeBar(date, closes[i], closes[i] + 0.1, closes[i] - 0.1, closes[i], 9.0, 25000 + i);
    date = NextWeekday(date);
  }
  auto chart = CompactChart(bars, false);
  struct Case {
    const char* name;
    int cursor;
    std::wstring change;
    int colour;
    std::wstring volume;
  } cases[] = {
      {"the last visible bar", INT_MAX, L"-10.00%", 0x02E2F4, L"成交量：2.5万手"},
      {"the keyboard cursor's bar", 1, L"5.00%", 0xEA2827, L"成交量：2.5万手"},
      {"the first bar against its previous close", 0, L"11.11%", 0xEA2827, L"成交量：2.5万手"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer(chart).m_nCursorBar = c.cursor;
    const DrawOps ops = Record(*chart, [&](HDC dc) { chart->PaintHeader(dc, chart->BuildScene()); });
    const std::vector<std::wstring> texts = Texts(ops);
    EXPECT_EQ((std::vector<std::wstring>{L"浦发银行", L"日线", L"涨跌幅: ", c.change, c.volume}), texts);
    const DrawOp* change = TextOp(ops, c.change);
    ASSERT_NE(nullptr, change);
    EXPECT_EQ(Bgr(c.colour), change->text_color);
    // The info line starts 20 pixels after the title, the volume 60 after the change.
    const DrawOp* title = TextOp(ops, L"浦发银行");
    const DrawOp* label = TextOp(ops, L"涨跌幅: ");
    ASSERT_TRUE(title && label);
    EXPECT_GE(label->rect.left, Peer(chart).m_rcTitle.left + 20);
    EXPECT_EQ(change->rect.left + 60, TextOp(ops, c.volume)->rect.left);
  }
  // Without a badge the period's name stands in its box at the strip's right.
  const DrawOps ops = Record(*chart, [&](HDC dc) { chart->PaintHeader(dc, chart->BuildScene()); });
  const DrawOp* period = TextOp(ops, L"日线");
  ASSERT_NE(nullptr, period);
  EXPECT_EQ(Bgr(0xBCBFC4), period->text_color);
  EXPECT_LE(Peer(chart).m_rcTitle.right - 55, period->rect.left);
  EXPECT_GE(Peer(chart).m_rcTitle.right - 15, period->rect.right);
}

TEST_F(KLineCompactHeaderTest, TheBadgeNamesThePeriodAndLightsUpUnderThePointer) {
  auto chart = CompactChart(DayBars(10), true);
  ASSERT_GT(Peer(chart).m_rcPeriodBtn.right, Peer(chart).m_rcPeriodBtn.left);
  for (bool hot : {false, true}) {
    SCOPED_TRACE(hot);
    Peer(chart).m_bOnPeriodButton = hot;
    const DrawOps ops = Record(*chart, [&](HDC dc) { chart->PaintHeader(dc, chart->BuildScene()); });
    const DrawOp* caption = TextOp(ops, L"日线");
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(Bgr(0xFFFFFF), caption->text_color);
    EXPECT_EQ(Peer(chart).m_rcPeriodBtn.right - 16, caption->rect.right);
    // One name only: the badge replaces the box at the right.
    const std::vector<std::wstring> texts = Texts(ops);
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(), std::wstring(L"日线")));
    EXPECT_EQ(hot, HasFill(ops, 0x4E596C));
    EXPECT_EQ(!hot, HasFill(ops, 0x343844));
  }
  // In a window: the header over the candles (a picture with QRVL_TEST_PNG_DIR).
  CKLineChartPanelUI* shown = OpenChart(600, 300);
  ASSERT_NE(nullptr, shown);
  shown->SetShowMode(1);
  Peer(shown).m_bPeriodButtonWanted = true;
  shown->CreateEmbeddedParts();
  shown->SetPeriod(kline::kPeriodDay);
  Feed(*shown, DayBars(40), kline::kPeriodDay);
  shown->SetPos(shown->GetPos());
  ShowAll(*shown);
  Peer(shown).m_strTitle = L"浦发银行";
  DrawOps painted;
  {
    platform::gdi::Recorder recorder;
    Repaint(window_->GetHWND());
    painted = recorder.ops();
  }
  EXPECT_NE(nullptr, TextOp(painted, L"浦发银行"));
  EXPECT_NE(nullptr, TextOp(painted, L"成交量：1390手"));
  SavePng(window_->GetHWND(), "kline_compact_header");
  // The intraday chart of several days: the timeline's name as the title, no info line.
  chart->SetPeriod(kline::kPeriodMultiDay);
  Peer(chart).m_pFSLineChart->RestoreDayNum(5);
  const std::vector<std::wstring> texts = Texts(Record(*chart, [&](HDC dc) { chart->PaintHeader(dc, chart->BuildScene()); }));
  EXPECT_EQ(1, std::count(texts.begin(), texts.end(), std::wstring(L"    分时")));
  EXPECT_EQ(0, std::count(texts.begin(), texts.end(), std::wstring(L"涨跌幅: ")));
}

}  // namespace
}  // namespace kline_tests
