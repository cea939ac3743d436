// The monthly statistics' chart data: the oldest month on the left, every point labelled, the
// tips of month and count, and an empty reply.
#include "panels/market/tools/exec/exec_month_charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exec_pages {
namespace {

// Hands monthly records to BuildExecMonthCharts and compares the axis labels, the one series per
// chart and the tips with hand-written values. The helper builds one record from a day and two
// counts; its two ratios stay at 0.5, since no expectation reads them. The records go in newest
// first and the charts must come out oldest first, so increases of 5, 7, 9 are expected as 9, 7,
// 5.
data_web_signal::ExecPerMonthPositionItem Month(int32_t day, int32_t increases, int32_t decreases) {
  data_web_signal::ExecPerMonthPositionItem item;
  item.lastTradeDay = day;
  item.incrNum = increases;
  item.decrNum = decreases;
  item.incrRatio = 0.5;
  item.decrRatio = 0.5;
  return item;
}

TEST(ExecMonthChartsTest, TheOldestMonthIsOnTheLeftAndEveryPointHasItsLabelAndTip) {
  const struct {
    std::vector<data_web_signal::ExecPerMonthPositionItem> reply;
    std::vector<std::wstring> labels;
    std::vector<double> increase, decrease;
    std::vector<std::wstring> increase_tips, decrease_tips;
  } cases[] = {
      {{Month(20230331, 5, 2), Month(20230228, 7, 3), Month(20230131, 9, 4)},
       {L"20230131", L"20230228", L"20230331"},
       {9, 7, 5},
       {4, 3, 2},
       {L"20230131\r\n增仓数：9", L"20230228\r\n增仓数：7", L"20230331\r\n增仓数：5"},
       {L"20230131\r\n减仓数：4", L"20230228\r\n减仓数：3", L"20230331\r\n减仓数：2"}},
      {{Month(20261130, 12, 0)}, {L"20261130"}, {12}, {0}, {L"20261130\r\n增仓数：12"}, {L"20261130\r\n减仓数：0"}},
      {{}, {}, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.size());
    const ExecMonthCharts charts = BuildExecMonthCharts(c.reply);
    EXPECT_EQ(L"时间", charts.axis.title);
    EXPECT_EQ(c.labels, charts.axis.labels);
    // An empty reply must still give one series, under its colour and without values. The values
    // are then looked up by colour, where at() throws if the key is missing.
    ASSERT_EQ(1u, charts.increase.size());
    ASSERT_EQ(1u, charts.decrease.size());
    EXPECT_EQ(c.increase, charts.increase.at(kMonthIncreaseColor));
    EXPECT_EQ(c.decrease, charts.decrease.at(kMonthDecreaseColor));
    EXPECT_EQ(c.increase_tips, charts.increase_tips);
    EXPECT_EQ(c.decrease_tips, charts.decrease_tips);
  }
}

}  // namespace
}  // namespace exec_pages
