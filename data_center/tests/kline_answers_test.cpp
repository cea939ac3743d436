// K-line answers: the daily paging and its day list, the record decoding of every period, and
// the length check on replies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "data_center/net/kline_answers.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/shared_registry.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/chart_answer_recorders.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/tests/log_lines.h"
#include "testing/quote_server/quote_server.h"
#include "src/netfw/socket/frame_format.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

using qrvl_testing::quote::Bar;
using qrvl_testing::quote::BarsReply;
using structs::RegKLine_ans;
using structs::RegKLine_req;

using data_center_testing::KLineRecorder;

std::vector<RegKLine_req>& SentPages() {
  static std::vector<RegKLine_req> pages;
  return pages;
}

constexpr int32_t kStock = 100600519;  // market 1, "600519"

Bar DayBar(int32_t date, uint32_t price = 100000) {
  Bar b;
  b.time = date;
  b.pre_close = price;
  b.open = price;
  b.high = price + 500;
  b.low = price - 500;
  b.close = price + 100;
  b.volume = 12345;
  b.amount = 98765;
  return b;
}

// `count` distinct dates ending before `end`, oldest first (the dates need not be real days).
std::vector<Bar> DayBars(int32_t first, int32_t count) {
  std::vector<Bar> bars;
  for (int32_t i = 0; i < count; ++i) bars.push_back(DayBar(first + i));
  return bars;
}

void Dispatch(int32_t command, const std::vector<Bar>& bars, int32_t sub_kind = 0, int32_t req_id = 7,
              int32_t count_override = -1) {
  DispatchByMsgType(BarsReply(req_id, sub_kind, 0, command, kStock, bars, count_override));
}

class KLineAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KLineRecorder::Register("regKLine");
    DayRangeCache().clear();
    SentPages().clear();
    SetKLinePageRequester([this](const RegKLine_req& req, int32_t* id) {
      EXPECT_EQ(-1, *id);
      SentPages().push_back(req);
      return accept_;
    });
  }
  void TearDown() override {
    SetKLinePageRequester(nullptr);
    DayRangeCache().clear();
  }
  bool accept_ = true;
};

void ExpectNextPage(const RegKLine_req& req, int32_t first_date) {
  EXPECT_EQ(1, req.market);
  EXPECT_EQ("600519", req.code);
  EXPECT_EQ(0, req.eLineType);
  EXPECT_EQ(static_cast<int64_t>(first_date) * 10000, req.lDate);
  EXPECT_EQ(-1000, req.iWantNum);
  EXPECT_EQ(1, req.ePushFlag);
  EXPECT_TRUE(req.bFlag);
}

TEST_F(KLineAnswersTest, DailyHistoryPagesBackAndHandsOverEveryDayOnce) {
  // 2,345 bars newest page first: 1000, 1000, 345; the pages overlap by their edge day.
  Dispatch(90, DayBars(30001345, 1000));
  Dispatch(90, DayBars(30000346, 1000));
  Dispatch(90, DayBars(30000001, 346));
  ASSERT_EQ(2u, SentPages().size());
  ExpectNextPage(SentPages()[0], 30001345);
  ExpectNextPage(SentPages()[1], 30000346);
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(3u, entries.size());
  EXPECT_FALSE(entries[0].result.bLastPage);
  EXPECT_FALSE(entries[1].result.bLastPage);
  EXPECT_TRUE(entries[2].result.bLastPage);
  EXPECT_TRUE(entries[0].ans.dayExtra.mapDays.empty());
  const auto& extra = entries[2].ans.dayExtra;
  EXPECT_EQ(1, extra.shtMarket);
  EXPECT_EQ("600519", extra.sCode);
  ASSERT_EQ(2344u, extra.mapDays.size());  // 2,345 bars with one shared edge day counted once
  EXPECT_EQ(30000001, extra.mapDays.begin()->first);
  EXPECT_EQ(30002344, extra.mapDays.rbegin()->first);
  EXPECT_DOUBLE_EQ(10.05, extra.mapDays.begin()->second.dHigh);
  EXPECT_EQ(346u, entries[2].ans.mapBars.size());
  EXPECT_EQ(0, entries[2].result.code);
  EXPECT_EQ(7, entries[2].result.nReqId);
  EXPECT_EQ(0, entries[2].result.iVersion);
  EXPECT_TRUE(DayRangeCache().empty());
}

