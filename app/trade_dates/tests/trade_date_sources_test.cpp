// The sources of the exchange's trading dates against the local web and quote servers: the
// login-time list through the real web client (its reply emitted on the logic thread), what the
// date picker gets from it, and the dates of the market clock's answers.
#include "app/trade_dates/trade_date_sources.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "data_center/datacenter_signal.h"
#include "data_center/structs/file_records.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace {

namespace structs = data_center::structs;
using Dates = std::vector<int>;

// The fake web service's canned trade-date list, ascending.
const Dates kCannedDates = {20261211, 20261212, 20261215, 20261216, 20261217};

class TradeDateSourcesTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
  }
  void TearDown() override {
    DuiLib::SetTradeDaysProvider({});
    AppFixture::TearDown();
  }
  Dates& tradeDates() { return TradeDayMgr::GetInstance()->m_tradeDates; }
  // Asks the login-time list and runs the UI loop until its reply was merged; the thread the
  // merge ran on goes to |merged_on|.
  bool AskAndMerge(int32_t store_date, std::thread::id* merged_on) {
    // The store's own date follows the quote server's connects; a case gives its own.
    trade_dates::LoginTradeDates dates([store_date] { return store_date; });
    bool merged = false;
    dates.SetMergedHook([&] {
      merged = true;
      *merged_on = std::this_thread::get_id();
    });
    if (!dates.Ask(&web_client())) return false;
    // Asked once: a second call sends nothing.
    EXPECT_FALSE(dates.Ask(&web_client()));
    return RunUntil([&] { return merged; });
  }
};

TEST_F(TradeDateSourcesTest, TheLoginListFillsTheDatePicker) {
  trade_dates::InstallTradeDaysProvider();
  std::thread::id merged_on;
  ASSERT_TRUE(AskAndMerge(20261217, &merged_on));
  EXPECT_EQ(ui_thread(), merged_on);
  EXPECT_EQ(kCannedDates, tradeDates());

  const struct {
    bool drop_last;
    size_t enabled;
  } kCases[] = {{false, kCannedDates.size()}, {true, kCannedDates.size() - 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.drop_last);
    DuiLib::CDateTimeExUI picker;
    picker.InitTradeDays(c.drop_last);
    ASSERT_EQ(c.enabled, picker.enabledDays.size());
    for (size_t i = 0; i < c.enabled; ++i) {
      const SYSTEMTIME& day = picker.enabledDays[i];
      EXPECT_EQ(kCannedDates[i], day.wYear * 10000 + day.wMonth * 100 + day.wDay) << i;
    }
    EXPECT_EQ(kCannedDates[c.enabled - 1], picker.GetSelectDate());
  }
}

// The reply's last date is kept only when the store has reached it; what the list held stays.
TEST_F(TradeDateSourcesTest, TheLoginListLeavesOutADateTheStoreHasNotReached) {
  const struct {
    const char* name;
    int32_t store_date;
    Dates before;
    Dates after;
  } kCases[] = {
      {"the store is on the last date", 20261217, {}, kCannedDates},
      {"the store is a day behind", 20261216, {}, {20261211, 20261212, 20261215, 20261216}},
      {"the store is ahead", 20261218, {}, kCannedDates},
      {"dates already held", 20261216, {20261210, 20261215}, {20261210, 20261211, 20261212, 20261215, 20261216}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    tradeDates() = c.before;
    std::thread::id merged_on;
    ASSERT_TRUE(AskAndMerge(c.store_date, &merged_on));
    EXPECT_EQ(ui_thread(), merged_on);
    EXPECT_EQ(c.after, tradeDates());
  }
  // An empty reply changes nothing.
  tradeDates() = {20261215};
  trade_dates::MergeLoginTradeDates({}, 20261217);
  EXPECT_EQ(Dates{20261215}, tradeDates());
}

TEST_F(TradeDateSourcesTest, TheClockAddsALaterTradingDateOnly) {
  trade_dates::ClockTradeDates clock;
  const struct {
    const char* name;
    Dates before;
    uint32_t sequence, date;
    Dates after;
  } kCases[] = {
      {"a later date in session", {20261216, 20261217}, 1, 20261218, {20261216, 20261217, 20261218}},
      {"sequence 0", {20261216, 20261217}, 0, 20261218, {20261216, 20261217}},
      {"the last date again", {20261216, 20261217}, 5, 20261217, {20261216, 20261217}},
      {"an earlier date", {20261216, 20261217}, 5, 20261215, {20261216, 20261217}},
      {"an empty list", {}, 1, 20261218, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    tradeDates() = c.before;
    structs::RegCPTMin_ans answer;
    answer.dwTradeSequence = c.sequence;
    answer.dwTradeDate = c.date;
    structs::RegCPTMin_req request;
    request.market = 1;
    structs::ResultMsg result;
    result.nReqId = -1;
    data_center::GetCPTMinSignal()(answer, request, result);
    EXPECT_EQ(c.after, tradeDates());
  }
}

}  // namespace
