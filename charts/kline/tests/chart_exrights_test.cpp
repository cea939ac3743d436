// Adjusted bars of charts fed by the local quote server with ex-rights records in the store:
// one chart pages back to the first bar, another is bound at a date in the middle; every bar
// both hold agrees, forward and backward, at the day and the week period, and the newest page
// keeps its values while older pages arrive. Switching the type asks the server for nothing.
#include <climits>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_fixture.h"

namespace kline_tests {
namespace {

class KLineExRightsChartTest : public KLineChartTest {
 protected:
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.simulator.history_days = 900;
    return options;
  }
  void SetUp() override {
    KLineChartTest::SetUp();
    // Three events inside the history: a dividend, a bonus issue with a factor, a rights issue.
    data_center::QXStockInfo info;
    info.shtMarket = 1;
    info.sCode = "600000";
    for (int back : {700, 400, 90}) {
      data_center::QXItem item;
      item.lDate = DaysBefore(trade_date_, back);
      item.dCashPer10 = back == 700 ? 2.5 : 0;
      item.dBonusPer10 = back == 400 ? 4 : 0;
      item.dValue9 = back == 400 ? 1.4 : 0;
      item.dRightsPer10 = back == 90 ? 3 : 0;
      item.dRightsPrice = back == 90 ? 6.5 : 0;
      info.vItems.push_back(item);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateQXInfo(1, std::vector<data_center::QXStockInfo>{info});
  }

  static int DaysBefore(int date, int days) {
    const time_t t = static_cast<time_t>(kline::MakeUtcSeconds(date, 0) - static_cast<int64_t>(days) * 86400);
    tm parts{};
    gmtime_r(&t, &parts);
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
  }

  // Pulls older pages at the chart's period until nothing more is sent.
  bool PageBackToTheFirstBar(CKLineChartPanelUI& chart, int period) {
    for (int pulls = 0; pulls < 20; ++pulls) {
      chart.KLineDataReq(KLStruct::eShiftLeft, false);
      const CycleData* data = chart.GetPeriodData(period);
      if (data->nHisReqID == INT_MAX) return true;
      if (!RunUntil([&] { return data->nHisReqID == INT_MAX; })) return false;
    }
    return false;
  }

  static void ExpectSame(const KLineBarMap& a, const KLineBarMap& b, const std::string& what, size_t minCommon) {
    size_t common = 0;
    for (const auto& e : b) {
      const auto it = a.find(e.first);
      if (it == a.end()) continue;
      ++common;
      const KLineBar &x = it->second, &y = e.second;
      EXPECT_DOUBLE_EQ(x.dOpen, y.dOpen) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dHigh, y.dHigh) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dLow, y.dLow) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dClose, y.dClose) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dPreClose, y.dPreClose) << what << " " << e.first;
      EXPECT_EQ(x.lVolume, y.lVolume) << what << " " << e.first;
    }
    EXPECT_GE(common, minCommon) << what;
  }
};

// The adjusted map is rebuilt in place when an answer or a binding asks for it: the same map,
// size and dates, all new nodes. The shown bars must be read from the new nodes (the sanitizer
// tree sees a read of the old ones).
TEST_F(KLineExRightsChartTest, ShownBarsAreReadFromTheAdjustedMapAfterItIsRebuilt) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  chart->SetQXType(kline::kQXForward);
  ASSERT_EQ(&chart->Bars().Adjusted(kline::kQXForward), chart->Bars().Shown());
  const int count = chart->ShowBarCount();
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) ASSERT_NE(nullptr, chart->GetShowBar(i));
  chart->ResetQXData();
  chart->SelectShownBars();
  ASSERT_EQ(count, chart->ShowBarCount());
  int i = 0;
  for (const auto& entry : chart->Bars().Adjusted(kline::kQXForward)) {
    const KLineBar* shown = chart->GetShowBar(i++);
    ASSERT_EQ(&entry.second, shown) << "bar " << i - 1 << " points elsewhere than the rebuilt map";
  }
}