TEST_F(KLineAnswersTest, ExactlyOnePageEndsWithAnEmptyLastPage) {
  Dispatch(90, DayBars(30000001, 1000));
  Dispatch(90, {});
  ASSERT_EQ(1u, SentPages().size());
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  EXPECT_FALSE(entries[0].result.bLastPage);
  EXPECT_TRUE(entries[1].result.bLastPage);
  EXPECT_TRUE(entries[1].ans.mapBars.empty());
  EXPECT_EQ(1000u, entries[1].ans.dayExtra.mapDays.size());
  EXPECT_EQ("600519", entries[1].ans.dayExtra.sCode);
  EXPECT_TRUE(DayRangeCache().empty());
}

TEST_F(KLineAnswersTest, RefusedNextPageStillDeliversThePageAtHand) {
  accept_ = false;
  Dispatch(90, DayBars(30000001, 1000));
  EXPECT_EQ(1u, SentPages().size());
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(1000u, entries[0].ans.mapBars.size());
  EXPECT_FALSE(entries[0].result.bLastPage);
  // The days stay until a later history of the security ends.
  EXPECT_EQ(1000u, DayRangeCache()[kStock].mapDays.size());
}

// Without a connection the request functions refuse the next page themselves.
TEST_F(KLineAnswersTest, OfflineConnectionRefusesTheNextPage) {
  data_center_testing::LogLines log;
  SetKLinePageRequester(nullptr);
  Dispatch(90, DayBars(30000001, 1000));
  EXPECT_TRUE(log.Contains("[datacenter::net::HQ_RegKLine] Net disconnect!"));
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(1000u, entries[0].ans.mapBars.size());
  EXPECT_FALSE(entries[0].result.bLastPage);
}

TEST_F(KLineAnswersTest, NonDailyPeriodsNeitherPageNorKeepDays) {
  Dispatch(91, DayBars(20240101, 1000));
  Dispatch(300, {}, 0);
  EXPECT_TRUE(SentPages().empty());
  EXPECT_TRUE(DayRangeCache().empty());
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  EXPECT_FALSE(entries[0].result.bLastPage);
  EXPECT_TRUE(entries[0].ans.dayExtra.mapDays.empty());
}

// A page shorter than its count would look like the last page and end the history early.
TEST_F(KLineAnswersTest, ReplyShorterThanItsCountIsDropped) {
  struct Case {
    int32_t command;
    size_t bars;
    int32_t claimed;
  } cases[] = {{90, 999, 1000}, {90, 0, 1}, {301, 3, 4}, {90, 2, 0x7fffffff}};
  for (const Case& c : cases) {
    Dispatch(c.command, DayBars(30000001, static_cast<int32_t>(c.bars)), 0, 7, c.claimed);
  }
  EXPECT_TRUE(KLineRecorder::Snapshot().empty());
  EXPECT_TRUE(SentPages().empty());
  EXPECT_TRUE(DayRangeCache().empty());
  // A negative count reads as none: an empty last page.
  std::string frame = BarsReply(7, 0, 0, 90, kStock, DayBars(30000001, 2));
  netfw::frame::PutInt32Le(&frame[12 + 20], -5);  // the frame head is 12 bytes
  DispatchByMsgType(frame);
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  EXPECT_TRUE(entries[0].ans.mapBars.empty());
  EXPECT_TRUE(entries[0].result.bLastPage);
}

// Runs the record table once in each zone: no local time may move a date or a minute.
class KLineRecordTest : public KLineAnswersTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    KLineAnswersTest::SetUp();
    const char* old = std::getenv("TZ");
    had_tz_ = old != nullptr;
    if (old) old_tz_ = old;
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  void TearDown() override {
    if (had_tz_) setenv("TZ", old_tz_.c_str(), 1); else unsetenv("TZ");
    tzset();
    KLineAnswersTest::TearDown();
  }
  bool had_tz_ = false;
  std::string old_tz_;
};

constexpr int32_t kStamp0931 = 1718011860;  // 2024-06-10 09:31:00 UTC

