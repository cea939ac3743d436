// Paging older history in over a long day history, the end of the history, and the overlay that
// pages itself back to the chart's oldest bar. The server's recorded frames are the oracle.
#include <climits>
#include <string>

#include "charts/kline/tests/kline_test_util.h"

namespace kline_tests {
namespace {

constexpr int kHistoryDays = 2345;

class KLinePagingTest : public KLineTest {
 protected:
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.simulator.history_days = kHistoryDays;
    return options;
  }

  static std::string OldestDate(CKLineChartPanelUI& chart) {
    return std::to_string(chart.GetPeriodData(0)->bars.begin()->second.iDate);
  }
  // One history pull of the chart; true when its frame was keyed by the oldest bar and its
  // answer arrived.
  bool PullOnce(CKLineChartPanelUI& chart) {
    const std::string oldest = OldestDate(chart);
    const size_t before = FrameCount();
    chart.KLineDataReq(KLStruct::eShiftLeft, false);
    if (!quote_server().WaitForFrame({-1, kCmdKLineDay, "^100600000=" + oldest + ",300$"}, before)) return false;
    return RunUntil([&] { return chart.GetPeriodData(0)->nHisReqID == INT_MAX; });
  }
  size_t KLineFramesUntilMarker(size_t before) {
    const size_t marker = Barrier();
    return Commands(kCmdKLineDay, ".*", before).size() - Commands(kCmdKLineDay, ".*", marker).size();
  }
};

TEST_F(KLinePagingTest, ScrollingBackPagesTheWholeHistoryInOnceAndThenStops) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  int pulls = 0;
  while (!Peer(chart).m_bHisDataEnd && pulls < 20) {
    ASSERT_TRUE(PullOnce(*chart)) << "pull " << pulls;
    ++pulls;
  }
  EXPECT_TRUE(Peer(chart).m_bHisDataEnd);
  // Pages overlap by their oldest bar; every day is there once.
  const auto& bars = chart->GetPeriodData(0)->bars;
  const size_t today = bars.count(kline::DayKey(trade_date_));
  EXPECT_EQ(kHistoryDays + today, bars.size());
  EXPECT_EQ(7, pulls);  // 300 bars, then 299 new ones a page
  for (const auto& bar : bars) ASSERT_EQ(kline::DayKey(bar.second.iDate), bar.first);
  // A pull after the end sends nothing.
  size_t before = FrameCount();
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  EXPECT_EQ(0u, KLineFramesUntilMarker(before));
  // A period switch clears the end: back at the day period the chart pulls again.
  chart->SetPeriod(kline::kPeriodMin5);
  chart->SetPeriod(kline::kPeriodDay);
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  EXPECT_FALSE(Peer(chart).m_bHisDataEnd);
  EXPECT_TRUE(PullOnce(*chart));
}

TEST_F(KLinePagingTest, AnOverlayYoungerThanTheChartPagesBackToIt) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PullOnce(*chart));
  const int64_t chartOldest = chart->GetPeriodData(0)->bars.begin()->first;
  const size_t before = FrameCount();
  ASSERT_TRUE(chart->AddOverlay(1, "600036"));
  const int32_t key = CKLineChartPanelUI::MakeCompareKey(1, "600036");
  // Each full page of 300 asks for the next, keyed by the overlay's oldest bar, until the
  // overlay reaches back as far as the chart.
  ASSERT_TRUE(RunUntil([&] {
    const KLineOverlay& overlay = Peer(chart).m_mapOverlay[key];
    return !overlay.bars.empty() && overlay.bars.begin()->first <= chartOldest;
  }));
  const auto pages = Commands(kCmdKLineDay, "100600036=\\d+,300", before);
  ASSERT_GE(pages.size(), 4u);  // the first page and at least three older ones
  const KLineOverlay& overlay = Peer(chart).m_mapOverlay[key];
  for (size_t i = 1; i < pages.size(); ++i) {
    const int date = std::stoi(pages[i].text.substr(10, 8));
    EXPECT_EQ(1u, overlay.bars.count(kline::DayKey(date))) << pages[i].text;
    EXPECT_LT(date, std::stoi(pages[i - 1].text.substr(10, 8)));
  }
  // No page beyond the chart's oldest bar.
  const size_t after = FrameCount();
  EXPECT_EQ(0u, KLineFramesUntilMarker(after));
}

}  // namespace
}  // namespace kline_tests