TEST_F(KLineExRightsChartTest, PagesDoNotMoveAdjustedValues) {
  auto paged = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*paged));
  ASSERT_EQ(3u, paged->Bars().QXRecords().size());
  const KLineBarMap newestFwd = paged->Bars().Adjusted(kline::kQXForward), newestBack = paged->Bars().Adjusted(kline::kQXBackward);
  ASSERT_FALSE(newestFwd.empty());
  // The adjusted maps differ from the raw bars before the events.
  EXPECT_NE(paged->GetPeriodData(0)->bars.begin()->second.dClose, newestFwd.begin()->second.dClose);
  ASSERT_TRUE(PageBackToTheFirstBar(*paged, kline::kPeriodDay));
  ASSERT_GT(paged->GetPeriodData(0)->bars.size(), 850u);
  ExpectSame(paged->Bars().Adjusted(kline::kQXForward), newestFwd, "newest page, forward", newestFwd.size());
  ExpectSame(paged->Bars().Adjusted(kline::kQXBackward), newestBack, "newest page, backward", newestBack.size());

  // Bound at a date in the middle of the history.
  const int64_t middle = std::next(paged->GetPeriodData(0)->bars.begin(), 450)->first;
  auto bound = NewChart();
  bound->SetShowMode(0);
  bound->SetPeriod(kline::kPeriodDay);
  bound->LoadStockKLine(1, L"600000", middle, 0);
  ASSERT_TRUE(RunUntil([&] {
    const CycleData* data = bound->GetPeriodData(0);
    return data->nHisReqID == INT_MAX && !data->bars.empty();
  }));
  ExpectSame(paged->Bars().Adjusted(kline::kQXForward), bound->Bars().Adjusted(kline::kQXForward), "middle, forward", 150);
  ExpectSame(paged->Bars().Adjusted(kline::kQXBackward), bound->Bars().Adjusted(kline::kQXBackward), "middle, backward", 150);

  // The type switch only selects another map.
  const size_t before = FrameCount();
  paged->SetQXType(kline::kQXBackward);
  EXPECT_EQ(&paged->Bars().Adjusted(kline::kQXBackward), paged->Bars().Shown());
  paged->SetQXType(kline::kQXNone);
  EXPECT_EQ(&paged->GetPeriodData(0)->bars, paged->Bars().Shown());
  paged->SetQXType(kline::kQXForward);
  EXPECT_EQ(&paged->Bars().Adjusted(kline::kQXForward), paged->Bars().Shown());
  const size_t marker = Barrier();
  EXPECT_EQ(before, marker);

  // Week bars: the paged chart's weeks against weeks asked for up to the middle date.
  paged->SetPeriod(kline::kPeriodWeek);
  ASSERT_TRUE(WaitForPushAnswer(*paged, kline::kPeriodWeek));  // one page holds every week
  bound->SetPeriod(kline::kPeriodWeek);
  ASSERT_TRUE(WaitForPushAnswer(*bound, kline::kPeriodWeek));
  ASSERT_TRUE(RunUntil([&] { return bound->GetPeriodData(kline::kPeriodWeek)->nHisReqID == INT_MAX; }));
  bound->KLineSyncReq(middle, 40, false);
  ASSERT_TRUE(RunUntil([&] { return bound->GetPeriodData(kline::kPeriodWeek)->nHisReqID == INT_MAX; }));
  ASSERT_FALSE(paged->Bars().Adjusted(kline::kQXForward).empty());
  ExpectSame(paged->Bars().Adjusted(kline::kQXForward), bound->Bars().Adjusted(kline::kQXForward), "weeks, forward", 30);
  ExpectSame(paged->Bars().Adjusted(kline::kQXBackward), bound->Bars().Adjusted(kline::kQXBackward), "weeks, backward", 30);
}

}  // namespace
}  // namespace kline_tests