TEST_P(KLineRecordTest, RecordTable) {
  // Open 0: no bar, but the day still counts for the high/low list.
  std::vector<Bar> days{DayBar(20240103), DayBar(20240104)};
  days[0].open = 0;
  Dispatch(90, days);
  auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  ASSERT_EQ(1u, entries[0].ans.mapBars.size());
  EXPECT_EQ(202401040000LL, entries[0].ans.mapBars.begin()->first);
  ASSERT_EQ(2u, entries[0].ans.dayExtra.mapDays.size());
  EXPECT_DOUBLE_EQ(9.95, entries[0].ans.dayExtra.mapDays.at(20240103).dLow);

  // Two stamps within one minute: one key, the first bar stays; seconds kept in the times.
  Bar a = DayBar(kStamp0931, 100000), b = DayBar(kStamp0931 + 45, 200000);
  Dispatch(300, {a, b}, 0);
  entries = KLineRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  ASSERT_EQ(1u, entries[1].ans.mapBars.size());
  const auto& [key, bar] = *entries[1].ans.mapBars.begin();
  EXPECT_EQ(202406100931LL, key);
  EXPECT_EQ(20240610, bar.iDate);
  EXPECT_EQ(571, bar.shtMinute);
  EXPECT_DOUBLE_EQ(10.0, bar.dOpen);
  EXPECT_EQ(kStamp0931, bar.lPeriodDate);
  EXPECT_EQ(kStamp0931, bar.lTime3);
  EXPECT_EQ(123, bar.lVolume);
  EXPECT_DOUBLE_EQ(987.65, bar.dAmount);
  EXPECT_DOUBLE_EQ(bar.dHigh, bar.dHigh2);

  // Period starts by command.
  struct Case {
    int32_t command;
    int32_t date;
    int64_t start;
  } cases[] = {{91, 20240609, 20240603},  // Sunday: the Monday six days before
               {91, 20240612, 20240610},  // Wednesday
               {91, 20240101, 20240101},  // a Monday is its own start
               {91, 20240303, 20240226},  // back across a month end in a leap year
               {93, 20240815, 20240701},  {93, 20241231, 20241001}, {93, 20240201, 20240101},
               {92, 20240229, 20240201},  {94, 20240815, 20240101}, {90, 20240815, 20240815}};
  for (const Case& c : cases) {
    KLineRecorder::Register("regKLine");
    Dispatch(c.command, {DayBar(c.date)});
    const auto e = KLineRecorder::Snapshot();
    ASSERT_EQ(1u, e.size());
    ASSERT_EQ(1u, e[0].ans.mapBars.size());
    EXPECT_EQ(c.start, e[0].ans.mapBars.begin()->second.lPeriodDate) << c.command << " " << c.date;
    EXPECT_EQ(c.date, e[0].ans.mapBars.begin()->second.lTime) << c.command << " " << c.date;
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, KLineRecordTest, ::testing::Values("Asia/Shanghai", "UTC"));

TEST(KLinePeriodStartDateTest, KindsOutsideTheTableGiveTheDateBack) {
  EXPECT_EQ(20240815, KLinePeriodStartDate(20240815, 0));
  EXPECT_EQ(20240815, KLinePeriodStartDate(20240815, 5));
}

// A year past 9999 once overflowed the period start's year * 10000: the period kinds drop
// such a record (the others around it stay), the start function says 0.
TEST_F(KLineAnswersTest, DatesPastYear9999DropTheirRecordInEveryPeriod) {
  for (int kind : {1, 2, 3, 4}) {
    EXPECT_EQ(0, KLinePeriodStartDate(2147483647, kind)) << kind;
    EXPECT_EQ(0, KLinePeriodStartDate(-20240101, kind)) << kind;
  }
  EXPECT_EQ(99990101, KLinePeriodStartDate(99991231, 4));
  for (int32_t command : {91, 92, 93, 94}) {
    KLineRecorder::Register("regKLine");
    Dispatch(command, {DayBar(20240103), DayBar(2147483647), DayBar(214748 * 10000 + 101)});
    const auto entries = KLineRecorder::Snapshot();
    ASSERT_EQ(1u, entries.size()) << command;
    ASSERT_EQ(1u, entries[0].ans.mapBars.size()) << command;
    EXPECT_EQ(20240103, entries[0].ans.mapBars.begin()->second.lTime) << command;
  }
}

TEST_F(KLineAnswersTest, CallbackCarriesTheStoredRequestOfTheReplyId) {
  auto& registry = requst::RegKLineRequst::GetInstance();
  registry.Clear();
  RegKLine_req stored;
  stored.market = 1;
  stored.code = "600519";
  stored.eLineType = 7;
  stored.iWantNum = 300;
  stored.ePushFlag = structs::kPushGet;
  int32_t id = 55;
  RegKLine_req sent;
  bool no_send = false;
  ASSERT_TRUE(registry.ManagerReq(&id, stored, &sent, &no_send));
  Dispatch(91, {DayBar(20240612)}, 0, id);
  Dispatch(91, {DayBar(20240612)}, 0, 56);  // no stored request: market and code only
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ(7, entries[0].req.eLineType);
  EXPECT_EQ(300, entries[0].req.iWantNum);
  EXPECT_EQ(id, entries[0].result.nReqId);
  EXPECT_EQ(0, entries[1].req.eLineType);
  EXPECT_EQ("600519", entries[1].req.code);
  EXPECT_FALSE(entries[1].req.bFlag);
  registry.Clear();
}

TEST_F(KLineAnswersTest, DuplicateDailyKeyKeepsTheFirstBar) {
  Dispatch(90, {DayBar(20240103, 100000), DayBar(20240103, 200000)});
  const auto entries = KLineRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  ASSERT_EQ(1u, entries[0].ans.mapBars.size());
  EXPECT_DOUBLE_EQ(10.0, entries[0].ans.mapBars.begin()->second.dOpen);
  // The day list keeps the later record of a date.
  EXPECT_DOUBLE_EQ(20.05, entries[0].ans.dayExtra.mapDays.at(20240103).dHigh);
}

}  // namespace
}  // namespace data_center::net

