// The single-stock panel's period code without a window: the handler hears each change once and
// never a repeat, and the period key's step wraps from the year chart to the timeline.
#include <gtest/gtest.h>

#include <vector>

#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/single/period_code.h"

namespace {

namespace dp = detail_period;

// Checks that a period code reports to its handler only when a stored value differs from the one
// held, and that each code answers for its own view. HeardOptions appends each reported option to
// a list, so the first test can compare both the number and the order of reports. The second test
// stores one code per fresh object and then asks it for the next period, the page flag and the
// multi-chart size.
class HeardOptions : public ISingleStockPanelOptionChangedHandler {
 public:
  void OnSingleStockPanelOptionChanged(uint16_t option) override { heard.push_back(option); }
  std::vector<uint16_t> heard;
};

TEST(PeriodCodeTest, TheHandlerHearsEachChangeOnceAndNoRepeat) {
  single_stock::PeriodCode period;
  HeardOptions handler;
  period.SetHandler(&handler);
  EXPECT_FALSE(period.Store(0)) << "the timeline is where a panel starts";
  EXPECT_TRUE(period.Store(dp::kDay));
  EXPECT_FALSE(period.Store(dp::kDay));
  EXPECT_TRUE(period.Store(dp::kTradeDetails));
  EXPECT_TRUE(period.Store(dp::kDay));
  EXPECT_EQ((std::vector<uint16_t>{dp::kDay, dp::kTradeDetails, dp::kDay}), handler.heard);
  // Five calls to Store, two of them repeats of the code already held, leave three changes.
  EXPECT_EQ(3, period.ChangeCount());
  EXPECT_EQ(dp::kDay, period.Code());
}

TEST(PeriodCodeTest, EachCodeKnowsItsViewAndItsNextPeriod) {
  struct Case {
    uint16_t code;
    uint16_t next;
    bool page;
    int multiSize;  // -1: not the multi-chart grid
  };
  const Case cases[] = {
      {dp::kTimeline, 1, false, -1},          {dp::kDay, 3, false, -1},
      {dp::kMinute60, dp::kWeek, false, -1},  {dp::kYear, dp::kTimeline, false, -1},
      {dp::kTradeDetails, 0, true, -1},       {dp::kStockInfo, 0, true, -1},
      {dp::kMultiFirst, 0, false, 0},         {dp::kMultiLast, 0, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    single_stock::PeriodCode period;
    period.Store(c.code);
    EXPECT_EQ(c.next, period.Next());
    EXPECT_EQ(c.page, period.IsPage());
    // Starts at -1 so the rows outside the multi-chart grid also prove that IsMultiChart leaves
    // its output alone when it returns false.
    int size = -1;
    EXPECT_EQ(c.multiSize >= 0, period.IsMultiChart(&size));
    EXPECT_EQ(c.multiSize, size);
  }
}

}  // namespace