namespace data_center::net {
namespace {

// Against the local quote server: the client pages back through a daily history by itself.
class KLineHistoryTest : public data_center_testing::ConnectionFixture {
 protected:
  void TearDown() override {
    SetKLinePageRequester(nullptr);
    DayRangeCache().clear();
    data_center_testing::ConnectionFixture::TearDown();
  }
};

TEST_F(KLineHistoryTest, TheClientPagesThroughTheDailyHistory) {
  struct Case {
    int days;
    std::vector<size_t> pages;  // bars per delivered page
  } cases[] = {
      {2345, {1000, 1000, 347}},  // each next page repeats the day it was asked from
      {1000, {1000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    DayRangeCache().clear();
    KLineRecorder::Register("regKLine");
    qrvl_testing::quote::QuoteServerOptions options;
    options.simulator.history_days = c.days;
    qrvl_testing::quote::QuoteServer server(options);
    ASSERT_TRUE(server.Start());
    SetKLinePageRequester([this](const RegKLine_req& req, int32_t* id) {
      *id = 42;
      return conn_->builder().RegKLine(req, *id);
    });
    ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
    ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected, &c - cases + 1).eNetStatusCode);
    RegKLine_req first;
    first.market = 1;
    first.code = "600519";
    first.lDate = 209912310000LL;
    first.iWantNum = -1000;
    first.ePushFlag = 1;
    ASSERT_TRUE(conn_->builder().RegKLine(first, 9));
    ASSERT_TRUE(KLineRecorder::WaitFor(c.pages.size()));
    const auto entries = KLineRecorder::Snapshot();
    ASSERT_EQ(c.pages.size(), entries.size());
    std::vector<std::string> texts;
    for (const auto& m : server.Frames())
      if (m.type == HQ_MSG_COMMAND && m.command == 90) texts.push_back(m.text);
    ASSERT_EQ(c.pages.size(), texts.size());
    EXPECT_EQ(std::to_string(kStock) + "=20991231,1000", texts[0]);
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(c.pages[i], entries[i].ans.mapBars.size()) << i;
      EXPECT_EQ(i + 1 == entries.size(), entries[i].result.bLastPage) << i;
      if (i + 1 < entries.size()) {
        // The next page is asked from the first date of this one.
        const int64_t first_key = entries[i].ans.mapBars.begin()->first;
        EXPECT_EQ(std::to_string(kStock) + "=" + std::to_string(first_key / 10000) + ",1000", texts[i + 1]);
        EXPECT_TRUE(entries[i].ans.dayExtra.mapDays.empty());
      }
    }
    const auto& extra = entries.back().ans.dayExtra;
    EXPECT_EQ(static_cast<size_t>(c.days), extra.mapDays.size());
    EXPECT_EQ("600519", extra.sCode);
    EXPECT_TRUE(DayRangeCache().empty());
    conn_->Stop();
  }
}

}  // namespace
}  // namespace data_center::net
